/*
 * Keeps the lines of the document in progress in an open table: records become values, the edit
 * buffer is written back into a record, and larger changes go over the whole table. The writers of
 * one record expect the caller to have started an append or edit and to commit it afterwards. Most
 * whole-table changes fill a scratch table through ZbudujObok, which hands it to ZastapTabele to
 * be renamed over the working file. The same table object is then open on the new file, so record
 * numbers and positions noted earlier no longer hold.
 */
#include "PozycjeDokumentu.h"
#include "Konwersje.h"

#include "Ini.h"
#include "Liczniki.h"
#include "Pliki.h"
#include "Tabele.h"
#include "UkladyTabel.h"

#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using tessavo::Money;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
using konwersje::S;

// Walks every record, the position restored afterwards.
template <class F>
void KazdyRekord(xb::Tabela& t, F f)
{
    // `f` may edit the current record but must not move the table, or the walk loses its place.
    // When there was no record to return to, or it can't be found again, the table ends on the
    // first one.
    const xb::Zakladka z = t.zakladka();
    for (t.pierwszy(); !t.eof(); t.nastepny()) f();
    if (z.rekord == 0 || !t.idzDoZakladki(z)) t.pierwszy();
}

// The raw bytes of every field of the current record.
std::vector<std::string> SuroweRekordu(const xb::Tabela& t)
{
    // The bytes are copied into strings of their own, so they stay good after the table moves to
    // another record.
    std::vector<std::string> w;
    for (int i = 0; i < t.liczbaPol(); ++i) w.emplace_back(t.rekord().surowe(i));
    return w;
}

// `zmien` sets what differs in the copy.
void DopiszSurowe(xb::Tabela& cel, const xb::Tabela& zrodlo, const std::vector<std::string>& bajty,
                  const std::function<void(xb::Tabela&)>& zmien = {})
{
    // `bajty` must hold one entry per field in the order of `zrodlo`; the target field is found by
    // name. `zmien` runs after the copying, so its values win, and before the record is committed.
    cel.dopisz();
    for (int i = 0; i < zrodlo.liczbaPol(); ++i)
        cel.ustawSurowe(zrodlo.pola()[static_cast<size_t>(i)].nazwa, bajty[static_cast<size_t>(i)]);
    if (zmien) zmien(cel);
    cel.zatwierdz();
}

void BezZnacznika(xb::Tabela& t) { t.ustawCalkowita("DO_KLUCZ", 0); }

void UsunCicho(const fs::path& p)
{
    // The error code form does not throw on a failed removal, which matters because this runs
    // while another exception is being handled and must not replace it.
    std::error_code ec;
    fs::remove(p, ec);
}

// The working table rebuilt whole in the scratch file `roboczy` by `wypelnij`
// (given the new table, empty, of the same fields), synced and renamed over
// it. A failure leaves the table as it was, without the scratch file.
template <class F>
void ZbudujObok(xb::Tabela& t, const fs::path& roboczy, F wypelnij)
{
    const fs::path kopia = tessavo::pliki::rozwiaz(roboczy);
    try {
        // `t` stays open and unchanged up to ZastapTabele, so `wypelnij` can read from it while
        // filling the copy. It may leave `t` on a different record, and the callers see to the
        // position where it matters.
        xb::Tabela::utworz(kopia, t.pola(), true);
        {
            // The inner block closes the copy before it is renamed. The sync comes first, so that
            // the working name never passes to a file whose contents have not reached the disk.
            xb::Tabela k = xb::Tabela::otworzPlik(kopia, xb::Tryb::Wylaczny);
            wypelnij(k);
            k.utrwal();
        }
        ZastapTabele(t, kopia);
    } catch (...) {
        UsunCicho(kopia);
        throw;
    }
}

// Every line changed by `zmien`, all or none: rebuilt beside the table. The
// current line stays current.
void ZmienKazda(xb::Tabela& t, const std::function<void(xb::Tabela&)>& zmien)
{
    // Zero stands for no current line, as record numbers start at 1.
    const uint32_t biezaca = t.eof() ? 0 : t.numerRekordu();
    uint32_t miejsce = 0;
    ZbudujObok(t, t.sciezka().parent_path() / "pozycje_zmieniane.dbf", [&](xb::Tabela& k) {
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            // The copy numbers its records afresh, so the place is counted there. If the walk
            // passes records 1, 2 and 4 and 4 is current, the copy holds two by then and the line
            // becomes number 3.
            if (t.numerRekordu() == biezaca) miejsce = k.liczbaRekordow() + 1;
            DopiszSurowe(k, t, SuroweRekordu(t), zmien);
        }
    });
    if (miejsce == 0 || !t.idzDo(miejsce)) t.pierwszy();
}

