// Issuing without a window: the answers scripted, the register read back by
// python3-dbfread, the copies drawn by the real templates into a recording
// output. No QApplication: nothing here is drawn on a screen.
#include "KatalogiRejestru.h"
#include "CzytajDbf.h"
#include "WydajDokument.h"

#include "InterpreterFaktur.h"
#include "Katalogi.h"
#include "PomocniczeUstawien.h"
#include "SumyDokumentu.h"
#include "TagiTabel.h"
#include "Ustawienia.h"
#include "Wydanie.h"
#include "Wyjscie.h"
#include "WyjscieRejestrujace.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <filesystem>

// Has to stand in the global namespace beside QString: gtest finds PrintTo by argument-dependent
// lookup, which would miss it in the anonymous namespace below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace fs = std::filesystem;
namespace wd = tessavo::wydruk;
using tessavo::Dokument;
using tessavo::Money;
using wd::WyjscieRejestrujace;

namespace {

Money M(const char* kwota) { return *Money::parse(kwota); }

// A field of a row read back by python3-dbfread, as a number.
double L(const QJsonValue& wiersz, const char* pole) { return wiersz.toObject()[pole].toString().toDouble(); }

// Gives a line its inputs alone: name, quantity, unit, net price and rate. The document totals
// come from PrzeliczSumy, so whoever builds new lines has to call that too.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, const char* cena, const QString& vat)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("szt");
    p.C_JEDN_NET = M(cena);
    p.VAT = vat;
    return p;
}

// The user's side of a run: every box and question in order, the answers
// given from queues, the chooser played by a function.
class Skrypt : public PytaniaWydania {
public:
    // Entries carry a prefix for their kind, and the tests compare it as part of the text. Tests
    // that loop over cases clear the list before the run they examine.
    QStringList dziennik;
    // Answers are taken from the front in the order the questions come. A question with no answer
    // left fails the test, so an empty queue also states that nothing may be asked.
    std::deque<bool> tak;
    std::deque<QChar> powtorzony;
    // Left empty, it counts as a chooser the user cancelled.
    std::function<bool(WyborFormularza&, const ZadanieWyboru&)> wybor;
    QList<ZadanieWyboru> zadania;
    // Recalculations of a correction are counted here and not written to dziennik, so they do not
    // disturb comparisons of the log.
    int korekty = 0;

    void Blad(const QString& t) override { dziennik << QStringLiteral("BŁĄD: ") + t; }
    void Informacja(const QString& t) override { dziennik << QStringLiteral("INFO: ") + t; }
    void Ostrzezenie(const QString& t) override { dziennik << QStringLiteral("UWAGA: ") + t; }
    bool Tak(const QString& pytanie, const QString&) override
    {
        dziennik << QStringLiteral("PYTANIE: ") + pytanie;
        // front() on an empty deque is undefined, so this case is caught first. ADD_FAILURE marks
        // the test as failed without leaving it, and the run goes on as if the answer were No.
        if (tak.empty()) {
            ADD_FAILURE() << "unexpected question: " << pytanie.toStdString();
            return false;
        }
        const bool t = tak.front();
        tak.pop_front();
        return t;
    }
    // Shares the queue and the log prefix with Tak, so a script lists its answers in the order
    // asked, whatever the default button is.
    bool TakDomyslnieNie(const QString& pytanie) override { return Tak(pytanie, {}); }
    QChar PowtorzonyNumer(const QString& tekst) override
    {
        dziennik << QStringLiteral("POWTÓRZONY: ") + tekst;
        if (powtorzony.empty()) {
            ADD_FAILURE() << "unexpected repeated number: " << tekst.toStdString();
            return {};
        }
        const QChar c = powtorzony.front();
        powtorzony.pop_front();
        return c;
    }
    void PrzeliczKorekte(Dokument&) override { ++korekty; }
    // Answers false and leaves the document's texts blank. The issue is still expected to go on,
    // as the JPK_FA tests below show.
    bool DaneJpkFA1(Dokument&) override
    {
        dziennik << QStringLiteral("JPK FA 1");
        return false;
    }
    bool DaneJpkFA2(Dokument&) override
    {
        dziennik << QStringLiteral("JPK FA 2");
        return false;
    }
    bool WybierzFormularz(WyborFormularza& w, const ZadanieWyboru& z,
                          const std::function<wd::WidokDokumentu(const WyborFormularza&)>&) override
    {
        // The request is stored before the chooser function runs, so a test can inspect it even
        // when the choice is cancelled. The preview callback is ignored.
        zadania << z;
        return wybor && wybor(w, z);
    }
};

// The chooser as a user who confirms the proposed number.
bool Proponowany(WyborFormularza& w, const ZadanieWyboru&)
{
    // The number arrives as the last one used in the period, 0 when there is none, so the first
    // document gets 1.
    w.NumerDokumentu += 1;
    // Marks the number as the program's proposal. If it turns out to be taken, the issue moves to
    // the next free one; without the mark it asks the user about the repeated number.
    w.NumerZaproponowany = true;
    return true;
}

// One printed copy: the template, the PDF file and the texts drawn.
struct Kopia {
    // pdf stays empty for a copy sent to the printer.
    QString wzor, pdf;
    QStringList teksty;
};

