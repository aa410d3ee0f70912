// The rules of the issue that need no window: the split-payment question, the
// template kind, the wording of the copies, unknown VAT codes, PDF file names,
// the template the chooser proposes.
#include "Wydanie.h"
#include "WydajDokument.h"
#include "WyborFormularza.h"

#include <gtest/gtest.h>

// The issue is built without windows: nothing of Qt Widgets is reachable from
// a target that links only it.
#if __has_include(<QWidget>) || __has_include(<QDialog>)
#error "wydanie must not link Qt Widgets: a Qt Widgets header is reachable"
#endif

#include <ostream>

using tessavo::Money;

// Declared at global scope, before the unnamed namespace, because gtest finds PrintTo by
// argument-dependent lookup on QString. Inside the namespace it would not be found, and a failed
// comparison would use gtest's generic printing. The quotes make padding spaces visible.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The parse result is dereferenced at once, so each amount text in the tables must be one that
// Money::parse accepts.
Money M(const char* t) { return *Money::parse(t); }

struct PrzypadekPodzielonej {
    const char* opis;
    const char* waluta;
    // The first two amounts are the net and VAT converted to PLN and decide for a foreign
    // currency. The last two are the document's own sums and decide for PLN, which is why the PLN
    // rows leave the converted pair at zero.
    const char *nettoPLN, *vatPLN, *sumaVAT, *sumaBrutto;
    // A box that is already checked suppresses the question, however high the amounts are.
    bool zaznaczona;
    bool pytac;
};

const PrzypadekPodzielonej PrzypadkiPodzielonej[] = {
    {"PLN gross exactly at the threshold", "PLN", "0", "0", "2804.88", "15000.00", false, false},
    {"PLN gross one grosz above", "PLN", "0", "0", "2804.88", "15000.01", false, true},
    {"no currency counts as PLN", "", "0", "0", "2804.88", "15000.01", false, true},
    // padded as read from a table field: PLN, so the document's own sums count
    {"padded PLN uses the sums", " PLN ", "0", "0", "3000.00", "16000.00", false, true},
    {"only exempt lines", "PLN", "0", "0", "0", "20000.00", false, false},
    {"box already checked", "PLN", "0", "0", "3740.00", "20000.00", true, false},
    // EUR 3000.00 net at 4.5: the EUR sums are far below, the PLN values above
    {"EUR above in PLN", "EUR", "13500.00", "3105.00", "690.00", "3690.00", false, true},
    {"EUR without VAT in PLN", "EUR", "20000.00", "0", "0", "4444.44", false, false},
    {"EUR exactly at the threshold in PLN", "EUR", "12000.00", "3000.00", "666.67", "3333.33", false, false},
    {"EUR one grosz above in PLN", "EUR", "12000.01", "3000.00", "666.67", "3333.33", false, true},
    // the EUR sums above the threshold do not count without the PLN values
    {"EUR sums above but PLN values below", "EUR", "10000.00", "2300.00", "3740.00", "20000.00", false, false},
    {"EUR box already checked", "EUR", "13500.00", "3105.00", "690.00", "3690.00", true, false},
};

TEST(ZasadyWydania, SplitPaymentAskedOnlyAboveTheThresholdWithVat)
{
    // EXPECT_EQ rather than an assertion lets the remaining rows run after a failure, and the
    // row's description tells which one failed.
    for (const auto& p : PrzypadkiPodzielonej)
        EXPECT_EQ(PytacOPodzielonaPlatnosc(QString::fromUtf8(p.waluta), M(p.nettoPLN), M(p.vatPLN), M(p.sumaVAT),
                                           M(p.sumaBrutto), p.zaznaczona),
                  p.pytac)
            << p.opis;
}

