#!/bin/bash
# The release notes in the program folder: a readable PDF with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
pdf="$1"
blad() { echo "BŁĄD: $*" >&2; exit 1; }
[ -s "$pdf" ] || blad "brak pliku $pdf"
info=$(pdfinfo "$pdf") || blad "pdfinfo nie odczytał $pdf"
strony=$(sed -n 's/^Pages: *//p' <<<"$info")
[ -n "$strony" ] && [ "$strony" -ge 1 ] && [ "$strony" -le 3 ] || blad "liczba stron poza 1-3: ${strony:-?}"
grep -qF "Tessavo – co nowego" <<<"$info" || blad "tytuł PDF inny niż pierwszy nagłówek"
tekst=$(pdftotext -enc UTF-8 "$pdf" -) || blad "pdftotext nie odczytał $pdf"
tekst=$(tr -s '[:space:]' ' ' <<<"$tekst")
for s in "Co nowego !" "Wersja 2026.12.01" "Zmiany w tym wydaniu" "Rejestr faktur" "Pliki JPK"; do
  grep -qF "$s" <<<"$tekst" || blad "brak tekstu: $s"
done
for z in ą ć ę ł ń ó ś ź ż; do
  grep -qF "$z" <<<"$tekst" || blad "brak litery: $z"
done
echo "aktualizacje: $strony stron"
