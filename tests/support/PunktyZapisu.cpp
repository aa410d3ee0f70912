// The system calls are defined here in their plain form.
#undef _FORTIFY_SOURCE
#include "PunktyZapisu.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace punkty {
namespace {

// Stands in front of the C library's file-changing calls so that a test can count them, end the
// process before a chosen one, or make it fail. The extern "C" functions skip descriptors and
// paths that do not count, and hand the rest to punkt, which numbers them and acts by the mode in
// tryb. A call let through goes on to the next definition, which prawdziwa finds; the syncs just
// return 0. The mode, counter and target are process-wide state, set together by ustaw. The two
// child-process runners fork first and set the mode in the child, so the parent's stays as it was,
// and get the result through a pipe and the exit status.
enum class Tryb { Brak, Licz, Zatrzymaj, Zawiedz };

std::atomic<Tryb> tryb{Tryb::Brak};
std::atomic<int> licznik{0};
// cel, bladCelu and trwaly are plain variables: ustaw writes them while tryb is Brak, and punkt
// reads them only after loading another mode.
int cel = 0;
int bladCelu = 0;
bool trwaly = false;
// Set when the target point fails with trwaly on; it stays set until the next ustaw.
std::atomic<bool> dyskPelny{false};
std::mutex opisyMutex;
std::vector<std::string>& opisyWewn()
{
    // Built on first use, so a call taken over during static initialisation already finds a list.
    static std::vector<std::string> o;
    return o;
}

template <class F>
F prawdziwa(const char* nazwa)
{
    // RTLD_NEXT skips this program's own definition; finding that one would make the wrapper call
    // itself without end.
    void* f = dlsym(RTLD_NEXT, nazwa);
    if (!f) {
        // Reported by a raw system call, since write() is itself taken over here and its lookup
        // may be the one that failed.
        static const char t[] = "punkty zapisu: brak funkcji systemowej\n";
        (void)!::syscall(1, 2, t, sizeof t - 1);
        _exit(99);
    }
    return reinterpret_cast<F>(f);
}

std::string sciezkaDeskryptora(int fd)
{
    char p[64], b[4096];
    std::snprintf(p, sizeof p, "/proc/self/fd/%d", fd);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(p, b, sizeof b - 1);
    if (n <= 0) return "?";
    return std::string(b, size_t(n));
}

bool zwyklyPlik(int fd)
{
    // Standard input, output and error never count, even redirected to a regular file, so test
    // output does not shift the numbering.
    if (fd <= 2) return false;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool zwyklaSciezka(const char* s)
{
    // A null path is no point. Only the start of the text is compared: "/dev/shm/x" is left out,
    // while a relative path counts.
    return s && std::strncmp(s, "/proc/", 6) != 0 && std::strncmp(s, "/dev/", 5) != 0;
}

std::string nazwaPliku(const std::string& s)
{
    // "/tmp/dane/N.dbf" gives "N.dbf"; a path ending in a slash gives an empty name.
    const auto i = s.rfind('/');
    return i == std::string::npos ? s : s.substr(i + 1);
}

// A point is passed: true when the call is to fail (errno set), and the
// process ends here when it is the one to stop at.
bool punkt(const char* co, const std::function<std::string()>& gdzie, bool zapisDanych)
{
    const Tryb t = tryb.load();
    if (t == Tryb::Brak) return false;
    // Incremented before use, so the first point is 1, matching the 1-based k. The atomic gives
    // concurrent threads different numbers.
    const int n = ++licznik;
    switch (t) {
    case Tryb::Licz: {
        // gdzie runs only in this mode, so the other modes do not pay for finding the name.
        const std::string opis = std::string(co) + " " + nazwaPliku(gdzie());
        std::lock_guard<std::mutex> g(opisyMutex);
        opisyWewn().push_back(opis);
        return false;
    }
    case Tryb::Zatrzymaj:
        // _exit runs no destructors and flushes no stdio buffers, so the files stay as the calls
        // before point k left them.
        if (n == cel) _exit(KodZatrzymania);
        return false;
    case Tryb::Zawiedz:
        if (n == cel) {
            // With k = 3 and trwale, point 3 fails with bladCelu; a later rename goes through, and
            // a later write past the file's end fails with ENOSPC.
            if (trwaly) dyskPelny = true;
            errno = bladCelu;
            return true;
        }
        if (zapisDanych && dyskPelny) {
            errno = ENOSPC;
            return true;
        }
        return false;
    case Tryb::Brak: break;
    }
    return false;
}

bool punktFd(const char* co, int fd, bool zapisDanych)
{
    // The mode is checked first, so with none set no fstat is made.
    if (tryb.load() == Tryb::Brak || !zwyklyPlik(fd)) return false;
    return punkt(co, [fd] { return sciezkaDeskryptora(fd); }, zapisDanych);
}

// A write that needs new space: past the file's end (a full disk fails only
// those; bytes written over in place keep their blocks).
bool wydluza(int fd, off_t od, size_t n)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return true;
    // A negative offset stands for the descriptor's current position; this lseek reads it without
    // moving it.
    if (od < 0) od = ::lseek(fd, 0, SEEK_CUR);
    // In a 100-byte file, 20 bytes at 80 end at 100 and need no space; at 90 they end at 110 and
    // do.
    return od < 0 || od + off_t(n) > st.st_size;
}

// A point of a data write: with a full disk, only writes that need new space fail.
bool punktZapisu(const char* co, int fd, off_t od, size_t n)
{
    if (tryb.load() == Tryb::Brak || !zwyklyPlik(fd)) return false;
    return punkt(co, [fd] { return sciezkaDeskryptora(fd); }, wydluza(fd, od, n));
}

bool punktSciezki(const char* co, const char* s)
{
    if (tryb.load() == Tryb::Brak || !zwyklaSciezka(s)) return false;
    return punkt(co, [s] { return std::string(s); }, false);
}

void ustaw(Tryb t, int k, int blad, bool trwale)
{
    // The mode goes off first and the new one is stored last, so calls arriving in between pass as
    // with no mode set.
    tryb = Tryb::Brak;
    licznik = 0;
    cel = k;
    bladCelu = blad;
    trwaly = trwale;
    dyskPelny = false;
    {
        std::lock_guard<std::mutex> g(opisyMutex);
        opisyWewn().clear();
    }
    tryb = t;
}

// O_CREAT counts even when the file already exists and nothing gets created.
bool tworzy(int flagi) { return (flagi & (O_CREAT | O_TRUNC)) != 0; }

}  // namespace

