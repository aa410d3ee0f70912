/*
 * Reads a year's register tables and puts a finished set of input files into the data folder.
 * RejestrRoku opens the entries, items and rates; PozycjeWpisow then hands out the items of one
 * entry at a time, moving the item table's cursor itself. Values go into table rows through
 * ZapisJPK, whose failures all end in the caller's own thrower, while ZeraTabeliJPK fills number
 * fields with ready-made zeros. ZestawJPK supplies the tables under temporary names, and its
 * Zastap must come last, once every row is written, because it swaps the set into place.
 */
#include "JpkWspolne.h"

#include "Cp1250.h"
#include "KursyWalut.h"
#include "Pliki.h"
#include "Rejestr.h"
#include "TagiTabel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace xb = tessavo::xbase;

namespace tessavo::jpk {

QString Przytnij(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// An empty part still keeps its blank: "Jan", "", "Nowak" gives two blanks in the middle, and
// three empty parts give a text of two blanks, not an empty one.
QString TrzyPola(const xb::Rekord& r, const char* pole)
{
    // read for every row: the texts go through one reused string
    thread_local std::string tekst;
    std::string nazwa = pole;
    nazwa += '1';
    QString czesci[3];
    // Starts at 2 for the two joining blanks, so the reserve below covers the whole result.
    qsizetype dlugosc = 2;
    for (int k = 0; k < 3; ++k) {
        nazwa.back() = static_cast<char>('1' + k);
        r.tekst(r.struktura().indeks(nazwa), tekst);
        czesci[k] = QString::fromStdString(tekst).trimmed();
        dlugosc += czesci[k].size();
    }
    QString wynik;
    wynik.reserve(dlugosc);
    wynik += czesci[0];
    wynik += u' ';
    wynik += czesci[1];
    wynik += u' ';
    wynik += czesci[2];
    return wynik;
}

// Separators and a country prefix drop out: "PL 123-456-78-90" gives "1234567890". A text without
// ASCII digits gives an empty string; neither length nor checksum is tested here.
QString CyfryNIP(const QString& nip)
{
    QString cyfry;
    for (const QChar c : nip)
        if (CyfraAscii(c)) cyfry += c;
    return cyfry;
}

// `mianownik` must be positive: zero would divide by zero, and a negative one would defeat the
// rounding test below.
Money Przelicz(Money a, int64_t licznikSurowy, int64_t mianownik)
{
    // The product of two 64-bit values can need up to 127 bits, so it is formed in 128 bits and
    // the range is tested only on the final quotient.
    const __int128 l = static_cast<__int128>(a.surowa()) * licznikSurowy;
    const __int128 m = static_cast<__int128>(mianownik);
    __int128 q = l / m;
    const __int128 r = l % m;
    // Division truncates toward zero, so the remainder carries the sign of the product. Raw 10001
    // × 1 / 2 gives q = 5000 and r = 1; 1 × 2 >= 2 moves q to 5001, and -10001 gives -5001 in the
    // same way.
    if ((r < 0 ? -r : r) * 2 >= m) q += (l < 0 ? -1 : 1);
    if (q > INT64_MAX || q < INT64_MIN) throw std::overflow_error("kwota poza zakresem");
    return Money::zSurowej(static_cast<int64_t>(q));
}

void RejestrRoku::Otworz(const fs::path& danych, int rok)
{
    const QString yy = RokTabeli(rok);
    const fs::path plikRejestru = pliki::rozwiaz(danych / ("N_reje" + yy + ".dbf").toStdString());
    const fs::path plikPozycji = pliki::rozwiaz(danych / ("P_reje" + yy + ".dbf").toStdString());
    const fs::path plikKursow = pliki::rozwiaz(danych / NazwaPlikuWltExt(rok).toStdString());
    Wpisy = xb::Tabela::otworzPlik(plikRejestru, xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    Pozycje = xb::Tabela::otworzPlik(plikPozycji, xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(), "DO_KLUCZ");
    // Cleared before the early return, so reopening for a year without a rate table does not keep
    // the rates of the previous one.
    Kursy.clear();
    if (!pliki::istnieje(plikKursow)) return;
    xb::Tabela t = xb::Tabela::otworzPlik(plikKursow, xb::Tryb::Wspolny, &xb::tagiWltExt(), "");
    for (t.pierwszy(); !t.eof(); t.nastepny()) {
        const xb::Rekord& r = t.rekord();
        // Assignment, not insertion: a later row with the same key replaces the earlier one.
        Kursy[r.calkowita("DO_KLUCZ")] =
            Kurs{Przytnij(r.tekst("WALUTA")), r.pieniadze("KURS"), static_cast<int>(r.calkowita("JEDNOSTKA"))};
    }
}

// Needs Otworz first, which selects the DATAWYST tag. March seeks "03"; with no entry in March the
// cursor rests on a later month or at the end, so the caller must test the month of each row it
// reads.
void RejestrRoku::OdMiesiaca(int miesiac)
{
    char klucz[3];
    std::snprintf(klucz, sizeof klucz, "%02d", miesiac);
    Wpisy.szukajMiekko(xb::WartoscKlucza(klucz));
}

// Moves the walk forward through every item up to and including `doKlucza`, storing them by key,
// since entries may ask for them in another order. It stops on the first row of the next greater
// key without storing it, and `nastepny_` remembers that key for the next call.
void PozycjeWpisow::Czytaj(int64_t doKlucza)
{
    for (; !t_.eof(); t_.nastepny()) {
        const xb::Rekord& r = t_.rekord();
        const int64_t k = r.calkowita("DO_KLUCZ");
        if (k > doKlucza) {
            nastepny_ = k;
            return;
        }
        // The bytes are copied because the table's current record changes as the cursor moves on.
        czekajace_[k].push_back({std::string(r.bajty()), r.numer()});
    }
    koniec_ = true;
}

// Fetches one key by a direct seek, outside the walk. This moves the cursor the walk depends on,
// so it has to be put back afterwards.
void PozycjeWpisow::Szukaj(int64_t klucz)
{
    if (t_.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz))))
        for (; !t_.eof(); t_.nastepny()) {
            const xb::Rekord& r = t_.rekord();
            if (r.calkowita("DO_KLUCZ") != klucz) break;
            biezace_.push_back({std::string(r.bajty()), r.numer()});
        }
    // back where the walk stood
    if (rozpoczety_ && !koniec_) t_.szukajMiekko(xb::WartoscKlucza(static_cast<long long>(nastepny_)));
}

