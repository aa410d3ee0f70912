// The layout of the shipped forms as a reader meets it: the item number apart
// from the item name on paper and in the preview, the correction note's box
// titles above their rules, a one-item correction on one page.
#include "DrukujFakt.h"
#include "PomocWydruku.h"

#include "DrukarkaPdf.h"
#include "PomocPdf.h"
#include "InterpreterFaktur.h"
#include "NotaWydruk.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>

// The sanitizer looks this function up in the running program, so this test needs a definition of
// its own.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6\nleak:libglib\nleak:libdbus\nleak:libgobject\n";
}

namespace {

const QString Formularze = QStringLiteral(TESSAVO_FORMULARZE);
// The empty first entry stands for the forms root; code that joins paths tests for it to avoid a
// stray slash.
const QStringList Foldery = {QString(), QStringLiteral("form2011"), QStringLiteral("form2013")};

// Output units per unit of 1/600 inch: 1 on paper at 600 dpi, 25.4/600 in
// the preview's millimetres.
double Szerokosc(const QString& t, const Czcionka& c, double skala)
{
    // The font is measured in the 1/600 inch units of Strona600 and then scaled: a text 600 units
    // wide gives 600 at scale 1, 300 at 0.5 and 25.4 with Mm.
    return QFontMetricsF(CzcionkaDruku(c), &Strona600()).horizontalAdvance(t) * skala;
}
// The height covers ascent and descent, so adding it to the y of a text's top gives the lowest
// edge of that line.
double Wysokosc(const Czcionka& c, double skala) { return QFontMetricsF(CzcionkaDruku(c), &Strona600()).height() * skala; }

constexpr double Mm = 25.4 / 600;

// The name may carry a folder itself: with an empty folder, "form2011/Notakor.not" still resolves
// under the forms root.
QString Plik(const QString& folder, const QString& nazwa)
{
    return QDir(folder.isEmpty() ? Formularze : Formularze + '/' + folder).filePath(nazwa);
}

// Every graphic invoice-family form of the three folders.
QStringList FormularzeFaktur()
{
    QStringList wynik;
    for (const QString& folder : Foldery) {
        const QDir d(folder.isEmpty() ? Formularze : Formularze + '/' + folder);
        // Names keep their folder prefix, as in "form2011/x.fkt", so that callers can hand them to
        // Plik with an empty folder. Templates for dot-matrix printers are left out.
        for (const QString& nazwa : d.entryList({"*.fkt", "*.fkk", "*.rch", "*.rck"}, QDir::Files))
            if (!SzablonDrukarkiIglowej(nazwa)) wynik << (folder.isEmpty() ? nazwa : folder + '/' + nazwa);
    }
    return wynik;
}

class UkladFormularzy : public Srodowisko {
protected:
    static void SetUpTestSuite()
    {
        // Static for the sake of QApplication, which goes on referring to them after this function
        // returns.
        static int argc = 1;
        static char nazwa[] = "test_uklad_formularzy";
        static char* argv[] = {nazwa, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
    }

    // GoogleTest builds a new fixture for each test, so what a test changes in dok does not reach
    // the next one. Within one test, changes do carry over from form to form.
    UkladFormularzy()
    {
        dok.edtNazwa1 = "Przedsiębiorstwo Handlowe";
        dok.edtAdres = "ul. Szeroka 1, 00-950 Warszawa";
        dok.edtNIP = "1234563218";
        dok.cbPlatnosc = "przelewem";
        dok.rxseDni = 14;
        dok.DatadoNumer = QDate(2026, 3, 5);
        dok.NumerDokumentu = 7;
        dok.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = "Velmora Handel Sp. z o.o.";
        dok.Ustawienia.Sprzedawca.NIPSprzedawcy = "5260001246";
        dok.Ustawienia.Nabywca.OpisDokumentuKorygowanego = "Faktura nr 5/2026 z dnia 02.02.2026";
    }

    fs::path pdf() const { return kat / "wydruk.pdf"; }

    // Prints a form into the PDF file (300 dpi, A4); the file and its pages
    // as PNG files go to TESSAVO_ZRZUTY when that is set, for a person to
    // look at.
    void Drukuj(const QString& formularz, const QString& przyrostek)
    {
        // Without this, a form that failed to print would be judged by the PDF of the form before
        // it.
        fs::remove(pdf());
        auto drukarka = DrukarkaPdf(pdf());
        DrukujFakt(dok, Plik({}, formularz), {drukarka.get(), nullptr, {}, {}});
        if (const QString zrzuty = qEnvironmentVariable("TESSAVO_ZRZUTY"); !zrzuty.isEmpty()) {
            // Slashes and blanks become underscores so that all the files land flat in one folder:
            // "form2011/a b.fkk" with "lp" gives "form2011_a_b.fkk-lp". The suffix keeps apart
            // prints of the same form by different tests.
            QString nazwa = formularz + '-' + przyrostek;
            nazwa.replace('/', '_').replace(' ', '_');
            Program("/usr/bin/pdftoppm", {"-r", "60", "-png", Q(pdf()), QDir(zrzuty).filePath(nazwa)});
            // Without overwrite_existing the copy would throw on a second run into the same
            // folder.
            fs::copy_file(pdf(), QDir(zrzuty).filePath(nazwa + ".pdf").toStdString(), fs::copy_options::overwrite_existing);
        }
    }
};

}  // namespace

// In the preview (whole millimetres) a quantity stands apart from the unit
// beside it.
TEST_F(UkladFormularzy, IloscOdsunietaOdJednostkiWPodgladzie)
{
    UstawPozycje({Pozycja("Papier ksero A4", 1, "14.50")});
    // The list of forms holds corrections too, so the tables from before and after the correction
    // are written along with the current items.
    ZapiszTabelePozycji(kat / "korekta.dbf", {Pozycja("Papier ksero A4", 2, "14.50")});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {Pozycja("Papier ksero A4", 1, "14.50")});
    // Counts the pairs really compared; the final check on it stops the test from passing when no
    // unit or quantity is found.
    int jednostek = 0;
    for (const QString& formularz : FormularzeFaktur()) {
        SCOPED_TRACE(formularz.toStdString());
        PodstawioneKomunikaty komunikaty;
        // The preview measures text through this callback, so its widths and those used in the
        // check below are in the same millimetres.
        auto podglad = Podglad(false, [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, Mm); });
        InterpreterFaktur(dok, podglad).Wykonaj(Plik({}, formularz));
        const auto teksty = podglad.wpisy(Rodzaj::Tekst);
        for (const auto& jm : teksty) {
            if (jm.tekst != "szt.") continue;
            // The item number is also "1" and sits in the same row, so the rightmost "1" left of
            // the unit is taken. With "1" at x 10 and at x 100 and the unit at 110, the one at 100
            // wins.
            const WyjscieRejestrujace::Wpis* ilosc = nullptr;
            for (const auto& w : teksty)
                if (w.tekst == "1" && w.pozycja.y() == jm.pozycja.y() && w.pozycja.x() < jm.pozycja.x()
                    && (!ilosc || w.pozycja.x() > ilosc->pozycja.x()))
                    ilosc = &w;
            if (!ilosc) continue;
            ++jednostek;
            // The gap runs from the end of the digit, not its start: a "1" at 100 that is 1.5 wide
            // needs the unit at 102.5 or further right.
            EXPECT_GE(jm.pozycja.x() - (ilosc->pozycja.x() + Szerokosc("1", ilosc->czcionka, Mm)), 1.0)
                << ilosc->opis() << "\n" << jm.opis();
        }
    }
    // A lower bound rather than an exact count, since a unit without a matching "1" in its row is
    // skipped above.
    EXPECT_GE(jednostek, 20);
}

