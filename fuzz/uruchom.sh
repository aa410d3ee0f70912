#!/bin/bash
# Builds fuzz_tabela with clang (libFuzzer, ASan, UBSan), writes the seeds and
# fuzzes the table engine for a while. Findings land in <build>/fuzz-wyniki.
#   fuzz/uruchom.sh [seconds]      default 240
set -euo pipefail
zrodla=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSAVO_FUZZ_BUILD:-$zrodla/build-fuzz}
czas=${1:-240}

CC=clang CXX=clang++ cmake -S "$zrodla" -B "$build" -G Ninja -DTESSAVO_FUZZ=ON -DTESSAVO_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_tabela fuzz_korpus

korpus=$build/fuzz-korpus
wyniki=$build/fuzz-wyniki
mkdir -p "$korpus" "$wyniki"
"$build/fuzz-bin/fuzz_korpus" "$korpus"
cp -n "$zrodla"/fuzz/korpus/* "$korpus"/

cd "$wyniki"
exec "$build/fuzz-bin/fuzz_tabela" -max_total_time="$czas" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$wyniki/" "$korpus"