// With items under keys 10, 20 and 30 and calls for 20, 30, 10, 20: the first call starts the walk
// at 20 and stops at 30; the second reads 30 and reaches the end; 10 lies before the start and is
// sought; the last 20 was given out already and is sought again.
const std::vector<xb::Rekord>& PozycjeWpisow::Pozycje(int64_t klucz)
{
    biezace_.clear();
    if (!rozpoczety_) {
        rozpoczety_ = true;
        od_ = klucz;
        t_.szukajMiekko(xb::WartoscKlucza(static_cast<long long>(klucz)));
        Czytaj(klucz);
    } else if (!koniec_ && klucz >= nastepny_) {
        // Only keys at or past the cursor need more reading. A smaller key was either stored by
        // the walk, given out, passed without items, or lies before its start.
        Czytaj(klucz);
    }
    if (const auto it = czekajace_.find(klucz); it != czekajace_.end()) {
        biezace_ = std::move(it->second);
        // Dropped once handed over, so memory holds only items read ahead; a repeated request is
        // served by a seek.
        czekajace_.erase(it);
    } else if (klucz < od_ || wydane_.count(klucz)) {
        // read before the walk began, or given out already
        Szukaj(klucz);
    }  // else the walk passed the key: it has no items
    // Keys without items are recorded too; asking for one again costs a seek that finds nothing.
    wydane_.insert(klucz);
    rekordy_.clear();
    const xb::Struktura& s = t_.rekord().struktura();
    for (const Odczyt& o : biezace_) rekordy_.emplace_back(&s, o.bajty, o.numer);
    return rekordy_;
}

