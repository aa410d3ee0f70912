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

// The UTF-8 of `s` appended to `w`: no allocation once `w` has grown, which
// matters for a table of a hundred thousand entries.
void DopiszUtf8(const QString& s, std::string& w)
{
    const qsizetype n = s.size();
    const QChar* z = s.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = z[i].unicode();
        if (c < 0x80) {
            w.push_back(char(c));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(z[i + 1].unicode())) {
            tessavo::kodowanie::dopiszUtf8(w, QChar::surrogateToUcs4(c, z[i + 1].unicode()));
            ++i;
        } else {
            // a lone surrogate becomes U+FFFD, as QString::toUtf8 makes it
            tessavo::kodowanie::dopiszUtf8(w, QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
        }
    }
}

// A field of a damaged record reads as empty: the rest of the entry is still exported.
QString Pole(const xb::Rekord& r, const char* pole)
{
    try {
        return QString::fromStdString(r.tekst(pole)).trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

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

// An export killed part-way leaves its hidden ".Rejestr_<month>_<year>.dbf.tmp".
// Such a file is removed when no export has it open (the engine's open lock)
// and it has not changed for a minute (a starting export creates it before it
// opens it).
void UsunPozostawioneEksporty(const fs::path& folder)
{
    const auto pasuje = [](const std::string& n) {
        static const std::string przed = ".Rejestr_", po = ".dbf.tmp";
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

}  // namespace

ZrodloEksportu ZrodloZWidoku(const UstawieniaRejestru& u, WidokRejestru& widok, int rok)
{
    // exports carry the calculated fields even while the window's are off
    auto licz = std::make_shared<UstawieniaRejestru>(u);
    licz->LiczPolaRejestru = true;
    ZrodloEksportu z;
    z.liczba = widok.LiczbaWierszy();
    z.wiersz = [licz, &widok, rok](size_t i) {
        const WierszRejestru& w = widok.Wiersz(i);
        const WpisRejestru& wp = w.Wpis;
        const PolaRejestru p = PoliczPolaRejestru(*licz, wp, rok);
        WierszEksportu e;
        e.NrFakt = p.NrFakt;
        if (const QString n = NumerBezRoku(*licz, wp, rok); !n.isEmpty()) e.NrFakt = n;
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
        xb::Tabela& t = widok.Rok().Rejestr();
        if (!t.idzDo(wp.Rekord)) return e;
        const xb::Rekord& r = t.rekord();
        e.SPRZNAZWA1 = Pole(r, "SPRZNAZWA1");
        e.NAZWA1 = Pole(r, "NAZWA1");
        e.NAZWA2 = Pole(r, "NAZWA2");
        e.NAZWA3 = Pole(r, "NAZWA3");
        e.ADRES = Pole(r, "ADRES");
        e.PLATNOSC = Pole(r, "PLATNOSC");
        e.PLATNAZWA1 = Pole(r, "PLATNAZWA1");
        e.PLATNAZWA2 = Pole(r, "PLATNAZWA2");
        e.PLATNAZWA3 = Pole(r, "PLATNAZWA3");
        e.PLATADRES = Pole(r, "PLATADRES");
        e.PLATNIP = Pole(r, "PLATNIP");
        e.ZNACZNIK = Pole(r, "ZNACZNIK");
        try {
            e.KODYGTU = QString::fromStdString(r.tekst("KODYGTU"));  // positions count: not trimmed
        } catch (const std::exception&) {
        }
        return e;
    };
    return z;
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
                // a new file of ours alone, only appended to: written in batches
                t.zacznijPartie();
                const std::array<std::string, 8> netto = [] {
                    std::array<std::string, 8> n;
                    for (size_t s = 0; s < StawkiRejestru.size(); ++s) n[s] = "NETTO_" + std::to_string(StawkiRejestru[s]);
                    return n;
                }();
                std::string b;  // one buffer for every text: converted without allocating
                const auto tekst = [&](const QString& s) -> std::string_view {
                    b.clear();
                    DopiszUtf8(s, b);
                    return b;
                };
                const auto konw = [&](std::initializer_list<QString> czesci) -> std::string_view {
                    if (bezPolskich && bezPolskichLiter) return tekst(bezPolskichLiter(Zlacz(czesci)));
                    // as Zlacz joins them: every part, empty or not, one space between
                    b.clear();
                    for (const QString& c : czesci) {
                        if (&c != czesci.begin()) b.push_back(' ');
                        DopiszUtf8(c, b);
                    }
                    return b;
                };
                for (Potok::Partia p = potok.wez(); !p.empty(); p = potok.wez()) for (const WierszEksportu& e : p) {
                    t.dopisz();
                    t.ustawTekst("NUMER", tekst(e.NrFakt));
                    t.ustawTekst("SPRZEDAWCA", konw({e.SPRZNAZWA1}));
                    if (e.DATASPRZ.isValid()) t.ustawDate("DATASPRZED", xb::Data(e.DATASPRZ.year(), e.DATASPRZ.month(), e.DATASPRZ.day()));
                    if (e.DataWystawienia.isValid())
                        t.ustawDate("DATAWYSTAW", xb::Data(e.DataWystawienia.year(), e.DataWystawienia.month(), e.DataWystawienia.day()));
                    t.ustawTekst("NAZWA", konw({e.NAZWA1, e.NAZWA2, e.NAZWA3}));
                    t.ustawTekst("ADRES", konw({e.ADRES}));
                    t.ustawTekst("NIP", tekst(e.NIP));
                    t.ustawPieniadze("NETTO_NIEP", e.NETTO_NIEP);
                    t.ustawPieniadze("NETTO_ZW", e.NETTO_ZW);
                    t.ustawPieniadze("NETTO_0", e.NETTO_0);
                    for (size_t s = 0; s < StawkiRejestru.size(); ++s) t.ustawPieniadze(netto[s], e.NETTO[s]);
                    t.ustawPieniadze("BRUTTO", e.Brutto);
                    t.ustawTekst("PLATNOSC", konw({e.PLATNOSC}));
                    t.ustawPieniadze("ZAPLACONO", e.ZAPLACONO);
                    t.ustawCalkowita("TERMIN", e.TERMIN);
                    t.ustawTekst("PLATNIK", konw({e.PLATNAZWA1, e.PLATNAZWA2, e.PLATNAZWA3, e.PLATADRES}));
                    t.ustawTekst("WALUTA", tekst(e.WALUTA));
                    t.ustawTekst("ZNACZNIK", tekst(e.ZNACZNIK));
                    t.zatwierdz();
                }
                t.zatwierdzPartie();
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
        for (size_t i = 0; i < z.liczba; ++i) {
            partia.push_back(z.wiersz(i));
            if (!partia.back().DataWystawienia.isValid() && blednaData) blednaData(partia.back());
            if (partia.size() == Potok::WielkoscPartii || i + 1 == z.liczba) {
                if (!potok.daj(std::move(partia))) break;
                partia = {};
                partia.reserve(Potok::WielkoscPartii);
            }
            if (postep && !postep(i + 1)) throw EksportPrzerwany();
        }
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
