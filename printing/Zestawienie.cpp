/*
 * Draws a statement template on an output, line by line: texts, lines, frames, and a table that
 * walks the source's entries, filters them, breaks pages and adds up złoty amounts. The three
 * drawing functions differ in the output and in whether KAT, OPO and CPO act; they all go through
 * wykonaj(), which hands the lines one at a time to wykonajLinie(). The lines share the font, the
 * pen, the running position, the row counter and the currencies met. Order in the template
 * therefore matters: a text placed relative to a table, or the UWK note about it, has to follow
 * that table.
 */
#include "Zestawienie.h"

#include "DrukujFakt.h"
#include "Formaty.h"
#include "Gif.h"
#include "ObrazyStron.h"
#include "Pomocnicze.h"
#include "Zaokraglanie.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>

namespace tessavo::wydruk {

namespace {

const QColor Czarny(0, 0, 0);

QRectF Ramka(double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }

// A printed text adds to a sum only when it is exactly an amount: digits
// (thousands may be separated) with a decimal mark and 1-4 decimals. A NIP
// or a number of pieces adds nothing.
std::optional<Money> KwotaZTekstu(const QString& t)
{
    // The separator is optional, but a group after the first has exactly three digits: "1 234,50"
    // and "1234,50" pass, while "1 23,50", "12" and a bare ten-digit number do not.
    static const QRegularExpression wzor(QStringLiteral(R"(^\s*-?\d{1,3}([ \x{00A0}]?\d{3})*[,.]\d{1,4}\s*$)"));
    if (!wzor.match(t).hasMatch()) return std::nullopt;
    return CzytajKwote(UsunTwardeSpacje(t));
}

// The closing note of a statement ("UWK"): the amounts are in złoty, and
// rows that a table listed but left out of its sums are named by their mark.
QString UwagaOKwotach(const QStringList& waluty, bool przychodzace)
{
    // Each part is added only when such rows were listed; with EUR and USD met the bracket reads
    // "(EUR, USD)".
    QString t = QStringLiteral("Kwoty w złotych");
    if (!waluty.isEmpty())
        t += QStringLiteral("; dokumenty w walutach obcych (") + waluty.join(QStringLiteral(", "))
             + QStringLiteral(") mają kwoty w swojej walucie i nie są sumowane");
    if (przychodzace)
        t += QStringLiteral("; dokumenty oznaczone *** (VAT RR, samofakturowanie) nie są sumowane");
    return t + u'.';
}

// One table column, its width in output units. The sum is collected whether or not `sumowac` is
// set; the flag only decides if it is printed.
struct Kolumna {
    QString kod;
    int64_t szerokosc = 0;
    QChar wyrownanie;
    QString tytul;
    bool sumowac = false;
    Money suma;
};

}  // namespace

// The counter, seller, date and category codes are tried first and the rest goes to the source, so
// a code named here hides one of the same name there.
QString ZmiennaZestawienia(const QString& kod, ZrodloZestawienia& zrodlo, const KontekstZestawienia& k,
                           int& LpPozycji)
{
    const QString c = kod.trimmed().toUpper();
    const TUstawieniaSprzedawca& s = k.Ustawienia.Sprzedawca;
    // Advanced before use, so a counter of 0 gives "1". Each evaluation counts: fetch the value
    // once per printed cell.
    if (c == u"LPO") return QString::number(++LpPozycji);
    if (c == u"WN1") return s.NazwaSprzedawcy1;
    if (c == u"WN2") return s.NazwaSprzedawcy2;
    if (c == u"WN3") return s.NazwaSprzedawcy3;
    if (c == u"WAD") return s.AdresSprzedawcy;
    if (c == u"WNP") return s.NIPSprzedawcy;
    if (c == u"WOS") return s.OsobaUpowazniona;
    if (c == u"WBA") return s.Bank;
    if (c == u"WKO") return s.Konto;
    if (c == u"WTE") return s.Telefony;
    if (c == u"MIE") return s.MiejsceWystawienia;
    if (c == u"DAP") return FormatujDate(k.Dzis.isValid() ? k.Dzis : QDate::currentDate());
    if (c == u"DKP") return FormatujDate(k.BiezacaDataKP);
    if (c == u"NKP") return QString::number(k.BiezacyNumerKP);
    if (c == u"KTG") return k.KategoriaZestawienia ? *k.KategoriaZestawienia : QString();
    if (c == u"SKT") {
        // without "OPO" the items are closed: nothing to sum, an empty text
        const auto suma = zrodlo.SumaKategorii(k.KategoriaZestawienia ? *k.KategoriaZestawienia : QString());
        return suma ? FormatujLiczbe(*suma, 2) : QString();
    }
    return zrodlo.Pole(c);
}

namespace {

// Good for one run: wykonaj() resets the row counter and the running position, but not the
// currencies, the *** mark or the columns.
class PrzebiegZestawienia {
public:
    PrzebiegZestawienia(const KontekstZestawienia& k, WyjscieWydruku& w, ZrodloZestawienia& z, bool drukarka)
        : k_(k), ust_(k.Ustawienia), wyj_(w), cechy_(w.cechy()), zrodlo_(z), drukarka_(drukarka)
    {
    }

