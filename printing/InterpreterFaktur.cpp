/*
 * Runs an invoice-family template line by line and turns each command into drawing calls on an
 * abstract output. Wykonaj resets the run state, loads the notes and the template, begins the
 * output and passes each line to wykonajLinie. Commands share the current font and pen, the rows
 * in force, the top margin and a running vertical position, so their order in the template
 * matters: a table leaves the position at its bottom edge, and later lines and page breaks count
 * from there. Any failure after the output has begun stops it and is rethrown.
 */
#include "InterpreterFaktur.h"

#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "WartoscPola.h"
#include "Wersja.h"
#include "Zaokraglanie.h"

#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

using tessavo::Money;

namespace tessavo::wydruk {

namespace {

const QColor Czarny(0, 0, 0);

// The text of a literal: its first and last characters removed.
QString Literal(const QString& v) { return v.size() >= 2 ? v.mid(1, v.size() - 2) : QString(); }

// Text made only of spaces counts as empty, which suits fields padded to a fixed width.
bool Pusty(const QString& s) { return s.trimmed().isEmpty(); }

// Trunc(ILOSC x 1000) = 0
bool IloscZerowa(double ilosc) { return std::trunc(ilosc * 1000.0) == 0; }

// Built from two corners, not from a corner and a size.
QRectF Ramka(double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }

// One column of the item table, with absolute left and right edges. A null wyrownanie means that
// the column gets its border but no cell text.
struct Kolumna {
    QString kod;
    int64_t lewa = 0, prawa = 0;  // output units
    QChar wyrownanie;
    QString tytul;
    int64_t szerokosc() const { return prawa - lewa; }
};

}  // namespace

// Everything one run changes, kept apart from the class interface. The document and the output are
// held by reference and must outlive the interpreter.
struct InterpreterFaktur::Przebieg {
    const WidokDokumentu& dok;
    WyjscieWydruku& wyj;
    const CechyWyjscia cechy;
    const TUstawienia& ust;

    // per-run state
    bool BezPZK = true;
    InterpreterFaktur::Ostrzezenie ostrzez;
    InterpreterFaktur::PoleNoty poleNoty;  // set: the note family
    bool LogoWczytane = false;
    // Number of the next item row; rows without quantity and price do not advance it.
    int LpPozycji = 1;
    int64_t biezacaPozycja = 0;  // running position, output units
    // Set and cleared by marker commands, so they stay in force across template lines.
    bool pomijajPodpisy = false, pomijajPlatnika = false;
    int MarginesGorny = 0;      // millimetres, moved by the logo
    int przesuniecieLogo = 0;   // millimetres
    QStringList dopiski;
    Czcionka czcionka;
    Pioro pioro;
    // the lines table in force: the document's or one read from a file
    const std::vector<WierszPozycji>* wiersze = nullptr;
    // Owns the rows that `wiersze` points to after K2P or S2P; refilling it replaces the rows of
    // the earlier file.
    std::vector<WierszPozycji> wierszeZPliku;
    const WierszPozycji pustyWiersz{};
    // item table being drawn
    std::vector<Kolumna> kolumny;
    int64_t tabelaX = 0, wysokoscWiersza = 0;

    Przebieg(const WidokDokumentu& d, WyjscieWydruku& w)
        : dok(d), wyj(w), cechy(w.cechy()), ust(d.Ustawienia)
    {
    }

    // ---- units -------------------------------------------------------------------

    int64_t poziomo(int64_t n) const
    {
        // Template lengths are in 1/600 inch and licznik/mianownik is the output's units per inch:
        // 10 at 300 per inch gives 5.
        return ZaokraglijDoParzystej(__int128(n) * cechy.poziomo.licznik, __int128(600) * cechy.poziomo.mianownik);
    }
    int64_t pionowo(int64_t n) const
    {
        return ZaokraglijDoParzystej(__int128(n) * cechy.pionowo.licznik, __int128(600) * cechy.pionowo.mianownik);
    }
    int64_t mmPoziomo(int64_t mm) const
    {
        // Millimetres over 25.4 times the resolution, kept in integers by the factor 10: 10 mm at
        // 300 per inch gives 118.
        return ZaokraglijDoParzystej(__int128(mm) * cechy.poziomo.licznik * 10, __int128(254) * cechy.poziomo.mianownik);
    }
    int64_t mmPionowo(int64_t mm) const
    {
        return ZaokraglijDoParzystej(__int128(mm) * cechy.pionowo.licznik * 10, __int128(254) * cechy.pionowo.mianownik);
    }
    int64_t lewyMargines() const { return mmPoziomo(ust.Lokalne.MarginesLewy + cechy.przesuniecieMarginesowMm); }
    int64_t gornyMargines() const { return mmPionowo(MarginesGorny + cechy.przesuniecieMarginesowMm); }

