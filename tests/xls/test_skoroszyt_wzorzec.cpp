// The workbook's exact bytes for a fixed set of cells: every record kind,
// texts repeated and unique, cells written out of order and twice, long texts
// split over CONTINUE records, more than a thousand texts (the EXTSST buckets),
// two sheets, formats and styles. A change in how cells are held must not
// change one byte of what is written.
#include "Skoroszyt.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace xl = tessavo::xls;

namespace {

void Wypelnij(xl::Skoroszyt& s)
{
    s.dodajFormat("dd.mm.yyyy");
    xl::Arkusz& a = s.dodajArkusz("Arkusz1");
    xl::Arkusz& b = s.dodajArkusz("Zestawienie łąk");
    xl::Styl naglowek;
    naglowek.rozmiar = 12;
    naglowek.pogrubiona = true;
    naglowek.poziomo = xl::Poziomo::Srodek;
    naglowek.pionowo = xl::Pionowo::Srodek;
    a.stylWiersza(0, naglowek);
    a.wysokoscWiersza(0, 18);
    a.wysokoscWiersza(70, 25.5);
    a.szerokoscKolumny(0, 5);
    a.szerokoscKolumny(3, 30.25);
    xl::Styl kwota;
    kwota.format = "#,##0.00_);(#,##0.00)";
    kwota.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka);
    kwota.poziomo = xl::Poziomo::Prawo;
    xl::Styl data;
    data.format = "dd.mm.yyyy";
    data.wypelnienie = 24;
    xl::Styl tekst;
    tekst.format = "@";
    tekst.kursywa = true;
    tekst.zawijaj = true;
    tekst.ramka = xl::Ramka::wszystkie(xl::Linia::Srednia, 3);
    a.tekst(0, 0, "Tytuł ze złotówkami €", naglowek);
    for (int w = 2; w < 1500; ++w) {
        a.liczba(w, 0, w - 1);
        a.tekst(w, 1, w % 7 ? "powtórzony" : "unikalny " + std::to_string(w), tekst);
        a.kwota(w, 2, tessavo::Money::zSurowej(int64_t(w) * 123457 - 500000), kwota);
        if (w % 5) a.data(w, 3, 2024, 1 + w % 12, 1 + w % 28, data);
        else a.pusta(w, 3, data);
        a.tekst(w, 4, std::string(w % 3 ? "Żółw " : "zwykły ") + std::to_string(w % 1100));
    }
    // out of order, overwritten, a cell before the first column used so far
    a.tekst(1, 2, "nadpisany");
    a.liczba(1, 2, 3.5);
    a.tekst(40, 1, "zastąpiony w środku", tekst);
    a.tekst(1, 0, "później w wierszu 1");
    a.iloczyn(1500, 2, 2, 0, 2, 2, 42.5, kwota);
    a.suma(1501, 2, 2, 2, 1499, 2, 12345.75, kwota);
    a.liczba(1502, 7, -0.0);
    // a text longer than one record, narrow and wide
    b.tekst(0, 0, std::string(20000, 'x'));
    std::string szeroki;
    for (int i = 0; i < 9000; ++i) szeroki += "ą";
    b.tekst(1, 0, szeroki);
    b.tekst(5, 255, "ostatnia kolumna");
    b.tekst(2, 1, "powtórzony");
    b.liczba(65535, 0, 1);
}

std::string Wzorcowy()
{
    xl::Skoroszyt s;
    Wypelnij(s);
    return s.bajty();
}

}  // namespace

TEST(SkoroszytWzorzec, BajtyJakPrzedZmiana)
{
    const std::string b = Wzorcowy();
    const QByteArray skrot =
        QCryptographicHash::hash(QByteArrayView(b.data(), qsizetype(b.size())), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(b.size(), size_t(225792));
    EXPECT_EQ(skrot.toStdString(), "396b28c6f8d4762b8c319e27604dbc41279aceaf3ffc0bcaa16b37d6ba878f2d");
}

// The file saved in parts holds exactly the bytes of the whole.
TEST(SkoroszytWzorzec, ZapisanyPlikToTeSameBajty)
{
    xl::Skoroszyt s;
    Wypelnij(s);
    const auto plik = std::filesystem::temp_directory_path() / ("wzorzec_" + std::to_string(::getpid()) + ".xls");
    s.zapisz(plik);
    std::ifstream f(plik, std::ios::binary);
    const std::string zapisane((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(plik);
    EXPECT_TRUE(zapisane == s.bajty());
}
