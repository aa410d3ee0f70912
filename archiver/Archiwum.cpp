/*
 * Packs a data folder into a zip archive and turns such an archive back into a data folder. Both
 * directions build their result under a hidden temporary name beside the destination, hold it with
 * flock, sync it and then rename it into place; both also clear away temporary entries that no run
 * holds. Archiving first lists the files and registers a source for each, and their contents are
 * read, under the register and table locks, inside zip_close. Restoring checks each entry's name,
 * type and declared size before unpacking, locks the present tables, unpacks, and swaps the
 * folders while those locks are held.
 */
#include "Archiwum.h"

#include "BlokadaBajtu.h"
#include "Pliki.h"
#include "Rejestr.h"
#include "Tabela.h"

#include <QString>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tessavo::archiwum {

namespace {

// Archiving takes this byte shared and restoring takes it exclusively, so each sees a conflicting
// open of the table.
constexpr off_t BajtOtwarcia = tessavo::xbase::BajtBlokadyOtwarcia;
// Taken shared while a table or its index is being archived; restoring does not use it.
constexpr off_t BajtNaglowka = tessavo::xbase::BajtBlokadyNaglowka;
// How long archiving waits for a table open exclusively elsewhere: 30 s.
constexpr int ProbyOtwarcia = 600;

using tessavo::xbase::ZablokujBajt;

std::string blad(int e) { return tessavo::pliki::opisBledu(e); }

// libzip's reason in the user's words: a system error as every other one.
std::string powodBleduZip(zip_error_t* e)
{
    // A system error with errno 0 has nothing to describe, so it falls through to the switch on
    // libzip's own code.
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0) return blad(zip_error_code_system(e));
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_MEMORY: return blad(ENOMEM);
    case ZIP_ER_ZLIB: return "błąd kompresji danych";
    default: return zip_error_strerror(e);
    }
}

// Folds by Unicode rules and not byte by byte, so "Ł" and "ł" compare equal just as "A" and "a"
// do.
std::string maleLitery(std::string s)
{
    return QString::fromStdString(s).toCaseFolded().toStdString();
}

// Only s is folded, so koniec has to be given in lower case: ".dbf" matches "X.DBF", but ".DBF"
// would match nothing.
bool konczySie(const std::string& s, const std::string& koniec)
{
    const std::string m = maleLitery(s);
    return m.size() >= koniec.size() && m.compare(m.size() - koniec.size(), koniec.size(), koniec) == 0;
}

