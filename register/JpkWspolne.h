// What the JPK input runs (JPK_FA and JPK_VAT / JPK_V7) share: the register
// of the year as they read it, amounts converted at a rate, values written to
// the input tables exactly or not at all, and the set of input files that
// replaces the earlier one together. Internal to the register library.
#pragma once

#include "Money.h"
#include "Tabela.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tessavo::jpk {

namespace fs = std::filesystem;

inline bool CyfraAscii(QChar c) { return c >= u'0' && c <= u'9'; }
inline bool LiteraAscii(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
QString Przytnij(const std::string& s);
// The three text fields `pole`1..3 of a record (a name, a goods name), each
// trimmed, joined by blanks.
QString TrzyPola(const xbase::Rekord& r, const char* pole);
// The digits of a NIP, all a converter takes of it.
QString CyfryNIP(const QString& nip);

// a × licznik / mianownik in 1/10000, rounded once, half away from zero.
// Throws std::overflow_error when the result leaves the range of Money.
Money Przelicz(Money a, int64_t licznikSurowy, int64_t mianownik);

struct Kurs {
    QString waluta;
    Money kurs;
    int jednostka = 0;
};

// The year's register as a run reads it: the entries in issue-date order, the
// items by key, and the rate of each key as GetKursWltExt gives it (the key's
// last row), read in one pass: a lookup per document would scan the table each
// time. A year without the rate table has no rates. Throws xbase errors.
struct RejestrRoku {
    xbase::Tabela Wpisy, Pozycje;
    std::map<int64_t, Kurs> Kursy;

    void Otworz(const fs::path& katalogDanych, int rok);
    // Places Wpisy on the first entry of `miesiac` or later.
    void OdMiesiaca(int miesiac);
};

// The bytes of 0 in the N fields `pola` of a table (every N field when none are
// given), as the engine writes them, found once per table: a run writes
// mostly zeros, and a row then costs no formatting of them.
class ZeraTabeliJPK {
public:
    explicit ZeraTabeliJPK(const xbase::Tabela& t, const std::vector<std::string>& pola = {});
    // Every field of the set written as 0.
    void UstawWszystkie(xbase::Tabela& t) const;
    // Field `i` of the set written as 0.
    void Ustaw(xbase::Tabela& t, size_t i) const;

private:
    std::vector<std::pair<std::string, std::string>> pola_;  // name, bytes of 0
};

// The items of the entries a run reads, by key. The entries come in issue-date
// order, which their keys (MMDDhhmmss) mostly follow, so one forward walk of
// the items in key order serves them instead of a seek per entry; a key behind
// the walk (or asked for again) is sought on its own. `pozycje` is on its
// DO_KLUCZ tag and is moved only here. Throws xbase errors.
class PozycjeWpisow {
public:
    explicit PozycjeWpisow(xbase::Tabela& pozycje) : t_(pozycje) {}
    // The item records of `klucz` in the tag's order; valid until the next call.
    const std::vector<xbase::Rekord>& Pozycje(int64_t klucz);

private:
    struct Odczyt {
        std::string bajty;
        uint32_t numer;
    };
    void Czytaj(int64_t doKlucza);
    void Szukaj(int64_t klucz);

    xbase::Tabela& t_;
    bool rozpoczety_ = false;
    int64_t od_ = 0;                          // the walk began at this key
    int64_t nastepny_ = 0;                    // key under the walk's cursor
    bool koniec_ = false;                     // the walk reached the end
    std::map<int64_t, std::vector<Odczyt>> czekajace_;  // read, not yet asked for
    std::set<int64_t> wydane_;
    std::vector<Odczyt> biezace_;
    std::vector<xbase::Rekord> rekordy_;
};

// How one kind of run names its files in messages ("JPK FA", "JPK VAT") and
// the error it ends with. Every failure below throws that error.
class ZapisJPK {
public:
    ZapisJPK(QString nazwa, std::function<void(const std::string&)> rzuc);

    [[noreturn]] void Blad(const std::string& tekst) const;
    // The amounts of `dokument` do not fit the files.
    [[noreturn]] void PozaZakresem(const QString& dokument) const;
    // A text in code page 1250 exactly as given; a character the code page
    // lacks or a line break is an error, never a silent change.
    std::string Cp1250Dokladnie(const QString& tekst, const QString& opis) const;
    // A value that does not fit its field is an error naming the document.
    void UstawTekst(xbase::Tabela& t, const char* pole, const QString& wartosc, const QString& dokument) const;
    void UstawKwote(xbase::Tabela& t, const char* pole, Money wartosc, const QString& dokument) const;
    // The header text: each line in code page 1250 and CR LF; `plik` names it in errors.
    std::string Naglowek(const QStringList& linie, const QString& plik) const;
    void UsunJesliJest(const fs::path& p) const;
    const QString& Nazwa() const { return nazwa_; }

private:
    [[noreturn]] void ZaDlugie(const QString& dokument, const char* pole, int szerokosc) const;
    [[noreturn]] void NieDokladnie(const QString& tekst, const QString& opis) const;
    QString nazwa_;
    std::function<void(const std::string&)> rzuc_;
};

// The input files of one run: the tables and the header text, each written
// under a temporary name beside its place in the data folder, synced, and
// renamed into place only when the whole set is ready, so a run that fails
// before leaves the earlier set whole. What is not renamed is removed with the
// set; what a run stopped part-way left, the next run removes first.
class ZestawJPK {
public:
    // `naglowek` and `tabele` are the names the files take in `katalog`.
    // Removes the leftovers beside them that no live run holds
    // (pliki::usunPozostawione).
    ZestawJPK(fs::path katalog, const QString& naglowek, const std::vector<QString>& tabele);
    ~ZestawJPK();
    ZestawJPK(const ZestawJPK&) = delete;
    ZestawJPK& operator=(const ZestawJPK&) = delete;

    // Table `i` copied from `szablon` under its temporary name and opened
    // exclusively; a copy that fails is an error naming the folder.
    xbase::Tabela NowaTabela(size_t i, const fs::path& szablon, const ZapisJPK& zapis) const;
    // Writes `naglowek` and brings every file of the set to the disk, then
    // removes the earlier header, renames the tables into place and the
    // header last: the converters refuse a set without its header, so a run
    // stopped or failed between two renames leaves none that mixes two runs.
    // A table not in `obecne` (when given) is not renamed, and the earlier
    // file of its name is removed before the header comes. Returns the places
    // of the header and of every table. Throws what `zapis` throws, naming the file.
    std::vector<fs::path> Zastap(const std::string& naglowek, const ZapisJPK& zapis, const std::vector<bool>& obecne = {});

private:
    fs::path katalog_;
    std::vector<QString> nazwy_;         // the header, then the tables
    std::vector<fs::path> tymczasowe_;   // the same order; emptied when put in place
};

}  // namespace tessavo::jpk
