/*
 * Runs a job and turns its outcome into a WynikZadania. Wykonaj calls the form's own UtworzPlikJPK
 * and makes the text of a standard exception a reason in the result. DopiszDoRaportuBledow can
 * then append the failure line and the reasons of such a run to a report file as one block.
 */
#include "Zadanie.h"

#include "Bledy.h"

#include <ctime>
#include <exception>
#include <fstream>

namespace tessavo::konwertery {

std::string Zadanie::tytul() const
{
    return "Generowanie pliku " + std::string(formularz_.kodSystemowy) + " " + std::string(formularz_.literaTytulu);
}

std::string Zadanie::stempelCzasu() const
{
    // The system clock serves when no clock was set. The text carries no offset, so it depends on
    // the machine's time zone.
    const auto teraz = zegar_ ? zegar_() : std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(teraz);
    std::tm tm{};
    localtime_r(&t, &tm);
    char bufor[32];
    std::strftime(bufor, sizeof bufor, "%Y-%m-%dT%H:%M:%S", &tm);
    return bufor;
}

WynikZadania Zadanie::Wykonaj(const fs::path& katalogDanych)
{
    WynikZadania wynik;
    try {
        UtworzPlikJPK(katalogDanych, wynik);
        wynik.zapisany = true;
    } catch (const std::exception& e) {
        wynik.zapisany = false;
        // Added after whatever the job had put into the same object before it failed.
        wynik.powody.emplace_back(e.what());
    }
    wynik.linia = wynik.zapisany ? liniaSukcesu() : liniaNiepowodzenia();
    return wynik;
}

namespace {

// One report line per text line, whatever line ends the text had.
void dopiszLinie(std::string& blok, std::string_view tekst)
{
    // A text that ends in a line break gives one more, blank line, and an empty text gives a
    // single blank line.
    size_t poz = 0;
    while (true) {
        const size_t kon = tekst.find('\n', poz);
        std::string_view l = tekst.substr(poz, kon == std::string_view::npos ? std::string_view::npos : kon - poz);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        blok += l;
        blok += "\r\n";
        if (kon == std::string_view::npos) break;
        poz = kon + 1;
    }
}

}  // namespace

bool DopiszDoRaportuBledow(const fs::path& katalogRoboczy, std::string_view program, const Zadanie& zadanie,
                           const WynikZadania& wynik)
{
    const std::string nazwa = zadanie.plikRaportuBledow();
    // Having nothing to report counts as success, so false is left for a failed write.
    if (wynik.zapisany || nazwa.empty() || katalogRoboczy.empty()) return true;
    std::string blok;
    dopiszLinie(blok, std::string(51, '-'));
    dopiszLinie(blok, "Konwerter " + std::string(program) + ": " + wynik.linia);
    for (const auto& p : wynik.powody) dopiszLinie(blok, p);
    std::ofstream plik(katalogRoboczy / nazwa, std::ios::binary | std::ios::app);
    plik.write(blok.data(), static_cast<std::streamsize>(blok.size()));
    // Flushed before the state is read, since a write error may show only when the buffered bytes
    // go out.
    plik.flush();
    return static_cast<bool>(plik);
}

}  // namespace tessavo::konwertery