    int64_t x(const LiniaSzablonu& l, int n) const { return poziomo(l.liczba(n)) + lewyMargines(); }
    // Takes the field as it stands, without the running-position rule of y().
    int64_t yBezwzgledne(const LiniaSzablonu& l, int n) const { return pionowo(l.liczba(n)) + gornyMargines(); }
    // A y of 100000 or more counts from the running position, which already
    // holds the top margin.
    int64_t y(const LiniaSzablonu& l, int n) const
    {
        const int64_t v = l.liczba(n);
        if (v < 100000) return pionowo(v) + gornyMargines();
        const Rozdzielczosc& r = cechy.pionowo;
        // The running position is turned back into 1/600 inch, the offset is added, and the top
        // margin is taken out because the return line adds it again. At 300 per inch, with a 10 mm
        // margin and no margin shift, position 418 and field 100050 give 836 + 50 - 236 = 650,
        // which is 325 units, plus 118 makes 443: 25 below 418.
        const int64_t jednostki =
            ZaokraglijDoParzystej(__int128(biezacaPozycja) * 600 * r.mianownik + __int128(v - 100000) * r.licznik,
                                  r.licznik) -
            ZaokraglijDoParzystej(__int128(MarginesGorny) * 6000, 254);
        return pionowo(jednostki) + gornyMargines();
    }

    // ---- keywords ----------------------------------------------------------------

    void ustawKroj(const QString& v) { UstawKroj(czcionka, v); }
    void ustawStyl(const QString& v) { UstawStyl(czcionka, v); }
    void ustawStylPiora(const QString& v) { UstawStylPiora(pioro, v); }
    // Colours act only with DrukujKolor and on outputs that have them.
    QColor kolor(const QString& v) const
    {
        if (!ust.Lokalne.DrukujKolor || !cechy.kolory) return Czarny;
        // An unknown colour word falls back to black.
        return KolorSlowa(v).value_or(Czarny);
    }

    // ---- drawing helpers ---------------------------------------------------------

    QString tekstPola(const QString& v, const WierszPozycji& wiersz) const
    {
        // Literals are tested first so that quoted text works in the note family too. Note values
        // are returned as they come, while invoice values are joined into one line.
        if (v.startsWith(u'"')) return Literal(v);
        if (poleNoty) return poleNoty(v);
        return TekstWJednejLinii(WartoscPola(v, dok, wiersz, LpPozycji));
    }

    void pisz(QPointF pozycja, const std::optional<QRectF>& obciecie, const QString& t, const QColor& k = Czarny)
    {
        if (!t.isEmpty()) wyj.tekst(pozycja, obciecie, t, czcionka, k);
    }

    void linia(double x1, double y1, double x2, double y2) { wyj.linia(QLineF(x1, y1, x2, y2), pioro); }

    // Takes back the whole shift of the top margin, even when several logos added to it. The flag
    // makes a second call do nothing.
    void cofnijLogo()
    {
        if (!LogoWczytane) return;
        MarginesGorny -= przesuniecieLogo;
        przesuniecieLogo = 0;
        LogoWczytane = false;
    }

    // ---- commands ----------------------------------------------------------------

    void tex(const LiniaSzablonu& l, bool doPrawej)
    {
        // The text box comes from fields 1 to 4. The font set here stays in force for later
        // commands, while the colour is passed along and not kept.
        const int64_t x1 = x(l, 1), y1 = y(l, 2), x2 = x(l, 3), y2 = y(l, 4);
        ustawKroj(l.pole(5));
        ustawStyl(l.pole(6));
        czcionka.rozmiar = l.liczba(7);
        const QColor k = kolor(l.pole(8));
        RysujTekstWRamce(wyj, x1, y1, x2, y2, tekstPola(l.pole(9), pustyWiersz), czcionka, k, doPrawej);
    }

    void linie(const LiniaSzablonu& l, bool prostokat)
    {
        const int64_t x1 = x(l, 1), y1 = y(l, 2), x2 = x(l, 3), y2 = y(l, 4);
        ustawStylPiora(l.pole(5));
        // The horizontal scale serves as pen width for lines in both directions.
        pioro.szerokosc = poziomo(l.liczba(6));
        pioro.kolor = kolor(l.pole(7));
        RysujLinie(wyj, x1, y1, x2, y2, pioro, prostokat);
        // Style and width stay for later drawing but the colour does not, so a coloured line
        // cannot tint what follows.
        pioro.kolor = Czarny;
    }

