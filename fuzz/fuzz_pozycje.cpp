// libFuzzer target of the files of lines (".pozc"): the input is such a file,
// loaded over a working table of three lines as the main window does, whose
// lines are then read and calculated. The load may refuse the file with any
// std::exception (the window shows it); then the working lines must be the
// same as before. A crash, a sanitizer report, another exception, changed lines
// after a refusal, or loaded lines that cannot be read is a finding.
#include "PozycjaDokumentu.h"
#include "PozycjeDokumentu.h"
#include "RekordLinia.h"
#include "SumyDokumentu.h"
#include "Tabela.h"
#include "UkladyTabel.h"
#include "Wspolne.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace xb = tessavo::xbase;

fuzz::fs::path katalog, tabela, wzor;
std::string bajtyTabeli;

[[noreturn]] void blad(const char* co, const std::string& szczegol = {})
{
    std::fprintf(stderr, "fuzz_pozycje: %s %s\n", co, szczegol.c_str());
    std::abort();
}

std::vector<std::string> linie(xb::Tabela& t)
{
    std::vector<std::string> w;
    for (t.pierwszy(); !t.eof(); t.nastepny()) w.push_back(std::string(t.rekord().bajty()));
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("pozycje");
    tabela = katalog / "pozycje.dbf";
    wzor = katalog / "wzor" / "pozycje.dbf";
    fuzz::fs::create_directories(wzor.parent_path());
    xb::Tabela::utworz(wzor, xb::ukladPozycji());
    {
        xb::Tabela t = xb::Tabela::otworzPlik(wzor, xb::Tryb::Wylaczny);
        const char* const nazwy[] = {"Mąka", "Cukier kryształ", "Usługa transportowa"};
        for (int i = 0; i < 3; ++i) {
            t.dopisz();
            t.ustawTekst("TOWAR1", nazwy[i]);
            t.ustawLiczbe("ILOSC", i + 1.5);
            t.ustawTekst("JM", "szt.");
            t.ustawPieniadze("C_JEDN_NET", tessavo::Money::zSurowej(123456 * (i + 1)));
            t.ustawTekst("VAT", i == 2 ? "8" : "23");
            t.zatwierdz();
        }
    }
    std::ifstream f(wzor, std::ios::binary);
    bajtyTabeli.assign(std::istreambuf_iterator<char>(f), {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    for (const auto& e : fuzz::fs::directory_iterator(katalog))
        if (e.path().filename() != "wzor") fuzz::fs::remove_all(e.path());
    fuzz::zapiszPlik(tabela, bajtyTabeli);
    const fuzz::fs::path plik = katalog / "faktura.pozc";
    fuzz::zapiszPlik(plik, b);

    xb::Tabela t = xb::Tabela::otworzPlik(tabela, xb::Tryb::Wylaczny);
    const std::vector<std::string> przed = linie(t);
    try {
        WczytajPozycjeZPliku(t, plik, katalog / "pozycje_.dbf");
    } catch (const std::exception& e) {
        if (!t.otwarta()) blad("po odmowie tabela pozycji jest zamknięta:", e.what());
        if (linie(t) != przed) blad("po odmowie pozycje się zmieniły:", e.what());
        return 0;
    }
    if (!t.otwarta()) blad("po wczytaniu tabela pozycji jest zamknięta");
    // what the main window does with the lines it shows
    try {
        std::vector<PozycjaDokumentu> pozycje;
        for (const WierszPozycji& w : CzytajWszystkiePozycje(t)) {
            (void)ObliczPozycje(w.pozycja, UstawieniaPozycji{});
            pozycje.push_back(w.pozycja);
        }
        (void)PrzeliczSumy(pozycje, UstawieniaSum{});
        for (t.pierwszy(); !t.eof(); t.nastepny()) (void)xb::RekordDoLinii(t);
    } catch (const std::exception& e) {
        blad("wczytanych pozycji nie da się odczytać:", e.what());
    }
    return 0;
}
