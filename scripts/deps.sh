#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing.
#   deps.sh run    building and running the kiosk and pdxtool (the default)
#   deps.sh test   that, plus what the tests build and compare against
#   deps.sh look   that, plus a virtual display, screenshots (scripts/screenshot.sh) and clicks
#                  timed from outside (bench/clicks.sh)
#   deps.sh fuzz   building and running the fuzz targets (fuzz/run.sh): clang and libFuzzer
# As root it runs apt-get; otherwise it prints the apt-get line to run and fails.
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  libicu-dev qt6-base-dev libgif-dev libcli11-dev libsqlite3-dev
  fonts-dejavu-core fonts-liberation2
)
test_packages=(libgtest-dev libgmock-dev nlohmann-json3-dev pxlib-dev sqlite3 libbenchmark-dev time)
look_packages=(xvfb xauth imagemagick xdotool python3)
fuzz_packages=(clang libclang-rt-14-dev python3)

packages=("${run_packages[@]}")
case "${1:-run}" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  look) packages+=("${look_packages[@]}") ;;
  fuzz) packages+=("${fuzz_packages[@]}") ;;
  *) echo "usage: deps.sh [run|test|look|fuzz]" >&2; exit 1 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