// Prepares a complete, valid issue for each test: templates, tables, seller settings, services and
// a three-line document. A test changes d, p, k or the global Ustawienia, calls Wydaj(), and then
// looks at the result, the register tables, the scripted log and the recorded copies.
class WydanieBezOkna : public KatalogiRejestru {
protected:
    void SetUp() override
    {
        KatalogiRejestru::SetUp();
        // The real templates are copied from the source tree named by this variable. When it is
        // not set, the path becomes relative to the working directory, and copy_file throws if
        // nothing is found there.
        const fs::path zrodla = qEnvironmentVariable("TESSAVO_ZRODLA").toStdString();
        fs::create_directories(program / "form2013");
        for (const char* wzor : {"Faktura.fkt", "Faktura korygująca.fkk"})
            fs::copy_file(zrodla / "data" / "form2013" / wzor, program / "form2013" / wzor);
        // The receipt form has the invoice's content under another name; the test of the buyer's
        // own form needs just a second name to tell apart.
        fs::copy_file(zrodla / "data" / "form2013" / "Faktura.fkt", program / "form2013" / "Paragon.fkt");
        // the contractors and goods files a new data folder gets
        fs::copy_file(program / "kontrah", dane / "kontrah.dbf");
        fs::copy_file(program / "Towary", dane / "Towary.dbf");

        auto& s = Ustawienia.Sprzedawca;
        s.NazwaSprzedawcy1 = QStringLiteral("Piekarnia Kłos");
        s.NIPSprzedawcy = QStringLiteral("5260001246");
        Ustawienia.Lokalne.FormularzRidoziz = QStringLiteral("Faktura.fkt");
        Ustawienia.Lokalne.FormularzRidozizKoryg = QStringLiteral("Faktura korygująca.fkk");
        // Counts the copies after the first one, so 1 gives two printouts: "pierwszy egzemplarz"
        // and "kolejny egzemplarz".
        Ustawienia.Lokalne.IloscKopii = 1;

        k.KatalogProgramu = KatalogProgramu;
        k.KatalogRoboczy = KatalogRoboczy;
        k.KatalogKontrahentow = KatalogKontrahentow;
        // A fixed date keeps the tests independent of the day they run. Its year also appears in
        // the names of the register tables read back below, N_reje26 and P_reje26.
        k.DataSystemowa = QDate(2026, 3, 5);
        k.Teraz = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)); };
        // Takes the place of the printer: the real interpreter draws the real template, and the
        // drawn texts are kept for the test. The empty string returned means there was no error to
        // report.
        k.Uslugi.DrukujKopie = [this](const wd::WidokDokumentu& dok, const QString& wzor, const QString& pdf) {
            WyjscieRejestrujace wyj(wd::CechyDrukarki(600, 600), QSize(4800, 6600), 300);
            wd::InterpreterFaktur i(dok, wyj);
            i.Wykonaj(wzor);
            Kopia c{QFileInfo(wzor).fileName(), pdf, {}};
            for (const auto& w : wyj.wpisy())
                if (w.rodzaj == WyjscieRejestrujace::Rodzaj::Tekst) c.teksty << w.tekst;
            kopie.push_back(c);
            return QString();
        };
        p.wybor = Proponowany;

        // Dates equal to the context's fixed day keep the document in the same numbering period as
        // the numbers built by Numer().
        d.DataWystawienia = d.DataSprzedazy = QDate(2026, 3, 5);
        d.Platnosc = QStringLiteral("przelewem");
        d.Dni = 14;
        d.Sprzedawca = {s.NazwaSprzedawcy1, {}, {}, QStringLiteral("ul. Młyńska 2"), s.NIPSprzedawcy, {}, {}};
        d.Nabywca.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        d.Nabywca.Adres = QStringLiteral("ul. Polna 1, 00-001 Wieś");
        d.Nabywca.NIP = QStringLiteral("526-000-12-46");
        // 2 x 100.00 and 3 x 10.00 at 23 %, 1 x 50.00 at 8 %: net 280.00, VAT 56.90, gross 336.90
        d.Pozycje = {Linia(QStringLiteral("Śruba M8"), 2, "100.00", "23"), Linia(QStringLiteral("Łożysko"), 1, "50.00", "8"),
                     Linia(QStringLiteral("Podkładka"), 3, "10.00", "23")};
        // Computed once for the lines above. A test that replaces d.Pozycje has to compute the
        // totals again, as the split-payment test does.
        d.Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(d.Pozycje), UstawieniaSum{});
    }

    // The register settings as the program would give them, after the test set Ustawienia.
    WynikWydania Wydaj()
    {
        // Taken afresh at each call, so changes to Ustawienia must come before Wydaj(). The result
        // has its own copy of the document; d stays as it was and can be issued again.
        k.Rejestr = UstawieniaRejestruProgramu();
        return WydajDokument(d, k, p);
    }

    // N_reje26 has one row per document, P_reje26 one row per document line.
    QJsonArray Rejestr() { return Tabela("N_reje26.dbf"); }
    QJsonArray Tabela(const char* nazwa)
    {
        const fs::path plik = dane / nazwa;
        // A table that was never created reads as empty, so tests that expect nothing posted can
        // simply compare the size with 0.
        return fs::exists(plik) ? CzytajPrzezDbfread(plik) : QJsonArray();
    }
    // Builds the number text from the settings in force at the time of the call, so the tests do
    // not fix the number format themselves.
    static QString Numer(qint64 n, bool korekta = false) { return NumerWgUstawien(n, korekta, QDate(2026, 3, 5)); }

    KontekstWydania k{Ustawienia};
    Skrypt p;
    Dokument d;
    QList<Kopia> kopie;
};

