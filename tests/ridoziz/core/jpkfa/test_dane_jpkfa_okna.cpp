// The GTU flag string and the JPK_FA dialogs' rules without windows.
#include "DaneJpkFaOkna.h"
#include "Pomocnicze.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(KodyGTU, TableHasTheCodesOfTheSharedListInOrderEachInItsPanel)
{
    const auto& t = TabelaKodowGTU();
    // A flag string with every position set, so that ListaKodowGTU has to name the full list of
    // codes.
    QString wszystkie(LiczbaKodowGTU, u'1');
    QString lista;
    std::set<QString> kody;
    for (const KodGTU& k : t) {
        lista += QString::fromLatin1(k.kod) + QStringLiteral("; ");
        // A set drops duplicates, so its size equals LiczbaKodowGTU only when no code occurs
        // twice.
        kody.insert(QString::fromLatin1(k.kod));
        EXPECT_TRUE(QString::fromUtf8(k.napis).startsWith(QString::fromLatin1(k.kod) + QStringLiteral(". ")))
            << k.kod;
        EXPECT_FALSE(QString::fromUtf8(k.podpowiedz).isEmpty()) << k.kod;
    }
    // the register and the printouts name the positions through this list
    EXPECT_EQ(lista, ListaKodowGTU(wszystkie));
    EXPECT_EQ(kody.size(), size_t(LiczbaKodowGTU));
    int towary = 0, nieaktualne = 0;
    for (int i = 0; i < LiczbaKodowGTU; ++i) {
        if (t[i].panel == PanelGTU::Towary) {
            // Together with the count of 13 below, this pins the goods panel to exactly the
            // indexes 0 to 12.
            EXPECT_LT(i, 13);
            ++towary;
        }
        if (t[i].panel == PanelGTU::Nieaktualne) ++nieaktualne;
    }
    EXPECT_EQ(towary, 13);
    // With three such entries in total, the index checks below name the complete obsolete panel.
    // Moving a code to or from it means changing both places.
    EXPECT_EQ(nieaktualne, 3);
    EXPECT_EQ(t[13].panel, PanelGTU::Nieaktualne);  // SW
    EXPECT_EQ(t[14].panel, PanelGTU::Nieaktualne);  // EE
    EXPECT_EQ(t[25].panel, PanelGTU::Nieaktualne);  // MPP
}

// Reads a stored string into flags and writes it out again. The result has 28 characters whatever
// the input length: missing positions become "0" and surplus ones are cut. In the third case "1X0
// T1" sets only its first and sixth characters, giving "100001", and the question marks become
// zeros.
TEST(KodyGTU, StoredStringToBoxesAndBack)
{
    struct Przypadek {
        QString zapisany, po;
    };
    const Przypadek przypadki[] = {
        {QString(), QString(28, u'0')},
        // older data: 13 positions
        {QStringLiteral("1000000000001"), QStringLiteral("1000000000001") + QString(15, u'0')},
        // only "1" sets a position
        {QStringLiteral("1X0 T1") + QString(22, u'?'), QStringLiteral("100001") + QString(22, u'0')},
        {QString(28, u'1'), QString(28, u'1')},
        // beyond 28: ignored
        {QString(28, u'0') + QStringLiteral("111"), QString(28, u'0')},
        {QStringLiteral("0000000000000000000000000101"), QStringLiteral("0000000000000000000000000101")},
    };
    for (const auto& p : przypadki) {
        const QString wynik = TekstFlagGTU(FlagiGTU(p.zapisany));
        EXPECT_EQ(wynik, p.po) << p.zapisany.toStdString();
        EXPECT_EQ(wynik.size(), 28);
    }
}

TEST(DataJpkFa, NotSetUpToDay25000)
{
    // Day 25000 falling on 11 June 1968 puts day 0 at 30 December 1899, so the placeholder date,
    // day 2, is 1 January 1900. The limit itself still counts as not set; 12 June 1968, day 25001,
    // is the first date that does.
    EXPECT_EQ(NumerDnia(QDate(1968, 6, 11)), 25000);
    EXPECT_FALSE(DataUstawiona(QDate(1968, 6, 11)));
    EXPECT_TRUE(DataUstawiona(QDate(1968, 6, 12)));
    EXPECT_EQ(NumerDnia(DataNieustawiona()), 2);
    EXPECT_FALSE(DataUstawiona(DataNieustawiona()));
    EXPECT_FALSE(DataUstawiona(QDate()));
}

