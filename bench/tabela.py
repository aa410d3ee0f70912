#!/usr/bin/env python3
"""One table of every benchmark: the work, its target, the median, the ratio to
its peer where it has one (shapelib, zip) and the growth from small to large.

    tabela.py <folder of results>

The folder holds <program>.json (Google Benchmark, every repetition and the
aggregates) and <program>.txt (what a program that prints its own report
printed). A result that is missing shows "-"; a target missed is marked "!"
and makes the exit status 1.
"""
import json
import os
import re
import sys

katalog = sys.argv[1]


def wczytaj(program):
    """run name -> the median of the repetitions (or the single run)."""
    sciezka = os.path.join(katalog, program + ".json")
    if not os.path.exists(sciezka) or os.path.getsize(sciezka) == 0:
        return {}
    dane = {}
    for b in json.load(open(sciezka))["benchmarks"]:
        nazwa = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            dane[nazwa] = None
        elif b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            dane[nazwa] = b
        elif b.get("run_type") == "iteration" and nazwa not in dane:
            dane[nazwa] = b
    return dane


def tekst(program):
    sciezka = os.path.join(katalog, program + ".txt")
    return open(sciezka, errors="replace").read() if os.path.exists(sciezka) else ""


wyniki = {p: wczytaj(p) for p in (
    "bench_xbase", "bench_rejestr", "bench_rejestr_widok", "bench_pozycje_rejestru", "bench_towary",
    "bench_jpk_wejscie", "bench_jpkfa_wejscie", "bench_konwerter", "bench_konwerter_fa", "bench_korekta",
    "bench_eksport")}


def bench(program, nazwa):
    """The benchmark whose run name starts with `nazwa` (the arguments and
    the "/real_time" suffix need not be spelled out)."""
    d = wyniki.get(program, {})
    if nazwa in d:
        return d[nazwa]
    for n, b in d.items():
        if n.startswith(nazwa + "/") or n == nazwa + "/real_time":
            return b
    return None


def sekundy(program, nazwa):
    b = bench(program, nazwa)
    if not b:
        return None
    skala = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
    return b["real_time"] * skala


def licznik(program, nazwa, co):
    b = bench(program, nazwa)
    return None if not b else b.get(co)


def suma(*czesci):
    return None if any(c is None for c in czesci) else sum(czesci)


def iloraz(a, b):
    return None if a is None or b is None or b == 0 else a / b


# the reports programs print themselves
eksport = {}
for m in re.finditer(r"^(XLS|DBF)\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", tekst("bench_eksport"), re.M):
    eksport[(m.group(1), int(m.group(2)))] = (float(m.group(3)), float(m.group(4)), float(m.group(5)))
archiwum = {}
for m in re.finditer(r"^(archive|restore) vs \S+.*?\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*$", tekst("bench_archiwum"), re.M):
    archiwum[m.group(1)] = (float(m.group(2)), float(m.group(3)), float(m.group(4)))
zestawienia = {}
for m in re.finditer(r"^\s*(\d+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)\s*$", tekst("bench_zestawienia"), re.M):
    zestawienia[int(m.group(1))] = (float(m.group(2)), float(m.group(3)))


def eks(plik, n, i):
    w = eksport.get((plik, n))
    return None if w is None else w[i]


def wzrost(maly, duzy, n_maly, n_duzy):
    """Cost per unit at the large size over the small one."""
    if maly is None or duzy is None or maly == 0:
        return None
    return (duzy / n_duzy) / (maly / n_maly)


# work, target (text), median (seconds or a figure), how to show it, the
# check of the target, ratio to the peer, growth
wiersze = []


def wiersz(praca, cel, wartosc, jednostka, w_celu=None, rowny=None, rosnie=None):
    wiersze.append((praca, cel, wartosc, jednostka, w_celu, rowny, rosnie))


# ---- JPK: input files and converters ----
v7_wej = {n: sekundy("bench_jpk_wejscie", f"BM_WejscieJPK/dokumentow:{n}") for n in (1000, 10000, 50000)}
v7_konw = {n: sekundy("bench_konwerter", f"BM_JpkV7M/dokumentow:{n}") for n in (1000, 10000, 50000)}
v7 = {n: suma(v7_wej[n], v7_konw[n]) for n in v7_wej}
fa_wej = {n: sekundy("bench_jpkfa_wejscie", f"BM_WejscieJPKFA/faktur:{n}") for n in (1000, 10000)}
fa_konw = {n: sekundy("bench_konwerter_fa", f"BM_JpkFa4/faktur:{n}") for n in (1000, 10000)}
fa = {n: suma(fa_wej[n], fa_konw[n]) for n in fa_wej}
pamiec_v7 = licznik("bench_konwerter", "BM_JpkV7M/dokumentow:50000", "MB_szczyt")