// The two flags are independent: the first moves from the invoice kinds to the bill kinds, the
// second picks the correction within each. All four combinations are checked, so swapped arguments
// would show up as fkk and rch exchanged.
TEST(ZasadyWydania, TemplateKindOfFourDocuments)
{
    EXPECT_EQ(RodzajDokumentu(false, false), QStringLiteral("fkt"));
    EXPECT_EQ(RodzajDokumentu(false, true), QStringLiteral("fkk"));
    EXPECT_EQ(RodzajDokumentu(true, false), QStringLiteral("rch"));
    EXPECT_EQ(RodzajDokumentu(true, true), QStringLiteral("rck"));
}

struct PrzypadekKopii {
    const char* opis;
    QDate data;
    // Copies printed besides the original. Zero matters only under the old wording, where the
    // single sheet has to serve as original and copy at once.
    int kopie;
    const char *pierwsza, *kolejna;
};

// The wording changes between 31 December 2012 and 1 January 2013, and both days have a row. From
// 2013 the first text no longer depends on the number of copies, as the rows with 2 and 0 show.
const PrzypadekKopii PrzypadkiKopii[] = {
    {"2012 with copies", QDate(2012, 6, 15), 2, "**** Oryginał ****", "**** Kopia ****"},
    {"2012 single copy", QDate(2012, 6, 15), 0, "** Oryginał - Kopia **", "**** Kopia ****"},
    {"last day of the old wording", QDate(2012, 12, 31), 1, "**** Oryginał ****", "**** Kopia ****"},
    {"first day of the new wording", QDate(2013, 1, 1), 2, "pierwszy egzemplarz", "kolejny egzemplarz"},
    {"new wording, single copy", QDate(2024, 5, 10), 0, "pierwszy egzemplarz", "kolejny egzemplarz"},
};

TEST(ZasadyWydania, PrintedCopiesWordingByDateAndCopies)
{
    for (const auto& p : PrzypadkiKopii) {
        const TekstyKopii t = TekstyKopiiWydruku(p.data, p.kopie);
        EXPECT_EQ(t.Pierwsza, QString::fromUtf8(p.pierwsza)) << p.opis;
        EXPECT_EQ(t.Kolejna, QString::fromUtf8(p.kolejna)) << p.opis;
        // The English text of a further copy is the same in every row, on both sides of the date
        // change, so it is a constant here and not a table column.
        EXPECT_EQ(t.KolejnaAng, QStringLiteral("**** Copy ****")) << p.opis;
    }
}

TEST(ZasadyWydania, PrintedEnglishFirstCopyBefore2013FollowsTheCopies)
{
    EXPECT_EQ(TekstyKopiiWydruku(QDate(2012, 3, 1), 1).PierwszaAng, QStringLiteral("**** Original ****"));
    EXPECT_EQ(TekstyKopiiWydruku(QDate(2012, 3, 1), 0).PierwszaAng, QStringLiteral("** Original - Copy **"));
}

// The e-mail wording takes no number of copies. Before 2013 it is the combined text without
// asterisks; from 2013 the first text is already the one that a printout gives to its further
// copies, in Polish and in English.
TEST(ZasadyWydania, EmailWordingByDate)
{
    const TekstyKopii stare = TekstyKopiiEmail(QDate(2012, 12, 31));
    EXPECT_EQ(stare.Pierwsza, QStringLiteral("Oryginał - Kopia"));
    EXPECT_EQ(stare.PierwszaAng, QStringLiteral("Original - Copy"));
    const TekstyKopii nowe = TekstyKopiiEmail(QDate(2013, 1, 1));
    EXPECT_EQ(nowe.Pierwsza, QStringLiteral("kolejny egzemplarz"));
    EXPECT_EQ(nowe.PierwszaAng, QStringLiteral("**** Copy ****"));
}