// In the preview (whole millimetres) the buyer's NIP line stands a full line
// below the address.
TEST_F(UkladFormularzy, NipNabywcyPodAdresemWPodgladzie)
{
    UstawPozycje({Pozycja("Papier ksero A4", 1, "14.50")});
    ZapiszTabelePozycji(kat / "korekta.dbf", {Pozycja("Papier ksero A4", 2, "14.50")});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {Pozycja("Papier ksero A4", 1, "14.50")});
    for (const QString& formularz : FormularzeFaktur()) {
        SCOPED_TRACE(formularz.toStdString());
        PodstawioneKomunikaty komunikaty;
        auto podglad = Podglad(false, [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, Mm); });
        InterpreterFaktur(dok, podglad).Wykonaj(Plik({}, formularz));
        const auto* adres = podglad.znajdzTekst(dok.edtAdres);
        // Fatal, because the search below reads the address's position.
        ASSERT_NE(adres, nullptr);
        const WyjscieRejestrujace::Wpis* nip = nullptr;
        // Kept in a variable of its own because nip points into this list after the loop has
        // ended.
        const auto teksty = podglad.wpisy(Rodzaj::Tekst);
        // Sharing the left edge of the address and lying below it ties the NIP to the buyer; a NIP
        // line at another x is passed over. If several lines qualify, the last one recorded is
        // used.
        for (const auto& w : teksty)
            if (w.tekst.startsWith("NIP") && w.pozycja.x() == adres->pozycja.x() && w.pozycja.y() > adres->pozycja.y())
                nip = &w;
        ASSERT_NE(nip, nullptr);
        EXPECT_GE(nip->pozycja.y() - adres->pozycja.y(), 4.0) << adres->opis() << "\n" << nip->opis();
        // and inside the buyer's box, clear of its bottom line
        for (const auto& r : podglad.wpisy(Rodzaj::Prostokat)) {
            // Normalized because a rectangle may be recorded with its corners swapped, which would
            // leave bottom() above the top.
            const QRectF ramka = r.ramka.normalized();
            // Every rectangle around the address counts, an outer frame included; a form that
            // draws none gets only the distance check.
            if (ramka.contains(adres->pozycja)) {
                EXPECT_LE(nip->pozycja.y() + Wysokosc(nip->czcionka, Mm), ramka.bottom()) << nip->opis() << "\n" << r.opis();
            }
        }
    }
}