    void wykonaj(const QString& sciezka)
    {
        LpPozycji_ = 0;
        biezacaY_ = 0;
        // Loaded before rozpocznij(), so an exception from loading leaves the output unopened.
        // szablon_ points at this local and is valid only until wykonaj() ends.
        const Szablon szablon = Szablon::wczytaj(sciezka);
        szablon_ = &szablon;
        wyj_.rozpocznij(szablon.pionowo());
        try {
            for (int i = 0; i < szablon.linie().size(); ++i) wykonajLinie(LiniaSzablonu(szablon, i));
            // Inside the try, so that a failure while closing also ends in przerwij().
            wyj_.zakoncz();
        } catch (...) {
            wyj_.przerwij();
            throw;
        }
    }

private:
    const KontekstZestawienia& k_;
    const TUstawienia& ust_;
    WyjscieWydruku& wyj_;
    const CechyWyjscia cechy_;
    ZrodloZestawienia& zrodlo_;
    const bool drukarka_;  // KAT, OPO and CPO act only on the printer
    const Szablon* szablon_ = nullptr;

    // Runs through the whole template: a second table goes on numbering where the first stopped.
    int LpPozycji_ = 0;
    // In output units. Tables and POD move it; TEX, TXP, LIN and REC only read it, through y().
    int64_t biezacaY_ = 0;
    // rows listed but not summed: foreign currencies in the order met, and "***"
    QStringList walutyObce_;
    bool przychodzace_ = false;
    Czcionka czcionka_;
    Pioro pioro_;
    std::array<Kolumna, 21> kolumny_{};  // 1..20
    int liczbaKolumn_ = 0;
    int64_t wysokoscWiersza_ = 0;

    // ---- units -----------------------------------------------------------------------

