#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the window need. Idempotent: prints nothing
# and installs nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
  libbullet-dev libsdl2-dev libgl-dev libgl1-mesa-dri libstb-dev libtinygltf-dev
  libfreetype-dev libharfbuzz-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  fonts-noto-core fonts-dejavu-core fonts-roboto-unhinted xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# apt's own progress is shown (one line per package); on a failure its last lines say what failed.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run_apt() {
  echo "setup: apt-get $1"
  set +e
  "${sudo_cmd[@]}" apt-get "$@" 2>&1 | tee "$log" | grep --line-buffered -E '^(Get:|Setting up|E:|W:)'
  local status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "setup: apt-get $1 failed (exit $status); its last lines:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}
run_apt update
run_apt install -y --no-install-recommends "${missing[@]}"
echo "setup: done"
