/*
 * Parks a document as a single file in a waiting-room folder and takes it back while keeping other
 * workstations off it. The file is six digits of length, then the item lines as a complete table
 * image of that length, then text lines in code page 1250 whose meaning depends on their number.
 * Parking writes a hidden temporary file and renames it over the target. Taking locks the file,
 * reads and checks it through the same descriptor, and passes the lock to the caller's holder.
 * Copying the result into the working document is a separate step, so a take that fails leaves
 * that document untouched.
 */
#include "Poczekalnia.h"

#include "Cp1250.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "PozycjeDokumentu.h"
#include "RekordPozycji.h"
#include "Tabela.h"
#include "UkladyTabel.h"

#include <QDate>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;

namespace tessavo {

namespace {

// Dates are stored as days counted from this one, so 01.01.1900 is 2.
const QDate DzienZero(1899, 12, 30);

std::string S(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }
QString Bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Does not return: callers go on as if the failed condition were excluded.
[[noreturn]] void Blad(const fs::path& plik, const QString& co)
{
    throw BladPoczekalni(S(QStringLiteral("Plik poczekalni ") + Q(plik) + QStringLiteral(": ") + co));
}

// Parking and taking use this same scratch name, so two calls with one working folder must not
// overlap.
fs::path ObrazRoboczy(const fs::path& roboczy) { return pliki::rozwiaz(roboczy) / "pozycje.bfr"; }

void UsunCicho(const fs::path& p)
{
    // The overload with an error code does not throw, so a failed removal cannot replace the error
    // being handled.
    std::error_code ec;
    fs::remove(p, ec);
}

// The lines as a whole table of the lines layout, its bytes.
std::string ObrazPozycji(const std::vector<PozycjaDokumentu>& pozycje, const fs::path& roboczy)
{
    const fs::path obraz = ObrazRoboczy(roboczy);
    try {
        xb::Tabela::utworz(obraz, xb::ukladPozycji(), true);
        {
            // The table is closed at the end of this block, before its file is read back as plain
            // bytes.
            xb::Tabela t = xb::Tabela::otworzPlik(obraz, xb::Tryb::Wylaczny);
            for (const PozycjaDokumentu& p : pozycje) {
                t.dopisz();
                ZapiszPozycje(t, p);
                t.zatwierdz();
            }
            t.zamknij();
        }
        std::optional<std::string> bajty = pliki::czytajCalosc(obraz);
        // Removed before the result is looked at, so the scratch file goes whether or not the read
        // succeeded.
        UsunCicho(obraz);
        if (!bajty) throw std::runtime_error("Nie można odczytać pliku " + obraz.string());
        return std::move(*bajty);
    } catch (...) {
        UsunCicho(obraz);
        throw;
    }
}

QStringList TekstDokumentu(const Dokument& d)
{
    QStringList l;
    l << QString::number(FormatPoczekalni) << QString() << QString();
    l << d.Nabywca.Nazwa1 << d.Nabywca.Nazwa2 << d.Nabywca.Nazwa3 << d.Nabywca.Adres << d.Nabywca.NIP;
    l << d.Platnik.Nazwa1 << d.Platnik.Nazwa2 << d.Platnik.Nazwa3 << d.Platnik.Adres << d.Platnik.NIP;
    l << d.Znacznik << d.Waluta << d.Platnosc << QString::number(d.Dni) << d.OsobaUpowazniona;
    l << Bit(d.P_16) << Bit(d.P_17) << Bit(d.P_18);
    l << Bit(d.P_19) << d.P_19A << d.P_19B << d.P_19C;
    l << Bit(d.P_20) << d.P_20A << d.P_20B;
    l << Bit(d.P_21) << d.P_21A << d.P_21B << d.P_21C;
    // an unset date is the documents' own "unset" day, 01.01.1900
    const QDate p22a = d.P_22A.isValid() ? d.P_22A : QDate(1900, 1, 1);
    // An unset date is therefore written as 2 and comes back as the valid date 01.01.1900, not as
    // an unset one.
    l << QString::number(DzienZero.daysTo(p22a)) << d.P_22B << d.P_22C;
    l << Bit(d.P_23) << Bit(d.P_106E_2) << Bit(d.P_106E_3) << d.P_106E_3A;
    l << d.RodzajRidoziz << d.PrzyczynaKorekty << d.NrFaKorygowanej << d.OkresFaKorygowanej;
    l << QString::number(d.Dopisek.size());
    l << d.Dopisek;
    // a line break inside a value would shift every later line
    for (QString& s : l) {
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return l;
}

// Lines of the text part: CR LF, a lone LF, or the end of the content ends one.
QStringList LinieTekstu(std::string_view bajty)
{
    const QString t = Q(kodowanie::cp1250NaUtf8(bajty));
    QStringList l = t.split(QLatin1Char('\n'));
    // Only the empty piece after the final LF is dropped: "a", CR LF, CR LF gives "a" and one
    // empty line. Empty content gives an empty list, which the caller reports as a missing text
    // part.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    for (QString& s : l)
        if (s.endsWith(QLatin1Char('\r'))) s.chop(1);
    return l;
}

// `nrLinii` counts from 1, as in the message. The caller must already know that the list is long
// enough.
int Liczba(const QStringList& l, int nrLinii, const fs::path& plik)
{
    bool ok = false;
    const int n = l[nrLinii - 1].trimmed().toInt(&ok);
    if (!ok)
        Blad(plik, QStringLiteral("wiersz %1 nie jest liczbą całkowitą (\"%2\").").arg(nrLinii).arg(l[nrLinii - 1]));
    return n;
}

void WyrzucWyjatek(const fs::path& plik, const char* co, const std::exception& e)
{
    // Gives an error from another layer the type BladPoczekalni and the file's name. Like Blad, it
    // does not come back.
    Blad(plik, QString::fromUtf8(co) + Q(std::string(e.what())));
}

std::string CzytajDeskryptor(int fd, const fs::path& plik)
{
    // Reads from the descriptor's current position to the end, so it expects one that has just
    // been opened. A read interrupted by a signal is repeated.
    std::string wynik;
    char bufor[65536];
    for (;;) {
        const ssize_t n = ::read(fd, bufor, sizeof bufor);
        if (n < 0) {
            if (errno == EINTR) continue;
            Blad(plik, QStringLiteral("błąd odczytu: ") + Q(pliki::opisBledu(errno)));
        }
        if (n == 0) break;
        wynik.append(bufor, static_cast<size_t>(n));
    }
    return wynik;
}

// The process's file-creation mask (read once: umask can only be read by setting it).
mode_t MaskaPlikow()
{
    static const mode_t maska = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return maska;
}

}  // namespace

// Rooms 0 and 1 have no number in their folder name, "Poczekalnia"; room 2 is "Poczekalnia2".
QString TekstPoczekalni(int numer) { return numer < 2 ? QString() : QString::number(numer); }

fs::path KatalogPoczekalni(const fs::path& dane, int numer)
{
    return pliki::rozwiaz(dane / S(QStringLiteral("Poczekalnia") + TekstPoczekalni(numer)));
}

QString NazwaWPoczekalniPoprawiona(const QString& nazwa)
{
    const QString n = nazwa.trimmed();
    // The length is measured in UTF-8 bytes, as file systems commonly limit names, so a letter
    // such as "ł" counts as two. An empty result means the name is refused.
    if (!PoprawnaNazwa(n) || n.toUtf8().size() > NajdluzszaNazwaWPoczekalni) return {};
    return n;
}

std::string ZawartoscPoczekalni(const Dokument& d, const fs::path& roboczy)
{
    const std::string obraz = ObrazPozycji(d.Pozycje, roboczy);
    // The length field has six digits, so an image of 1000000 bytes or more could not be described
    // in it. The size is checked before it is formatted.
    if (static_cast<int64_t>(obraz.size()) > NajwiekszyObrazPozycji)
        throw BladPoczekalni(S(QStringLiteral("Dokumentu nie można zapisać w poczekalni: ma zbyt wiele pozycji "
                                              "(obraz pozycji ma %1 bajtów, a zmieści się najwyżej %2).")
                                   .arg(obraz.size())
                                   .arg(NajwiekszyObrazPozycji)));
    QString tekst;
    for (const QString& linia : TekstDokumentu(d)) tekst += linia + QStringLiteral("\r\n");
    char dlugosc[8];
    std::snprintf(dlugosc, sizeof dlugosc, "%06d", static_cast<int>(obraz.size()));
    // Exactly six characters go in, without the terminating zero: 12345 is written as "012345".
    // The image is added byte for byte; only the text is converted to code page 1250.
    return std::string(dlugosc, 6) + obraz + kodowanie::utf8NaCp1250(S(tekst));
}

void ZapiszDoPoczekalni(const Dokument& d, const fs::path& celWe, const fs::path& roboczy)
{
    std::string tresc;
    try {
        tresc = ZawartoscPoczekalni(d, roboczy);
    } catch (const BladPoczekalni&) {
        // Already has its final message, so it passes without a second wrapping.
        throw;
    } catch (const std::exception& e) {
        WyrzucWyjatek(celWe, "nie można zbudować obrazu pozycji: ", e);
    }
    const fs::path cel = pliki::rozwiaz(celWe);
    // hidden, so the room's list never shows it; what parks stopped part-way
    // left in the room goes first
    const fs::path ukryty = cel.parent_path() / ".poczekalnia";
    pliki::usunPozostawione(ukryty);
    // The temporary file is made in the target's own folder because a rename replaces a file in
    // one step only within one file system.
    std::string wzor = ukryty.string() + ".tmpXXXXXX";
    const int fd = ::mkostemp(wzor.data(), O_CLOEXEC);
    if (fd < 0) Blad(cel, QStringLiteral("nie można utworzyć pliku: ") + Q(pliki::opisBledu(errno)));
    // held while it is written, so that no one takes it for a stopped park's
    pliki::zablokujPisanie(fd);
    const fs::path tymczasowy = wzor;
    size_t zapisano = 0;
    int blad = 0;
    // One write may take fewer bytes than it was given, so the rest is offered again.
    while (zapisano < tresc.size()) {
        const ssize_t n = ::write(fd, tresc.data() + zapisano, tresc.size() - zapisano);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept at once, because later calls overwrite errno. Once it is set, the steps below
            // are skipped up to the unlink and the message, with only the close still done.
            blad = errno;
            break;
        }
        zapisano += static_cast<size_t>(n);
    }
    // other workstations open it for writing to take its lock
    if (!blad && ::fchmod(fd, 0666 & ~MaskaPlikow()) != 0) blad = errno;
    // The content must reach the disk before the name points to it; otherwise a power cut could
    // leave the name on an incomplete file.
    if (!blad && ::fsync(fd) != 0) blad = errno;
    // let go before the rename: a take locks the whole file it finds under
    // the name, and a file this fresh is no leftover to the next park
    ::close(fd);
    if (!blad && ::rename(tymczasowy.c_str(), cel.c_str()) != 0) blad = errno;
    if (blad) ::unlink(tymczasowy.c_str());
    if (blad) Blad(cel, QStringLiteral("nie można zapisać pliku: ") + Q(pliki::opisBledu(blad)));
    // Syncing the folder makes the rename itself last through a crash. Failure here is not
    // reported, since the document is already in place under its name.
    const int katalog = ::open(cel.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (katalog >= 0) {
        ::fsync(katalog);
        ::close(katalog);
    }
}

DokumentZPoczekalni CzytajZawartoscPoczekalni(std::string_view bajty, const fs::path& plik, const fs::path& roboczy)
{
    // The checks run from the outside in: length digits, image size, record count, table layout,
    // then the text lines. Each one allows the indexing that follows it. The content comes from
    // `bajty` alone; `plik` only names the file in messages.
    if (bajty.size() < 6) Blad(plik, QStringLiteral("plik jest za krótki."));
    int64_t n = 0;
    for (size_t i = 0; i < 6; ++i) {
        if (bajty[i] < '0' || bajty[i] > '9')
            Blad(plik, QStringLiteral("plik nie zaczyna się od sześciu cyfr długości pozycji."));
        n = n * 10 + (bajty[i] - '0');
    }
    // The subtraction cannot wrap below zero, as at least six bytes were required above.
    if (n > static_cast<int64_t>(bajty.size() - 6))
        Blad(plik, QStringLiteral("długość pozycji %1 wykracza poza plik (%2 bajtów).").arg(n).arg(bajty.size()));

    // the engine reads a table cut short as far as it goes; an image must hold
    // every record its header counts
    const std::string_view obrazBajty = bajty.substr(6, static_cast<size_t>(n));
    if (obrazBajty.size() >= 12) {
        const auto u = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(obrazBajty[i])); };
        // In a DBF header bytes 4-7 are the record count, 8-9 the header's length and 10-11 the
        // record's length, low byte first. A header of 321 bytes with 3 records of 100 needs 621
        // bytes. In 64 bits the product cannot overflow, whatever the header says.
        const uint64_t rekordy = u(4) | u(5) << 8 | u(6) << 16 | u(7) << 24;
        const uint64_t naglowek = u(8) | u(9) << 8, rekord = u(10) | u(11) << 8;
        if (naglowek + rekordy * rekord > obrazBajty.size())
            Blad(plik, QStringLiteral("pozycje są niepełne: tabela liczy %1 pozycji, a obraz ma tylko %2 bajtów.")
                           .arg(rekordy)
                           .arg(obrazBajty.size()));
    }

