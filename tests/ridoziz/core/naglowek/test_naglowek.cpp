// The header's arithmetic and texts: PLN values, currency lines, issuer lines,
// flag strings, and the yearly rate table as python3-dbfread reads it.
#include "Naglowek.h"
#include "Uslugi.h"
#include "WidokDokumentu.h"

#include "Katalogi.h"
#include "KursyWalut.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using tessavo::Money;
namespace fs = std::filesystem;

namespace {

// The parse result is dereferenced without a check, so t must be a valid amount. Use it for
// literals only.
Money M(const char* t) { return *Money::parse(t); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

// A rate dialog that answers with fixed values and remembers what it was asked.
struct Dialog {
    // Setting this to false plays a user who cancels the dialog.
    bool ok = true;
    KursWaluty odpowiedz;
    int wywolania = 0;
    QString waluta;
    QDate data;
    EdycjaKursuWaluty f()
    {
        // The lambda captures this, so the Dialog must outlive the function it hands out. What it
        // was asked is stored before ok is tested, so a cancelled call is counted too.
        return [this](const QString& w, KursWaluty& k) {
            ++wywolania;
            waluta = w;
            // Has to be read before k is overwritten: at this point it is still the date proposed
            // by the caller.
            data = k.Data;
            if (!ok) return false;
            k = odpowiedz;
            return true;
        };
    }
};

const QDate Dzien(2024, 3, 15);

TEST(PrzeliczNaPLN, ConvertsOnlyAForeignCurrencyWithBothSettingsOn)
{
    // The currency is trimmed but its case is kept: "  PLN " counts as the home currency, while "
    // pln" is treated as foreign and opens the dialog. A blank currency means there is nothing to
    // convert, and either setting switched off prevents the dialog.
    struct Przypadek {
        bool walutowe, przeliczaj;
        const char* waluta;
        bool dialog;
    } przypadki[] = {
        {true, true, "EUR", true},   {true, true, " pln", true}, {true, true, "PLN", false},
        {true, true, "  PLN ", false}, {true, true, "   ", false}, {false, true, "EUR", false},
        {true, false, "EUR", false},
    };
    for (const auto& p : przypadki) {
        Dialog d;
        d.odpowiedz = {Dzien, M("4.3480"), 1, "A1"};
        const auto w = PrzeliczNaPLN(p.walutowe, p.przeliczaj, p.waluta, Dzien, M("1000"), M("230"), std::nullopt, d.f());
        EXPECT_EQ(d.wywolania, p.dialog ? 1 : 0) << p.waluta;
        EXPECT_EQ(w.Przeliczono, p.dialog) << p.waluta;
    }
}

TEST(PrzeliczNaPLN, NetAndVatTimesRatePerUnit)
{
    // The value is amount x rate / unit, kept to four decimals. 230.00 x 4.3480 gives 1000.04, and
    // with a unit of 100 it gives 10.0004. The small amount 0.01 x 4.3481 = 0.043481 becomes
    // 0.0435. A unit of 0 yields zeros instead of a division, and the result still counts as
    // converted.
    struct Przypadek {
        const char *netto, *vat, *kurs;
        int jednostka;
        const char *nettoPLN, *vatPLN;
    } przypadki[] = {
        {"1000.00", "230.00", "4.3480", 1, "4348.00", "1000.04"},
        {"1000.00", "230.00", "4.3480", 100, "43.48", "10.0004"},
        {"0.01", "0.00", "4.3481", 1, "0.0435", "0"},
        {"-500.00", "-115.00", "4.3480", 1, "-2174.00", "-500.02"},
        {"1000.00", "230.00", "4.3480", 0, "0", "0"},
    };
    for (const auto& p : przypadki) {
        Dialog d;
        // The answer is dated one day before the issue date, so the check of d.data below can tell
        // the proposed date from the returned one.
        d.odpowiedz = {QDate(2024, 3, 14), M(p.kurs), p.jednostka, "052/A/NBP/2024"};
        const auto w = PrzeliczNaPLN(true, true, "EUR", Dzien, M(p.netto), M(p.vat), std::nullopt, d.f());
        ASSERT_TRUE(w.Przeliczono);
        EXPECT_EQ(d.waluta, "EUR");
        EXPECT_EQ(d.data, Dzien);  // the dialog starts from the issue date
        EXPECT_EQ(w.NettoPLN, M(p.nettoPLN)) << p.netto << " " << p.jednostka;
        EXPECT_EQ(w.VATPLN, M(p.vatPLN)) << p.netto << " " << p.jednostka;
        EXPECT_EQ(w.Kurs.Tabela, "052/A/NBP/2024");
        EXPECT_TRUE(w.Informacja.isEmpty());
    }
}

TEST(PrzeliczNaPLN, CancelledDialogLeavesNothingConverted)
{
    Dialog d;
    d.ok = false;
    const auto w = PrzeliczNaPLN(true, true, "EUR", Dzien, M("1000"), M("230"), std::nullopt, d.f());
    EXPECT_EQ(d.wywolania, 1);
    EXPECT_FALSE(w.Przeliczono);
    // After a cancelled dialog the amount stays zero, so callers must look at Przeliczono before
    // using it.
    EXPECT_EQ(w.NettoPLN, Money());
    // the empty context's rate dialog is a cancelled one
    const auto edycja = [](const QString& waluta, KursWaluty& k) { return EdytujKursWaluty(UslugiPuste(), waluta, k); };
    EXPECT_FALSE(PrzeliczNaPLN(true, true, "EUR", Dzien, M("1"), M("1"), std::nullopt, edycja).Przeliczono);
}

TEST(PrzeliczNaPLN, CorrectionAddsTheRateDifferenceOrReportsAnotherCurrency)
{
    Dialog d;
    d.odpowiedz = {Dzien, M("4.3480"), 1, "A1"};
    DokumentKorygowany k;
    // The trailing blank is deliberate input: the currencies must still match after trimming.
    k.Waluta = QStringLiteral("EUR ");
    // The rate difference is the new rate less the old one, 4.3480 - 4.3000 = 0.0480. It is
    // applied to the corrected document's own amounts, here -200 x 0.048 = -9.60 for net and -46 x
    // 0.048 = -2.208 for VAT.
    k.Kurs = M("4.3000");
    k.Netto = M("-200.00");
    k.VAT = M("-46.00");
    auto w = PrzeliczNaPLN(true, true, "EUR", Dzien, M("-100.00"), M("-23.00"), k, d.f());
    ASSERT_TRUE(w.Przeliczono);
    // -434.80 + 0.048 x -200 ; -100.004 + 0.048 x -46
    EXPECT_EQ(w.NettoPLN, M("-444.40"));
    EXPECT_EQ(w.VATPLN, M("-102.212"));
    EXPECT_EQ(w.Informacja, QStringLiteral(" (kurs f.korygowanej: 4,3000)"));
    EXPECT_TRUE(w.Blad.isEmpty());

    // With a different currency the two rates cannot be compared. The amounts are still converted
    // at the new rate, -100 x 4.3480 = -434.80, but without the difference, and Blad carries the
    // message.
    k.Waluta = QStringLiteral("USD");
    w = PrzeliczNaPLN(true, true, "EUR", Dzien, M("-100.00"), M("-23.00"), k, d.f());
    ASSERT_TRUE(w.Przeliczono);
    EXPECT_EQ(w.Blad, QStringLiteral("Niezgodność waluty ridoziz korygującej i korygowanej !"));
    EXPECT_EQ(w.NettoPLN, M("-434.80"));
    EXPECT_TRUE(w.Informacja.isEmpty());

    // A missing rate record is not an error: the difference is left out and Blad stays empty.
    k.Waluta.reset();  // no rate record of the corrected document
    w = PrzeliczNaPLN(true, true, "EUR", Dzien, M("-100.00"), M("-23.00"), k, d.f());
    EXPECT_EQ(w.NettoPLN, M("-434.80"));
    EXPECT_TRUE(w.Blad.isEmpty());
}

TEST(LinieWaluty, ValueAndTableLines)
{
    // The thousands separator is a no-break space, which looks like an ordinary blank in a failure
    // message but does not compare equal to one.
    const QString nbsp(QChar(0x00A0));
    EXPECT_EQ(LiniaWartosciWaluty(M("4348.00"), M("1000.04"), false),
              "Wartości NETTO: 4" + nbsp + "348,00 PLN    Wartość VAT: 1" + nbsp + "000,04 PLN");
    // With the last argument true the line holds only the VAT. It is rounded to two decimals with
    // the half going up: 1000.045 becomes 1000,05.
    EXPECT_EQ(LiniaWartosciWaluty(M("4348.00"), M("1000.045"), true), "+ VAT (PLN): 1" + nbsp + "000,05");
    const KursWaluty k{Dzien, M("4.348"), 1, "052/A/NBP/2024"};
    const QString tabela = QStringLiteral("Kurs: 4,3480 PLN/1 EUR     Tabela kursów: 052/A/NBP/2024");
    EXPECT_EQ(LiniaTabeliWaluty(k, "EUR", QString(), true), tabela);
    EXPECT_EQ(LiniaTabeliWaluty(k, "EUR", " (kurs f.korygowanej: 4,3000)", true),
              tabela + "\r\n (kurs f.korygowanej: 4,3000)");
    // The note about the corrected invoice's rate is added as a second line only when the last
    // argument is true and the note is not blank. This call and the next cover the two ways of
    // leaving it out.
    EXPECT_EQ(LiniaTabeliWaluty(k, "EUR", " (kurs f.korygowanej: 4,3000)", false), tabela);
    EXPECT_EQ(LiniaTabeliWaluty({Dzien, M("2.5"), 100, "T"}, "HUF", "  ", true),
              QStringLiteral("Kurs: 2,5000 PLN/100 HUF     Tabela kursów: T"));
}

TEST(LinieWystawcy, SplitAtTheLastBlankWithinTheWidth)
{
    const auto linie = [](QStringList nazwy, const QString& adres, const QString& nip) {
        while (nazwy.size() < 5) nazwy << QString();
        TUstawieniaWystawca w;
        w.NazwaWystawcy1 = nazwy[0];
        w.NazwaWystawcy2 = nazwy[1];
        w.NazwaWystawcy3 = nazwy[2];
        w.NazwaWystawcy4 = nazwy[3];
        w.NazwaWystawcy5 = nazwy[4];
        w.AdresWystawcy = adres;
        w.NIPWystawcy = nip;
        return tessavo::wydruk::PrzygotujLinieWystawcy(w, 90);
    };
    // 84 + blank + 35 = 120 characters, the blank at position 85
    const QString a = QString(84, u'a'), b = QString(35, u'b');
    auto l = linie({a.left(40), a.mid(40), b, "", ""}, "ul. Polna 1", "");
    // the join gives "a40 a44 b35  " : blanks at 41 and 86; the last at or before 90 is 86
    EXPECT_EQ(l.WystawcaLinia1, a.left(40) + ' ' + a.mid(40));
    EXPECT_EQ(l.WystawcaLinia2, b + "  ");
    EXPECT_EQ(l.WystawcaLinia3, "ul. Polna 1");

    // Two names and three empty ones join to 84 + 1 + 35 + 3 = 123 characters. The last blank
    // within 90 is at 85, so the first line gets 84 characters and the second keeps the three
    // trailing blanks.
    l = linie({a, b}, "ul. Polna 1", " 123 ");
    EXPECT_EQ(l.WystawcaLinia1.size(), 84);
    EXPECT_EQ(l.WystawcaLinia2, b + "   ");
    // The tax number goes in untrimmed, hence the two blanks before 123 and the one after it.
    EXPECT_EQ(l.WystawcaLinia3, "ul. Polna 1,  NIP:  123 ");

    // The first blank is at position 101, outside the width, so the text is cut hard after 90
    // characters. The remaining ten take the four joining blanks with them.
    l = linie({QString(100, u'x')}, "", "");
    EXPECT_EQ(l.WystawcaLinia1, QString(90, u'x'));
    EXPECT_EQ(l.WystawcaLinia2, QString(10, u'x') + "    ");

    l = linie({"Jan", "Kowalski"}, "A", "");
    // A text shorter than the width is not split, even though it contains blanks, and its trailing
    // blanks stay.
    EXPECT_EQ(l.WystawcaLinia1, "Jan Kowalski   ");
    EXPECT_TRUE(l.WystawcaLinia2.isEmpty());
}

TEST(Flagi, SplitPaymentAtCharacter26)
{
    const QString zera(28, u'0');
    QString z = zera;
    // Index 25 is the 26th character, the place of MPP in the GTU code table.
    z[25] = u'1';
    EXPECT_EQ(UstawSplitPaymentWFlagach(zera, true), z);
    EXPECT_EQ(UstawSplitPaymentWFlagach(z, false), zera);
    EXPECT_TRUE(SplitPaymentWFlagach(z));
    EXPECT_FALSE(SplitPaymentWFlagach(zera));
    // A string too short to hold the 26th character is returned as it is, without padding, and
    // reads as not set. A length of 26 is the shortest that can carry the flag.
    EXPECT_EQ(UstawSplitPaymentWFlagach(QString(25, u'0'), true), QString(25, u'0'));
    EXPECT_FALSE(SplitPaymentWFlagach(QString(25, u'1')));
    EXPECT_EQ(UstawSplitPaymentWFlagach(QString(26, u'0'), true), QString(25, u'0') + '1');
}

TEST(Teksty, DiscountPayerKind)
{
    EXPECT_EQ(TekstUpustu(2.5), QStringLiteral("Upust: 2,5 %"));
    // The discount is judged after rounding to two decimals: 0.004 becomes 0.00 and gives no text,
    // while 0.01 is still shown.
    EXPECT_EQ(TekstUpustu(0.004), QString());
    EXPECT_EQ(TekstUpustu(0.01), QStringLiteral("Upust: 0,01 %"));
    EXPECT_EQ(TekstUpustu(0), QString());
    // A name made of blanks counts as missing, so the button shows its prompt.
    EXPECT_EQ(NapisPrzyciskuPlatnika("  ", true), QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<"));
    EXPECT_EQ(NapisPrzyciskuPlatnika("Firma", true), QStringLiteral("Odbiorca: Firma"));
    EXPECT_EQ(NapisPrzyciskuPlatnika("Firma", false), QStringLiteral("Płatnik: Firma"));
    EXPECT_EQ(RodzajZOpisu(QStringLiteral("KOREKTA: korygująca")), QStringLiteral("KOREKTA"));
    EXPECT_EQ(RodzajZOpisu(QStringLiteral("VAT")), QStringLiteral("VAT"));
}

// Reads the table with an independent program, so a mistake shared by the project's own writer and
// reader would still show. Values come back as strings, with floats fixed to four decimals, so
// that they can be compared exactly.
QJsonArray Dbfread(const fs::path& plik)
{
    static const char* skrypt = R"(
import json, sys
from dbfread import DBF
def w(v):
    if isinstance(v, float): return '%.4f' % v
    if v is None: return ''
    return str(v)
t = DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
print(json.dumps([{k: w(v) for k, v in r.items()} for r in t]))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(skrypt), Q(plik)});
    // A time-out, a missing module or an undecodable character ends in an empty array, which the
    // caller notices through its check of the record count.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

TEST(WltExt, RecordsOfTheYearReadBackLastOfAKeyWins)
{
    TymczasowyKatalog k;
    // A global setting pointed at this test's temporary directory. Other tests that rely on it
    // have to set it for themselves, as the next one does.
    KatalogRoboczy = Q(k.sciezka());
    fs::create_directories(k / "program");
    fs::create_directories(k / "dane");
    // The empty template in the program directory. The yearly table is not created by hand here;
    // the first DopiszKursWaluty has to make it.
    tessavo::xbase::Tabela::utworz(k / "program" / "wltext.dbf", tessavo::xbase::ukladWltExt());
    const QString dane = Q(k / "dane"), program = Q(k / "program");

    EXPECT_EQ(NazwaPlikuWltExt(2024), "WltExt24.dbf");
    EXPECT_EQ(NazwaPlikuWltExt(2005), "WltExt05.dbf");
    // Must run before the first write, while the yearly file does not exist yet. A missing table
    // throws, whereas a missing key in an existing table only gives an empty result, as checked
    // further down.
    EXPECT_THROW(CzytajKursWltExt(dane, 2024, 1), std::exception);

    DopiszKursWaluty(dane, program, 2024,
                     {315120000, QDate(2024, 3, 14), "EUR", M("4.3480"), 1, "052/A/NBP/2024", M("4348.00"), M("1000.04")});
    DopiszKursWaluty(dane, program, 2024,
                     {101080000, QDate(2023, 12, 29), "USD", M("3.9432"), 1, "251/A/NBP/2023", M("39.43"), M("9.07")});
    // Same key as the first record. The write appends instead of replacing: the file ends up with
    // three records, and a lookup returns this later one.
    DopiszKursWaluty(dane, program, 2024,
                     {315120000, QDate(2024, 3, 15), "EUR", M("4.3500"), 1, "053/A/NBP/2024", M("4350.00"), M("1000.50")});
    // The file on disk has a lower-case name, although NazwaPlikuWltExt returns mixed case. This
    // matters on a case-sensitive file system.
    EXPECT_TRUE(fs::exists(k / "dane" / "wltext24.dbf"));

    const auto r = CzytajKursWltExt(dane, 2024, 315120000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Waluta, "EUR");
    EXPECT_EQ(r->Kurs, M("4.35"));
    EXPECT_EQ(r->Tabela, "053/A/NBP/2024");
    EXPECT_EQ(r->Data, QDate(2024, 3, 15));
    EXPECT_EQ(r->Jednostka, 1);
    // a rate dated in the previous year stays in the register year's table
    const auto u = CzytajKursWltExt(dane, 2024, 101080000);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Data, QDate(2023, 12, 29));
    EXPECT_FALSE(CzytajKursWltExt(dane, 2024, 5));

    const QJsonArray rekordy = Dbfread(k / "dane" / "wltext24.dbf");
    ASSERT_EQ(rekordy.size(), 3);
    // The first record still holds the old rate of 4.3480, which proves that the later write with
    // the same key left it alone.
    const QJsonObject p = rekordy[0].toObject();
    EXPECT_EQ(p["DO_KLUCZ"].toString(), "315120000");
    EXPECT_EQ(p["WALUTA"].toString(), "EUR");
    EXPECT_EQ(p["KURS"].toString(), "4.3480");
    EXPECT_EQ(p["JEDNOSTKA"].toString(), "1");
    EXPECT_EQ(p["TABELA"].toString(), "052/A/NBP/2024");
    EXPECT_EQ(p["NETTO"].toString(), "4348.0000");
    EXPECT_EQ(p["VAT"].toString(), "1000.0400");
    EXPECT_EQ(p["DATA"].toString(), "2024-03-14");
    EXPECT_EQ(rekordy[2].toObject()["KURS"].toString(), "4.3500");
}

TEST(WltExt, CreatedFromTheLayoutWhenTheTemplateIsMissing)
{
    TymczasowyKatalog k;
    KatalogRoboczy = Q(k.sciezka());
    fs::create_directories(k / "dane");
    // Only the data directory has been created, so there is no template to copy and the table must
    // come from the built-in layout.
    UtworzPlikWltExt(Q(k / "dane"), Q(k / "program"), 2025);
    EXPECT_TRUE(fs::exists(k / "dane" / "wltext25.dbf"));
    EXPECT_TRUE(tessavo::xbase::Tabela::indeksIstnieje(k / "dane", "wltext25"));
    // a second call keeps the table
    DopiszKursWaluty(Q(k / "dane"), Q(k / "program"), 2025, {7, QDate(2025, 1, 2), "CHF", M("4.5"), 1, "T", {}, {}});
    UtworzPlikWltExt(Q(k / "dane"), Q(k / "program"), 2025);
    EXPECT_TRUE(CzytajKursWltExt(Q(k / "dane"), 2025, 7));
}

}  // namespace
