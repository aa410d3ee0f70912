// The model register year 2024 of the JPK_FA tests: N_reje24, P_reje24,
// JpkFA24 and WltExt24 holding the edge cases of the JPK_FA input in March,
// with entries of February and April around it, and the taxpayer data.
#pragma once

#include "JpkFa.h"
#include "KursyWalut.h"
#include "Rejestr.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace jpkfa24 {

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

// The text must be an amount Money::parse accepts, since the result is dereferenced at once.
inline tessavo::Money M(const char* t) { return *tessavo::Money::parse(t); }

// The defaults make a complete row, 1 x 100 = 100 net at rate 23, so {{}} in an entry means one
// ordinary item. Net is not worked out from quantity, price and discount; a row that changes one
// of them must state the matching net itself.
struct Pozycja {
    const char* towar = "Towar";
    double ilosc = 1;
    const char* cena = "100";
    const char* netto = "100";
    const char* vat = "23";
    double upust = 0;
    const char* jm = "szt";
};

using Pola = std::function<void(xb::Tabela&)>;

// Keys in the model month spell month, two-digit day and 100000: 12 March gives 312100000. The
// amounts per rate are not summed from pozycje; they reach the entry only through pola.
struct Wpis {
    int64_t klucz = 0;
    int miesiac = 3, dzien = 1;
    const char* numerfakt = "";
    const char* nip = "5260250274";
    const char* waluta = "";
    Pola pola;
    std::vector<Pozycja> pozycje;
};

// The returned function keeps the two pointers, not copies of the text, and parses the amount only
// when Dodaj runs it. String literals live long enough; a temporary string would not.
inline Pola Netto(const char* pole, const char* kwota)
{
    return [=](xb::Tabela& t) { t.ustawPieniadze(pole, M(kwota)); };
}
// Joins several setters into the single one that Wpis holds. They run in list order, so the last
// one wins if two set the same field.
inline Pola I(std::vector<Pola> p)
{
    return [p](xb::Tabela& t) {
        for (const Pola& f : p) f(t);
    };
}
inline Pola Flaga(const char* pole) { return [=](xb::Tabela& t) { t.ustawLogiczna(pole, true); }; }
inline Pola Tekst(const char* pole, const char* w) { return [=](xb::Tabela& t) { t.ustawTekst(pole, w); }; }
inline Pola P22A(int r, int m, int d) { return [=](xb::Tabela& t) { t.ustawDate("P_22A", xb::Data(r, m, d)); }; }

// Empty N_reje24, P_reje24 and JpkFA24 in the data folder.
inline void UtworzTabele(const fs::path& dane)
{
    xb::Tabela::utworz(dane / "N_reje24.dbf", xb::ukladRejestru());
    xb::Tabela::utworz(dane / "P_reje24.dbf", xb::ukladPozycji());
    xb::Tabela::utworz(dane / "JpkFA24.dbf", xb::ukladJpkFA());
}