// A descriptor closed when it goes out of scope.
struct Deskryptor {
    int fd = -1;
    ~Deskryptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

bool TenSamPlik(int fd, const fs::path& p)
{
    // Device and inode together identify a file. A descriptor keeps pointing at the file it opened
    // even when the path has since been given to another; a failed query counts as different.
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(p.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QString OstatniaStawkaVAT;
QString OstatniKodJPK;

std::vector<WierszPozycji> CzytajWszystkiePozycje(xb::Tabela& t)
{
    std::vector<WierszPozycji> w;
    KazdyRekord(t, [&] { w.push_back({t.numerRekordu(), CzytajPozycje(t)}); });
    return w;
}

BuforPozycji BuforZRekordu(const xb::Tabela& t)
{
    // Pairs with ZapiszBufor: a field added to one has to be added to the other, or an edited line
    // loses its value. Some names differ, as with Netto2 and C_JEDN_NET or ESI and EWIDENCJA.
    const PozycjaDokumentu p = CzytajPozycje(t);
    BuforPozycji b;
    b.Towar1 = p.TOWAR1;
    b.Towar2 = p.TOWAR2;
    b.Towar3 = p.TOWAR3;
    b.Kategoria = p.KATEGORIA;
    b.SWW = p.SWW;
    b.JM = p.JM;
    b.VAT = p.VAT;
    b.Upust = p.UPUST;
    b.Netto2 = p.C_JEDN_NET;
    b.WNetto = p.WNETTO;
    b.Zakup = p.ZAKUP;
    b.Tluszcz = p.TLUSZCZ;
    b.Ilosc = p.ILOSC;
    b.ESI = p.EWIDENCJA;
    b.KodTowaru = p.KODTOWARU;
    b.KorekBrut = p.KOREKBRUT;
    b.KodJPK = p.KODJPK;
    return b;
}

void ZapiszOpisTowaru(xb::Tabela& t, const BuforPozycji& b)
{
    t.ustawTekst("TOWAR1", S(b.Towar1));
    t.ustawTekst("TOWAR2", S(b.Towar2));
    t.ustawTekst("TOWAR3", S(b.Towar3));
    t.ustawTekst("KATEGORIA", S(b.Kategoria));
    t.ustawTekst("SWW", S(b.SWW));
    t.ustawTekst("JM", S(b.JM));
}

void ZapiszBufor(xb::Tabela& t, const BuforPozycji& b, double upust)
{
    ZapiszOpisTowaru(t, b);
    t.ustawTekst("VAT", S(b.VAT));
    // The discount comes from the argument; b.Upust is not used here.
    t.ustawLiczbe("UPUST", upust);
    t.ustawPieniadze("C_JEDN_NET", b.Netto2);
    t.ustawPieniadze("WNETTO", b.WNetto);
    t.ustawPieniadze("ZAKUP", b.Zakup);
    t.ustawPieniadze("TLUSZCZ", b.Tluszcz);
    t.ustawLiczbe("ILOSC", b.Ilosc);
    t.ustawLogiczna("EWIDENCJA", b.ESI);
    t.ustawCalkowita("KODTOWARU", b.KodTowaru);
    t.ustawPieniadze("KOREKBRUT", b.KorekBrut);
    t.ustawTekst("KODJPK", S(b.KodJPK));
}

StawkaIKod StawkaNowejPozycji(const QDate& dzis, bool zwolnionyzVAT, const QString& ostatniaStawkaVAT,
                             const QString& ostatniKodJPK, bool odwrotneObciazenie, bool dostawaPozaKrajem)
{
    // Later choices override earlier ones. With a previous rate "8" and code "K_17" the line gets
    // those; an exempt seller gets "zw" and "K_10" instead; reverse charge turns either into "oo"
    // and "K_31"; a supply abroad on top keeps "oo" but changes the code to "K_11".
    StawkaIKod s;
    s.VAT = dzis <= QDate(2011, 1, 1) ? QStringLiteral("22") : QStringLiteral("23");
    s.KodJPK = QStringLiteral("K_19");
    if (zwolnionyzVAT) {
        s.VAT = QStringLiteral("zw");
        s.KodJPK = QStringLiteral("K_10");
    } else {
        // Code and rate are tested separately, so a blank one falls back to its default while the
        // other is still carried over.
        if (!ostatniKodJPK.trimmed().isEmpty()) s.KodJPK = ostatniKodJPK;
        if (!ostatniaStawkaVAT.trimmed().isEmpty()) s.VAT = ostatniaStawkaVAT;
    }
    if (odwrotneObciazenie) {
        s.VAT = QStringLiteral("oo");
        s.KodJPK = QStringLiteral("K_31");
    }
    // a supply of goods and services takes its own column with or without reverse charge
    if (dostawaPozaKrajem) s.KodJPK = QStringLiteral("K_11");
    return s;
}

void UstawUpustWszystkim(xb::Tabela& t, double upust)
{
    ZmienKazda(t, [&](xb::Tabela& k) { k.ustawLiczbe("UPUST", upust); });
}

void UstawStawkeWszystkim(xb::Tabela& t, const QString& vat)
{
    ZmienKazda(t, [&](xb::Tabela& k) { k.ustawTekst("VAT", S(vat)); });
}

void ZdejmijZnaczniki(xb::Tabela& t)
{
    KazdyRekord(t, [&] {
        // Leaves just this record's call, so unmarked lines are not rewritten.
        if (t.calkowita("DO_KLUCZ") != ZnacznikWstawiania) return;
        t.edytuj();
        t.ustawCalkowita("DO_KLUCZ", 0);
        t.zatwierdz();
    });
}


void PrzeniesOstatniaPrzedZnaczona(xb::Tabela& t, const fs::path& roboczy)
{
    try {
        t.ustawTag("");
        t.ostatni();
        if (t.eof()) return;
        // Number and bytes are taken now, since the walk below moves the table off this record.
        const uint32_t nowa = t.numerRekordu();
        const std::vector<std::string> nowaBajty = SuroweRekordu(t);
        // the working table stays as it is until the new one takes its place
        ZbudujObok(t, roboczy, [&](xb::Tabela& k) {
            bool wstawiona = false;
            for (t.pierwszy(); !t.eof(); t.nastepny()) {
                // The new line is skipped at its old place, or it would appear twice. From A, B
                // (marked), C and new N the copy gets A, N, B with its mark cleared, C.
                if (t.numerRekordu() == nowa) continue;
                const bool znaczona = t.calkowita("DO_KLUCZ") == ZnacznikWstawiania;
                if (znaczona && !wstawiona) DopiszSurowe(k, t, nowaBajty);
                wstawiona = wstawiona || znaczona;
                DopiszSurowe(k, t, SuroweRekordu(t), znaczona ? BezZnacznika : nullptr);
            }
            // With no marked line, the new one is still written, at the end.
            if (!wstawiona) DopiszSurowe(k, t, nowaBajty);
        });
    } catch (...) {
        // The table can be closed here if reopening it failed. A pending edit is dropped first,
        // because ZdejmijZnaczniki starts edits of its own; the table is then left on its last
        // line.
        if (t.otwarta()) {
            if (t.stan() != xb::Stan::Przegladanie) t.anuluj();
            ZdejmijZnaczniki(t);
            t.ostatni();
        }
        throw;
    }
}

void ZastapPozycje(xb::Tabela& t, const std::vector<PozycjaDokumentu>& pozycje, const fs::path& roboczy)
{
    // An empty `pozycje` gives an empty table.
    ZbudujObok(t, roboczy, [&](xb::Tabela& k) {
        for (const PozycjaDokumentu& p : pozycje) {
            k.dopisz();
            ZapiszPozycje(k, p);
            k.zatwierdz();
        }
    });
}

void ZastapTabele(xb::Tabela& t, const fs::path& nowy)
{
    // Path and mode are taken by value before closing, as both are needed to reopen.
    const fs::path cel = t.sciezka();
    const xb::Tryb tryb = t.tryb();
    t.zamknij();
    std::error_code ec;
    // A rename works only within one file system, so `nowy` has to lie on the same one as the
    // table.
    fs::rename(nowy, cel, ec);
    // Reopened before the error is looked at, so that the caller gets an open table either way:
    // the new file after a successful rename, the old one after a failed one.
    t = xb::Tabela::otworzPlik(cel, tryb);
    if (ec) throw std::runtime_error("Nie można zastąpić pliku " + cel.string() + ": " + ec.message());
}

void WyczyscPozycje(xb::Tabela& t, const fs::path& szablon)
{
    const fs::path cel = t.sciezka();
    const xb::Tryb tryb = t.tryb();
    t.zamknij();
    // The result is kept until the table is open again, for the same reason as in ZastapTabele.
    const bool skopiowany = KopiujPlik(Q(szablon.string()), Q(cel.string()));
    t = xb::Tabela::otworzPlik(cel, tryb);
    if (!skopiowany)
        throw std::runtime_error("Nie można skopiować pustego wzorca " + szablon.string() + " do pliku " + cel.string());
}

bool JestUklademPozycji(const std::vector<xb::OpisPola>& pola)
{
    for (const xb::OpisPola& wzor : xb::ukladPozycji()) {
        // KODJPK starts as found, so its absence passes, but when present with another type it
        // still fails. Names match whatever their letter case, and extra fields are ignored;
        // widths are not compared.
        bool jest = wzor.nazwa == "KODJPK";
        for (const xb::OpisPola& p : pola)
            if (tessavo::pliki::rowneBezWielkosci(p.nazwa, wzor.nazwa)) jest = p.typ == wzor.typ;
        if (!jest) return false;
    }
    return true;
}

void ZapiszPozycjeDoPliku(xb::Tabela& t, const fs::path& plik) { t.kopiujDo(plik); }

void WczytajPozycjeZPliku(xb::Tabela& t, const fs::path& plik, const fs::path& kopia)
{
    {
        // Checked in a block of its own, so this handle is closed before the file is read again
        // below, and a refused file leaves even an earlier `kopia` untouched.
        xb::Tabela z = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        if (!JestUklademPozycji(z.pola()))
            throw NiePlikPozycji("Plik " + plik.string() + " nie jest plikiem pozycji towarowych.");
    }
    t.kopiujDo(tessavo::pliki::rozwiaz(kopia));
    // Whatever is thrown while the copy is being filled comes before the rename, so the working
    // lines remain.
    ZbudujObok(t, t.sciezka().parent_path() / "pozycje_wczytane.dbf", [&](xb::Tabela& n) {
        n.dopiszZ(plik);
        // a number copied as it stood in the file must read as a line before it replaces the working ones
        (void)CzytajWszystkiePozycje(n);
    });
}

xb::Tabela OtworzPozycjeRobocze(const fs::path& plikWe, const fs::path& szablon, std::optional<OdlozonePozycje>& odlozone)
{
    // Empty on return means that the table opened without anything being moved aside.
    odlozone.reset();
    const fs::path plik = tessavo::pliki::rozwiaz(plikWe);
    for (int proba = 0;; ++proba) {
        // the very file the engine judges: only that one is ever moved aside
        const Deskryptor d{::open(plik.c_str(), O_RDWR | O_CLOEXEC)};
        try {
            return xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
        } catch (const xb::PlikUszkodzony& e) {
            // Without a descriptor there is nothing to lock or compare, so the damage is reported
            // and the file left where it is.
            if (d.fd < 0) throw;
            // the byte an open table holds: another instance starting at this
            // moment has it (and this start ends as a second one)
            if (!tessavo::pliki::zablokujPisanie(d.fd))
                throw xb::PlikUzywany("Plik " + plik.string() + " jest używany przez inny program lub stanowisko");
            // replaced meanwhile by that other instance: judged again
            if (!TenSamPlik(d.fd, plik)) {
                // Attempts 0, 1 and 2 may start over; the fourth passes the damage on, so the loop
                // can't run forever.
                if (proba < 3) continue;
                throw;
            }
            OdlozonePozycje o{plik, {}, e.what()};
            try {
                // The descriptor, and with it the lock just taken, is held until this attempt
                // ends, which covers the move and the making of the empty table.
                o.odlozony = OdlozUszkodzonyPlik(plik);
            } catch (const std::exception& b) {
                throw xb::PlikUszkodzony(o.powod + "\r\nNie udało się go przenieść: " + b.what()
                                         + "\r\nProszę przenieść lub usunąć ten plik i ponownie uruchomić program.");
            }
            if (!KopiujJesliBrak(szablon, plik))
                throw xb::BladXbase("Nie można utworzyć pliku " + plik.string() + " z pustego wzorca " + szablon.string()
                                    + "; uszkodzony plik zachowano jako " + o.odlozony.string());
            xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
            // Set only once the new table is open, so an error before this point leaves `odlozone`
            // empty.
            odlozone = std::move(o);
            return t;
        }
    }
}

QString TekstOdlozonychPozycji(const OdlozonePozycje& o)
{
    const QString nl = QStringLiteral("\r\n");
    return Q(o.powod) + nl + QStringLiteral("Zachowano go bez zmian jako") + nl + Q(o.odlozony.string()) + nl
           + QStringLiteral("Program rozpoczyna pracę z pustą tabelą pozycji dokumentu.");
}
