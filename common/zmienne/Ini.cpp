/*
 * Parses INI bytes into a list of lines, looks values up in that list and turns it back into
 * bytes. Each line keeps its full text beside the parsed name and value, so lines nobody writes to
 * keep their text. The typed readers go through Wartosc and the typed writers through ZapiszTekst.
 * Loading records damage without failing on it, so a caller must ask Uszkodzenie before relying on
 * the values. ZmienPlikIni does so, and runs lock, read, change and save in that order.
 */
#include "Ini.h"

#include "Cp1250.h"
#include "Pliki.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

// The profile functions trim only these; a no-break space is part of a value.
bool bialyZnak(QChar z)
{
    const ushort k = z.unicode();
    // 0x1A is trimmed with the blanks, so an end-of-file byte neither sticks to the last value nor
    // counts as stray text.
    return k == ' ' || k == '\t' || k == '\r' || k == '\v' || k == '\f' || k == 0x1A;
}

QString przytnij(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && bialyZnak(s[a])) ++a;
    while (b > a && bialyZnak(s[b - 1])) --b;
    return s.mid(a, b - a);
}

bool rowne(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Sorts one line into section, key or Inna. Whatever fits neither form stays Inna with its text
// intact, which is how comments and odd lines survive a save.
PlikIni::Linia PlikIni::rozbierzLinie(const QString& tekst)
{
    Linia l;
    l.tekst = tekst;
    const QString t = przytnij(tekst);
    if (t.startsWith(u'[')) {
        // Text after the last bracket is ignored, so "[Druk] x" names the section "Druk". Without
        // a closing bracket the line stays Inna, and ZBajtow reports it as damage.
        const qsizetype koniec = t.lastIndexOf(u']');
        if (koniec > 0) {
            l.rodzaj = Linia::Rodzaj::Sekcja;
            l.nazwa = przytnij(t.mid(1, koniec - 1));
        }
        return l;
    }
    if (t.startsWith(u';')) return l;
    // The first "=" splits the line: "a=b=c" is key "a" with value "b=c". A line starting with "="
    // has no key name and stays Inna.
    const qsizetype rowna = t.indexOf(u'=');
    if (rowna <= 0) return l;
    const QString klucz = przytnij(t.left(rowna));
    if (klucz.isEmpty()) return l;
    l.rodzaj = Linia::Rodzaj::Klucz;
    l.nazwa = klucz;
    l.wartosc = przytnij(t.mid(rowna + 1));
    return l;
}

PlikIni PlikIni::ZBajtow(std::string_view bajty)
{
    PlikIni ini;
    QString tekst;
    if (bajty.substr(0, 3) == "\xEF\xBB\xBF") {
        bajty.remove_prefix(3);
        tekst = QString::fromUtf8(bajty.data(), static_cast<qsizetype>(bajty.size()));
    } else if (bajty.substr(0, 2) == "\xFF\xFE" || bajty.substr(0, 2) == "\xFE\xFF") {
        // Notepad's "Unicode": the profile functions read it, so it is no damage
        const bool le = bajty[0] == '\xFF';
        // Joins byte pairs in the order the mark gave: 41 01 after FF FE becomes 0x0141. An odd
        // byte at the end is dropped.
        for (size_t i = 2; i + 1 < bajty.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bajty[i]), b = static_cast<unsigned char>(bajty[i + 1]);
            tekst += QChar(char16_t(le ? (b << 8 | a) : (a << 8 | b)));
        }
    } else {
        tekst = QString::fromStdString(tessavo::kodowanie::cp1250NaUtf8(bajty));
    }
    if (tekst.isEmpty()) return ini;
    const QStringList linie = tekst.split(u'\n');
    bool wSekcji = false;
    for (qsizetype i = 0; i < linie.size(); ++i) {
        QString l = linie[i];
        if (l.endsWith(u'\r')) l.chop(1);
        // the break after the last line does not start another one
        if (i == linie.size() - 1 && l.isEmpty()) break;
        ini.linie_.push_back(rozbierzLinie(l));
        // Only the first damage is kept, but the remaining lines are still parsed and stored.
        if (ini.uszkodzenie_) continue;
        const QString wiersz = QString::number(i + 1);
        for (QChar z : l) {
            const ushort k = z.unicode();
            if (k < 0x20 && k != '\t' && k != '\r' && k != '\v' && k != '\f' && k != 0x1A) {
                ini.uszkodzenie_ = QStringLiteral("znaki binarne w wierszu ") + wiersz;
                break;
            }
        }
        if (ini.uszkodzenie_) continue;
        const Linia& linia = ini.linie_.back();
        const QString t = przytnij(l);
        if (linia.rodzaj == Linia::Rodzaj::Sekcja) {
            wSekcji = true;
        } else if (!t.isEmpty() && !t.startsWith(u';') && !t.startsWith(u'#')) {
            // A closed header was already recognised as Sekcja above, so a bracket here means an
            // unclosed one.
            if (t.startsWith(u'['))
                ini.uszkodzenie_ = QStringLiteral("niedomknięty nagłówek sekcji w wierszu ") + wiersz;
            else if (!wSekcji)
                ini.uszkodzenie_ = QStringLiteral("wiersz ") + wiersz + QStringLiteral(" przed pierwszą sekcją");
        }
    }
    return ini;
}