// Builds one line for each VAT code, in the order given, so a code's place in the list is its line
// number. Only the name and the VAT code are set; the other fields keep their defaults.
std::vector<PozycjaDokumentu> Linie(std::initializer_list<const char*> stawki)
{
    std::vector<PozycjaDokumentu> v;
    int i = 0;
    for (const char* s : stawki) {
        PozycjaDokumentu p;
        // The counter is raised before use, so the names start at "Towar 1".
        p.TOWAR1 = QStringLiteral("Towar %1").arg(++i);
        p.VAT = QString::fromUtf8(s);
        v.push_back(p);
    }
    return v;
}

TEST(ZasadyWydania, FirstUnknownVatCodeIsNamed)
{
    // Both "15" and "x" are unknown, but only the first is to be reported. It stands second in the
    // list, hence "nr 2" below.
    const auto blad = BladStawkiPozycji(Linie({"23", "15", "x"}));
    // This must be an assertion that ends the test, because the next lines dereference the
    // optional.
    ASSERT_TRUE(blad.has_value());
    EXPECT_TRUE(blad->contains(QStringLiteral("nr 2"))) << blad->toStdString();
    EXPECT_TRUE(blad->contains(QStringLiteral("\"15\""))) << blad->toStdString();
    EXPECT_FALSE(blad->contains(QStringLiteral("\"x\""))) << blad->toStdString();
}

TEST(ZasadyWydania, KnownVatCodesGiveNoMessage)
{
    // a table field pads the code with spaces
    for (const char* s : {"zw", "np", "oo", "-", "0", "23", "8", "", "23 ", " 5"})
        EXPECT_FALSE(BladStawkiPozycji(Linie({"23", s})).has_value()) << '"' << s << '"';
    // A document with no lines has no unknown code, so it gives no message either.
    EXPECT_FALSE(BladStawkiPozycji({}).has_value());
}

TEST(ZasadyWydania, PdfFileNameCharactersNoFileNameMayHoldBecomeUnderscores)
{
    // A slash, a backslash and a colon each become one underscore. A number that is empty or only
    // spaces would leave no usable name, so "dokument" takes its place.
    const std::pair<const char*, const char*> przypadki[] = {
        {"12/2024", "12_2024.pdf"},
        {"KOR\\1:2", "KOR_1_2.pdf"},
        {"", "dokument.pdf"},
        {"   ", "dokument.pdf"},
    };
    for (const auto& [numer, plik] : przypadki)
        EXPECT_EQ(NazwaPlikuPDF(QString::fromUtf8(numer)), QString::fromUtf8(plik)) << numer;
}

TEST(ZasadyWydania, BezNumeruTylkoGdyNnJestOsobnymSlowem)
{
    // A space, a dot or a bracket may border the word, but not a letter or a digit: "Panna",
    // "dzienny" and "nn2" do not count. Letter case matters too, so "(NN)" gives false.
    const std::pair<const char*, bool> przypadki[] = {
        {"WZ (nn).fkt", true},   {"nn.fkt", true},          {"Protokół nn.fkt", true},
        {"Inna.fkt", false},     {"Raport dzienny.fkt", false}, {"Faktura.fkt", false},
        {"Panna.rch", false},    {"WZ (NN).fkt", false},    {"Zannotowana nn2.fkt", false},
    };
    for (const auto& [plik, bez] : przypadki) EXPECT_EQ(WzorBezNumeru(QString::fromUtf8(plik)), bez) << plik;
}

TEST(ZasadyWydania, OnlyAnInvoicesRrAndSelfBillingTemplatesChangeTheDocumentsKind)
{
    struct Przypadek {
        const char *rodzaj, *plik;
        bool rr, samofakturowanie;
    };
    // Two conditions must hold together: the kind is "fkt" and the file name carries the mark. The
    // mark is found in any letter case, as the lower-case row shows.
    const Przypadek przypadki[] = {
        {"fkt", "Faktura VAT RR.fkt", true, false},
        {"fkt", "Faktura VAT SAMOFAKTUROWANIE.fkt", false, true},
        {"fkt", "faktura vat samofakturowanie.fkt", false, true},
        {"fkt", "Faktura.fkt", false, false},
        // a correction or a bill is posted as its document is, whatever its template's name
        {"fkk", "Korekta VAT RR.fkk", false, false},
        {"rck", "Rachunek korygujący SAMOFAKTUROWANIE.rck", false, false},
        {"rch", "Rachunek RR.rch", false, false},
    };
    for (const auto& p : przypadki) {
        const RodzajFormularza r = RodzajWzoru(QString::fromUtf8(p.rodzaj), QString::fromUtf8(p.plik));
        EXPECT_EQ(r.RR, p.rr) << p.plik;
        EXPECT_EQ(r.Samofakturowanie, p.samofakturowanie) << p.plik;
    }
}

