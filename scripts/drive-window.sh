#!/usr/bin/env bash
# Plays a driver script in a real window while a person watches: the game starts with
# `--drive --window`, takes the requests of the script one a line (docs/driver.md; default
# scripts/tours/first-ride.jsonl) and shows every frame it runs at the game's own pace. With no display
# it plays under Xvfb, and the script's screenshots are what there is to look at. The answers are
# printed as they come; the exit code is 1 when any request failed.
# Usage: scripts/drive-window.sh [script.jsonl [program arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."
script=${1:-scripts/tours/first-ride.jsonl}
shift || true
[ -r "$script" ] || { echo "drive-window: cannot read $script" >&2; exit 2; }
bash scripts/build.sh release herorider >/dev/null
mkdir -p build/release/tours
# A first start every time, in a data folder of its own: a player's progress is never touched.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
program=(build/release/app/herorider --drive --window 1280x720 --data-dir "$data" --set internet_reachability=0 "$@")
if [ -z "${DISPLAY:-}" ]; then
  program=(xvfb-run -a -s "-screen 0 1280x720x24" "${program[@]}")
fi
failed=0
while IFS= read -r answer; do
  echo "$answer"
  [[ $answer == *'"ok":false'* ]] && failed=1
done < <(grep -v '^\s*#' "$script" | "${program[@]}")
exit "$failed"
