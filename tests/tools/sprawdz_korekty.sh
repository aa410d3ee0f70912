#!/bin/bash
# The corrections help in the program folder: a readable PDF with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
pdf="$1"
blad() { echo "BŁĄD: $*" >&2; exit 1; }
[ -s "$pdf" ] || blad "brak pliku $pdf"
info=$(pdfinfo "$pdf") || blad "pdfinfo nie odczytał $pdf"
strony=$(sed -n 's/^Pages: *//p' <<<"$info")
[ -n "$strony" ] || blad "pdfinfo nie podał liczby stron $pdf"
[ "$strony" -ge 1 ] && [ "$strony" -le 4 ] || blad "liczba stron poza 1-4: $strony"
grep -qF "Tessavo – korekty dokumentów" <<<"$info" || blad "tytuł PDF inny niż pierwszy nagłówek"
tekst=$(pdftotext -enc UTF-8 "$pdf" -) || blad "pdftotext nie odczytał $pdf"
# one line: a phrase may wrap
tekst=$(tr -s '[:space:]' ' ' <<<"$tekst")
for s in "Kiedy wystawić korektę" "Rozpoczęcie korekty z rejestru" "Pozycje przed korektą i po korekcie" \
         "Korekta całego dokumentu do zera" "Korekta danych w nagłówku" "Nota korygująca" \
         "Faktura syntetyczna" "Numeracja korekt" "Rejestr i JPK" \
         "Dok.korygujący" "Zwrot/dodanie pozycji" "Korekta ceny" "Wróć do ridoziz źródłowej" \
         "Oddzielna numeracja faktur korygujących" "JPK_FA"; do
  grep -qF "$s" <<<"$tekst" || blad "brak tekstu: $s"
done
# every Polish letter, so a font or code page fault shows
for z in ą ć ę ł ń ó ś ź ż; do
  grep -qF "$z" <<<"$tekst" || blad "brak litery: $z"
done
echo "korekty: $strony stron"
