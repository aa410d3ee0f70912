/*
 * Checks two lookups in string lists, the PDF printer's index and the column of a field; both give
 * -1 when nothing fits.
 */
#include "PomocniczeOkien.h"

#include <gtest/gtest.h>

TEST(PomocniczeOkien, PdfPrinterIndex)
{
    const QStringList drukarki{"Biuro", "Cups-PDF", "Magazyn", "pdf-druga", "Hala"};
    EXPECT_EQ(IndeksDrukarkiPDF(2, "PDF", drukarki), 2);   // the chosen number wins
    EXPECT_EQ(IndeksDrukarkiPDF(-1, "PDF", drukarki), 3);  // the last that matches
    EXPECT_EQ(IndeksDrukarkiPDF(-1, "xps", drukarki), -1);
    EXPECT_EQ(IndeksDrukarkiPDF(-1, "PDF", {}), -1);
}

TEST(PomocniczeOkien, ColumnOfAField)
{
    const QStringList pola{"TOWAR1", "ilosc", "VAT", "Ilosc"};
    // Case is ignored and the first match wins: 1, not 3.
    EXPECT_EQ(KolumnaPola("ILOSC", pola), 1);
    EXPECT_EQ(KolumnaPola("towar1", pola), 0);
    EXPECT_EQ(KolumnaPola("KODJPK", pola), -1);
}
