// The register window's exports from its buttons, boxes and the chooser
// scripted, the Documents folder a temporary one: the DBF table in both letter
// modes read back by python3-dbfread and LibreOffice, "eksport.xls" by
// python3-xlrd and LibreOffice, what the desktop was asked to open or start,
// targets among the program's files refused, an over-long view refused by
// "Do arkusza", and an interrupted export keeping the earlier file.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajXls.h"
#include "KatalogiRejestru2024.h"
#include "EksportOkna.h"
#include "EksportRejestru.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "NagrywanaPowloka.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SzablonyProgramu.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "Ustawienia.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <fstream>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

// Absolute, so the conversions below run the real LibreOffice even while PATH finds the stub
// script of Instalacja first.
const char* Sciezka0 = "/usr/bin/soffice";

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
// For literals that parse: the result is dereferenced without a test.
Money M(const char* s) { return *Money::parse(s); }

// Binary mode, so that the bytes compared are those on disk. A file that cannot be opened reads as
// an empty string, which then fails the comparison in the test.
std::string Bajty(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// One row for Zasiej. Amounts are text and go through Money, so "100.0050" keeps its four decimal
// places. The day is held apart from the key, which lets an entry carry a DZIEN that no month has.
struct Wpis {
    int64_t klucz;
    int miesiac, dzien;
    const char* numer;
    const char* nazwa1;
    const char* nazwa2;
    const char* adres;
    const char* nip;
    const char* waluta;
    const char* netto23;
    const char* netto8;
    const char* zaplacono;
    int termin;
    const char* gtu;
    // False leaves DATASPRZ unset; true stores the 3rd of the entry's month.
    bool dataSprzedazy;
};

// Three October 2024 entries: Polish letters and a euro sign, a "***" entry
// without a sale date, an impossible 31 October... (DZIEN 32), and one in November.
const Wpis Wpisy[] = {
    {2024100101, 10, 1, "1/10/2024", "Łódzka Spółka", "Óźł", "ul. Żółta 1 €", "526-000-12-46", "", "100.0050", "10.00", "50.00", 14,
     "0000000000000000000000000100", true},
    {2024100502, 10, 5, "2/10/2024", "Piekarnia Żak", "", "Łąkowa 2", "7773322110", "***", "200.00", "0.00", "0.00", 0, "000", false},
    {2024101003, 10, 32, "3/10/2024", "Zła Data", "", "", "", "EUR", "1.00", "0.00", "0.00", 7, "", true},
    {2024110104, 11, 1, "4/11/2024", "Listopad", "", "", "", "", "5.00", "0.00", "0.00", 0, "", true},
};

// Sets up the folders and the process environment for one test and puts them back at its end. The
// environment is shared by the whole process, so two of these must not live at once. Tests declare
// it first, so the window and everything else that uses the folders goes before it does.
struct Instalacja : KatalogiRejestru2024 {
    Instalacja()
    {
        dokumenty = tmp / "Dokumenty";
        bin = tmp / "bin";
        // The "xdg" folder must exist before UstawDokumenty, because opening the stream there
        // makes a file but no folder.
        for (const fs::path& p : {dokumenty, bin, tmp / "xdg"}) fs::create_directories(p);
        UstawDokumenty(dokumenty);
        // a stand-in "soffice" first on PATH
        std::ofstream(bin / "soffice") << "#!/bin/sh\nexit 0\n";
        // A file written by a stream gets no execute permission, and a search of PATH passes over
        // it without one; "add" keeps the permissions it already has.
        fs::permissions(bin / "soffice", fs::perms::owner_all, fs::perm_options::add);
        sciezka = qgetenv("PATH");
        // The old PATH is kept behind the new folder, so other programs are still found.
        qputenv("PATH", Q(bin).toUtf8() + ":" + sciezka);
    }
    // PATH gets its saved value back, which also undoes what eksportBezSoffice does to it. The two
    // XDG variables are removed, not returned to an earlier value.
    ~Instalacja()
    {
        qputenv("PATH", sciezka);
        qunsetenv("XDG_DOCUMENTS_DIR");
        qunsetenv("XDG_CONFIG_HOME");
    }
    // On Linux QStandardPaths takes the Documents folder from "user-dirs.dirs" in XDG_CONFIG_HOME.
    // Each call rewrites that file, so a test can point to another folder after the constructor
    // has run. The folder itself is not made here.
    void UstawDokumenty(const fs::path& d) const
    {
        qputenv("XDG_DOCUMENTS_DIR", Q(d).toUtf8());
        qputenv("XDG_CONFIG_HOME", Q(tmp / "xdg").toUtf8());
        std::ofstream(tmp / "xdg" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << d.string() << "\"\n";
    }
    // Tests call it before Okno, so that the window finds the entries when it opens the year.
    void Zasiej(const std::vector<Wpis>& wpisy) const
    {
        Dopisz(wpisy, [](xb::Tabela& t, const Wpis& w) {
            t.ustawCalkowita("KLUCZ", w.klucz);
            // The last two digits of the key become the number: 2024100502 gives 2.
            t.ustawCalkowita("NUMER", w.klucz % 100);
            t.ustawTekst("NUMERFAKT", w.numer);
            t.ustawCalkowita("MIESIAC", w.miesiac);
            t.ustawCalkowita("DZIEN", w.dzien);
            // The day is fixed at 3 so that the two dates differ and swapped columns would show:
            // the first entry is issued on 1 October and sold on the 3rd. The entry with DZIEN 32
            // still has a real date of sale.
            if (w.dataSprzedazy) t.ustawDate("DATASPRZ", xb::Data(2024, w.miesiac, 3));
            t.ustawTekst("SPRZNAZWA1", "Żółw Sp. z o.o.");
            t.ustawTekst("NAZWA1", w.nazwa1);
            t.ustawTekst("NAZWA2", w.nazwa2);
            t.ustawTekst("ADRES", w.adres);
            t.ustawTekst("NIP", w.nip);
            t.ustawTekst("WALUTA", w.waluta);
            t.ustawTekst("PLATNOSC", "przelew");
            t.ustawTekst("PLATNAZWA1", "Płatnik");
            t.ustawTekst("PLATADRES", "Gdańsk");
            t.ustawTekst("PLATNIP", "PL123");
            // Holds a Polish letter on purpose: the test of both letter modes expects it unchanged
            // even when the names around it lose theirs.
            t.ustawTekst("ZNACZNIK", "Ż1");
            t.ustawTekst("KODYGTU", w.gtu);
            t.ustawCalkowita("TERMIN", w.termin);
            t.ustawPieniadze("NETTO_23", M(w.netto23));
            t.ustawPieniadze("NETTO_8", M(w.netto8));
            t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
        });
    }
    // The register window on October 2024.
    std::unique_ptr<TfrmRejestrFaktur> Okno() const
    {
        UslugiRejestru uslugi;
        UstawEksporty(uslugi);
        auto o = std::make_unique<TfrmRejestrFaktur>(uslugi);
        o->BiezacyRok = 2024;
        // A null window tells the caller that the year did not open; each test checks for it
        // before going on.
        if (!o->OtworzRok(2024)) return nullptr;
        // The list counts from 0 and the filter from 1, so October is 9 here and 10 in the next
        // line.
        o->cbMiesiac->setCurrentIndex(9);
        o->FiltrujMiesiac(10);
        return o;
    }
    // Holds only while the Documents folder is the one set by the constructor. Tests that call
    // UstawDokumenty again build the path themselves.
    fs::path CelDbf() const { return dokumenty / "Rejestr_październik_2024.dbf"; }

    fs::path dokumenty, bin;
    // PATH as it was before the constructor changed it.
    QByteArray sciezka;
};

// The chooser answered: Excel or Open Office, the letter box.
void WybierzWDialogu(NagrywaneKomunikaty& k, bool excel, bool bezPolskich)
{
    // The handler runs later, when the export opens the chooser, and by then this function has
    // returned. That is why it captures copies; references to the parameters would dangle. Call
    // this before clicking the export button.
    k.ObsluzOkno([=](QDialog& d) {
        auto* rb = d.findChild<QRadioButton*>(excel ? QStringLiteral("rbExcel") : QStringLiteral("rbOpen"));
        // A click and not setChecked, so that the dialog gets the same signals as from a user.
        rb->click();
        auto* cb = d.findChild<QCheckBox*>(QStringLiteral("cbBezPolskichZnakow"));
        // The box starts from the stored settings, so it is clicked only when its state differs
        // from the one wanted.
        if (cb->isChecked() != bezPolskich) cb->click();
        d.findChild<QPushButton*>(QStringLiteral("bbtnOK"))->click();
    });
}

// python3-dbfread with the code page the language byte names.
QJsonObject CzytajDbf(const fs::path& plik)
{
    // Values come back as text. An empty field gives "", a float four decimals (133.81 becomes
    // "133.8100"), a date its ISO form. With 'strict' a byte that the code page does not know ends
    // the script with an error instead of being replaced.
    static const char* skrypt = R"(
import json, sys
from dbfread import DBF
t = DBF(sys.argv[1], char_decode_errors='strict')
def w(v):
    if v is None: return ''
    if isinstance(v, float): return '%.4f' % v
    return str(v)
print(json.dumps({'kodowanie': t.encoding, 'pola': [f.name for f in t.fields],
                  'rekordy': [{k: w(v) for k, v in r.items()} for r in t]}))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(skrypt), Q(plik)});
    // A start that fails, a minute without an end or a Python error all give an empty object. The
    // caller then fails on its first comparison, with Python's message in the log for a script
    // that broke.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// LibreOffice headless converts the file to UTF-8 CSV; its text, empty when it could not.
QString CsvLibreOffice(const fs::path& plik, const QString& filtr, const fs::path& folder)
{
    fs::create_directories(folder);
    // A profile of its own inside the output folder keeps the run apart from the user's profile
    // and from a LibreOffice already running with it.
    QStringList arg{QStringLiteral("-env:UserInstallation=file://") + Q(folder / "profil"), QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                    QStringLiteral("--outdir"), Q(folder)};
    // Without a filter LibreOffice works out the file type itself, as for "eksport.xls". A table
    // needs the filter because it names the code page.
    if (!filtr.isEmpty()) arg << QStringLiteral("--infilter=") + filtr;
    arg << Q(plik);
    QProcess p;
    p.start(QString::fromLatin1(Sciezka0), arg);
    if (!p.waitForFinished(180000)) return {};
    // The output takes the input's name with the last extension replaced: "eksport.xls" gives
    // "eksport.csv". Whether this file can be opened decides success; the exit code is not looked
    // at.
    QFile f(Q(folder / (plik.stem().string() + ".csv")));
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << p.readAllStandardOutput() << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// The tests share one course: Instalacja, entries, window, then the recorders for message boxes
// and for the desktop, the scripted answers, and the click. Answers must be set before the click,
// because the click returns only when the export is over. What was shown, written and opened is
// then checked directly after it.
class TestEksportRejestru : public QObject {
    Q_OBJECT

private slots:
    // In test mode QStandardPaths does not read "user-dirs.dirs", and the Documents folder set by
    // Instalacja would have no effect.
    void initTestCase() { QStandardPaths::setTestModeEnabled(false); }

    // Both letter modes: the code page and its language byte, converted and
    // unconverted fields, amounts and dates, the impossible date told once and
    // its DATAWYSTAW left empty; LibreOffice reads the same names; the opener.
    void eksportDbfObaTryby_data()
    {
        // The flags change together, so two rows cover both letter modes and both openers. The
        // crossed pairs occur in eksportOdmowaCelu (Excel, letters kept) and eksportBezSoffice
        // (Open Office, letters converted).
        QTest::addColumn<bool>("bezPolskich");
        QTest::addColumn<bool>("excel");
        QTest::newRow("852, Open Office") << false << false;
        QTest::newRow("1250, Excel") << true << true;
    }
    void eksportDbfObaTryby()
    {
        QFETCH(bool, bezPolskich);
        QFETCH(bool, excel);
        Instalacja inst;
        inst.Zasiej(std::vector<Wpis>(std::begin(Wpisy), std::end(Wpisy)));
        auto okno = inst.Okno();
        QVERIFY(okno);
        // Four entries were stored; the November one is outside the filter.
        QCOMPARE(okno->LiczbaWierszy(), 3);
        // Checked before the click: if the temporary folder were not in force, the test would end
        // here and not write into the user's own Documents.
        QCOMPARE(KatalogDokumentow(), Q(inst.dokumenty));
        QCOMPARE(okno->bbtnEksportDoExcela->toolTip(), QStringLiteral("Eksport wyników\ndo arkusza Excel"));
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzWDialogu(*k, excel, bezPolskich);
        okno->bbtnEksportDoExcela->click();

        QCOMPARE(k->okna(), QStringList{QStringLiteral("frmWyborAplikacji")});
        QCOMPARE(Ustawienia.Lokalne.CzyExcel, excel);
        QCOMPARE(Ustawienia.Lokalne.KonwertujEksport, bezPolskich);
        // The chooser is recorded under okna, not here, so the single call is the message about
        // the impossible date.
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć."));
        const fs::path cel = inst.CelDbf();
        QVERIFY(fs::exists(cel));
        // One entry in the folder means that no working file was left beside the table.
        QCOMPARE(std::distance(fs::directory_iterator(inst.dokumenty), fs::directory_iterator()), 1);

        const std::string b = Bajty(cel);
        // Byte 29 of a DBF header is the language byte, by which a reader picks the code page.
        QCOMPARE(uint8_t(b[29]), bezPolskich ? uint8_t(0xC8) : uint8_t(0x64));
        // The header is 32 bytes plus 32 for each of the 25 fields, 32 * 26 = 832, and one closing
        // byte, so records start at 833. They must be padded with blanks, not zero bytes; a zero
        // is accepted only as the very last byte of the file.
        QVERIFY(b.find('\0', 32 * 26 + 1) == std::string::npos || b.find('\0', 32 * 26 + 1) > b.size() - 2);
        if (!bezPolskich) {
            // The literal is split after \xa2 because the next letter, "d", is a hexadecimal digit
            // and would be read as part of the escape.
            QVERIFY(b.find("\x9d\xa2" "dzka Sp\xa2\x88ka \xe0\xab\x88") != std::string::npos);  // "Łódzka Spółka Óźł" in 852
            QVERIFY(b.find("ul. \xbd\xa2\x88ta 1 ?") != std::string::npos);                   // no euro sign in 852
        }

        const QJsonObject t = CzytajDbf(cel);
        QCOMPARE(t["kodowanie"].toString(), bezPolskich ? QStringLiteral("cp1250") : QStringLiteral("cp852"));
        QCOMPARE(t["pola"].toArray().size(), 25);
        const QJsonArray r = t["rekordy"].toArray();
        QCOMPARE(r.size(), 3);
        const QJsonObject a = r[0].toObject();
        QCOMPARE(a["NUMER"].toString(), QStringLiteral("1/10/2024"));
        QCOMPARE(a["SPRZEDAWCA"].toString(), bezPolskich ? QStringLiteral("Zolw Sp. z o.o.") : QStringLiteral("Żółw Sp. z o.o."));
        QCOMPARE(a["NAZWA"].toString(), bezPolskich ? QStringLiteral("Lodzka Spolka Ozl") : QStringLiteral("Łódzka Spółka Óźł"));
        // Only Polish letters are converted, so the euro sign survives where the code page has it,
        // in 1250, and becomes "?" in 852.
        QCOMPARE(a["ADRES"].toString(), bezPolskich ? QStringLiteral("ul. Zolta 1 €") : QStringLiteral("ul. Żółta 1 ?"));
        QCOMPARE(a["NIP"].toString(), QStringLiteral("526-000-12-46"));
        QCOMPARE(a["ZNACZNIK"].toString(), QStringLiteral("Ż1"));  // never converted
        QCOMPARE(a["DATAWYSTAW"].toString(), QStringLiteral("2024-10-01"));
        QCOMPARE(a["DATASPRZED"].toString(), QStringLiteral("2024-10-03"));
        QCOMPARE(a["NETTO_23"].toString(), QStringLiteral("100.0050"));
        QCOMPARE(a["NETTO_8"].toString(), QStringLiteral("10.0000"));
        // At 23 % the net 100.0050 gives 123.00615, or 123.01 to two places; at 8 % the net 10.00
        // gives 10.80.
        QCOMPARE(a["BRUTTO"].toString(), QStringLiteral("133.8100"));  // 123.01 + 10.80
        QCOMPARE(a["ZAPLACONO"].toString(), QStringLiteral("50.0000"));
        QCOMPARE(a["TERMIN"].toString(), QStringLiteral("14"));
        QCOMPARE(a["PLATNIK"].toString(), bezPolskich ? QStringLiteral("Platnik   Gdansk") : QStringLiteral("Płatnik   Gdańsk"));
        QCOMPARE(a["PLATNOSC"].toString(), QStringLiteral("przelew"));
        QCOMPARE(r[1].toObject()["WALUTA"].toString(), QStringLiteral("***"));
        // A date that was never stored and the impossible one below both have to read back as
        // empty fields, not as some default day.
        QCOMPARE(r[1].toObject()["DATASPRZED"].toString(), QString());
        QCOMPARE(r[2].toObject()["DATAWYSTAW"].toString(), QString());
        // With letters kept, the replacement puts "ł" in place of "ł" and changes nothing, so one
        // line serves both modes.
        QCOMPARE(r[2].toObject()["NAZWA"].toString(), QStringLiteral("Zła Data").replace(u'ł', bezPolskich ? u'l' : u'ł'));

        // The Excel choice hands the table to the desktop's opener; the Open Office choice starts
        // "soffice" with the table as its only argument. The recorded path is that of the stub,
        // which shows that the program was looked up on PATH.
        if (excel) {
            QCOMPARE(powloka.otwarte, QStringList{Q(cel)});
            QVERIFY(powloka.uruchomione.isEmpty());
        } else {
            QVERIFY(powloka.otwarte.isEmpty());
            QCOMPARE(powloka.uruchomione, QStringList{Q(inst.bin / "soffice")});
            QCOMPARE(powloka.argumenty, QList<QStringList>{QStringList{Q(cel)}});
        }

        // LibreOffice reads the table with the code page named to it
        if (!QFile::exists(QString::fromLatin1(Sciezka0))) QSKIP("LibreOffice is not installed");
        const QString csv = CsvLibreOffice(cel, bezPolskich ? QStringLiteral("dBase:33") : QStringLiteral("dBase:25"), inst.tmp / "lo");
        QVERIFY2(!csv.isEmpty(), "LibreOffice did not read the table");
        QVERIFY2(csv.contains(bezPolskich ? QStringLiteral("Lodzka Spolka Ozl") : QStringLiteral("Łódzka Spółka Óźł")), qPrintable(csv));
        QVERIFY(csv.contains(QStringLiteral("526-000-12-46")));
        // The decimal sign follows the locale LibreOffice runs with, so both are accepted.
        QVERIFY(csv.contains(QStringLiteral("133.81")) || csv.contains(QStringLiteral("133,81")));
    }

    // "eksport.xls": titles, values, formats, fills, borders, widths and heights
    // as xlrd reads them; LibreOffice reads it too; the desktop opens it.
    void eksportXls()
    {
        Instalacja inst;
        inst.Zasiej(std::vector<Wpis>(std::begin(Wpisy), std::end(Wpisy)));
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        // First the question is answered No: it must be the only box, and no workbook may appear.
        k->Odpowiedz(WynikNie);
        okno->bbtnDoArkusza->click();
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Czy wykonać eksport do arkusza kalkulacyjnego ?"));
        QCOMPARE(k->wywolania()[0].tytul, QStringLiteral(" PYTANIE"));
        const fs::path cel = inst.roboczy / "eksport.xls";
        QVERIFY(!fs::exists(cel));

        k->Odpowiedz(WynikTak);
        okno->bbtnDoArkusza->click();
        // The recorder keeps counting from the refused attempt: one question then, now a second
        // question and the message about the impossible date.
        QCOMPARE(k->wywolania().size(), 3);
        QCOMPARE(k->wywolania()[2].tekst, QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć."));
        QCOMPARE(powloka.otwarte, QStringList{Q(cel)});

        const QJsonObject x = CzytajXls(cel);
        QCOMPARE(x["ostrzezenia"].toArray().size(), 0);
        const QJsonObject a = x["arkusze"].toArray()[0].toObject();
        // Two title rows and three entries; the columns run from 0 to 45.
        QCOMPARE(a["wierszy"].toInt(), 5);
        QCOMPARE(a["kolumn"].toInt(), 46);
        const QJsonObject wiersze = a["wiersze"].toObject();
        QCOMPARE(wiersze["0"].toObject()["wysokosc"].toDouble(), 18.0);
        QCOMPARE(wiersze["1"].toObject()["wysokosc"].toDouble(), 25.0);
        const QJsonObject s0 = wiersze["0"].toObject()["styl"].toObject();
        QVERIFY(s0["pogrubiona"].toBool());
        QCOMPARE(s0["rozmiar"].toDouble(), 12.0);
        QCOMPARE(s0["poziomo"].toInt(), 2);
        QCOMPARE(s0["pionowo"].toInt(), 1);
        const QJsonObject kol = a["kolumny"].toObject();
        struct Kol {
            int k;
            const char* tytul;
            double szer;
            const char* fill;
        };
        // A sample of the title row with its first and last column and each fill colour that is
        // expected. Titles with a line break rely on the wrapping checked below.
        for (const Kol& c : {Kol{0, "Lp", 5, "CCCCFF"}, Kol{2, "Data\r\nwystawienia", 10, "CCCCFF"}, Kol{4, "Nazwa nabywcy", 30, "CCCCFF"},
                             Kol{8, "Netto\r\nzwolniony", 11, "FFFF99"}, Kol{19, "NETTO", 11, "FFFF99"},
                             Kol{20, "VAT\r\n3 %", 11, "FFCC99"}, Kol{37, "BRUTTO", 11, "FFFF00"},
                             Kol{40, "Termin\r\npłatności", 12, "CCCCFF"}, Kol{45, "MPP", 5, "CCCCFF"}}) {
            const QJsonObject t = KomorkaXls(a, 1, c.k);
            QCOMPARE(t["wartosc"].toString(), QString::fromUtf8(c.tytul));
            const QJsonObject st = t["styl"].toObject();
            QCOMPARE(st["wypelnienie"].toString(), QString::fromLatin1(c.fill));
            // The parentheses keep the commas inside the braces from being taken as separators of
            // the macro's arguments.
            QCOMPARE(st["ramka"].toArray(), (QJsonArray{2, 2, 2, 2}));
            QCOMPARE(st["kolorRamki"].toArray()[0].toString(), QStringLiteral("000000"));
            QVERIFY(st["zawijaj"].toBool());
            QCOMPARE(st["rozmiar"].toDouble(), 10.0);
            QCOMPARE(st["poziomo"].toInt(), 2);
            QCOMPARE(kol[QString::number(c.k)].toDouble(), c.szer);
        }
        // values, kinds and formats of the first entry
        struct Kom {
            // Rows 0 and 1 hold titles, so the first entry is in row 2. A null format means the
            // amount format in kw, and an empty value skips the comparison of the value while the
            // kind and the style are still checked.
            int w, k;
            const char* rodzaj;
            const char* wartosc;
            const char* format;
            int poziomo;
        };
        const QString kw = QStringLiteral("#,##0.00_);(#,##0.00)");
        // Dates are day counts: 45566 is 1 October 2024, and a term of 14 days makes the due date
        // 45580. The second entry has term 0, so its due date is its date of issue, 45570. The
        // third has no valid date of issue, so that cell and the due date are blank, yet both keep
        // the date format. An empty currency shows as PLN and "***" as "**PLN**".
        for (const Kom& c : {Kom{2, 0, "liczba", "1.0", "0", 3}, Kom{2, 1, "tekst", "1/10/2024", "@", 3},
                             Kom{2, 2, "data", "45566.0", "dd.mm.yyyy", 2}, Kom{2, 3, "data", "45568.0", "dd.mm.yyyy", 2},
                             Kom{2, 4, "tekst", "Łódzka Spółka Óźł ", "@", 1}, Kom{2, 5, "tekst", "ul. Żółta 1 €", "@", 1},
                             Kom{2, 7, "tekst", "PLN", "@", 2}, Kom{2, 18, "liczba", "100.005", nullptr, 3},
                             Kom{2, 15, "liczba", "10.0", nullptr, 3}, Kom{2, 27, "liczba", "23.0", nullptr, 3},
                             Kom{2, 37, "liczba", "133.81", nullptr, 3}, Kom{2, 38, "tekst", "przelew", "@", 2},
                             Kom{2, 39, "liczba", "50.0", nullptr, 3}, Kom{2, 40, "data", "45580.0", "dd.mm.yyyy", 2},
                             Kom{2, 41, "tekst", "Płatnik  ", "@", 1}, Kom{2, 42, "tekst", "Gdańsk", "@", 1},
                             Kom{2, 44, "tekst", "Ż1", "@", 2}, Kom{2, 45, "tekst", "TAK", "@", 2},
                             Kom{3, 0, "liczba", "2.0", "0", 3}, Kom{3, 3, "pusta", "", "dd.mm.yyyy", 2},
                             Kom{3, 7, "tekst", "**PLN**", "@", 2}, Kom{3, 40, "data", "45570.0", "dd.mm.yyyy", 2}, Kom{4, 40, "pusta", "", "dd.mm.yyyy", 2},
                             Kom{3, 45, "tekst", "-", "@", 2}, Kom{4, 2, "pusta", "", "dd.mm.yyyy", 2},
                             Kom{4, 3, "data", "45568.0", "dd.mm.yyyy", 2}, Kom{4, 7, "tekst", "EUR", "@", 2}}) {
            const QJsonObject o = KomorkaXls(a, c.w, c.k);
            // All cells share this line, so the message gives the row and column of the one not
            // found.
            QVERIFY2(!o.isEmpty(), qPrintable(QStringLiteral("%1,%2").arg(c.w).arg(c.k)));
            QCOMPARE(o["rodzaj"].toString(), QString::fromLatin1(c.rodzaj));
            if (*c.wartosc) QCOMPARE(o["wartosc"].toString(), QString::fromUtf8(c.wartosc));
            const QJsonObject st = o["styl"].toObject();
            QCOMPARE(st["format"].toString(), c.format ? QString::fromLatin1(c.format) : kw);
            QCOMPARE(st["poziomo"].toInt(), c.poziomo);
            QCOMPARE(st["pionowo"].toInt(), 1);
            QCOMPARE(st["ramka"].toArray(), (QJsonArray{1, 1, 1, 1}));
            QCOMPARE(st["rozmiar"].toDouble(), 10.0);
        }

        // The checks up to here do not need LibreOffice; without it only the rest is skipped.
        if (!QFile::exists(QString::fromLatin1(Sciezka0))) QSKIP("LibreOffice is not installed");
        const QString csv = CsvLibreOffice(cel, {}, inst.tmp / "lo");
        QVERIFY2(csv.contains(QStringLiteral("Łódzka Spółka Óźł")), qPrintable(csv));
        QVERIFY(csv.contains(QStringLiteral("**PLN**")));
        // The CSV carries the date as the cell displays it, so this also checks the date format.
        QVERIFY(csv.contains(QStringLiteral("01.10.2024")));
        QVERIFY(csv.contains(QStringLiteral("133.81")) || csv.contains(QStringLiteral("133,81")));
    }

    // A save that fails is told with the file named, and the older file is still opened.
    void eksportXlsBladZapisu()
    {
        Instalacja inst;
        inst.Zasiej({Wpisy[0]});
        auto okno = inst.Okno();
        QVERIFY(okno);
        const fs::path cel = inst.roboczy / "eksport.xls";
        // A folder with something in it stands where the workbook goes. It can be neither written
        // to as a file nor replaced by one, and unlike a file permission this also stops a test
        // run as root.
        fs::create_directories(cel / "zajety");
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        k->Odpowiedz(WynikTak);
        okno->bbtnDoArkusza->click();
        // The question and then the error.
        QCOMPARE(k->wywolania().size(), 2);
        QVERIFY(k->wywolania()[1].tekst.startsWith(
            QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą")));
        QVERIFY(k->wywolania()[1].tekst.contains(Q(cel)));
        QCOMPARE(k->wywolania()[1].tytul, QStringLiteral(" BŁĄD !"));
        QVERIFY(fs::is_directory(cel));
        QVERIFY(powloka.otwarte.isEmpty());  // no older workbook to show
    }

    // The Documents folder inside the data or the program folder, also through
    // a link, is refused: the file named, nothing written, nothing opened.
    void eksportOdmowaCelu_data()
    {
        QTest::addColumn<QString>("przypadek");
        QTest::newRow("w folderze danych") << QStringLiteral("dane");
        QTest::newRow("link do folderu programu") << QStringLiteral("link");
        QTest::newRow("sam folder danych") << QStringLiteral("dane0");
    }
    void eksportOdmowaCelu()
    {
        QFETCH(QString, przypadek);
        Instalacja inst;
        inst.Zasiej({Wpisy[0]});
        fs::path d;
        if (przypadek == u"dane") {
            d = inst.dane / "Dokumenty";
            fs::create_directories(d);
        } else if (przypadek == u"dane0") {
            d = inst.dane;
        } else {
            d = inst.tmp / "Moje";
            // The path as written lies outside the program folder; only following the link shows
            // that it leads into it.
            fs::create_directory_symlink(inst.program, d);
        }
        inst.UstawDokumenty(d);
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzWDialogu(*k, true, false);
        // Counted beforehand because the data and program folders may hold files of their own; the
        // export must leave the number as it was.
        const auto przed = std::distance(fs::directory_iterator(d), fs::directory_iterator());
        okno->bbtnEksportDoExcela->click();
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("Rejestr_październik_2024.dbf")));
        QVERIFY(k->wywolania()[0].tekst.contains(QStringLiteral("folderze danych lub programu")));
        QCOMPARE(std::distance(fs::directory_iterator(d), fs::directory_iterator()), przed);
        QVERIFY(powloka.otwarte.isEmpty() && powloka.uruchomione.isEmpty());
    }

    // A table that cannot be written (a folder stands where it goes) is told
    // with the file named; nothing is opened.
    void eksportDbfBladZapisu()
    {
        Instalacja inst;
        inst.Zasiej({Wpisy[0]});
        inst.UstawDokumenty(inst.tmp / "brak");
        // This also makes the Documents folder, so the export meets no obstacle before the table's
        // own name.
        fs::create_directories(inst.tmp / "brak" / "Rejestr_październik_2024.dbf");
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzWDialogu(*k, true, true);
        okno->bbtnEksportDoExcela->click();
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY(k->wywolania()[0].tekst.startsWith(QStringLiteral("Nie udało się zapisać pliku ")
                                                   + Q(inst.tmp / "brak" / "Rejestr_październik_2024.dbf")));
        QVERIFY(powloka.otwarte.isEmpty() && powloka.uruchomione.isEmpty());
    }

    // No "soffice" on PATH: the table is written and the failed start is told with it named.
    void eksportBezSoffice()
    {
        Instalacja inst;
        inst.Zasiej({Wpisy[0]});
        fs::create_directories(inst.tmp / "pusty");
        // PATH is now one empty folder, which hides the stub as well as any installed "soffice".
        // It has to come after Instalacja, whose constructor sets PATH too.
        qputenv("PATH", Q(inst.tmp / "pusty").toUtf8());
        auto okno = inst.Okno();
        QVERIFY(okno);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzWDialogu(*k, false, true);
        okno->bbtnEksportDoExcela->click();
        QVERIFY(fs::exists(inst.CelDbf()));
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tekst,
                 QStringLiteral("Nie udało się uruchomić programu soffice z plikiem %1.").arg(Q(inst.CelDbf())));
        QVERIFY(powloka.otwarte.isEmpty() && powloka.uruchomione.isEmpty());
    }

    // 70 000 entries do not fit one sheet: told with the count and "Eksport",
    // nothing written or opened.
    void eksport70000DoArkusza()
    {
        Instalacja inst;
        {
            // The block ends the life of this year object before the table is opened for exclusive
            // use below.
            const UstawieniaRejestru u = UstawieniaRejestruProgramu();
            RokRejestru r(u, 2024);
            QVERIFY(r.OtworzRok(2024));
        }
        {
            auto t = xb::Tabela::otworz(inst.dane, "N_reje24.dbf", xb::Tryb::Wylaczny);
            for (int i = 0; i < 70000; ++i) {
                t.dopisz();
                // Keys run from 2024100000 to 2024169999 without a repeat. Past the first of them
                // the digits no longer match the day, which is stored separately.
                t.ustawCalkowita("KLUCZ", 2024100000 + i);
                t.ustawCalkowita("MIESIAC", 10);
                // Days stay within 1 to 28, so no impossible date adds a message of its own to the
                // two counted below.
                t.ustawCalkowita("DZIEN", 1 + i % 28);
                t.ustawPieniadze("NETTO_23", M("1.00"));
                t.zatwierdz();
            }
        }
        // The rows went into the table alone, so the file beside it is dropped before the window
        // opens the year. The count below shows that all 70000 are then found.
        fs::remove(inst.dane / "N_reje24.nsx");
        auto okno = inst.Okno();
        QVERIFY(okno);
        QCOMPARE(okno->LiczbaWierszy(), 70000);
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        k->Odpowiedz(WynikTak);
        // A sheet of this format has 65536 rows, fewer than the entries, so the answer Yes must
        // lead to a refusal.
        okno->bbtnDoArkusza->click();
        QCOMPARE(k->wywolania().size(), 2);
        QVERIFY(k->wywolania()[1].tekst.contains(QStringLiteral("70000")));
        QVERIFY(k->wywolania()[1].tekst.contains(QStringLiteral("\"Eksport\"")));
        QVERIFY(!fs::exists(inst.roboczy / "eksport.xls"));
        QVERIFY(powloka.otwarte.isEmpty());
    }

    // Stopped half way (Cancel of the progress window), both exports keep the
    // earlier file and leave nothing beside it.
    void eksportPrzerwanyZostawiaPoprzedni()
    {
        Instalacja inst;
        inst.Zasiej(std::vector<Wpis>(std::begin(Wpisy), std::end(Wpisy)));
        // The exports are called without the window here, so that the exception itself can be
        // seen. The view is built on this year object, which must outlive it.
        RokRejestru rok(UstawieniaRejestruProgramu(), 2024);
        QVERIFY(rok.OtworzRok(2024));
        WidokRejestru widok(rok);
        // With true the view holds all four entries, the November one included, as the count below
        // confirms.
        widok.FiltrujMiesiac(10, true);
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        const ZrodloEksportu z = ZrodloZWidoku(u, widok, 2024);
        QCOMPARE(z.liczba, size_t(4));
        // True means go on, in spite of the name: the export continues at 0 and 1 and stops at 2
        // of the 4 entries, when part of the output is already done.
        const auto przerwij = [](size_t n) { return n < 2; };
        for (const fs::path& cel : {inst.dokumenty / "a.dbf", inst.roboczy / "eksport.xls"}) {
            // The stream closes at the end of the statement, so the text is on disk before the
            // export starts.
            std::ofstream(cel) << "poprzedni";
            const bool dbf = cel.extension() == ".dbf";
            QVERIFY_THROWS_EXCEPTION(EksportPrzerwany, dbf ? ZapiszEksportDbf(u, z, cel, false, {}, przerwij)
                                                           : ZapiszEksportXls(u, z, cel, przerwij));
            QCOMPARE(Bajty(cel), std::string("poprzedni"));
            QStringList pliki;
            // The log "Proglog.txt" may lie in the working folder and is no leftover of the
            // export, so it is passed over. Any other name would appear in the comparison below.
            for (const auto& e : fs::directory_iterator(cel.parent_path()))
                if (e.path().filename() != "Proglog.txt") pliki << Q(e.path().filename());
            QCOMPARE(pliki.join(u','), Q(cel.filename()));
        }
    }

    // The progress window counts the entries; its Cancel stops the export from
    // the window: the earlier file stays, nothing is opened.
    void eksportOknoPostepuAnuluj()
    {
        Instalacja inst;
        std::vector<Wpis> wpisy(300, Wpisy[0]);
        // Steps of 100 make the keys differ and keep their last two digits. Month and day have
        // their own fields, so the last key, 2024130001, still belongs to 1 October.
        for (size_t i = 0; i < wpisy.size(); ++i) wpisy[i].klucz += int64_t(i) * 100;
        inst.Zasiej(wpisy);
        auto okno = inst.Okno();
        QVERIFY(okno);
        QCOMPARE(okno->LiczbaWierszy(), 300);
        std::ofstream(inst.CelDbf()) << "poprzedni";
        PodstawioneKomunikaty k;
        PodstawionaPowloka powloka;
        WybierzWDialogu(*k, true, true);
        QString etykieta;
        // Set before the click because the click does not return until the export ends; the timer
        // fires when the export lets events through. A QVERIFY that fails in here leaves only the
        // lambda, but the label then stays empty and the comparison after the click fails.
        QTimer::singleShot(0, [&] {
            auto* p = okno->findChild<QProgressDialog*>(QStringLiteral("frmPostepEksportu"));
            QVERIFY(p);
            etykieta = p->labelText();
            p->cancel();
        });
        okno->bbtnEksportDoExcela->click();
        QCOMPARE(etykieta, QStringLiteral("Eksport: 100 z 300"));
        QCOMPARE(Bajty(inst.CelDbf()), std::string("poprzedni"));
        QCOMPARE(std::distance(fs::directory_iterator(inst.dokumenty), fs::directory_iterator()), 1);
        // Cancelling is the user's own choice, so no message follows it.
        QVERIFY(k->wywolania().isEmpty());
        QVERIFY(powloka.otwarte.isEmpty() && powloka.uruchomione.isEmpty());
    }

    // The chooser: starts from the settings, the hint follows the choice, Cancel
    // keeps the settings; a picture of it with the hint shown.
    void eksportWyborAplikacji()
    {
        Instalacja inst;
        // The hint is expected only for Open Office with the Polish letters kept.
        struct Przypadek {
            bool excel, bez, podpowiedz;
        };
        for (const Przypadek& p : {Przypadek{true, true, false}, Przypadek{true, false, false},
                                   Przypadek{false, true, false}, Przypadek{false, false, true}}) {
            Ustawienia.Lokalne.CzyExcel = p.excel;
            Ustawienia.Lokalne.KonwertujEksport = p.bez;
            PodstawioneKomunikaty k;
            // Starts as the opposite of what is expected, so the test also fails if the handler
            // never runs.
            bool widoczna = !p.podpowiedz;
            k->ObsluzOkno([&](QDialog& d) {
                auto& o = static_cast<TfrmWyborAplikacji&>(d);
                QCOMPARE(o.windowTitle(), QStringLiteral("Wybór aplikacji"));
                QCOMPARE(o.rbExcel->isChecked(), p.excel);
                QCOMPARE(o.cbBezPolskichZnakow->isChecked(), p.bez);
                // isHidden and not isVisible: a widget in a window that has not been shown counts
                // as not visible whatever its own setting.
                widoczna = !o.lblProsze->isHidden();
                // The clicks take the hint through shown, hidden and shown again. They end at Open
                // Office with the box clear, which differs from the settings in the first three
                // cases, so Cancel really has a changed choice to drop.
                o.rbOpen->click();
                if (o.cbBezPolskichZnakow->isChecked()) o.cbBezPolskichZnakow->click();
                QVERIFY(!o.lblProsze->isHidden());
                o.cbBezPolskichZnakow->click();
                QVERIFY(o.lblProsze->isHidden());
                o.cbBezPolskichZnakow->click();
                // Only the last case saves the picture, taken while the hint is on display.
                if (p.podpowiedz) {
                    o.show();
                    o.grab().save(SciezkaZrzutu(QStringLiteral("wybor-aplikacji.png")));
                }
                o.bbtnAnuluj->click();
            });
            // False means the chooser was cancelled; the settings must then hold the values given
            // before it opened.
            QVERIFY(!WybierzAplikacje());
            QCOMPARE(widoczna, p.podpowiedz);
            QCOMPARE(Ustawienia.Lokalne.CzyExcel, p.excel);
            QCOMPARE(Ustawienia.Lokalne.KonwertujEksport, p.bez);
        }
    }
};

QTEST_MAIN(TestEksportRejestru)
#include "tst_eksport_rejestru.moc"
