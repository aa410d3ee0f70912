// The document in progress and the main window: shown with PokazDokument and
// read back with DokumentWToku, a document is unchanged.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Dokument.h"
#include "Dopisz.h"
#include "Drukuj.h"
#include "Globalne.h"
#include "MainFrm.h"
#include "Kontrolki.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Start.h"
#include "Wydanie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using tessavo::Dokument;

namespace {

// Builds a line whose fields are filled with distinct texts and amounts, so that a field lost or
// swapped on the way through the window shows up in the comparison. The goods code also goes into
// the key: 41 gives DO_KLUCZ 305120041.
PozycjaDokumentu Linia(const QString& nazwa, double ilosc, const char* cena, const QString& vat, int64_t kod)
{
    PozycjaDokumentu p;
    p.TOWAR1 = nazwa;
    p.TOWAR2 = QStringLiteral("drugi wiersz");
    p.TOWAR3 = QStringLiteral("trzeci wiersz");
    p.KATEGORIA = QStringLiteral("G05");
    p.SWW = QStringLiteral("10.51");
    p.ILOSC = ilosc;
    p.JM = QStringLiteral("kg");
    p.C_JEDN_NET = M(cena);
    p.VAT = vat;
    p.UPUST = 2.5;
    p.TLUSZCZ = M("3.20");
    p.KODTOWARU = kod;
    p.EWIDENCJA = true;
    p.KOREKBRUT = M("-0.15");
    p.DO_KLUCZ = 305120000 + kod;
    p.ZAKUP = M("7.00");
    p.WNETTO = M("19.50");
    p.KODJPK = QStringLiteral("K_19");
    return p;
}

// Every field away from its default.
Dokument PelnyDokument()
{
    Dokument d;
    // The issue, sale and numbering dates are three different days, so one read back in place of
    // another is noticed.
    d.DataWystawienia = QDate(2026, 3, 5);
    d.DataSprzedazy = QDate(2026, 3, 2);
    d.DataSprzedazySlownie = QStringLiteral("marzec 2026");
    d.DataNumeru = QDate(2026, 3, 6);
    d.MiejsceWystawienia = QStringLiteral("Łódź");
    d.Platnosc = QStringLiteral("przelewem");
    d.Dni = 21;
    d.Zaplacono = M("50.00");
    d.OsobaUpowazniona = QStringLiteral("Jan Żak");
    d.Znacznik = QStringLiteral("Z1");
    d.RodzajRidoziz = QStringLiteral("ZAL");
    d.SplitPayment = true;
    d.FakturaZaliczkowa = true;
    d.NumeryFakturZaliczkowych = QStringLiteral("1/2026, 2/2026");
    d.ZaplaconoGotowka = true;
    d.ZALZaplata = M("123.00");
    d.ZALPodatek = M("23.00");
    d.Sprzedawca = {"Hurtownia Bławatek", "Spółka z o.o.", "Północ", "ul. Żurawia 3", "1234563218", "Bank Śląski",
                    "12 1020 1026"};
    d.Nabywca = {"Zakład Łąkowy", "Kowalski", "i wspólnicy", "czwarta", "piąta", "ul. Polna 1", "526-000-12-46"};
    d.NabywcyBank = QStringLiteral("Bank Rolny");
    d.NabywcyKonto = QStringLiteral("98 7654");
    d.Info = QStringLiteral("stały klient");
    d.Platnik = {"Płatnik SA", "dział", "księgowość", "czwarta p", "piąta p", "ul. Krótka 3", "7773322110"};
    d.Odbiorca = true;
    d.Waluta = QStringLiteral("EUR");
    // The amounts agree with the rate: 100.00 x 4.3125 = 431.25, and 23.00 x 4.3125 = 99.1875,
    // rounded to 99.19.
    d.Kurs = KursDokumentu{"EUR", *Money::parse("4.3125"), 1, "045/A/NBP/2026", M("431.25"), M("99.19"),
                           QDate(2026, 3, 4)};
    d.LiniaWartosciWaluty = QStringLiteral("wartość w PLN");
    d.LiniaTabeliWaluty = QStringLiteral("tabela 045/A/NBP/2026");
    d.P_16 = d.P_17 = d.P_18 = d.DTUPTK = true;
    d.FakturaDoParagonu = d.FakturaVATRR = d.DokumentWewnetrzny = true;
    d.jpk_GTU = QStringLiteral("0100000000000000000000000010");
    d.P_19 = d.P_20 = d.P_21 = d.P_23 = d.P_106E_2 = d.P_106E_3 = true;
    d.P_19A = "a19";
    d.P_19B = "b19";
    d.P_19C = "c19";
    d.P_20A = "a20";
    d.P_20B = "b20";
    d.P_21A = "a21";
    d.P_21B = "b21";
    d.P_21C = "c21";
    d.P_22A = QDate(2026, 2, 1);
    d.P_22B = "1200 km";
    d.P_22C = "15 h";
    d.P_106E_3A = "marża";
    d.OpisDokumentuKorygowanego = QStringLiteral("FV 7/2026 - data 01.03.2026");
    d.NettoDokumentuKorygowanego = M("400.00");
    d.VATDokumentuKorygowanego = M("92.00");
    d.KluczDokumentuKorygowanego = 301120000;
    d.RokDokumentuKorygowanego = 2026;
    d.PrzyczynaKorekty = "zwrot";
    d.NrFaKorygowanej = "FV 7/2026";
    d.OkresFaKorygowanej = "03.2026";
    d.NumerDokumentu = 17;
    d.NumerReczny = QStringLiteral("K/17/2026");
    d.NumerParagonu = 9;
    d.Komentarz = QStringLiteral("pilne");
    d.Dopisek = {QStringLiteral("Dziękujemy"), QStringLiteral("Zapraszamy ponownie")};
    d.Pozycje = {Linia("Masło", 2, "10.00", "23", 41), Linia("Śmietana", 1.5, "5.25", "8", 42)};
    // The sums are typed in, not counted from the lines: 1.5 x 5.25 would be 7.875, not 7.50. The
    // comparison of Sumy in the test thus needs these very values to come back, not freshly
    // computed ones.
    d.Sumy.SumaNetto = M("27.50");
    d.Sumy.SumaNetto_23 = M("20.00");
    d.Sumy.SumaNetto_8 = M("7.50");
    d.Sumy.SumaVAT_23 = M("4.60");
    d.Sumy.SumaVAT_8 = M("0.60");
    d.Sumy.SumaBrutto = M("32.70");
    d.Sumy.SumaVAT = M("5.20");
    d.Sumy.IloscRazem = M("3.50");
    d.Sumy.JestUpust = true;
    d.Fundusz = {QStringLiteral("fundusz mleka"), M("0.20")};
    return d;
}

}  // namespace

