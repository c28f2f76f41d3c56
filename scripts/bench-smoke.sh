#!/usr/bin/env bash
# Runs every benchmark program once, briefly, so that none of them rots between measurements. This is a
# smoke run, not a timing: figures are measured by hand and recorded in bench/README.md.
# Usage: scripts/bench-smoke.sh [build folder, default build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
status=0
shopt -s nullglob
benches=("$build"/bench/hr_bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "== bench: no benchmark programs in $build/bench (built with HR_BENCH=ON?)"
  exit 1
fi
for bench in "${benches[@]}"; do
  [ -x "$bench" ] || continue
  name=$(basename "$bench")
  start=$(date +%s)
  if out=$("$bench" --benchmark_min_time=0.0001 --benchmark_repetitions=1 2>&1 </dev/null); then
    if grep -q 'ERROR OCCURRED' <<<"$out"; then
      echo "== bench: $name reported an error:"; grep 'ERROR OCCURRED' <<<"$out"; status=1
    else
      echo "== bench: $name ran ($(( $(date +%s) - start )) s)"
    fi
  else
    echo "== bench: $name FAILED:"; tail -20 <<<"$out"; status=1
  fi
done
exit $status