// Sole owner of a file descriptor, with -1 for none. Moving leaves -1 behind and so closes nothing
// twice; copying is ruled out by the declared moves. Closing also ends the flock held through the
// descriptor, so an object's lifetime is the lifetime of its lock.
class Deskryptor {
public:
    explicit Deskryptor(int fd = -1) : fd_(fd) {}
    ~Deskryptor() { zamknij(); }
    Deskryptor(Deskryptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Deskryptor& operator=(Deskryptor&& o) noexcept
    {
        if (this != &o) {
            zamknij();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    void zamknij()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// "/x/dane/" is "/x/dane": the folder has a name to move aside.
fs::path bezKoncowegoUkosnika(fs::path p)
{
    while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    // A bare "/" comes back unchanged: a root has no relative path, so the loop does not start.
    return p;
}

// The process's umask, read without changing it (other threads may create files).
mode_t maskaProcesu()
{
    std::ifstream f("/proc/self/status");
    for (std::string l; std::getline(f, l);)
        if (l.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(l.substr(6), nullptr, 8));
    // Reached when /proc cannot be read or has no Umask line; 022 then gives files 0644 and
    // folders 0755.
    return 022;
}

// A rename is kept in the directory, so the directory needs its own fsync for the new name to
// survive a power cut. Failure is ignored because by then the rename has already taken effect.
void synchronizujFolder(const fs::path& folder)
{
    Deskryptor d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) ::fsync(d.get());
}

// A run's own hidden temporary file or folder is held (flock) for the run's
// whole life: one whose lock can be had belongs to a run that is gone.
// Returns the held descriptor; throws when the entry vanished meanwhile (a
// cleaner of another run took it for a leftover in the moment before).
template <class Blad>
Deskryptor trzymaj(const fs::path& p, const std::string& cel)
{
    // O_NOFOLLOW makes the open fail if a link has been put under the temporary name.
    Deskryptor d(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (d.get() < 0) throw Blad("Nie można zapisać " + cel + ": " + blad(errno));
    // a file system without these locks: the run goes on unmarked
    if (::flock(d.get(), LOCK_EX | LOCK_NB) != 0 && errno != EWOULDBLOCK) return d;
    // The lock belongs to the opened file and not to its name, so device and inode are compared to
    // see that the name still leads to it. The second flock settles the case where a cleaner had
    // the lock a moment ago; on a lock already held here it simply succeeds.
    struct stat a {}, b {};
    if (::fstat(d.get(), &a) != 0 || ::lstat(p.c_str(), &b) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev
        || ::flock(d.get(), LOCK_EX | LOCK_NB) != 0)
        throw Blad("Nie można zapisać " + cel + ": plik tymczasowy " + p.string()
                   + " został usunięty przez inny program. Proszę spróbować ponownie.");
    return d;
}

// The name whose lock tells whether an entry is a leftover of a run, when its
// name is of one (nullopt otherwise).
using Pozostalosc = std::function<std::optional<std::string>(const std::string& nazwa)>;

// Removes the leftovers of `folder` that no run holds; a folder whole. An
// entry that cannot be examined is left alone.
void usunPozostalosci(const fs::path& folder, const Pozostalosc& pozostalosc)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        const fs::path p = it->path();
        const std::optional<std::string> wlasciciel = pozostalosc(p.filename().string());
        if (!wlasciciel) continue;
        std::error_code e;
        const fs::file_status s = it->symlink_status(e);
        // The status is that of the entry itself, so a link is skipped and its target is not
        // judged.
        if (e || !(fs::is_directory(s) || fs::is_regular_file(s))) continue;
        // The owner's name can differ from the entry's, so its type has not been checked yet;
        // O_NONBLOCK keeps the open from hanging on a pipe.
        Deskryptor d(::open((folder / *wlasciciel).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        // A missing owner means the entry is a leftover. An owner that cannot be opened for
        // another reason, or whose lock is refused, keeps the entry. For example
        // ".a.zip.AbC123.x9Y8z7" stays as long as ".a.zip.AbC123" is locked, and goes once that
        // file is gone.
        if (d.get() < 0 ? errno != ENOENT : ::flock(d.get(), LOCK_EX | LOCK_NB) != 0) continue;
        // removed while held: a run that opens it now finds it gone and says so
        fs::remove_all(p, e);
    }
}

// The six letters or digits mkstemp and mkdtemp put at `od`.
bool przyrostek(const std::string& n, size_t od)
{
    // Characters after these six are not looked at; the callers compare the full length
    // themselves.
    if (n.size() < od + 6) return false;
    return std::all_of(n.begin() + long(od), n.begin() + long(od + 6),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// A restore's temporary folder beside the data folder:
// ".<data folder>.odtwarzanie.XXXXXX".
Pozostalosc odtwarzanie(const fs::path& dane)
{
    // Captured by value below, because the returned function outlives this call.
    const std::string przed = "." + dane.filename().string() + ".odtwarzanie.";
    return [przed](const std::string& n) -> std::optional<std::string> {
        if (n.size() == przed.size() + 6 && n.compare(0, przed.size(), przed) == 0 && przyrostek(n, przed.size()))
            return n;
        return std::nullopt;
    };
}

// An archive's temporary file beside its target, ".<name>.zip.XXXXXX", and
// libzip's own beside that, ".<name>.zip.XXXXXX.XXXXXX", held through the first.
std::optional<std::string> tymczasoweArchiwum(const std::string& n)
{
    // In ".a.zip.AbC123" the mark is found at 2, the letters start at 7 and the length is 13,
    // which is 7 + 6. A mark below 2 would leave no name between the leading dot and ".zip.".
    const size_t zip = maleLitery(n).rfind(".zip.");
    if (n.empty() || n[0] != '.' || zip == std::string::npos || zip < 2) return std::nullopt;
    const size_t od = zip + 5;
    if (!przyrostek(n, od)) return std::nullopt;
    if (n.size() == od + 6) return n;
    // Thirteen more characters are the six letters, a dot and six more letters. The shortened name
    // is returned, so the caller tests the lock of the archive's file and not that of libzip's.
    if (n.size() == od + 13 && n[od + 6] == '.' && przyrostek(n, od + 7)) return n.substr(0, od + 6);
    return std::nullopt;
}

// ---- archiving ----------------------------------------------------------------

// A register table of a year ("N_reje24.dbf", its index...): read under that
// year's register lock. -1 for any other file.
int rokRejestru(const fs::path& wzgledna)
{
    // The path is relative to the data folder, so a table with such a name in a subfolder is not a
    // register table.
    if (wzgledna.has_parent_path()) return -1;
    const std::string n = maleLitery(wzgledna.filename().string());
    // <table><two digits of the year>.dbf or .nsx
    if (n.size() < 7 || (!konczySie(n, ".dbf") && !konczySie(n, ".nsx"))) return -1;
    // The six characters cut off are two digits and the extension: "n_reje24.dbf" gives "n_reje",
    // digits '2' and '4', and the year 2024.
    const std::string tabela = n.substr(0, n.size() - 6);
    const char d1 = n[n.size() - 6], d2 = n[n.size() - 5];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return -1;
    if (tabela != "n_reje" && tabela != "p_reje" && tabela != "jpkfa" && tabela != "wltext") return -1;
    return 2000 + (d1 - '0') * 10 + (d2 - '0');
}

// The table whose header lock guards a file: itself for ".dbf", the table of
// the same name for its index.
fs::path tabelaPliku(const fs::path& plik)
{
    if (konczySie(plik.filename().string(), ".dbf")) return plik;
    if (!konczySie(plik.filename().string(), ".nsx")) return {};
    // File names are case sensitive here, so the table is looked for under three spellings of its
    // extension; the first regular file found wins.
    for (const char* r : {".dbf", ".DBF", ".Dbf"}) {
        fs::path t = plik;
        t.replace_extension(r);
        std::error_code ec;
        if (fs::is_regular_file(t, ec)) return t;
    }
    // An index without a table gets an empty path, which otworz takes as no table to lock.
    return {};
}

// State shared by the sources of one archiving run. Each source points to it, so it has to outlive
// the zip handle that owns them.
struct Archiwizacja {
    fs::path dane;
    UstawieniaRejestru rejestr;
    // Carried over from one file to the next while the year stays the same; opening a file of
    // another year, or of none, lets it go.
    std::optional<BlokadaRejestru> blokadaRoku;
    std::string bladZrodla;  // the reason of a failed read, naming the file
};

// Feeds one file to libzip. The file and its locks are taken when libzip opens the source and
// given back when it closes it, so a folder of thousands of files does not need thousands of
// descriptors. Once zip_source_function has accepted the object, it is deleted by the
// ZIP_SOURCE_FREE command.
struct ZrodloPliku {
    Archiwizacja* a = nullptr;
    fs::path sciezka;
    // Empty when the file has no table to lock.
    fs::path tabela;
    // -1 when the file needs no register lock.
    int rok = -1;
    Deskryptor plik;
    // A separate descriptor on the table, since the file being read may be its index.
    Deskryptor blokada;
    zip_error_t bladZip{};

    // Runs at a normal close and also on failure, where a later close repeats it without effect.
    // The year's lock is left alone, as the next file may need it.
    void zwolnij()
    {
        plik.zamknij();
        blokada.zamknij();
    }

    // Locks are taken from the widest to the narrowest: the year's register, the table's open
    // byte, its header byte. Only then is the file opened, so the contents are read under all that
    // apply. A failure at any step gives back the descriptors through niepowodzenie.
    bool otworz()
    {
        try {
            if (rok >= 0) {
                if (!a->blokadaRoku || a->blokadaRoku->rok() != rok) {
                    // The earlier year is let go before the next is asked for, so this run does
                    // not wait for one year while holding another.
                    a->blokadaRoku.reset();
                    a->blokadaRoku.emplace(a->rejestr, rok);
                }
            } else {
                a->blokadaRoku.reset();
            }
        } catch (const std::exception& e) {
            return niepowodzenie("Nie można zablokować rejestru roku " + std::to_string(rok) + " w folderze "
                                 + a->dane.string() + ": " + e.what());
        }
        if (!tabela.empty()) {
            blokada = Deskryptor(::open(tabela.c_str(), O_RDONLY | O_CLOEXEC));
            if (blokada.get() < 0) return niepowodzenie("Nie można odczytać pliku " + tabela.string() + ": " + blad(errno));
            // as a shared open: waits out an exclusive one (an upgrade, a rebuild),
            // which writes without the header lock, but not for ever
            for (int proba = 0;; ++proba) {
                const int e = ZablokujBajt(blokada.get(), F_RDLCK, BajtOtwarcia, false);
                if (e == 0) break;
                // EAGAIN and EACCES both mean that someone else holds a conflicting lock; any
                // other error ends the waiting at once. With 600 pauses of 50 ms the limit comes
                // after 30 s, and one last try is made after the final pause.
                if ((e != EAGAIN && e != EACCES) || proba >= ProbyOtwarcia)
                    return niepowodzenie("Tabela " + tabela.string()
                                         + (e == EAGAIN || e == EACCES ? std::string(" jest otwarta na wyłączność przez inny program")
                                                                       : ": " + blad(e)));
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // Kept until zwolnij, so it covers the whole reading of the file and not just its
            // opening.
            if (const int e = ZablokujBajt(blokada.get(), F_RDLCK, BajtNaglowka, true))
                return niepowodzenie("Nie można zablokować tabeli " + tabela.string() + ": " + blad(e));
        }
        // Opened by path after the waiting, so a file that was put in this place meanwhile is the
        // one read. A link put there makes the open fail.
        plik = Deskryptor(::open(sciezka.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (plik.get() < 0) return niepowodzenie("Nie można odczytać pliku " + sciezka.string() + ": " + blad(errno));
        return true;
    }

    // Keeps the first message, as later errors may just follow from it. libzip can carry only an
    // error code, so it gets a general read error and Archiwizuj shows the text kept here. Returns
    // false so that otworz can return its result directly.
    bool niepowodzenie(const std::string& tekst)
    {
        if (a->bladZrodla.empty()) a->bladZrodla = tekst;
        zwolnij();
        zip_error_set(&bladZip, ZIP_ER_READ, EIO);
        return false;
    }

    // The callback libzip drives the source with. It answers -1 on failure, and libzip then
    // fetches the reason with ZIP_SOURCE_ERROR.
    static zip_int64_t wywolanie(void* ud, void* dane, zip_uint64_t dl, zip_source_cmd_t cmd)
    {
        auto* z = static_cast<ZrodloPliku*>(ud);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return z->otworz() ? 0 : -1;
        case ZIP_SOURCE_READ: {
            for (;;) {
                const ssize_t n = ::read(z->plik.get(), dane, dl);
                // Zero is the end of the file and is passed on as such; fewer bytes than asked for
                // are fine too, as libzip reads on.
                if (n >= 0) return n;
                if (errno == EINTR) continue;
                z->niepowodzenie("Nie można odczytać pliku " + z->sciezka.string() + ": " + blad(errno));
                return -1;
            }
        }
        case ZIP_SOURCE_CLOSE:
            z->zwolnij();
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(dane);
            zip_stat_init(st);
            struct stat s {};
            // Asked by path and not through plik, because libzip may want the size and time before
            // it opens the source.
            if (::stat(z->sciezka.c_str(), &s) != 0) {
                z->niepowodzenie("Nie można odczytać pliku " + z->sciezka.string() + ": " + blad(errno));
                return -1;
            }
            // Only these two fields are vouched for; libzip computes the CRC itself while it
            // compresses.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            st->size = static_cast<zip_uint64_t>(s.st_size);
            st->mtime = s.st_mtime;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&z->bladZip, dane, dl);
        // The last command a source gets; z must not be touched after it.
        case ZIP_SOURCE_FREE:
            zip_error_fini(&z->bladZip);
            delete z;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not on the list, so libzip has to read the file straight through. The -1
            // ends the argument list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&z->bladZip, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

struct Pozycja {
    fs::path wzgledna;
    bool folder = false;
    int rok = -1;
};

std::string nazwaWArchiwum(const Pozycja& p)
{
    std::string n = p.wzgledna.generic_string();
    // The trailing slash is how a zip marks a folder, and Dearchiwizuj tells folders by it as
    // well.
    if (p.folder) n += '/';
    return n;
}

// Discards and does not close: when an exception leaves Archiwizuj, nothing more is written to the
// archive.
struct ZamkniecieZip {
    void operator()(zip_t* z) const
    {
        if (z) zip_discard(z);
    }
};

}  // namespace

// Accepts the name in any letter case and passes over a plain file called that. If several folders
// match, the first in directory order is taken. The fallback path is only returned, not created.
fs::path FolderDanychProgramu(const fs::path& katalogProgramu)
{
    std::error_code ec;
    for (fs::directory_iterator it(katalogProgramu, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        if (maleLitery(it->path().filename().string()) == "dane" && it->is_directory(ec)) return it->path();
    }
    return katalogProgramu / "Dane";  // as the main program spells a new one
}

// Until the final rename an earlier archive under the target name stays as it was; any exception
// before that removes the temporary file. Reading errors surface from zip_close, not from the loop
// that adds the files.
void Archiwizuj(const fs::path& daneWejscie, const fs::path& archiwum, bool zWydrukami, const Postep& postep)
{
    std::error_code ec;
    const fs::path dane = bezKoncowegoUkosnika(fs::absolute(daneWejscie, ec));
    if (!fs::is_directory(dane, ec)) throw BladArchiwizacji("Brak folderu danych " + dane.string());
    const fs::path cel = fs::absolute(archiwum, ec);
    const fs::path folderCelu = cel.parent_path();
    if (cel.filename().empty() || !fs::is_directory(folderCelu, ec))
        throw BladArchiwizacji("Nie można zapisać archiwum " + cel.string() + ": brak folderu " + folderCelu.string());

    // what killed runs left: archives' temporary files, restores' folders
    usunPozostalosci(folderCelu, tymczasoweArchiwum);
    // Both cleanings come before the walk, so leftovers lying inside the data folder do not get
    // into the archive.
    usunPozostalosci(dane.parent_path(), odtwarzanie(dane));

    // the archive's own file, and its temporary one, are never archived
    const auto tenSam = [&](const fs::path& p) {
        std::error_code e;
        // The cheap name test comes first, so the file system is asked about few files. If the
        // target does not exist yet, equivalent gives false.
        return p.filename() == cel.filename() && fs::equivalent(p, cel, e);
    };
    const std::string przedrostekTymczasowego = "." + cel.filename().string() + ".";

    std::vector<Pozycja> pozycje;
    for (fs::recursive_directory_iterator it(dane, fs::directory_options::none, ec), koniec; it != koniec;
         it.increment(ec)) {
        if (ec) break;
        const fs::path p = it->path();
        const fs::file_status s = it->symlink_status(ec);
        Pozycja poz{p.lexically_relative(dane), false, -1};
        if (fs::is_directory(s)) {
            poz.folder = true;
        } else if (fs::is_regular_file(s)) {
            const std::string n = p.filename().string();
            if (!zWydrukami && konczySie(n, ".rtf")) continue;
            // locks of the programs (the archiver's own among them) are no data
            if (konczySie(n, ".lck")) continue;
            if (tenSam(p)) continue;
            // Matches the temporary files of any run with this target, not just this run's own,
            // which does not exist yet.
            if (p.parent_path() == folderCelu && n.rfind(przedrostekTymczasowego, 0) == 0) continue;
            poz.rok = rokRejestru(poz.wzgledna);
        } else {
            continue;  // links and special files are no data
        }
        pozycje.push_back(std::move(poz));
    }
    // A failed step also ends the loop, and ec tells it from the natural end. An unreadable
    // subfolder thus stops the run and does not yield an archive with files missing.
    if (ec) throw BladArchiwizacji("Nie można odczytać folderu danych " + dane.string() + ": " + blad(ec.value()));
    // Folders alone count as empty.
    if (std::none_of(pozycje.begin(), pozycje.end(), [](const Pozycja& p) { return !p.folder; }))
        throw BladArchiwizacji("Folder danych " + dane.string() + " jest pusty");
    // a year's register tables one after another, under one hold of its lock
    std::stable_sort(pozycje.begin(), pozycje.end(), [](const Pozycja& a, const Pozycja& b) { return a.rok < b.rok; });

    // mkstemp writes the chosen letters over the X's, so this string becomes the real path. The
    // file lies in the target's folder because rename works only within one file system, and its
    // name has to fit tymczasoweArchiwum for a later run to find it.
    std::string wzor = (folderCelu / (przedrostekTymczasowego + "XXXXXX")).string();
    const int fdTymczasowego = ::mkstemp(wzor.data());
    if (fdTymczasowego < 0) throw BladArchiwizacji("Nie można zapisać archiwum " + cel.string() + ": " + blad(errno));
    // an ordinary file, as any other the user saves (libzip keeps this mode)
    ::fchmod(fdTymczasowego, 0666 & ~maskaProcesu());
    ::close(fdTymczasowego);
    const fs::path tymczasowy = wzor;
    Deskryptor trzymany = trzymaj<BladArchiwizacji>(tymczasowy, "archiwum " + cel.string());
    // Declared after trzymany and before the zip handle. On an exception the handle is discarded
    // first, then the file is unlinked, and its lock goes last.
    struct Sprzatanie {
        fs::path p;
        bool zostaw = false;
        ~Sprzatanie()
        {
            if (!zostaw) ::unlink(p.c_str());
        }
    } sprzatanie{tymczasowy};

    // Declared before the zip handle so that it is destroyed after it: the sources hold pointers
    // to this object.
    Archiwizacja a;
    a.dane = dane;
    a.rejestr.KatalogDanych = QString::fromStdString(dane.string());

    int bladZip = 0;
    // ZIP_TRUNCATE makes libzip start a new archive and disregard the empty file from mkstemp.
    std::unique_ptr<zip_t, ZamkniecieZip> z(zip_open(tymczasowy.c_str(), ZIP_TRUNCATE, &bladZip));
    if (!z) throw BladArchiwizacji("Nie można zapisać archiwum " + cel.string());
    // This loop only registers entries; no file's contents are read until zip_close.
    for (const Pozycja& p : pozycje) {
        const std::string nazwa = nazwaWArchiwum(p);
        zip_int64_t i;
        if (p.folder) {
            i = zip_dir_add(z.get(), nazwa.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            auto* zr = new ZrodloPliku;
            zr->a = &a;
            zr->sciezka = dane / p.wzgledna;
            zr->tabela = tabelaPliku(zr->sciezka);
            zr->rok = p.rok;
            zip_error_init(&zr->bladZip);
            zip_source_t* zrodlo = zip_source_function(z.get(), &ZrodloPliku::wywolanie, zr);
            if (!zrodlo) {
                // No source was made, so no ZIP_SOURCE_FREE will come and the object has to be
                // deleted here.
                delete zr;
                throw BladArchiwizacji("Nie można dodać pliku " + (dane / p.wzgledna).string() + " do archiwum");
            }
            i = zip_file_add(z.get(), nazwa.c_str(), zrodlo, ZIP_FL_ENC_UTF_8);
            if (i < 0) {
                // zip_file_add takes over the source only on success. Freeing it here also deletes
                // zr through the callback.
                zip_source_free(zrodlo);
            } else {
                // Level 1 is the fastest deflate. Compression runs while the file's locks are
                // held, so a higher level would keep other programs waiting longer.
                zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
            }
        }
        if (i < 0)
            throw BladArchiwizacji("Nie można dodać pliku " + (dane / p.wzgledna).string()
                                   + " do archiwum: " + powodBleduZip(zip_get_error(z.get())));
        const zip_uint32_t tryb = p.folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        // The Unix mode goes into the upper 16 bits: a folder's 040755 is 0x41ED and is stored as
        // 0x41ED0000. Dearchiwizuj reads the file type back from there.
        zip_file_set_external_attributes(z.get(), static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, tryb << 16);
    }
    if (postep) {
        // libzip reports a fraction from 0 to 1, so 0.5 becomes 50, and 0.01 limits the calls to
        // steps of about one percent. The callback keeps a pointer to postep, which as the
        // caller's object lives past zip_close.
        zip_register_progress_callback_with_state(
            z.get(), 0.01,
            [](zip_t*, double ile, void* ud) { (*static_cast<const Postep*>(ud))(static_cast<int>(ile * 100.0)); },
            nullptr, const_cast<Postep*>(&postep));
        postep(0);
    }
    // All reading, locking and compressing happens in this call. On failure the handle stays
    // valid, so its error can still be read and the unique_ptr discards it.
    if (zip_close(z.get()) != 0) {
        // The source's own message names the file and the cause; libzip knows just a read error.
        const std::string powod = a.bladZrodla.empty() ? std::string(powodBleduZip(zip_get_error(z.get()))) : a.bladZrodla;
        a.blokadaRoku.reset();
        throw BladArchiwizacji(a.bladZrodla.empty() ? "Nie można zapisać archiwum " + cel.string() + ": " + powod
                                                    : powod);
    }
    // A successful zip_close has already freed the handle, so the deleter must not get it.
    z.release();
    a.blokadaRoku.reset();
    // libzip put a new file under the temporary name: held again until renamed
    trzymany = trzymaj<BladArchiwizacji>(tymczasowy, "archiwum " + cel.string());

    // whole on disk before it takes the name
    {
        Deskryptor d(::open(tymczasowy.c_str(), O_RDONLY | O_CLOEXEC));
        if (d.get() < 0 || ::fsync(d.get()) != 0)
            throw BladArchiwizacji("Nie można zapisać archiwum " + cel.string() + ": " + blad(errno));
    }
    // rename replaces an existing archive in one step, so the target name leads either to the old
    // file or to the finished new one.
    if (::rename(tymczasowy.c_str(), cel.c_str()) != 0)
        throw BladArchiwizacji("Nie można zapisać archiwum " + cel.string() + ": " + blad(errno));
    // The temporary name no longer exists, so there is nothing left to unlink.
    sprzatanie.zostaw = true;
    synchronizujFolder(folderCelu);
    if (postep) postep(100);
}

// ---- restoring ------------------------------------------------------------------

namespace {

// Indexed by the byte minus 0x80; lower bytes are plain ASCII and do not come here.
const char16_t Cp852[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179,
    0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6, 0x00DC, 0x0164,
    0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E, 0x0118, 0x0119,
    0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB,
    0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161, 0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159,
    0x25A0, 0x00A0};

// One archive entry as accepted by Dearchiwizuj. The path has been through bezpiecznaSciezka,
// which rozpakuj relies on when it joins it to the folder; size and CRC are what the archive
// declares, and rozpakuj holds the data to them.
struct Wpis {
    zip_uint64_t indeks = 0;
    std::string nazwa;  // as shown to the user
    fs::path wzgledna;
    bool folder = false;
    zip_uint64_t rozmiar = 0;
    zip_uint32_t crc = 0;
};

// The checks of one entry's name: relative, never climbing out.
fs::path bezpiecznaSciezka(const std::string& nazwa)
{
    // Names come through NazwaPozycji, which has turned backslashes into slashes, so "/" is the
    // one separator to look for.
    auto zla = [&](const std::string& powod) -> BladDearchiwizacji {
        return BladDearchiwizacji("Pozycja archiwum \"" + nazwa + "\" " + powod);
    };
    if (nazwa.empty()) throw zla("ma pustą nazwę");
    if (nazwa.find('\0') != std::string::npos) throw zla("ma niedozwolony znak w nazwie");
    if (nazwa[0] == '/') throw zla("ma ścieżkę bezwzględną");
    if (nazwa.size() >= 2 && nazwa[1] == ':') throw zla("ma ścieżkę z literą dysku");
    fs::path wynik;
    size_t od = 0;
    while (od <= nazwa.size()) {
        size_t do_ = nazwa.find('/', od);
        if (do_ == std::string::npos) do_ = nazwa.size();
        const std::string czesc = nazwa.substr(od, do_ - od);
        // Refused outright and not resolved, so even "a/../b", which would stay inside, is an
        // error.
        if (czesc == "..") throw zla("wychodzi poza folder danych (\"..\")");
        if (czesc.find(':') != std::string::npos) throw zla("ma niedozwolony znak \":\" w nazwie");
        // Empty parts and "." are dropped: "a//./b.dbf" becomes "a/b.dbf", and the empty part
        // after a folder's trailing slash disappears.
        if (!czesc.empty() && czesc != ".") wynik /= czesc;
        od = do_ + 1;
    }
    // A name such as "./" has no part left.
    if (wynik.empty()) throw zla("nie wskazuje żadnego pliku");
    return wynik;
}

// Each text is the end of a sentence that the caller begins with the archive's or the entry's
// name.
std::string powodZip(int kod)
{
    switch (kod) {
    case ZIP_ER_NOZIP: return "nie jest archiwum zip";
    case ZIP_ER_INCONS: return "jest niespójne (uszkodzone lub obcięte)";
    case ZIP_ER_CRC: return "ma błędną sumę kontrolną CRC";
    case ZIP_ER_COMPNOTSUPP: return "używa nieobsługiwanej metody kompresji";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return "jest zaszyfrowane";
    case ZIP_ER_MEMORY: return "nie mieści się w pamięci";
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT: return "nie może zostać otwarte";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF: return "nie może zostać odczytane (uszkodzone lub obcięte)";
    case ZIP_ER_ZLIB: return "ma uszkodzone skompresowane dane";
    default: return "jest uszkodzone";
    }
}

// Every .dbf of the folder locked as an exclusive open would; a table open
// elsewhere refuses the restore, naming it.
std::vector<Deskryptor> zablokujTabele(const fs::path& dane)
{
    // The locks last as long as this vector, so the caller decides when the tables are free again.
    // If a table refuses, the exception releases those already locked.
    std::vector<Deskryptor> blokady;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dane, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !konczySie(it->path().filename().string(), ".dbf")) continue;
        // Opened for writing because an exclusive byte lock needs a writable descriptor; the
        // contents are not changed.
        Deskryptor d(::open(it->path().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
        if (d.get() < 0)
            throw BladDearchiwizacji("Nie można zablokować tabeli " + it->path().string() + ": " + blad(errno));
        // Tried once, without the 30 s of waiting that archiving allows: a table in use ends the
        // restore at once.
        if (const int e = ZablokujBajt(d.get(), F_WRLCK, BajtOtwarcia, false)) {
            if (e == EAGAIN || e == EACCES)
                throw BladDearchiwizacji("Tabela " + it->path().string()
                                         + " jest otwarta w programie RIDOZIZ (na tym lub innym stanowisku)."
                                           " Zamknij program na wszystkich stanowiskach.");
            throw BladDearchiwizacji("Nie można zablokować tabeli " + it->path().string() + ": " + blad(e));
        }
        blokady.push_back(std::move(d));
    }
    return blokady;
}

struct Plik {
    zip_file_t* f = nullptr;
    ~Plik()
    {
        if (f) zip_fclose(f);
    }
};

// Writes one entry below the given folder and checks its size and CRC. On a failure the partly
// written file is left for the caller, who removes the whole temporary folder. zrobione runs on
// from entry to entry, so progress covers the whole archive.
void rozpakuj(zip_t* z, const Wpis& w, const fs::path& folder, zip_uint64_t& zrobione, zip_uint64_t razem,
              const Postep& postep)
{
    const fs::path cel = folder / w.wzgledna;
    auto zla = [&](const std::string& powod) {
        return BladDearchiwizacji("Pozycja archiwum \"" + w.nazwa + "\" " + powod);
    };
    std::error_code ec;
    if (w.folder) {
        fs::create_directories(cel, ec);
        if (ec) throw zla("nie może zostać utworzona: " + blad(ec.value()));
        return;
    }
    // An archive need not list its folders, so the parents are made here when needed.
    fs::create_directories(cel.parent_path(), ec);
    if (ec) throw zla("nie może zostać utworzona: " + blad(ec.value()));
    // O_EXCL refuses an existing name, so one entry cannot overwrite another's file even where the
    // file system takes two spellings for one.
    Deskryptor d(::open(cel.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (d.get() < 0) throw zla("nie może zostać zapisana: " + blad(errno));
    Plik p;
    p.f = zip_fopen_index(z, w.indeks, 0);
    if (!p.f) throw zla(powodZip(zip_error_code_zip(zip_get_error(z))));
    // no bigger than the entry: a data folder holds thousands of small files
    std::vector<char> bufor(static_cast<size_t>(std::min<zip_uint64_t>(w.rozmiar + 1, 256 * 1024)));
    zip_uint64_t ile = 0;
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
        const zip_int64_t n = zip_fread(p.f, bufor.data(), bufor.size());
        if (n < 0) throw zla(powodZip(zip_error_code_zip(zip_file_get_error(p.f))));
        if (n == 0) break;
        ile += static_cast<zip_uint64_t>(n);
        // Tested before writing, so data beyond the declared size does not reach the disk.
        if (ile > w.rozmiar) throw zla("ma inny rozmiar niż zapisany w archiwum");
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bufor.data()), static_cast<uInt>(n));
        // write may take fewer bytes than it was given, so the rest is offered again from z0.
        for (zip_int64_t z0 = 0; z0 < n;) {
            const ssize_t k = ::write(d.get(), bufor.data() + z0, static_cast<size_t>(n - z0));
            if (k < 0) {
                if (errno == EINTR) continue;
                throw zla("nie może zostać zapisana: " + blad(errno));
            }
            z0 += k;
        }
        zrobione += static_cast<zip_uint64_t>(n);
        // Stops at 99, as 100 is reported after the folders are swapped: 50 of 200 bytes give 24.
        // razem is 0 when all files are empty, and the test then avoids a division by zero.
        if (postep && razem) postep(static_cast<int>(zrobione * 99 / razem));
    }
    // Data that ends too early is caught here; data that runs too long was caught in the loop.
    if (ile != w.rozmiar) throw zla("ma inny rozmiar niż zapisany w archiwum");
    if (static_cast<zip_uint32_t>(crc) != w.crc) throw zla("ma błędną sumę kontrolną CRC");
}

}  // namespace

// Names known to be UTF-8 are decoded as such; in others each byte is one CP852 character.
// Backslashes are replaced after decoding, so "a\b.dbf" becomes "a/b.dbf" and the path checks see
// both parts.
std::string NazwaPozycji(const std::string& surowa, bool unicode)
{
    QString n;
    if (unicode) {
        n = QString::fromUtf8(surowa.data(), static_cast<qsizetype>(surowa.size()));
    } else {
        n.reserve(static_cast<qsizetype>(surowa.size()));
        for (unsigned char c : surowa) n.append(c < 0x80 ? QChar(c) : QChar(Cp852[c - 0x80]));
    }
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n.toStdString();
}

// Counts up from 1 to the first free name: for "dane" with "DANE1OLD.KASUJ" present it gives
// "dane2old.kasuj", since letter case is ignored. The name is not reserved, so ZamienFoldery has
// to rename without replacing.
fs::path FolderStarychDanych(const fs::path& dane)
{
    const fs::path rodzic = dane.parent_path();
    const std::string baza = dane.filename().string();
    std::vector<std::string> istniejace;
    std::error_code ec;
    for (fs::directory_iterator it(rodzic, ec), koniec; !ec && it != koniec; it.increment(ec))
        istniejace.push_back(maleLitery(it->path().filename().string()));
    for (int n = 1;; ++n) {
        const std::string nazwa = baza + std::to_string(n) + "old.kasuj";
        if (std::find(istniejace.begin(), istniejace.end(), maleLitery(nazwa)) == istniejace.end()) return rodzic / nazwa;
    }
}

// Puts nowy in the place of dane and returns where the old data ended up, which the caller must
// use in place of assuming stare. With wymiana false the atomic exchange is skipped and the two
// renames are used.
fs::path ZamienFoldery(const fs::path& nowy, const fs::path& dane, const fs::path& stare, bool wymiana)
{
    // The exchange swaps both names in one step, so there is no moment without a folder called
    // dane.
    if (wymiana && ::renameat2(AT_FDCWD, nowy.c_str(), AT_FDCWD, dane.c_str(), RENAME_EXCHANGE) == 0) {
        // the old data under the new folder's name for a moment; kept whatever happens next
        if (::renameat2(AT_FDCWD, nowy.c_str(), AT_FDCWD, stare.c_str(), RENAME_NOREPLACE) != 0) return nowy;
        return stare;
    }
    // errno is still that of the failed exchange. EINVAL and ENOSYS mean that it is not supported
    // and lead on to the two renames; on any other error nothing has been moved.
    if (wymiana && errno != EINVAL && errno != ENOSYS)
        throw BladDearchiwizacji("Nie można zamienić folderu danych " + dane.string() + ": " + blad(errno));
    // no atomic exchange on this file system: two renames, the first undone on failure
    if (::renameat2(AT_FDCWD, dane.c_str(), AT_FDCWD, stare.c_str(), RENAME_NOREPLACE) != 0)
        throw BladDearchiwizacji("Nie można zmienić nazwy folderu danych " + dane.string() + " na " + stare.string()
                                 + ": " + blad(errno));
    if (::renameat2(AT_FDCWD, nowy.c_str(), AT_FDCWD, dane.c_str(), RENAME_NOREPLACE) != 0) {
        // Saved first, because the rename that puts the old folder back may overwrite errno.
        const int e = errno;
        ::renameat2(AT_FDCWD, stare.c_str(), AT_FDCWD, dane.c_str(), RENAME_NOREPLACE);
        throw BladDearchiwizacji("Nie można utworzyć folderu danych " + dane.string() + ": " + blad(e));
    }
    return stare;
}

// Returns the path of the old data, or an empty path if there was no data folder. The archive's
// entries are all checked before anything is unpacked, and the present data keeps its place until
// the new folder is complete and synced.
fs::path Dearchiwizuj(const fs::path& daneWejscie, const fs::path& archiwum, const Postep& postep)
{
    std::error_code ec;
    const fs::path dane = bezKoncowegoUkosnika(fs::absolute(daneWejscie, ec).lexically_normal());
    const fs::path rodzic = dane.parent_path();
    const std::string nazwaArchiwum = archiwum.string();
    if (postep) postep(0);

    int kod = 0;
    std::unique_ptr<zip_t, ZamkniecieZip> z(zip_open(archiwum.c_str(), ZIP_RDONLY, &kod));
    if (!z) throw BladDearchiwizacji("Archiwum " + nazwaArchiwum + " " + powodZip(kod));

    const zip_int64_t liczba = zip_get_num_entries(z.get(), 0);
    std::vector<Wpis> wpisy;
    wpisy.reserve(static_cast<size_t>(std::max<zip_int64_t>(liczba, 0)));
    std::map<std::string, std::pair<std::string, bool>> nazwy;  // case-folded -> (name, folder)
    zip_uint64_t razem = 0;
    for (zip_int64_t i = 0; i < liczba; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        const char* surowa = zip_get_name(z.get(), idx, ZIP_FL_ENC_RAW);
        // Strict mode converts names not marked as UTF-8 from CP437, as the zip format lays down,
        // so a non-ASCII one comes back different from its raw bytes.
        const char* scisla = zip_get_name(z.get(), idx, ZIP_FL_ENC_STRICT);
        if (!surowa || !scisla) throw BladDearchiwizacji("Archiwum " + nazwaArchiwum + " " + powodZip(ZIP_ER_INCONS));
        // libzip gives the raw bytes back unchanged only when they are known UTF-8
        // (the flag or the 0x7075 field) or plain ASCII
        const bool unicode = std::strcmp(surowa, scisla) == 0;
        Wpis w;
        w.indeks = idx;
        w.nazwa = NazwaPozycji(surowa, unicode);
        w.folder = !w.nazwa.empty() && w.nazwa.back() == '/';
        w.wzgledna = bezpiecznaSciezka(w.nazwa);
        if (w.folder) w.nazwa.pop_back();

        zip_stat_t st;
        if (zip_stat_index(z.get(), idx, 0, &st) != 0)
            throw BladDearchiwizacji("Pozycja archiwum \"" + w.nazwa + "\" " + powodZip(zip_error_code_zip(zip_get_error(z.get()))));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw BladDearchiwizacji("Pozycja archiwum \"" + w.nazwa + "\" jest zaszyfrowana");
        w.rozmiar = st.size;
        w.crc = st.crc;
        zip_uint8_t system = 0;
        zip_uint32_t atrybuty = 0;
        if (zip_file_get_external_attributes(z.get(), idx, 0, &system, &atrybuty) == 0 && system == ZIP_OPSYS_UNIX) {
            // For 0x41ED0000 the shift gives 0x41ED and the mask leaves 0x4000, a folder. Zero
            // means that no type was recorded, and the trailing slash alone decides then.
            const mode_t rodzaj = static_cast<mode_t>(atrybuty >> 16) & S_IFMT;
            if (rodzaj == S_IFDIR) {
                w.folder = true;
            } else if (rodzaj != 0 && rodzaj != S_IFREG) {
                throw BladDearchiwizacji("Pozycja archiwum \"" + w.nazwa
                                         + "\" jest dowiązaniem symbolicznym lub plikiem specjalnym");
            }
        }
        // rozpakuj only creates a folder and would drop the data without a word.
        if (w.folder && w.rozmiar != 0)
            throw BladDearchiwizacji("Pozycja archiwum \"" + w.nazwa + "\" jest folderem z danymi");

        // the same name in another letter case, or a file where a folder is
        fs::path droga;
        // Each leading part of the path is entered, not just the whole. "A/b.dbf" enters "a" as
        // folder "A" and "a/b.dbf" as a file; a later "a/c.dbf" is then refused at "a", because
        // the spelling differs.
        for (auto it = w.wzgledna.begin(); it != w.wzgledna.end(); ++it) {
            droga /= *it;
            const bool folder = std::next(it) != w.wzgledna.end() || w.folder;
            const std::string klucz = maleLitery(droga.generic_string());
            const auto [poz, nowa] = nazwy.emplace(klucz, std::make_pair(droga.generic_string(), folder));
            if (nowa) continue;
            if (poz->second.first != droga.generic_string())
                throw BladDearchiwizacji("Pozycje archiwum \"" + poz->second.first + "\" i \"" + droga.generic_string()
                                         + "\" różnią się tylko wielkością liter");
            // A repeated name is fine only if it is a folder both times, as "A" is in "A/" and
            // "A/b.dbf". A file met twice, or a file where a folder is needed, is refused.
            if (!folder || !poz->second.second)
                throw BladDearchiwizacji("Pozycja archiwum \"" + droga.generic_string() + "\" występuje w nim dwa razy");
        }
        razem += w.rozmiar;
        wpisy.push_back(std::move(w));
    }
    if (std::none_of(wpisy.begin(), wpisy.end(), [](const Wpis& w) { return !w.folder; }))
        throw BladDearchiwizacji("Archiwum " + nazwaArchiwum + " nie zawiera żadnego pliku");

    struct statvfs sv {};
    // If the free space cannot be learned, the check is skipped and a full disk shows up as a
    // write error in rozpakuj.
    if (::statvfs(rodzic.c_str(), &sv) == 0) {
        const zip_uint64_t wolne = static_cast<zip_uint64_t>(sv.f_bavail) * sv.f_frsize;
        zip_uint64_t suma = 0;
        for (const Wpis& w : wpisy) {
            // 4096 bytes are added per entry, folders included, for space lost to whole blocks: a
            // file of 1 byte counts as 4097. The old data stays on the disk, so its space is not
            // counted as free.
            suma += w.rozmiar + 4096;
            if (suma > wolne)
                throw BladDearchiwizacji("Za mało miejsca na dysku w " + rodzic.string() + ": pozycja archiwum \""
                                         + w.nazwa + "\" już się nie zmieści (potrzeba " + std::to_string(razem)
                                         + " bajtów, wolne " + std::to_string(wolne) + ")");
        }
    }

    // Looks at the name itself, so a link counts as present even if its target is gone.
    const bool saDane = fs::exists(fs::symlink_status(dane, ec));
    // Held from before the unpacking until after the swap, so programs that honour the open lock
    // cannot open the old tables while they are about to be moved aside.
    std::vector<Deskryptor> blokady;
    if (saDane) blokady = zablokujTabele(dane);

    usunPozostalosci(rodzic, odtwarzanie(dane));
    // Lies beside the data folder because the later renames need one file system. The pattern must
    // agree with odtwarzanie, or leftovers would not be recognised.
    std::string wzor = (rodzic / ("." + dane.filename().string() + ".odtwarzanie.XXXXXX")).string();
    if (!::mkdtemp(wzor.data()))
        throw BladDearchiwizacji("Nie można utworzyć folderu tymczasowego w " + rodzic.string() + ": " + blad(errno));
    const fs::path tymczasowy = wzor;
    struct Sprzatanie {
        fs::path p;
        bool zostaw = false;
        ~Sprzatanie()
        {
            std::error_code e;
            if (!zostaw) fs::remove_all(p, e);
        }
    } sprzatanie{tymczasowy};
    const Deskryptor trzymany = trzymaj<BladDearchiwizacji>(tymczasowy, "danych w " + rodzic.string());
    ::chmod(tymczasowy.c_str(), 0777 & ~maskaProcesu());

    zip_uint64_t zrobione = 0;
    for (const Wpis& w : wpisy) rozpakuj(z.get(), w, tymczasowy, zrobione, razem, postep);
    z.reset();
    {
        Deskryptor d(::open(tymczasowy.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // One syncfs covers the whole file system the folder is on, in place of an fsync for each
        // unpacked file. It comes before the swap, so the name dane does not lead to data that is
        // not yet on the disk.
        if (d.get() < 0 || ::syncfs(d.get()) != 0)
            throw BladDearchiwizacji("Nie można zapisać danych na dysku w " + tymczasowy.string() + ": " + blad(errno));
    }

    fs::path stare;
    if (!saDane) {
        // A folder that has appeared under this name since the check makes the rename fail and is
        // not replaced.
        if (::renameat2(AT_FDCWD, tymczasowy.c_str(), AT_FDCWD, dane.c_str(), RENAME_NOREPLACE) != 0)
            throw BladDearchiwizacji("Nie można utworzyć folderu danych " + dane.string() + ": " + blad(errno));
    } else {
        stare = ZamienFoldery(tymczasowy, dane, FolderStarychDanych(dane));
    }
    // The temporary name now leads to nothing, or to the old data if ZamienFoldery returned it, so
    // the destructor must not remove it.
    sprzatanie.zostaw = true;
    synchronizujFolder(rodzic);
    // Locks belong to the files and not to their paths, so they went along with the old folder and
    // end here.
    blokady.clear();
    if (postep) postep(100);
    return stare;
}

}  // namespace tessavo::archiwum
