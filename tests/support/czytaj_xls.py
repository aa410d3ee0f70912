"""Prints an Excel 97-2003 workbook as xlrd sees it, as JSON on stdout.

  czytaj_xls.py skoroszyt PLIK   cells with their formats, widths, heights and
                                 every warning xlrd wrote while reading
  czytaj_xls.py strumien PLIK    the "Workbook" stream of the compound file:
                                 its length and SHA-256
"""
import hashlib
import io
import json
import sys

import xlrd
import xlrd.compdoc

RODZAJE = {xlrd.XL_CELL_EMPTY: "pusta", xlrd.XL_CELL_TEXT: "tekst", xlrd.XL_CELL_NUMBER: "liczba",
           xlrd.XL_CELL_DATE: "data", xlrd.XL_CELL_BLANK: "pusta", xlrd.XL_CELL_BOOLEAN: "logiczna",
           xlrd.XL_CELL_ERROR: "blad"}


def kolor(ksiega, indeks):
    rgb = ksiega.colour_map.get(indeks)
    return "%02X%02X%02X" % rgb if rgb else None


def styl(ksiega, xf_indeks):
    xf = ksiega.xf_list[xf_indeks]
    f = ksiega.font_list[xf.font_index]
    b = xf.border
    t = xf.background
    return {
        "czcionka": f.name, "rozmiar": f.height / 20.0, "pogrubiona": bool(f.bold), "kursywa": bool(f.italic),
        "poziomo": xf.alignment.hor_align, "pionowo": xf.alignment.vert_align,
        "zawijaj": bool(xf.alignment.text_wrapped),
        "wzor": t.fill_pattern, "wypelnienie": kolor(ksiega, t.pattern_colour_index) if t.fill_pattern else None,
        "ramka": [b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style],
        "kolorRamki": [kolor(ksiega, c) if s else None for s, c in (
            (b.left_line_style, b.left_colour_index), (b.right_line_style, b.right_colour_index),
            (b.top_line_style, b.top_colour_index), (b.bottom_line_style, b.bottom_colour_index))],
        "format": ksiega.format_map[xf.format_key].format_str,
    }


def skoroszyt(plik):
    log = io.StringIO()
    ksiega = xlrd.open_workbook(plik, formatting_info=True, logfile=log)
    arkusze = []
    for a in ksiega.sheets():
        komorki = []
        for w in range(a.nrows):
            for k in range(a.ncols):
                c = a.cell(w, k)
                if c.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                komorki.append({"w": w, "k": k, "rodzaj": RODZAJE[c.ctype],
                                "wartosc": repr(c.value) if isinstance(c.value, float) else c.value,
                                "styl": styl(ksiega, c.xf_index)})
        wiersze = {}
        for w, info in a.rowinfo_map.items():
            wiersze[str(w)] = {"wysokosc": info.height / 20.0, "domyslna": bool(info.has_default_height),
                               "styl": styl(ksiega, info.xf_index) if info.has_default_xf_index else None}
        kolumny = {str(k): info.width / 256.0 for k, info in a.colinfo_map.items()}
        arkusze.append({"nazwa": a.name, "wierszy": a.nrows, "kolumn": a.ncols, "komorki": komorki,
                        "wiersze": wiersze, "kolumny": kolumny})
    ostrzezenia = [l for l in log.getvalue().splitlines() if l.strip()]
    return {"arkusze": arkusze, "ostrzezenia": ostrzezenia,
            "formaty": sorted(f.format_str for k, f in ksiega.format_map.items() if k >= 164)}


def strumien(plik):
    with open(plik, "rb") as f:
        dane = f.read()
    log = io.StringIO()
    doc = xlrd.compdoc.CompDoc(dane, logfile=log)
    s = doc.get_named_stream("Workbook")
    return {"dlugosc": len(s), "sha256": hashlib.sha256(s).hexdigest(),
            "ostrzezenia": [l for l in log.getvalue().splitlines() if l.strip()]}


def main():
    tryb, plik = sys.argv[1], sys.argv[2]
    wynik = skoroszyt(plik) if tryb == "skoroszyt" else strumien(plik)
    sys.stdout.write(json.dumps(wynik, ensure_ascii=False))


if __name__ == "__main__":
    main()
