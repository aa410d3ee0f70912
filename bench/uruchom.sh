#!/bin/bash
# Configures the Release build, runs every benchmark three times and prints
# one table (bench/tabela.py): the work, its target, the median, the ratio to
# its peer (shapelib's DBF reader, zip) and the growth from small to large.
#   bench/uruchom.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Skan]
# The extra flags go to every Google Benchmark program. The raw results stay
# in build-bench/wyniki/ (<program>.json, or <program>.txt for a program that
# prints its own report). Fixture tables go to $TMPDIR (default /tmp) and are
# removed at the end; TESSAVO_BENCH_ARCHIWUM_MB sets the archiver's data
# folder (default 200 MB; 0 leaves the archiver out).
set -euo pipefail
zrodla=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSAVO_BENCH_BUILD:-$zrodla/build-bench}
wyniki=$build/wyniki

programy=(bench_xbase bench_rejestr bench_rejestr_widok bench_pozycje_rejestru bench_towary bench_jpk_wejscie
  bench_jpkfa_wejscie bench_konwerter bench_konwerter_fa bench_korekta)
wlasne=(bench_eksport bench_zestawienia bench_archiwum)

cmake -S "$zrodla" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAVO_BENCH=ON -DTESSAVO_TESTS=OFF >/dev/null
cmake --build "$build" --target "${programy[@]}" "${wlasne[@]}"
rm -rf "$wyniki"
mkdir -p "$wyniki"

status=0
for p in "${programy[@]}"; do
  echo "== $p"
  # every repetition kept in the file (the slowest posting is the maximum of all), medians shown
  QT_QPA_PLATFORM=offscreen "$build/bench-bin/$p" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true \
    --benchmark_out="$wyniki/$p.json" --benchmark_out_format=json "$@" || status=1
done
echo "== bench_eksport"
"$build/bench-bin/bench_eksport" | tee "$wyniki/bench_eksport.txt" || status=1
echo "== bench_zestawienia"
QT_QPA_PLATFORM=offscreen "$build/bench-bin/bench_zestawienia" --sprawdz | tee "$wyniki/bench_zestawienia.txt" || status=1
mb=${TESSAVO_BENCH_ARCHIWUM_MB:-200}
if [ "$mb" != 0 ]; then
  echo "== bench_archiwum"
  "$build/bench-bin/bench_archiwum" "$mb" | tee "$wyniki/bench_archiwum.txt" || status=1
fi

command -v python3 >/dev/null || { echo "python3 not found: see $wyniki"; exit 1; }
python3 "$zrodla/bench/tabela.py" "$wyniki" || status=1
exit $status
