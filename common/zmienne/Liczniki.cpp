#include "Liczniki.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PlikiTekstowe.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace pl = tessavo::pliki;

namespace {

// One counter file and the lock beside it. The counter itself is replaced by
// rename, so the lock lives in a file of its own that is never replaced.
struct Licznik {
    const char* plik;
    const char* blokada;
    std::recursive_mutex mutex;
    int glebokosc = 0;
    std::unique_ptr<pl::BlokadaPliku> blokadaPliku;
    int bladBlokady = 0;
};

Licznik& LicznikKP()
{
    static Licznik l{"NumerKP.txt", "NumerKP.lck", {}, 0, {}, 0};
    return l;
}

Licznik& LicznikTowarow()
{
    static Licznik l{"OstTowar.txt", "OstTowar.lck", {}, 0, {}, 0};
    return l;
}

fs::path FolderDanych()
{
    if (KatalogDanych.isEmpty()) throw BladLicznika("Nie ustalono katalogu danych.");
    return fs::path(KatalogDanych.toStdString());
}

}  // namespace

// Re-entrant within the process; the first holder takes the file lock.
class TrzymanieLicznika {
public:
    explicit TrzymanieLicznika(Licznik& l, bool czekaj = true)
        : l_(l)
    {
        if (czekaj)
            l_.mutex.lock();
        else if (!l_.mutex.try_lock())
            return;
        maMutex_ = true;
        if (l_.glebokosc++ == 0) {
            try {
                errno = 0;
                l_.blokadaPliku = std::make_unique<pl::BlokadaPliku>(FolderDanych() / l_.blokada,
                                                                    pl::BlokadaPliku::Rodzaj::Wylaczna, czekaj);
                l_.bladBlokady = errno;
            } catch (...) {
                l_.blokadaPliku.reset();
                l_.bladBlokady = 0;
            }
        }
    }
    ~TrzymanieLicznika()
    {
        if (!maMutex_) return;
        if (--l_.glebokosc == 0) l_.blokadaPliku.reset();
        l_.mutex.unlock();
    }
    TrzymanieLicznika(const TrzymanieLicznika&) = delete;
    TrzymanieLicznika& operator=(const TrzymanieLicznika&) = delete;

    bool zablokowana() const { return maMutex_ && l_.blokadaPliku && l_.blokadaPliku->zablokowana(); }
    // Held by another window of this process or by another workstation, not
    // merely impossible to take (no folder, a file that cannot be opened).
    bool zajeta() const { return !maMutex_ || (l_.blokadaPliku && l_.blokadaPliku->zajeta()); }

private:
    Licznik& l_;
    bool maMutex_ = false;
};

namespace {

fs::path SciezkaLicznika(const Licznik& l) { return FolderDanych() / l.plik; }

void WymagajBlokady(const TrzymanieLicznika& t, const Licznik& l)
{
    if (!t.zablokowana())
        throw BladLicznika("Nie można zablokować pliku " + (FolderDanych() / l.blokada).string()
                           + (l.bladBlokady ? std::string(": ") + pl::opisBledu(l.bladBlokady) : std::string(".")));
}

// The integer in the first line; nullopt when the file does not exist.
std::optional<qint64> CzytajLicznik(const Licznik& l)
{
    const fs::path p = SciezkaLicznika(l);
    if (!pl::istnieje(p)) return std::nullopt;
    const auto dane = pl::czytajCalosc(p);
    if (!dane) throw BladLicznika("Nie można odczytać pliku " + p.string() + ".");
    const std::string linia = dane->substr(0, dane->find_first_of("\r\n"));
    bool ok = false;
    const qint64 n = QByteArray::fromStdString(linia).trimmed().toLongLong(&ok);
    if (!ok) throw BladLicznika("Plik " + p.string() + " nie zawiera liczby: \"" + linia + "\".");
    return n;
}

void ZapiszLicznik(const Licznik& l, qint64 n)
{
    const fs::path p = SciezkaLicznika(l);
    try {
        pl::zapiszAtomowo(p, std::to_string(n));
    } catch (const std::exception& e) {
        throw BladLicznika(e.what());
    }
}

}  // namespace

qint64 PobierzNumerKP()
{
    Licznik& l = LicznikKP();
    TrzymanieLicznika t(l);
    WymagajBlokady(t, l);
    const auto n = CzytajLicznik(l);
    if (!n) {
        ZapiszLicznik(l, 1);
        return 0;
    }
    if (*n == std::numeric_limits<qint64>::max())
        throw BladLicznika("Licznik w pliku " + SciezkaLicznika(l).string() + " osiągnął największą wartość.");
    ZapiszLicznik(l, *n + 1);
    return *n;
}