// Each test gets a started program and a freshly built main window from init(). The tests reach
// the controls by object name through Kontrolka, so renaming a control in the window breaks them.
class TestDokumentWOknie : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

private slots:
    void init()
    {
        Przygotuj();
        QCOMPARE(StartujProgram(*katalog_), WynikStartu::Dalej);
        // Set after the program has started and before the window is built, so that the window is
        // created with currency invoices already on.
        Ustawienia.Wspolne.RidozizWalutowe = true;
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        // FormCreate() has to come before FormShow(); a false from either fails init(), and the
        // test itself is then not run.
        QVERIFY(okno_->FormCreate());
        QVERIFY(okno_->FormShow());
    }

    void cleanup()
    {
        // The advance mark is put back by hand for the next test, since PelnyDokument() has it on.
        FakturaZaliczkowa = false;
        Zamknij();
    }

    // Before the start-up steps fill them (behind their boxes), the dates
    // show today, not the picker's 01.01.2000.
    void datyPrzedStartemToDzis()
    {
        // A window that is only constructed, without FormCreate() or FormShow(), which is the
        // state the dates are checked in.
        TMainFrm nowe(okna_->uslugi);
        for (const char* nazwa : {"dtpDataWyst", "dtpDataSprze"})
            QCOMPARE(Kontrolka<QDateEdit>(nowe, nazwa)->date(), QDate::currentDate());
    }

    // The currency box shows a whole code with room for the caret: the
    // layout never makes it narrower than its minimum.
    void walutaMaMiejsceNaKod()
    {
        auto* waluta = Kontrolka<QComboBox>(o(), "cbWaluta");
        // Three wide letters stand for the widest currency code; the height of the box is taken as
        // the room needed beside the text.
        const int kod = waluta->fontMetrics().horizontalAdvance(QStringLiteral("WWW"));
        QVERIFY2(waluta->minimumSizeHint().width() >= kod + waluta->height(),
                 qPrintable(QStringLiteral("%1 < %2").arg(waluta->minimumSizeHint().width()).arg(kod)));
    }

    // Shown and read back, the document is itself; a second document shown
    // over it leaves nothing of the first.
    void pokazanyICzytanyJestTenSam()
    {
        const Dokument d = PelnyDokument();
        // If the full document were equal to an empty one, the comparisons below would prove
        // nothing.
        QVERIFY(!(d == Dokument{}));
        o().PokazDokument(d);
        const Dokument z = o().DokumentWToku();
        // The sizes are compared first, because the loop below indexes both lists with the same i.
        // Lines, sums and two fields are checked before the whole document, so a failure points to
        // the part that differs.
        QCOMPARE(z.Pozycje.size(), d.Pozycje.size());
        for (size_t i = 0; i < d.Pozycje.size(); ++i) QVERIFY2(z.Pozycje[i] == d.Pozycje[i], qPrintable(d.Pozycje[i].TOWAR1));
        QVERIFY(z.Sumy == d.Sumy);
        QCOMPARE(z.Nabywca.Nazwa1, d.Nabywca.Nazwa1);
        QCOMPARE(z.DataSprzedazy, d.DataSprzedazy);
        QVERIFY(z == d);

        // the controls show it
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), d.Nabywca.Nazwa1);
        QCOMPARE(Kontrolka<QDateEdit>(o(), "dtpDataWyst")->date(), d.DataWystawienia);
        QCOMPARE(Kontrolka<QComboBox>(o(), "cbRodzajRidoziz")->currentText(), QStringLiteral("ZAL: otrzymanie zaliczki oraz faktura końcowa"));
        QVERIFY(Kontrolka<QCheckBox>(o(), "cbSplitPayment")->isChecked());
        // isHidden() reads the label's own flag, so the answer does not depend on the window being
        // on the screen.
        QVERIFY(!Kontrolka<QLabel>(o(), "pnlKorekta")->isHidden());
        QCOMPARE(Kontrolka<QPushButton>(o(), "pnlSprzedawca")->text(), d.Sprzedawca.Nazwa1);
        QCOMPARE(Kontrolka<QPushButton>(o(), "btnFunduszPromocji")->text(), NapisPrzyciskuFunduszu(d.Fundusz, Ustawienia.Wspolne.FunduszeRR).Tekst);
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlRazemBrutto")->text(), TekstyPaneli(d.Sumy).RazemBrutto);

        // Nearly everything here is left at its default, so whatever stays behind from the full
        // document makes the comparison fail.
        Dokument e;
        e.DataWystawienia = QDate(2026, 4, 1);
        e.DataSprzedazy = QDate(2026, 4, 1);
        e.Platnosc = QStringLiteral("gotówką");
        e.Pozycje = {Linia("Ser", 1, "8.00", "5", 43)};
        o().PokazDokument(e);
        QVERIFY(o().DokumentWToku() == e);
        // The first document had two lines of Dopisek and this one has none, so their file must be
        // gone too.
        QVERIFY(!QFile::exists(KatalogRoboczy + QStringLiteral("/Dopisz.txt")));
        QVERIFY(Kontrolka<QLabel>(o(), "pnlKorekta")->isHidden());
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestDokumentWOknie)
#include "tst_dokument_w_oknie.moc"
