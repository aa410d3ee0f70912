// One converter run as a windowless job: the input folder in, the XML file at
// line 1's path out, and a result line with its reasons. The window programs
// and the tests drive a job the same way.
#pragma once

#include "Formularze.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

inline constexpr const char* LiniaSukcesu = "Tworzenie pliku JPK VAT\r\nzakończone.";
inline constexpr const char* LiniaNiepowodzenia = "Tworzenie pliku JPK VAT zakończone niepowodzeniem.";

struct WynikZadania {
    bool zapisany = false;            // the XML file is in place
    std::string linia;                // the result line for the window
    std::vector<std::string> powody;  // why it failed, or warnings of a written file
    fs::path plikXml;                 // line 1's path (when read)
};

// The moment written as DataWytworzeniaJPK; tests fix it.
using Zegar = std::function<std::chrono::system_clock::time_point()>;

class Zadanie {
public:
    explicit Zadanie(const OpisFormularza& formularz) : formularz_(formularz) {}
    virtual ~Zadanie() = default;

    const OpisFormularza& formularz() const { return formularz_; }
    // "Generowanie pliku JPK_V7M (2) a": the window's caption when shown.
    std::string tytul() const;

    // The whole job for the data folder. Never throws: failures become the
    // result line and reasons.
    WynikZadania Wykonaj(const fs::path& katalogDanych);

    void ustawZegar(Zegar zegar) { zegar_ = std::move(zegar); }

    // The result lines of the form's family.
    virtual const char* liniaSukcesu() const { return LiniaSukcesu; }
    virtual const char* liniaNiepowodzenia() const { return LiniaNiepowodzenia; }
    // The main program's error report a refused run joins (working folder);
    // empty: none.
    virtual std::string plikRaportuBledow() const { return "Raport_błędów_JPK_VAT.txt"; }
    // Height of the window's client area before any reasons.
    virtual int wysokoscOkna() const { return 149; }

protected:
    // The form's own work; throws BladKonwersji (or anything else) on failure,
    // adds warnings to `wynik.powody`. Returns normally only when the file was written.
    virtual void UtworzPlikJPK(const fs::path& katalogDanych, WynikZadania& wynik) = 0;
    // "YYYY-MM-DDTHH:MM:SS" of the job's clock (local time).
    std::string stempelCzasu() const;

private:
    const OpisFormularza& formularz_;
    Zegar zegar_;
};

// A refused run's failure line and reasons appended to the main program's
// error report `zadanie.plikRaportuBledow()` in `katalogRoboczy` (UTF-8 like
// the report itself, CR LF; created without a header when missing). Nothing for a job
// without such a report or a run that wrote its file. False when the report
// cannot be written.
bool DopiszDoRaportuBledow(const fs::path& katalogRoboczy, std::string_view program, const Zadanie& zadanie,
                           const WynikZadania& wynik);

// The job of a JPK_V7 form (JPK_V7M/JPK_V7K, schema 1 or 2).
std::unique_ptr<Zadanie> UtworzZadanieJpkV7(RodzajFormularza rodzaj);

}  // namespace tessavo::konwertery