PlikIni PlikIni::Wczytaj(const std::filesystem::path& plik)
{
    const auto sciezka = tessavo::pliki::rozwiaz(plik);
    std::error_code ec;
    if (!std::filesystem::exists(sciezka, ec)) return PlikIni();
    const auto bajty = tessavo::pliki::czytajCalosc(sciezka);
    if (!bajty) throw std::runtime_error("Nie można odczytać pliku " + sciezka.string());
    PlikIni ini = ZBajtow(*bajty);
    // Set only here, so content parsed straight through ZBajtow does not report an existing file.
    ini.istnial_ = true;
    return ini;
}

// Writes the stored text of each line. A file read as UTF-8 or UTF-16 is therefore saved in code
// page 1250 without its mark, and a last line that had no break gains one.
std::string PlikIni::DoBajtow() const
{
    QString tekst;
    for (const auto& l : linie_) {
        tekst += l.tekst;
        tekst += u"\r\n";
    }
    return tessavo::kodowanie::utf8NaCp1250(tekst.toStdString());
}

// Stops at the first matching header, so a later section of the same name is reached by neither
// reads nor writes. For the lines "[A]", "x=1", "[B]" section A gives {0, 2}.
std::optional<std::pair<size_t, size_t>> PlikIni::zakresSekcji(const QString& sekcja) const
{
    for (size_t i = 0; i < linie_.size(); ++i) {
        if (linie_[i].rodzaj != Linia::Rodzaj::Sekcja || !rowne(linie_[i].nazwa, sekcja)) continue;
        size_t koniec = i + 1;
        while (koniec < linie_.size() && linie_[koniec].rodzaj != Linia::Rodzaj::Sekcja) ++koniec;
        return std::make_pair(i, koniec);
    }
    return std::nullopt;
}

// The pointer leads into linie_ and holds only until a line is added there.
const PlikIni::Linia* PlikIni::znajdzKlucz(const QString& sekcja, const QString& klucz) const
{
    const auto zakres = zakresSekcji(sekcja);
    if (!zakres) return nullptr;
    for (size_t i = zakres->first + 1; i < zakres->second; ++i)
        if (linie_[i].rodzaj == Linia::Rodzaj::Klucz && rowne(linie_[i].nazwa, klucz)) return &linie_[i];
    return nullptr;
}

bool PlikIni::IstniejeSekcja(const QString& sekcja) const
{
    return zakresSekcji(sekcja).has_value();
}

bool PlikIni::IstniejeKlucz(const QString& sekcja, const QString& klucz) const
{
    return znajdzKlucz(sekcja, klucz) != nullptr;
}

std::optional<QString> PlikIni::Wartosc(const QString& sekcja, const QString& klucz) const
{
    // A key with nothing after "=" yields an empty string, not nullopt, so CzytajTekst returns
    // that and not the default.
    if (const Linia* l = znajdzKlucz(sekcja, klucz)) return l->wartosc;
    return std::nullopt;
}

QString PlikIni::CzytajTekst(const QString& sekcja, const QString& klucz, const QString& domyslna) const
{
    return Wartosc(sekcja, klucz).value_or(domyslna);
}

std::optional<qint64> PlikIni::NaLiczbe(const QString& tekst)
{
    const QString t = przytnij(tekst);
    qsizetype i = 0;
    bool ujemna = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ujemna = t[i++] == u'-';
    // Empty text or a sign alone is no number.
    if (i == t.size()) return std::nullopt;
    // accumulated as a negative number so that the smallest value fits too
    qint64 w = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < t.size(); ++i) {
        const ushort c = t[i].unicode();
        if (c < '0' || c > '9') return std::nullopt;
        const int cyfra = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With w at
        // -922337203685477580, digit 8 passes and gives exactly the minimum, while digit 9 moves
        // the limit to -922337203685477579 and is refused.
        if (w < (min + cyfra) / 10) return std::nullopt;
        w = w * 10 - cyfra;
    }
    if (ujemna) return w;
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus is out of
    // range and negating it would overflow.
    if (w == min) return std::nullopt;
    return -w;
}