    int64_t poziomo(int64_t n) const
    {
        // Template units are 1/600 inch and licznik / mianownik is output units per inch. At 300
        // per inch, 25 units make 12.5, which rounds to the even 12.
        return ZaokraglijDoParzystej(__int128(n) * cechy_.poziomo.licznik, __int128(600) * cechy_.poziomo.mianownik);
    }
    int64_t pionowo(int64_t n) const
    {
        return ZaokraglijDoParzystej(__int128(n) * cechy_.pionowo.licznik, __int128(600) * cechy_.pionowo.mianownik);
    }
    int64_t lewyMargines() const
    {
        // Millimetres to output units, with 25.4 mm an inch written as 254 / 10 to stay in
        // integers: 10 mm at 600 per inch is 60000 / 254 = 236.2, so 236.
        const int64_t mm = ust_.Lokalne.MarginesLewy + cechy_.przesuniecieMarginesowMm;
        return ZaokraglijDoParzystej(__int128(mm) * cechy_.poziomo.licznik * 10, __int128(254) * cechy_.poziomo.mianownik);
    }
    int64_t gornyMargines() const
    {
        const int64_t mm = ust_.Lokalne.MarginesGorny + cechy_.przesuniecieMarginesowMm;
        return ZaokraglijDoParzystej(__int128(mm) * cechy_.pionowo.licznik * 10, __int128(254) * cechy_.pionowo.mianownik);
    }
    int64_t x(const LiniaSzablonu& l, int n) const { return poziomo(l.liczba(n)) + lewyMargines(); }
    // A y of 100000 or more counts from the running position; the top margin
    // is added on top of it (the running position already holds one).
    int64_t y(const LiniaSzablonu& l, int n) const
    {
        const int64_t v = l.liczba(n);
        // With the running position at 1500, a top margin of 100 and 600 units per inch, 100050
        // gives 1500 + 50 + 100 = 1650.
        if (v >= 100000) return biezacaY_ + pionowo(v - 100000) + gornyMargines();
        return pionowo(v) + gornyMargines();
    }

    // ---- fields ----------------------------------------------------------------------

    // The family's quote rule: a field holding a double quote runs from that
    // quote to the end of the line, commas included.
    QString pole(const LiniaSzablonu& l, int n) const
    {
        const QString& p = l.pole(n);
        if (!p.contains(u'"')) return p;
        const QString& linia = szablon_->linie().at(l.numer() - 1);
        qsizetype start = 0;
        // Field n begins after the n-th comma. In A,1,"x, y" field 2 begins at index 4, and the
        // result is "x, y" with both quotes, which wartosc() strips.
        for (int i = 0; i < n; ++i) start = linia.indexOf(u',', start) + 1;
        return linia.mid(linia.indexOf(u'"', start));
    }

    QString wartosc(const QString& v)
    {
        // A literal has to end with its closing quote, because the last character is cut off
        // without a look at it. A lone quote gives the empty text.
        if (v.startsWith(u'"')) return v.size() >= 2 ? v.mid(1, v.size() - 2) : QString();
        // what the tables of this run printed, so only the run knows it
        if (v.trimmed().toUpper() == u"UWK") return UwagaOKwotach(walutyObce_, przychodzace_);
        return ZmiennaZestawienia(v, zrodlo_, k_, LpPozycji_);
    }

    // this family's keywords may stand between blanks
    void ustawKroj(const QString& v) { UstawKroj(czcionka_, v.trimmed()); }
    void ustawStyl(const QString& v) { UstawStyl(czcionka_, v.trimmed()); }
    void ustawStylPiora(const QString& v) { UstawStylPiora(pioro_, v.trimmed()); }
    QColor kolor(const QString& v) const
    {
        // Black wins when either the settings or the output rule colours out; a word that names no
        // colour is black too.
        if (!ust_.Lokalne.DrukujKolor || !cechy_.kolory) return Czarny;
        return KolorSlowa(v.trimmed()).value_or(Czarny);
    }

    void pisz(QPointF p, const std::optional<QRectF>& obciecie, const QString& t)
    {
        // The table's texts pass through here and are black; TEX and TXP bring their own colour.
        if (!t.isEmpty()) wyj_.tekst(p, obciecie, t, czcionka_, Czarny);
    }
    void linia(int64_t x1, int64_t y1, int64_t x2, int64_t y2) { wyj_.linia(QLineF(x1, y1, x2, y2), pioro_); }

    // ---- common commands -------------------------------------------------------------

    void tex(const LiniaSzablonu& l, bool doPrawej)
    {
        const int64_t x1 = x(l, 1), y1 = y(l, 2), x2 = x(l, 3), y2 = y(l, 4);
        ustawKroj(l.pole(5));
        ustawStyl(l.pole(6));
        czcionka_.rozmiar = l.liczba(7);
        const QColor k = kolor(l.pole(8));
        // Read through pole(), so a quoted text may hold commas. It has to be the last field,
        // since a quoted one runs to the end of the line.
        RysujTekstWRamce(wyj_, x1, y1, x2, y2, wartosc(pole(l, 9)), czcionka_, k, doPrawej);
    }

