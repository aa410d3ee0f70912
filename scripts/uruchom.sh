#!/usr/bin/env bash
# Installs what is needed, builds the programs into build/bin and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/zaleznosci.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAVO_TESTS=OFF
cmake --build build
exec build/bin/ridoziz "$@"
