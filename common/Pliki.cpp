/*
 * Finds files whatever the letter case of their names, and reads, replaces and locks them.
 * Searching, reading, writing and locking all start with rozwiaz, which matches path components
 * against the real folders through znajdzWKatalogu. A write goes through ZapisAtomowy: the
 * constructor makes and locks a temporary file, dopisz appends, zatwierdz flushes and renames; a
 * failing step in the last two ends in blad. Locks are OFD locks, tied to the open description:
 * one byte marks a live writer, BlokadaPliku takes a whole file.
 */
#include "Pliki.h"

#include "Cp1250.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavo::pliki {

namespace {

using kodowanie::malaLitera;

// Works in characters, not bytes, so that '?' in a pattern stands for one letter even where UTF-8
// needs two bytes for it.
std::u32string naZnaki(std::string_view s)
{
    std::u32string w;
    for (size_t p = 0; p < s.size();) w.push_back(malaLitera(kodowanie::nastepnyZnakUtf8(s, p)));
    return w;
}

// Matches n from i against w from j; both must already be lower-cased by naZnaki. At a star it
// tries each possible tail of the name: for "abc" and "a*c" the tail "bc" fails and "c" succeeds.
bool pasuje(const std::u32string& n, size_t i, const std::u32string& w, size_t j)
{
    while (j < w.size()) {
        if (w[j] == U'*') {
            while (j < w.size() && w[j] == U'*') ++j;
            // A star at the end accepts whatever is left, including nothing.
            if (j == w.size()) return true;
            for (size_t k = i; k <= n.size(); ++k)
                if (pasuje(n, k, w, j)) return true;
            return false;
        }
        if (i >= n.size()) return false;
        if (w[j] != U'?' && w[j] != n[i]) return false;
        ++i;
        ++j;
    }
    // The pattern has run out, so the name must have too: "a" does not match "ab".
    return i == n.size();
}

}  // namespace

std::string zmniejszLitery(std::string_view s)
{
    std::string w;
    w.reserve(s.size());
    // Broken bytes come out as U+FFFD, three bytes each, so the result can be longer than the
    // input.
    for (size_t p = 0; p < s.size();) kodowanie::dopiszUtf8(w, malaLitera(kodowanie::nastepnyZnakUtf8(s, p)));
    return w;
}

bool rowneBezWielkosci(std::string_view a, std::string_view b)
{
    return zmniejszLitery(a) == zmniejszLitery(b);
}

bool pasujeDoWzorca(std::string_view nazwa, std::string_view wzorzec)
{
    return pasuje(naZnaki(nazwa), 0, naZnaki(wzorzec), 0);
}

std::optional<fs::path> znajdzWKatalogu(const fs::path& folder, std::string_view nazwa)
{
    std::error_code ec;
    const fs::path dokladna = folder / fs::path(std::string(nazwa));
    // Looks at the entry itself without following a link, so a link whose target is missing still
    // counts as a match.
    if (fs::exists(fs::symlink_status(dokladna, ec))) return dokladna;
    const std::string szukana = zmniejszLitery(nazwa);
    std::optional<fs::path> wynik;
    // An empty folder means the current one. Errors go to ec and end the loop, so a folder that
    // cannot be read gives nullopt and not an exception.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (zmniejszLitery(n) == szukana) {
            // deterministic when two spellings coexist
            if (!wynik || n < wynik->filename().string()) wynik = folder / n;
        }
    }
    return wynik;
}

fs::path rozwiaz(const fs::path& sciezka)
{
    fs::path wynik;
    bool istnieje = true;
    for (const auto& czesc : sciezka) {
        if (wynik.empty()) { wynik = czesc; continue; }
        const std::string n = czesc.string();
        // Special components are appended as they are; an empty one comes from a trailing slash.
        if (istnieje && n != "." && n != ".." && !n.empty() && n != "/") {
            if (auto z = znajdzWKatalogu(wynik, n)) { wynik = *z; continue; }
            // Below a missing component nothing can exist, so no more folders are scanned. With
            // /dane/fakt on disk, /dane/FAKT/nowy.dbf gives /dane/fakt/nowy.dbf.
            istnieje = false;
        }
        wynik /= czesc;
    }
    return wynik;
}

bool istnieje(const fs::path& sciezka)
{
    std::error_code ec;
    // Unlike the lookup in rozwiaz this follows links, so a link to a missing target is reported
    // as absent.
    return fs::exists(rozwiaz(sciezka), ec);
}