    void linie(const LiniaSzablonu& l, bool prostokat)
    {
        const int64_t x1 = x(l, 1), y1 = y(l, 2), x2 = x(l, 3), y2 = y(l, 4);
        ustawStylPiora(l.pole(5));
        // The thickness uses the horizontal scale whichever way the line runs.
        pioro_.szerokosc = poziomo(l.liczba(6));
        pioro_.kolor = kolor(l.pole(7));
        RysujLinie(wyj_, x1, y1, x2, y2, pioro_, prostokat);
        pioro_.kolor = Czarny;
    }

    // ---- the table -------------------------------------------------------------------

    int64_t szerokoscTabeli() const
    {
        int64_t w = 0;
        for (int i = 1; i <= liczbaKolumn_; ++i) w += kolumny_[i].szerokosc;
        return w;
    }

    bool zaNisko(int64_t y) const
    {
        const auto granica = wyj_.dolnaGranica();
        // Without a limit nothing is too low. A y exactly on the limit still fits: with a limit of
        // 1000, 1000 stays and 1001 breaks.
        return granica && *granica < y;
    }

    void pioroCiagle(int64_t jednostki)
    {
        // Starts from a default pen, so the style and colour of an earlier LIN or REC do not reach
        // the table.
        pioro_ = Pioro{};
        pioro_.szerokosc = poziomo(jednostki);
    }

    // A title centred in its column, or at its left when too wide.
    void tytulWRzedzie(const QString& t, int64_t cx, int64_t w, int64_t gora, int64_t dol)
    {
        const double tw = wyj_.szerokoscTekstu(t, czcionka_);
        // For a column of 103 and a text of 100 the offset is 3 / 2 = 1.5, rounded to the even 2.
        const int64_t tx = tw <= double(w) ? cx + ZaokraglijDoParzystej(__int128((w - int64_t(std::llround(tw)))), 2)
                                           : cx + poziomo(10);
        pisz(QPointF(tx, gora), Ramka(tx, gora, cx + w - poziomo(5), dol), t);
    }

    // Draws a box two rows high with a line at the right edge of each column. Without titles it
    // serves as the frame of the sum row. It leaves an 8-unit pen behind, so callers that draw
    // rows afterwards set theirs again.
    void naglowek(int64_t X, int64_t gora, bool tytuly)
    {
        const int64_t K = wysokoscWiersza_;
        pioroCiagle(8);
        const int64_t szer = szerokoscTabeli();
        int64_t cx = X;
        for (int i = 1; i <= liczbaKolumn_; ++i) {
            cx += kolumny_[i].szerokosc;
            linia(cx, gora, cx, gora + 2 * K);
        }
        wyj_.prostokat(Ramka(X, gora, X + szer, gora + 2 * K), pioro_);
        if (!tytuly) return;
        czcionka_.styl = StylCzcionki::Pogrubiony;
        cx = X;
        for (int i = 1; i <= liczbaKolumn_; ++i) {
            const Kolumna& c = kolumny_[i];
            const int64_t w = c.szerokosc;
            const QString& t = c.tytul;
            if (!t.isEmpty() && w > 0) {
                const double tw = wyj_.szerokoscTekstu(t, czcionka_);
                // A title that fits stands centred on one line. A wider one is split at its first
                // blank over the two rows, "Data wystawienia faktury" into "Data" and "wystawienia
                // faktury"; one without a blank starts at the left and is given the column as its
                // clip.
                if (tw <= double(w)) {
                    const int64_t tx = cx + ZaokraglijDoParzystej(__int128(w - int64_t(std::llround(tw))), 2);
                    const int64_t ty = gora + ZaokraglijDoParzystej(K, 2);
                    pisz(QPointF(tx, ty), Ramka(tx, ty + pionowo(10), cx + w - poziomo(5), gora + 2 * K - pionowo(5)), t);
                } else if (const qsizetype b = t.indexOf(u' '); b >= 0) {
                    tytulWRzedzie(t.left(b), cx, w, gora + pionowo(10), gora + K);
                    tytulWRzedzie(t.mid(b + 1), cx, w, gora + K + pionowo(10), gora + 2 * K - pionowo(5));
                } else {
                    const int64_t tx = cx + poziomo(10), ty = gora + ZaokraglijDoParzystej(K, 2) + pionowo(10);
                    pisz(QPointF(tx, ty), Ramka(tx, ty, cx + w - poziomo(5), gora + 2 * K - pionowo(5)), t);
                }
            }
            cx += w;
        }
        // The titles were bold; the cells measured and drawn next need the normal style.
        czcionka_.styl = StylCzcionki::Normalny;
    }

