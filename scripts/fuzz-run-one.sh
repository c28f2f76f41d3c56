#!/usr/bin/env bash
# Runs one built fuzz target for a given time over its checked-in seed corpus, with the options every
# run of it uses. New inputs go to build/fuzz/corpus/<name>, never into the checked-in corpus; a crash,
# leak or timeout is written to build/fuzz/artifacts/ and makes the exit status non-zero.
# Usage: scripts/fuzz-run-one.sh <target, e.g. scene_fuzz> <seconds>
# FUZZ_TIMEOUT (seconds, default 5) is the wall time one input may take before it counts as a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1
seconds=$2
name=${target%_fuzz}
work=build/fuzz/corpus/$name
mkdir -p "$work" build/fuzz/artifacts
options=()
# A dictionary of the format's words where one exists; the driver's lines may be long (deep nesting
# is what it must refuse), so its inputs may grow past the default 4 KB.
if [ -f "tests/fuzz/$name.dict" ]; then options+=("-dict=tests/fuzz/$name.dict"); fi
if [ "$name" = driver ]; then options+=(-max_len=200000); fi
# Model files hold a whole binary chunk: a few kilobytes is the smallest interesting one.
if [ "$name" = model ]; then options+=(-max_len=65536); fi
exec "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-5}" -rss_limit_mb=2048 -malloc_limit_mb=64 \
  "${options[@]}" -artifact_prefix=build/fuzz/artifacts/"$name"- -print_final_stats=1 "$work" "tests/fuzz/corpus/$name"