// A correction with its required fields filled, which passes the checks as it stands. The tests
// below start from it and change only what they examine.
DaneJpkFaCzesc1 Korekta()
{
    DaneJpkFaCzesc1 d;
    d.RodzajRidoziz = S("KOREKTA: korygująca");
    d.PrzyczynaKorekty = S("zwrot towaru");
    d.NrFaKorygowanej = S("FV 1/2024");
    d.OkresFaKorygowanej = S("01.2024");
    return d;
}

TEST(JpkFaCzesc1, PanelsFollowTheKindAndTheDate)
{
    DaneJpkFaCzesc1 d;
    FormularzJpkFaCzesc1 f(d, false);
    EXPECT_FALSE(f.PanelKorekty());
    EXPECT_FALSE(f.PanelZaliczki());
    EXPECT_FALSE(f.PolaP22());
    // The panels are worked out from the current data at the time of the call, so a change made
    // through dane() shows without a refresh. The kind may be the full combo text or the bare
    // code; the part before the colon decides.
    f.dane().RodzajRidoziz = S("ZAL: otrzymanie zaliczki oraz faktura końcowa");
    EXPECT_TRUE(f.PanelZaliczki());
    f.dane().RodzajRidoziz = QStringLiteral("KOREKTA");
    EXPECT_TRUE(f.PanelKorekty());
    f.dane().P_22A = QDate(1968, 6, 12);
    EXPECT_TRUE(f.PolaP22());
}

TEST(JpkFaCzesc1, ChecksInOrderWithTheFieldToFocus)
{
    // One case changes a filled correction through zmiana and names the field expected to get the
    // focus. With domyslne set the form edits default values: empty required texts are then
    // accepted, but the length limits still hold, as the last case shows.
    struct Przypadek {
        const char* nazwa;
        std::function<void(DaneJpkFaCzesc1&)> zmiana;
        bool domyslne;
        QString pole;  // empty: accepted
        QString poczatek;
    };
    // Only the first refusal is reported, so the order of checks matters. The "no reason" case
    // also clears the number, yet expects cbPrzyczyna, because the reason is checked first. A
    // reason made of blanks counts as empty.
    const Przypadek przypadki[] = {
        {"filled correction", [](DaneJpkFaCzesc1&) {}, false, {}, {}},
        {"no reason", [](DaneJpkFaCzesc1& d) { d.PrzyczynaKorekty = "  "; d.NrFaKorygowanej.clear(); }, false,
         "cbPrzyczyna", S("Proszę uzupełnić dane: PRZYCZYNA KOREKTY")},
        {"no number", [](DaneJpkFaCzesc1& d) { d.NrFaKorygowanej.clear(); }, false, "edtNrFaKorygowanej",
         S("Proszę uzupełnić dane: NUMER KORYGOWANEJ RIDOZIZ")},
        {"defaults take an empty reason", [](DaneJpkFaCzesc1& d) { d.PrzyczynaKorekty.clear(); }, true, {}, {}},
        {"date without mileage or hours",
         [](DaneJpkFaCzesc1& d) { d.RodzajRidoziz = "VAT"; d.P_22A = QDate(1968, 6, 12); }, false, "edtP_22B",
         S("Proszę uzupełnić dane: PRZEBIEG POJAZDU\r\nlub LICZBA GODZIN UŻYWANIA lub\r\nusunąć (krzyżykiem)")},
        {"date of day 25000 is not set", [](DaneJpkFaCzesc1& d) { d.RodzajRidoziz = "VAT"; d.P_22A = QDate(1968, 6, 11); },
         false, {}, {}},
        {"hours are enough", [](DaneJpkFaCzesc1& d) { d.P_22A = QDate(2024, 1, 2); d.P_22C = "120"; }, false, {}, {}},
        {"reason of 100", [](DaneJpkFaCzesc1& d) { d.PrzyczynaKorekty = QString(100, u'x'); }, false, {}, {}},
        {"reason of 101", [](DaneJpkFaCzesc1& d) { d.PrzyczynaKorekty = QString(101, u'x'); }, false, "cbPrzyczyna",
         S("Pole PRZYCZYNA KOREKTY może mieć najwyżej 100 znaków (wprowadzono 101)")},
        {"number of 51", [](DaneJpkFaCzesc1& d) { d.NrFaKorygowanej = QString(51, u'1'); }, false,
         "edtNrFaKorygowanej", S("Pole NUMER KORYGOWANEJ RIDOZIZ może mieć najwyżej 50 znaków")},
        {"period of 21", [](DaneJpkFaCzesc1& d) { d.OkresFaKorygowanej = QString(21, u'1'); }, false,
         "edtOkresFaKorygowanej", S("Pole OKRES KORYGOWANEJ RIDOZIZ może mieć najwyżej 20 znaków")},
        {"long reason of a VAT invoice is dropped, not refused",
         [](DaneJpkFaCzesc1& d) { d.RodzajRidoziz = "VAT"; d.PrzyczynaKorekty = QString(300, u'x'); }, false, {}, {}},
        {"mileage of 21", [](DaneJpkFaCzesc1& d) { d.P_22A = QDate(2024, 1, 2); d.P_22B = QString(21, u'9'); },
         false, "edtP_22B", S("Pole PRZEBIEG POJAZDU może mieć najwyżej 20 znaków")},
        {"hours of 21 in the defaults too",
         [](DaneJpkFaCzesc1& d) { d.P_22A = QDate(2024, 1, 2); d.P_22C = QString(21, u'9'); }, true, "edtP_22C",
         S("Pole LICZBA GODZIN UŻYWANIA może mieć najwyżej 20 znaków")},
    };
    for (const auto& p : przypadki) {
        // A fresh correction for each case, so changes do not carry over from the previous one.
        DaneJpkFaCzesc1 d = Korekta();
        p.zmiana(d);
        const auto b = FormularzJpkFaCzesc1(d, p.domyslne).Sprawdz();
        if (p.pole.isEmpty()) {
            // The message after << is evaluated only when the check fails, that is when b holds a
            // refusal, so reading b->tresc here is valid.
            EXPECT_FALSE(b) << p.nazwa << ": " << b->tresc.toStdString();
            continue;
        }
        // An ASSERT, because b is dereferenced below. It ends the whole test, so later cases are
        // not tried after a failure here.
        ASSERT_TRUE(b) << p.nazwa;
        EXPECT_EQ(b->pole, p.pole) << p.nazwa;
        // Only the beginning is compared, so a case may leave out the tail, such as the entered
        // length that the "reason of 101" case spells out.
        EXPECT_TRUE(b->tresc.startsWith(p.poczatek)) << p.nazwa << ": " << b->tresc.toStdString();
    }
}

