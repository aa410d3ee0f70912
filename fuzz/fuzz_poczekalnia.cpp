// libFuzzer target of the waiting-room file: the input is a parked document
// (six digits, the lines table image, the header's text lines), read and
// checked whole, taken into a document, parked again and read back. A file
// may be refused only with BladPoczekalni naming it; a crash, a sanitizer
// report, another exception, or a document taken that does not park again
// and read back with the same lines and note (a CR inside a line written as
// a blank) is a finding.
#include "Poczekalnia.h"
#include "Wspolne.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

fuzz::fs::path katalog;

[[noreturn]] void blad(const char* co)
{
    std::fprintf(stderr, "fuzz_poczekalnia: %s\n", co);
    std::abort();
}

// The note as it is written: a CR inside a line becomes a blank.
QStringList bezCR(QStringList l)
{
    for (QString& s : l) s.replace(u'\r', u' ');
    return l;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    katalog = fuzz::katalogProcesu("poczekalnia");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dane, size_t rozmiar)
{
    const std::string_view b(reinterpret_cast<const char*>(dane), rozmiar);
    const fuzz::fs::path plik = katalog / "Dokument";
    tessavo::DokumentZPoczekalni z;
    try {
        z = tessavo::CzytajZawartoscPoczekalni(b, plik, katalog);
    } catch (const tessavo::BladPoczekalni& e) {
        if (std::string_view(e.what()).find(plik.string()) == std::string_view::npos) blad("komunikat nie nazywa pliku");
        return 0;
    }
    tessavo::Dokument d;
    tessavo::PrzeniesZPoczekalni(z, d);
    std::string znowu;
    try {
        znowu = tessavo::ZawartoscPoczekalni(d, katalog);
    } catch (const tessavo::BladPoczekalni&) {
        return 0;  // an image too long for the six digits
    }
    tessavo::DokumentZPoczekalni z2;
    try {
        z2 = tessavo::CzytajZawartoscPoczekalni(znowu, plik, katalog);
    } catch (const tessavo::BladPoczekalni& e) {
        std::fprintf(stderr, "%s\n", e.what());
        blad("odłożony znowu dokument nie czyta się");
    }
    if (z2.Dane.Pozycje.size() != d.Pozycje.size()) blad("inna liczba pozycji po ponownym odłożeniu");
    if (z2.Dane.Dopisek != bezCR(d.Dopisek)) blad("inny dopisek po ponownym odłożeniu");
    return 0;
}
