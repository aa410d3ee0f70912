// Writing the JPK XML: a libxml2 document with the form's namespaces, the
// number forms of the forms, and the save to a temporary file renamed into
// place (an earlier file stays whole until the new one is complete).
#pragma once

#include "Bledy.h"
#include "Formularze.h"
#include "Money.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

typedef struct _xmlNode xmlNode;
typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNs xmlNs;

namespace tessavo::konwertery {

namespace fs = std::filesystem;

// Amount with two decimals and "." (1234.50, -12.05): rounded half away from zero.
std::string KwotaXml(Money wartosc);
// Whole złoty (1235, -3).
std::string CalkowiteXml(int64_t wartosc);
// Whether the amount fits `cyfr` digits with two of them decimals (after rounding).
bool MiesciSieKwota(Money wartosc, int cyfr);
bool MiesciSieCalkowita(int64_t wartosc, int cyfr);

// A JPK document. The root "JPK" is in the form's namespace: prefixed "tns:"
// for JPK_V7 forms, the default namespace for JPK_VAT forms; "etd:" is the
// definitions namespace. No empty default-namespace declaration is ever made.
class DokumentJpk {
public:
    explicit DokumentJpk(const OpisFormularza& formularz);
    ~DokumentJpk();
    DokumentJpk(const DokumentJpk&) = delete;
    DokumentJpk& operator=(const DokumentJpk&) = delete;

    xmlNode* korzen() const { return korzen_; }
    // A child in the form's namespace (or "etd" when `definicje`), with text
    // when `tekst` is given (UTF-8).
    xmlNode* dodaj(xmlNode* rodzic, std::string_view nazwa, std::string_view tekst = {}, bool zTekstem = false);
    xmlNode* dodajTekst(xmlNode* rodzic, std::string_view nazwa, std::string_view tekst) {
        return dodaj(rodzic, nazwa, tekst, true);
    }
    xmlNode* dodajEtd(xmlNode* rodzic, std::string_view nazwa, std::string_view tekst);
    void atrybut(xmlNode* wezel, std::string_view nazwa, std::string_view wartosc);
    // Moves a child to the end of its parent's children.
    static void przeniesNaKoniec(xmlNode* wezel);

    // The document as UTF-8 text (declaration, indented, no BOM).
    std::string tekst() const;
    // Writes to a temporary file beside `plik`, flushes and renames it into
    // place. Throws BladKonwersji naming the file.
    void zapisz(const fs::path& plik) const;

private:
    const OpisFormularza& f_;
    xmlDoc* doc_ = nullptr;
    xmlNode* korzen_ = nullptr;
    xmlNs* ns_ = nullptr;
    xmlNs* etd_ = nullptr;
};

// Writes `tresc` to a temporary file beside `plik`, flushes it and renames it
// into place; on any failure the temporary file is removed and the old file
// stays. Throws BladKonwersji naming the file.
void ZapiszPlikAtomowo(const fs::path& plik, std::string_view tresc);

}  // namespace tessavo::konwertery