// The item number stands apart from the item name: on paper pdftotext finds
// blanks between them, and in the preview (whole millimetres, where the cell
// paddings vanish) the number ends at least 2 mm before the name begins.
TEST_F(UkladFormularzy, NumerPozycjiOddzielonyOdNazwy)
{
    const PozycjaDokumentu papier = Pozycja("Papier ksero A4", 10, "14.50");
    const PozycjaDokumentu dlugopis = Pozycja("Długopis niebieski", 25, "1.20", "8");
    ZapiszTabelePozycji(kat / "korekta.dbf", {papier});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {papier});
    int formularzy = 0;
    for (const QString& formularz : FormularzeFaktur()) {
        SCOPED_TRACE(formularz.toStdString());
        ++formularzy;
        // Forms with A5 in their name are printed with one item, so the check of the second row is
        // left out for them.
        const bool jedna = formularz.contains("A5");
        UstawPozycje(jedna ? std::vector{papier} : std::vector{papier, dlugopis});
        PodstawioneKomunikaty komunikaty;

        Drukuj(formularz, "lp");
        // The -layout option keeps columns apart with runs of blanks, which is what the patterns
        // below rely on.
        const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
        // At least two blanks must follow the number, so "1 Papier ksero A4" fails. The start of a
        // line or white space before it keeps the end of "11" from passing as item 1.
        EXPECT_TRUE(tekst.contains(QRegularExpression(R"((^|\s)1 {2,}Papier ksero A4)", QRegularExpression::MultilineOption)))
            << tekst;
        if (!jedna) {
            EXPECT_TRUE(tekst.contains(QRegularExpression(R"((^|\s)2 {2,}Długopis niebieski)", QRegularExpression::MultilineOption)))
                << tekst;
        }

        auto podglad = Podglad(false, [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, Mm); });
        InterpreterFaktur(dok, podglad).Wykonaj(Plik({}, formularz));
        const auto* nazwa = podglad.znajdzTekst("Papier ksero A4");
        ASSERT_NE(nazwa, nullptr);
        const auto teksty = podglad.wpisy(Rodzaj::Tekst);
        // The same y as the name ties the "1" to the item's own row and excludes any "1" printed
        // elsewhere on the page.
        const auto numer = std::find_if(teksty.begin(), teksty.end(), [&](const WyjscieRejestrujace::Wpis& w) {
            return w.tekst == "1" && w.pozycja.y() == nazwa->pozycja.y();
        });
        ASSERT_NE(numer, teksty.end());
        // With the number at x 20 and 1.5 wide, the name may begin at 23.5 at the earliest.
        EXPECT_GE(nazwa->pozycja.x() - (numer->pozycja.x() + Szerokosc("1", numer->czcionka, Mm)), 2.0)
            << numer->opis() << "\n" << nazwa->opis();
    }
    // An exact count, so a form that goes missing or is no longer listed fails the test; adding a
    // form to a folder means raising it.
    EXPECT_EQ(formularzy, 34);
}