    DokumentZPoczekalni z;
    Dokument& d = z.Dane;
    // the image is read by the table engine, through the working folder's file
    const fs::path obraz = ObrazRoboczy(roboczy);
    try {
        pliki::zapiszAtomowo(obraz, obrazBajty);
    } catch (const std::exception& e) {
        WyrzucWyjatek(plik, "nie można zapisać pozycji do pliku roboczego: ", e);
    }
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(obraz, xb::Tryb::Wspolny);
        if (!JestUklademPozycji(t.pola())) Blad(plik, QStringLiteral("pozycje nie są tabelą pozycji towarowych."));
        for (WierszPozycji& w : CzytajWszystkiePozycje(t)) d.Pozycje.push_back(std::move(w.pozycja));
    } catch (const BladPoczekalni&) {
        // A layout error raised inside the block keeps its own message instead of being wrapped as
        // a read error.
        throw;
    } catch (const std::exception& e) {
        WyrzucWyjatek(plik, "pozycji nie można odczytać: ", e);
    }

    const QStringList l = LinieTekstu(bajty.substr(6 + static_cast<size_t>(n)));
    if (l.isEmpty()) Blad(plik, QStringLiteral("brak części tekstowej."));
    // An empty first line counts as format 0, where Liczba would reject it.
    z.Format = l[0].trimmed().isEmpty() ? 0 : Liczba(l, 1, plik);
    const bool jpk = z.Format > 231;
    const int wierszLiczby = jpk ? 44 : 19;
    if (l.size() < wierszLiczby)
        Blad(plik, QStringLiteral("część tekstowa ma %1 wierszy, a format %2 wymaga co najmniej %3.")
                       .arg(l.size())
                       .arg(z.Format)
                       .arg(wierszLiczby));
    // Takes line numbers from 1, as the file format counts them.
    const auto w = [&](int nr) { return l[nr - 1]; };
    d.Nabywca.Nazwa1 = w(4);
    d.Nabywca.Nazwa2 = w(5);
    d.Nabywca.Nazwa3 = w(6);
    d.Nabywca.Adres = w(7);
    d.Nabywca.NIP = w(8);
    d.Platnik.Nazwa1 = w(9);
    d.Platnik.Nazwa2 = w(10);
    d.Platnik.Nazwa3 = w(11);
    d.Platnik.Adres = w(12);
    d.Platnik.NIP = w(13);
    d.Znacznik = w(14);
    d.Waluta = w(15);
    d.Platnosc = w(16);
    d.Dni = Liczba(l, 17, plik);
    d.OsobaUpowazniona = w(18);
    if (jpk) {
        // Only an exact "1" is true; an empty or different line is false and raises no error.
        const auto b = [&](int nr) { return w(nr) == QStringLiteral("1"); };
        d.P_16 = b(19);
        d.P_17 = b(20);
        d.P_18 = b(21);
        d.P_19 = b(22);
        d.P_19A = w(23);
        d.P_19B = w(24);
        d.P_19C = w(25);
        d.P_20 = b(26);
        d.P_20A = w(27);
        d.P_20B = w(28);
        d.P_21 = b(29);
        d.P_21A = w(30);
        d.P_21B = w(31);
        d.P_21C = w(32);
        const int dzien = Liczba(l, 33, plik);
        // 45000 gives 15.03.2023. A day number beyond the range of QDate gives an invalid date,
        // which is reported.
        d.P_22A = DzienZero.addDays(dzien);
        if (!d.P_22A.isValid()) Blad(plik, QStringLiteral("wiersz 33 nie jest datą (\"%1\").").arg(w(33)));
        d.P_22B = w(34);
        d.P_22C = w(35);
        d.P_23 = b(36);
        d.P_106E_2 = b(37);
        d.P_106E_3 = b(38);
        d.P_106E_3A = w(39);
        d.RodzajRidoziz = w(40);
        d.PrzyczynaKorekty = w(41);
        d.NrFaKorygowanej = w(42);
        d.OkresFaKorygowanej = w(43);
    }
    // the count of note lines is checked but not trusted: the note is what follows
    (void)Liczba(l, wierszLiczby, plik);
    // When nothing follows the count, this is an empty note.
    d.Dopisek = l.mid(wierszLiczby);
    return z;
}