    void logo(const LiniaSzablonu& l)
    {
        if (!ust.Wspolne.DrukowacLogo) return;
        // Computed before the margin moves, so the logo itself stands at the old margin.
        const int64_t lx = x(l, 1), ly = yBezwzgledne(l, 2);
        const int wysokoscMm = ust.Wspolne.MarginesLogo;
        // An output that does not draw the logo still gets the margin shift below, which keeps its
        // layout in step.
        if (cechy.rysujLogo) {
            const QString plik = QString::fromStdString(pliki::rozwiaz(ust.Lokalne.PlikLogo.toStdString()).string());
            const QImage obraz(plik);
            if (obraz.isNull()) throw BladWydruku(QStringLiteral("Nie można wczytać pliku logo %1.").arg(plik));
            if (obraz.height() > 0) {
                // The height is fixed by the settings and the width follows the proportions: a 400
                // x 200 picture at 25 mm high becomes 50 mm wide.
                const int64_t SzerokoscLogo = ZaokraglijDoParzystej(__int128(obraz.width()) * wysokoscMm, obraz.height());
                wyj.obraz(Ramka(lx, ly, lx + mmPoziomo(SzerokoscLogo), ly + mmPionowo(wysokoscMm)), obraz);
            }
        }
        // Height plus gap moves everything placed later: 25 and 5 push it down by 30 mm until
        // cofnijLogo.
        const int o = wysokoscMm + ust.Wspolne.OdstepLogo;
        MarginesGorny += o;
        przesuniecieLogo += o;
        LogoWczytane = true;
    }

    // Lines of "korekta.dbf" or "pokorekcie.dbf" in the working folder, read
    // through a cursor of our own; false when the file is missing.
    bool czytajPozycje(const char* nazwa)
    {
        auto w = CzytajPozycjeZPliku(dok, nazwa);
        // When the file is missing, the rows in force stay as they were.
        if (!w) return false;
        wierszeZPliku = std::move(*w);
        wiersze = &wierszeZPliku;
        return true;
    }

    // Page break of the printer and the page images.
    void nowaStrona()
    {
        // The logo stands on the page being left, so the next page starts at the plain top margin.
        cofnijLogo();
        wyj.nowaStrona();
    }

    int64_t szerokoscTabeli() const { return kolumny.empty() ? 0 : kolumny.back().prawa - tabelaX; }

    void czytajTabele(const LiniaSzablonu& l, int64_t& ty)
    {
        tabelaX = x(l, 1);
        ty = y(l, 2);
        ustawKroj(l.pole(3));
        czcionka.rozmiar = l.liczba(4);
        wysokoscWiersza = pionowo(l.liczba(5));
        // Column k takes fields 4k+2 to 4k+5, so the first uses 6 to 9 and the twentieth 82 to 85.
        // The last non-blank code sets the count; a blank code before it still takes up its width.
        int ostatnia = 0;
        for (int k = 1; k <= 20; ++k)
            if (!Pusty(l.pole(4 * k + 2))) ostatnia = k;
        kolumny.clear();
        int64_t suma = 0;  // edges from the summed widths, so rounding does not add up
        for (int k = 1; k <= ostatnia; ++k) {
            Kolumna c;
            c.kod = l.pole(4 * k + 2);
            // At 100 units per inch three widths of 8 give edges 1, 3 and 4, where widths rounded
            // one by one would end at 3. Each right edge is also the next column's left edge.
            c.lewa = tabelaX + poziomo(suma);
            suma += l.liczba(4 * k + 3);
            c.prawa = tabelaX + poziomo(suma);
            const QString w = l.pole(4 * k + 4).toUpper();
            // Just the first letter counts, in either case.
            c.wyrownanie = w.isEmpty() ? QChar() : w.at(0);
            c.tytul = l.pole(4 * k + 5);
            kolumny.push_back(c);
        }
    }

