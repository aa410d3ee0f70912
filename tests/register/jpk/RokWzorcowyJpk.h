// The register year 2022 behind JPKVAT_marzec2022.txt: the taxpayer, the
// register and item tables, the entries of the model month and their rates.
// Shared by the windowless JPK test and the register window's JPK test, so
// both compare their output with the same file.
#pragma once

#include "KursyWalut.h"
#include "Money.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace wzorzecjpk {

// The XML path of line 1 of the model file.
inline const QString PlikXML = QStringLiteral("/home/użytkownik/JPK/JPKV7M032022.xml");

// The [JPK] settings of the model file.
inline TUstawieniaJPK Podatnik()
{
    TUstawieniaJPK p;
    p.NIP = QStringLiteral("123-456-78-19");
    p.Regon = QStringLiteral("123456789");
    p.OsobaNiefizyczna = true;
    p.DataUrodzenia = QDate(1980, 5, 17);
    p.PelnaNazwa = QStringLiteral("Usługi Żółw Sp. z o.o.");
    p.KodKraju = QStringLiteral("PL");
    p.Wojewodztwo = QStringLiteral("łódzkie");
    p.Powiat = QStringLiteral("Łódź");
    p.Gmina = QStringLiteral("Łódź");
    p.Ulica = QStringLiteral("Piotrkowska");
    p.NrDomu = QStringLiteral("10");
    p.Miejscowosc = QStringLiteral("Łódź");
    p.KodPocztowy = QStringLiteral("90-001");
    p.Poczta = QStringLiteral("Łódź");
    p.Email = QStringLiteral("biuro@zolw.pl");
    p.CelZlozenia = 1;
    p.KodUrzedu = QStringLiteral("1061");
    return p;
}

struct Pozycja {
    const char* kod = "K_19";
    const char* netto = "100";
    const char* vat = "23";
    const char* towar = "Towar";
    const char* korekbrut = "0";
};

struct Wpis {
    int64_t klucz = 0;
    int miesiac = 3, dzien = 1;
    const char* numerfakt = "";
    const char* nazwa1 = "Firma";
    const char* nazwa2 = "";
    const char* nazwa3 = "";
    const char* adres = "Adres 1";
    const char* nip = "5260250274";
    const char* waluta = "";
    const char* typ = "";
    const char* gtu = "";
    const char* dokumentza = "";
    const char* sprznazwa1 = "";
    const char* sprznip = "";
    bool marza = false;
    const char* brutto = "0";
    std::vector<Pozycja> pozycje;
};

// Empty N_reje22.dbf and P_reje22.dbf in the data folder.
inline void UtworzRejestr(const std::filesystem::path& dane)
{
    tessavo::xbase::Tabela::utworz(dane / "N_reje22.dbf", tessavo::xbase::ukladRejestru());
    tessavo::xbase::Tabela::utworz(dane / "P_reje22.dbf", tessavo::xbase::ukladPozycji());
}