TEST_F(WydanieBezOkna, AThreeLineDocumentIsPostedAndPrintedInTwoCopies)
{
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
    EXPECT_TRUE(p.dziennik.isEmpty()) << p.dziennik.join('\n').toStdString();
    EXPECT_EQ(w.Dokument.NumerDokumentu, 1);
    EXPECT_TRUE(w.Stan.Zaksiegowany);
    ASSERT_EQ(p.zadania.size(), 1);
    EXPECT_EQ(p.zadania[0].Rodzaj, QStringLiteral("fkt"));

    const QJsonArray rejestr = Rejestr();
    ASSERT_EQ(rejestr.size(), 1);
    EXPECT_EQ(L(rejestr[0], "NUMER"), 1);
    EXPECT_EQ(rejestr[0].toObject()["NAZWA1"].toString(), QStringLiteral("Zakład Łąkowy"));
    // The 23 % base is 2 x 100.00 + 3 x 10.00. Exact comparison of doubles works here because both
    // expected values are whole numbers.
    EXPECT_EQ(L(rejestr[0], "NETTO_23"), 230.00);
    EXPECT_EQ(L(rejestr[0], "NETTO_8"), 50.00);
    EXPECT_EQ(Tabela("P_reje26.dbf").size(), 3);

    ASSERT_EQ(kopie.size(), 2);
    for (const Kopia& c : kopie) {
        EXPECT_EQ(c.wzor, QStringLiteral("Faktura.fkt"));
        EXPECT_TRUE(c.pdf.isEmpty());
        const QString t = c.teksty.join('|');
        EXPECT_TRUE(t.contains(Numer(1))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Zakład Łąkowy"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Podkładka"))) << t.toStdString();
        // Gross as printed, with a decimal comma: 280.00 net plus 52.90 at 23 % and 4.00 at 8 %.
        EXPECT_TRUE(t.contains(QStringLiteral("336,90"))) << t.toStdString();
    }
    EXPECT_TRUE(kopie[0].teksty.join('|').contains(QStringLiteral("pierwszy egzemplarz")));
    EXPECT_TRUE(kopie[1].teksty.join('|').contains(QStringLiteral("kolejny egzemplarz")));
    // the run's own state: nothing of it is left in the settings record
    EXPECT_EQ(w.Stan.NumerDoZalacznika, 1);
}