    void komorka(const QString& t, QChar wyr, int64_t cx, int64_t w, int64_t y, int64_t dol, int64_t odstep)
    {
        const QChar a = wyr.toUpper();
        const int64_t ty = y + pionowo(odstep);
        // The width includes a 10-unit gap. At 600 units per inch a text of 120 in a column of 300
        // counts as 130, starts at cx + 170 and ends 10 before the edge.
        const int64_t tw = int64_t(std::llround(wyj_.szerokoscTekstu(t, czcionka_))) + poziomo(10);
        // A right-aligned text that does not fit starts at the left instead, so its beginning
        // stays visible. An alignment other than L or R, a blank one included, draws nothing.
        if (a == u'L' || (a == u'R' && w < tw)) {
            const int64_t tx = cx + poziomo(10);
            pisz(QPointF(tx, ty), Ramka(tx, ty, cx + w, dol), t);
        } else if (a == u'R') {
            const int64_t tx = cx + w - tw;
            pisz(QPointF(tx, ty), Ramka(tx, ty, cx + w, dol), t);
        }
    }

    void nowaStronaTabeli(int64_t X)
    {
        wyj_.nowaStrona();
        // Set before naglowek(), which draws at this height; the position then moves below the two
        // header rows, to where the next entry goes.
        biezacaY_ = pionowo(10) + gornyMargines();
        naglowek(X, biezacaY_, true);
        biezacaY_ += 2 * wysokoscWiersza_;
        pioroCiagle(6);
        czcionka_.styl = StylCzcionki::Normalny;
    }

