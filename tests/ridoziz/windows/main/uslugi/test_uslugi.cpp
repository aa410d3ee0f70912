/*
 * Checks how the program fills its table of callable services and what a caller gets when that
 * table is empty. UslugiProgramu starts with its services unset and no GUS object; Podlacz()
 * supplies both. The free functions that take the context report a cancelled dialog when their
 * service is missing.
 */
#include "GUS.h"
#include "Naglowek.h"
#include "Ustawienia.h"
#include "UslugiProgramu.h"
#include "Uslugi.h"

#include <gtest/gtest.h>

TEST(Uslugi, TheRegisterAddressComesFromTheSettings)
{
    // The settings are one global object, so the test starts from defaults and puts defaults back
    // at its end.
    Ustawienia = TUstawienia{};
    Ustawienia.Wspolne.AdresUslugiGUS = QStringLiteral("http://127.0.0.1:9/regon.svc");
    UslugiProgramu program;
    // nothing is reached out to before the main window's creation steps are done
    EXPECT_EQ(program.gus(), nullptr);
    EXPECT_FALSE(static_cast<bool>(program.uslugi().OtworzKontrahentow));
    EXPECT_FALSE(static_cast<bool>(program.uslugi().PobierzDaneGUS));
    program.Podlacz();
    // An ASSERT, not an EXPECT: the next line goes through this pointer, so a null must end the
    // test here.
    ASSERT_NE(program.gus(), nullptr);
    EXPECT_EQ(program.gus()->Adres, QStringLiteral("http://127.0.0.1:9/regon.svc"));
    EXPECT_TRUE(static_cast<bool>(program.uslugi().OtworzKontrahentow));
    EXPECT_TRUE(static_cast<bool>(program.uslugi().PobierzDaneGUS));
    Ustawienia = TUstawienia{};
}

// Every service of the context is the program's own window or routine: no
// button falls back to saying it is not available.
TEST(Uslugi, TheProgramFillsEveryService)
{
    Ustawienia = TUstawienia{};
    UslugiProgramu program;
    program.Podlacz();
    const Uslugi& u = program.uslugi();
    // Each pair holds a service's name and whether its slot is filled; an empty std::function or
    // shared_ptr converts to false.
    const std::pair<const char*, bool> uslugi[] = {
        {"EdytujKursWaluty", bool(u.EdytujKursWaluty)},
        {"EdytujDaneJpkFA1", bool(u.EdytujDaneJpkFA1)},
        {"EdytujDaneJpkFA2", bool(u.EdytujDaneJpkFA2)},
        {"EdytujKodyGTU", bool(u.EdytujKodyGTU)},
        {"EdytujPlatnika", bool(u.EdytujPlatnika)},
        {"EdytujDomyslneJpkFa", bool(u.EdytujDomyslneJpkFa)},
        {"Drukarki", bool(u.Drukarki)},
        {"OtworzKontrahentow", bool(u.OtworzKontrahentow)},
        {"PobierzDaneGUS", bool(u.PobierzDaneGUS)},
        {"SzukajKontrahenta", bool(u.SzukajKontrahenta)},
        {"NotaKorygujaca", bool(u.NotaKorygujaca)},
        {"Okna", bool(u.Okna)},
        {"Wydanie.PrzeliczKorekte", bool(u.Wydanie.PrzeliczKorekte)},
        {"Wydanie.OtworzRejestr", bool(u.Wydanie.OtworzRejestr)},
        {"Wydanie.CzyscWydruki", bool(u.Wydanie.CzyscWydruki)},
        {"Wydanie.WydrukGraficzny", bool(u.Wydanie.WydrukGraficzny)},
        {"Wydanie.DrukujKopie", bool(u.Wydanie.DrukujKopie)},
        {"Wydanie.WybierzPlikPDF", bool(u.Wydanie.WybierzPlikPDF)},
        {"Wydanie.SprawdzDrukarke", bool(u.Wydanie.SprawdzDrukarke)},
    };
    for (const auto& [nazwa, jest] : uslugi) EXPECT_TRUE(jest) << nazwa;
    // the list above names every member: a new one must be added there
    static_assert(sizeof(Uslugi) == 11 * sizeof(std::function<void()>) + sizeof(std::shared_ptr<int>)
                                        + sizeof(UslugiWydania));
    // A std::function has one size here whatever its signature, so the size of the struct counts
    // its members: an added one breaks the build.
    static_assert(sizeof(UslugiWydania) == 7 * sizeof(std::function<void()>));
    Ustawienia = TUstawienia{};
}

TEST(Uslugi, TheEmptyContextCancelsEveryDialog)
{
    KursWaluty k;
    EXPECT_FALSE(EdytujKursWaluty(UslugiPuste(), QStringLiteral("EUR"), k));
    // Values a cancelled dialog must leave alone; they are compared after the calls.
    QString numery = QStringLiteral("FZ 1/2024");
    bool wewnetrzny = true;
    EXPECT_FALSE(EdytujDaneJpkFA1(UslugiPuste(), numery));
    EXPECT_FALSE(EdytujDaneJpkFA2(UslugiPuste()));
    EXPECT_FALSE(EdytujKodyGTU(UslugiPuste(), wewnetrzny));
    EXPECT_EQ(numery, QStringLiteral("FZ 1/2024"));
    EXPECT_TRUE(wewnetrzny);
    EXPECT_FALSE(EdytujPlatnika(UslugiPuste()));
    // There is no "cancelled" answer for this call, so a missing service is an exception.
    EXPECT_THROW(PobierzDaneGUS(UslugiPuste(), QStringLiteral("5261040828")), std::runtime_error);
}