TEST_F(WydanieBezOkna, NumbersFollowTheRegister)
{
    // The same document is issued three times. Proponowany adds 1 to the last number it is handed,
    // so the run gives 1, 2, 3 only if each posting is seen by the next issue.
    for (int n = 1; n <= 3; ++n) {
        const WynikWydania w = Wydaj();
        ASSERT_TRUE(w.Wydano);
        EXPECT_EQ(w.Dokument.NumerDokumentu, n);
        // the chooser was told the last number of the period
        EXPECT_EQ(p.zadania.size(), n);
    }
    const QJsonArray rejestr = Rejestr();
    ASSERT_EQ(rejestr.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(L(rejestr[i], "NUMER"), i + 1);
}

// A number already in the register, typed by the user: the answer decides.
TEST_F(WydanieBezOkna, ARepeatedNumberDoesWhatTheAnswerSays)
{
    struct Przypadek {
        QChar odpowiedz;
        bool wydano;
        int wpisy;  // register rows afterwards
        int kopie;
    };
    // One row exists before the question. D posts a second row with the same number, P replaces
    // the row and so leaves one, and both print two copies. N gives up: the first row stays alone
    // and nothing is printed.
    for (const Przypadek& c : {Przypadek{u'D', true, 2, 2}, Przypadek{u'P', true, 1, 2}, Przypadek{u'N', false, 1, 0}}) {
        SCOPED_TRACE(QString(c.odpowiedz).toStdString());
        // Starts each answer with an empty register, so that the first issue takes number 1 and
        // the second one collides with it.
        fs::remove_all(dane);
        fs::create_directories(dane);
        kopie.clear();
        p.dziennik.clear();
        p.wybor = Proponowany;
        ASSERT_TRUE(Wydaj().Wydano);
        // Drops the copies of the first issue, so the count at the end belongs to the repeated
        // number alone.
        kopie.clear();
        // typed over: the number 1 again
        p.wybor = [](WyborFormularza& w, const ZadanieWyboru&) {
            // NumerZaproponowany is not set here, which makes this a number typed by the user, so
            // the question comes instead of a silent move to the next one.
            w.NumerDokumentu = 1;
            return true;
        };
        // One answer for one question; if the question came twice, the script would fail the test.
        p.powtorzony = {c.odpowiedz};
        const WynikWydania w = Wydaj();
        EXPECT_EQ(w.Wydano, c.wydano);
        EXPECT_TRUE(p.dziennik.contains(QStringLiteral("POWTÓRZONY: Dokument nr ") + Numer(1) + QStringLiteral(" był już wystawiony")))
            << p.dziennik.join('\n').toStdString();
        EXPECT_EQ(Rejestr().size(), c.wpisy);
        EXPECT_EQ(kopie.size(), c.kopie);
    }
}

// The proposal, taken by another workstation after the chooser showed it,
// moves on to the next free number and says so.
TEST_F(WydanieBezOkna, ATakenProposalMovesToTheNextFreeNumber)
{
    p.wybor = [this](WyborFormularza& w, const ZadanieWyboru& z) {
        // the other workstation posts number 1 while the chooser is open
        Dokument inny = d;
        inny.Nabywca.Nazwa1 = QStringLiteral("Inny");
        OkolicznosciRejestru o;
        // k.Rejestr can be used here because Wydaj() fills it before the chooser opens. The row
        // goes straight into the register, past the issue's own checks.
        DodajDoRejestru(k.Rejestr, DoRejestru(inny, o), 1, nullptr, QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
        // w still holds the last number read before the other posting, 0, so the proposal becomes
        // 1 and collides with the row just added.
        return Proponowany(w, z);
    };
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano);
    EXPECT_EQ(w.Dokument.NumerDokumentu, 2);
    EXPECT_TRUE(w.Stan.Przenumerowany);
    EXPECT_TRUE(p.dziennik.join('\n').contains(QStringLiteral("otrzymał następny wolny numer: ") + Numer(2)));
    ASSERT_EQ(kopie.size(), 2);
    // The copies must show number 2: printing has to use the number given at posting, not the one
    // the chooser confirmed.
    EXPECT_TRUE(kopie[0].teksty.join('|').contains(Numer(2)));
    EXPECT_EQ(w.Stan.NumerDoZalacznika, 2);
}

TEST_F(WydanieBezOkna, AReceiptIsNumberedInItsOwnSeries)
{
    // Without separate numbering, receipts would not have their own series. It is set before
    // Wydaj(), which copies it into the register settings.
    Ustawienia.Wspolne.OddzielnaNumeracjaParagonow = true;
    p.wybor = [](WyborFormularza& wybor, const ZadanieWyboru& z) {
        EXPECT_EQ(wybor.NumerParagonu, 0);  // no receipt yet this period
        EXPECT_EQ(z.DataParagonu, QDate(2026, 3, 5));
        wybor.NumerParagonu += 1;
        // A receipt has its number in NumerParagonu and 0 as the invoice number; the checks below
        // expect both in the issued document.
        wybor.NumerDokumentu = 0;
        wybor.NumerZaproponowany = true;
        return true;
    };
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
    EXPECT_EQ(w.Dokument.NumerParagonu, 1);
    EXPECT_EQ(w.Dokument.NumerDokumentu, 0);
    const QJsonArray rejestr = Rejestr();
    ASSERT_EQ(rejestr.size(), 1);
    EXPECT_EQ(L(rejestr[0], "NUMERPAR"), 1);
    // the next receipt follows it
    p.wybor = [](WyborFormularza& wybor, const ZadanieWyboru&) {
        // The second issue is handed 1 as the last receipt number, read back from the register.
        // Returning false ends it before anything is posted.
        EXPECT_EQ(wybor.NumerParagonu, 1);
        return false;
    };
    EXPECT_FALSE(Wydaj().Wydano);
}

TEST_F(WydanieBezOkna, ACorrectionIsNumberedAsOneAndPrintedOnItsTemplate)
{
    Ustawienia.Wspolne.OddzielnaNumeracjaKorekt = true;
    // A description of the corrected document is what makes this a correction, with the kind
    // "fkk". The three texts after it are filled so that the part 1 dialog of JPK_FA stays closed.
    d.OpisDokumentuKorygowanego = QStringLiteral("7/2026 - data 02.03.2026");
    d.PrzyczynaKorekty = QStringLiteral("zwrot towaru");
    d.NrFaKorygowanej = QStringLiteral("7/2026");
    d.OkresFaKorygowanej = QStringLiteral("03.2026");
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
    EXPECT_EQ(p.korekty, 1);
    ASSERT_EQ(p.zadania.size(), 1);
    EXPECT_EQ(p.zadania[0].Rodzaj, QStringLiteral("fkk"));
    const QJsonArray rejestr = Rejestr();
    ASSERT_EQ(rejestr.size(), 1);
    EXPECT_EQ(L(rejestr[0], "NUMER"), 1);
    ASSERT_FALSE(kopie.isEmpty());
    EXPECT_EQ(kopie[0].wzor, QStringLiteral("Faktura korygująca.fkk"));
    // Numer(1, true) gives the number in its correction form, which the drawn template has to
    // contain.
    EXPECT_TRUE(kopie[0].teksty.join('|').contains(Numer(1, true)));
}

TEST_F(WydanieBezOkna, NieDrukujPostsWithoutPrinting)
{
    p.wybor = [](WyborFormularza& w, const ZadanieWyboru& z) {
        // Skips the copies alone: the issue still counts as done and the row is still posted.
        w.NieDrukuj = true;
        return Proponowany(w, z);
    };
    const WynikWydania w = Wydaj();
    EXPECT_TRUE(w.Wydano);
    EXPECT_EQ(Rejestr().size(), 1);
    EXPECT_TRUE(kopie.isEmpty());
}

// The self-billing and farmer forms post an incoming document; the
// self-billing form marks it self-billing for JPK_FA, the box left unticked.
TEST_F(WydanieBezOkna, TheSelfBillingFormPostsSelfBilling)
{
    struct Przypadek {
        const char* opis;
        bool samofakturowanie, rr, zaznaczony;
        const char *p17, *waluta;
    };
    // Incoming documents are recognised by "***" in WALUTA. The farmer form sets that but not
    // P_17; a box ticked by hand on the plain form gives the same result as the self-billing form.
    const Przypadek przypadki[] = {
        {"plain form", false, false, false, "F", ""},
        {"self-billing form", true, false, false, "T", "***"},
        {"farmer form", false, true, false, "F", "***"},
        {"plain form, box ticked", false, false, true, "T", "***"},
    };
    // The register is not emptied between the cases, so it grows by one row each time and the last
    // row belongs to the current case.
    int wpisy = 0;
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        d.P_17 = c.zaznaczony;
        p.wybor = [&c](WyborFormularza& w, const ZadanieWyboru& z) {
            w.FormularzSamofakturowanie = c.samofakturowanie;
            w.FormularzRR = c.rr;
            return Proponowany(w, z);
        };
        const WynikWydania w = Wydaj();
        ASSERT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
        const QJsonArray rejestr = Rejestr();
        ASSERT_EQ(rejestr.size(), ++wpisy);
        const QJsonObject wpis = rejestr.last().toObject();
        EXPECT_EQ(wpis["P_17"].toString(), QString::fromUtf8(c.p17));
        EXPECT_EQ(wpis["WALUTA"].toString().trimmed(), QString::fromUtf8(c.waluta));
    }
}