wiersz("JPK_V7M input files + converter, 10 000 documents", "< 0.5 s", v7[10000], "s",
       None if v7[10000] is None else v7[10000] < 0.5, None, wzrost(v7[1000], v7[50000], 1000, 50000))
wiersz("  input files (bench_jpk_wejscie), 10 000", "", v7_wej[10000], "s", None, None,
       wzrost(v7_wej[1000], v7_wej[50000], 1000, 50000))
wiersz("  JPK_V7M converter (bench_konwerter), 10 000", "", v7_konw[10000], "s", None, None,
       wzrost(v7_konw[1000], v7_konw[50000], 1000, 50000))
wzrost_v7 = wzrost(v7[1000], v7[50000], 1000, 50000)
wiersz("  whole path, 50 000 documents, per document", "flat to 1.25x", iloraz(v7[50000], 50000), "us",
       None if wzrost_v7 is None else wzrost_v7 <= 1.25, None, wzrost_v7)
wiersz("  converter peak memory, 50 000 documents", "< 100 MB", pamiec_v7, "MB",
       None if pamiec_v7 is None else pamiec_v7 < 100)
wiersz("JPK_FA preparation + converter, 10 000 invoices x 5", "< 1 s", fa[10000], "s",
       None if fa[10000] is None else fa[10000] < 1.0, None, wzrost(fa[1000], fa[10000], 1000, 10000))
wiersz("  preparation (bench_jpkfa_wejscie), 10 000", "", fa_wej[10000], "s", None, None,
       wzrost(fa_wej[1000], fa_wej[10000], 1000, 10000))
wiersz("  JPK_FA (4) converter (bench_konwerter_fa), 10 000", "", fa_konw[10000], "s", None, None,
       wzrost(fa_konw[1000], fa_konw[10000], 1000, 10000))
wzrost_fa = wzrost(fa[1000], fa[10000], 1000, 10000)
wiersz("  whole path, 10 000 invoices, per invoice", "flat to 1.25x", iloraz(fa[10000], 10000), "us",
       None if wzrost_fa is None else wzrost_fa <= 1.25, None, wzrost_fa)

# ---- the register ----
rok = sekundy("bench_rejestr_widok", "BM_CalyRok")
m10k = sekundy("bench_rejestr_widok", "BM_OtworzMiesiac/100000/5")
m1k_maly = sekundy("bench_rejestr_widok", "BM_OtworzMiesiac/1000/3")
m1k_duzy = sekundy("bench_rejestr_widok", "BM_OtworzMiesiac/100000/3")
wiersz("Register view, whole year of 100 000 with totals", "< 0.5 s", rok, "s", None if rok is None else rok < 0.5)
wiersz("Register view, a 10 000-document month", "< 100 ms", m10k, "ms", None if m10k is None else m10k < 0.1)
wiersz("Register view, month of 1 000 in a year of 100 000", "within 1.25x of a year of 1 000", m1k_duzy, "ms",
       None if m1k_duzy is None or m1k_maly is None else m1k_duzy <= 1.25 * m1k_maly, None,
       iloraz(m1k_duzy, m1k_maly))
post_maly = licznik("bench_rejestr", "BM_DodajDoRejestru/dokumentow:1000", "mediana_ms")
post_duzy = licznik("bench_rejestr", "BM_DodajDoRejestru/dokumentow:100000", "mediana_ms")
wiersz("Posting one 5-line document, year of 100 000", "< 20 ms", None if post_duzy is None else post_duzy / 1e3,
       "ms", None if post_duzy is None else post_duzy < 20, None, iloraz(post_duzy, post_maly))
poz_maly = sekundy("bench_pozycje_rejestru", "BM_PozycjeWpisu/wierszy:5000")
poz_duzy = sekundy("bench_pozycje_rejestru", "BM_PozycjeWpisu/wierszy:500000")
wiersz("One entry's items, 500 000 item rows", "", poz_duzy, "ms", None, None, iloraz(poz_duzy, poz_maly))

