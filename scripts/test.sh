#!/usr/bin/env bash
# Sets up, builds and runs every test: the optimised build, then the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer). Usage: scripts/test.sh [--quick]  (--quick: no sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
presets=(release asan)
[ "${1:-}" = "--quick" ] && presets=(release)
for preset in "${presets[@]}"; do
  echo "== $preset: build"
  bash scripts/build.sh "$preset"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done
if [ -x scripts/fuzz-smoke.sh ] && [ "${1:-}" != "--quick" ]; then
  echo "== fuzz: short runs over the seed corpora"
  bash scripts/fuzz-smoke.sh
fi
echo "== all tests passed"
