// "Druk KP" from the register window: the chooser and the print recorded, the
// date dialog and the boxes scripted; the counter and OSTATWPLAT read back.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "ZrodloBezWpisow.h"
#include "KatalogiRejestru2026.h"
#include "CzytajDbf.h"
#include "DialogiRejestru.h"
#include "DrukKP.h"
#include "Globalne.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "Rejestr.h"
#include "RejestrFaktur.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"
#include "UslugiRejestru.h"
#include "Zestawienie.h"
#include "Zrzuty.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

#include <fstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
// The text must parse as an amount, because the result is dereferenced unchecked. The decimal sign
// is a dot: "100.004" works here, while printed forms show a comma.
Money M(const char* s) { return *Money::parse(s); }

constexpr int64_t Klucz = 301000001;
constexpr int64_t KluczKorekty = 310000002;
constexpr int64_t KluczZw = 320000003;  // gross 100.004

// Fills the register folders from the base class with three March 2026 entries and a stored
// receipt number of 41. Each test that opens the window builds its own instance, so stored amounts
// and the counter start from the same state every time.
struct Instalacja : KatalogiRejestru2026 {
    Instalacja()
    {
        u = UstawieniaRejestruProgramu();
        // The lock is taken before the first write and handed to each ZapiszDokument call. It
        // lives until the constructor ends, so a window opened by a test comes after its release.
        BlokadaRejestru b(u, 2026);
        // The three entries differ only in key, net amount and UWAGI. "KOR" with a negative net
        // makes the second one a correction, and an empty net sends the third to the other amount
        // field below.
        for (auto [klucz, netto, uwagi] : {std::tuple{Klucz, "100", ""}, std::tuple{KluczKorekty, "-10", "KOR"},
                                           std::tuple{KluczZw, "", ""}}) {
            ZapisDokumentu z;
            z.Naglowek = [=](xb::Tabela& t) {
                t.ustawCalkowita("NUMER", 1);
                t.ustawTekst("NUMERFAKT", "FV/1");
                t.ustawCalkowita("MIESIAC", 3);
                t.ustawCalkowita("DZIEN", 2);
                t.ustawDate("DATASPRZ", xb::Data{2026, 3, 2});
                t.ustawTekst("UWAGI", uwagi);
                t.ustawTekst("NAZWA1", "Zakład Łąkowy");
                // An empty string starts with its terminating zero, so this condition is false for
                // KluczZw and the entry gets 100.004 in NETTO_ZW instead. The third decimal is
                // what the title test needs.
                if (*netto) t.ustawPieniadze("NETTO_23", M(netto));
                else t.ustawPieniadze("NETTO_ZW", M("100.004"));
                // This is the amount the chooser must be offered. BezZmian later expects it back
                // unchanged as "50.0000".
                t.ustawPieniadze("OSTATWPLAT", M("50"));
            };
            ZapiszDokument(u, b, klucz, z);
        }
        // The temporary stream is closed at the end of this statement, so the number is on disk
        // before a window can read it. With 41 stored, the next receipt is 42.
        std::ofstream(dane / "NumerKP.txt") << "41";
    }
    // Reads the first word of the file, so a trailing line break does not matter. A missing or
    // empty file gives an empty string, which fails the comparisons with "41" or "42".
    QString Licznik() const
    {
        std::ifstream f(dane / "NumerKP.txt");
        std::string s;
        f >> s;
        return QString::fromStdString(s);
    }
    // Scans the saved table for the key and returns the amount as text with four decimals, such as
    // "100.0040". It reads the file on disk, not the window's state; an unknown key gives an empty
    // string.
    QString OstatniaWplata(int64_t klucz) const
    {
        for (const QJsonValue& r : CzytajPrzezDbfread(dane / "N_reje26.dbf"))
            if (r[QStringLiteral("KLUCZ")].toString().toLongLong() == klucz)
                return r[QStringLiteral("OSTATWPLAT")].toString();
        return {};
    }

    UstawieniaRejestru u;
};

// Carries both the script for the fake services and the record of what they received. The services
// hold a reference to it, so it must be declared before the window and outlive it.
struct Druk {
    QString katalog;
    // Stays -1 until the chooser is called, which lets a test prove that the chooser never opened.
    int64_t proponowany = -1;
    Money kwotaWe;
    struct Wydruk {
        int rok;
        int64_t klucz, numer;
        QString wzor;
        QDate data;
    };
    QList<Wydruk> wydruki;
    // When unset, the chooser leaves the proposed amount as it came.
    std::optional<Money> kwota;  // typed in the chooser
    bool potwierdz = true;
    QString pdf;  // not empty: the shipped form printed into it through the window
};

