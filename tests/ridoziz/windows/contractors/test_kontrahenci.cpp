// The contractors table logic, the turnover statement and the spreadsheet
// export, without windows.
#include "Kontrahenci.h"

#include "KontraheArkusz.h"
#include "KontraheDane.h"
#include "KontraheObroty.h"
#include "Skoroszyt.h"
#include "CzytajXls.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <set>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Names of the records the table's filter and order pass.
QStringList Nazwy(xb::Tabela& t)
{
    // The walk moves the table's current record and ends past the last one, so checks on the
    // current record must come before a call to this.
    QStringList n;
    for (t.pierwszy(); !t.eof(); t.nastepny()) n << QString::fromStdString(t.tekst("NAZWA1"));
    return n;
}

// Reads the table back with a Python script in a separate process, so the checks see the file on
// disk and not what the library holds in memory. A failed script adds a test failure, but what it
// printed is still returned.
std::string Dbfread(const fs::path& plik)
{
    QProcess p;
    p.start(QStringLiteral(TESSAVO_PYTHON), {QStringLiteral(TESSAVO_SKRYPT_DBFREAD), Q(plik)});
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

}  // namespace

TEST(Kontrahenci, TaxNumberSplitAtCharacter13AndJoinedBack)
{
    // The number typed, then what the NIP field (first 13 characters) and its continuation (the
    // rest) must hold. "DE123456789012345678" has 20 characters: 13 make "DE12345678901" and the
    // other 7 make "2345678".
    struct {
        const char* nip;
        const char* pole;
        const char* ciag;
    } const tabela[] = {
        {"", "", ""},
        {"1234567890", "1234567890", ""},
        {"PL 5261040828", "PL 5261040828", ""},
        {"DE123456789012345678", "DE12345678901", "2345678"},
        {"123456789012 X", "123456789012 ", "X"},
        {"123456789012345678901234567890", "1234567890123", "45678901234567890"},
    };
    Foldery f;
    xb::Tabela t = f.Kontrahenci();
    int64_t kod = 0;
    for (const auto& w : tabela) {
        SCOPED_TRACE(w.nip);
        const CzesciNIP c = PodzielNIP(S(w.nip));
        EXPECT_EQ(c.nip, S(w.pole));
        EXPECT_EQ(c.nipcd, S(w.ciag));
        DaneKontrahenta d;
        d.Nazwa1 = QStringLiteral("Firma");
        d.NIP = S(w.nip);
        // The table is not cleared between rows, so six adds give codes 1 to 6; the last is
        // checked after the loop. The add leaves the table on the new record, which the reads
        // below depend on.
        kod = DodajKontrahenta(t, d, {});
        // The field reads back without trailing blanks, so the expected text is cut the same way:
        // "123456789012 " has its last non-blank at index 11 and keeps 12 characters. For ""
        // find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty string.
        EXPECT_EQ(t.tekst("NIP"), std::string(w.pole).substr(0, std::string(w.pole).find_last_not_of(' ') + 1));
        // a blank at character 13 survives the field's trailing-blank trim
        EXPECT_EQ(CzytajKontrahenta(t).NIP, S(w.nip));
        EXPECT_EQ(NIPKontrahenta(t), S(w.nip));
    }
    EXPECT_EQ(kod, 6);
}

