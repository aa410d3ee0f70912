#!/usr/bin/env bash
# Installs what is needed, builds everything with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/zaleznosci.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSAVO_SANITIZE=ON -DTESSAVO_TESTS=ON -DTESSAVO_WERROR=ON
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)" --timeout 600
