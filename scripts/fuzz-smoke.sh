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
  name=${target%_fuzz}
  work=build/fuzz/corpus/$name   # new inputs go here, never into the checked-in corpus
  mkdir -p "$work" build/fuzz/artifacts
  options=()
  # A dictionary of the format's words where one exists; the driver's lines may be long (deep nesting
  # is what it must refuse), so its inputs may grow past the default 4 KB.
  if [ -f "tests/fuzz/$name.dict" ]; then options+=("-dict=tests/fuzz/$name.dict"); fi
  if [ "$name" = driver ]; then options+=(-max_len=200000); fi
  # Model files hold a whole binary chunk: a few kilobytes is the smallest interesting one.
  if [ "$name" = model ]; then options+=(-max_len=65536); fi
  echo "== fuzz: $target for ${seconds}s"
  if ! "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=64 \
      "${options[@]}" -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 "$work" "tests/fuzz/corpus/$name"; then
    echo "== fuzz: $target FAILED (see build/fuzz/artifacts/)"
    status=1
  fi
done
exit $status