ZeraTabeliJPK::ZeraTabeliJPK(const xb::Tabela& t, const std::vector<std::string>& pola)
{
    const auto zero = [](const xb::OpisPola& o) {
        // Formatted to the field's own width and decimal places. An empty result means no ready
        // bytes, and Ustaw then goes through the engine.
        const auto b = xb::formatujLiczbe(xb::zaokraglij(xb::zMoney(Money()), o.miejsca), o.szerokosc, o.miejsca);
        return b ? *b : std::string();
    };
    if (pola.empty()) {
        for (const xb::OpisPola& o : t.pola())
            if (o.typ == 'N') pola_.emplace_back(o.nazwa, zero(o));
        return;
    }
    for (const std::string& nazwa : pola) {
        // a field the table lacks (or not N) is left to the engine, which tells it
        std::string b;
        // Names are compared without regard to letter case, but the caller's spelling is the one
        // stored. The stored order follows `pola`, which is what the index given to Ustaw refers
        // to.
        for (const xb::OpisPola& o : t.pola())
            if (o.typ == 'N' && o.nazwa.size() == nazwa.size()
                && std::equal(o.nazwa.begin(), o.nazwa.end(), nazwa.begin(),
                              [](char a, char c) { return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(c)); }))
                b = zero(o);
        pola_.emplace_back(nazwa, std::move(b));
    }
}

// `i` is not range-checked: it must be a position in the list given to the constructor, or among
// the table's N fields in table order when none was given.
void ZeraTabeliJPK::Ustaw(xb::Tabela& t, size_t i) const
{
    const auto& [nazwa, zero] = pola_[i];
    if (zero.empty())
        t.ustawPieniadze(nazwa, Money());
    else
        t.ustawSurowe(nazwa, zero);
}

void ZeraTabeliJPK::UstawWszystkie(xb::Tabela& t) const
{
    for (size_t i = 0; i < pola_.size(); ++i) Ustaw(t, i);
}

ZapisJPK::ZapisJPK(QString nazwa, std::function<void(const std::string&)> rzuc)
    : nazwa_(std::move(nazwa)), rzuc_(std::move(rzuc))
{
}

// The second throw keeps the [[noreturn]] promise even if the supplied function comes back.
void ZapisJPK::Blad(const std::string& tekst) const
{
    rzuc_(tekst);
    throw std::runtime_error(tekst);  // a thrower that returned
}

void ZapisJPK::PozaZakresem(const QString& dokument) const
{
    Blad(QStringLiteral("Dokument %1: kwoty przekraczają zakres pliku %2.").arg(dokument, nazwa_).toStdString());
}

void ZapisJPK::ZaDlugie(const QString& dokument, const char* pole, int szerokosc) const
{
    Blad(QStringLiteral("Dokument %1: wartość pola %2 jest dłuższa niż %3 znaków i nie mieści się w pliku %4.")
             .arg(dokument, QLatin1String(pole))
             .arg(szerokosc)
             .arg(nazwa_)
             .toStdString());
}

namespace {

// `tekst` in code page 1250 into `bajty`; false when a character has no byte
// of its own that gives it back unchanged, or is a line break.
bool Cp1250(const QString& tekst, std::string& bajty)
{
    // On a false return `bajty` holds only the part converted so far.
    bajty.clear();
    bajty.reserve(static_cast<size_t>(tekst.size()));
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        char32_t z = tekst[i].unicode();
        // ASCII but line breaks: the same byte, both ways
        if (z < 0x80 && z != U'\r' && z != U'\n') {
            bajty += static_cast<char>(z);
            continue;
        }
        // A surrogate pair is one character in two QChars, so it is joined and looked up once, and
        // the second half is skipped.
        if (QChar::isHighSurrogate(z) && i + 1 < tekst.size() && tekst[i + 1].isLowSurrogate())
        {
            z = QChar::surrogateToUcs4(tekst[i].unicode(), tekst[i + 1].unicode());
            ++i;
        }
        const int b = z == U'\r' || z == U'\n' ? -1 : kodowanie::bajtCp1250(z);
        // Reading the byte back catches a character mapped to a merely similar one: "ą" passes as
        // 0xB9, since that byte reads back as "ą".
        if (b < 0 || kodowanie::znakCp1250(static_cast<unsigned char>(b)) != z) return false;
        bajty += static_cast<char>(b);
    }
    return true;
}

}  // namespace