// Builds register services in which only the receipt part is scripted. Both lambdas share `d`: the
// first records what the window proposes and answers for the user, the second records what the
// window then asks to print.
UslugiRejestru Uslugi(Druk& d)
{
    UslugiKP k;
    k.WybierzFormularz = [&d](QWidget*, const QString& katalog, int64_t& numer, Money& kwota) -> std::optional<WybranyKP> {
        // The proposals are recorded before `kwota` is overwritten below. In the other order
        // kwotaWe would show the typed amount instead of the one the window offered.
        d.katalog = katalog;
        d.proponowany = numer;
        d.kwotaWe = kwota;
        if (d.kwota) kwota = *d.kwota;
        if (!d.potwierdz) return std::nullopt;
        // With a PDF target the template must be a real one, because it is going to be printed.
        // Otherwise "kp.wzo" is just a name, as the scripted Drukuj then only records it.
        if (!d.pdf.isEmpty())
            return WybranyKP{QStringLiteral(TESSAVO_DANE_PROGRAMU "/form2013/KP - dowód wpłaty.wzo"), d.pdf};
        return WybranyKP{katalog + QStringLiteral("kp.wzo"), {}};
    };
    k.Drukuj = [&d](QWidget* okno, int rok, int64_t klucz, const WybranyKP& w, int64_t numer, const QDate& data) {
        // Recorded ahead of the actual printing, so an empty list means the window stopped before
        // it asked for a print at all.
        d.wydruki.push_back({rok, klucz, numer, w.Wzor, data});
        if (!d.pdf.isEmpty()) DrukujKPZOkna(okno, rok, klucz, w, numer, data);
    };
    UslugiRejestru s;
    UstawDrukKP(s, std::move(k));
    return s;
}

// Lets pdftotext write to standard output and waits for it without a time limit. Runs of spaces
// and line breaks become single spaces, so a phrase is found however the layout spreads it. If the
// tool does not start, the text is empty and the callers' searches fail.
QString PdfNaTekst(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// One entry as the register view would give it.
class WpisKP : public ZrodloBezWpisow {
public:
    // Answers from a fixed table built on the first call; a code outside it gives an empty string.
    // The amount in figures and in words are both ready texts here, so the form test checks their
    // placement, not the conversion.
    QString Pole(const QString& kod) override
    {
        static const QMap<QString, QString> pola{
            {QStringLiteral("DN1"), QStringLiteral("Zakład Łąkowy sp. z o.o.")},
            {QStringLiteral("DAD"), QStringLiteral("ul. Polna 5, 00-950 Warszawa")},
            {QStringLiteral("DNP"), QStringLiteral("525-000-00-00")},
            {QStringLiteral("TYT"), QStringLiteral("częściowa zapłata za FV/7/2026")},
            {QStringLiteral("OST"), QStringLiteral("1 234,56 PLN")},
            {QStringLiteral("OSS"), QStringLiteral("jeden tysiąc dwieście trzydzieści cztery zł 56/100")},
        };
        return pola.value(kod);
    }
};

}  // namespace

// The window tests share one path: seed an Instalacja, script a Druk, open the window through
// Okno, queue the dialog handler, click the print button, then compare the record with the files
// on disk. The last test skips the window and prints the forms directly.
class TestDrukKP : public QObject {
    Q_OBJECT

    // The window on March 2026 with `klucz` current; null when either fails.
    std::unique_ptr<TfrmRejestrFaktur> Okno(Druk& d, int64_t klucz)
    {
        auto o = std::make_unique<TfrmRejestrFaktur>(Uslugi(d));
        o->BiezacyRok = 2026;
        if (!o->OtworzRok(2026)) return nullptr;
        // The combo box counts months from 0 and the filter from 1, so 2 and 3 both mean March,
        // the month of all the seeded entries.
        o->cbMiesiac->setCurrentIndex(2);
        o->FiltrujMiesiac(3);
        if (!o->UstawBiezacy(klucz)) return nullptr;
        return o;
    }