# ---- exports, statements, archiver ----
xls = eks("XLS", 65534, 0)
xls_mb = eks("XLS", 65534, 2)
dbf = eks("DBF", 100000, 0)
wiersz("Spreadsheet export, 65 534 rows", "< 5 s", xls, "s", None if xls is None else xls < 5, None,
       None if eks("XLS", 1000, 0) is None or xls is None else wzrost(eks("XLS", 1000, 0), xls, 1000, 65534))
wiersz("  its peak memory", "< 150 MB", xls_mb, "MB", None if xls_mb is None else xls_mb < 150)
wiersz("DBF export, 100 000 rows", "< 1.5 s", dbf, "s", None if dbf is None else dbf < 1.5, None,
       None if eks("DBF", 1000, 0) is None or dbf is None else wzrost(eks("DBF", 1000, 0), dbf, 1000, 100000))
zest = zestawienia.get(10000)
wiersz("Statement of 10 000 entries into a PDF", "< 10 s", None if zest is None else zest[0], "s",
       None if zest is None else zest[0] < 10, None,
       None if zest is None or 1000 not in zestawienia else zest[1] / zestawienia[1000][1])
arch = archiwum.get("archive")
wiersz("Archiving a data folder", "within 1.25x of zip", None if arch is None else arch[0], "s",
       None if arch is None else arch[2] <= 1.25, None if arch is None else arch[2])
odtw = archiwum.get("restore")
wiersz("Restoring it", "", None if odtw is None else odtw[0], "s", None, None if odtw is None else odtw[2])

# ---- the table engine against shapelib ----
def skan(nazwa):
    return licznik("bench_xbase", nazwa, "ns_na_rekord")


typ_nasz, typ_shp = skan("BM_Skan_Nasz/wylaczny:0"), skan("BM_Skan_Shapelib")
sur_nasz, sur_shp = skan("BM_Skan_NaszSurowe/wylaczny:0"), skan("BM_Skan_ShapelibSurowe")
r_typ, r_sur = iloraz(typ_shp, typ_nasz), iloraz(sur_shp, sur_nasz)
wiersz("Typed scan, ns per record (shapelib / ours)", ">= 3x", typ_nasz, "ns",
       None if r_typ is None else r_typ >= 3, r_typ)
nazw_nasz = skan("BM_Skan_NaszPoNazwie/wylaczny:0")
wiersz("  the same, each field by its name", "", nazw_nasz, "ns", None, iloraz(typ_shp, nazw_nasz))
wiersz("Raw scan, ns per record (shapelib / ours)", ">= 5x", sur_nasz, "ns",
       None if r_sur is None else r_sur >= 5, r_sur)
sz_maly = sekundy("bench_towary", "BM_SzukajBezTrafienia/towarow:1000")
sz_duzy = sekundy("bench_towary", "BM_SzukajBezTrafienia/towarow:100000")
wiersz("Goods record search, 100 000 goods", "", sz_duzy, "ms", None, None, wzrost(sz_maly, sz_duzy, 1000, 100000))


def pokaz(v, jednostka):
    if v is None:
        return "-"
    if jednostka == "s":
        return f"{v:.3f} s"
    if jednostka == "ms":
        return f"{v * 1e3:.1f} ms"
    if jednostka == "us":
        return f"{v * 1e6:.1f} us"
    if jednostka == "MB":
        return f"{v:.1f} MB"
    return f"{v:.0f} {jednostka}"


def razy(v):
    return "-" if v is None else f"{v:.2f}x"


naglowek = ("work", "target", "median", "peer", "growth")
tabela = [(p, c, pokaz(w, j) + (" !" if ok is False else ""), razy(r), razy(g)) for p, c, w, j, ok, r, g in wiersze]
szer = [max(len(x[i]) for x in tabela + [naglowek]) for i in range(5)]
print()
print(f"Tessavo benchmarks, Release, {os.cpu_count()} cores (medians of 3; peer: how many times slower the peer "
      "is, or ours against zip; growth: cost per unit, large over small)")
print("  ".join(naglowek[i].ljust(szer[i]) for i in range(5)))
print("  ".join("-" * szer[i] for i in range(5)))
for x in tabela:
    print("  ".join(x[i].ljust(szer[i]) if i < 2 else x[i].rjust(szer[i]) for i in range(5)))
bledy = [f"ERROR {p} {n}" for p, d in wyniki.items() for n, b in d.items() if b is None]
for b in bledy:
    print(b)
sys.exit(1 if bledy or any(w[4] is False for w in wiersze) else 0)