// The correction note's box titles end above the rule under them, on paper
// and in the preview (whole millimetres); the box's first line starts below it.
TEST_F(UkladFormularzy, TytulyRamekNotyNadKreska)
{
    // The interpreter's callback below holds this note by reference, so it must outlive every
    // interpreter made in the loops.
    tessavo::Nota n;
    n.NumerNoty = "NK/7/2026";
    n.Wystawca = {"Alfa Handel", "ul. Długa 5", "NIP 1234563218"};
    n.Odbiorca = {"Beta Serwis", "ul. Żółta 2", "NIP 5260001246"};
    n.Sprzedawca = {"Gamma Sprzedaż", "ul. Polna 1"};
    n.Nabywca = {"Delta Zakupy", "ul. Leśna 3"};
    n.Korygowana = {"Nabywca: Delta SA"};
    n.Prawidlowa = {"Nabywca: Delta Zakupy"};
    struct Ramka {
        const char* tytul;
        const char* pierwszy;
    };
    // Each title is paired with the first line of its box; the rule is looked for between the two,
    // so the texts must match the note filled in above.
    const Ramka ramki[] = {{"WYSTAWCA NOTY", "Alfa Handel"},  {"ODBIORCA NOTY", "Beta Serwis"},
                           {"SPRZEDAWCA", "Gamma Sprzedaż"},  {"NABYWCA", "Delta Zakupy"},
                           {"Treść korygowana", "Nabywca: Delta SA"}, {"Treść prawidłowa", "Nabywca: Delta Zakupy"}};
    for (const QString& folder : Foldery) {
        for (const bool podglad : {false, true}) {
            SCOPED_TRACE((folder + (podglad ? " podgląd" : " papier")).toStdString());
            // The same scale must serve the output's text measuring and the height check, or title
            // and rule would be compared in different units.
            const double skala = podglad ? Mm : 1;
            auto wyj = podglad ? Podglad(false, [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, Mm); })
                               : Drukarka(600, [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, 1); });
            InterpreterFaktur i(dok, wyj);
            // Has to be set before Wykonaj, since the field codes in the template get their text
            // from this callback.
            i.UstawRodzineNoty([&n](const QString& k) { return WartoscPolaNoty(k, n); });
            i.Wykonaj(Plik(folder, "Notakor.not"));
            for (const Ramka& r : ramki) {
                SCOPED_TRACE(r.tytul);
                const auto* tytul = wyj.znajdzTekst(QString::fromUtf8(r.tytul));
                const auto* pierwszy = wyj.znajdzTekst(QString::fromUtf8(r.pierwszy));
                ASSERT_NE(tytul, nullptr);
                ASSERT_NE(pierwszy, nullptr);
                // the rule: the first horizontal line between the title and the box's first line
                std::optional<double> kreska;
                // The smallest y wins. With a title at 1000, the first line at 1100 and rules at
                // 1080 and 1095, 1080 is taken. Only rules that span the title's x count, which
                // leaves out those of a neighbouring box.
                for (const auto& l : wyj.wpisy(Rodzaj::Linia)) {
                    const QLineF& o = l.odcinek;
                    if (o.y1() == o.y2() && o.x1() <= tytul->pozycja.x() && tytul->pozycja.x() <= o.x2() &&
                        o.y1() > tytul->pozycja.y() && o.y1() <= pierwszy->pozycja.y() && (!kreska || o.y1() < *kreska))
                        kreska = o.y1();
                }
                ASSERT_TRUE(kreska.has_value());
                EXPECT_LE(tytul->pozycja.y() + Wysokosc(tytul->czcionka, skala), *kreska) << tytul->opis();
                // The search also accepts a rule at the very y of the first line, so a text
                // starting exactly on the rule is caught here.
                EXPECT_GT(pierwszy->pozycja.y(), *kreska) << pierwszy->opis();
            }
        }
    }
}