// The template proposed: the last one of the kind, the buyer's own and the
// main one as before, but a form that makes the document an incoming one only
// for a document marked so.
TEST(ZasadyWydania, AKindChangingTemplateIsProposedOnlyForItsKind)
{
    // "Dowód wewnętrzny.fkt" comes first and suits an ordinary invoice, so a result of
    // "Faktura.fkt" proves that the default goes before the first suitable entry.
    const QStringList faktury = {"Dowód wewnętrzny.fkt", "Faktura DUPLIKAT.fkt", "Faktura VAT RR.fkt",
                                 "Faktura VAT SAMOFAKTUROWANIE.fkt", "Faktura.fkt", "WZ (nn).fkt"};
    // the list's first templates make incoming documents, and there is no "Faktura.fkt"
    const QStringList bezDomyslnej = {"Faktura RR.fkt", "Faktura SAMOFAKTUROWANIE.fkt", "Faktura zwykła.fkt"};
    const QStringList tylkoZakupy = {"Faktura RR.fkt", "Faktura SAMOFAKTUROWANIE.fkt"};
    const QStringList korekty = {"Faktura korygująca.fkk", "Korekta SAMOFAKTUROWANIE.fkk"};
    const QStringList rachunki = {"Rachunek RR.rch", "Rachunek.rch"};
    const QStringList pusty;
    // Spelled exactly as in the list, because the proposal is expected in the list's spelling even
    // when the remembered name differs in letter case.
    const QString rr = QStringLiteral("Faktura VAT RR.fkt");
    const QString samo = QStringLiteral("Faktura VAT SAMOFAKTUROWANIE.fkt");
    struct Przypadek {
        const char* opis;
        const char* rodzaj;
        // p17 marks a self-billing document and vatRR an RR one. With neither mark the document is
        // ordinary and must not get either special form.
        bool p17, vatRR;  // the document's marks
        // When several of these suit the document, the buyer's form wins over the main one, and
        // the main one over the remembered one. A name that is not in the list, or does not suit,
        // is passed over for the next.
        QString zapamietany, glowny, kontrahenta;
        // A reference to one of the named lists above, which live until the end of the test and so
        // outlast the table.
        const QStringList& wzory;
        QString oczekiwany;
    };
    // For example, with samo remembered and no marks, the remembered form is rejected and the
    // default "Faktura.fkt" is proposed; with p17 set, samo is kept. A mark does not search for
    // its form: a self-billing invoice after an RR one gets "Faktura.fkt", although the list holds
    // samo.
    const Przypadek przypadki[] = {
        {"ordinary invoice after a self-billing one", "fkt", false, false, samo, {}, {}, faktury, "Faktura.fkt"},
        {"ordinary invoice after an RR one", "fkt", false, false, rr, {}, {}, faktury, "Faktura.fkt"},
        {"e-mail of an ordinary invoice after a self-billing one", "@fkt", false, false, samo, {}, {}, faktury,
         "Faktura.fkt"},
        {"self-billing invoice after a self-billing one keeps it", "fkt", true, false, samo, {}, {}, faktury, samo},
        {"RR invoice after an RR one keeps it", "fkt", false, true, rr, {}, {}, faktury, rr},
        {"self-billing invoice after an RR one", "fkt", true, false, rr, {}, {}, faktury, "Faktura.fkt"},
        {"RR invoice after a self-billing one", "fkt", false, true, samo, {}, {}, faktury, "Faktura.fkt"},
        {"ordinary invoice after another ordinary form keeps it", "fkt", false, false, "Faktura DUPLIKAT.fkt", {},
         {}, faktury, "Faktura DUPLIKAT.fkt"},
        {"remembered in another letter case", "fkt", true, false, "faktura vat SAMOFAKTUROWANIE.FKT", {}, {}, faktury,
         samo},
        {"remembered in another letter case, ordinary invoice", "fkt", false, false,
         "faktura vat SAMOFAKTUROWANIE.FKT", {}, {}, faktury, "Faktura.fkt"},
        {"remembered form no longer there", "fkt", false, false, "Stara faktura.fkt", {}, {}, faktury, "Faktura.fkt"},
        {"remembered form no longer there, self-billing invoice", "fkt", true, false, "Stara faktura.fkt", {}, {},
         faktury, "Faktura.fkt"},
        // the main form and the buyer's own still win, within the document's kind
        {"main self-billing form, ordinary invoice", "fkt", false, false, "Faktura DUPLIKAT.fkt", samo, {}, faktury,
         "Faktura DUPLIKAT.fkt"},
        {"main self-billing form, self-billing invoice", "fkt", true, false, "Faktura DUPLIKAT.fkt", samo, {},
         faktury, samo},
        {"buyer's RR form, ordinary invoice", "fkt", false, false, {}, " Faktura DUPLIKAT.fkt ", rr, faktury,
         "Faktura DUPLIKAT.fkt"},
        {"buyer's RR form, RR invoice", "fkt", false, true, {}, "Faktura DUPLIKAT.fkt", rr, faktury, rr},
        {"buyer's form outside the folder", "fkt", false, false, "WZ (nn).fkt", {}, "../form2013/Faktura.fkt",
         faktury, "WZ (nn).fkt"},
        // with no default the first template of the list that suits the document
        {"no default, ordinary invoice", "fkt", false, false, samo, {}, {}, bezDomyslnej, "Faktura zwykła.fkt"},
        {"no default, RR invoice", "fkt", false, true, {}, {}, {}, bezDomyslnej, "Faktura RR.fkt"},
        {"only incoming forms: none proposed", "fkt", false, false, "Faktura RR.fkt", {}, {}, tylkoZakupy, ""},
        // a correction's or a bill's template changes no document's kind
        {"correction keeps its remembered form", "fkk", false, false, "Korekta SAMOFAKTUROWANIE.fkk", {}, {},
         korekty, "Korekta SAMOFAKTUROWANIE.fkk"},
        {"correction without a remembered form", "fkk", false, false, "Brak.fkk", {}, {}, korekty,
         "Faktura korygująca.fkk"},
        {"bill keeps the buyer's form", "rch", false, false, "Rachunek.rch", {}, "Rachunek RR.rch", rachunki,
         "Rachunek RR.rch"},
        {"bill's default", "rch", false, false, {}, {}, {}, rachunki, "Rachunek.rch"},
        {"empty folder", "fkt", false, false, samo, {}, {}, pusty, ""},
    };
    for (const auto& p : przypadki) {
        // A fresh request for each row, so no mark or buyer's form carries over from the row
        // before. The remembered and main forms are not part of the request and go in as separate
        // arguments.
        ZadanieWyboru z;
        z.Rodzaj = QString::fromUtf8(p.rodzaj);
        z.P_17 = p.p17;
        z.FakturaVATRR = p.vatRR;
        z.WydrukKontrahenta = p.kontrahenta;
        EXPECT_EQ(ProponowanyWzor(z, p.wzory, p.zapamietany, p.glowny), p.oczekiwany) << p.opis;
    }
}

}  // namespace
