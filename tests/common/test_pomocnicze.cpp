/*
 * Pins down the small helpers for text, dates, currencies and document codes, mostly with tables
 * of input and expected output run in a loop. The helpers are independent, apart from pairs that
 * undo or support each other, such as MiesiacSlownie and DataZMiesiacaSlownie. Two of them,
 * WytnijElement and OpisRodzajuRidoziz, also change the text passed in, so their tests check that
 * variable after the call. Many rows stand for an edge: empty text, a limit value, a month out of
 * range.
 */
#include "Pomocnicze.h"

#include "TymczasowyKatalog.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
QString Q(const char* t) { return QString::fromUtf8(t); }
}  // namespace

TEST(Pomocnicze, RepeatsAndPadding)
{
    EXPECT_EQ(Spacje(0), QString());
    EXPECT_EQ(Spacje(3), Q("   "));
    // A negative count gives empty text, so callers can pass a computed width without checking it.
    EXPECT_EQ(Spacje(-2), QString());
    EXPECT_EQ(Spacje(255).size(), 255);
    EXPECT_EQ(PowtorzZnak(u'=', 4), Q("===="));
    EXPECT_EQ(PowtorzZnak(u'ż', 0), QString());
    EXPECT_EQ(NieUjemna(-5), 0);
    EXPECT_EQ(NieUjemna(0), 0);
    EXPECT_EQ(NieUjemna(7), 7);
}