// The chooser hears the document's own marks: they decide whether it may
// propose a self-billing or a farmer's form.
TEST_F(WydanieBezOkna, TheChooserIsToldWhetherTheDocumentIsSelfBillingOrAFarmersInvoice)
{
    const std::pair<bool, bool> przypadki[] = {{false, false}, {true, false}, {false, true}};
    for (const auto& [p17, rr] : przypadki) {
        SCOPED_TRACE(QStringLiteral("P_17 %1, VAT RR %2").arg(p17).arg(rr).toStdString());
        d.P_17 = p17;
        d.FakturaVATRR = rr;
        p.zadania.clear();
        // Cancels at once: the request has already been stored, and no posting carries over into
        // the next pair.
        p.wybor = [](WyborFormularza&, const ZadanieWyboru&) { return false; };
        EXPECT_FALSE(Wydaj().Wydano);
        ASSERT_EQ(p.zadania.size(), 1);
        EXPECT_EQ(p.zadania[0].P_17, p17);
        EXPECT_EQ(p.zadania[0].FakturaVATRR, rr);
    }
}

// Ended before posting: nothing in the register, nothing printed, and the
// counters the chooser confirmed are given back.
TEST_F(WydanieBezOkna, AnIssueEndedBeforePostingLeavesNoTrace)
{
    struct Przypadek {
        const char* nazwa;
        bool pdf;  // the PDF button, then the file dialog cancelled
    };
    for (const Przypadek& c : {Przypadek{"cancelled chooser", false}, Przypadek{"cancelled PDF file", true}}) {
        SCOPED_TRACE(c.nazwa);
        Ustawienia.Wspolne.NumerProFormy = QStringLiteral("5");
        p.wybor = [&c](WyborFormularza& w, const ZadanieWyboru& z) {
            // Plays a chooser that raises the pro forma counter from 5 to 6 in the global settings
            // before it closes.
            Ustawienia.Wspolne.NumerProFormy = QStringLiteral("6");  // the chooser confirmed a counter
            if (!c.pdf) return false;
            w.DrukDoPDF = true;
            return Proponowany(w, z);
        };
        // An empty path stands for a cancelled file dialog. It comes after the chooser but before
        // posting, so the register must still be empty.
        k.Uslugi.WybierzPlikPDF = [](const QString&) { return QString(); };
        const WynikWydania w = Wydaj();
        EXPECT_FALSE(w.Wydano);
        EXPECT_EQ(Rejestr().size(), 0);
        EXPECT_TRUE(kopie.isEmpty());
        // Checked for the PDF case, where the chooser confirmed the counter and the issue stopped
        // later; there the old value 5 must come back.
        if (c.pdf) {
            EXPECT_EQ(Ustawienia.Wspolne.NumerProFormy, QStringLiteral("5"));
        }
    }
}

TEST_F(WydanieBezOkna, APrintToPdfIsOneCopyIntoTheChosenFile)
{
    const QString plik = QString::fromStdString((tmp / "wyjscie" / "f.pdf").string());
    fs::create_directories(tmp / "wyjscie");
    QString proponowany;
    k.Uslugi.WybierzPlikPDF = [&](const QString& propozycja) {
        proponowany = propozycja;
        return plik;
    };
    p.wybor = [](WyborFormularza& w, const ZadanieWyboru& z) {
        w.DrukDoPDF = true;
        return Proponowany(w, z);
    };
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano);
    // The proposed file name is made from the document number, so the number has to be settled
    // before the file dialog opens.
    EXPECT_TRUE(proponowany.endsWith(NazwaPlikuPDF(Numer(1)))) << proponowany.toStdString();
    // The same setting that gives two copies on paper gives a single one in a PDF.
    ASSERT_EQ(kopie.size(), 1);
    EXPECT_EQ(kopie[0].pdf, plik);
    // the settings keep their number of copies
    EXPECT_EQ(Ustawienia.Lokalne.IloscKopii, 1);
}

