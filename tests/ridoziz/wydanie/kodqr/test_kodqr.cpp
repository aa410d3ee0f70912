/*
 * Checks the payment QR symbol from its pipe-separated text to a scan of the finished bitmap. The
 * text cases call TekstKodQR directly and touch no files. The fixture cases point the global
 * KatalogRoboczy at a temporary folder, run UtworzKodQR or UtworzBitmapeQR, and then judge the
 * files left there. The bitmap is checked first by its pixel geometry and then by the external
 * zbarimg program, which must give back the text of the file beside it.
 */
#include "KodQR.h"

#include "Katalogi.h"
#include "PlikiTekstowe.h"
#include "TymczasowyKatalog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using tessavo::Money;

// The parse result is dereferenced unchecked, so the literal has to be a valid amount.
Money Kwota(const char* tekst) { return *Money::parse(tekst); }

QByteArray Czytaj(const fs::path& p)
{
    QFile f(QString::fromStdString(p.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Zapisz(const fs::path& p, const char* tresc) { std::ofstream(p, std::ios::binary) << tresc; }

class KodQRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // KatalogRoboczy is a global shared by the whole test process, so the old value is kept
        // here and put back in TearDown, before katalog_ is destroyed.
        poprzedni_ = KatalogRoboczy;
        KatalogRoboczy = QString::fromStdString(katalog_.sciezka().string());
    }
    void TearDown() override { KatalogRoboczy = poprzedni_; }

    fs::path Plik(const char* nazwa) const { return katalog_ / nazwa; }

    TymczasowyKatalog katalog_;
    QString poprzedni_;
};

struct PrzypadekTekstu {
    const char* opis;
    QString nip, nazwa, konto, waluta;
    const char* kwota;
    QString numer;
    QString oczekiwany;
};

TEST(TekstKodQR, PolaWKolejnosci)
{
    // The amount is written in grosze, padded with zeros to nine digits: 1234.50 gives 000123450,
    // while 12345678.90 needs ten digits and is not cut. A separator, CR or LF inside a field
    // becomes one space, so "A|B\r\nC" ends with two spaces before C.
    const PrzypadekTekstu przypadki[] = {
        {"dashes out of NIP, 9-digit amount", "123-456-32-18", "Firma", "12 1020 1026-0000 0402 0123 4567", "PLN",
         "1234.50", "FV 1/2024", "1234563218|PL|12102010260000040201234567|000123450|Firma|FV 1/2024|||PLN"},
        {"blank currency", "PL 1234563218", "  Firma  ", "PL61109010140000071219812874", "  ", "10", "  A/1  ",
         "PL1234563218|PL|PL61109010140000071219812874|000001000|Firma|A/1|||PLN"},
        {"long amount keeps its digits", "1234563218", "X", "1", " EUR ", "12345678.90", "1",
         "1234563218|PL|1|1234567890|X|1|||EUR"},
        {"half a grosz rounds away from zero", "1", "X", "1", "PLN", "0.005", "1", "1|PL|1|000000001|X|1|||PLN"},
        {"separator inside a field", "1", "A|B\r\nC", "1", "PLN", "1", "N|1", "1|PL|1|000000100|A B  C|N 1|||PLN"},
        {"Polish letters kept", "1", "Łódź Spółka", "1", "PLN", "1", "Ż/1", "1|PL|1|000000100|Łódź Spółka|Ż/1|||PLN"},
    };
    for (const auto& p : przypadki) {
        const auto tekst = TekstKodQR(p.nip, p.nazwa, p.konto, p.waluta, Kwota(p.kwota), p.numer);
        ASSERT_TRUE(tekst) << p.opis;
        EXPECT_EQ(tekst->toStdString(), p.oczekiwany.toStdString()) << p.opis;
    }
    // nothing to pay: no symbol
    EXPECT_FALSE(TekstKodQR("1", "X", "1", "PLN", Kwota("-0.01"), "1"));
    EXPECT_FALSE(TekstKodQR("1", "X", "1", "PLN", Kwota("0"), "1"));
    EXPECT_FALSE(TekstKodQR("1", "X", "1", "PLN", Kwota("0.004"), "1"));  // rounds to zero grosze
    EXPECT_TRUE(TekstKodQR("1", "X", "1", "PLN", Kwota("0.005"), "1"));
}

TEST_F(KodQRTest, PlikTekstuIBitmapaOdczytywanaPrzezSkaner)
{
    // The old bitmap's name differs in letter case from the KodQR.bmp written later, so its
    // removal has to ignore case.
    Zapisz(Plik("kodqr.BMP"), "stale");
    const QString nazwa = QStringLiteral("Przedsiębiorstwo Łączność Sp. z o.o.");
    ASSERT_TRUE(UtworzKodQR("123-456-32-18", nazwa, "12 1020 1026 0000 0402 0123 4567", "", Kwota("1234.50"),
                            "FV 7/12/2024"));

    const QString tekst = "1234563218|PL|12102010260000040201234567|000123450|" + nazwa + "|FV 7/12/2024|||PLN";
    const QByteArray plikTekstu = Czytaj(Plik("KodQR.txt"));
    EXPECT_EQ(plikTekstu, NaCp1250(tekst) + "\r\n");
    EXPECT_FALSE(fs::exists(Plik("kodqr.BMP")));

    const QByteArray bmp = Czytaj(Plik("KodQR.bmp"));
    // The size is asserted first because offset 28 is read below.
    ASSERT_GE(bmp.size(), 30);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 1u);  // bits per pixel

    QImage obraz;
    ASSERT_TRUE(obraz.loadFromData(bmp, "BMP"));
    ASSERT_EQ(obraz.width(), obraz.height());
    ASSERT_EQ(obraz.width() % 10, 0);
    // Ten pixels make a module and the border takes 4 modules on both sides: a 290-pixel image has
    // 29 - 8 = 21 modules, the smallest QR size. Larger sizes grow in steps of 4.
    const int moduly = obraz.width() / 10 - 8;
    ASSERT_GE(moduly, 21);
    EXPECT_EQ((moduly - 21) % 4, 0);
    // Every module is one 10 x 10 block; the 4-module border is white; the
    // finder pattern's corner starts right after it.
    for (int y = 0; y < obraz.height(); ++y) {
        for (int x = 0; x < obraz.width(); ++x) {
            const QRgb piksel = obraz.pixel(x, y);
            ASSERT_TRUE(piksel == qRgb(0, 0, 0) || piksel == qRgb(255, 255, 255));
            ASSERT_EQ(piksel, obraz.pixel(x / 10 * 10, y / 10 * 10)) << x << "," << y;
            // Integer division gives the module under the pixel, shifted by the border: x = 39
            // gives -1, still border, and x = 40 gives 0.
            const int mx = x / 10 - 4, my = y / 10 - 4;
            if (mx < 0 || my < 0 || mx >= moduly || my >= moduly) {
                ASSERT_EQ(piksel, qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(obraz.pixel(40, 40), qRgb(0, 0, 0));

    // The symbol holds the file's text, line end included, as UTF-8.
    QProcess zbar;
    zbar.start(QStringLiteral("/usr/bin/zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QString::fromStdString(Plik("KodQR.bmp").string())});
    ASSERT_TRUE(zbar.waitForFinished(60000));
    ASSERT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    // zbarimg adds its own newline after the symbol, hence the last "\n" beyond the text's CR LF.
    EXPECT_EQ(zbar.readAllStandardOutput(), (tekst + "\r\n").toUtf8() + "\n");
}

TEST_F(KodQRTest, NiezapisanyTekstNieZostawiaBitmapy)
{
    // The old bitmap must go even when the new text cannot be written, or it would still show the
    // previous payment.
    Zapisz(Plik("KodQR.bmp"), "stale");
    fs::create_directory(Plik("KodQR.txt"));  // a non-empty folder cannot be replaced by the file
    Zapisz(Plik("KodQR.txt") / "x", "x");
    EXPECT_FALSE(UtworzKodQR("1", "X", "1", "PLN", Kwota("1"), "1"));
    EXPECT_FALSE(fs::exists(Plik("KodQR.bmp")));
}

TEST_F(KodQRTest, KwotaNiedodatniaUsuwaStarePliki)
{
    for (const char* kwota : {"-10", "0"}) {
        Zapisz(Plik("KodQR.txt"), "stale\r\n");
        Zapisz(Plik("KodQR.bmp"), "stale");
        EXPECT_FALSE(UtworzKodQR("1", "X", "1", "PLN", Kwota(kwota), "KOR 1")) << kwota;
        // An empty folder proves more than two missing files: no temporary file may stay behind
        // either.
        EXPECT_TRUE(fs::is_empty(katalog_.sciezka())) << kwota;
    }
}

TEST_F(KodQRTest, BezPlikuTekstuBrakBitmapy)
{
    // The argument is a path without extension; the text is looked for in Inny.txt, which does not
    // exist.
    EXPECT_FALSE(UtworzBitmapeQR(KatalogRoboczy + "/Inny"));
    EXPECT_TRUE(fs::is_empty(katalog_.sciezka()));
    EXPECT_FALSE(CzytajPlikBajtowo(KatalogRoboczy + "/Inny.txt"));
}

}  // namespace
