#!/bin/bash
# Configures the Release build, runs the table engine benchmarks and the
# register posting benchmark and prints a results table for each (ours next
# to shapelib's reader for the scan), then the goods-file benchmark (record
# search, opening the goods window, quick search) and the register-view
# benchmark (opening a month or year with its totals) as they report themselves.
#   bench/uruchom.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Skan]
# The extra flags go to every program. The fixture tables go to $TMPDIR
# (default /tmp) and are removed at the end.
set -euo pipefail
zrodla=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSAVO_BENCH_BUILD:-$zrodla/build-bench}

cmake -S "$zrodla" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSAVO_BENCH=ON -DTESSAVO_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_xbase bench_rejestr bench_towary bench_rejestr_widok bench_jpk_wejscie bench_jpkfa_wejscie bench_pozycje_rejestru \
  bench_konwerter bench_konwerter_fa bench_zestawienia

wyniki=$build/bench_xbase.json
# three repetitions, medians reported: the machine's system calls are noisy
"$build/bench-bin/bench_xbase" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$wyniki" --benchmark_out_format=json "$@"

wynikiRejestru=$build/bench_rejestr.json
# every repetition kept in the file: the slowest posting is the maximum of all
"$build/bench-bin/bench_rejestr" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true \
  --benchmark_out="$wynikiRejestru" --benchmark_out_format=json "$@"

command -v python3 >/dev/null || { echo "python3 not found: see $wyniki and $wynikiRejestru"; exit 0; }
status=0
# a file is empty when the filter left out every benchmark of its program
if [ -s "$wyniki" ]; then
python3 - "$wyniki" <<'EOF' || status=1
import json, sys

# by run name: the median of the repetitions, or the single run
dane = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    nazwa = b.get("run_name", b["name"])
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
        dane[nazwa] = b
    elif b.get("run_type") == "iteration" and nazwa not in dane:
        dane[nazwa] = b

def wartosc(nazwa, co="real_time"):
    b = dane.get(nazwa)
    if b is None or b.get("error_occurred"):
        return None
    return b.get(co)

def liczba(v, f="{:.1f}"):
    return "-" if v is None else f.format(v)

def czas_us(nazwa):
    b = dane.get(nazwa)
    if b is None or b.get("error_occurred"):
        return None
    skala = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * skala

wiersze = [
    ("Full scan, every field by type, shared (ns/record)",
     wartosc("BM_Skan_Nasz/wylaczny:0/real_time", "ns_na_rekord"), wartosc("BM_Skan_Shapelib/real_time", "ns_na_rekord")),
    ("Full scan, every field by type, exclusive (ns/record)",
     wartosc("BM_Skan_Nasz/wylaczny:1/real_time", "ns_na_rekord"), wartosc("BM_Skan_Shapelib/real_time", "ns_na_rekord")),
    ("Full scan, raw record bytes (ns/record)",
     wartosc("BM_Skan_NaszSurowe/wylaczny:0/real_time", "ns_na_rekord"), wartosc("BM_Skan_ShapelibSurowe/real_time", "ns_na_rekord")),
    ("Index rebuild, przebudujIndeks: pack + build (ms)",
     (czas_us("BM_Indeks_Przebuduj/iterations:3/real_time") or 0) / 1e3 or None, None),
    ("Index build on open, lines DO_KLUCZ (ms)",
     (czas_us("BM_Indeks_Zbuduj/kontrah:0/iterations:3/real_time") or 0) / 1e3 or None, None),
    ("Index build on open, kontrah 5 tags (ms)",
     (czas_us("BM_Indeks_Zbuduj/kontrah:1/iterations:3/real_time") or 0) / 1e3 or None, None),
    ("Seek DO_KLUCZ exact, shared (us)", czas_us("BM_Szukaj_DoKlucz/wylaczny:0/real_time"), None),
    ("Seek DO_KLUCZ exact, exclusive (us)", czas_us("BM_Szukaj_DoKlucz/wylaczny:1/real_time"), None),
    ("Seek NAZWA1 Polish prefix, shared (us)", czas_us("BM_Szukaj_Nazwa/wylaczny:0/real_time"), None),
    ("Seek NAZWA1 Polish prefix, exclusive (us)", czas_us("BM_Szukaj_Nazwa/wylaczny:1/real_time"), None),
    ("Append + index, 10 000 records (us)", czas_us("BM_Dopisz/rekordow:10000/iterations:2000/real_time"), None),
    ("  slowest single append (us)", wartosc("BM_Dopisz/rekordow:10000/iterations:2000/real_time", "max_us"), None),
    ("Append + index, 200 000 records (us)", czas_us("BM_Dopisz/rekordow:200000/iterations:2000/real_time"), None),
    ("  slowest single append (us)", wartosc("BM_Dopisz/rekordow:200000/iterations:2000/real_time", "max_us"), None),
    ("Open + first seek, 10 000 records (us)", czas_us("BM_OtworzISzukaj/rekordow:10000/real_time"), None),
    ("Open + first seek, 200 000 records (us)", czas_us("BM_OtworzISzukaj/rekordow:200000/real_time"), None),
]
szer = max(len(w[0]) for w in wiersze)
print()
print(f"{'200 000-record tables (medians)':<{szer}}  {'ours':>10}  {'shapelib':>10}")
print("-" * (szer + 24))
for opis, nasz, obcy in wiersze:
    print(f"{opis:<{szer}}  {liczba(nasz):>10}  {liczba(obcy):>10}")
