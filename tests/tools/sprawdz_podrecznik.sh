#!/bin/bash
# The manual in the program folder: a readable PDF of several pages with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/pdf_pomocy.sh"
czytaj_pdf "$1" 5
teksty "Pierwsze uruchomienie" "Wystawianie dokumentu" "Korekty" "Rejestr i zestawienia" \
       "Pliki JPK" "JPK_FA" "Eksport" "Poczekalnie" "Archiwizacja i odtwarzanie" \
       "Praca na kilku stanowiskach" "podręcznik użytkownika" "Wróć do ridoziz źródłowej" \
       "Odśwież" "Usuń wszystkie" "PŁATNIK LUB ODBIORCA" "muszą zamknąć" \
       "KP nie rejestruje zapłaty" "„Zapłacono” i „Pozostało” się nie zmieniają" "„Numer:”" "„Kwota:”" \
       "Data drukowana na KP" "„eksport.xls” w folderze roboczym"
# the hand-typed entry: no menu item or key reaches it
bez_tekstow "Ręczne" "Dodawanie dokumentu do rejestru"
[ -z "${2:-}" ] || naglowki_nie_na_dole "$2" "$1"
echo "podrecznik: $strony stron"
