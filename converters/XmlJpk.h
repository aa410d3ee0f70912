// Writing the JPK XML: the form's namespaces, the number forms of the forms,
// and the text written to a temporary file put in place only when whole (an
// earlier file stays as it was until then).
#pragma once

#include "Bledy.h"
#include "Formularze.h"
#include "Money.h"
#include "PlikWToku.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo::konwertery {

namespace fs = std::filesystem;

// Amount with two decimals and "." (1234.50, -12.05): rounded half away from zero.
std::string KwotaXml(Money wartosc);
// Whole złoty (1235, -3).
std::string CalkowiteXml(int64_t wartosc);
// Whether the amount fits `cyfr` digits with two of them decimals (after rounding).
bool MiesciSieKwota(Money wartosc, int cyfr);
bool MiesciSieCalkowita(int64_t wartosc, int cyfr);

// A JPK document written as a stream, in the form libxml2 saves an indented
// tree: the declaration, two blanks a level, an element with text on one
// line, an element without children closed as "<x/>". The root "JPK" is in
// the form's namespace: prefixed "tns:" for JPK_V7 forms, the default
// namespace for JPK_VAT and JPK_FA forms; "etd:" is the definitions
// namespace. Text is UTF-8; C0 controls other than tab, LF and CR become
// blanks (XML 1.0 cannot hold them), "&", "<", ">" and CR are escaped.
// What is written collects in memory and goes to the file (when one is
// given) in large pieces.
class ZapisXml {
public:
    struct Atrybut {
        std::string_view nazwa;
        std::string_view wartosc;
    };

    // `plik`: where the text goes (nullptr: it stays in tekst()); `poziom`:
    // the level of the first element, for a part written apart and put in later.
    explicit ZapisXml(const OpisFormularza& formularz, PlikWToku* plik = nullptr, int poziom = 0);
    ZapisXml(const ZapisXml&) = delete;
    ZapisXml& operator=(const ZapisXml&) = delete;

    // The declaration and the root with the form's namespaces and `atrybuty`.
    void korzen(std::initializer_list<Atrybut> atrybuty = {});
    // An element in the form's namespace that holds elements, up to zamknij().
    void otworz(std::string_view nazwa, std::initializer_list<Atrybut> atrybuty = {});
    void zamknij();
    // A whole element with text.
    void tekst(std::string_view nazwa, std::string_view tekst, std::initializer_list<Atrybut> atrybuty = {});
    // The same in the definitions' namespace (the form's when it has none).
    void tekstEtd(std::string_view nazwa, std::string_view tekst);
    // A control element: the count of the rows and their sum.
    void kontrola(std::string_view nazwa, std::string_view elementLiczby, int64_t liczba, std::string_view elementSumy,
                  Money suma);
    // Text already written by another writer of the same document.
    void wstaw(std::string_view czesc);
    // Closes what is open and hands the rest to the file.
    void zakoncz();

    const std::string& tekst() const { return bufor_; }

private:
    void element(std::string_view prefiks, std::string_view nazwa, std::string_view tekst,
                 std::initializer_list<Atrybut> atrybuty);
    void atrybuty(std::initializer_list<Atrybut> atrybuty);
    void wciecie();
    void oddaj();

    std::string prefiks_;     // "tns:" or ""
    std::string prefiksEtd_;  // "etd:", or the form's prefix
    std::string deklaracjeNs_;  // the root's xmlns attributes
    PlikWToku* plik_;
    std::string bufor_;
    std::vector<std::string> otwarte_;  // names with prefix, innermost last
    bool dzieci_ = true;      // the innermost open element has a child already
    int poziom_;
};

}  // namespace tessavo::konwertery
