#include "EksportRejestru.h"

#include "BlokadaBajtu.h"
#include "Cp1250.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "Rejestr.h"
#include "RokRejestru.h"
#include "Skoroszyt.h"
#include "Tabela.h"
#include "UkladyTabel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
namespace xl = tessavo::xls;
using tessavo::Money;

namespace {

QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

std::string U(const QString& s) { return s.toStdString(); }

QString Zlacz(std::initializer_list<QString> czesci) { return QStringList(czesci).join(u' '); }

fs::path Obok(const fs::path& cel)
{
    std::string nazwa = ".";  // appended, not `"." + string`: GCC 12 -O3 reports a false -Wrestrict there
    nazwa += cel.filename().string();
    nazwa += ".tmp";
    return cel.parent_path() / nazwa;
}

void Usun(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
}

[[noreturn]] void BladZapisu(const fs::path& cel, const std::exception& e)
{
    // the system's reason in the user's words
    const auto* systemowy = dynamic_cast<const std::system_error*>(&e);
    const std::string powod = systemowy ? tessavo::pliki::opisBledu(systemowy->code()) : std::string(e.what());
    throw BladEksportu(U(QStringLiteral("Nie udało się zapisać pliku %1:\n%2").arg(Q(cel), QString::fromStdString(powod))));
}


// Every entry of the source, in order, to `dalej` until it returns false.
void Kolejno(const ZrodloEksportu& z, const std::function<bool(WierszEksportu&&)>& dalej)
{
    if (z.kolejno) {
        z.kolejno(dalej);
        return;
    }
    for (size_t i = 0; i < z.liczba; ++i)
        if (!dalej(z.wiersz(i))) return;
}

// The fields of a record being appended: texts set as the engine's setter
// sets them but straight into their bytes, from UTF-16 without a trip through
// UTF-8; numbers and dates through the engine's setters.
class PolaEksportu {
public:
    explicit PolaEksportu(xb::Tabela& t)
        : t_(t),
          bajt_(t.rekord().struktura().kod() == xb::KodStrony::Cp1250 ? tessavo::kodowanie::bajtCp1250
                                                                        : tessavo::kodowanie::bajtCp852)
    {
    }

    // The parts joined by one space, in the table's code page, cut to the width.
    void tekst(std::string_view pole, std::initializer_list<const QString*> czesci)
    {
        const size_t szer = size_t(t_.szerokosc(pole));
        b_.clear();
        bool pierwsza = true;
        for (const QString* c : czesci) {
            if (!pierwsza && b_.size() < szer) b_.push_back(' ');
            pierwsza = false;
            const QChar* z = c->constData();
            const qsizetype n = c->size();
            for (qsizetype i = 0; i < n && b_.size() < szer; ++i) {
                const char16_t u = z[i].unicode();
                // a pair of surrogates is one character outside both code pages
                if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(z[i + 1].unicode())) ++i;
                const int b = u < 0x80 ? int(u) : bajt_(u);  // '?' for what the code page lacks
                b_.push_back(b < 0 ? '?' : char(b));
            }
        }
        b_.resize(szer, ' ');
        t_.ustawSurowe(pole, b_);
    }

    void pieniadze(std::string_view pole, Money m) { t_.ustawPieniadze(pole, m); }
    void calkowita(std::string_view pole, int64_t v) { t_.ustawCalkowita(pole, v); }
    void data(std::string_view pole, const QDate& d) { t_.ustawDate(pole, xb::Data(d.year(), d.month(), d.day())); }

private:
    xb::Tabela& t_;
    int (*bajt_)(char32_t);
    std::string b_;
};

// The entries handed from the reading thread to the writing one in batches
// (one wake-up for many entries), a bounded number at a time.
class Potok {
public:
    using Partia = std::vector<WierszEksportu>;
    static constexpr size_t WielkoscPartii = 64;

