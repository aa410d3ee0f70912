#include "Zadanie.h"

#include "Bledy.h"

#include <ctime>
#include <exception>

namespace tessavo::konwertery {

std::string Zadanie::tytul() const
{
    return "Generowanie pliku  " + std::string(formularz_.kodSystemowy) + " " + std::string(formularz_.literaTytulu);
}

std::string Zadanie::stempelCzasu() const
{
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
        wynik.powody.emplace_back(e.what());
    }
    wynik.linia = wynik.zapisany ? LiniaSukcesu : LiniaNiepowodzenia;
    return wynik;
}

}  // namespace tessavo::konwertery
