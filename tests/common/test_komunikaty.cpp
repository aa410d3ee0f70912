// The message service, the hourglass and the shell of the core: no windows,
// no QApplication.
#include "Komunikaty.h"
#include "Powloka.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>

// The core is built against Qt Core alone: nothing of Qt Gui or Qt Widgets is
// reachable from a target that links only it.
#if __has_include(<QWidget>) || __has_include(<QDialog>) || __has_include(<QGuiApplication>) || __has_include(<QColor>)
#error "zmienne must link Qt Core only: a Qt Gui or Qt Widgets header is reachable"
#endif

namespace {

TEST(KomunikatyBezOkien, OknoOdpowiadaJakZamknieteATekstIdzieNaStderr)
{
    // The service has to work with no application object at all, so nothing earlier in this
    // process may have created one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    struct Przypadek {
        int flagi;
        int wynik;
    };
    // The answer follows from the set of buttons: a lone OK gives OK, both question forms give No,
    // a box with Cancel gives Cancel, and Abort/Retry/Ignore gives Abort. Nothing is confirmed by
    // default when nobody can see the question.
    const Przypadek przypadki[] = {
        {FlagiBledu, WynikOK},
        {FlagiInformacji, WynikOK},
        {FlagiPytania, WynikNie},
        {FlagiPytaniaDomyslnieNie, WynikNie},
        {PrzyciskiOKAnuluj | IkonaWykrzyknik, WynikAnuluj},
        {PrzyciskiTakNieAnuluj | DomyslnyTrzeci, WynikAnuluj},
        {PrzyciskiPrzerwijPonowIgnoruj, WynikPrzerwij},
    };
    for (const auto& p : przypadki) {
        // Capture is opened and closed around each call, so every row is compared with its own
        // output.
        testing::internal::CaptureStderr();
        const int wynik = KomunikatSystemowy(QStringLiteral("Plik „x” jest zajęty."), QStringLiteral(" BŁĄD !"), p.flagi);
        const std::string stderrTekst = testing::internal::GetCapturedStderr();
        EXPECT_EQ(wynik, p.wynik) << "flagi " << p.flagi;
        // The title was passed with a leading blank, which is trimmed before the colon is added.
        EXPECT_EQ(stderrTekst, "BŁĄD !: Plik „x” jest zajęty.\n") << "flagi " << p.flagi;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Zapytaj(QStringLiteral("Zapisać?")), WynikNie);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "PYTANIE: Zapisać?\n");
}

TEST(KomunikatyBezOkien, NagrywaneOdpowiadajaZeSkryptuIOddajaPoprzedniSerwis)
{
    // Taken before the substitution so the end of the test can prove that the very same object is
    // back in place.
    SerwisKomunikatow* przed = &SerwisKomunikatowProgramu();
    EXPECT_TRUE(dynamic_cast<SerwisKomunikatowBezOkien*>(przed));
    {
        PodstawioneKomunikatyBezOkien k;
        EXPECT_EQ(&SerwisKomunikatowProgramu(), &*k);
        // Replies are used up in the order they were queued. Zamknij stands for closing the box,
        // so the second question resolves to No; the third call finds the queue empty and is
        // answered as closed too, which for an error box is OK.
        k->Odpowiedz(WynikTak);
        k->Odpowiedz(NagrywaneKomunikatyBezOkien::Zamknij);
        EXPECT_EQ(k->pozostaleOdpowiedzi(), 2);
        EXPECT_EQ(Zapytaj(QStringLiteral("Usunąć?")), WynikTak);
        EXPECT_EQ(ZapytajDomyslnieNie(QStringLiteral("Na pewno?")), WynikNie);
        EXPECT_EQ(PokazBlad(QStringLiteral("Brak pliku.")), WynikOK);
        // An ASSERT, because the lines below index three entries.
        ASSERT_EQ(k->wywolania().size(), 3);
        EXPECT_EQ(k->wywolania()[0].tekst, QStringLiteral("Usunąć?"));
        EXPECT_EQ(k->wywolania()[0].tytul, TytulPytania);
        EXPECT_EQ(k->wywolania()[1].flagi, FlagiPytaniaDomyslnieNie);
        // The record holds the resolved answer, not the Zamknij marker that was queued.
        EXPECT_EQ(k->wywolania()[1].wynik, WynikNie);
        EXPECT_EQ(k->wywolania()[2].tytul, TytulBledu);
        EXPECT_EQ(k->pozostaleOdpowiedzi(), 0);
    }
    EXPECT_EQ(&SerwisKomunikatowProgramu(), przed);
}

// Stands in for the real cursor and counts calls. Its members are static because the indicator
// takes plain function pointers with no object; the counts therefore outlive a test and SetUp
// resets them.
struct LicznikKursora {
    static inline int pokazane = 0, ukryte = 0;
    static inline bool pokazuj = true;
    // The result tells the caller whether anything was shown; after false, Ukryj must not be
    // called.
    static bool Pokaz()
    {
        if (pokazuj) ++pokazane;
        return pokazuj;
    }
    static void Ukryj() { ++ukryte; }
};

class Oczekiwanie : public testing::Test {
protected:
    void SetUp() override
    {
        LicznikKursora::pokazane = LicznikKursora::ukryte = 0;
        LicznikKursora::pokazuj = true;
    }
    // The indicator is global to the process, so it is cleared to keep these counters out of later
    // tests.
    void TearDown() override { UstawWskaznikOczekiwania({}); }
};

TEST_F(Oczekiwanie, BezOkienNicNiePokazuje)
{
    UstawWskaznikOczekiwania({});
    KursorOczekiwania k;
    EXPECT_EQ(LicznikKursora::pokazane, 0);
}

TEST_F(Oczekiwanie, KazdyPokazanyJestUkrytyRaz)
{
    UstawWskaznikOczekiwania({&LicznikKursora::Pokaz, &LicznikKursora::Ukryj});
    {
        KursorOczekiwania zewnetrzny;
        {
            // Nesting does not merge: each object shows once and hides once, so two are shown here
            // and none hidden yet.
            KursorOczekiwania wewnetrzny;
            EXPECT_EQ(LicznikKursora::pokazane, 2);
            EXPECT_EQ(LicznikKursora::ukryte, 0);
        }
        EXPECT_EQ(LicznikKursora::ukryte, 1);
        // Shown by the old indicator: hidden by it, whatever is set meanwhile.
        UstawWskaznikOczekiwania({});
    }
    EXPECT_EQ(LicznikKursora::pokazane, 2);
    EXPECT_EQ(LicznikKursora::ukryte, 2);

    UstawWskaznikOczekiwania({&LicznikKursora::Pokaz, &LicznikKursora::Ukryj});
    LicznikKursora::pokazuj = false;
    { KursorOczekiwania niePokazany; }
    // Pokaz refused, so the destructor must leave the count at 2.
    EXPECT_EQ(LicznikKursora::ukryte, 2);
}

TEST(PowlokaBezPulpitu, NicNieOtwiera)
{
    TymczasowyKatalog katalog;
    const auto plik = katalog / "ZestObr.txt";
    // The file really exists, so the refusal below comes from the missing desktop and not from a
    // missing file.
    std::ofstream{plik} << "x";
    EXPECT_TRUE(dynamic_cast<PowlokaBezPulpitu*>(&SerwisPowloki()));
    EXPECT_FALSE(SerwisPowloki().Otworz(QString::fromStdString(plik.string())));
    // "sh -c true" would succeed if it were started, so false means that no launch was reported.
    EXPECT_FALSE(SerwisPowloki().Uruchom(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("true")}));
}

}  // namespace