// A fresh account has no Documents folder yet: the proposal still names it
// (the file dialog makes it), so the first invoices go where every later one will.
TEST_F(WydanieBezOkna, APdfIsProposedInDocumentsEvenBeforeTheFolderExists)
{
    // The environment belongs to the whole process, so both values are kept and put back right
    // after the run, before the checks.
    const QByteArray dom = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    fs::create_directories(tmp / "dom" / "konfiguracja");
    qputenv("HOME", QString::fromStdString((tmp / "dom").string()).toUtf8());
    // On Linux Qt reads the place of the Documents folder from user-dirs.dirs in this folder. An
    // empty one keeps the real account's setting out of the result.
    qputenv("XDG_CONFIG_HOME", QString::fromStdString((tmp / "dom" / "konfiguracja").string()).toUtf8());
    QString proponowany;
    k.Uslugi.WybierzPlikPDF = [&](const QString& propozycja) {
        proponowany = propozycja;
        return QString();
    };
    p.wybor = [](WyborFormularza& w, const ZadanieWyboru& z) {
        w.DrukDoPDF = true;
        return Proponowany(w, z);
    };
    Wydaj();
    qputenv("HOME", dom);
    // qgetenv gives a null array for a variable that was not set. Writing that back would leave it
    // set but empty, so it is removed instead.
    if (xdg.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", xdg);
    EXPECT_FALSE(fs::exists(tmp / "dom" / "Documents"));
    EXPECT_EQ(QFileInfo(proponowany).path().toStdString(), (tmp / "dom" / "Documents").string());
}

// The checks before anything is asked: each ends the issue with its message.
TEST_F(WydanieBezOkna, ADocumentThatCannotBeIssuedIsToldWhy)
{
    struct Przypadek {
        const char* nazwa;
        std::function<void(Dokument&)> zmien;
        const char* poczatek;
    };
    const Przypadek przypadki[] = {
        {"no seller", [](Dokument& x) { x.Sprzedawca.Nazwa1.clear(); }, "BŁĄD: Brak nazwy sprzedawcy."},
        {"no buyer", [](Dokument& x) { x.Nabywca.Nazwa1.clear(); }, "BŁĄD: Brak danych nabywcy !"},
        {"unknown rate", [](Dokument& x) { x.Pozycje[1].VAT = QStringLiteral("17"); }, "BŁĄD: Pozycja nr 2 (Łożysko)"},
    };
    // With a missing buyer allowed, the "no buyer" case would not be stopped.
    Ustawienia.Nabywca.DopuszczajBrakNabywcy = false;
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        // The change is made in the shared document, so a good copy is kept and put back right
        // after the run; otherwise the faults would add up from case to case.
        const Dokument dobry = d;
        c.zmien(d);
        p.dziennik.clear();
        const WynikWydania w = Wydaj();
        d = dobry;
        EXPECT_FALSE(w.Wydano);
        // Exactly one entry: the issue stops at the first failed check and asks nothing
        // afterwards.
        ASSERT_EQ(p.dziennik.size(), 1);
        EXPECT_TRUE(p.dziennik[0].startsWith(QString::fromUtf8(c.poczatek))) << p.dziennik[0].toStdString();
        EXPECT_TRUE(p.zadania.isEmpty());
        EXPECT_EQ(Rejestr().size(), 0);
    }
}

// The chooser is offered the buyer's own form by name; a document without a
// buyer offers none, not the form of the first contractor in name order.
TEST_F(WydanieBezOkna, TheBuyersOwnFormNeedsABuyer)
{
    {
        // The inner block closes the table before the issue looks into it.
        tessavo::xbase::Tabela t = tessavo::xbase::Tabela::otworz(dane, "kontrah", tessavo::xbase::Tryb::Wspolny,
                                                                    &tessavo::xbase::tagiKontrahentow(), "NAZWA1");
        // "Aaa Pierwszy" sorts first by NAZWA1, so a search with an empty name that simply took
        // the first record would wrongly offer Paragon.fkt.
        for (const auto& [nazwa, wzor] : {std::pair{"Aaa Pierwszy", "Paragon.fkt"}, std::pair{"Zakład Łąkowy", "Faktura.fkt"}}) {
            t.dopisz();
            t.ustawTekst("NAZWA1", nazwa);
            t.ustawTekst("WYDRUK", wzor);
            t.zatwierdz();
        }
    }
    // Needed for the two blank names: otherwise the issue would end before the chooser and no
    // request would be stored.
    Ustawienia.Nabywca.DopuszczajBrakNabywcy = true;
    struct {
        const char* nabywca;
        const char* wzor;
    } const tabela[] = {
        {"", ""},
        {"  ", ""},
        {"Zakład Łąkowy", "Faktura.fkt"},
        {"Aaa Pierwszy", "Paragon.fkt"},
        {"Nikt Taki", ""},
    };
    for (const auto& c : tabela) {
        SCOPED_TRACE(c.nabywca);
        d.Nabywca.Nazwa1 = QString::fromUtf8(c.nabywca);
        // With the tax number and address gone, the name is the one thing left to find the
        // contractor by.
        d.Nabywca.NIP.clear();
        d.Nabywca.Adres.clear();
        p.zadania.clear();
        p.wybor = nullptr;  // the chooser cancelled: nothing posted
        Wydaj();
        ASSERT_EQ(p.zadania.size(), 1) << p.dziennik.join('\n').toStdString();
        EXPECT_EQ(p.zadania[0].WydrukKontrahenta, QString::fromUtf8(c.wzor));
    }
}

