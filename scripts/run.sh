#!/usr/bin/env bash
# Installs what is missing, builds, and starts the kiosk on its built-in demo catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build
exec build/app/vantir
