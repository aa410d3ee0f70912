/*
 * Pins the fixed choice lists and the two printer code tables to exact values, so a changed entry,
 * order or byte fails here. The lists are compared whole through lista(), which turns UTF-8
 * literals into a QStringList. The tables are checked one character at a time through operator[],
 * with kPolskie supplying the letter for each index of the expected byte arrays, and then over a
 * whole text through koduj().
 */
#include "Listy.h"

#include "Cp1250.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char* t) { return QString::fromUtf8(t); }

QStringList lista(std::initializer_list<const char*> teksty)
{
    QStringList l;
    for (const char* t : teksty) l << Q(t);
    return l;
}
}  // namespace

TEST(Listy, FixedListsInTheirOrder)
{
    EXPECT_EQ(ListaStawekVAT(), lista({"-", "oo", "zw", "np", "0", "3", "5", "6", "7", "8", "12", "22", "23"}));
    EXPECT_EQ(ListaPlatnosci(),
              lista({"gotówką", "przelewem", "czekiem", "kredyt bankowy", "kartą kredytową", "za pobraniem",
                     "kompensata", "według umowy", "przedpłata - przelew", "przedpłata - gotówka",
                     "bank transfer", "cash", "Uberweisung aufs Konto"}));
    EXPECT_EQ(ListaJednostek(),
              lista({"m", "szt.", "kg", "m2", "m3", "h", "godz.", "mb", "litr", "miesiąc", "doba", "kpl.", "t"}));
    // The last entry has two more blanks where the others have a country code, so its dash stays
    // in the same column.
    EXPECT_EQ(ListaKrajow(),
              lista({"AT  -  AUSTRIA", "BE  -  BELGIA", "BG  -  BUŁGARIA", "CY  -  CYPR", "CZ  -  CZECHY",
                     "DK  -  DANIA", "EE  -  ESTONIA", "FI  -  FINLANDIA", "FR  -  FRANCJA", "DE  -  NIEMCY",
                     "EL  -  GRECJA", "HR  -  CHORWACJA", "HU  -  WĘGRY", "IE  -  IRLANDIA", "IT  -  WŁOCHY",
                     "LV  -  ŁOTWA", "LT  -  LITWA", "LU  -  LUKSEMBURG", "MC  -  MONAKO", "MT  -  MALTA",
                     "NL  -  HOLANDIA", "PL  -  POLSKA", "PT  -  PORTUGALIA", "RO  -  RUMUNIA",
                     "SK  -  SŁOWACJA", "SI  -  SŁOWENIA", "ES  -  HISZPANIA", "SE  -  SZWECJA",
                     "GB  -  WIELKA BRYTANIA", "XI  -  IRLANDIA PÓŁNOCNA", "    -  KRAJ POZA WYMIENIONYMI"}));
    EXPECT_EQ(ListaKrajow().size(), 31);
    EXPECT_EQ(&ListaKrajow(), &ListaKrajow());  // built once
}

namespace {
// The order matters: entry i here pairs with entry i of the byte arrays below, so a letter moved
// here must be moved there too.
const char32_t kPolskie[18] = {U'Ą', U'ą', U'Ć', U'ć', U'Ę', U'ę', U'Ł', U'ł', U'Ń',
                               U'ń', U'Ó', U'ó', U'Ś', U'ś', U'Ź', U'ź', U'Ż', U'ż'};
}  // namespace

TEST(Listy, PolishLettersOnTextPrinters)
{
    const unsigned char mazovia[18] = {0x8F, 0x86, 0x95, 0x8D, 0x90, 0x91, 0x9C, 0x92, 0xA5,
                                       0xA4, 0xA3, 0xA2, 0x98, 0x9E, 0xA0, 0xA6, 0xA1, 0xA7};
    const unsigned char cp852[18] = {0xA4, 0xA5, 0x8F, 0x86, 0xA8, 0xA9, 0x9D, 0x88, 0xE3,
                                     0xE4, 0xE0, 0xA2, 0x97, 0x98, 0x8D, 0xAB, 0xBD, 0xBE};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(TablicaMazovia()[kPolskie[i]], mazovia[i]) << i;
        EXPECT_EQ(TablicaCP852()[kPolskie[i]], cp852[i]) << i;
        // the 852 table agrees with the code page itself
        EXPECT_EQ(int(TablicaCP852()[kPolskie[i]]), tessavo::kodowanie::bajtCp852(kPolskie[i])) << i;
    }
}

TEST(Listy, OtherCharactersOnTextPrinters)
{
    for (const auto* t : {&TablicaMazovia(), &TablicaCP852()}) {
        EXPECT_EQ((*t)[U'A'], 'A');
        EXPECT_EQ((*t)[U'\n'], '\n');
        EXPECT_EQ((*t)[0x00], 0x00);
        EXPECT_EQ((*t)[U'é'], 0xE9);   // below U+0100 passes as its own byte
        EXPECT_EQ((*t)[U'€'], 0x00);   // any other character gives 0
        EXPECT_EQ((*t)[U'Ž'], 0x00);
        EXPECT_EQ((*t)[0x1F600], 0x00);
    }
    // The no-break space is where the tables differ: Mazovia turns it into a plain space, 852
    // keeps its byte. Amounts carry it between thousands.
    EXPECT_EQ(TablicaMazovia()[0x00A0], ' ');
    EXPECT_EQ(TablicaCP852()[0x00A0], 0xA0);
}

TEST(Listy, WholeTextToPrinterBytes)
{
    const QString tekst = Q("Łódź 1\u00A0234,50 zł €");
    // The length 18 is given because the euro sign ends the text as a zero byte, which a plain
    // literal would lose. The literal is split before "d" and "234" because a hex escape would
    // swallow those digits.
    EXPECT_EQ(TablicaMazovia().koduj(tekst), QByteArray("\x9C\xA2""d\xA6 1 234,50 z\x92 \x00", 18));
    EXPECT_EQ(TablicaCP852().koduj(tekst), QByteArray("\x9D\xA2""d\xAB 1\xA0""234,50 z\x88 \x00", 18));
    // The emoji takes two UTF-16 units in the QString but still gives a single zero byte, so
    // columns keep their count.
    EXPECT_EQ(TablicaCP852().koduj(Q("a\U0001F600b")), QByteArray("a\0b", 3));  // one byte per character
    EXPECT_TRUE(TablicaMazovia().koduj(QString()).isEmpty());
}