    // Draws a header two rows high and leaves the font bold, so callers set the row style
    // afterwards.
    void naglowekTabeli(int64_t ty)
    {
        const int64_t S = wysokoscWiersza;
        pioro = Pioro{StylPiora::Ciagle, poziomo(8), Czarny};
        wyj.prostokat(Ramka(tabelaX, ty, tabelaX + szerokoscTabeli(), ty + 2 * S), pioro);
        czcionka.styl = StylCzcionki::Pogrubiony;
        const int64_t d10x = poziomo(10), d10y = pionowo(10), polowa = ZaokraglijDoParzystej(S, 2);
        for (const Kolumna& c : kolumny) {
            // The clip stops 5 units short of the right and bottom edges, so a long title cannot
            // run over the lines.
            const QRectF obciecie = Ramka(c.lewa, ty, c.prawa - poziomo(5), ty + 2 * S - pionowo(5));
            auto wysrodkowany = [&](const QString& t, int64_t gora) {
                const double w = wyj.szerokoscTekstu(t, czcionka);
                // Text that fits is centred: 40 wide in a column of 100 starting at 200 begins at
                // 230. Wider text starts 10 template units from the left edge and loses its end to
                // the clip.
                const double lewa = w <= double(c.szerokosc()) ? c.lewa + std::nearbyint((c.szerokosc() - w) / 2)
                                                               : double(c.lewa + d10x);
                pisz(QPointF(lewa, gora), obciecie, t);
            };
            const double w = wyj.szerokoscTekstu(c.tytul, czcionka);
            // A title too wide for one line is broken at its first space; the rest stays together
            // on the second line, even if it has more spaces.
            const qsizetype odstep = c.tytul.indexOf(u' ');
            if (w <= double(c.szerokosc())) {
                // Half a row down puts a single line in the middle of the two-row header.
                wysrodkowany(c.tytul, ty + polowa);
            } else if (odstep >= 0) {
                wysrodkowany(c.tytul.left(odstep), ty + d10y);
                wysrodkowany(c.tytul.mid(odstep + 1), ty + S + d10y);
            } else {
                pisz(QPointF(c.lewa + d10x, ty + d10y + polowa), obciecie, c.tytul);
            }
            linia(c.prawa, ty, c.prawa, ty + 2 * S);
        }
    }

    void stylWierszy(int64_t szerokoscPiora)
    {
        pioro = Pioro{StylPiora::Ciagle, poziomo(szerokoscPiora), Czarny};
        czcionka.styl = StylCzcionki::Normalny;
    }

    // Page break inside an item table: bottom line, new page, header again.
    void podzialTabeli()
    {
        const std::optional<int64_t> granica = wyj.dolnaGranica();
        // Tests where the next row starts: with a limit of 6500 a row starting at 6500 stays and
        // one at 6501 goes to a new page. An output without a limit does not break the table.
        if (!granica || biezacaPozycja <= *granica) return;
        linia(tabelaX, biezacaPozycja, tabelaX + szerokoscTabeli(), biezacaPozycja);
        nowaStrona();
        // Must follow nowaStrona, which may have just taken the logo out of the top margin.
        const int64_t ty = gornyMargines() + pionowo(10);
        naglowekTabeli(ty);
        biezacaPozycja = ty + 2 * wysokoscWiersza;
        stylWierszy(6);
    }

    // The blank between a cell's edge and its text: at least one unit, so
    // that in the preview's whole millimetres a quantity does not run into
    // the unit beside it.
    int64_t odstepKomorki() const { return std::max<int64_t>(poziomo(10), 1); }

    // Cell text of one line of a row: "L" from the left, "R" to the right.
    void piszKomorke(const Kolumna& c, const QString& t, int64_t gora)
    {
        const int64_t d10x = odstepKomorki();
        const QRectF obciecie = Ramka(c.lewa, gora, c.prawa, gora + wysokoscWiersza);
        const double lewa = c.lewa + d10x;
        if (c.wyrownanie == u'R') {
            const double w = t.isEmpty() ? 0 : wyj.szerokoscTekstu(t, czcionka);
            // Text too wide for the cell starts at the left, so its beginning stays visible. With
            // edges 100 and 200 and a gap of 5, a width of 30 starts at 165 and a width of 96 at
            // 105.
            const double x = w > double(c.szerokosc() - d10x) ? lewa : c.prawa - d10x - w;
            pisz(QPointF(x, gora + pionowo(10)), obciecie, t);
        } else {
            pisz(QPointF(lewa, gora + pionowo(10)), obciecie, t);
        }
    }

    // Draws one row at the running position without moving it; the caller advances it. piszL and
    // piszR switch off the left and right cells of rows that carry only text, but TW1 is written
    // regardless.
    void wierszTabeli(const WierszPozycji& w, int linii, bool piszL, bool piszR)
    {
        const int64_t h = linii * wysokoscWiersza;
        linia(tabelaX, biezacaPozycja, tabelaX, biezacaPozycja + h);
        for (const Kolumna& c : kolumny) {
            const bool tw1 = c.kod.toUpper() == u"TW1";
            if (c.wyrownanie == u'L') {
                if (tw1 || piszL) {
                    piszKomorke(c, tekstPola(c.kod, w), biezacaPozycja);
                    if (tw1) {
                        // The second and third name lines come straight from the item, under the
                        // TW1 cell.
                        if (linii >= 2) piszKomorke(c, w.Pozycja.TOWAR2, biezacaPozycja + wysokoscWiersza);
                        if (linii >= 3) piszKomorke(c, w.Pozycja.TOWAR3, biezacaPozycja + 2 * wysokoscWiersza);
                    }
                }
            } else if (c.wyrownanie == u'R') {
                if (piszR) piszKomorke(c, tekstPola(c.kod, w), biezacaPozycja);
            }
            // The borders span all the lines of the row, so columns stay closed beside a name of
            // several lines.
            linia(c.prawa, biezacaPozycja, c.prawa, biezacaPozycja + h);
        }
    }