    // False when the writer has stopped (its error waits in rzucBlad).
    bool daj(Partia&& p)
    {
        std::unique_lock l(m_);
        miejsce_.wait(l, [&] { return q_.size() < Pojemnosc || przerwany_; });
        if (przerwany_) return false;
        q_.push_back(std::move(p));
        sa_.notify_one();
        return true;
    }
    // The next batch; empty at the end or when stopped.
    Partia wez()
    {
        std::unique_lock l(m_);
        sa_.wait(l, [&] { return !q_.empty() || zamkniety_ || przerwany_; });
        if (przerwany_ || q_.empty()) return {};
        Partia p = std::move(q_.front());
        q_.pop_front();
        miejsce_.notify_one();
        return p;
    }
    void zamknij()
    {
        const std::lock_guard l(m_);
        zamkniety_ = true;
        sa_.notify_all();
    }
    void przerwij(std::exception_ptr blad = nullptr)
    {
        const std::lock_guard l(m_);
        if (blad && !blad_) blad_ = blad;
        przerwany_ = true;
        sa_.notify_all();
        miejsce_.notify_all();
    }
    void rzucBlad()
    {
        const std::lock_guard l(m_);
        if (blad_) std::rethrow_exception(blad_);
    }

private:
    static constexpr size_t Pojemnosc = 8;  // batches
    std::mutex m_;
    std::condition_variable sa_, miejsce_;
    std::deque<Partia> q_;
    bool zamkniety_ = false, przerwany_ = false;
    std::exception_ptr blad_;
};

// The register's text fields of an entry, looked up by place once per table
// layout: their UTF-8 kept one after another in a buffer, then made the
// entry's strings (a field of a damaged record reads as empty: the rest of
// the entry is still exported).
class PolaTekstowe {
public:
    static constexpr size_t Ile = 13;
    using Konce = std::array<uint32_t, Ile>;

    // Appends each field's text to `bufor`; `konce` gets where each ends.
    void czytaj(const xb::Rekord& r, std::string& bufor, Konce& konce)
    {
        if (&r.struktura() != struktura_ || r.struktura().odcisk() != odcisk_) zbuduj(r.struktura());
        for (size_t k = 0; k < Ile; ++k) {
            if (pola_[k] >= 0) {
                try {
                    r.tekst(pola_[k], b_);
                    bufor += b_;
                } catch (const std::exception&) {
                }
            }
            konce[k] = uint32_t(bufor.size());
        }
    }

    // The entry's strings from what czytaj appended at `od`.
    static void wypelnij(std::string_view bufor, size_t od, const Konce& konce, WierszEksportu& e)
    {
        QString* cel[] = {&e.SPRZNAZWA1, &e.NAZWA1,     &e.NAZWA2,    &e.NAZWA3,  &e.ADRES,    &e.PLATNOSC, &e.PLATNAZWA1,
                          &e.PLATNAZWA2, &e.PLATNAZWA3, &e.PLATADRES, &e.PLATNIP, &e.ZNACZNIK, &e.KODYGTU};
        static_assert(std::size(cel) == Ile);
        for (size_t k = 0; k < Ile; ++k) {
            *cel[k] = QString::fromUtf8(bufor.substr(od, konce[k] - od));
            if (k + 1 < Ile) *cel[k] = std::move(*cel[k]).trimmed();  // GTU positions count: not trimmed
            od = konce[k];
        }
    }

    void wypelnij(const xb::Rekord& r, WierszEksportu& e)
    {
        jeden_.clear();
        Konce k;
        czytaj(r, jeden_, k);
        wypelnij(jeden_, 0, k, e);
    }

private:
    static constexpr const char* Nazwy[] = {"SPRZNAZWA1", "NAZWA1",     "NAZWA2",    "NAZWA3",  "ADRES",
                                            "PLATNOSC",   "PLATNAZWA1", "PLATNAZWA2", "PLATNAZWA3", "PLATADRES",
                                            "PLATNIP",    "ZNACZNIK",   "KODYGTU"};
    static_assert(std::size(Nazwy) == Ile);
    void zbuduj(const xb::Struktura& s)
    {
        struktura_ = &s;
        odcisk_ = s.odcisk();
        for (size_t k = 0; k < Ile; ++k) pola_[k] = s.znajdz(Nazwy[k]).value_or(-1);
    }
    const xb::Struktura* struktura_ = nullptr;
    uint64_t odcisk_ = 0;
    std::array<int, Ile> pola_{};
    std::string b_, jeden_;
};