void PrzeniesZPoczekalni(const DokumentZPoczekalni& z, Dokument& cel)
{
    const Dokument& d = z.Dane;
    // Fields are copied one by one, so whatever is not named here keeps its value in `cel`. A
    // field added to the file format has to be added here too, or it is read and then lost.
    cel.Pozycje = d.Pozycje;
    cel.Dopisek = d.Dopisek;
    cel.Nabywca.Nazwa1 = d.Nabywca.Nazwa1;
    cel.Nabywca.Nazwa2 = d.Nabywca.Nazwa2;
    cel.Nabywca.Nazwa3 = d.Nabywca.Nazwa3;
    cel.Nabywca.Adres = d.Nabywca.Adres;
    cel.Nabywca.NIP = d.Nabywca.NIP;
    cel.Platnik.Nazwa1 = d.Platnik.Nazwa1;
    cel.Platnik.Nazwa2 = d.Platnik.Nazwa2;
    cel.Platnik.Nazwa3 = d.Platnik.Nazwa3;
    cel.Platnik.Adres = d.Platnik.Adres;
    cel.Platnik.NIP = d.Platnik.NIP;
    cel.Znacznik = d.Znacznik;
    cel.Waluta = d.Waluta;
    cel.Platnosc = d.Platnosc;
    cel.Dni = d.Dni;
    cel.OsobaUpowazniona = d.OsobaUpowazniona;
    // An older file has no such lines and `z` holds only defaults for them, so the target keeps
    // its own values.
    if (z.Format > 231) {
        cel.P_16 = d.P_16;
        cel.P_17 = d.P_17;
        cel.P_18 = d.P_18;
        cel.P_19 = d.P_19;
        cel.P_19A = d.P_19A;
        cel.P_19B = d.P_19B;
        cel.P_19C = d.P_19C;
        cel.P_20 = d.P_20;
        cel.P_20A = d.P_20A;
        cel.P_20B = d.P_20B;
        cel.P_21 = d.P_21;
        cel.P_21A = d.P_21A;
        cel.P_21B = d.P_21B;
        cel.P_21C = d.P_21C;
        cel.P_22A = d.P_22A;
        cel.P_22B = d.P_22B;
        cel.P_22C = d.P_22C;
        cel.P_23 = d.P_23;
        cel.P_106E_2 = d.P_106E_2;
        cel.P_106E_3 = d.P_106E_3;
        cel.P_106E_3A = d.P_106E_3A;
        cel.RodzajRidoziz = d.RodzajRidoziz;
        cel.PrzyczynaKorekty = d.PrzyczynaKorekty;
        cel.NrFaKorygowanej = d.NrFaKorygowanej;
        cel.OkresFaKorygowanej = d.OkresFaKorygowanej;
    }
    cel.Zaplacono = Money();
    // the correction in progress ends
    cel.OpisDokumentuKorygowanego.clear();
    cel.NettoDokumentuKorygowanego = Money();
    cel.VATDokumentuKorygowanego = Money();
    cel.KluczDokumentuKorygowanego = 0;
    cel.RokDokumentuKorygowanego = 0;
}

