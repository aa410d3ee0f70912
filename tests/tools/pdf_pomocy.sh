# What the checks of the help PDFs share: the file read back by poppler's
# tools into $info, $strony and $tekst. Sourced, not run.
blad() { echo "BŁĄD: $*" >&2; exit 1; }

# czytaj_pdf PLIK NAJMNIEJ [NAJWIECEJ]: the page count within the bounds (no
# upper one when it is not given); the text on one line, as a phrase may wrap.
czytaj_pdf() {
  local pdf="$1"
  [ -s "$pdf" ] || blad "brak pliku $pdf"
  info=$(pdfinfo "$pdf") || blad "pdfinfo nie odczytał $pdf"
  strony=$(sed -n 's/^Pages: *//p' <<<"$info")
  [ -n "$strony" ] || blad "pdfinfo nie podał liczby stron $pdf"
  [ "$strony" -ge "$2" ] || blad "za mało stron: $strony"
  [ -z "${3:-}" ] || [ "$strony" -le "$3" ] || blad "liczba stron poza $2-$3: $strony"
  tekst=$(pdftotext -enc UTF-8 "$pdf" -) || blad "pdftotext nie odczytał $pdf"
  tekst=$(tr -s '[:space:]' ' ' <<<"$tekst")
}

# The PDF's title: the first heading.
tytul() { grep -qF "$1" <<<"$info" || blad "tytuł PDF inny niż pierwszy nagłówek"; }

teksty() {
  local s
  for s; do grep -qF "$s" <<<"$tekst" || blad "brak tekstu: $s"; done
}

# Every Polish letter, so a font or code page fault shows.
litery() {
  local z
  for z in ą ć ę ł ń ó ś ź ż; do grep -qF "$z" <<<"$tekst" || blad "brak litery: $z"; done
}

# Texts that must not be there any more.
bez_tekstow() {
  local s
  for s; do ! grep -qF "$s" <<<"$tekst" || blad "zbędny tekst: $s"; done
}

# naglowki_nie_na_dole PLIK_MD: no heading of the Markdown source is the last
# line of a page, alone at its foot with its text on the next page.
naglowki_nie_na_dole() {
  local md="$1" pdf="$2" naglowki wynik
  [ -s "$md" ] || blad "brak pliku $md"
  naglowki=$(sed -n 's/^#\{1,6\} \{1,\}//p' "$md")
  wynik=$(pdftotext -enc UTF-8 -layout "$pdf" - | awk -v naglowki="$naglowki" '
    BEGIN { n = split(naglowki, t, "\n"); for (i = 1; i <= n; i++) jest[t[i]] = 1; strona = 1 }
    function sprawdz() { if (ostatnia in jest) printf "strona %d kończy się nagłówkiem: %s\n", strona, ostatnia }
    {
      linia = $0
      while (index(linia, "\f") > 0) {
        przed = substr(linia, 1, index(linia, "\f") - 1)
        gsub(/^[ \t]+|[ \t]+$/, "", przed)
        if (przed != "" && przed !~ /^[0-9]+$/) ostatnia = przed
        sprawdz(); strona++; ostatnia = ""
        linia = substr(linia, index(linia, "\f") + 1)
      }
      gsub(/^[ \t]+|[ \t]+$/, "", linia)
      # the page number under the text is no line of the text
      if (linia != "" && linia !~ /^[0-9]+$/) ostatnia = linia
    }')
  [ -z "$wynik" ] || blad "$wynik"
}