std::optional<QDate> PlikIni::NaDate(const QString& tekst)
{
    const QStringList czesci = przytnij(tekst).split(u'.');
    if (czesci.size() != 3) return std::nullopt;
    // Gives -1 for a wrong length or a non-digit; real parts cannot be negative, so the value is
    // free to mean failure. "5.3.2024" passes, "05.03.24" fails on the year.
    const auto liczba = [](const QString& s, qsizetype min, qsizetype max) -> int {
        if (s.size() < min || s.size() > max) return -1;
        for (QChar c : s)
            if (c < u'0' || c > u'9') return -1;
        return s.toInt();
    };
    const int d = liczba(czesci[0], 1, 2), m = liczba(czesci[1], 1, 2), r = liczba(czesci[2], 4, 4);
    if (d < 0 || m < 0 || r < 0) return std::nullopt;
    const QDate data(r, m, d);
    if (!data.isValid()) return std::nullopt;
    return data;
}

std::optional<double> PlikIni::NaZmiennoprzecinkowa(const QString& tekst)
{
    QString t = przytnij(tekst);
    // Both marks end up as a point, so "1.234,5" turns into "1.234.5" and is refused: no thousands
    // separators here.
    t.replace(u',', u'.');
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double w = t.toDouble(&ok);
    if (!ok || !std::isfinite(w)) return std::nullopt;
    return w;
}

QString PlikIni::ZDaty(const QDate& data)
{
    return data.toString(u"dd.MM.yyyy");
}

QString PlikIni::ZZmiennoprzecinkowej(double wartosc)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as "0,3". Large values
    // may take an exponent, which NaZmiennoprzecinkowa reads back.
    return QString::number(wartosc, 'g', 15).replace(u'.', u',');
}

int PlikIni::CzytajLiczbe(const QString& sekcja, const QString& klucz, int domyslna) const
{
    const auto w = Wartosc(sekcja, klucz);
    if (!w) return domyslna;
    const auto n = NaLiczbe(*w);
    // The range is checked before narrowing, so "3000000000" gives the default and not a wrapped
    // number.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return domyslna;
    return static_cast<int>(*n);
}

qint64 PlikIni::CzytajLiczbe64(const QString& sekcja, const QString& klucz, qint64 domyslna) const
{
    const auto w = Wartosc(sekcja, klucz);
    if (!w) return domyslna;
    return NaLiczbe(*w).value_or(domyslna);
}

bool PlikIni::CzytajLogiczna(const QString& sekcja, const QString& klucz, bool domyslna) const
{
    const auto w = Wartosc(sekcja, klucz);
    if (!w) return domyslna;
    const auto n = NaLiczbe(*w);
    if (!n) return domyslna;
    return *n != 0;
}

QDate PlikIni::CzytajDate(const QString& sekcja, const QString& klucz, const QDate& domyslna) const
{
    const auto w = Wartosc(sekcja, klucz);
    if (!w) return domyslna;
    return NaDate(*w).value_or(domyslna);
}

double PlikIni::CzytajZmiennoprzecinkowa(const QString& sekcja, const QString& klucz, double domyslna) const
{
    const auto w = Wartosc(sekcja, klucz);
    if (!w) return domyslna;
    return NaZmiennoprzecinkowa(*w).value_or(domyslna);
}

void PlikIni::ZapiszTekst(const QString& sekcja, const QString& klucz, const QString& wartosc)
{
    QString w = wartosc;
    // a break would end the value and start a line of its own (a key or a section)
    w.replace(u'\r', u' ');
    w.replace(u'\n', u' ');

    const auto zakres = zakresSekcji(sekcja);
    if (!zakres) {
        // New lines go through the same parser as lines read from disk, so they are found by later
        // lookups at once.
        linie_.push_back(rozbierzLinie(u'[' + sekcja + u']'));
        linie_.push_back(rozbierzLinie(klucz + u'=' + w));
        zmieniony_ = true;
        return;
    }
    // Stays just behind the last key seen, or behind the header if there is none. With a header at
    // 0, a key at 1 and a blank line at 2, a new key goes in at 2, before the blank line.
    size_t poOstatnim = zakres->first + 1;
    for (size_t i = zakres->first + 1; i < zakres->second; ++i) {
        Linia& l = linie_[i];
        if (l.rodzaj != Linia::Rodzaj::Klucz) continue;
        if (rowne(l.nazwa, klucz)) {
            // Leaves zmieniony_ alone, so ZmienPlikIni skips the save when nothing else changed.
            if (l.wartosc == w) return;
            // Keeps the spelling of the name already in the file, not the caller's; blanks around
            // "=" are lost.
            l = rozbierzLinie(l.nazwa + u'=' + w);
            zmieniony_ = true;
            return;
        }
        poOstatnim = i + 1;
    }
    linie_.insert(linie_.begin() + static_cast<std::ptrdiff_t>(poOstatnim), rozbierzLinie(klucz + u'=' + w));
    zmieniony_ = true;
}