TEST(JpkFaCzesc1, ResultKeepsOnlyWhatTheKindAndDateCarry)
{
    DaneJpkFaCzesc1 d = Korekta();
    d.ZALZaplata = tessavo::Money::zCalych(100);
    d.ZALPodatek = tessavo::Money::zCalych(23);
    d.NumeryFakturZaliczkowych = QStringLiteral("Z 1/2024");
    // Day 25000 counts as not set, so the mileage and hours filled in below must be emptied in the
    // result, while the date itself is kept.
    d.P_22A = QDate(1968, 6, 11);
    d.P_22B = QStringLiteral("1000");
    d.P_22C = QStringLiteral("5");
    DaneJpkFaCzesc1 w = FormularzJpkFaCzesc1(d, false).Wynik();
    EXPECT_EQ(w.RodzajRidoziz, QStringLiteral("KOREKTA"));
    EXPECT_EQ(w.PrzyczynaKorekty, S("zwrot towaru"));
    EXPECT_TRUE(w.ZALZaplata.zero());
    EXPECT_TRUE(w.ZALPodatek.zero());
    // Unlike the two advance amounts, the list of advance invoice numbers survives in a
    // correction.
    EXPECT_EQ(w.NumeryFakturZaliczkowych, QStringLiteral("Z 1/2024"));
    EXPECT_EQ(w.P_22A, QDate(1968, 6, 11));
    EXPECT_TRUE(w.P_22B.isEmpty());
    EXPECT_TRUE(w.P_22C.isEmpty());

    // "VAT" empties the correction data
    d.RodzajRidoziz = S("VAT: podstawowa");
    // One day later the date counts as set, and the same mileage is now kept.
    d.P_22A = QDate(1968, 6, 12);
    w = FormularzJpkFaCzesc1(d, false).Wynik();
    EXPECT_EQ(w.RodzajRidoziz, QStringLiteral("VAT"));
    EXPECT_TRUE(w.PrzyczynaKorekty.isEmpty() && w.NrFaKorygowanej.isEmpty() && w.OkresFaKorygowanej.isEmpty());
    EXPECT_EQ(w.P_22B, QStringLiteral("1000"));

    // The amounts are still in d although the earlier results had them zeroed: Wynik hands back a
    // separate object and leaves the input as it was.
    d.RodzajRidoziz = S("ZAL: otrzymanie zaliczki oraz faktura końcowa");
    w = FormularzJpkFaCzesc1(d, false).Wynik();
    EXPECT_EQ(w.RodzajRidoziz, QStringLiteral("ZAL"));
    EXPECT_EQ(w.ZALZaplata, tessavo::Money::zCalych(100));
    EXPECT_EQ(w.ZALPodatek, tessavo::Money::zCalych(23));
}