// What an entry of the view exports, its text fields aside.
WierszEksportu WpisEksportu(const UstawieniaRejestru& u, const WpisRejestru& wp, int rok)
{
    const PolaRejestru p = PoliczPolaRejestru(u, wp, rok);
    WierszEksportu e;
    e.NrFakt = p.NrFakt;
    if (const QString n = NumerBezRoku(u, wp, rok); !n.isEmpty()) e.NrFakt = n;
    e.DataWystawienia = QDate(rok, wp.MIESIAC, wp.DZIEN);
    if (!e.DataWystawienia.isValid()) e.DataWystawienia = {};
    e.DATASPRZ = wp.DATASPRZ;
    e.dTermin = p.dTermin;
    e.TERMIN = wp.TERMIN;
    e.NIP = wp.NIP.trimmed();
    e.WALUTA = wp.WALUTA.trimmed();
    e.NETTO_NIEP = wp.NETTO_NIEP;
    e.NETTO_ZW = wp.NETTO_ZW;
    e.NETTO_0 = wp.NETTO_0;
    e.NETTO = wp.NETTO;
    e.Netto = p.Netto;
    e.VAT_r = p.VAT_r;
    e.Brutto_r = p.Brutto_r;
    e.VAT = p.VAT;
    e.Brutto = p.Brutto;
    e.ZAPLACONO = wp.ZAPLACONO;
    return e;
}

// Entries of a large view read per walk of the register: their texts wait
// in memory, a few megabytes for this many.
constexpr size_t WpisowNaPrzejscie = 32768;

// Restores the register's tag and place, however the export leaves.
class PrzywrocRejestr {
public:
    explicit PrzywrocRejestr(xb::Tabela& t) : t_(t), tag_(t.tag()), byla_(t.zakladka()) {}
    ~PrzywrocRejestr()
    {
        try {
            if (t_.tag() != tag_) t_.ustawTag(tag_);
            t_.idzDoZakladki(byla_);
        } catch (const std::exception&) {
        }
    }
    PrzywrocRejestr(const PrzywrocRejestr&) = delete;
    PrzywrocRejestr& operator=(const PrzywrocRejestr&) = delete;

private:
    xb::Tabela& t_;
    std::string tag_;
    xb::Zakladka byla_;
};

}  // namespace

ZrodloEksportu ZrodloZWidoku(const UstawieniaRejestru& u, WidokRejestru& widok, int rok)
{
    // exports carry the calculated fields even while the window's are off
    auto licz = std::make_shared<UstawieniaRejestru>(u);
    licz->LiczPolaRejestru = true;
    auto pola = std::make_shared<PolaTekstowe>();
    ZrodloEksportu z;
    z.liczba = widok.LiczbaWierszy();
    // one entry: its record sought in the register
    const auto jeden = [licz, pola, &widok, rok](size_t i) {
        const WpisRejestru& wp = widok.Wiersz(i).Wpis;
        WierszEksportu e = WpisEksportu(*licz, wp, rok);
        xb::Tabela& t = widok.Rok().Rejestr();
        if (t.idzDo(wp.Rekord)) pola->wypelnij(t.rekord(), e);
        return e;
    };
    z.wiersz = jeden;
    // A large view is read in walks of the register in record order, each
    // taking the texts of a part of the view where the engine meets them in
    // its read blocks: seeking each entry costs a read and a lock, and a walk
    // on the date tag a search of the index.
    z.kolejno = [licz, &widok, rok, jeden](const std::function<bool(WierszEksportu&&)>& dalej) {
        const size_t n = widok.LiczbaWierszy();
        xb::Tabela& t = widok.Rok().Rejestr();
        const uint32_t rekordow = t.liczbaRekordow();
        // a small part of a large year is sought entry by entry: a walk would read all of it
        if (n < rekordow / 4) {
            for (size_t i = 0; i < n; ++i)
                if (!dalej(jeden(i))) return;
            return;
        }
        const PrzywrocRejestr przywroc(t);
        t.ustawTag("");
        constexpr uint32_t Brak = UINT32_MAX;
        std::vector<uint32_t> wierszRekordu(size_t(rekordow) + 1, Brak);  // within the part
        std::vector<PolaTekstowe::Konce> konce;
        std::vector<uint32_t> poczatek;  // of each entry's texts; Brak: not met
        std::string teksty;
        PolaTekstowe czytnik;
        for (size_t od = 0; od < n; od += WpisowNaPrzejscie) {
            const size_t ile = std::min(WpisowNaPrzejscie, n - od);
            for (size_t k = 0; k < ile; ++k) {
                const uint32_t r = widok.WierszDoSum(od + k).Wpis.Rekord;
                // an entry met twice is sought again
                if (r <= rekordow && wierszRekordu[r] == Brak) wierszRekordu[r] = uint32_t(k);
            }
            konce.resize(ile);
            poczatek.assign(ile, Brak);
            teksty.clear();
            t.przegladaj([&](const xb::Rekord& r) {
                if (r.numer() > rekordow || wierszRekordu[r.numer()] == Brak) return;
                const uint32_t k = wierszRekordu[r.numer()];
                poczatek[k] = uint32_t(teksty.size());
                czytnik.czytaj(r, teksty, konce[k]);
            });
            for (size_t k = 0; k < ile; ++k) {
                const size_t i = od + k;
                const WpisRejestru& wp = widok.WierszDoSum(i).Wpis;
                if (wp.Rekord <= rekordow) wierszRekordu[wp.Rekord] = Brak;
                WierszEksportu e;
                if (poczatek[k] == Brak || wp.Rekord > rekordow) {
                    e = jeden(i);  // not met: deleted since the view was read, filtered out, or held twice
                } else {
                    e = WpisEksportu(*licz, wp, rok);
                    PolaTekstowe::wypelnij(teksty, poczatek[k], konce[k], e);
                }
                if (!dalej(std::move(e))) return;
            }
        }
    };
    return z;
}

