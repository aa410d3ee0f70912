// libFuzzer target of the form templates: the input is a template file
// (*.fkt, *.fkk, *.rch, *.rck), which users edit. The invoice interpreter runs
// it for a document of three lines (with a correction's tables and notes in
// the working folder) on the recording output of the printer, of the page
// images or of the preview, or the text-printer expansion runs it. A template
// may be refused only with BladWydruku; anything else (a crash, a
// sanitizer report, another exception) is a finding.
#include "DrukarkaTekstowa.h"
#include "InterpreterFaktur.h"
#include "PlikiTekstowe.h"
#include "PozycjaDokumentu.h"
#include "SumyDokumentu.h"
#include "Tabela.h"
#include "UkladyTabel.h"
#include "WidokDokumentu.h"
#include "Wspolne.h"
#include "WyjscieRejestrujace.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

namespace xb = tessavo::xbase;
using namespace tessavo::wydruk;
using tessavo::Money;

fuzz::fs::path katalog;
QString szablon;
WidokDokumentu* dok = nullptr;

QString Q(const fuzz::fs::path& p) { return QString::fromStdString(p.string()); }

PozycjaDokumentu Pozycja(const char* towar, double ilosc, int64_t cena, const char* vat)
{
    PozycjaDokumentu p;
    p.TOWAR1 = QString::fromUtf8(towar);
    p.TOWAR2 = QStringLiteral("opis");
    p.ILOSC = ilosc;
    p.C_JEDN_NET = Money::zSurowej(cena);
    p.VAT = QString::fromUtf8(vat);
    p.JM = QStringLiteral("szt.");
    return p;
}

void tabelaPozycji(const fuzz::fs::path& plik, const std::vector<PozycjaDokumentu>& pozycje)
{
    xb::Tabela::utworz(plik, xb::ukladPozycji(), true);
    xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
    for (const PozycjaDokumentu& p : pozycje) {
        t.dopisz();
        t.ustawTekst("TOWAR1", p.TOWAR1.toStdString());
        t.ustawLiczbe("ILOSC", p.ILOSC);
        t.ustawTekst("JM", p.JM.toStdString());
        t.ustawPieniadze("C_JEDN_NET", p.C_JEDN_NET);
        t.ustawTekst("VAT", p.VAT.toStdString());
        t.zatwierdz();
    }
}

void uruchom(WyjscieRejestrujace wyj)
{
    InterpreterFaktur i(*dok, wyj);
    try {
        i.Wykonaj(szablon);
    } catch (const BladWydruku&) {
    }
}

// One of the runs, picked by `wybor` as by the input's length: the printer
// (0, 1), the page images (2), the preview (6) or the text printer (3).
void Uruchom(size_t wybor)
{
    switch (wybor % 4) {
    case 0:
    case 1: uruchom(WyjscieRejestrujace(CechyDrukarki(600, 600), QSize(8 * 600, 11 * 600), 300)); break;
    case 2:
        if (wybor % 8 == 2) uruchom(WyjscieRejestrujace(CechyObrazowStron(), QSize(840, 1188), 80));
        else uruchom(WyjscieRejestrujace(CechyPodgladu(true), QSize(216, 279), std::nullopt));
        break;
    default:
        try {
            (void)RozwinSzablonTekstowy(*dok, szablon, {QStringLiteral("Uwagi do faktury")});
        } catch (const BladWydruku&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("szablon");
    szablon = Q(katalog / "wzor.fkt");
    const std::vector<PozycjaDokumentu> pozycje = {Pozycja("Mąka pszenna", 2, 34500, "5"),
                                                   Pozycja("Usługa transportowa", 1, 1500000, "23"),
                                                   Pozycja("Książka", 3.5, 29900, "zw")};
    dok = new WidokDokumentu;
    dok->KatalogRoboczy = Q(katalog);
    dok->ObliczPozycje = [](const PozycjaDokumentu& p) { return ObliczPozycje(p, UstawieniaPozycji{}); };
    for (const PozycjaDokumentu& p : pozycje) {
        const WartosciPozycji v = ObliczPozycje(p, UstawieniaPozycji{});
        dok->Pozycje.push_back({p, v.Netto, v.Brutto});
    }
    dok->Sumy = PrzeliczSumy(std::span<const PozycjaDokumentu>(pozycje), UstawieniaSum{});
    dok->Ustawienia.Wspolne.DrukowacQRCode = false;
    dok->Ustawienia.Wspolne.DrukowacLogo = false;
    dok->edtNazwa1 = QStringLiteral("Hurtownia Zbyt Sp. z o.o.");
    dok->edtAdres = QStringLiteral("ul. Długa 5, 00-001 Warszawa");
    dok->edtNIP = QStringLiteral("5261040828");
    dok->cbPlatnosc = QStringLiteral("przelewem");
    dok->rxseDni = 14;
    dok->dtpDataWyst = dok->dtpDataSprze = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    dok->memKorekta = QStringLiteral("Zła cena");
    dok->NumerDokumentu = 17;
    // a correction's tables and the notes, read by their commands
    tabelaPozycji(katalog / "korekta.dbf", {pozycje[0], pozycje[1]});
    tabelaPozycji(katalog / "pokorekcie.dbf", {pozycje[1]});
    ZapiszLinie(Q(katalog / "Dopisz.txt"), {QStringLiteral("Uwagi do faktury"), QStringLiteral("druga linia")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    fuzz::zapiszPlik(katalog / "wzor.fkt", b);
    // One run of the template per input, on the output its length picks: a
    // run reads and interprets the whole template, so three runs of one input
    // cost three inputs, and mutations change the length often enough that
    // every output sees every kind of template. The regression tests run all.
#ifdef TESSAVO_FUZZ_REGRESJA
    for (size_t wybor : {1, 2, 3, 6}) Uruchom(wybor);
#else
    Uruchom(rozmiar);
#endif
    return 0;
}
