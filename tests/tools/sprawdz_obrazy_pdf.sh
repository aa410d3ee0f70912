#!/bin/bash
# The screenshots of the help PDFs fit the text column of an A4 page (210 mm less
# 2 x 18 mm page margins and 2 x 20 mm of the text layout): a wider one is cut
# off at the page margin. Each PDF must hold at least one image.
set -u
blad() { echo "BŁĄD: $*" >&2; exit 1; }
for pdf in "$@"; do
  [ -s "$pdf" ] || blad "brak pliku $pdf"
  lista=$(pdfimages -list "$pdf") || blad "pdfimages nie odczytał $pdf"
  # page num type width height color comp bpc enc interp object ID x-ppi ...
  wynik=$(awk 'NR > 2 { n++; mm = $4 / $13 * 25.4; if (mm > 134.5) printf "strona %s: obraz %s px szeroki na %.1f mm\n", $1, $4, mm }
               END { if (n == 0) print "brak obrazów" }' <<<"$lista")
  [ -z "$wynik" ] || blad "$pdf: $wynik"
done
echo "obrazy mieszczą się w kolumnie tekstu"