void Licz() { ustaw(Tryb::Licz, 0, 0, false); }
void ZatrzymajPrzed(int k) { ustaw(Tryb::Zatrzymaj, k, 0, false); }
void ZawiedzNa(int k, int blad, bool trwale) { ustaw(Tryb::Zawiedz, k, blad, trwale); }
// Also clears the count and descriptions, so Policzone and Opisy must be read before it.
void Wylacz() { ustaw(Tryb::Brak, 0, 0, false); }
int Policzone() { return licznik.load(); }
// This is the live list, read without opisyMutex: no other thread may be passing points meanwhile,
// and the next mode set empties it.
const std::vector<std::string>& Opisy() { return opisyWewn(); }

namespace {

void piszWszystko(int fd, const std::string& s)
{
    size_t z = 0;
    while (z < s.size()) {
        // The raw call goes round the write() defined below, so a report is never a point. A
        // partial write continues from z.
        const ssize_t n = ::syscall(1, fd, s.data() + z, s.size() - z);
        if (n <= 0) return;
        z += size_t(n);
    }
}

std::string czytajWszystko(int fd)
{
    std::string s;
    char b[4096];
    for (;;) {
        const ssize_t n = ::read(fd, b, sizeof b);
        // The end comes only when every write end is closed, so the parent must close its own
        // before reading.
        if (n <= 0) break;
        s.append(b, size_t(n));
    }
    return s;
}

}  // namespace

Przebieg ZatrzymajWDziecku(int k, const std::function<void()>& praca)
{
    int rura[2];
    if (::pipe(rura) != 0) return {false, false, "pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(rura[0]);
        ZatrzymajPrzed(k);
        int kod = 0;
        try {
            praca();
        } catch (const std::exception& e) {
            // The mode goes off before reporting, so nothing from here on can end the child with
            // KodZatrzymania.
            Wylacz();
            piszWszystko(rura[1], e.what());
            kod = 1;
        }
        // Leaves without running the exit handlers and static destructors copied from the parent.
        _exit(kod);
    }
    ::close(rura[1]);
    // Read before waitpid: a child blocked on a full pipe would never exit, and both would wait
    // forever.
    const std::string tekst = czytajWszystko(rura[0]);
    ::close(rura[0]);
    Przebieg p;
    int stan = 0;
    // A failed fork also ends up here, as does a child killed by a signal.
    if (pid < 0 || ::waitpid(pid, &stan, 0) != pid || !WIFEXITED(stan)) {
        p.blad = "proces potomny nie zakończył się sam";
        return p;
    }
    p.zatrzymany = WEXITSTATUS(stan) == KodZatrzymania;
    // Also the result when k is larger than the number of points praca passes.
    p.zakonczony = WEXITSTATUS(stan) == 0;
    if (WEXITSTATUS(stan) == 1) p.blad = tekst.empty() ? "wyjątek" : tekst;
    return p;
}

