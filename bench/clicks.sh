#!/usr/bin/env bash
# Times start-up and the visitor's clicks from outside the kiosk, on a virtual display, with real
# button presses (bench/kiosk_clicks.py says how a click is timed):
#
#   bench/clicks.sh [large|x4] [REPEAT]
#
# The catalogue is the demo generator's of that size, kept in $BENCH_DATA like bench/run.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-large}" repeat="${2:-7}"
bash scripts/deps.sh look
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantir vantir-demo >/dev/null
catalogue="${BENCH_DATA:-${TMPDIR:-/tmp}/vantir-bench}/kiosk-$size"
if [ ! -e "$catalogue.done" ]; then
  build/tools/demo/vantir-demo --size "$size" "$catalogue" >/dev/null
  touch "$catalogue.done"
fi
xvfb-run -a -s '-screen 0 1280x800x24' \
  python3 bench/kiosk_clicks.py --repeat "$repeat" build/app/vantir --catalogue "$catalogue"