TEST(Kontrahenci, IdentityNumberOfOtherKindsIsNeverOverwritten)
{
    // Kind and number in the record, the number shown, the number handed back on save, then kind
    // and number expected afterwards. Kinds P, N and 2 are shown with a leading "_", and a value
    // handed back with that mark leaves both fields as they were. Kind 2 without a number still
    // shows "_", so its kind is not lost.
    struct {
        const char* typ;
        const char* numer;
        const char* pokazany;
        const char* wpisany;
        const char* typPo;
        const char* numerPo;
    } const tabela[] = {
        {"P", "ABC123", "_ABC123", "_ABC123", "P", "ABC123"},
        {"N", "X1", "_X1", "_X1", "N", "X1"},
        {"2", "", "_", "_", "2", ""},
        {"1", "AB123", "AB123", "CD456", "1", "CD456"},
        {"", "", "", "XY9", "1", "XY9"},
        {"", "", "", "  ", "", ""},
        // cleared by the user: not brought back
        {"1", "AB123", "AB123", "", "1", ""},
    };
    Foldery f;
    int64_t kod = 0;
    for (const auto& w : tabela) {
        SCOPED_TRACE(std::string(w.typ) + "/" + w.numer + " -> " + w.wpisany);
        f.Dodaj({{++kod, "Firma", "", "", "", "", "", false, false, w.typ, w.numer}});
        xb::Tabela t = f.Kontrahenci();
        ASSERT_TRUE(Foldery::IdzDoKodu(t, kod));
        DaneKontrahenta d = CzytajKontrahenta(t);
        EXPECT_EQ(d.NrDowodu, S(w.pokazany));
        d.NrDowodu = S(w.wpisany);
        // Another field changes too, so the rows where the identity number must stay put still
        // prove that the record was written.
        d.Nazwa2 = QStringLiteral("zmieniona");
        PoprawKontrahenta(t, d);
        ASSERT_TRUE(Foldery::IdzDoKodu(t, kod));
        EXPECT_EQ(t.tekst("TYP_IDENTY"), w.typPo);
        EXPECT_EQ(t.tekst("IDENTYFIKA"), w.numerPo);
        EXPECT_EQ(t.tekst("NAZWA2"), "zmieniona");
        EXPECT_EQ(t.tekst("FILTR"), "zostaje");
    }
    // a new contractor gets kind "1" only with a number
    xb::Tabela t = f.Kontrahenci();
    DaneKontrahenta d;
    // A number made of blanks alone counts as none, so the kind stays empty.
    d.NrDowodu = QStringLiteral(" ");
    DodajKontrahenta(t, d, {});
    EXPECT_EQ(t.tekst("TYP_IDENTY"), "");
    d.NrDowodu = QStringLiteral("AB1");
    DodajKontrahenta(t, d, {});
    EXPECT_EQ(t.tekst("TYP_IDENTY"), "1");
    EXPECT_EQ(t.tekst("IDENTYFIKA"), "AB1");
}

TEST(Kontrahenci, NewCodeIsHighestPlusOneWhateverTheFilter)
{
    Foldery f;
    xb::Tabela t = f.Kontrahenci();
    const auto filtr = FiltrKontrahentow(FiltrDluznik);
    // The same filter is passed to the add, which must leave it in force afterwards.
    t.ustawFiltr(filtr);
    DaneKontrahenta d;
    d.Nazwa1 = QStringLiteral("Pierwszy");
    d.Odbiorca = true;
    EXPECT_EQ(DodajKontrahenta(t, d, filtr), 1);  // an empty table

    // Code 7 belongs to a seller, whom the debtor filter hides. Through the filter the highest
    // code is 3 and the next would be 4; the whole table gives 7 + 1 = 8.
    f.Dodaj({{3, "Trzeci", "", "", "", "", "", true}, {7, "Siódmy sprzedawca", "", "", "", "", "", false, true}});
    d.Nazwa1 = QStringLiteral("Nowy");
    d.Termin = 14;
    d.Upust = 2.5;
    EXPECT_EQ(DodajKontrahenta(t, d, filtr), 8);
    // on the new record, with the list's filter and order back
    EXPECT_EQ(t.tekst("NAZWA1"), "Nowy");
    EXPECT_EQ(t.calkowita("KOD"), 8);
    EXPECT_EQ(t.tag(), "NAZWA1");
    // Nowy is listed because d still has Odbiorca set from the first add. The seller with code 7
    // is absent, which shows that the filter is in force again.
    EXPECT_EQ(Nazwy(t), (QStringList{"Nowy", "Pierwszy", "Trzeci"}));

    // t is still open here, so the added record must already be in the file. UPUST 2.5 is stored
    // with four decimals.
    const std::string wiersze = Dbfread(f.dane / "kontrah.dbf");
    EXPECT_NE(wiersze.find("KOD=8|NAZWA1=Nowy|"), std::string::npos) << wiersze;
    EXPECT_NE(wiersze.find("|TERMIN=14|UPUST=2.5000|"), std::string::npos) << wiersze;
    EXPECT_NE(wiersze.find("|DLUZNIK=T|WIERZYCIEL=F|"), std::string::npos) << wiersze;
}