int PoliczWDziecku(const std::function<void()>& praca, std::vector<std::string>* opisy)
{
    int rura[2];
    // Every failure returns -1 and leaves opisy as it was; an exception from praca is one, through
    // exit status 1.
    if (::pipe(rura) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(rura[0]);
        Licz();
        int kod = 0;
        try {
            praca();
        } catch (const std::exception& e) {
            kod = 1;
        }
        // Both are taken before Wylacz, which would clear them.
        const int n = Policzone();
        std::vector<std::string> o = Opisy();
        Wylacz();
        // One item a line, the count first: "2\nopen a.dbf\npwrite a.dbf\n".
        std::string wynik = std::to_string(n) + "\n";
        for (const std::string& s : o) wynik += s + "\n";
        piszWszystko(rura[1], wynik);
        _exit(kod);
    }
    ::close(rura[1]);
    const std::string tekst = czytajWszystko(rura[0]);
    ::close(rura[0]);
    int stan = 0;
    if (pid < 0 || ::waitpid(pid, &stan, 0) != pid || !WIFEXITED(stan) || WEXITSTATUS(stan) != 0) return -1;
    size_t poz = tekst.find('\n');
    if (poz == std::string::npos) return -1;
    const int n = std::stoi(tekst.substr(0, poz));
    if (opisy) {
        opisy->clear();
        // In that text the first newline is at 1, so od starts at 2; the next is at 12, giving the
        // 10 characters "open a.dbf", and od moves to 13.
        for (size_t od = poz + 1; od < tekst.size();) {
            const size_t k = tekst.find('\n', od);
            opisy->push_back(tekst.substr(od, k - od));
            od = k == std::string::npos ? tekst.size() : k + 1;
        }
    }
    return n;
}

}  // namespace punkty

// ---- the calls taken over ------------------------------------------------------------

using punkty::punktFd;
using punkty::punktSciezki;

extern "C" {

ssize_t write(int fd, const void* b, size_t n)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, const void*, size_t)>("write");
    // The offset -1 makes wydluza use the descriptor's own position.
    if (punkty::punktZapisu("write", fd, -1, n)) return -1;
    return f(fd, b, n);
}

ssize_t pwrite(int fd, const void* b, size_t n, off_t o)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (punkty::punktZapisu("pwrite", fd, o, n)) return -1;
    return f(fd, b, n, o);
}

ssize_t pwrite64(int fd, const void* b, size_t n, off64_t o)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    // Shares its label with pwrite, so descriptions do not depend on which of the two names a
    // library calls.
    if (punkty::punktZapisu("pwrite", fd, o, n)) return -1;
    return f(fd, b, n, o);
}

ssize_t writev(int fd, const struct iovec* v, int n)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, const struct iovec*, int)>("writev");
    // The length is not measured: once the disk is full, this fails even when writing over bytes
    // in place.
    if (punktFd("writev", fd, true)) return -1;
    return f(fd, v, n);
}

int ftruncate(int fd, off_t d)
{
    static auto f = punkty::prawdziwa<int (*)(int, off_t)>("ftruncate");
    if (punktFd("ftruncate", fd, false)) return -1;
    return f(fd, d);
}

int ftruncate64(int fd, off64_t d)
{
    static auto f = punkty::prawdziwa<int (*)(int, off64_t)>("ftruncate64");
    if (punktFd("ftruncate", fd, false)) return -1;
    return f(fd, d);
}

int truncate(const char* s, off_t d)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, off_t)>("truncate");
    if (punktSciezki("truncate", s)) return -1;
    return f(s, d);
}

// Syncs are points, but not carried out: a stopped process loses nothing the
// kernel holds, and the tests run many thousands of them.
int fsync(int fd)
{
    if (punktFd("fsync", fd, false)) return -1;
    return 0;
}

int fdatasync(int fd)
{
    if (punktFd("fdatasync", fd, false)) return -1;
    return 0;
}

int rename(const char* a, const char* b)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, const char*)>("rename");
    // The target path decides whether this counts and names it: "a.tmp" renamed to "a.dbf" reads
    // "rename a.dbf".
    if (punktSciezki("rename", b)) return -1;
    return f(a, b);
}