void PlikIni::ZapiszLiczbe(const QString& sekcja, const QString& klucz, qint64 wartosc)
{
    ZapiszTekst(sekcja, klucz, QString::number(wartosc));
}

void PlikIni::ZapiszLogiczna(const QString& sekcja, const QString& klucz, bool wartosc)
{
    ZapiszTekst(sekcja, klucz, wartosc ? QStringLiteral("1") : QStringLiteral("0"));
}

void PlikIni::ZapiszDate(const QString& sekcja, const QString& klucz, const QDate& wartosc)
{
    // An invalid date is stored as an empty value, which CzytajDate later answers with its
    // default.
    ZapiszTekst(sekcja, klucz, ZDaty(wartosc));
}

void PlikIni::ZapiszZmiennoprzecinkowa(const QString& sekcja, const QString& klucz, double wartosc)
{
    ZapiszTekst(sekcja, klucz, ZZmiennoprzecinkowej(wartosc));
}

// Keeps the lock type out of the header, which only declares Stan.
struct BlokadaIni::Stan {
    explicit Stan(const std::filesystem::path& p)
        : blokada(p, tessavo::pliki::BlokadaPliku::Rodzaj::Wylaczna, true)
    {
    }
    tessavo::pliki::BlokadaPliku blokada;
};

// concat appends to the file name itself; the "/" operator would make ".lck" an entry below it.
BlokadaIni::BlokadaIni(const std::filesystem::path& plik)
    : stan_(std::make_unique<Stan>(std::filesystem::path(plik).concat(".lck")))
{
}

// Defined here because unique_ptr needs the complete Stan to delete it.
BlokadaIni::~BlokadaIni() = default;

bool BlokadaIni::Zablokowana() const
{
    return stan_->blokada.zablokowana();
}

void ZmienPlikIni(const std::filesystem::path& plik, const std::function<void(PlikIni&)>& zmiana)
{
    // Taken before the read and, as the first local, destroyed last: no other holder of this lock
    // can save between our read and our save.
    BlokadaIni blokada(plik);
    PlikIni ini = PlikIni::Wczytaj(plik);
    // Checked before zmiana runs, so the callback never sees damaged content. If the callback
    // throws, the file stays unwritten.
    if (ini.Uszkodzenie())
        throw std::runtime_error("Plik " + tessavo::pliki::rozwiaz(plik).string() + " jest uszkodzony ("
                                 + ini.Uszkodzenie()->toStdString() + "), nie zapisano w nim zmian");
    zmiana(ini);
    if (ini.Zmieniony()) tessavo::pliki::zapiszAtomowo(plik, ini.DoBajtow());
}

std::filesystem::path OdlozUszkodzonyPlik(const std::filesystem::path& plik)
{
    const auto zrodlo = tessavo::pliki::rozwiaz(plik);
    // Tries ".uszkodzony", then ".uszkodzony2" up to ".uszkodzony999", and gives up after that.
    for (int n = 1; n < 1000; ++n) {
        auto cel = zrodlo;
        cel += ".uszkodzony";
        if (n > 1) cel += std::to_string(n);
        // a link fails on a taken name, so an earlier kept copy is never replaced
        if (::link(zrodlo.c_str(), cel.c_str()) == 0) {
            // Link plus unlink makes the move. If the old name cannot be removed, the new one is
            // taken away again so that the file does not stay under two names.
            if (::unlink(zrodlo.c_str()) != 0) {
                // Saved first, because the clean-up unlink may overwrite errno. The system_error
                // thrown with it is also a std::runtime_error, as callers are promised.
                const int blad = errno;
                ::unlink(cel.c_str());
                throw std::system_error(blad, std::generic_category(), "Nie można przenieść pliku " + zrodlo.string());
            }
            return cel;
        }
        if (errno == EEXIST) continue;
        // file systems without hard links: a checked rename
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
            std::error_code ec;
            // rename would silently replace an existing target, so a taken name must be skipped
            // beforehand.
            if (std::filesystem::exists(cel, ec)) continue;
            if (::rename(zrodlo.c_str(), cel.c_str()) == 0) return cel;
        }
        throw std::system_error(errno, std::generic_category(), "Nie można przenieść pliku " + zrodlo.string());
    }
    throw std::runtime_error("Nie można przenieść pliku " + zrodlo.string() + ": zbyt wiele zachowanych kopii");
}

std::filesystem::path SciezkaPliku(const QString& plik)
{
    return std::filesystem::path(plik.toStdString());
}