// Two workstations add at the same moment: each reads the highest code and
// then waits for the other to have read it too. Under the lock the second
// reads only after the first appended.
TEST(Kontrahenci, TwoProcessesNeverShareACode)
{
    Foldery f;
    // Starts one helper that adds three contractors. The marker paths are passed crosswise: what
    // one process leaves is what the other waits for.
    const auto start = [&](const char* nazwa, const char* moj, const char* cudzy) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KONTRAHENCI_POMOCNIK),
                 {Q(f.dane), nazwa, "3", Q(f.tmp / moj), Q(f.tmp / cudzy)});
        return p;
    };
    // Both are started before either is waited for, or the adds would not overlap. Under the lock
    // the first reader waits its full 150 x 10 ms, since the other cannot read a code and leave
    // its marker until the first has appended.
    auto a = start("A", "a.znak", "b.znak");
    auto b = start("B", "b.znak", "a.znak");
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(-1));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    xb::Tabela t = f.Kontrahenci();
    // Code order makes the result independent of how the two processes interleave. Three adds each
    // must give exactly 1 to 6; a shared code would show as a repeated number.
    t.ustawTag("KOD");
    std::vector<int64_t> kody;
    for (t.pierwszy(); !t.eof(); t.nastepny()) kody.push_back(t.calkowita("KOD"));
    EXPECT_EQ(kody, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST(Kontrahenci, KindsAndFilters)
{
    // odwroc swaps the two sides: D gives DLUZNIK, but WIERZYCIEL when reversed, and W the other
    // way round. A has an empty criterion either way, which lets all three records pass. Obaj has
    // both flags set, so it belongs to every list.
    struct {
        char rodzaj;
        bool odwroc;
        const char* kryterium;
        QStringList nazwy;
    } const tabela[] = {
        {'A', false, "", {"Obaj", "Odbiorca", "Sprzedawca"}},
        {'D', false, "DLUZNIK", {"Obaj", "Odbiorca"}},
        {'W', false, "WIERZYCIEL", {"Obaj", "Sprzedawca"}},
        {'A', true, "", {"Obaj", "Odbiorca", "Sprzedawca"}},
        {'D', true, "WIERZYCIEL", {"Obaj", "Sprzedawca"}},
        {'W', true, "DLUZNIK", {"Obaj", "Odbiorca"}},
    };
    Foldery f;
    f.Dodaj({{1, "Odbiorca", "", "", "", "", "", true, false},
             {2, "Sprzedawca", "", "", "", "", "", false, true},
             {3, "Obaj", "", "", "", "", "", true, true}});
    xb::Tabela t = f.Kontrahenci();
    for (const auto& w : tabela) {
        SCOPED_TRACE(std::string(1, w.rodzaj) + (w.odwroc ? " odwrócone" : ""));
        const QString k = KryteriumRodzaju(QChar::fromLatin1(w.rodzaj), w.odwroc);
        EXPECT_EQ(k, w.kryterium);
        t.ustawFiltr(FiltrKontrahentow(k));
        EXPECT_EQ(Nazwy(t), w.nazwy);
    }
}

TEST(Kontrahenci, CorrectionNoteTexts)
{
    Foldery f;
    // NazwaSprzedawcy2 is left unset and must still keep its place as an empty part, which gives
    // the "##" after the first name line.
    Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Moja Firma");
    Ustawienia.Sprzedawca.NazwaSprzedawcy3 = QStringLiteral("Oddział");
    Ustawienia.Sprzedawca.AdresSprzedawcy = QStringLiteral("Polna 1, 00-001 Warszawa");
    Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("5261040828");
    Ustawienia.Sprzedawca.MiejsceWystawienia = QStringLiteral("Warszawa");
    EXPECT_EQ(TekstSprzedawcyNoty(), S("Moja Firma##Oddział#Polna 1, 00-001 Warszawa#5261040828#Warszawa"));

    // Blanks around the name are dropped and the tax number is joined from its two fields. Unlike
    // in the seller's text, an empty second name line leaves no empty part here, and the text ends
    // with a "#".
    f.Dodaj({{1, "  Kowalski  ", "", "Leśna 2", "DE12345678901", "2345678"}});
    xb::Tabela t = f.Kontrahenci();
    EXPECT_EQ(TekstKontrahentaNoty(t), S("Kowalski#Leśna 2#DE123456789012345678#"));
}

// The buyer's own form found by name line 1; a blank name is no buyer and
// must not take the form of the first contractor in name order.
TEST(Kontrahenci, OwnFormByNameNeedsAName)
{
    Foldery f;
    f.Dodaj({{1, "Mały Sklep"}, {2, "Apteka Pod Lipą"}, {3, "Zakład Bez Wzoru"}});
    {
        // The block closes this table before the lookups, which are given the folder and not an
        // open table. The third contractor gets no form, so a name that is found can also give an
        // empty result.
        xb::Tabela t = f.Kontrahenci();
        for (const auto& [kod, wzor] : {std::pair{1, "Sklep.fkt"}, std::pair{2, "Apteka.fkt"}}) {
            ASSERT_TRUE(Foldery::IdzDoKodu(t, kod));
            t.edytuj();
            t.ustawTekst("WYDRUK", wzor);
            t.zatwierdz();
        }
    }
    // Apteka Pod Lipą is first in name order and has a form, so a blank name that fell through to
    // the first record would give "Apteka.fkt". The upper-case row needs Ł and ł to match as well.
    struct {
        const char* nazwa;
        const char* wzor;
    } const tabela[] = {
        {"", ""},
        {"   ", ""},
        {"Mały Sklep", "Sklep.fkt"},
        {"MAŁY SKLEP", "Sklep.fkt"},
        {"Apteka Pod Lipą", "Apteka.fkt"},
        {"Zakład Bez Wzoru", ""},
        {"Nieznany", ""},
    };
    for (const auto& w : tabela) {
        SCOPED_TRACE(w.nazwa);
        EXPECT_EQ(WydrukKontrahentaWgNazwy(KatalogKontrahentow, S(w.nazwa)), S(w.wzor));
    }
}

TEST(Kontrahenci, TurnoverStatementGolden)
{
    Foldery f;
    f.Rejestr("N_reje24.dbf", RejestrWzorcowy);
    xb::Tabela r = xb::Tabela::otworz(f.dane, "N_reje24", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    const ZestawienieObrotow z = ZestawObroty(r, QStringLiteral("5261040828"), QStringLiteral("Kowalski Sp. z o.o."),
                                              2024, false);
    EXPECT_EQ(z.dokumentow, 4);
    // join puts line ends only between lines, so the last one is added by hand. The comparison is
    // byte for byte, so even a change of spacing or line ends in the statement breaks it.
    const std::string tekst = (z.linie.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString();
    EXPECT_EQ(tekst, Bajty(fs::path(KONTRAHENCI_WZORCE) / "ZestObr.txt"));
}

// Złoty and other currencies are never added together: a złoty total, then
// one line per other currency; each row in another currency names it.
TEST(Kontrahenci, TurnoverStatementSumsPerCurrency)
{
    Foldery f;
    f.Rejestr("N_reje24.dbf", [](xb::Tabela& t) {
        // The currency goes in by a second edit of the entry, which relies on DodajWpis leaving
        // the table on the record it added.
        const auto wpis = [&t](const WpisRejestru& w, const char* waluta) {
            DodajWpis(t, w);
            t.edytuj();
            t.ustawTekst("WALUTA", waluta);
            t.zatwierdz();
        };
        wpis({1, 2, 3, 0, "5261040828", "K", "", "0", "0", "0", "0", "100", "0"}, "");
        wpis({2, 2, 4, 0, "5261040828", "K", "", "0", "0", "0", "0", "10", "0"}, "EUR");
        wpis({3, 2, 5, 0, "5261040828", "K", "", "0", "0", "0", "0", "200", "246"}, "PLN");
        // "eur " must be counted with "EUR", so letter case and the trailing blank are ignored.
        // Net 20 at 23% is 24,60 gross; less the 5 paid, 19,60 is left.
        wpis({4, 2, 6, 0, "5261040828", "K", "", "0", "0", "0", "0", "20", "5"}, "eur ");
        wpis({5, 2, 7, 0, "5261040828", "K", "", "50", "0", "0", "0", "0", "0"}, "CHF");
    });
    xb::Tabela r = xb::Tabela::otworz(f.dane, "N_reje24", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    const ZestawienieObrotow z = ZestawObroty(r, QStringLiteral("5261040828"), QStringLiteral("K"), 2024, true);
    EXPECT_EQ(z.dokumentow, 5);
    // The empty currency and "PLN" make one total: 100 + 200 = 300 net, 123 + 246 = 369 gross, 369
    // - 246 = 123 unpaid. EUR leaves 12,30 + 19,60 = 31,90. CHF stands before EUR although EUR
    // came first in the register.
    const QStringList oczekiwane{
        S("|      1| 2| 3|      100,00|      123,00| 03.02.2024 |      123,00|"),
        S("|      2| 2| 4|       10,00|       12,30| 04.02.2024 |       12,30| EUR"),
        S("|      3| 2| 5|      200,00|      246,00| 05.02.2024 |        0,00|"),
        S("|      4| 2| 6|       20,00|       24,60| 06.02.2024 |       19,60| EUR"),
        S("|      5| 2| 7|       50,00|       50,00| 07.02.2024 |       50,00| CHF"),
        QString(67, u'='),
        S("|    PLN|  |  |      300,00|      369,00|            |      123,00|"),
        S("|    CHF|  |  |       50,00|       50,00|            |       50,00|"),
        S("|    EUR|  |  |       30,00|       36,90|            |       31,90|"),
        QString(67, u'='),
    };
    // The first six lines are the heading, which is not compared here.
    EXPECT_EQ(z.linie.mid(6), oczekiwane);
}

TEST(Kontrahenci, TurnoverStatementMatchesByNipOrByName)
{
    // The expected numbers follow the register's date order, so 12 comes before 7. Matching by
    // name adds entry 12 to those found by tax number; with tylkoPoNIP set the name is ignored
    // even when no number is given. Blanks around the number do not matter.
    struct {
        const char* nip;
        const char* nazwa;
        bool tylkoPoNIP;
        QStringList numery;
    } const tabela[] = {
        {"5261040828", "Kowalski Sp. z o.o.", false, {"3", "12", "7", "123456789"}},
        {" 5261040828 ", "Kowalski Sp. z o.o.", true, {"3", "7", "123456789"}},
        // without NIP: by name only (NAZWA1 or PLATNAZWA1, any letter case)
        {"", "KOWALSKI SP. Z O.O.", false, {"3", "12"}},
        {"", "Kowalski Sp. z o.o.", true, {}},
        // an empty name matches nobody without a name
        {"", "", false, {}},
        {"1234563218", "", false, {"8"}},
    };
    Foldery f;
    f.Rejestr("N_reje24.dbf", [](xb::Tabela& t) {
        RejestrWzorcowy(t);
        // An entry with neither number nor name: it would turn up in the rows that ask for an
        // empty number or name if blanks were compared as equal.
        DodajWpis(t, {9, 4, 1, 0, "", "", "", "0", "0", "0", "0", "1", "0"});
    });
    xb::Tabela r = xb::Tabela::otworz(f.dane, "N_reje24", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    for (const auto& w : tabela) {
        SCOPED_TRACE(std::string(w.nip) + " / " + w.nazwa + (w.tylkoPoNIP ? " tylko NIP" : ""));
        const ZestawienieObrotow z = ZestawObroty(r, S(w.nip), S(w.nazwa), 2024, w.tylkoPoNIP);
        QStringList numery;
        // The entries lie between the six heading lines and the last three: a rule, one total and
        // a rule. Each begins with "|", so section 0 is empty and section 1 is the entry's number.
        for (qsizetype i = 6; i < z.linie.size() - 3; ++i) numery << z.linie[i].section(u'|', 1, 1).trimmed();
        EXPECT_EQ(numery, w.numery);
        EXPECT_EQ(z.dokumentow, w.numery.size());
    }
}

// The register keeps the whole tax number; the contractor's is joined from NIP and NIPCD.
TEST(Kontrahenci, TurnoverStatementFindsTaxNumberLongerThanItsField)
{
    Foldery f;
    f.Rejestr("N_reje24.dbf", [](xb::Tabela& t) {
        DodajWpis(t, {1, 2, 3, 0, "PL 526-104-08-28", "Inna nazwa", "", "0", "0", "0", "0", "10", "0"});
    });
    f.Dodaj({{1, "Kowalski", "", "", "PL 526-104-08", "-28"}});
    // NIPKontrahenta reads the current record, here the only one, and joins "PL 526-104-08" (13
    // characters) with "-28". The entry carries a different name and the search goes by number
    // alone, so only the whole number can find it.
    xb::Tabela k = f.Kontrahenci();
    xb::Tabela r = xb::Tabela::otworz(f.dane, "N_reje24", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    EXPECT_EQ(ZestawObroty(r, NIPKontrahenta(k), QStringLiteral("Kowalski"), 2024, true).dokumentow, 1);
}

TEST(Kontrahenci, ExportSheetReadBack)
{
    Foldery f;
    f.Dodaj({{1, "Żuraw", "Budowy", "Leśna 2, 00-950 Łódź", "DE12345678901", "2345678", "!!! płaci późno", true},
             {2, "Alfa", "", "Krótka 1", "5261040828", "", "", true},
             {3, "Sprzedawca", "", "", "", "", "", false, true}});
    {
        xb::Tabela t = f.Kontrahenci();
        ASSERT_TRUE(Foldery::IdzDoKodu(t, 1));
        t.edytuj();
        t.ustawTekst("NAZWA3", "Sp. z o.o.");
        t.ustawTekst("OSOBA", "Jan");
        t.ustawTekst("PLATNOSC", "przelew");
        t.ustawCalkowita("TERMIN", 21);
        t.ustawLiczbe("UPUST", 2.5);
        t.ustawTekst("TELEFONY", "22 100 20 30");
        t.ustawTekst("BANK1", "Bank");
        t.ustawTekst("KONTO1", "12 3456");
        t.zatwierdz();
    }
    xb::Tabela t = f.Kontrahenci();
    t.ustawFiltr(FiltrKontrahentow(FiltrDluznik));
    // Żuraw is second among the buyers in name order. An export that started from the current
    // record would miss Alfa, so this position checks that it goes back to the start and
    // afterwards returns here.
    ASSERT_TRUE(Foldery::IdzDoKodu(t, 1));
    t.ustawTag("NAZWA1");
    t.idzDo(1);
    tessavo::xls::Skoroszyt s;
    ArkuszKontrahentow(s, t);
    EXPECT_EQ(t.numerRekordu(), 1u);  // the position is kept
    s.zapisz(f.roboczy / "eksport.xls");

    const QJsonObject k = CzytajXls(f.roboczy / "eksport.xls");
    EXPECT_EQ(k["ostrzezenia"].toArray(), QJsonArray());

    // the spreadsheet program the user opens it with reads it too
    {
        // The separate UserInstallation directory keeps this run apart from the user's own
        // LibreOffice profile and from an instance already running on it.
        QProcess lo;
        lo.start(QStringLiteral("/usr/bin/soffice"),
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=file://") + QString::fromStdString((f.roboczy / "lo").string()),
                  QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                  QStringLiteral("--outdir"), QString::fromStdString(f.roboczy.string()),
                  QString::fromStdString((f.roboczy / "eksport.xls").string())});
        ASSERT_TRUE(lo.waitForFinished(300000));
        EXPECT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
        QFile csv(QString::fromStdString((f.roboczy / "eksport.csv").string()));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString tekst = QString::fromUtf8(csv.readAll());
        EXPECT_TRUE(tekst.contains(QStringLiteral("Żuraw Budowy Sp. z o.o.")));
        EXPECT_TRUE(tekst.contains(QStringLiteral("Nazwa kontrahenta")));
    }
    EXPECT_EQ(k["formaty"].toArray(), QJsonArray({"#,##0.0000", "dd.mm.yyyy"}));
    const QJsonObject a = k["arkusze"].toArray()[0].toObject();
    const QJsonObject wiersze = a["wiersze"].toObject();
    // Row 0 is the title and row 1 the column headings; the contractors start in row 2.
    EXPECT_EQ(wiersze["0"].toObject()["wysokosc"].toDouble(), 18);
    const QJsonObject styl0 = wiersze["0"].toObject()["styl"].toObject();
    EXPECT_TRUE(styl0["pogrubiona"].toBool());
    EXPECT_EQ(styl0["rozmiar"].toDouble(), 12);
    EXPECT_EQ(styl0["poziomo"].toInt(), 2);
    EXPECT_EQ(wiersze["1"].toObject()["wysokosc"].toDouble(), 25);

    const struct {
        const char* tytul;
        double szerokosc;
    } kolumny[] = {{"Lp", 5},     {"Nazwa kontrahenta", 50}, {"Adres kontrahenta", 30},      {"NIP", 12},
                   {"Osoba", 25}, {"Termin\r\npłatności", 10}, {"Upust", 6},                 {"Płatność", 12},
                   {"Uwagi", 40}, {"Telefony", 20},          {"Bank", 30},                   {"Konto", 30}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(kolumny[i].tytul);
        const QJsonObject c = KomorkaXls(a, 1, i);
        EXPECT_EQ(c["wartosc"].toString(), S(kolumny[i].tytul));
        const QJsonObject st = c["styl"].toObject();
        EXPECT_TRUE(st["zawijaj"].toBool());
        EXPECT_EQ(st["wypelnienie"].toString(), "CCCCFF");
        EXPECT_EQ(st["ramka"].toArray(), QJsonArray({1, 1, 1, 1}));
        EXPECT_EQ(st["poziomo"].toInt(), 2);
        EXPECT_EQ(st["rozmiar"].toDouble(), 10);
        EXPECT_EQ(a["kolumny"].toObject()[QString::number(i)].toDouble(), kolumny[i].szerokosc);
    }

    // buyers only, in name order
    EXPECT_EQ(a["wierszy"].toInt(), 4);
    // Alfa comes first by name although its code is 2, and Lp counts the rows written, not the
    // codes. With title and headings the two buyers make 4 rows; the seller is left out. Numbers
    // have alignment 3 and texts 1, apart from the payment method with 2.
    const struct {
        int w, k;
        const char* rodzaj;
        const char* wartosc;
        int poziomo;
    } dane[] = {
        {2, 0, "liczba", "1.0", 3},
        {2, 1, "tekst", "Alfa", 1},
        {2, 3, "tekst", "5261040828", 1},
        {3, 0, "liczba", "2.0", 3},
        {3, 1, "tekst", "Żuraw Budowy Sp. z o.o.", 1},
        {3, 2, "tekst", "Leśna 2, 00-950 Łódź", 1},
        {3, 3, "tekst", "DE123456789012345678", 1},
        {3, 4, "tekst", "Jan", 1},
        {3, 5, "liczba", "21.0", 3},
        {3, 6, "liczba", "2.5", 3},
        {3, 7, "tekst", "przelew", 2},
        {3, 8, "tekst", "!!! płaci późno", 1},
        {3, 9, "tekst", "22 100 20 30", 1},
        {3, 10, "tekst", "Bank", 1},
        {3, 11, "tekst", "12 3456", 1},
    };
    for (const auto& d : dane) {
        SCOPED_TRACE(std::to_string(d.w) + "," + std::to_string(d.k));
        const QJsonObject c = KomorkaXls(a, d.w, d.k);
        EXPECT_EQ(c["rodzaj"].toString(), d.rodzaj);
        EXPECT_EQ(c["wartosc"].toVariant().toString(), S(d.wartosc));
        const QJsonObject st = c["styl"].toObject();
        EXPECT_EQ(st["poziomo"].toInt(), d.poziomo);
        EXPECT_EQ(st["pionowo"].toInt(), 1);
        EXPECT_EQ(st["rozmiar"].toDouble(), 10);
        EXPECT_EQ(st["ramka"].toArray(), QJsonArray({1, 1, 1, 1}));
        // isNull is true only for a null that is present, not for a missing key, so the reader has
        // to report the lack of a fill outright.
        EXPECT_TRUE(st["wypelnienie"].isNull());
    }
}

// The entry's own gross counts (a gross correction makes it differ from the rates).
TEST(Kontrahenci, TurnoverStatementUsesTheEntrysGross)
{
    Foldery f;
    // The fields are written one by one so that D_BRUTTO can differ from net plus tax. Net 100 at
    // 23% would be 123,00, but the entry says 123,05. Less the 23,05 paid that leaves 100,00,
    // where the computed gross would leave 99,95.
    f.Rejestr("N_reje24.dbf", [](xb::Tabela& t) {
        t.dopisz();
        t.ustawCalkowita("NUMER", 7);
        t.ustawCalkowita("MIESIAC", 3);
        t.ustawCalkowita("DZIEN", 4);
        t.ustawTekst("NIP", "5261040828");
        t.ustawPieniadze("NETTO_23", *tessavo::Money::parse("100"));
        t.ustawPieniadze("D_BRUTTO", *tessavo::Money::parse("123,05"));
        t.ustawPieniadze("ZAPLACONO", *tessavo::Money::parse("23,05"));
        t.zatwierdz();
    });
    xb::Tabela r = xb::Tabela::otworz(f.dane, "N_reje24", xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    const ZestawienieObrotow z = ZestawObroty(r, QStringLiteral("5261040828"), QString(), 2024, true);
    ASSERT_EQ(z.dokumentow, 1);
    // value(0) gives an empty string when no line matches, so the checks below fail instead of
    // reading past the list.
    const QString wiersz = z.linie.filter(QStringLiteral("|      7|")).value(0);
    EXPECT_TRUE(wiersz.contains(QStringLiteral("      123,05|"))) << wiersz.toStdString();
    EXPECT_TRUE(wiersz.endsWith(QStringLiteral("      100,00|"))) << wiersz.toStdString();
}