void ZapisJPK::NieDokladnie(const QString& tekst, const QString& opis) const
{
    Blad((opis + QStringLiteral(": znaki, których nie można zapisać w pliku ") + nazwa_ + QStringLiteral(" (") + tekst
          + QStringLiteral(")."))
             .toStdString());
}

std::string ZapisJPK::Cp1250Dokladnie(const QString& tekst, const QString& opis) const
{
    std::string bajty;
    if (!Cp1250(tekst, bajty)) NieDokladnie(tekst, opis);
    return bajty;
}

void ZapisJPK::UstawTekst(xb::Tabela& t, const char* pole, const QString& wartosc, const QString& dokument) const
{
    // An empty value leaves the field as it stands, so the row must not carry an old text there.
    if (wartosc.isEmpty()) return;
    const int szer = t.szerokosc(pole);
    // plain ASCII without line breaks, most of what is written, is the same
    // bytes in code page 1250 and needs no round trip
    bool ascii = true;
    for (const QChar c : wartosc) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'\r' || u == u'\n') {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        if (wartosc.size() > szer) ZaDlugie(dokument, pole, szer);
        // the same bytes in either code page, padded as the engine pads a text
        std::string b(static_cast<size_t>(szer), ' ');
        for (qsizetype i = 0; i < wartosc.size(); ++i) b[static_cast<size_t>(i)] = static_cast<char>(wartosc[i].unicode());
        t.ustawSurowe(pole, b);
        return;
    }
    // the description only for the error: a run writes many texts
    std::string bajty;
    if (!Cp1250(wartosc, bajty))
        NieDokladnie(wartosc, QStringLiteral("Dokument ") + dokument + QStringLiteral(", pole ") + QLatin1String(pole));
    // Checked before the resize below, which would otherwise cut a long text silently. Code page
    // 1250 uses one byte per character, so bytes and characters count alike.
    if (static_cast<int>(bajty.size()) > szer) ZaDlugie(dokument, pole, szer);
    // In a table of another code page these raw bytes would read as different letters, so the
    // engine converts the text instead.
    if (t.rekord().struktura().kod() != xb::KodStrony::Cp1250) {
        t.ustawTekst(pole, wartosc.toStdString());
        return;
    }
    bajty.resize(static_cast<size_t>(szer), ' ');
    t.ustawSurowe(pole, bajty);
}

void ZapisJPK::UstawKwote(xb::Tabela& t, const char* pole, Money wartosc, const QString& dokument) const
{
    try {
        t.ustawPieniadze(pole, wartosc);
    } catch (const xb::BladWartosci&) {
        ZaDlugie(dokument, pole, t.szerokosc(pole));
    }
}

// The last line gets its CR LF too. Errors number the lines from 1.
std::string ZapisJPK::Naglowek(const QStringList& linie, const QString& plik) const
{
    std::string tresc;
    for (qsizetype i = 0; i < linie.size(); ++i) {
        tresc += Cp1250Dokladnie(linie[i], QStringLiteral("%1, wiersz %2").arg(plik).arg(i + 1));
        tresc += "\r\n";
    }
    return tresc;
}

// A file already absent, or gone between the test and the removal, is not an error.
void ZapisJPK::UsunJesliJest(const fs::path& p) const
{
    std::error_code ec;
    const fs::path r = pliki::rozwiaz(p);
    if (!fs::exists(r, ec)) return;
    if (!fs::remove(r, ec) && ec) Blad("Nie można usunąć pliku " + r.string() + ": " + pliki::opisBledu(ec) + ".");
}

ZestawJPK::ZestawJPK(fs::path katalog, const QString& naglowek, const std::vector<QString>& tabele)
    : katalog_(std::move(katalog))
{
    nazwy_.push_back(naglowek);
    nazwy_.insert(nazwy_.end(), tabele.begin(), tabele.end());
    std::random_device rd;
    for (const QString& n : nazwy_) {
        const fs::path cel = pliki::rozwiaz(katalog_ / n.toStdString());
        // what a run stopped part-way left beside the file
        pliki::usunPozostawione(cel);
        // The temporary file shares the target's folder, so the later rename stays within one file
        // system and replaces the target in one step. Process id and random number keep parallel
        // runs apart.
        tymczasowe_.push_back(cel.parent_path()
                              / (cel.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd())));
    }
}