    // Reads the columns, draws the header, then walks the source and draws a row for each entry
    // that passes the filters, adding up as it goes. The sum row comes last, after the source has
    // been put back.
    void tabela(const LiniaSzablonu& l)
    {
        const int64_t X = x(l, 1);
        const int64_t Y = pionowo(l.liczba(2)) + gornyMargines();
        ustawKroj(l.pole(3));
        czcionka_.rozmiar = l.liczba(4);
        wysokoscWiersza_ = pionowo(l.liczba(5));
        const QString tryb = l.pole(6).trimmed().toUpper();
        for (int i = 1; i <= 20; ++i) {
            // Each column takes five fields: code, width, alignment, title and sum flag. Column 1
            // uses fields 7 to 11, column 20 fields 102 to 106.
            const QString kod = l.pole(5 * i + 2);
            if (kod.trimmed().isEmpty()) continue;
            Kolumna& c = kolumny_[i];
            c.kod = kod;
            c.szerokosc = poziomo(l.liczba(5 * i + 3));
            const QString a = l.pole(5 * i + 4);
            c.wyrownanie = a.isEmpty() ? QChar() : a.at(0);
            c.tytul = l.pole(5 * i + 5);
            c.sumowac = l.pole(5 * i + 6).trimmed().toUpper() == u"S";
            // The columns outlive a table, so a sum left by an earlier one would be carried into
            // this one.
            c.suma = Money();
            liczbaKolumn_ = i;  // ascending: the last non-blank column of this table
        }
        czcionka_.styl = StylCzcionki::Normalny;
        naglowek(X, Y, true);

        const bool nrp = tryb == u"NRP", nrz = tryb == u"NRZ";
        QString nip;
        if (nrp) {
            // Taken before Pierwszy(), which moves the current entry: the demand is for the
            // contractor of the entry current now.
            nip = zrodlo_.Fakty().NIP;
            if (nip.trimmed().isEmpty() && k_.PokazInformacje)
                k_.PokazInformacje(
                    QStringLiteral("Brak numeru NIP kontrahenta, zestawienie może nie generować się porawnie."));
        }
        const QDate dzis = k_.Dzis.isValid() ? k_.Dzis : QDate::currentDate();
        const QString znacznik = k_.ZnacznikZestawienia.trimmed();
        // NRP searches the entire year; the other modes keep to the view.
        zrodlo_.Pierwszy(nrp);
        biezacaY_ = Y + 2 * wysokoscWiersza_;
        pioroCiagle(4);
        for (; !zrodlo_.Koniec(); zrodlo_.Nastepny()) {
            int64_t cx = X;
            if (zaNisko(biezacaY_)) {
                // Rows draw only vertical lines, so the table needs this one to close it at the
                // foot of the page.
                linia(X, biezacaY_, X + szerokoscTabeli(), biezacaY_);
                nowaStronaTabeli(X);
            }
            const FaktyWpisu f = zrodlo_.Fakty();
            if (nrz && f.Zaplacono) continue;
            // NRP keeps unpaid entries of this NIP that are already overdue. A term equal to today
            // is not overdue, and an entry without a term is left out.
            if (nrp && (f.Zaplacono || !f.Termin.isValid() || !(f.Termin < dzis) || f.NIP != nip)) continue;
            if (!znacznik.isEmpty() && znacznik != f.Znacznik.trimmed()) continue;
            const QString waluta = f.Waluta.trimmed();
            const bool zlote = waluta.isEmpty() || waluta == u"PLN";
            // Stands before the currencies are noted, so the UWK note does not name rows that were
            // never listed.
            if (!ust_.Wspolne.RidozizWalutoweRejestr && !zlote) continue;
            if (waluta == u"***") przychodzace_ = true;
            else if (!zlote && !walutyObce_.contains(waluta)) walutyObce_ << waluta;

            const int64_t K = wysokoscWiersza_;
            linia(cx, biezacaY_, cx, biezacaY_ + K);
            for (int i = 1; i <= liczbaKolumn_; ++i) {
                Kolumna& c = kolumny_[i];
                // Evaluated once per cell and only after the filters, so LPO numbers the printed
                // rows without gaps.
                QString t = wartosc(c.kod);
                // an amount code adds its exact value, not its printed text
                const bool literal = c.kod.startsWith(u'"');
                std::optional<Money> m;
                if (!literal) m = zrodlo_.Kwota(c.kod.trimmed().toUpper());
                // Also tried for literals and for codes the source has no amount for; a literal
                // "5,00" adds 5.00 for each złoty row.
                if (!m) m = KwotaZTekstu(t);
                if (m && zlote) c.suma = c.suma + *m;
                // a row outside the sums carries its currency beside each amount,
                // so that it is not read as złoty
                else if (m && !literal) t += u' ' + waluta;
                komorka(t, c.wyrownanie, cx, c.szerokosc, biezacaY_, biezacaY_ + K, 10);
                cx += c.szerokosc;
                linia(cx, biezacaY_, cx, biezacaY_ + K);
            }
            biezacaY_ += K;
        }
        // Needed before the next template line, whose field codes read the current entry; at this
        // point the walk has run past the last one.
        zrodlo_.Przywroc();
        naglowek(X, biezacaY_, false);
        int64_t cx = X;
        for (int i = 1; i <= liczbaKolumn_; ++i) {
            const Kolumna& c = kolumny_[i];
            if (c.sumowac)
                komorka(FormatujLiczbe(c.suma, 2), c.wyrownanie, cx, c.szerokosc, biezacaY_,
                        biezacaY_ + 2 * wysokoscWiersza_, 60);
            cx += c.szerokosc;
        }
        // A later y of 100000 therefore lies 200 template units below the top of the sum row, plus
        // the top margin.
        biezacaY_ += pionowo(200);
    }