// One register entry of 2022 and its items.
inline void Dodaj(const std::filesystem::path& dane, const Wpis& w)
{
    namespace xb = tessavo::xbase;
    const auto M = [](const char* t) { return *tessavo::Money::parse(t); };
    {
        auto t = xb::Tabela::otworz(dane, "N_reje22.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru());
        t.dopisz();
        t.ustawCalkowita("KLUCZ", w.klucz);
        t.ustawCalkowita("NUMER", w.klucz % 100000);
        t.ustawTekst("NUMERFAKT", w.numerfakt);
        t.ustawCalkowita("MIESIAC", w.miesiac);
        t.ustawCalkowita("DZIEN", w.dzien);
        if (w.miesiac <= 12 && w.dzien <= 28) t.ustawDate("DATASPRZ", xb::Data(2022, w.miesiac, w.dzien));
        t.ustawTekst("NAZWA1", w.nazwa1);
        t.ustawTekst("NAZWA2", w.nazwa2);
        t.ustawTekst("NAZWA3", w.nazwa3);
        t.ustawTekst("ADRES", w.adres);
        t.ustawTekst("NIP", w.nip);
        t.ustawTekst("WALUTA", w.waluta);
        t.ustawTekst("TYPDOKUMEN", w.typ);
        t.ustawTekst("KODYGTU", w.gtu);
        t.ustawTekst("DOKUMENTZA", w.dokumentza);
        t.ustawTekst("SPRZNAZWA1", w.sprznazwa1);
        t.ustawTekst("SPRZNIP", w.sprznip);
        t.ustawLogiczna("P_106E_3", w.marza);
        t.ustawPieniadze("D_BRUTTO", M(w.brutto));
        t.zatwierdz();
    }
    auto p = xb::Tabela::otworz(dane, "P_reje22.dbf", xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru());
    for (const Pozycja& q : w.pozycje) {
        p.dopisz();
        p.ustawCalkowita("DO_KLUCZ", w.klucz);
        p.ustawTekst("KODJPK", q.kod);
        p.ustawPieniadze("WNETTO", M(q.netto));
        p.ustawTekst("VAT", q.vat);
        p.ustawTekst("TOWAR1", q.towar);
        p.ustawPieniadze("KOREKBRUT", M(q.korekbrut));
        p.ustawLiczbe("ILOSC", 1);
        p.zatwierdz();
    }
}

// The rate of the entry `klucz` on 1 March 2022, in WltExt22.dbf.
inline void Kurs(const QString& katalogDanych, const QString& katalogProgramu, int64_t klucz, const char* waluta,
                 const char* kurs, int jednostka)
{
    RekordKursu r;
    r.Klucz = static_cast<int>(klucz);
    r.Data = QDate(2022, 3, 1);
    r.Waluta = QString::fromLatin1(waluta);
    r.Kurs = *tessavo::Money::parse(kurs);
    r.Jednostka = jednostka;
    DopiszKursWaluty(katalogDanych, katalogProgramu, 2022, r);
}

// A month with every kind of entry: sales in PLN and EUR, a currency without a
// rate, a till-receipt invoice, a farmer purchase with a misplaced code, a
// margin sale with wrong codes; entries of other months stay out. The tables
// must exist (UtworzRejestr).
inline void MiesiacWzorcowy(const std::filesystem::path& dane, const QString& katalogDanych,
                            const QString& katalogProgramu)
{
    Dodaj(dane, {.klucz = 231090000, .miesiac = 2, .numerfakt = "FV 9/02/2022", .pozycje = {{}}});
    Dodaj(dane, {.klucz = 301090000, .dzien = 1, .numerfakt = "FV 1/03/2022", .nazwa1 = "Żółty Słoń GmbH",
                 .adres = "Hauptstraße 1, Berlin", .nip = "de123456789", .gtu = "1000000000000",
                 .pozycje = {{}, {.towar = "Druga"}}});
    Dodaj(dane, {.klucz = 302090000, .dzien = 2, .numerfakt = "FV 2/03/2022", .nazwa1 = "Jan Kowalski",
                 .nazwa2 = "Usługi", .nazwa3 = "Remonty", .adres = "", .nip = "12-345", .waluta = "EUR",
                 .pozycje = {{.netto = "10"}}});
    Kurs(katalogDanych, katalogProgramu, 302090000, "EUR", "4.5", 1);
    Dodaj(dane, {.klucz = 303090000, .dzien = 3, .numerfakt = "FV 3/03/2022", .waluta = "USD", .pozycje = {{}}});
    Dodaj(dane, {.klucz = 304090000, .dzien = 4, .numerfakt = "FP 4/03/2022", .typ = "FP", .pozycje = {{}}});
    Dodaj(dane, {.klucz = 305090000, .dzien = 5, .numerfakt = "RR 1/03/2022", .nazwa1 = "Rolnik Zenon",
                 .adres = "Wieś 5", .nip = "", .waluta = "***", .gtu = "0000000000000000000000000000",
                 .dokumentza = "VAT_RR",
                 .pozycje = {{.kod = "K_42", .netto = "1000", .vat = "8", .towar = "Zboże"},
                             {.kod = "K_19", .netto = "10", .towar = "Nawóz"}}});
    Dodaj(dane, {.klucz = 306090000, .dzien = 6, .numerfakt = "FV 5/03/2022", .nazwa1 = "Antykwariat", .typ = "WEW",
                 .gtu = "0000000000000100000000000000", .marza = true, .brutto = "123.45",
                 .pozycje = {{.kod = "K_5", .towar = "Stara waza"}, {.kod = "K_40", .towar = "Lampa"},
                             {.kod = "K_10", .netto = "50", .vat = "zw", .towar = "Obraz"}}});
    Dodaj(dane, {.klucz = 401090000, .miesiac = 4, .numerfakt = "FV 1/04/2022", .pozycje = {{}}});
}

}  // namespace wzorzecjpk
