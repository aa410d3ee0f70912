#!/bin/bash
# The release notes in the program folder: a readable PDF with its headings and
# Polish letters intact, read back by poppler's tools.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/pdf_pomocy.sh"
czytaj_pdf "$1" 1 3
tytul "Tessavo – co nowego"
teksty "Co nowego !" "Wersja 2026.12.01" "Zmiany w tym wydaniu" "Rejestr faktur" "Pliki JPK"
litery
echo "aktualizacje: $strony stron"
