#!/bin/bash
# Builds one fuzz target with clang (libFuzzer, ASan, UBSan), gathers its seeds
# and fuzzes it for a while. Findings land in <build>/fuzz-wyniki/<target>.
#   fuzz/uruchom.sh [target] [seconds] [libFuzzer options...]
#   target: tabela (default), szablon, ini, tekst, gus, pozycje, poczekalnia,
#           kolumny, nbp, komunikat, jpk, archiwum, podpis; seconds: 240
#   TESSAVO_FUZZ_PRACE=3   parallel workers (one corpus, shared)
#   TESSAVO_FUZZ_BUILD     build folder (default <sources>/build-fuzz)
# The old form "fuzz/uruchom.sh 600" fuzzes the table engine.
set -euo pipefail
zrodla=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSAVO_FUZZ_BUILD:-$zrodla/build-fuzz}
cel=tabela
if [[ $# -gt 0 && ! $1 =~ ^[0-9]+$ ]]; then
  cel=$1
  shift
fi
czas=${1:-240}
[[ $# -gt 0 ]] && shift
prace=${TESSAVO_FUZZ_PRACE:-1}

# clang 16 or later: the shared routines capture structured bindings in lambdas
if ! command -v clang++-16 >/dev/null && ! command -v clang++-17 >/dev/null && ! command -v clang++-18 >/dev/null \
  && ! command -v clang++-19 >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev
fi
kompilator=clang
for wersja in 19 18 17 16; do
  if command -v clang++-$wersja >/dev/null; then
    kompilator=clang-$wersja
    break
  fi
done
CC=$kompilator CXX=${kompilator/clang/clang++} cmake -S "$zrodla" -B "$build" -G Ninja -DTESSAVO_FUZZ=ON \
  -DTESSAVO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "fuzz_$cel" fuzz_korpus

korpus=$build/fuzz-korpus/$cel
wyniki=$build/fuzz-wyniki/$cel
mkdir -p "$korpus" "$wyniki"
ziarna() { for p in "$@"; do [[ -f $p ]] && cp -n "$p" "$korpus/" || true; done; }
case $cel in
  tabela) "$build/fuzz-bin/fuzz_korpus" "$korpus"; ziarna "$zrodla"/fuzz/korpus/* ;;
  szablon) ziarna "$zrodla"/data/*.{fkt,fkk,rch,rck} "$zrodla"/data/form20*/*.{fkt,fkk,rch,rck} ;;
  ini) ziarna "$zrodla"/tests/common/golden_ini/* ;;
  tekst) ziarna "$zrodla"/data/*.txt "$zrodla"/tests/common/golden/* "$zrodla"/tests/printing/drukowanie/wzorce/*.txt ;;
  gus) ziarna "$zrodla"/fuzz/ziarna/gus/* "$zrodla"/tests/ridoziz/core/gus/dane/* ;;
  pozycje) "$build/fuzz-bin/fuzz_korpus" "$build/fuzz-korpus/tabela"
    ziarna "$build"/fuzz-korpus/tabela/{pozycje,kontrah}.dbf "$zrodla"/fuzz/korpus/{pozycje,kontrah}.dbf ;;
  poczekalnia) ziarna "$zrodla"/tests/ridoziz/core/poczekalnia/*.poczekalnia ;;
  nbp) ziarna "$zrodla"/fuzz/ziarna/nbp/* "$zrodla"/tests/common/pobieranie/dane/* ;;
  jpk) "$build/fuzz-bin/fuzz_korpus" "$build/fuzz-korpus/tabela"
    ziarna "$build"/fuzz-korpus/tabela/jpkvat.dbf "$zrodla"/fuzz/korpus/jpkvat.dbf "$zrodla"/tests/register/jpk/*.txt ;;
  kolumny | komunikat | archiwum | podpis) ziarna "$zrodla"/fuzz/ziarna/$cel/* ;;
  *) echo "unknown target $cel" >&2; exit 2 ;;
esac
ziarna "$zrodla"/fuzz/regresja/$cel/*

cd "$wyniki"
# clang 15 and later keep fake stacks for use-after-return by default: with the
# exceptions the readers throw on bad input they take more than half the time
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=0}
opcje=(-max_total_time="$czas" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$wyniki/")
[[ $cel == tabela ]] && opcje+=(-max_len=8192)
if [[ $prace -gt 1 ]]; then
  opcje+=(-jobs="$prace" -workers="$prace")
fi
exec "$build/fuzz-bin/fuzz_$cel" "${opcje[@]}" "$@" "$korpus"