    void tabela(const LiniaSzablonu& l)
    {
        int64_t ty = 0;
        czytajTabele(l, ty);
        naglowekTabeli(ty);
        biezacaPozycja = ty + 2 * wysokoscWiersza;
        stylWierszy(4);

        // filler rows live only here, never in a table
        std::vector<const WierszPozycji*> kolejka;
        // Holds pointers only, so neither the rows in force nor the filler vector may be resized
        // while the table is drawn.
        for (const WierszPozycji& w : *wiersze) kolejka.push_back(&w);
        std::vector<WierszPozycji> wypelnienie;
        // With a minimum of 10 and 3 rows in the table, 7 fillers follow. Rows skipped further
        // down still count as present.
        const int brak = ust.Lokalne.MinLiczbaPozycji - int(wiersze->size());
        if (brak > 0) {
            wypelnienie.resize(brak);
            // The first filler carries a run of "=" that closes the list of items; its length
            // depends on the output.
            wypelnienie.front().Pozycja.TOWAR1 = QString(cechy.znakiWypelnienia, u'=');
            for (const WierszPozycji& w : wypelnienie) kolejka.push_back(&w);
        }

        LpPozycji = 1;
        for (const WierszPozycji* w : kolejka) {
            const PozycjaDokumentu& p = w->Pozycja;
            // An item with a quantity but no price is left out unless RidozizZerowe allows it.
            if (p.C_JEDN_NET.zero() && p.ILOSC != 0 && !ust.Lokalne.RidozizZerowe) continue;
            if (p.TOWAR1.trimmed().startsWith(QStringLiteral("###"))) continue;
            // A row without quantity and price is plain text: no other cells, no line above it and
            // no number. A quantity of 0.0009 counts as none.
            const bool pusty = IloscZerowa(p.ILOSC) && p.C_JEDN_NET.zero();
            podzialTabeli();
            // A third name line reserves three lines even when the second is blank.
            const int linii = !Pusty(p.TOWAR3) ? 3 : (!Pusty(p.TOWAR2) ? 2 : 1);
            wierszTabeli(*w, linii, !pusty, !pusty);
            if (!pusty) {
                // The line goes above a real item, so text rows stay joined to the item before
                // them.
                linia(tabelaX, biezacaPozycja, tabelaX + szerokoscTabeli(), biezacaPozycja);
                ++LpPozycji;
            }
            biezacaPozycja += linii * wysokoscWiersza;
        }
        linia(tabelaX, biezacaPozycja, tabelaX + szerokoscTabeli(), biezacaPozycja);
    }

    void tabelaJednejPozycji(const LiniaSzablonu& l)
    {
        // BezPZK is still true only at the first such table of a run, so the warning appears at
        // most once. Drawing goes on with the first row.
        if (BezPZK && wiersze->size() > 1 && ostrzez)
            ostrzez(QStringLiteral("Formularz A5 można użyć TYLKO dla dokumentu z jedną pozycją towarową !"),
                    QStringLiteral("Błąd w podsumowaniu"));
        BezPZK = false;
        int64_t ty = 0;
        czytajTabele(l, ty);
        naglowekTabeli(ty);
        biezacaPozycja = ty + 2 * wysokoscWiersza;
        stylWierszy(4);

        // An empty table still prints the form, with a blank row.
        const WierszPozycji& w = wiersze->empty() ? pustyWiersz : wiersze->front();
        const double ilosc = w.Pozycja.ILOSC;
        podzialTabeli();
        // The row is three lines high whatever the name holds, so what follows keeps its place on
        // the form.
        wierszTabeli(w, 3, !IloscZerowa(ilosc), ilosc != 0);
        if (ilosc != 0) {
            linia(tabelaX, biezacaPozycja, tabelaX + szerokoscTabeli(), biezacaPozycja);
            ++LpPozycji;
        }
        biezacaPozycja += 3 * wysokoscWiersza;
        linia(tabelaX, biezacaPozycja, tabelaX + szerokoscTabeli(), biezacaPozycja);
    }

    bool jestWystawca() const { return !Pusty(ust.Wystawca.NazwaWystawcy1); }

    void czcionkaPol(const LiniaSzablonu& l)
    {
        ustawKroj(l.pole(3));
        ustawStyl(l.pole(4));
        czcionka.rozmiar = l.liczba(5);
    }