// An export killed part-way leaves its hidden ".Rejestr_<month>_<year>.dbf.tmp"
// (killed while the engine made that empty table, the engine's temporary file
// beside it). Such a file is removed when no export has it open (the engine's
// open lock) and it has not changed for a minute (a starting export creates
// it before it opens it).
void UsunPozostawioneEksporty(const fs::path& folder)
{
    const auto pasuje = [](std::string n) {
        static const std::string przed = ".Rejestr_", po = ".dbf.tmp";
        // the engine's own temporary file of one, "<hidden name>.tmp<pid>_<n>",
        // left by an export killed while it made the empty table
        if (const size_t k = n.find(po + ".tmp"); k != std::string::npos) n.resize(k + po.size());
        if (n.size() < przed.size() + 6 + po.size() || n.compare(0, przed.size(), przed) != 0
            || n.compare(n.size() - po.size(), po.size(), po) != 0)
            return false;
        const size_t rok = n.size() - po.size() - 4;  // "_<year>" before the extension
        return n[rok - 1] == '_' && std::all_of(n.begin() + long(rok), n.begin() + long(rok + 4), [](char c) {
                   return c >= '0' && c <= '9';
               });
    };
    std::error_code ec;
    const auto granica = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (fs::directory_iterator it(folder, ec), koniec; !ec && it != koniec; it.increment(ec)) {
        const fs::path p = it->path();
        std::error_code e;
        if (!pasuje(p.filename().string()) || !it->is_regular_file(e)) continue;
        if (fs::last_write_time(p, e) > granica || e) continue;
        const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // held while removed: an export starting now waits for nothing and replaces it anyway
        if (xb::ZablokujBajt(fd, F_WRLCK, xb::BajtBlokadyOtwarcia, false) == 0) ::unlink(p.c_str());
        ::close(fd);
    }
}

QString NazwaEksportuDbf(const QString& miesiac, int rok)
{
    return QStringLiteral("Rejestr_%1_%2.dbf").arg(miesiac.trimmed()).arg(rok);
}

bool CelWKataloguProgramu(const UstawieniaRejestru& u, const fs::path& cel)
{
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(fs::absolute(cel), ec);
    if (ec) return true;  // a target that cannot be resolved is not trusted
    for (const QString& k : {u.KatalogDanych, u.KatalogProgramu}) {
        if (k.trimmed().isEmpty()) continue;
        const fs::path f = fs::weakly_canonical(fs::absolute(k.toStdString()), ec);
        if (ec) continue;
        auto fi = f.begin(), ci = c.begin();
        for (; fi != f.end() && ci != c.end() && *fi == *ci; ++fi, ++ci) {
        }
        // a trailing separator leaves an empty last component
        if (fi == f.end() || (std::next(fi) == f.end() && fi->empty())) return true;
    }
    return false;
}