int renameat(int da, const char* a, int db, const char* b)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int, const char*)>("renameat");
    if (punktSciezki("rename", b)) return -1;
    return f(da, a, db, b);
}

int renameat2(int da, const char* a, int db, const char* b, unsigned int fl)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (punktSciezki("rename", b)) return -1;
    return f(da, a, db, b, fl);
}

int unlink(const char* s)
{
    static auto f = punkty::prawdziwa<int (*)(const char*)>("unlink");
    if (punktSciezki("unlink", s)) return -1;
    return f(s);
}

int unlinkat(int d, const char* s, int fl)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int)>("unlinkat");
    // The flags are not looked at, so removing a directory this way is also labelled "unlink".
    if (punktSciezki("unlink", s)) return -1;
    return f(d, s, fl);
}

int remove(const char* s)
{
    static auto f = punkty::prawdziwa<int (*)(const char*)>("remove");
    if (punktSciezki("remove", s)) return -1;
    return f(s);
}

int rmdir(const char* s)
{
    static auto f = punkty::prawdziwa<int (*)(const char*)>("rmdir");
    if (punktSciezki("rmdir", s)) return -1;
    return f(s);
}

int mkdir(const char* s, mode_t m)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, mode_t)>("mkdir");
    if (punktSciezki("mkdir", s)) return -1;
    return f(s, m);
}

int link(const char* a, const char* b)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, const char*)>("link");
    if (punktSciezki("link", b)) return -1;
    return f(a, b);
}

int linkat(int da, const char* a, int db, const char* b, int fl)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (punktSciezki("link", b)) return -1;
    return f(da, a, db, b, fl);
}

ssize_t copy_file_range(int a, loff_t* oa, int b, loff_t* ob, size_t n, unsigned int fl)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, loff_t*, int, loff_t*, size_t, unsigned int)>("copy_file_range");
    // b is the destination, the file being changed; as with writev, every copy is taken to need
    // space.
    if (punktFd("copy_file_range", b, true)) return -1;
    return f(a, oa, b, ob, n, fl);
}

ssize_t sendfile(int b, int a, off_t* o, size_t n)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, int, off_t*, size_t)>("sendfile");
    // Here the destination comes first, the reverse of copy_file_range.
    if (punktFd("sendfile", b, true)) return -1;
    return f(b, a, o, n);
}

ssize_t sendfile64(int b, int a, off64_t* o, size_t n)
{
    static auto f = punkty::prawdziwa<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64");
    if (punktFd("sendfile", b, true)) return -1;
    return f(b, a, o, n);
}

// The mode an open's caller passed: there only when it may create the file.
static mode_t trybOtwarcia(int fl, va_list a) { return (fl & (O_CREAT | O_TMPFILE)) ? va_arg(a, mode_t) : 0; }

// Creating or emptying a file is a point too.
int open(const char* s, int fl, ...)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, int, ...)>("open");
    va_list a;
    va_start(a, fl);
    const mode_t m = trybOtwarcia(fl, a);
    va_end(a);
    // Opening without O_CREAT or O_TRUNC changes nothing yet, so it is passed on uncounted.
    if (punkty::tworzy(fl) && punktSciezki("open", s)) return -1;
    return f(s, fl, m);
}

int open64(const char* s, int fl, ...)
{
    static auto f = punkty::prawdziwa<int (*)(const char*, int, ...)>("open64");
    va_list a;
    va_start(a, fl);
    const mode_t m = trybOtwarcia(fl, a);
    va_end(a);
    if (punkty::tworzy(fl) && punktSciezki("open", s)) return -1;
    return f(s, fl, m);
}

int openat(int d, const char* s, int fl, ...)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int, ...)>("openat");
    va_list a;
    va_start(a, fl);
    const mode_t m = trybOtwarcia(fl, a);
    va_end(a);
    // Only the text of s is checked; a relative path is not resolved against d.
    if (punkty::tworzy(fl) && punktSciezki("open", s)) return -1;
    return f(d, s, fl, m);
}

int openat64(int d, const char* s, int fl, ...)
{
    static auto f = punkty::prawdziwa<int (*)(int, const char*, int, ...)>("openat64");
    va_list a;
    va_start(a, fl);
    const mode_t m = trybOtwarcia(fl, a);
    va_end(a);
    if (punkty::tworzy(fl) && punktSciezki("open", s)) return -1;
    return f(d, s, fl, m);
}

}  // extern "C"