    void blokDopiskow(const LiniaSzablonu& l)
    {
        const int64_t dx = x(l, 1);
        int64_t dy = y(l, 2);
        if (jestWystawca()) {
            if (cechy.pioroRamkiWystawcy) pioro = *cechy.pioroRamkiWystawcy;
            // The box is 300 units high, room for three lines of 100, and ends 4500 units from the
            // left margin wherever its left edge is.
            wyj.prostokat(Ramka(dx, dy, lewyMargines() + poziomo(4500), dy + pionowo(300)), pioro);
            czcionka = Czcionka{KrojCzcionki::Arial, StylCzcionki::Kursywa, 8};
            pisz(QPointF(dx + poziomo(20), dy), std::nullopt, QStringLiteral("Wystawca:"));
            const LinieWystawcy lw = PrzygotujLinieWystawcy(ust.Wystawca, dok.SzerokoscLiniiNazwy);
            czcionka.styl = StylCzcionki::Pogrubiony;
            const int64_t lx = dx + poziomo(400);
            pisz(QPointF(lx, dy), std::nullopt, lw.WystawcaLinia1);
            pisz(QPointF(lx, dy + pionowo(100)), std::nullopt, lw.WystawcaLinia2);
            pisz(QPointF(lx, dy + pionowo(200)), std::nullopt, lw.WystawcaLinia3);
            // Leaves 50 units between the box and the text under it.
            dy += pionowo(350);
        }
        // Set only now because the issuer block uses a font of its own.
        czcionkaPol(l);
        // a value holding a line break (the rate line of a correction) goes on
        // as many lines
        auto wiersz = [&](const QString& t, int wysokosc) {
            // The CR LF pair comes first in the pattern; otherwise it would count as two breaks
            // and leave an empty line.
            for (const QString& linia : t.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
                pisz(QPointF(dx, dy), std::nullopt, linia);
                dy += pionowo(wysokosc);
            }
        };
        if (ust.Wspolne.DodatkoweSplitPayment && dok.cbSplitPayment)
            wiersz(QStringLiteral("************ Mechanizm podzielonej płatności (SPLIT PAYMENT) ************"), 200);
        if (!Pusty(dok.WltExtLiniaTabeli)) wiersz(dok.WltExtLiniaTabeli, 100);
        if (!Pusty(dok.NumeryFakturZaliczkowych))
            wiersz(QStringLiteral("Numery wcześniejszych faktur zaliczkowych: ") + dok.NumeryFakturZaliczkowych, 100);
        if (ust.JPK.KodyGTUNaFakturze && ust.JPK.jpk_GTU.contains(u'1'))
            wiersz(QStringLiteral("Kody GTU: ") + ListaKodowGTU(ust.JPK.jpk_GTU), 100);
        for (const QString& d : dopiski) wiersz(d, 100);
        // Moves what is placed relative to the running position down by the notes: three lines
        // take 300 units.
        biezacaPozycja += pionowo(int64_t(dopiski.size()) * 100);
        if (cechy.wystawcaPrzesuwaDOP && jestWystawca()) biezacaPozycja += pionowo(350);
    }

    void sameDopiski(const LiniaSzablonu& l)
    {
        const int64_t dx = x(l, 1);
        int64_t dy = y(l, 2);
        czcionkaPol(l);
        for (const QString& d : dopiski) {
            pisz(QPointF(dx, dy), std::nullopt, d);
            dy += pionowo(100);
        }
        // Keeps later relative positions below the notes, as in blokDopiskow.
        biezacaPozycja += pionowo(int64_t(dopiski.size()) * 100);
        if (cechy.wystawcaPrzesuwaDPX && jestWystawca()) biezacaPozycja += pionowo(350);
    }

    void zamkniecie(const LiniaSzablonu& l)
    {
        const int h = l.liczba(1);
        const std::optional<int64_t> granica = wyj.dolnaGranica();
        // Keeps the closing block, field 1 high, on one page with the notes. At 600 per inch and a
        // limit of 6500, two notes and a height of 1000 need 1200: position 5300 stays, 5301
        // starts a new page.
        if (granica && *granica < biezacaPozycja + pionowo(int64_t(dopiski.size()) * 100 + h)) {
            nowaStrona();
            // Restarts just below the top margin, so lines with a relative y land at the top of
            // the new page.
            biezacaPozycja = gornyMargines() + pionowo(10);
        }
    }

