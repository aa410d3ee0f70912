#include "PomocniczeUstawien.h"
#include "Ustawienia.h"

#include <gtest/gtest.h>

TEST(PomocniczeUstawien, SellerDataForJpkOnlyWhenTheFullNameIsBlank)
{
    struct Przypadek { const char* adres; const char* kod; };
    const Przypadek przypadki[] = {
        {"00-950 Warszawa, ul. Długa 1", "00-950"},
        {"ul. Polna 3, 31-123 Kraków", "31-123"},
        {"Kraków", ""},           // no "-": the code stays as it was
        {"-00 Łódź", ""},        // "-" too early
        {"4a-12x Opole", "4-12"},  // only the digits of the characters around it
    };
    for (const auto& p : przypadki) {
        Ustawienia = TUstawienia{};
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("  Zakład Stolarski ");
        Ustawienia.Sprzedawca.NazwaSprzedawcy2 = QString();
        Ustawienia.Sprzedawca.NazwaSprzedawcy3 = QStringLiteral("Jan Żółw");
        Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral(" 123-456-32-18 ");
        Ustawienia.Sprzedawca.AdresSprzedawcy = QString::fromUtf8(p.adres);
        UstalDaneSprzedawcyJPK();
        EXPECT_EQ(Ustawienia.JPK.PelnaNazwa, QStringLiteral("Zakład Stolarski Jan Żółw"));
        EXPECT_EQ(Ustawienia.JPK.NIP, QStringLiteral("123-456-32-18"));
        EXPECT_EQ(Ustawienia.JPK.KodKraju, QStringLiteral("PL"));
        EXPECT_EQ(Ustawienia.JPK.KodPocztowy, QString::fromUtf8(p.kod)) << p.adres;
    }
    Ustawienia.JPK.PelnaNazwa = QStringLiteral("Inna nazwa");
    Ustawienia.JPK.NIP = QStringLiteral("1");
    UstalDaneSprzedawcyJPK();
    EXPECT_EQ(Ustawienia.JPK.NIP, QStringLiteral("1"));
    Ustawienia = TUstawienia{};
}

// The seller's first JPK opens on "not a natural person", also where the
// settings file already says natural person without a JPK ever made; once
// the seller's JPK data are there, the kind last chosen stays.
TEST(PomocniczeUstawien, FirstJpkOfASellerIsNoNaturalPerson)
{
    Ustawienia = TUstawienia{};
    EXPECT_TRUE(Ustawienia.JPK.OsobaNiefizyczna);
    Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Piekarnia");
    Ustawienia.JPK.OsobaNiefizyczna = false;
    UstalDaneSprzedawcyJPK();
    EXPECT_TRUE(Ustawienia.JPK.OsobaNiefizyczna);
    Ustawienia.JPK.OsobaNiefizyczna = false;
    UstalDaneSprzedawcyJPK();
    EXPECT_FALSE(Ustawienia.JPK.OsobaNiefizyczna);
    Ustawienia = TUstawienia{};
}

TEST(PomocniczeUstawien, WaitingRoomNameAndJpkFileName)
{
    Ustawienia = TUstawienia{};
    UstawNazweDoPoczekalni();
    EXPECT_EQ(NazwaWPoczekalni, QStringLiteral("Faktura dla "));
    Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
    UstawNazweDoPoczekalni();
    EXPECT_EQ(NazwaWPoczekalni, QStringLiteral("Rachunek dla "));
    Ustawienia = TUstawienia{};

    EXPECT_EQ(NazwaPlikuJPK("/dok/jpk/stary.xml", "JPKV7M", 3, 2024, 1), QStringLiteral("/dok/jpk/JPKV7M032024.xml"));
    EXPECT_EQ(NazwaPlikuJPK("/dok/jpk/stary.xml", "JPKV7K", 11, 2024, 4), QStringLiteral("/dok/jpk/JPKV7K042024.xml"));
}