TEST_F(WydanieBezOkna, TheSplitPaymentAnswerIsTheDocuments)
{
    // 20 x 1000.00 at 23 %: gross above 15 000.00
    d.Pozycje = {Linia(QStringLiteral("Maszyna"), 20, "1000.00", "23")};
    d.Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(d.Pozycje), UstawieniaSum{});
    // 20 x 1000.00 is 20 000.00 net and 24 600.00 gross, over the limit, so one question comes. A
    // single Yes is ready for it; a second question would fail the test.
    p.tak = {true};
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano);
    EXPECT_TRUE(w.Dokument.SplitPayment);
    // The answer has to reach the flag text of the issued document as well, while the same text in
    // the global settings stays without it.
    EXPECT_TRUE(SplitPaymentWFlagach(w.Dokument.jpk_GTU)) << w.Dokument.jpk_GTU.toStdString();
    EXPECT_FALSE(d.SplitPayment);  // the caller's document is not touched
    EXPECT_FALSE(SplitPaymentWFlagach(Ustawienia.JPK.jpk_GTU));
}

// Each JPK_FA flag set without its texts is asked for, in this order, with
// the part 2 dialog after its box; the issue then goes on.
TEST_F(WydanieBezOkna, JpkFaFlagsWithoutTheirTextsAreAskedFor)
{
    const QString marza = QStringLiteral("INFO: Proszę uzupełnić informacje o rodzaju procedury marży.");
    const QString zwolnienia = QStringLiteral("INFO: Proszę uzupełnić informacje o zwolnieniach.");
    const QString organ = QStringLiteral("INFO: Proszę uzupełnić informacje o organie egzekucyjnym lub komorniku");
    const QString przedstawiciel = QStringLiteral("INFO: Proszę uzupełnić informacje o przedstawicielu podatkowym.");
    const QString dialog = QStringLiteral("JPK FA 2");
    struct Przypadek {
        const char* nazwa;
        std::function<void(Dokument&)> ustaw;
        QStringList oczekiwane;
    };
    // One text out of a flag's group is enough to keep the prompt away, for example P_19C alone
    // for P_19. A text of blanks counts as missing, and a text without its flag is not asked
    // about.
    const Przypadek przypadki[] = {
        {"no flag, no texts", [](Dokument&) {}, {}},
        {"margin without its kind", [](Dokument& x) { x.P_106E_3 = true; }, {marza, dialog}},
        {"margin kind of blanks", [](Dokument& x) { x.P_106E_3 = true, x.P_106E_3A = QStringLiteral("  "); },
         {marza, dialog}},
        {"margin with its kind", [](Dokument& x) { x.P_106E_3 = true, x.P_106E_3A = QStringLiteral("towary używane"); },
         {}},
        {"exemption without texts", [](Dokument& x) { x.P_19 = true; }, {zwolnienia, dialog}},
        {"exemption with its third text", [](Dokument& x) { x.P_19 = true, x.P_19C = QStringLiteral("dyrektywa"); }, {}},
        {"enforcement without texts", [](Dokument& x) { x.P_20 = true; }, {organ, dialog}},
        {"enforcement with its authority", [](Dokument& x) { x.P_20 = true, x.P_20A = QStringLiteral("komornik"); }, {}},
        {"representative without texts", [](Dokument& x) { x.P_21 = true; }, {przedstawiciel, dialog}},
        {"representative with a name", [](Dokument& x) { x.P_21 = true, x.P_21A = QStringLiteral("Jan Nowak"); }, {}},
        {"texts without their flags", [](Dokument& x) { x.P_19A = x.P_20A = x.P_21A = x.P_106E_3A = QString(); }, {}},
        {"all four, in order",
         [](Dokument& x) { x.P_106E_3 = x.P_19 = x.P_20 = x.P_21 = true; },
         {marza, dialog, zwolnienia, dialog, organ, dialog, przedstawiciel, dialog}},
    };
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        const Dokument dobry = d;
        c.ustaw(d);
        p.dziennik.clear();
        const WynikWydania w = Wydaj();
        d = dobry;
        EXPECT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
        QStringList zapytane;
        // Picks out the prompts and dialogs under test, so other log entries do not affect the
        // comparison; their order is kept.
        for (const QString& t : p.dziennik)
            if (t.startsWith(u"INFO: Proszę uzupełnić") || t.startsWith(u"JPK FA")) zapytane << t;
        EXPECT_EQ(zapytane, c.oczekiwane);
    }
}