// Paths already renamed were emptied and are skipped. Errors are swallowed, as this also runs
// while an exception is unwinding.
ZestawJPK::~ZestawJPK()
{
    std::error_code ec;
    for (const fs::path& p : tymczasowe_)
        if (!p.empty()) fs::remove(p, ec);
}

xb::Tabela ZestawJPK::NowaTabela(size_t i, const fs::path& szablon, const ZapisJPK& zapis) const
{
    // Tables count from 0 for the caller, but place 0 here is the header, so table 0 is at place
    // 1.
    const fs::path& plik = tymczasowe_[i + 1];
    try {
        fs::copy_file(szablon, plik, fs::copy_options::overwrite_existing);
    } catch (const fs::filesystem_error& e) {
        zapis.Blad("Nie można utworzyć tabel " + zapis.Nazwa().toStdString() + " w " + katalog_.string() + ": "
                   + pliki::opisBledu(e.code()) + ".");
    }
    // held by the engine's exclusive open while it is written
    return xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
}

// `obecne`, when not empty, needs one element per table: {true, false} installs the first table
// and removes the second. The returned list still includes the place of a removed table.
std::vector<fs::path> ZestawJPK::Zastap(const std::string& naglowek, const ZapisJPK& zapis, const std::vector<bool>& obecne)
{
    std::vector<fs::path> cele;
    for (const QString& n : nazwy_) cele.push_back(pliki::rozwiaz(katalog_ / n.toStdString()));
    const auto jest = [&](size_t i) { return i == 0 || obecne.empty() || obecne[i - 1]; };
    const auto blad = [&](const fs::path& p, int numer) {
        zapis.Blad("Nie można zapisać pliku " + p.string() + ": " + pliki::opisBledu(numer) + ".");
    };

    // Every new file whole on the disk first, held so that no other run takes
    // it for a leftover until it is in place.
    struct Trzymany {
        // Closes the descriptor on every way out, including an error thrown halfway through.
        int fd = -1;
        ~Trzymany()
        {
            if (fd >= 0) ::close(fd);
        }
    };
    std::vector<Trzymany> trzymane(nazwy_.size());
    for (size_t i = 0; i < nazwy_.size(); ++i) {
        if (!jest(i)) continue;
        const fs::path& p = tymczasowe_[i];
        int& fd = trzymane[i].fd;
        // The header file does not exist yet and must be created new; the tables were already made
        // by NowaTabela and are only opened to be locked and synced, so a missing one is an error.
        fd = ::open(p.c_str(), i == 0 ? O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0644);
        if (fd < 0) blad(cele[i], errno);
        pliki::zablokujPisanie(fd);
        // write may take only part of the text, so the loop goes on with the rest and retries
        // after a signal. For a table the view is empty and nothing is written.
        for (std::string_view b = i == 0 ? std::string_view(naglowek) : std::string_view(); !b.empty();) {
            const ssize_t n = ::write(fd, b.data(), b.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) blad(cele[i], errno);
            b.remove_prefix(static_cast<size_t>(n));
        }
        // Contents reach the disk before any rename, so a new name does not end up pointing at
        // data not yet stored.
        if (::fsync(fd) != 0) blad(cele[i], errno);
    }

    // The converters read the header first and refuse to run without it: it
    // leaves its place before any table is replaced and comes back last, so a
    // run stopped or failed in between leaves no set that could be taken for
    // one, old tables with a new header or new tables with the old one.
    if (::unlink(cele[0].c_str()) != 0 && errno != ENOENT) blad(cele[0], errno);
    for (size_t i = 1; i < nazwy_.size(); ++i) {
        if (jest(i)) {
            if (::rename(tymczasowe_[i].c_str(), cele[i].c_str()) != 0) blad(cele[i], errno);
            tymczasowe_[i].clear();
        } else if (::unlink(cele[i].c_str()) != 0 && errno != ENOENT) {
            // A table left out of this run must not stay behind from an earlier one, where it
            // would sit beside the new header.
            blad(cele[i], errno);
        }
    }
    if (::rename(tymczasowe_[0].c_str(), cele[0].c_str()) != 0) blad(cele[0], errno);
    tymczasowe_[0].clear();
    return cele;
}

}  // namespace tessavo::jpk
