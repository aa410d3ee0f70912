#!/bin/bash
# The archiver benchmark in a Release build:
#   bench/bench_archiwum.sh [megabytes of generated data, default 500]
# The data folder and archives go to $TMPDIR (default /tmp), about 4 times the
# size, and are removed at the end.
set -euo pipefail
zrodla=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSAVO_BENCH_BUILD:-$zrodla/build-bench}
cmake -S "$zrodla" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAVO_BENCH=ON -DTESSAVO_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_archiwum
"$build/bench-bin/bench_archiwum" "$@"