// ---- Holding a taken document ---------------------------------------------------------

TrzymanieDokumentu::~TrzymanieDokumentu() { Zwolnij(); }

TrzymanieDokumentu::TrzymanieDokumentu(TrzymanieDokumentu&& o) noexcept : fd_(o.fd_), plik_(std::move(o.plik_))
{
    // The source must forget the descriptor; otherwise its destructor would close it and drop the
    // lock that has just been moved.
    o.fd_ = -1;
    o.plik_.clear();
}

TrzymanieDokumentu& TrzymanieDokumentu::operator=(TrzymanieDokumentu&& o) noexcept
{
    // Without this test, assigning an object to itself would close its own descriptor and lose the
    // lock.
    if (this != &o) {
        Zwolnij();
        fd_ = o.fd_;
        plik_ = std::move(o.plik_);
        o.fd_ = -1;
        o.plik_.clear();
    }
    return *this;
}

void TrzymanieDokumentu::Zwolnij()
{
    // closing the description releases its OFD lock
    if (fd_ >= 0) ::close(fd_);
    // Marks the holder as empty, so a repeated call, or the destructor after it, does not close
    // the number again when it may already belong to another file.
    fd_ = -1;
    plik_.clear();
}

DokumentZPoczekalni PobierzZPoczekalni(const fs::path& plikWe, const fs::path& roboczy, TrzymanieDokumentu& trzymane)
{
    const fs::path plik = pliki::rozwiaz(plikWe);
    // no O_CREAT: a document deleted meanwhile is not made anew
    const int fd = ::open(plik.c_str(), O_RDWR | O_CLOEXEC);
    // Opened for writing although it is only read, because a write lock needs a descriptor with
    // write access.
    if (fd < 0) Blad(plik, QStringLiteral("nie można otworzyć pliku: ") + Q(pliki::opisBledu(errno)));
    // Owns the descriptor from here on: an error below closes it on the way out, and `trzymane`
    // keeps what it held before.
    TrzymanieDokumentu nowe;
    nowe.fd_ = fd;
    nowe.plik_ = plik;

    // the same file this workstation holds already: its lock stays as it is
    struct stat s1 {}, s2 {};
    // An OFD lock conflicts even with another open of the file in the same process, so locking
    // again would report this workstation's own document as taken elsewhere. Device and inode are
    // compared because a parked file may have been replaced under the same name.
    const bool juzTrzymany = trzymane.Trzyma() && ::fstat(fd, &s1) == 0 && ::fstat(trzymane.fd_, &s2) == 0
                             && s1.st_dev == s2.st_dev && s1.st_ino == s2.st_ino;
    if (!juzTrzymany) {
        struct flock fl {};
        // The start and length left at zero cover the whole file, however long it is.
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        int r;
        do {
            r = ::fcntl(fd, F_OFD_SETLK, &fl);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            // These two codes mean that someone else has the lock. They get their own exception
            // type, so a caller can tell a busy document from a broken one.
            if (errno == EAGAIN || errno == EACCES)
                throw DokumentZajety(S(QStringLiteral("Dokument o nazwie: ") + Q(plik.filename())
                                       + QStringLiteral(" jest w tej chwili otwarty na innym stanowisku.")));
            Blad(plik, QStringLiteral("nie można zablokować pliku: ") + Q(pliki::opisBledu(errno)));
        }
    }
    // read through the locked description: a park that renames a new file over
    // the name meanwhile cannot mix two versions
    const std::string bajty = CzytajDeskryptor(fd, plik);
    DokumentZPoczekalni z = CzytajZawartoscPoczekalni(bajty, plik, roboczy);
    // Done last, after the content has been accepted: the assignment releases the document held
    // before and takes over the new lock. If the file was held already, `nowe` closes just its
    // extra descriptor and the first lock remains.
    if (!juzTrzymany) trzymane = std::move(nowe);
    return z;
}

}  // namespace tessavo
