#!/bin/bash
# The corrections help in the program folder: a readable PDF with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/pdf_pomocy.sh"
czytaj_pdf "$1" 1 4
tytul "Tessavo – korekty dokumentów"
teksty "Kiedy wystawić korektę" "Rozpoczęcie korekty z rejestru" "Pozycje przed korektą i po korekcie" \
       "Korekta całego dokumentu do zera" "Korekta danych w nagłówku" "Nota korygująca" \
       "Faktura syntetyczna" "Numeracja korekt" "Rejestr i JPK" \
       "Dok.korygujący" "Zwrot/dodanie pozycji" "Korekta ceny" "Wróć do ridoziz źródłowej" \
       "Oddzielna numeracja faktur korygujących" "JPK_FA"
litery
echo "korekty: $strony stron"
