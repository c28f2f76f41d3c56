#!/usr/bin/env bash
# The long campaign run before a release: every fuzz target at once (one process each, niced so the
# machine stays usable) for the given minutes, then one line per target with its executions and outcome.
# Logs are kept in build/fuzz/campaign/<name>.log. CI runs the short scripts/fuzz-smoke.sh instead.
# A niced process on a loaded machine can wait seconds for a core, so one input may take 60 s of wall
# time here before it counts as a hang (a real hang still does); every input written as a timeout is
# run again alone, and the line says whether it is slow by itself.
# Usage: scripts/fuzz-campaign.sh [minutes, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
bash scripts/build.sh fuzz
mkdir -p build/fuzz/campaign
pids=()
names=()
for source in tests/fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  FUZZ_TIMEOUT=60 nice -n 15 bash scripts/fuzz-run-one.sh "$target" $((minutes * 60)) >"build/fuzz/campaign/${target%_fuzz}.log" 2>&1 &
  pids+=($!)
  names+=("$target")
done
echo "== fuzz campaign: ${#pids[@]} targets for ${minutes} min each, logs in build/fuzz/campaign/"
status=0
for i in "${!pids[@]}"; do
  outcome=passed
  if ! wait "${pids[$i]}"; then outcome=FAILED; status=1; fi
  log=build/fuzz/campaign/${names[$i]%_fuzz}.log
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
  echo "${names[$i]}: ${runs:-?} executions, $outcome"
  for unit in $(grep -o "Test unit written to [^ ]*timeout-[0-9a-f]*" "$log" | awk '{print $5}'); do
    start=$(date +%s%N)
    "build/fuzz/tests/fuzz/${names[$i]}" "$unit" >/dev/null 2>&1 || true
    echo "  $unit alone: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  done
done
exit $status
