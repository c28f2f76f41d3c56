#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer + AddressSanitizer) and runs each fuzz target for a short time
# over its checked-in seed corpus. Exits non-zero if any target finds a crash, a leak or a timeout.
# Usage: scripts/fuzz-smoke.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/build.sh fuzz
status=0
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  echo "== fuzz: $target for ${seconds}s"
  if ! bash scripts/fuzz-run-one.sh "$target" "$seconds"; then
    echo "== fuzz: $target FAILED (see build/fuzz/artifacts/)"
    status=1
  fi
done
exit $status