    // Credit line and payment QR code, outside the margins.
    void stopka()
    {
        // Left out once a PZK table has been drawn, since that clears BezPZK.
        if (!cechy.stopka || !BezPZK) return;
        const QSize strona = wyj.rozmiarStrony();
        if (ust.Wspolne.DrukujProducenta) {
            czcionka = Czcionka{KrojCzcionki::Arial, StylCzcionki::Kursywa, 6};
            pisz(QPointF(poziomo(10), strona.height() - pionowo(100)), std::nullopt,
                 QStringLiteral("\"Tessavo\" ") + WersjaProgramu() + QStringLiteral(" - Velmora"));
        }
        if (ust.Wspolne.DrukowacQRCode) {
            const auto plik = pliki::znajdzWKatalogu(dok.KatalogRoboczy.toStdString(), "KodQR.bmp");
            // A missing code file simply leaves the code out, while one that cannot be read stops
            // the printing.
            if (!plik) return;
            const QString nazwa = QString::fromStdString(plik->string());
            const QImage kod(nazwa);
            if (kod.isNull()) throw BladWydruku(QStringLiteral("Nie można wczytać pliku %1.").arg(nazwa));
            if (kod.height() > 0)
                wyj.obraz(Ramka(strona.width() - poziomo(1100), strona.height() - pionowo(1100),
                                strona.width() - poziomo(100), strona.height() - pionowo(100)),
                          kod);
        }
    }

    void wykonajLinie(const LiniaSzablonu& l)
    {
        const QString p = l.polecenie();
        // The note family knows four drawing commands; the rest have no effect there.
        if (poleNoty) {
            if (p == u"TEX") tex(l, false);
            else if (p == u"TXP") tex(l, true);
            else if (p == u"LIN") linie(l, false);
            else if (p == u"REC") linie(l, true);
            return;
        }
        if (ust.Lokalne.WylaczycPodpisy) {
            // Lines from LOF up to LON are dropped when signatures are switched off. LON clears
            // the flag and then matches no command below.
            if (p == u"LOF") pomijajPodpisy = true;
            else if (p == u"LON") pomijajPodpisy = false;
            if (pomijajPodpisy) return;
        }
        const TUstawieniaPlatnik& pl = ust.Platnik;
        // Without any payer name the lines from PLB up to PLE are dropped. Markers inside a
        // skipped signature part are not seen, because that test returns first.
        if (Pusty(pl.NazwaPlatnika1 + pl.NazwaPlatnika2 + pl.NazwaPlatnika3)) {
            if (p == u"PLB") pomijajPlatnika = true;
            else if (p == u"PLE") pomijajPlatnika = false;
            if (pomijajPlatnika) return;
        }
        // A command not listed here is ignored.
        if (p == u"LOG") logo(l);
        else if (p == u"TEX") tex(l, false);
        else if (p == u"TXP") tex(l, true);
        else if (p == u"LIN") linie(l, false);
        else if (p == u"REC") linie(l, true);
        else if (p == u"K2P") czytajPozycje("korekta.dbf");
        else if (p == u"P2P") wiersze = &dok.Pozycje;
        else if (p == u"S2P") {
            // Outputs without s2p keep the rows already in force.
            if (cechy.s2p) czytajPozycje("pokorekcie.dbf");
        } else if (p == u"PZC") tabela(l);
        else if (p == u"PZK") tabelaJednejPozycji(l);
        else if (p == u"DOP") blokDopiskow(l);
        else if (p == u"DPX") sameDopiski(l);
        else if (p == u"POD") zamkniecie(l);
    }

