#!/bin/bash
# The manual in the program folder: a readable PDF of several pages with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
pdf="$1"
blad() { echo "BŁĄD: $*" >&2; exit 1; }
[ -s "$pdf" ] || blad "brak pliku $pdf"
strony=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ -n "$strony" ] || blad "pdfinfo nie odczytał $pdf"
[ "$strony" -ge 5 ] || blad "za mało stron: $strony"
tekst=$(pdftotext -enc UTF-8 "$pdf" -) || blad "pdftotext nie odczytał $pdf"
# one line: a phrase may wrap
tekst=$(tr -s '[:space:]' ' ' <<<"$tekst")
for s in "Pierwsze uruchomienie" "Wystawianie dokumentu" "Korekty" "Rejestr i zestawienia" \
         "Pliki JPK" "JPK_FA" "Eksport" "Poczekalnie" "Archiwizacja i odtwarzanie" \
         "Praca na kilku stanowiskach" "podręcznik użytkownika" "Wróć do ridoziz źródłowej" \
         "Odśwież" "Usuń wszystkie" "PŁATNIK LUB ODBIORCA" "muszą zamknąć"; do
  grep -qF "$s" <<<"$tekst" || blad "brak tekstu: $s"
done
echo "podrecznik: $strony stron"