// A correction of one item at the default settings (five rows per table, the
// default margins) prints on one page, and every part of it stays above the
// printer's lower limit; with the issuer box, every annotation and the
// payment QR code as well, and nothing lies under the code.
TEST_F(UkladFormularzy, KorektaJednejPozycjiNaJednejStronie)
{
    // A freshly built settings object supplies the defaults, replacing whatever the fixture had
    // put in these fields.
    TUstawienia domyslne;
    dok.Ustawienia.Lokalne = domyslne.Lokalne;
    dok.Ustawienia.Wspolne.pktMarginesDolny = domyslne.Wspolne.pktMarginesDolny;
    dok.Ustawienia.Wspolne.DrukujProducenta = domyslne.Wspolne.DrukujProducenta;
    // The one-page claim is about five rows per table; if the default changes, the test stops here
    // instead of measuring another layout.
    ASSERT_EQ(dok.Ustawienia.Lokalne.MinLiczbaPozycji, 5);
    dok.pnlKorektaWidoczny = true;
    dok.memKorekta = "Ilość 10 szt.";
    dok.memPoKorekcie = "Ilość 8 szt.";
    dok.Ustawienia.JPKFA.PrzyczynaKorekty = "Zwrot uszkodzonego towaru";
    const PozycjaDokumentu przed = Pozycja("Papier ksero A4", 10, "14.50");
    const PozycjaDokumentu po = Pozycja("Papier ksero A4", 8, "14.50");
    // The difference row is what remains after the correction: 8 - 10 = -2.
    const PozycjaDokumentu roznica = Pozycja("Papier ksero A4", -2, "14.50");
    ZapiszTabelePozycji(kat / "korekta.dbf", {przed});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {po});
    UstawPozycje({roznica});
    const QStringList korekty = {"Faktura korygująca.fkk", "form2011/Faktura korygująca.fkk",
                                 "form2013/Faktura korygująca.fkk", "form2013/Rachunek korygujący.rck",
                                 "Rachunek korygujący.rck", "form2011/Rachunek korygujący.rck"};
    // then with every line the notes block may add below the signatures
    for (const bool pelny : {false, true})
    for (const QString& formularz : korekty) {
        SCOPED_TRACE((formularz + (pelny ? " z dopiskami" : "")).toStdString());
        // These settings stay in dok for the rest of the test, so all forms must go through the
        // plain pass first. With the passes swapped, the annotations and the code would also
        // appear in the plain prints.
        if (pelny) {
            dok.Ustawienia.Wystawca.NazwaWystawcy1 = "Biuro Rachunkowe";
            dok.Ustawienia.Wspolne.DodatkoweSplitPayment = dok.cbSplitPayment = true;
            dok.Ustawienia.JPK.KodyGTUNaFakturze = true;
            // A string of 28 flags, 1 and 27 zeros, with only the first one set.
            dok.Ustawienia.JPK.jpk_GTU = "1" + QString(27, u'0');
            dok.WltExtLiniaTabeli = "Kurs EUR z tabeli 50/A/NBP/2026: 4,3000";
            dok.NumeryFakturZaliczkowych = "1/2026";
            dok.Ustawienia.Wspolne.DrukowacQRCode = true;
            // A plain black square will do for the code, as only its place on the page is checked.
            // It must be saved before Drukuj runs.
            QImage qr(33, 33, QImage::Format_RGB32);
            qr.fill(Qt::black);
            qr.save(Q(kat / "KodQR.bmp"), "BMP");
        }
        Drukuj(formularz, pelny ? "korekta-dopiski" : "korekta");
        // One page is required only without the annotations; the lower limit and the texts are
        // checked in both passes.
        if (!pelny) {
            EXPECT_EQ(Strony(pdf()), 1);
        }
        const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
        for (const char* t : {"Przed korektą", "Po korekcie", "Korekta (różnica)", "Razem", "Słownie:",
                              "podpis osoby upoważnionej", "Przyczyna korekty:", "Zwrot uszkodzonego towaru",
                              "Treść korygowana:", "Ilość 10 szt.", "Treść prawidłowa:", "Ilość 8 szt."})
            EXPECT_TRUE(tekst.contains(QString::fromUtf8(t))) << t << "\n" << tekst;

        // the same run on the recording printer of the PDF's page
        auto drukarka = DrukarkaPdf(kat / "miara.pdf");
        // This printer serves only to give the page size and the lower limit. It has a file of its
        // own, so the PDF just examined is left alone.
        WyjscieDrukarki miara(*drukarka, dok.Ustawienia);
        // The third argument is the strip below the limit: a page 3500 high with its limit at 3400
        // gives 100. At 300 dpi one unit is 1/300 inch, hence the 0.5 applied to widths measured
        // at 600.
        WyjscieRejestrujace wyj(CechyDrukarki(300, 300), miara.rozmiarStrony(),
                                int64_t(miara.rozmiarStrony().height()) - *miara.dolnaGranica(),
                                [](const QString& t, const Czcionka& c) { return Szerokosc(t, c, 0.5); });
        InterpreterFaktur(dok, wyj).Wykonaj(Plik({}, formularz));
        if (!pelny) {
            EXPECT_EQ(wyj.liczbaStron(), 1);
        }
        const double granica = double(*wyj.dolnaGranica());
        double dol = 0;
        // Finds the lowest edge drawn on any page. Empty texts leave no mark, and the producer's
        // credit line is exempt from the limit.
        for (const auto& w : wyj.wpisy()) {
            if (w.rodzaj == Rodzaj::Tekst && !w.tekst.isEmpty() && !w.tekst.contains("Tessavo"))
                dol = std::max(dol, w.pozycja.y() + Wysokosc(w.czcionka, 0.5));
            else if (w.rodzaj == Rodzaj::Linia)
                dol = std::max({dol, w.odcinek.y1(), w.odcinek.y2()});
            else if (w.rodzaj == Rodzaj::Prostokat)
                dol = std::max(dol, w.ramka.normalized().bottom());
        }
        EXPECT_LE(dol, granica);

        // nothing drawn under the payment QR code in the page's corner
        const auto obrazy = wyj.wpisy(Rodzaj::Obraz);
        // The code is the only image expected, and only in the full pass. The check is fatal
        // because element 0 is read next.
        ASSERT_EQ(obrazy.size(), pelny ? 1 : 0);
        if (!pelny) continue;
        const QRectF kod = obrazy[0].ramka.normalized();
        for (const auto& w : wyj.wpisy()) {
            // Positions start anew on each page, so only marks on the code's own page can collide
            // with it.
            if (w.strona != obrazy[0].strona) continue;
            // Holds the areas an entry really inks. A level line from (100, 500) to (900, 500) has
            // no height and would never intersect anything, so it is widened by one unit on each
            // side.
            std::vector<QRectF> slady;
            if (w.rodzaj == Rodzaj::Tekst && !w.tekst.trimmed().isEmpty() && !w.tekst.contains("Tessavo"))
                slady.push_back(QRectF(w.pozycja, QSizeF(Szerokosc(w.tekst, w.czcionka, 0.5), Wysokosc(w.czcionka, 0.5))));
            else if (w.rodzaj == Rodzaj::Linia)
                slady.push_back(QRectF(w.odcinek.p1(), w.odcinek.p2()).normalized().adjusted(-1, -1, 1, 1));
            else if (w.rodzaj == Rodzaj::Prostokat) {
                // A box is reduced to its four sides, each a strip one unit thick; as a full area,
                // a frame drawn around the code would count as a collision.
                const QRectF r = w.ramka.normalized();
                slady = {QRectF(r.topLeft(), QSizeF(r.width(), 1)), QRectF(r.bottomLeft(), QSizeF(r.width(), 1)),
                         QRectF(r.topLeft(), QSizeF(1, r.height())), QRectF(r.topRight(), QSizeF(1, r.height()))};
            }
            for (const QRectF& r : slady) EXPECT_FALSE(r.intersects(kod)) << w.opis();
        }
    }
}