void ZapiszNumerKP(qint64 numer)
{
    Licznik& l = LicznikKP();
    TrzymanieLicznika t(l);
    WymagajBlokady(t, l);
    ZapiszLicznik(l, numer);
}

qint64 OstatniTowar()
{
    Licznik& l = LicznikTowarow();
    // Reading needs no lock to be whole (writes are renames); it only waits
    // for a workstation that is taking a code, when the lock can be had.
    TrzymanieLicznika t(l);
    return CzytajLicznik(l).value_or(0);
}

void ZapiszOstatniTowar(qint64 numer)
{
    Licznik& l = LicznikTowarow();
    TrzymanieLicznika t(l);
    WymagajBlokady(t, l);
    ZapiszLicznik(l, numer);
}

BlokadaOstatniegoTowaru::BlokadaOstatniegoTowaru()
    : t_(std::make_unique<TrzymanieLicznika>(LicznikTowarow()))
{
}

BlokadaOstatniegoTowaru::~BlokadaOstatniegoTowaru() = default;

bool BlokadaOstatniegoTowaru::zablokowana() const { return t_->zablokowana(); }

BlokadaNumeruKP::BlokadaNumeruKP()
    : t_(std::make_unique<TrzymanieLicznika>(LicznikKP(), false))
{
}

BlokadaNumeruKP::~BlokadaNumeruKP() = default;

bool BlokadaNumeruKP::zablokowana() const { return t_->zablokowana(); }
bool BlokadaNumeruKP::zajeta() const { return t_->zajeta(); }

bool DopiszDoHistorii(const QString& sciezka, const QString& wartosc)
{
    const QString w = wartosc.trimmed();
    if (w.isEmpty()) return true;
    QStringList linie;
    if (pl::istnieje(fs::path(sciezka.toStdString()))) {
        auto stare = CzytajLinie(sciezka);
        // An unreadable list is kept as it is rather than overwritten.
        if (!stare) return false;
        linie = std::move(*stare);
    }
    bool jest = false;
    for (const QString& l : linie)
        if (l.trimmed() == w) {
            jest = true;
            break;
        }
    if (!jest) linie.prepend(w);
    while (linie.size() > 30) linie.removeLast();
    try {
        ZapiszLinie(sciezka, linie);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool KopiujPlik(const QString& zrodlo, const QString& cel)
{
    KursorOczekiwania kursor;
    const fs::path z = pl::rozwiaz(fs::path(zrodlo.toStdString()));
    const fs::path c = pl::rozwiaz(fs::path(cel.toStdString()));
    const int we = ::open(z.c_str(), O_RDONLY | O_CLOEXEC);
    if (we < 0) return false;
    struct stat st {};
    if (::fstat(we, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(we);
        return false;
    }
    // what a copy stopped part-way left beside the destination goes first
    pl::usunPozostawione(c);
    std::random_device rd;
    const fs::path tymczasowy = c.parent_path()
        / (c.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
    const int wy = ::open(tymczasowy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (wy < 0) {
        ::close(we);
        return false;
    }
    // held while it is written, so that no one takes it for a stopped copy's
    pl::zablokujPisanie(wy);
    bool ok = true;
    // no bigger than the file: a table made from its template is a few hundred bytes
    std::vector<char> bufor(size_t(std::clamp<off_t>(st.st_size + 1, 4096, 1 << 20)));
    while (ok) {
        const ssize_t n = ::read(we, bufor.data(), bufor.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        for (ssize_t zapisano = 0; zapisano < n;) {
            const ssize_t m = ::write(wy, bufor.data() + zapisano, size_t(n - zapisano));
            if (m < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            zapisano += m;
        }
    }
    ::close(we);
    if (ok && ::fsync(wy) != 0) ok = false;
    // let go before the rename: the table engine holds the same byte of every
    // table it opens, and a file this fresh is no leftover to the next copy
    if (::close(wy) != 0) ok = false;
    if (ok && ::rename(tymczasowy.c_str(), c.c_str()) == 0) return true;
    ::unlink(tymczasowy.c_str());
    return false;
}

qint64 RozmiarPliku(const QString& sciezka)
{
    struct stat st {};
    const fs::path p = pl::rozwiaz(fs::path(sciezka.toStdString()));
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return qint64(st.st_size);
}