    void zamkniecie(const LiniaSzablonu& l)
    {
        if (zaNisko(biezacaY_ + pionowo(l.liczba(1)) + lewyMargines())) {
            wyj_.nowaStrona();
            // Same start as in nowaStronaTabeli(), so that a relative y in the following lines
            // counts from the top of the new page.
            biezacaY_ = pionowo(10) + gornyMargines();
        }
    }

    void kategoria()
    {
        if (!k_.PodajKategorie || !k_.KategoriaZestawienia) return;
        // Written through the pointer into the caller's string, so KTG and SKT further down the
        // template already see the new category. Cancel leaves the old one.
        if (auto t = k_.PodajKategorie(*k_.KategoriaZestawienia)) *k_.KategoriaZestawienia = *t;
    }

    void wykonajLinie(const LiniaSzablonu& l)
    {
        const QString p = l.polecenie().trimmed();
        if (p == u"TEX") tex(l, false);
        else if (p == u"TXP") tex(l, true);
        else if (p == u"LIN") linie(l, false);
        else if (p == u"REC") linie(l, true);
        else if (p == u"PZC") tabela(l);
        else if (p == u"POD") zamkniecie(l);
        else if (drukarka_) {
            if (p == u"KAT") kategoria();
            else if (p == u"OPO") zrodlo_.OtworzPozycje();
            else if (p == u"CPO") zrodlo_.ZamknijPozycje();
        }
    }
};

// Puts the source back whatever happens.
struct PrzywrocZrodlo {
    ZrodloZestawienia& z;
    // Tables call Przywroc() themselves, so it has to bear being called again. It must not throw
    // here: an exception leaving a destructor ends the program.
    ~PrzywrocZrodlo() { z.Przywroc(); }
};

}  // namespace

void WykonajZestawienie(WyjscieWydruku& wyjscie, const KontekstZestawienia& k, const QString& wzor,
                        ZrodloZestawienia& zrodlo, bool drukarka)
{
    PrzywrocZrodlo przywroc{zrodlo};
    PrzebiegZestawienia(k, wyjscie, zrodlo, drukarka).wykonaj(wzor);
}

void DrukujZestawienie(QPrinter& drukarka, const KontekstZestawienia& k, const QString& wzor,
                       ZrodloZestawienia& zrodlo)
{
    // Declared before the output, so it is destroyed after it and also acts when the output's
    // constructor throws.
    PrzywrocZrodlo przywroc{zrodlo};
    WyjscieDrukarki wyjscie(drukarka, k.Ustawienia);
    PrzebiegZestawienia(k, wyjscie, zrodlo, true).wykonaj(wzor);
}

QStringList ObrazyZestawienia(const KontekstZestawienia& k, const QString& wzor, ZrodloZestawienia& zrodlo,
                              const QString& katalogRoboczy)
{
    PrzywrocZrodlo przywroc{zrodlo};
    int numer = 1;
    WyjscieObrazowStron wyjscie(katalogRoboczy, numer, true);
    try {
        PrzebiegZestawienia(k, wyjscie, zrodlo, false).wykonaj(wzor);
    } catch (...) {
        // The caller gets an exception and no list of paths, so the pages saved so far are deleted
        // here.
        for (const QString& s : wyjscie.zapisane()) QFile::remove(s);
        throw;
    }
    try {
        return GifyStron(katalogRoboczy, wyjscie.zapisane(), wyjscie.numery());
    } catch (...) {
        // The conversion may have stopped halfway; QFile::remove() just returns false for a file
        // that is already gone.
        for (const QString& s : wyjscie.zapisane()) QFile::remove(s);
        throw;
    }
}

}  // namespace tessavo::wydruk