// The tables are only opened here, so UtworzTabele has to come first. The first table object is
// gone before the item table is opened.
inline void Dodaj(const fs::path& dane, const Wpis& w)
{
    {
        auto t = xb::Tabela::otworz(dane, "N_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru());
        t.dopisz();
        t.ustawCalkowita("KLUCZ", w.klucz);
        // The model keys end in five zeros, so NUMER is 0 for each of them.
        t.ustawCalkowita("NUMER", w.klucz % 100000);
        t.ustawTekst("NUMERFAKT", w.numerfakt);
        t.ustawCalkowita("MIESIAC", w.miesiac);
        t.ustawCalkowita("DZIEN", w.dzien);
        // Written for every entry, so month and day must name a real day of 2024.
        t.ustawDate("DATASPRZ", xb::Data(2024, w.miesiac, w.dzien));
        t.ustawTekst("NAZWA1", "Firma");
        t.ustawTekst("NAZWA2", "Handel");
        t.ustawTekst("ADRES", "Długa 1, Kraków");
        t.ustawTekst("NIP", w.nip);
        t.ustawTekst("WALUTA", w.waluta);
        // Runs after the common fields and before the commit, so pola can also override those. An
        // empty std::function would throw when called, hence the test.
        if (w.pola) w.pola(t);
        t.zatwierdz();
    }
    auto t = xb::Tabela::otworz(dane, "P_reje24.dbf", xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru());
    for (const Pozycja& q : w.pozycje) {
        t.dopisz();
        // Ties the item to its entry through the entry's KLUCZ.
        t.ustawCalkowita("DO_KLUCZ", w.klucz);
        t.ustawTekst("TOWAR1", q.towar);
        t.ustawTekst("TOWAR2", "opis");
        t.ustawLiczbe("ILOSC", q.ilosc);
        t.ustawTekst("JM", q.jm);
        t.ustawPieniadze("C_JEDN_NET", M(q.cena));
        t.ustawPieniadze("WNETTO", M(q.netto));
        t.ustawTekst("VAT", q.vat);
        t.ustawLiczbe("UPUST", q.upust);
        t.zatwierdz();
    }
}

// The rate is dated 1 March whatever the day of the entry, and its currency is given apart from
// the entry's own WALUTA.
inline void Kurs(const UstawieniaRejestru& u, int64_t klucz, const char* waluta, const char* kurs, int jednostka)
{
    RekordKursu r;
    r.Klucz = static_cast<int>(klucz);
    r.Data = QDate(2024, 3, 1);
    r.Waluta = QString::fromLatin1(waluta);
    r.Kurs = M(kurs);
    r.Jednostka = jednostka;
    DopiszKursWaluty(u.KatalogDanych, u.KatalogProgramu, 2024, r);
}

// The month of the edge cases (the tables must exist); 11 invoices of March
// with 12 line rows, one question for the buyer country (FV 4/03/2024).
inline void MiesiacWzorcowy(const UstawieniaRejestru& u)
{
    const fs::path dane = u.KatalogDanych.toStdString();
    // An ordinary entry apart from its month, like the April one at the end, so only the month can
    // keep it out.
    Dodaj(dane, {.klucz = 228100000, .miesiac = 2, .dzien = 28, .numerfakt = "FV 9/02/2024",
                 .pola = Netto("NETTO_23", "100"), .pozycje = {{}}});
    // The second item has quantity and net 0 but keeps the default price of 100.
    Dodaj(dane, {.klucz = 301100000, .dzien = 1, .numerfakt = "FV 1/03/2024", .pola = Netto("NETTO_23", "100"),
                 .pozycje = {{.ilosc = 2, .cena = "50"}, {.towar = "Zerowa", .ilosc = 0, .netto = "0"}}});
    Dodaj(dane, {.klucz = 302100000, .dzien = 2, .numerfakt = "FV 2/03/2024", .nip = "DE123456789", .waluta = "EUR",
                 .pola = Netto("NETTO_23", "434.78"), .pozycje = {{.cena = "434.78", .netto = "434.78"}}});
    Kurs(u, 302100000, "EUR", "4.5", 1);
    // 1.5 x 10 = 15, less the 10 percent discount, gives 13.5. No rate is stored for this USD
    // entry.
    Dodaj(dane, {.klucz = 303100000, .dzien = 3, .numerfakt = "FV 3/03/2024", .nip = "ATU12345678", .waluta = "USD",
                 .pola = Netto("NETTO_23", "13.5"),
                 .pozycje = {{.ilosc = 1.5, .cena = "10", .netto = "13.5", .upust = 10}}});
    // The tax number has no country prefix and fails the Polish NIP check: its weighted sum is
    // 230, and 230 mod 11 is 10, which no single check digit can match.
    Dodaj(dane, {.klucz = 304100000, .dzien = 4, .numerfakt = "FV 4/03/2024", .nip = "1234567890", .waluta = "GBP",
                 .pola = Netto("NETTO_8", "100"), .pozycje = {{.netto = "100", .vat = "8"}}});
    // The stored rate is for EUR while the entry is in GBP, so the two currencies disagree.
    Kurs(u, 304100000, "EUR", "4.3", 1);
    Dodaj(dane, {.klucz = 305100000, .dzien = 5, .numerfakt = "SF 1/03/2024", .waluta = "***",
                 .pola = I({Netto("NETTO_23", "100"), Flaga("P_17")}), .pozycje = {{}}});
    Dodaj(dane, {.klucz = 306100000, .dzien = 6, .numerfakt = "FV 5/03/2024",
                 .pola = I({Netto("NETTO_23", "200"), Flaga("DTUPTK")}), .pozycje = {{.cena = "200", .netto = "200"}}});
    // Marked as a correction only by KOR in UWAGI; KOR 2/03/2024 below uses RODZAJFAKT instead and
    // also gets a JpkFA24 record.
    Dodaj(dane, {.klucz = 307100000, .dzien = 7, .numerfakt = "KOR 1/03/2024",
                 .pola = I({Netto("NETTO_23", "-10"), Tekst("UWAGI", "KOR")}),
                 .pozycje = {{.ilosc = -1, .cena = "10", .netto = "-10"}}});
    // The item's net is 0 although 5 x 10 gives 50, the amount held in NETTO_ZW.
    Dodaj(dane, {.klucz = 308100000, .dzien = 8, .numerfakt = "FV 6/03/2024",
                 .pola = I({Netto("NETTO_ZW", "50"), Flaga("P_19")}),
                 .pozycje = {{.ilosc = 5, .cena = "10", .netto = "0", .vat = "zw"}}});
    Dodaj(dane, {.klucz = 309100000, .dzien = 9, .numerfakt = "FV 7/03/2024",
                 .pola = I({Netto("NETTO_3", "10"), Netto("NETTO_ZW", "5")}),
                 .pozycje = {{.cena = "10", .netto = "10", .vat = "3"}, {.cena = "5", .netto = "5", .vat = "zw"}}});
    // day 25001: a set date; day 25000: none
    Dodaj(dane, {.klucz = 310100000, .dzien = 10, .numerfakt = "FV 8/03/2024",
                 .pola = I({Netto("NETTO_NIEP", "30"), Flaga("P_18"), P22A(1968, 6, 12)}),
                 .pozycje = {{.cena = "30", .netto = "30", .vat = "np"}}});
    DaneJpkFa d;
    d.P_22B = QStringLiteral("1500 km");
    ZapiszJpkFa(u, 2024, 310100000, d);
    // 11 June 1968 is day 25000 counted from 30 December 1899; the entry before has the day after.
    Dodaj(dane, {.klucz = 311100000, .dzien = 11, .numerfakt = "FV 9/03/2024",
                 .pola = I({Netto("NETTO_5", "20"), P22A(1968, 6, 11)}),
                 .pozycje = {{.cena = "20", .netto = "20", .vat = "5"}}});
    Dodaj(dane, {.klucz = 312100000, .dzien = 12, .numerfakt = "KOR 2/03/2024",
                 .pola = I({Netto("NETTO_0", "-5"), Tekst("RODZAJFAKT", "KOREKTA")}),
                 .pozycje = {{.ilosc = -1, .cena = "5", .netto = "-5", .vat = "0"}}});
    // Clears P_22B, which would otherwise be carried into the record of the next invoice.
    d = {};
    d.PRZYCZYNAK = QStringLiteral("Błędna cena");
    d.OKRESFAKOR = QStringLiteral("02.2024");
    ZapiszJpkFa(u, 2024, 312100000, d);
    Dodaj(dane, {.klucz = 401100000, .miesiac = 4, .numerfakt = "FV 1/04/2024", .pola = Netto("NETTO_23", "100"),
                 .pozycje = {{}}});
}

// The NIP is given with hyphens, and the address has a house and flat number but no street; Ulica
// keeps its default.
inline TUstawieniaJPK Podatnik()
{
    TUstawieniaJPK j;
    j.NIP = QStringLiteral("123-456-78-19");
    j.Regon = QStringLiteral("123456789");
    j.OsobaNiefizyczna = true;
    j.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
    j.KodKraju = QStringLiteral("PL");
    j.Wojewodztwo = QStringLiteral("łódzkie");
    j.Powiat = QStringLiteral("Łódź");
    j.Gmina = QStringLiteral("Łódź");
    j.NrDomu = QStringLiteral("10");
    j.NrLokalu = QStringLiteral("3");
    j.Miejscowosc = QStringLiteral("Łódź");
    j.KodPocztowy = QStringLiteral("90-001");
    j.Poczta = QStringLiteral("Łódź");
    j.KodUrzedu = QStringLiteral("1008");
    j.NieDodawajSamofaktDoJPKFA = true;
    return j;
}

}  // namespace jpkfa24
