#!/usr/bin/env bash
# Sets up, builds and starts the game: in a window when there is a display, otherwise a headless
# autoplay with a progress line. Extra arguments go to the program.
#
# The local content server starts first, on loopback and a free port, serving assets/server; the game
# finds it through HR_SERVER_URL and the server stops when the game exits. With HR_SERVER_URL already
# set (to another server, or empty to play offline) no local server starts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Only what playing needs: the game and the content server (the tests and benchmarks are test.sh's).
bash scripts/build.sh release herorider hr_content_server

server_pid=
server_out=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ -n "$server_out" ]; then rm -f "$server_out"; fi
  return 0
}
trap stop_server EXIT

if [ -z "${HR_SERVER_URL+set}" ]; then
  server_out=$(mktemp)
  build/release/tools/hr_content_server --port 0 --folder assets/server >"$server_out" &
  server_pid=$!
  line=
  for _ in $(seq 200); do
    line=$(head -n 1 "$server_out" 2>/dev/null || true)
    [[ $line == "listening on "* ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ $line == "listening on "* ]]; then
    export HR_SERVER_URL="http://${line#listening on }"
    echo "run: content server at $HR_SERVER_URL"
  else
    echo "run: the content server did not start; the game takes its offline paths" >&2
    stop_server
    server_pid=
  fi
fi

status=0
build/release/app/herorider "$@" || status=$?
exit "$status"