    // Nothing printed or stored: the counter and the entry's payment as seeded.
    static void BezZmian(const Instalacja& inst, const Druk& d)
    {
        // A failed check returns only from this helper, not from the test that called it, so it
        // belongs at the end of a test.
        QVERIFY(d.wydruki.isEmpty());
        QCOMPARE(inst.Licznik(), QStringLiteral("41"));
        QCOMPARE(inst.OstatniaWplata(Klucz), QStringLiteral("50.0000"));
    }

private slots:
    // The chooser proposes the number after the stored one and the entry's
    // OSTATWPLAT; the typed amount goes to the entry, the date dialog's date
    // to the print, and the counter holds the printed number.
    void drukKPZOkna()
    {
        Instalacja inst;
        Druk d;
        d.kwota = M("100.004");
        auto o = Okno(d, Klucz);
        QVERIFY(o);
        PodstawioneKomunikaty k;
        // The handler has to be queued before the click, because the date dialog opens and closes
        // within that click. The cast to a reference throws if some other dialog appears.
        k->ObsluzOkno([](QDialog& dlg) {
            auto& f = dynamic_cast<TfrmDataKP&>(dlg);
            f.dtpDataKP->setDate(QDate(2026, 3, 9));
            f.show();
            // The dialog must really be on screen before it is grabbed for the picture.
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(f.grab().save(SciezkaZrzutu(QStringLiteral("druk-kp-data.png"))));
            f.bbtnOK->click();
        });
        o->bbtnDrukujKP->click();
        QCOMPARE(k->wywolania().size(), 0);
        QCOMPARE(d.proponowany, 42);
        QCOMPARE(d.kwotaWe, M("50"));
        QCOMPARE(d.katalog, inst.program.string().c_str() + QStringLiteral("/form2013/"));
        QCOMPARE(d.wydruki.size(), 1);
        QCOMPARE(d.wydruki[0].numer, 42);
        QCOMPARE(d.wydruki[0].klucz, Klucz);
        QCOMPARE(d.wydruki[0].data, QDate(2026, 3, 9));
        QCOMPARE(BiezacaDataKP, QDate(2026, 3, 9));
        QCOMPARE(inst.Licznik(), QStringLiteral("42"));
        // The typed 100.004 is stored with its third decimal, not rounded to whole grosze.
        QCOMPARE(inst.OstatniaWplata(Klucz), QStringLiteral("100.0040"));
    }

    // Cancel in the date dialog: nothing printed, the counter and the entry as before.
    void drukKPAnulowanyZOkna()
    {
        Instalacja inst;
        Druk d;
        // Differs from the seeded 50, so an amount stored before the cancel would be noticed.
        d.kwota = M("1");
        auto o = Okno(d, Klucz);
        QVERIFY(o);
        PodstawioneKomunikaty k;
        k->KliknijWOknie(QStringLiteral("bbtnAnuluj"));
        o->bbtnDrukujKP->click();
        BezZmian(inst, d);
    }