TEST(Pomocnicze, UzupelnijZerami)
{
    // The minus counts towards the width: -5 in width 3 gives "-05", in width 2 just "-5". A
    // number wider than asked is left whole.
    const struct { qint64 liczba; int szerokosc; const char* wynik; } przypadki[] = {
        {123, 2, "123"}, {123, 3, "123"}, {5, 2, "05"}, {0, 2, "00"}, {7, 6, "000007"},
        {5, 0, "5"},     {-5, 3, "-05"},  {-5, 2, "-5"}, {-123, 2, "-123"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(UzupelnijZerami(p.liczba, p.szerokosc), Q(p.wynik)) << p.liczba << "," << p.szerokosc;
}

TEST(Pomocnicze, DopasujDoSzerokosci)
{
    // "L" keeps the start and pads on the right; "R" keeps the end and pads on the left. Any other
    // mode returns the text unchanged. Width counts characters and not UTF-8 bytes, so "żółw" gets
    // two blanks to reach 6.
    const struct { const char* tekst; const char* tryb; int szerokosc; const char* wynik; } przypadki[] = {
        {"abc", "L", 5, "abc  "},  {"abcdef", "L", 3, "abc"}, {"abc", "L", 0, ""},
        {"abc", "R", 5, "  abc"},  {"abcdef", "R", 3, "def"}, {"", "R", 2, "  "},
        {"żółw", "L", 6, "żółw  "}, {"abc", "X", 5, "abc"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(DopasujDoSzerokosci(Q(p.tekst), Q(p.tryb), p.szerokosc), Q(p.wynik)) << p.tekst << p.tryb;
}

TEST(Pomocnicze, WytnijElement)
{
    // Blanks are dropped before an element but kept after it. "ala;" and "ala" both leave an empty
    // rest, so a final separator does not yield one more element. An empty element alone does not
    // mean the end, as ";ma" shows.
    const struct { const char* tekst; char separator; const char* element; const char* reszta; } przypadki[] = {
        {"ala;ma;kota", ';', "ala", "ma;kota"},
        {"   ala;ma", ';', "ala", "ma"},
        {"bez separatora", ';', "bez separatora", ""},
        {"  tylko", ';', "tylko", ""},
        {";ma", ';', "", "ma"},
        {"ala;", ';', "ala", ""},
        {"", ';', "", ""},
        {"a b|c ", '|', "a b", "c "},
    };
    for (const auto& p : przypadki) {
        // A fresh copy for each row, because the call cuts the element and its separator off this
        // variable.
        QString tekst = Q(p.tekst);
        EXPECT_EQ(WytnijElement(tekst, QChar::fromLatin1(p.separator)), Q(p.element)) << p.tekst;
        EXPECT_EQ(tekst, Q(p.reszta)) << p.tekst;
    }
}

TEST(Pomocnicze, OstatniaPozycja)
{
    // Positions count from 1, and a character that is absent gives the length plus one. So 4 means
    // "not found" in "abc" but the last place in "abca"; compare it with the length. Empty text
    // gives 0.
    EXPECT_EQ(OstatniaPozycja(Q("x"), QString()), 0);
    EXPECT_EQ(OstatniaPozycja(Q("\\"), Q("C:\\a\\b.txt")), 5);
    EXPECT_EQ(OstatniaPozycja(Q("x"), Q("abc")), 4);
    EXPECT_EQ(OstatniaPozycja(Q("a"), Q("abca")), 4);
    EXPECT_EQ(OstatniaPozycja(Q("a"), Q("a")), 1);
}

TEST(Pomocnicze, PodzielNaTrzyLinie)
{
    const QString slowo45 = QString(45, u'x');
    const QString czterdziesci = QString(40, u'a');
    // The first two lines hold at most 40 characters and break at the last blank within them, or
    // at 40 if there is none. The third takes all that is left: 35 + 35 + 50 leaves a last line of
    // 50.
    const struct { QString tekst, l1, l2, l3; } przypadki[] = {
        {Q("  krótka nazwa  "), Q("krótka nazwa"), {}, {}},
        {czterdziesci, czterdziesci, {}, {}},
        {slowo45, QString(40, u'x'), Q("xxxxx"), {}},
        {QString(30, u'a') + u' ' + QString(20, u'b'), QString(30, u'a'), QString(20, u'b'), {}},
        // the blank right after 40 characters is not within the first 40
        {czterdziesci + u' ' + Q("bb"), czterdziesci, Q("bb"), {}},
        {QString(35, u'a') + u' ' + QString(35, u'b') + u' ' + QString(50, u'c'),
         QString(35, u'a'), QString(35, u'b'), QString(50, u'c')},
        {QString(100, u'z'), QString(40, u'z'), QString(40, u'z'), QString(20, u'z')},
    };
    for (const auto& p : przypadki) {
        const TrzyLinie w = PodzielNaTrzyLinie(p.tekst);
        EXPECT_EQ(w.linia1, p.l1) << p.tekst.toStdString();
        EXPECT_EQ(w.linia2, p.l2) << p.tekst.toStdString();
        EXPECT_EQ(w.linia3, p.l3) << p.tekst.toStdString();
    }
    const TrzyLinie w = PodzielNaTrzyLinie(slowo45);
    // A cut inside a word loses no character; only a blank at a break is dropped.
    EXPECT_EQ(w.linia1 + w.linia2, slowo45);
}

TEST(Pomocnicze, CharacterFilters)
{
    const QString t = Q("Zażółć 12-34 gęślą\u00A0JAŹŃ x_Y!");
    EXPECT_EQ(UsunTwardeSpacje(Q("1\u00A0234\u00A0567,00")), Q("1234567,00"));
    EXPECT_EQ(TylkoCyfry(t), Q("1234"));
    // Here and in TylkoLitery Polish letters are dropped, so "Zażółć" leaves "Za".
    EXPECT_EQ(TylkoLiteryICyfry(t), Q("Za1234glJAxY"));
    EXPECT_EQ(TylkoLitery(t), Q("ZaglJAxY"));
    // Unlike the two filters above, this one keeps Polish capitals; other accented ones such as Ä
    // still go.
    EXPECT_EQ(TylkoWielkieLitery(t), Q("ZJAŹŃY"));
    EXPECT_EQ(TylkoWielkieLitery(Q("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż ÄÖ")), Q("ĄĆĘŁŃÓŚŹŻ"));
    EXPECT_EQ(BezMyslnikowISpacji(Q("12 1020-3456 7890")), Q("12102034567890"));
}

TEST(Pomocnicze, PoprawnyZnakIPoprawnaNazwa)
{
    for (QChar z : Q(" 09AZazĄĆĘŁŃÓŚŹŻąćęłńóśźż")) EXPECT_TRUE(PoprawnyZnak(z)) << int(z.unicode());
    // Dots and both slashes are refused, which is why "../etc/passwd" and "a/b" fail as names
    // below.
    for (QChar z : Q("-_./\\:*?\"<>|\u00A0\tÄé")) EXPECT_FALSE(PoprawnyZnak(z)) << int(z.unicode());

    // A name needs at least one character that is not a blank, though the blank itself is allowed:
    // "   " fails and " x " passes.
    const struct { const char* nazwa; bool poprawna; } przypadki[] = {
        {"Faktura dla Kowalski", true}, {"Żółta łódź 2", true}, {"", false}, {"   ", false},
        {"../etc/passwd", false},      {"a/b", false},          {"nazwa\t", false}, {" x ", true},
    };
    for (const auto& p : przypadki) EXPECT_EQ(PoprawnaNazwa(Q(p.nazwa)), p.poprawna) << p.nazwa;
}

TEST(Pomocnicze, DateParts)
{
    const QDate d(2024, 3, 5);
    EXPECT_EQ(DzienDaty(d), 5);
    EXPECT_EQ(MiesiacDaty(d), 3);
    EXPECT_EQ(RokDaty(d), 2024);
    EXPECT_EQ(DataRRRRMMDD(d), Q("20240305"));
    EXPECT_EQ(DataRRRRMMDD(QDate(1899, 12, 30)), Q("18991230"));
    // An invalid date gives empty text, not zeros.
    EXPECT_EQ(DataRRRRMMDD(QDate()), QString());
}

TEST(Pomocnicze, DniWMiesiacu)
{
    // 1900 is no leap year, being divisible by 100 but not by 400, while 2000 is. A month outside
    // 1 to 12 gives 0.
    const struct { int miesiac, rok, dni; } przypadki[] = {
        {1, 2023, 31}, {2, 2023, 28}, {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29},
        {4, 2024, 30}, {12, 2024, 31}, {0, 2024, 0}, {13, 2024, 0}, {-1, 2024, 0},
    };
    for (const auto& p : przypadki) EXPECT_EQ(DniWMiesiacu(p.miesiac, p.rok), p.dni) << p.miesiac << "/" << p.rok;
}

TEST(Pomocnicze, MiesiacSlownieAndBack)
{
    const char* const nazwy[12] = {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec",
                                   "lipiec", "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
    for (int m = 1; m <= 12; ++m) {
        const QString tekst = MiesiacSlownie(QDate(2023, m, 10));
        EXPECT_EQ(tekst, Q(nazwy[m - 1]) + Q(" 2023"));
        // The way back loses the day and returns the last one of the month: 10 February 2023
        // becomes "luty 2023" and then 28 February.
        EXPECT_EQ(DataZMiesiacaSlownie(tekst), QDate(2023, m, DniWMiesiacu(m, 2023))) << tekst.toStdString();
    }
    EXPECT_EQ(DataZMiesiacaSlownie(Q("luty 2024")), QDate(2024, 2, 29));
    EXPECT_EQ(DataZMiesiacaSlownie(Q("październik 2023")), QDate(2023, 10, 31));
    // Outer blanks, letter case and a hyphen before the year are all accepted, including the
    // capital Ń.
    EXPECT_EQ(DataZMiesiacaSlownie(Q("  GRUDZIEŃ-2023 ")), QDate(2023, 12, 31));
}

TEST(Pomocnicze, DataZMiesiacaSlownieRejectsWhatIsNoMonth)
{
    // Covers no text, a missing month or year, an inflected or unknown name, a year too large for
    // an int, and year 0, which QDate does not have.
    for (const char* zle : {"", "2024", "luty", "lutego 2024", "foo 2024", "luty 99999999999", "luty 0"})
        EXPECT_THROW(DataZMiesiacaSlownie(Q(zle)), BladKonwersjiDaty) << zle;
}

TEST(Pomocnicze, MiesiacRzymski)
{
    // The index is the month number; the empty ends stand for 0 and 13.
    const char* const rzymskie[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII", ""};
    for (int m = 0; m <= 13; ++m) EXPECT_EQ(MiesiacRzymski(m), Q(rzymskie[m])) << m;
    EXPECT_EQ(MiesiacRzymski(-1), QString());
}

TEST(Pomocnicze, UstalKatalogFormularzy)
{
    const QString program = Q("/opt/tessavo/");
    // A period starts just after midnight: on 1 January 2013 at 00:00:00 the folder is still
    // form2011, one second later form2013. Before the first boundary it is the program folder
    // itself.
    const struct { QDate data; QTime czas; const char* wynik; } przypadki[] = {
        {QDate(2010, 12, 31), QTime(23, 59, 59), "/opt/tessavo/"},
        {QDate(2011, 1, 1), QTime(0, 0), "/opt/tessavo/"},
        {QDate(2011, 1, 1), QTime(12, 0), "/opt/tessavo/form2011/"},
        {QDate(2012, 6, 1), QTime(0, 0), "/opt/tessavo/form2011/"},
        {QDate(2013, 1, 1), QTime(0, 0), "/opt/tessavo/form2011/"},
        {QDate(2013, 1, 1), QTime(0, 0, 1), "/opt/tessavo/form2013/"},
        {QDate(2024, 3, 5), QTime(8, 0), "/opt/tessavo/form2013/"},
    };
    for (const auto& p : przypadki)
        EXPECT_EQ(UstalKatalogFormularzy(QDateTime(p.data, p.czas), program), Q(p.wynik))
            << p.data.toString(Qt::ISODate).toStdString();
}

TEST(Pomocnicze, UstalKatalogFormularzyFindsTheFolderInAnyLetterCase)
{
    TymczasowyKatalog kat;
    const QString program = QString::fromStdString(kat.sciezka().string()) + u'/';
    ASSERT_TRUE(QDir(program).mkdir(Q("Form2013")));
    EXPECT_EQ(UstalKatalogFormularzy(QDateTime(QDate(2024, 1, 2), QTime(9, 0)), program), program + Q("Form2013/"));
    // No such folder was created here, so the default spelling comes back.
    EXPECT_EQ(UstalKatalogFormularzy(QDateTime(QDate(2012, 1, 2), QTime(9, 0)), program), program + Q("form2011/"));
}

TEST(Pomocnicze, ZnacznikCzasu)
{
    // The digits are month, day, hour, minute and second, without the year; as a number, March
    // loses its leading zero. Values therefore start over each January and order moments only
    // within a year.
    EXPECT_EQ(ZnacznikCzasu(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), 1231235959);
    EXPECT_EQ(ZnacznikCzasu(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), 305070809);
    const qint64 teraz = ZnacznikCzasu();
    // The bounds are 1 January at midnight and the last second of 31 December, so the check holds
    // whenever it runs.
    EXPECT_GE(teraz, 101000000);
    EXPECT_LE(teraz, 1231235959);
}

TEST(Pomocnicze, Waluty)
{
    // Blank text and "***" both mean PLN, but the description marks the second with asterisks.
    // Other codes come back untouched, even with the trailing blank of "USD ".
    const struct { const char* kod; const char* waluta; const char* opis; } przypadki[] = {
        {"", "PLN", "PLN"},   {"   ", "PLN", "PLN"}, {"***", "PLN", "**PLN**"},
        {" *** ", "PLN", "**PLN**"}, {"EUR", "EUR", "EUR"}, {"USD ", "USD ", "USD "},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(WalutaLubPLN(Q(p.kod)), Q(p.waluta)) << p.kod;
        EXPECT_EQ(OpisWaluty(Q(p.kod)), Q(p.opis)) << p.kod;
    }
}

TEST(Pomocnicze, OpisRodzajuRidoziz)
{
    // An unknown or empty code is replaced by VAT in the caller's variable as well as in the
    // description. Case counts, so "zal" is unknown.
    const struct { const char* kod; const char* opis; const char* kodPo; } przypadki[] = {
        {"KOREKTA", "KOREKTA: korygująca", "KOREKTA"},
        {"ZAL", "ZAL: otrzymanie zaliczki oraz faktura końcowa", "ZAL"},
        {"POZ", "POZ: pozostałe", "POZ"},
        {"VAT", "VAT: podstawowa", "VAT"},
        {"", "VAT: podstawowa", "VAT"},
        {"zal", "VAT: podstawowa", "VAT"},
    };
    for (const auto& p : przypadki) {
        QString kod = Q(p.kod);
        EXPECT_EQ(OpisRodzajuRidoziz(kod), Q(p.opis)) << p.kod;
        EXPECT_EQ(kod, Q(p.kodPo)) << p.kod;
    }
}

TEST(Pomocnicze, ListaKodowGTU)
{
    EXPECT_EQ(ListaKodowGTU(QString(28, u'0')), QString());
    EXPECT_EQ(ListaKodowGTU(QString()), QString());
    // Each place in the text is a flag for one label: the ones at 1, 5, 14 and 26 give GTU_01,
    // GTU_05, SW and MPP. Every label is followed by "; ", the last one too.
    EXPECT_EQ(ListaKodowGTU(Q("1000100000000100000000000100")), Q("GTU_01; GTU_05; SW; MPP; "));
    EXPECT_EQ(ListaKodowGTU(QString(28, u'1')),
              Q("GTU_01; GTU_02; GTU_03; GTU_04; GTU_05; GTU_06; GTU_07; GTU_08; GTU_09; GTU_10; GTU_11; "
                "GTU_12; GTU_13; SW; EE; TP; TT_WNT; TT_D; MR_T; MR_UZ; I_42; I_63; B_SPV; B_SPV_DOSTAWA; "
                "B_MPV_PROWIZJA; MPP; WSTO_EE; IED; "));
    EXPECT_EQ(ListaKodowGTU(QString(27, u'0') + Q("11111")), Q("IED; "));  // past 28 ignored
}

TEST(Pomocnicze, TakLubMyslnik)
{
    EXPECT_EQ(TakLubMyslnik(Q("1")), Q("TAK"));
    // Only the exact text "1" means yes; even a blank before it gives the dash.
    for (const char* inne : {"0", "", " 1", "T"}) EXPECT_EQ(TakLubMyslnik(Q(inne)), Q("-")) << inne;
}

TEST(Pomocnicze, JestKrajemUE)
{
    // Blanks around the code and its letter case do not matter, but it must be a whole listed
    // code. Greece is known as EL and not GR, and GB, XI and MC count as well.
    const struct { const char* kod; bool ue; } przypadki[] = {
        {"DE", true}, {"gb", true}, {" pl ", true}, {"MC", true}, {"XI", true}, {"EL", true},
        {"US", false}, {"", false}, {"  ", false}, {"P", false}, {"PLN", false}, {"GR", false},
    };
    for (const auto& p : przypadki) EXPECT_EQ(JestKrajemUE(Q(p.kod)), p.ue) << p.kod;
}
