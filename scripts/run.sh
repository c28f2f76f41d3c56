#!/usr/bin/env bash
# Sets up, builds and starts the game: in a window when there is a display, otherwise a headless
# autoplay with a progress line. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/app/herorider "$@"