    // A PDF named inside the data folder is refused as a cancel: nothing
    // printed or written, the counter and the entry as before.
    void drukKPOdmowaPlikuPdfWDanych()
    {
        Instalacja inst;
        Druk d;
        d.kwota = M("1");
        // The target lies directly in the data folder, which is the refused place. No date dialog
        // is scripted, and the refusal is the one box expected.
        d.pdf = Q(inst.dane / "kp.pdf");
        auto o = Okno(d, Klucz);
        QVERIFY(o);
        PodstawioneKomunikaty k;
        o->bbtnDrukujKP->click();
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY2(k->wywolania()[0].tekst.contains(d.pdf), qPrintable(k->wywolania()[0].tekst));
        QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("folderze danych lub programu")));
        QVERIFY(!fs::exists(inst.dane / "kp.pdf"));
        BezZmian(inst, d);
    }

    // A correcting document: the warning box, the chooser never opened.
    void drukKPKorektyOdmowiony()
    {
        Instalacja inst;
        Druk d;
        auto o = Okno(d, KluczKorekty);
        QVERIFY(o);
        PodstawioneKomunikaty k;
        o->bbtnDrukujKP->click();
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Nie można wystawić KP do korekty."));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral("Niepoprawna operacja"));
        QCOMPARE(k->wywolania()[0].flagi, 48);
        // Still the initial value, so the refusal came before the chooser.
        QCOMPARE(d.proponowany, -1);
        QCOMPARE(inst.Licznik(), QStringLiteral("41"));
    }

    // Through the window into a PDF: the amount just stored is printed, and
    // the title is partial only when the payment in whole grosze is below the
    // gross in whole grosze.
    void drukKPDoPdfTytul_data()
    {
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("slownie");
        // The gross of 100.004 is 10000 whole grosze. A payment of 100.00 is also 10000, not below
        // it, so the title is the full one; 99.99 is 9999 and gives the partial title.
        QTest::newRow("100,00 z 100,004") << "100.00" << "zapłata za FV/1" << "sto";
        QTest::newRow("99,99 z 100,004") << "99.99" << "częściowa zapłata za FV/1" << "dziewięćdziesiąt";
    }
    void drukKPDoPdfTytul()
    {
        QFETCH(QString, kwota);
        QFETCH(QString, tytul);
        QFETCH(QString, slownie);
        Instalacja inst;
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep Bławatek");
        Ustawienia.Sprzedawca.MiejsceWystawienia = QStringLiteral("Poznań");
        Druk d;
        d.kwota = M(kwota.toLatin1().constData());
        // Placed straight in the temporary folder and not in inst.dane, where the print would be
        // refused.
        d.pdf = QString::fromStdString((inst.tmp.sciezka() / "kp.pdf").string());
        auto o = Okno(d, KluczZw);
        QVERIFY(o);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& dlg) {
            auto& f = dynamic_cast<TfrmDataKP&>(dlg);
            f.dtpDataKP->setDate(QDate(2026, 3, 9));
            f.bbtnOK->click();
        });
        o->bbtnDrukujKP->click();
        QCOMPARE(k->wywolania().size(), 0);
        const QString t = PdfNaTekst(d.pdf);
        // The amount is searched with a comma and a following space, so "100,00 " cannot be
        // matched by "100,004".
        for (const QString& s : {QStringLiteral("Numer: 42"), QStringLiteral("09.03.2026"), QStringLiteral("Poznań"),
                                 QStringLiteral("Sklep Bławatek"), QStringLiteral("Zakład Łąkowy"), tytul,
                                 QString(kwota).replace(u'.', u',') + QStringLiteral(" "), slownie})
            QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral(" | ") + t));
        // The full title is also a part of the partial one, so finding it proves nothing about the
        // word before it. This comparison tells the two titles apart.
        QCOMPARE(t.contains(QStringLiteral("częściowa")), tytul.startsWith(QStringLiteral("częściowa")));
        QCOMPARE(inst.Licznik(), QStringLiteral("42"));
    }

    // Each shipped receipt form prints number, place, date, both parties
    // with NIP, title, amount in figures and words and the three signatures.
    void formularzKPDoPdf_data()
    {
        QTest::addColumn<QString>("folder");
        // The empty folder selects the form lying directly in the program's data folder.
        QTest::newRow("program") << QString();
        QTest::newRow("form2011") << QStringLiteral("form2011/");
        QTest::newRow("form2013") << QStringLiteral("form2013/");
    }
    void formularzKPDoPdf()
    {
        QFETCH(QString, folder);
        tessavo::wydruk::KontekstZestawienia k;
        k.Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep Bławatek");
        k.Ustawienia.Sprzedawca.AdresSprzedawcy = QStringLiteral("ul. Łąkowa 1, 61-001 Poznań");
        k.Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("779-000-00-00");
        k.Ustawienia.Sprzedawca.MiejsceWystawienia = QStringLiteral("Poznań");
        k.BiezacyNumerKP = 42;
        k.BiezacaDataKP = QDate(2026, 3, 9);
        const QString pdf = SciezkaZrzutu(QStringLiteral("formularz-kp.pdf"));
        // Each row writes to the same path, so a PDF left by an earlier row or run must go first
        // or it could satisfy the checks.
        QFile::remove(pdf);
        QPrinter drukarka(QPrinter::HighResolution);
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        drukarka.setOutputFileName(pdf);
        WpisKP wpis;
        tessavo::wydruk::DrukujZestawienie(drukarka, k,
                                           QStringLiteral(TESSAVO_DANE_PROGRAMU "/") + folder
                                               + QStringLiteral("KP - dowód wpłaty.wzo"),
                                           wpis);
        const QString t = PdfNaTekst(pdf);
        // The expected texts come from three places: the form's own captions, the seller, number
        // and date in the context, and the buyer, title and amounts from WpisKP.
        for (const char* s : {"KP - DOWÓD WPŁATY", "Numer: 42", "Poznań", "09.03.2026", "Sklep Bławatek",
                              "779-000-00-00", "Zakład Łąkowy sp. z o.o.", "525-000-00-00",
                              "częściowa zapłata za FV/7/2026", "1 234,56 PLN",
                              "jeden tysiąc dwieście trzydzieści cztery zł 56/100", "Wystawił", "Kasjer",
                              "Wpłacający"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral(" | ") + t));
    }
};

QTEST_MAIN(TestDrukKP)
#include "tst_druk_kp.moc"
