// INI files as the old Windows profile functions read and wrote them: code page
// 1250 with CR LF on disk, section and key names without regard to letter case,
// and writes that touch only the named key, so that keys and sections written by
// other programs or versions, comments and odd lines all stay where they were.
#pragma once

#include <QDate>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PlikIni {
public:
    PlikIni() = default;

    // Code page 1250, or UTF-8 or UTF-16 after a byte-order mark; lines end in CR LF or LF.
    static PlikIni ZBajtow(std::string_view bajty);
    // A missing file gives an empty one (Istnial() false). A file that exists but
    // cannot be read throws std::runtime_error naming it: writing our keys into
    // an empty copy would lose everyone else's.
    static PlikIni Wczytaj(const std::filesystem::path& plik);
    // Code page 1250, every line ended by CR LF.
    std::string DoBajtow() const;

    bool Istnial() const { return istnial_; }
    // Why the content cannot be read as settings (Polish, naming the line), or
    // nullopt. Damaged is: a control character other than tab, CR, LF, VT, FF
    // and the end-of-file byte 0x1A (binary content, zeroed blocks); a line
    // before the first section header that is neither blank nor a comment (keys
    // outside every section, text that is no INI file); a line opening a section
    // header without closing it (a file cut short). Odd but legal content is
    // not: blank lines, comments (";" or "#"), lines without "=" inside a
    // section (the profile functions skip them), repeated sections and keys,
    // empty values. Empty content is no damage either: that is a first run.
    const std::optional<QString>& Uszkodzenie() const { return uszkodzenie_; }
    // Something was written since reading (a write of the stored value is no change).
    bool Zmieniony() const { return zmieniony_; }

    bool IstniejeSekcja(const QString& sekcja) const;
    bool IstniejeKlucz(const QString& sekcja, const QString& klucz) const;
    // The stored value, blanks around it removed; nullopt for a missing key.
    // A key given twice in a section: the first one counts.
    std::optional<QString> Wartosc(const QString& sekcja, const QString& klucz) const;

    QString CzytajTekst(const QString& sekcja, const QString& klucz, const QString& domyslna) const;
    // Decimal integer; a missing, non-numeric or out-of-range value gives the default.
    int CzytajLiczbe(const QString& sekcja, const QString& klucz, int domyslna) const;
    qint64 CzytajLiczbe64(const QString& sekcja, const QString& klucz, qint64 domyslna) const;
    // Any non-zero number is true; a non-numeric value gives the default.
    bool CzytajLogiczna(const QString& sekcja, const QString& klucz, bool domyslna) const;
    // dd.MM.yyyy (one-digit day and month accepted); an unreadable date gives the default.
    QDate CzytajDate(const QString& sekcja, const QString& klucz, const QDate& domyslna) const;
    // Decimal comma (a point is accepted too).
    double CzytajZmiennoprzecinkowa(const QString& sekcja, const QString& klucz, double domyslna) const;

    // Changes only the named key: an existing key keeps its line, a new key goes
    // after the last key of its section, a new section at the end of the file.
    // Line breaks inside the value become blanks (a value is one line).
    void ZapiszTekst(const QString& sekcja, const QString& klucz, const QString& wartosc);
    void ZapiszLiczbe(const QString& sekcja, const QString& klucz, qint64 wartosc);
    void ZapiszLogiczna(const QString& sekcja, const QString& klucz, bool wartosc);
    void ZapiszDate(const QString& sekcja, const QString& klucz, const QDate& wartosc);
    void ZapiszZmiennoprzecinkowa(const QString& sekcja, const QString& klucz, double wartosc);

    // Value forms of the file, also for callers that convert values themselves.
    static std::optional<qint64> NaLiczbe(const QString& tekst);
    static std::optional<QDate> NaDate(const QString& tekst);
    static std::optional<double> NaZmiennoprzecinkowa(const QString& tekst);
    static QString ZDaty(const QDate& data);
    static QString ZZmiennoprzecinkowej(double wartosc);

private:
    struct Linia {
        enum class Rodzaj { Inna, Sekcja, Klucz };
        Rodzaj rodzaj = Rodzaj::Inna;
        QString tekst;    // the whole line as read or written
        QString nazwa;    // section or key name, trimmed
        QString wartosc;  // value of a key, trimmed
    };

    static Linia rozbierzLinie(const QString& tekst);
    // [poczatek, koniec) of the lines of the first section of that name
    // (poczatek is its header); nullopt when there is none.
    std::optional<std::pair<size_t, size_t>> zakresSekcji(const QString& sekcja) const;
    const Linia* znajdzKlucz(const QString& sekcja, const QString& klucz) const;

    std::vector<Linia> linie_;
    std::optional<QString> uszkodzenie_;
    bool istnial_ = false;
    bool zmieniony_ = false;
};

// The lock of one INI file between processes and workstations, held while it
// exists. The file itself cannot carry it: a save renames a new file into place,
// so a process waiting on the old inode would get a lock nobody else checks.
// The lock therefore sits on a companion file ("CONFIG.INI.lck") that is never
// replaced. When that file cannot be opened (a folder we may not write), the
// save that follows fails anyway, so we go on without the lock.
class BlokadaIni {
public:
    explicit BlokadaIni(const std::filesystem::path& plik);
    ~BlokadaIni();
    BlokadaIni(const BlokadaIni&) = delete;
    BlokadaIni& operator=(const BlokadaIni&) = delete;

    bool Zablokowana() const;

private:
    struct Stan;
    std::unique_ptr<Stan> stan_;
};

// Read-modify-write of an INI file under its lock: the current file is read,
// `zmiana` applied and the result saved atomically (temporary file + rename)
// when anything changed. Two processes changing different keys thus never lose
// each other's. Throws std::runtime_error naming the file when it cannot be
// read or written, or when it is damaged (PlikIni::Uszkodzenie): nothing is
// ever added to a file that is not one of settings.
void ZmienPlikIni(const std::filesystem::path& plik, const std::function<void(PlikIni&)>& zmiana);

// Moves a damaged file aside whole, as plik + ".uszkodzony" (".uszkodzony2",
// ".uszkodzony3"... when that name is taken: a copy kept earlier is never
// replaced), and returns the new path. Throws std::runtime_error naming the
// file when it cannot be moved.
std::filesystem::path OdlozUszkodzonyPlik(const std::filesystem::path& plik);

// Path of a QString file name (UTF-8 on Linux).
std::filesystem::path SciezkaPliku(const QString& plik);