std::vector<fs::path> znajdzPliki(const fs::path& folder, std::string_view wzorzec)
{
    std::vector<fs::path> wynik;
    std::error_code ec;
    const fs::path f = rozwiaz(folder);
    const std::u32string w = naZnaki(wzorzec);
    for (fs::directory_iterator it(f, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        if (pasuje(naZnaki(it->path().filename().string()), 0, w, 0)) wynik.push_back(it->path());
    }
    // The system lists a folder in no particular order; sorting makes the result repeatable.
    std::sort(wynik.begin(), wynik.end());
    return wynik;
}

std::string opisBledu(int kod)
{
    const char* polski = nullptr;
    switch (kod) {
    case ENOSPC: polski = "brak miejsca na dysku"; break;
    case EDQUOT: polski = "wyczerpany przydział miejsca na dysku"; break;
    case ENOENT: polski = "nie ma takiego pliku ani folderu"; break;
    case ENOTDIR: polski = "część ścieżki nie jest folderem"; break;
    case EISDIR: polski = "to jest folder, nie plik"; break;
    case EACCES:
    case EPERM: polski = "brak uprawnień"; break;
    case EROFS: polski = "dysk jest tylko do odczytu"; break;
    case EIO: polski = "błąd odczytu lub zapisu dysku"; break;
    case EEXIST: polski = "plik już istnieje"; break;
    case ENOTEMPTY: polski = "folder nie jest pusty"; break;
    case ENAMETOOLONG: polski = "za długa nazwa pliku"; break;
    case EFBIG: polski = "plik jest za duży"; break;
    case EMFILE:
    case ENFILE: polski = "za dużo otwartych plików"; break;
    case EBUSY:
    case ETXTBSY: polski = "plik jest zajęty"; break;
    case EXDEV: polski = "plik leży na innym dysku"; break;
    case ENOMEM: polski = "brak pamięci"; break;
    case ESTALE:
    case ENODEV:
    case ENXIO: polski = "dysk lub udział sieciowy jest niedostępny"; break;
    default: break;
    }
    // Copied at once, because a later strerror call may reuse its buffer.
    const std::string systemowy = std::strerror(kod);
    return polski ? std::string(polski) + " (" + systemowy + ")" : systemowy;
}

std::string opisBledu(const std::error_code& kod)
{
    // Only these categories carry errno numbers; a value of another category would pick an
    // unrelated message.
    if (kod.category() == std::generic_category() || kod.category() == std::system_category())
        return opisBledu(kod.value());
    return kod.message();
}

void zapiszAtomowo(const fs::path& sciezka, std::string_view tresc)
{
    zapiszAtomowo(sciezka, std::vector<std::string_view>{tresc});
}

bool zablokujPisanie(int fd)
{
    // The braces also zero l_pid, which the OFD lock commands require.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(BajtPisania);
    fl.l_len = 1;
    int r;
    do {
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

std::vector<fs::path> usunPozostawione(const fs::path& celWe, std::chrono::seconds wiek)
{
    std::vector<fs::path> usuniete;
    const fs::path cel = rozwiaz(celWe);
    // A bare file name has an empty parent, which directory_iterator would not open.
    const fs::path folder = cel.has_parent_path() ? cel.parent_path() : fs::path(".");
    // Must stay in step with the temporary name built in the ZapisAtomowy constructor, or
    // leftovers are no longer recognised.
    const std::string przedrostek = cel.filename().string() + ".tmp";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return usuniete;
    const auto teraz = fs::file_time_type::clock::now();
    for (const fs::directory_entry& e : it) {
        const std::string n = e.path().filename().string();
        // Something must follow the prefix, so a file named exactly "<name>.tmp" is left alone.
        if (n.size() <= przedrostek.size() || n.compare(0, przedrostek.size(), przedrostek) != 0) continue;
        if (!e.is_regular_file(ec)) continue;
        const auto czas = e.last_write_time(ec);
        // A file whose time cannot be read is kept, as is one changed 10 seconds ago under the
        // default limit of 60.
        if (ec || teraz - czas < wiek) continue;
        const int fd = ::open(e.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // held: its writer lives
        if (zablokujPisanie(fd) && ::unlink(e.path().c_str()) == 0) usuniete.push_back(e.path());
        ::close(fd);
    }
    return usuniete;
}

ZapisAtomowy::ZapisAtomowy(const fs::path& sciezka) : cel_(rozwiaz(sciezka))
{
    usunPozostawione(cel_);
    std::random_device rd;
    // Placed in the target's folder because rename cannot cross file systems. The process id and a
    // random number keep parallel writers apart, and O_EXCL refuses a name already taken.
    tymczasowy_ = cel_.parent_path()
        / (cel_.filename().string() + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(rd()));
    fd_ = ::open(tymczasowy_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) throw std::runtime_error("Nie można zapisać pliku " + cel_.string() + ": " + opisBledu(errno));
    // held until it is in place, so that no one takes it for a stopped writer's
    // (a write lock needs a descriptor open for writing)
    blokada_ = ::open(tymczasowy_.c_str(), O_RDWR | O_CLOEXEC);
    // The result is not checked: writing goes on without the lock, and then only the age limit in
    // usunPozostawione holds the file back from removal.
    if (blokada_ >= 0) zablokujPisanie(blokada_);
}

ZapisAtomowy::~ZapisAtomowy()
{
    // An open fd_ here means the write was neither committed nor failed, so the temporary file is
    // dropped and the target keeps its old content.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tymczasowy_.c_str());
    }
    zwolnij();
}

void ZapisAtomowy::zwolnij()
{
    // Closing the description releases its lock. The reset to -1 lets the destructor call this
    // again after zatwierdz or blad.
    if (blokada_ >= 0) ::close(blokada_);
    blokada_ = -1;
}

void ZapisAtomowy::blad(int kod)
{
    // The error number comes in as an argument because close and unlink may overwrite errno before
    // the message is made.
    if (fd_ >= 0) ::close(fd_);
    // Marks the object as finished: the destructor will not close the descriptor again, and
    // further calls throw logic_error.
    fd_ = -1;
    ::unlink(tymczasowy_.c_str());
    zwolnij();
    throw std::runtime_error("Nie można zapisać pliku " + cel_.string() + ": " + opisBledu(kod));
}

void ZapisAtomowy::dopisz(std::string_view tresc)
{
    if (fd_ < 0) throw std::logic_error("zapis pliku " + cel_.string() + " już zakończony");
    size_t zapisano = 0;
    // write may take only part of the data, so the loop goes on from what was accepted. A signal
    // before any byte was written just repeats the call.
    while (zapisano < tresc.size()) {
        const ssize_t n = ::write(fd_, tresc.data() + zapisano, tresc.size() - zapisano);
        if (n < 0) {
            if (errno == EINTR) continue;
            blad(errno);
        }
        zapisano += static_cast<size_t>(n);
    }
}

void ZapisAtomowy::zatwierdz()
{
    if (fd_ < 0) throw std::logic_error("zapis pliku " + cel_.string() + " już zakończony");
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd_) != 0) blad(errno);
    // a network share may tell a failed write only here
    const int zamkniety = ::close(fd_);
    // Cleared before the result is tested, so that blad does not close the same number a second
    // time.
    fd_ = -1;
    // The rename is tried only after a clean close, so errno belongs to the step that failed. The
    // lock survives the close because it sits on the separate description in blokada_.
    if (zamkniety != 0 || ::rename(tymczasowy_.c_str(), cel_.c_str()) != 0) blad(errno);
    zwolnij();
}

void zapiszAtomowo(const fs::path& sciezka, const std::vector<std::string_view>& czesci)
{
    // If a piece fails, the exception leaves before zatwierdz and the target is untouched.
    ZapisAtomowy zapis(sciezka);
    for (const std::string_view tresc : czesci) zapis.dopisz(tresc);
    zapis.zatwierdz();
}


std::optional<std::string> czytajCalosc(const fs::path& sciezka)
{
    std::ifstream f(rozwiaz(sciezka), std::ios::binary);
    if (!f) return std::nullopt;
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return std::nullopt;
    return s;
}

// Does not throw when the file cannot be opened or locked; the caller has to ask zablokowana()
// before relying on the lock.
BlokadaPliku::BlokadaPliku(const fs::path& sciezka, Rodzaj rodzaj, bool czekaj)
{
    const fs::path p = rozwiaz(sciezka);
    // Opened for writing even for a shared lock, so one call serves both kinds; a read-only file
    // therefore cannot be locked.
    const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct flock fl {};
    fl.l_type = rodzaj == Rodzaj::Wylaczna ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Length zero means to the end however far the file grows, so the range includes BajtPisania.
    fl.l_len = 0;
    int r;
    do {
        r = ::fcntl(fd, czekaj ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // errno is read before close can change it. These two codes mean a conflicting lock;
        // others leave zajeta_ false.
        zajeta_ = errno == EAGAIN || errno == EACCES;
        ::close(fd);
        return;
    }
    // Stored only once the lock is had, which is why zablokowana() can simply test fd_.
    fd_ = fd;
}

BlokadaPliku::~BlokadaPliku()
{
    if (fd_ >= 0) ::close(fd_);  // closing the description releases the OFD lock
}

}  // namespace tessavo::pliki