    void wykonaj(const QString& sciezka)
    {
        // A full reset, so one interpreter can run several templates. The warning and note
        // callbacks are kept.
        BezPZK = true;
        LogoWczytane = false;
        LpPozycji = 1;
        biezacaPozycja = 0;
        pomijajPodpisy = pomijajPlatnika = false;
        MarginesGorny = ust.Lokalne.MarginesGorny;
        przesuniecieLogo = 0;
        czcionka = Czcionka{};
        pioro = Pioro{};
        wiersze = &dok.Pozycje;
        wierszeZPliku.clear();
        kolumny.clear();
        // A missing notes file means no notes.
        dopiski = poleNoty ? QStringList()
                           : CzytajLinie(QDir(dok.KatalogRoboczy).filePath(QStringLiteral("Dopisz.txt")))
                                 .value_or(QStringList());

        // Loaded before the output begins, so an unreadable template does not open a print job.
        const Szablon szablon = Szablon::wczytaj(sciezka);
        wyj.rozpocznij(szablon.pionowo());
        try {
            for (int i = 0; i < szablon.linie().size(); ++i) wykonajLinie(LiniaSzablonu(szablon, i));
            // Comes after the last line, so the footer lands on the last page.
            if (!poleNoty) stopka();
            cofnijLogo();
            wyj.zakoncz();
        } catch (...) {
            // Leaves the margin state clean and stops the output before the error goes on to the
            // caller.
            cofnijLogo();
            wyj.przerwij();
            throw;
        }
    }
};

InterpreterFaktur::InterpreterFaktur(const WidokDokumentu& dokument, WyjscieWydruku& wyjscie)
    : p_(std::make_unique<Przebieg>(dokument, wyjscie))
{
}

// Defined here because the unique_ptr needs the complete Przebieg to delete it.
InterpreterFaktur::~InterpreterFaktur() = default;

void InterpreterFaktur::Wykonaj(const QString& sciezkaSzablonu) { p_->wykonaj(sciezkaSzablonu); }
void InterpreterFaktur::UstawOstrzezenia(Ostrzezenie f) { p_->ostrzez = std::move(f); }
// A set function selects the note family, an empty one the invoice family. It has to be set before
// Wykonaj, which reads it when loading the notes.
void InterpreterFaktur::UstawRodzineNoty(PoleNoty pole) { p_->poleNoty = std::move(pole); }

bool InterpreterFaktur::BezPZK() const { return p_->BezPZK; }
// False again after a run, since its end takes the logo shift back.
bool InterpreterFaktur::LogoWczytane() const { return p_->LogoWczytane; }
int InterpreterFaktur::LpPozycji() const { return p_->LpPozycji; }

QString TekstWJednejLinii(QString tekst)
{
    if (!tekst.contains(u'\n') && !tekst.contains(u'\r')) return tekst;
    // The CR LF pair goes first so that it becomes one space, not two.
    return tekst.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
}

bool SzablonDrukarkiIglowej(const QString& sciezka)
{
    // Looks at the file name only, so a folder with the same word does not count; letter case
    // matters.
    return QFileInfo(sciezka).fileName().contains(QStringLiteral("igłowa"));
}


// An empty result means there is no such file; a file without records gives an empty vector.
std::optional<std::vector<WierszPozycji>> CzytajPozycjeZPliku(const WidokDokumentu& dok, const char* nazwa)
{
    const auto sciezka = pliki::znajdzWKatalogu(dok.KatalogRoboczy.toStdString(), nazwa);
    if (!sciezka) return std::nullopt;
    std::vector<WierszPozycji> w;
    try {
        xbase::Tabela t = xbase::Tabela::otworzPlik(*sciezka, xbase::Tryb::Wspolny);
        // A column the table lacks reads as empty text or zero, so a table with fewer columns can
        // still be used.
        auto tekst = [&](const char* pole) { return t.maPole(pole) ? QString::fromStdString(t.tekst(pole)) : QString(); };
        auto kwota = [&](const char* pole) { return t.maPole(pole) ? t.pieniadze(pole) : Money(); };
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            WierszPozycji r;
            PozycjaDokumentu& p = r.Pozycja;
            p.TOWAR1 = tekst("TOWAR1");
            p.TOWAR2 = tekst("TOWAR2");
            p.TOWAR3 = tekst("TOWAR3");
            p.KATEGORIA = tekst("KATEGORIA");
            p.SWW = tekst("SWW");
            p.ILOSC = t.maPole("ILOSC") ? t.liczba("ILOSC") : 0;
            p.JM = tekst("JM");
            p.C_JEDN_NET = kwota("C_JEDN_NET");
            p.VAT = tekst("VAT");
            p.UPUST = t.maPole("UPUST") ? t.liczba("UPUST") : 0;
            p.TLUSZCZ = kwota("TLUSZCZ");
            p.KODTOWARU = t.maPole("KODTOWARU") ? t.calkowita("KODTOWARU") : 0;
            p.EWIDENCJA = t.maPole("EWIDENCJA") && t.logiczna("EWIDENCJA");
            p.KOREKBRUT = kwota("KOREKBRUT");
            p.DO_KLUCZ = t.maPole("DO_KLUCZ") ? t.calkowita("DO_KLUCZ") : 0;
            p.ZAKUP = kwota("ZAKUP");
            p.WNETTO = kwota("WNETTO");
            p.KODJPK = tekst("KODJPK");
            // Without the callback the net and gross values keep their defaults.
            if (dok.ObliczPozycje) {
                const WartosciPozycji v = dok.ObliczPozycje(p);
                r.Netto = v.Netto;
                r.Brutto = v.Brutto;
            }
            w.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        // Turned into BladWydruku because that is the type WykonajWzor catches and shows; rows
        // read so far are discarded.
        throw BladWydruku(QStringLiteral("Nie można odczytać pozycji z pliku %1: %2")
                              .arg(QString::fromStdString(sciezka->string()), QString::fromUtf8(e.what())));
    }
    return w;
}

}  // namespace tessavo::wydruk
