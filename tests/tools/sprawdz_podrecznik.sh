#!/bin/bash
# The manual in the program folder: a readable PDF of several pages with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/pdf_pomocy.sh"
czytaj_pdf "$1" 5
teksty "Pierwsze uruchomienie" "Wystawianie dokumentu" "Korekty" "Rejestr i zestawienia" \
       "Pliki JPK" "JPK_FA" "Eksport" "Poczekalnie" "Archiwizacja i odtwarzanie" \
       "Praca na kilku stanowiskach" "podręcznik użytkownika" "Wróć do ridoziz źródłowej" \
       "Odśwież" "Usuń wszystkie" "PŁATNIK LUB ODBIORCA" "muszą zamknąć"
echo "podrecznik: $strony stron"
