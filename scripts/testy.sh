#!/usr/bin/env bash
# Installs what is needed, builds everything with the sanitizers and runs every test.
# The build is optimised (RelWithDebInfo, as the sanitizers are usually run) and
# warnings are errors, so a fault only an optimised build shows stops it here.
# Debug information is line tables only (-g1): what a sanitizer's report needs,
# at half the compile time of full variable locations; the code is the same.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/zaleznosci.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTESSAVO_SANITIZE=ON -DTESSAVO_TESTS=ON -DTESSAVO_WERROR=ON
cmake --build build-test
cd build-test
ctest --output-on-failure -j "$(nproc)" --timeout 600