// Without the correction texts their labels stay off the customer's copy.
TEST_F(UkladFormularzy, KorektaBezTresciNieMaPustychEtykiet)
{
    // The panel is on while both texts and the reason stay unset, so only the labels could show
    // up.
    dok.pnlKorektaWidoczny = true;
    ZapiszTabelePozycji(kat / "korekta.dbf", {Pozycja("Papier ksero A4", 10, "14.50")});
    ZapiszTabelePozycji(kat / "pokorekcie.dbf", {Pozycja("Papier ksero A4", 8, "14.50")});
    UstawPozycje({Pozycja("Papier ksero A4", -2, "14.50")});
    for (const QString formularz : {"form2013/Faktura korygująca.fkk", "Rachunek korygujący.rck"}) {
        SCOPED_TRACE(formularz.toStdString());
        Drukuj(formularz, "bez-tresci");
        const QString tekst = Program("/usr/bin/pdftotext", {"-layout", Q(pdf()), "-"});
        // Shows that a correction was really printed; on an empty page the missing labels below
        // would prove nothing.
        EXPECT_TRUE(tekst.contains("Przed korektą")) << tekst;
        // Written without the colon, so a label is caught whatever follows it.
        for (const char* t : {"Przyczyna korekty", "Treść korygowana", "Treść prawidłowa"})
            EXPECT_FALSE(tekst.contains(QString::fromUtf8(t))) << t << "\n" << tekst;
    }
}
