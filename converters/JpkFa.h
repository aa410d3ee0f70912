// The JPK_FA converters: the register's invoices of a month or quarter
// (JPKFA.txt, JPKFA_FA.dbf, JPKFA_WI.dbf) as one JPK_FA (4) or JPK_FA (3)
// file. The two forms differ only by their row of the forms table and the
// small table below.
#pragma once

#include "Formularze.h"
#include "Zadanie.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessavo::konwertery {

inline constexpr const char* PlikNaglowkaJpkFa = "JPKFA.txt";
inline constexpr const char* PlikFakturJpkFa = "JPKFA_FA.dbf";
inline constexpr const char* PlikWierszyJpkFa = "JPKFA_WI.dbf";

inline constexpr const char* LiniaSukcesuFa = "Tworzenie pliku JPK FA \r\nzakończone.";
inline constexpr const char* LiniaNiepowodzeniaFa = "Tworzenie pliku JPK FA zakończone niepowodzeniem.";

// What sets the two JPK_FA forms apart beyond codes and namespaces.
struct OpisJpkFa {
    bool identyfikatorEtd;   // IdentyfikatorPodmiotu children in the definitions namespace
    bool podatekWWszystkich; // P_14_1W..P_14_4W each when not zero (else only P_14_1W, always)
    bool podatekGrupy5;      // P_14_5 exists (written when not zero)
    bool przyczynaWymagana;  // a correction needs PrzyczynaKorekty
};
const OpisJpkFa& FormaJpkFa(RodzajFormularza rodzaj);

// "true" / "false".
std::string LogicznyNaTekst(bool wartosc);

// The quantity as the form takes it: at most 6 decimals (rounded half away
// from zero), no exponent, no trailing zeros ("2", "1.5", "2.125"); the text
// of a numeric field as stored. nullopt when it is not a number.
std::optional<std::string> IloscXml(std::string_view liczba);

// The job of qorvex4 (RodzajFormularza::JpkFa4) or Qorvex (JpkFa3).
std::unique_ptr<Zadanie> UtworzZadanieJpkFa(RodzajFormularza rodzaj);

}  // namespace tessavo::konwertery