bledy = [n for n, b in dane.items() if b.get("error_occurred")]
for n in bledy:
    print(f"ERROR {n}: {dane[n].get('error_message')}")
sys.exit(1 if bledy else 0)
EOF
fi

if [ -s "$wynikiRejestru" ]; then
python3 - "$wynikiRejestru" <<'EOF' || status=1
import json, statistics, sys

# by register size: the per-posting medians and the slowest postings of every repetition
dane, bledy = {}, []
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration" or not b["name"].startswith("BM_DodajDoRejestru/"):
        continue
    if b.get("error_occurred"):
        bledy.append(f"ERROR {b['name']}: {b.get('error_message')}")
        continue
    n = int(b["name"].split("dokumentow:")[1].split("/")[0])
    d = dane.setdefault(n, {"mediana": [], "max": [], "postingow": 0})
    d["mediana"].append(b["mediana_ms"])
    d["max"].append(b["max_ms"])
    d["postingow"] += b["iterations"]
print()
print("Posting one 5-line document (DodajDoRejestru), ms")
print(f"{'documents in the year':<22}  {'median':>8}  {'slowest':>8}  {'postings':>8}")
print("-" * 52)
for n in sorted(dane):
    d = dane[n]
    print(f"{n:<22,}".replace(",", " ")
          + f"  {statistics.median(d['mediana']):>8.2f}  {max(d['max']):>8.2f}  {d['postingow']:>8}")
for e in bledy:
    print(e)
sys.exit(1 if bledy else 0)
EOF
fi
# the goods window is opened offscreen
echo
QT_QPA_PLATFORM=offscreen "$build/bench-bin/bench_towary" --benchmark_repetitions=3 \
  --benchmark_display_aggregates_only=true "$@" || status=1
echo
"$build/bench-bin/bench_rejestr_widok" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@" || status=1
echo
# the month's JPK input: documents per second (dokumentow_na_s) should stay flat
"$build/bench-bin/bench_jpk_wejscie" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@" || status=1
# the month's JPK_FA input: invoices per second (faktur_na_s) should stay flat
"$build/bench-bin/bench_jpkfa_wejscie" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@" || status=1
echo
# the JPK_V7M converter on a prepared month: us_na_dokument should stay flat
"$build/bench-bin/bench_konwerter" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@" || status=1
"$build/bench-bin/bench_konwerter_fa" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true "$@" || status=1
echo
# one entry's items in years of 5 000 and 500 000 item rows: ms each and their ratio
wynikiPozycji=$build/bench_pozycje_rejestru.json
"$build/bench-bin/bench_pozycje_rejestru" --benchmark_repetitions=3 --benchmark_display_aggregates_only=true \
  --benchmark_out="$wynikiPozycji" --benchmark_out_format=json "$@" || status=1
if [ -s "$wynikiPozycji" ] && command -v python3 >/dev/null; then
python3 - "$wynikiPozycji" <<'EOF' || status=1
import json, sys
m = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
     if b.get("aggregate_name") == "median" and not b.get("error_occurred")}
maly, duzy = m.get("BM_PozycjeWpisu/wierszy:5000/real_time"), m.get("BM_PozycjeWpisu/wierszy:500000/real_time")
if maly and duzy:
    print(f"One entry's items: 5 000 rows {maly:.3f} ms, 500 000 rows {duzy:.3f} ms, ratio {duzy / maly:.2f}")
EOF
fi
echo
# a statement of 1 000 and 10 000 entries into a PDF: us/wpis should stay flat, under 10 s
"$build/bench-bin/bench_zestawienia" --sprawdz || status=1
exit $status
