#!/usr/bin/env bash
# Starts the kiosk on a virtual display and saves a screenshot of it, for looking at the screens
# without a desktop: scripts/screenshot.sh [OUT.png] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-kiosk.png}")
wait=${2:-4}
bash scripts/deps.sh look
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantir
xvfb-run -a -s '-screen 0 1280x800x24' bash -c \
  "build/app/vantir & pid=\$!; sleep $wait; import -window root '$out'; kill \$pid"
echo "$out"