// A correction gets its after-correction lines, and the part 1 dialog when
// any of the corrected invoice's three JPK_FA texts is blank.
TEST_F(WydanieBezOkna, ACorrectionMissingItsJpkFaTextsOpensPartOne)
{
    struct Przypadek {
        const char* nazwa;
        const char *przyczyna, *numer, *okres;
        bool dialog;
    };
    const Przypadek przypadki[] = {
        {"all three given", "zwrot towaru", "7/2026", "03.2026", false},
        {"no reason", "", "7/2026", "03.2026", true},
        {"number of blanks", "zwrot towaru", "   ", "03.2026", true},
        {"no period", "zwrot towaru", "7/2026", "", true},
        {"none", "", "", "", true},
    };
    d.OpisDokumentuKorygowanego = QStringLiteral("7/2026 z dnia 02.03.2026 - data sprzedaży: 02.03.2026");
    // The counter in the script is not reset between the cases, so the expected value grows along
    // with it.
    int korekty = 0;
    for (const Przypadek& c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        d.PrzyczynaKorekty = QString::fromUtf8(c.przyczyna);
        d.NrFaKorygowanej = QString::fromUtf8(c.numer);
        d.OkresFaKorygowanej = QString::fromUtf8(c.okres);
        p.dziennik.clear();
        const WynikWydania w = Wydaj();
        EXPECT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
        EXPECT_EQ(p.korekty, ++korekty);
        // The dialog's false answer does not stop the issue: the document is posted in every case,
        // with or without the missing texts.
        EXPECT_EQ(p.dziennik.contains(QStringLiteral("JPK FA 1")), c.dialog);
        EXPECT_FALSE(p.dziennik.contains(QStringLiteral("JPK FA 2")));
    }
}

// An e-mail prepares the document the same way but asks nothing of the
// issue: no split payment, no JPK_FA prompts, no advance question, no
// after-correction lines, no number check; nothing is posted.
TEST_F(WydanieBezOkna, AnEmailAsksNothingOfTheIssue)
{
    // 20 x 1000.00 at 23 %: gross above 15 000.00
    d.Pozycje = {Linia(QStringLiteral("Maszyna"), 20, "1000.00", "23")};
    d.Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(d.Pozycje), UstawieniaSum{});
    // Flags set without their texts, an advance document and a large gross amount: in an ordinary
    // issue each of these would bring up a prompt, so the silence later on means something.
    d.P_19 = d.P_20 = d.P_21 = d.P_106E_3 = true;
    d.RodzajRidoziz = QStringLiteral("ZAL");
    d.OpisDokumentuKorygowanego = QStringLiteral("1/2026 z dnia 02.03.2026 - data sprzedaży: 02.03.2026");
    QStringList adresy;
    k.Uslugi.WydrukGraficzny = [&](const wd::WidokDokumentu&, const QString&, const QString& adres, int& strona) {
        adresy << adres;
        ++strona;
        return true;
    };
    // a number already in the register is not checked either
    p.wybor = [](WyborFormularza& w, const ZadanieWyboru&) {
        w.NumerDokumentu = 1;
        return true;
    };
    // Filled by hand because WyslijDokument is called directly and not through Wydaj().
    k.Rejestr = UstawieniaRejestruProgramu();
    p.tak = {false, false};  // the issue's split-payment and advance questions
    // A normal issue first puts number 1 in the register, so the e-mail that follows meets a
    // number already taken. With powtorzony empty, a question about it would fail the test.
    ASSERT_TRUE(WydajDokument(d, k, p).Wydano) << p.dziennik.join('\n').toStdString();
    const QJsonArray przed = Rejestr();
    p.dziennik.clear();
    const WynikWydania w = WyslijDokument(d, k, p);
    EXPECT_TRUE(w.Wydano);
    EXPECT_EQ(p.dziennik, QStringList()) << p.dziennik.join('\n').toStdString();
    EXPECT_EQ(p.korekty, 1);  // the one of the issue before
    // The earlier issue printed through DrukujKopie, so the single call recorded here comes from
    // the e-mail.
    EXPECT_EQ(adresy.size(), 1);
    // The kind gets "@" in front for an e-mail; the rest still says it is a correction.
    EXPECT_EQ(p.zadania.last().Rodzaj, QStringLiteral("@fkk"));
    EXPECT_FALSE(w.Dokument.SplitPayment);
    EXPECT_FALSE(w.Dokument.FakturaZaliczkowa);
    // Compares whole rows, so a changed field in the existing entry would be noticed as well as a
    // new row.
    EXPECT_EQ(Rejestr(), przed);
}

// Printed through page images: no printer, no PDF; the pages of the copies
// are numbered on from one copy to the next, the old ones cleared first.
TEST_F(WydanieBezOkna, PageImagesNumberTheirPagesAcrossCopies)
{
    Ustawienia.Lokalne.DrukujPrzezPlikiGraficzne = true;
    int wyczyszczone = 0;
    QList<int> strony;
    QStringList adresy;
    k.Uslugi.CzyscWydruki = [&] { ++wyczyszczone; };
    // each copy draws two pages
    k.Uslugi.WydrukGraficzny = [&](const wd::WidokDokumentu&, const QString&, const QString& adres, int& strona) {
        // strona is shared by reference across the copies. The first starts at 1 and moves it to 2
        // for its second page; the issue then steps on, so the second copy starts at 3.
        strony << strona;
        adresy << adres;
        ++strona;
        return true;
    };
    // Reports a missing printer, which must not stop an issue that prints through page images.
    k.Uslugi.SprawdzDrukarke = [](const QString&) { return QStringLiteral("brak drukarki"); };
    const WynikWydania w = Wydaj();
    ASSERT_TRUE(w.Wydano) << p.dziennik.join('\n').toStdString();
    EXPECT_EQ(wyczyszczone, 1);
    EXPECT_EQ(strony, (QList<int>{1, 3}));
    // An empty address tells the drawing service that this is a printout and not an e-mail.
    EXPECT_EQ(adresy, (QStringList{QString(), QString()}));
    EXPECT_TRUE(kopie.isEmpty());
    EXPECT_EQ(Rejestr().size(), 1);
}

}  // namespace