TEST(JpkFaCzesc2, EveryRefusalInOrderAndEmptyTextsOfClearedGroups)
{
    DaneJpkFaCzesc2 d;
    d.P_19 = d.P_20 = d.P_21 = true;
    d.P_106E_3 = true;
    // Blanks alone do not satisfy the exemption group; the first refusal below depends on this.
    d.P_19B = QStringLiteral("  ");
    auto b = FormularzJpkFaCzesc2(d, false).Sprawdz();
    // Part two collects its refusals in a list instead of stopping at the first, here one for each
    // of the four ticked groups. The list follows the order of the fields.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], (BladJpkFa{S("Proszę uzupełnić pola dotyczące zwolnień"), QStringLiteral("cbP_19A")}));
    EXPECT_EQ(b[1].tresc, S("Proszę uzupełnić pola dotyczące przedstawiciela podatkowego"));
    EXPECT_EQ(b[2].tresc, S("Proszę uzupełnić pola dotyczące organu egzekucyjnego lub komornika"));
    EXPECT_EQ(b[3], (BladJpkFa{S("Proszę uzupełnić pole rodzaju procedury marży"), QStringLiteral("cbP_106E_3A")}));
    // The same gaps are accepted when default values are edited.
    EXPECT_TRUE(FormularzJpkFaCzesc2(d, true).Sprawdz().empty());

    // One text is enough for the exemption group, and P_21A alone for the enforcement group. The
    // texts of 100 and 101 characters lie on either side of the limit, so only the two longer ones
    // are refused.
    d.P_19C = QString(100, u'c');
    d.P_20B = QString(101, u'b');
    d.P_21A = QStringLiteral("Jan");
    d.P_106E_3A = QString(101, u'm');
    b = FormularzJpkFaCzesc2(d, false).Sprawdz();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].pole, QStringLiteral("cbP_20B"));
    EXPECT_TRUE(b[0].tresc.startsWith(S("Pole P_20B może mieć najwyżej 100 znaków (wprowadzono 101)")));
    EXPECT_EQ(b[1].pole, QStringLiteral("cbP_106E_3A"));
    // a cleared group's long text is dropped, not refused
    d.P_20 = false;
    d.P_106E_3 = false;
    EXPECT_TRUE(FormularzJpkFaCzesc2(d, false).Sprawdz().empty());
    // The result empties the texts of the groups cleared above, and those of the groups still
    // ticked pass through unchanged.
    const DaneJpkFaCzesc2 w = FormularzJpkFaCzesc2(d, false).Wynik();
    EXPECT_TRUE(w.P_20B.isEmpty());
    EXPECT_TRUE(w.P_106E_3A.isEmpty());
    EXPECT_EQ(w.P_19C, QString(100, u'c'));
    EXPECT_EQ(w.P_21A, QStringLiteral("Jan"));
}

TEST(JpkFaCzesc1, KindCodeOfItsComboText)
{
    const QStringList opisy = OpisyRodzajowRidoziz();
    ASSERT_EQ(opisy.size(), 3);
    // Goes from code to combo text and back. The text must be one of those offered, or the combo
    // box could not show the stored kind.
    for (QString kod : {QStringLiteral("VAT"), QStringLiteral("KOREKTA"), QStringLiteral("ZAL")}) {
        const QString opis = OpisRodzajuRidoziz(kod);
        EXPECT_TRUE(opisy.contains(opis));
        EXPECT_EQ(KodRodzajuZOpisu(opis), kod);
    }
}

}  // namespace
