#include "GUS.h"
#include "Naglowek.h"
#include "Ustawienia.h"
#include "UslugiProgramu.h"

#include <gtest/gtest.h>

TEST(Uslugi, TheRegisterAddressComesFromTheSettings)
{
    Ustawienia = TUstawienia{};
    Ustawienia.Wspolne.AdresUslugiGUS = QStringLiteral("http://127.0.0.1:9/regon.svc");
    UslugiProgramu program;
    // nothing is reached out to before the main window's creation steps are done
    EXPECT_EQ(program.gus(), nullptr);
    EXPECT_FALSE(static_cast<bool>(program.uslugi().OtworzKontrahentow));
    EXPECT_FALSE(static_cast<bool>(program.uslugi().PobierzDaneGUS));
    program.Podlacz();
    ASSERT_NE(program.gus(), nullptr);
    EXPECT_EQ(program.gus()->Adres, QStringLiteral("http://127.0.0.1:9/regon.svc"));
    EXPECT_TRUE(static_cast<bool>(program.uslugi().OtworzKontrahentow));
    EXPECT_TRUE(static_cast<bool>(program.uslugi().PobierzDaneGUS));
    Ustawienia = TUstawienia{};
}

TEST(Uslugi, TheEmptyContextCancelsEveryDialog)
{
    KursWaluty k;
    EXPECT_FALSE(EdytujKursWaluty(UslugiPuste(), QStringLiteral("EUR"), k));
    QString numery = QStringLiteral("FZ 1/2024");
    bool wewnetrzny = true;
    EXPECT_FALSE(EdytujDaneJpkFA1(UslugiPuste(), numery));
    EXPECT_FALSE(EdytujDaneJpkFA2(UslugiPuste()));
    EXPECT_FALSE(EdytujKodyGTU(UslugiPuste(), wewnetrzny));
    EXPECT_EQ(numery, QStringLiteral("FZ 1/2024"));
    EXPECT_TRUE(wewnetrzny);
    EXPECT_FALSE(EdytujPlatnika(UslugiPuste()));
    EXPECT_THROW(PobierzDaneGUS(UslugiPuste(), QStringLiteral("5261040828")), std::runtime_error);
}
