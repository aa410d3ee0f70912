/*
 * Checks that connecting the services builds the global GUSController from the global settings and
 * fills the settings window's callbacks, and that disconnecting clears both; the settings are
 * reset at both ends to keep tests independent.
 */
#include "DaneSprzedawcy.h"
#include "GUS.h"
#include "Ustawienia.h"
#include "Uslugi.h"

#include <gtest/gtest.h>

TEST(Uslugi, TheRegisterAddressComesFromTheSettings)
{
    Ustawienia = TUstawienia{};
    // Set before connecting, because the controller is expected to carry this address right
    // afterwards.
    Ustawienia.Wspolne.AdresUslugiGUS = QStringLiteral("http://127.0.0.1:9/regon.svc");
    PodlaczUslugiProgramu();
    ASSERT_TRUE(GUSController);
    EXPECT_EQ(GUSController->Adres, QStringLiteral("http://127.0.0.1:9/regon.svc"));
    EXPECT_TRUE(static_cast<bool>(UslugiOknaUstawien().OtworzKontrahentow));
    OdlaczUslugiProgramu();
    EXPECT_FALSE(GUSController);
    EXPECT_FALSE(static_cast<bool>(UslugiOknaUstawien().OtworzKontrahentow));
    Ustawienia = TUstawienia{};
}