void ZapiszEksportDbf(const UstawieniaRejestru&, const ZrodloEksportu& z, const fs::path& cel, bool bezPolskich,
                      const std::function<QString(const QString&)>& bezPolskichLiter, const PostepEksportu& postep,
                      const BlednaDataEksportu& blednaData)
{
    const fs::path tmp = Obok(cel);
    UsunPozostawioneEksporty(cel.parent_path());
    try {
        xb::Tabela::utworz(tmp, xb::ukladEksportuRejestru(), true);
        if (!bezPolskich) {
            // the whole table in code page 852: the engine encodes by this byte
            std::fstream f(tmp, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(29);
            f.put(char(xb::SterownikCp852));
            if (!f.flush()) throw std::runtime_error("zapis nagłówka");
        }
        // The entries are read here (the view and the register table belong to
        // this thread, and so do the progress and the messages) while another
        // thread writes the table, which nothing else sees until it is renamed.
        Potok potok;
        std::thread pisarz([&] {
            try {
                xb::Tabela t = xb::Tabela::otworzPlik(tmp, xb::Tryb::Wylaczny);
                PolaEksportu pola(t);
                // a new file of ours alone, only appended to: written in batches
                t.zacznijPartie();
                const std::array<std::string, 8> netto = [] {
                    std::array<std::string, 8> n;
                    for (size_t s = 0; s < StawkiRejestru.size(); ++s) n[s] = "NETTO_" + std::to_string(StawkiRejestru[s]);
                    return n;
                }();
                const auto konw = [&](const char* pole, std::initializer_list<const QString*> czesci) {
                    if (bezPolskich && bezPolskichLiter) {
                        QStringList l;
                        for (const QString* c : czesci) l.push_back(*c);
                        const QString bez = bezPolskichLiter(l.join(u' '));
                        pola.tekst(pole, {&bez});
                    } else {
                        pola.tekst(pole, czesci);
                    }
                };
                for (Potok::Partia p = potok.wez(); !p.empty(); p = potok.wez()) for (const WierszEksportu& e : p) {
                    t.dopisz();
                    pola.tekst("NUMER", {&e.NrFakt});
                    konw("SPRZEDAWCA", {&e.SPRZNAZWA1});
                    if (e.DATASPRZ.isValid()) pola.data("DATASPRZED", e.DATASPRZ);
                    if (e.DataWystawienia.isValid()) pola.data("DATAWYSTAW", e.DataWystawienia);
                    konw("NAZWA", {&e.NAZWA1, &e.NAZWA2, &e.NAZWA3});
                    konw("ADRES", {&e.ADRES});
                    pola.tekst("NIP", {&e.NIP});
                    pola.pieniadze("NETTO_NIEP", e.NETTO_NIEP);
                    pola.pieniadze("NETTO_ZW", e.NETTO_ZW);
                    pola.pieniadze("NETTO_0", e.NETTO_0);
                    for (size_t s = 0; s < StawkiRejestru.size(); ++s) pola.pieniadze(netto[s], e.NETTO[s]);
                    pola.pieniadze("BRUTTO", e.Brutto);
                    konw("PLATNOSC", {&e.PLATNOSC});
                    pola.pieniadze("ZAPLACONO", e.ZAPLACONO);
                    pola.calkowita("TERMIN", e.TERMIN);
                    konw("PLATNIK", {&e.PLATNAZWA1, &e.PLATNAZWA2, &e.PLATNAZWA3, &e.PLATADRES});
                    pola.tekst("WALUTA", {&e.WALUTA});
                    pola.tekst("ZNACZNIK", {&e.ZNACZNIK});
                    t.zatwierdz();
                }
                t.zatwierdzPartie();
                // on the disk before it takes the target's name
                t.utrwal();
            } catch (...) {
                potok.przerwij(std::current_exception());
            }
        });
        // the writer is stopped and waited for however this thread leaves
        struct Koniec {
            Potok& p;
            std::thread& t;
            ~Koniec()
            {
                p.przerwij();
                if (t.joinable()) t.join();
            }
        } koniec{potok, pisarz};
        Potok::Partia partia;
        size_t i = 0;
        Kolejno(z, [&](WierszEksportu&& e) {
            partia.push_back(std::move(e));
            if (!partia.back().DataWystawienia.isValid() && blednaData) blednaData(partia.back());
            ++i;
            if (partia.size() == Potok::WielkoscPartii || i == z.liczba) {
                if (!potok.daj(std::move(partia))) return false;
                partia = {};
                partia.reserve(Potok::WielkoscPartii);
            }
            if (postep && !postep(i)) throw EksportPrzerwany();
            return true;
        });
        if (!partia.empty()) potok.daj(std::move(partia));
        potok.zamknij();
        pisarz.join();
        potok.rzucBlad();
        fs::rename(tmp, cel);
    } catch (const EksportPrzerwany&) {
        Usun(tmp);
        throw;
    } catch (const std::exception& e) {
        Usun(tmp);
        BladZapisu(cel, e);
    }
}

QString TekstZaDuzoDoArkusza(size_t liczba)
{
    return QStringLiteral("Widok rejestru ma %1 dokumentów, a arkusz mieści najwyżej %2. "
                          "Proszę wybrać krótszy okres albo użyć polecenia \"Eksport\".")
        .arg(liczba)
        .arg(NajwiecejWpisowArkusza);
}

namespace {

enum class Rodzaj { Lp, Tekst, Data, Kwota };

struct KolumnaArkusza {
    const char* tytul;
    double szerokosc;
    int wypelnienie;
    Rodzaj rodzaj;
    xl::Poziomo poziomo;
};

using P = xl::Poziomo;
// clang-format off
const KolumnaArkusza Kolumny[] = {
    {"Lp", 5, 24, Rodzaj::Lp, P::Prawo},
    {"Numer", 10, 24, Rodzaj::Tekst, P::Prawo},
    {"Data\r\nwystawienia", 10, 24, Rodzaj::Data, P::Srodek},
    {"Data\r\ndostawy", 10, 24, Rodzaj::Data, P::Srodek},
    {"Nazwa nabywcy", 30, 24, Rodzaj::Tekst, P::Lewo},
    {"Adres nabywcy", 20, 24, Rodzaj::Tekst, P::Lewo},
    {"NIP nabywcy", 12, 24, Rodzaj::Tekst, P::Lewo},
    {"Waluta", 8, 24, Rodzaj::Tekst, P::Srodek},
    {"Netto\r\nzwolniony", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\nnie podlega", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n0 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n3 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n5 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n6 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n7 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n8 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n12 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n22 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"Netto\r\n23 %", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"NETTO", 11, 36, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n3 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n5 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n6 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n7 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n8 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n12 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n22 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT\r\n23 %", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"VAT", 11, 40, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n3 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n5 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n6 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n7 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n8 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n12 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n22 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Brutto\r\n23 %", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"BRUTTO", 11, 6, Rodzaj::Kwota, P::Prawo},
    {"Płatność", 12, 24, Rodzaj::Tekst, P::Srodek},
    {"Zapłacono", 12, 24, Rodzaj::Kwota, P::Prawo},
    {"Termin\r\npłatności", 12, 24, Rodzaj::Data, P::Srodek},
    {"Nazwa płatnika lub odbiorcy", 30, 24, Rodzaj::Tekst, P::Lewo},
    {"Adres płatnika lub odbiorcy", 20, 24, Rodzaj::Tekst, P::Lewo},
    {"NIP płatnika lub odbiorcy", 12, 24, Rodzaj::Tekst, P::Lewo},
    {"Znacznik", 5, 24, Rodzaj::Tekst, P::Srodek},
    {"MPP", 5, 24, Rodzaj::Tekst, P::Srodek},
};
// clang-format on
constexpr int LiczbaKolumn = int(std::size(Kolumny));
static_assert(LiczbaKolumn == 46);

const std::string FormatKwoty = "#,##0.00_);(#,##0.00)";
const std::string FormatDaty = "dd.mm.yyyy";

// The text of a text column of the entry.
QString TekstKolumny(int k, const WierszEksportu& e)
{
    switch (k) {
    case 1: return e.NrFakt;
    case 4: return Zlacz({e.NAZWA1, e.NAZWA2, e.NAZWA3});
    case 5: return e.ADRES;
    case 6: return e.NIP;
    case 7: return OpisWaluty(e.WALUTA);
    case 38: return e.PLATNOSC;
    case 41: return Zlacz({e.PLATNAZWA1, e.PLATNAZWA2, e.PLATNAZWA3});
    case 42: return e.PLATADRES;
    case 43: return e.PLATNIP;
    case 44: return e.ZNACZNIK;
    case 45: return TakLubMyslnik(e.KODYGTU.mid(25, 1));
    }
    return {};
}

Money KwotaKolumny(int k, const WierszEksportu& e)
{
    if (k == 8) return e.NETTO_ZW;
    if (k == 9) return e.NETTO_NIEP;
    if (k == 10) return e.NETTO_0;
    if (k >= 11 && k <= 18) return e.NETTO[size_t(k - 11)];
    if (k == 19) return e.Netto;
    if (k >= 20 && k <= 27) return e.VAT_r[size_t(k - 20)];
    if (k == 28) return e.VAT;
    if (k >= 29 && k <= 36) return e.Brutto_r[size_t(k - 29)];
    if (k == 37) return e.Brutto;
    return e.ZAPLACONO;  // 39
}

QDate DataKolumny(int k, const WierszEksportu& e)
{
    if (k == 2) return e.DataWystawienia;
    if (k == 3) return e.DATASPRZ;
    return e.dTermin;
}

}  // namespace

void ZapiszEksportXls(const UstawieniaRejestru&, const ZrodloEksportu& z, const fs::path& cel,
                      const PostepEksportu& postep, const BlednaDataEksportu& blednaData)
{
    if (z.liczba > NajwiecejWpisowArkusza) throw BladEksportu(U(TekstZaDuzoDoArkusza(z.liczba)));
    xl::Skoroszyt s;
    xl::Arkusz& a = s.dodajArkusz("Arkusz1");
    s.dodajFormat(FormatDaty);

    xl::Styl naglowek;
    naglowek.rozmiar = 12;
    naglowek.pogrubiona = true;
    naglowek.poziomo = P::Srodek;
    naglowek.pionowo = xl::Pionowo::Srodek;
    a.stylWiersza(0, naglowek);
    a.wysokoscWiersza(0, 18);

    xl::Styl tytuly;
    tytuly.poziomo = P::Srodek;
    a.stylWiersza(1, tytuly);
    a.wysokoscWiersza(1, 25);

    std::vector<xl::Styl> style(LiczbaKolumn);
    for (int k = 0; k < LiczbaKolumn; ++k) {
        const KolumnaArkusza& kol = Kolumny[k];
        a.szerokoscKolumny(k, kol.szerokosc);
        xl::Styl t = tytuly;
        t.zawijaj = true;
        t.wypelnienie = kol.wypelnienie;
        t.ramka = xl::Ramka::wszystkie(xl::Linia::Srednia, xl::KolorCzarny);
        a.tekst(1, k, kol.tytul, t);

        xl::Styl d;
        d.pionowo = xl::Pionowo::Srodek;
        d.poziomo = kol.poziomo;
        d.ramka = xl::Ramka::wszystkie(xl::Linia::Cienka, xl::KolorCzarny);
        d.format = kol.rodzaj == Rodzaj::Lp      ? "0"
                   : kol.rodzaj == Rodzaj::Kwota ? FormatKwoty
                   : kol.rodzaj == Rodzaj::Data  ? FormatDaty
                                                 : "@";
        style[size_t(k)] = d;
    }

    for (size_t i = 0; i < z.liczba; ++i) {
        const WierszEksportu e = z.wiersz(i);
        const int w = int(i) + 2;
        if (!e.DataWystawienia.isValid() && blednaData) blednaData(e);
        for (int k = 0; k < LiczbaKolumn; ++k) {
            const xl::Styl& st = style[size_t(k)];
            switch (Kolumny[k].rodzaj) {
            case Rodzaj::Lp: a.liczba(w, k, double(i + 1), st); break;
            case Rodzaj::Tekst: a.tekst(w, k, U(TekstKolumny(k, e)), st); break;
            case Rodzaj::Kwota: a.kwota(w, k, KwotaKolumny(k, e), st); break;
            case Rodzaj::Data: {
                const QDate d = DataKolumny(k, e);
                // before 1900 the sheet has no date number: the cell stays empty
                if (d.isValid() && d.year() >= 1900)
                    a.data(w, k, d.year(), d.month(), d.day(), st);
                else
                    a.pusta(w, k, st);
                break;
            }
            }
        }
        if (postep && !postep(i + 1)) throw EksportPrzerwany();
    }
    try {
        s.zapisz(cel);
    } catch (const std::exception& e) {
        BladZapisu(cel, e);
    }
}
