#include "RokRejestru.h"

#include "Komunikaty.h"
#include "Konwersje.h"
#include "Log.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QStringList>

#include <algorithm>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;
using konwersje::S;

namespace {

struct PlikiRoku {
    fs::path rejestr, pozycje, jpk;              // N_reje<YY>, P_reje<YY>, JpkFA<YY>
    fs::path stRejestr, stPozycje, stJpk;        // n<YYYY>, p<YYYY>, j<YYYY>
};

PlikiRoku Pliki(const UstawieniaRejestru& u, int rok)
{
    const QString yy = RokTabeli(rok);
    const QString yyyy = QString::number(rok);
    return {PlikDanych(u, QStringLiteral("N_reje") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("P_reje") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("JpkFA") + yy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("n") + yyyy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("p") + yyyy + QStringLiteral(".dbf")),
            PlikDanych(u, QStringLiteral("j") + yyyy + QStringLiteral(".dbf"))};
}

const std::vector<const char*> PolaNaglowkow = {"KLUCZ", "MIESIAC", "DZIEN", "NUMER", "NUMERPAR", "NIP"};
const std::vector<const char*> PolaPozycji = {"DO_KLUCZ", "ILOSC", "ZAKUP"};
const std::vector<const char*> PolaJpk = {"DO_KLUCZ"};

// An existing table must open and hold the fields the register reads. Opens
// it without its tags, so a damaged year writes nothing.
void SprawdzTabele(const fs::path& plik, const std::vector<const char*>& pola)
{
    if (!tessavo::pliki::istnieje(plik)) return;
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        for (const char* p : pola)
            if (!t.maPole(p))
                throw BladRokuRejestru("Plik " + plik.string() + " nie jest tabelą rejestru (brak pola " + p + ").");
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
}

// A yearly table made from its program-folder template when missing, the
// creation logged; its index rebuilt when missing.
void Przygotuj(const UstawieniaRejestru& u, const fs::path& plik, const QString& szablon, const QString& tekstLogu,
               const xb::ZestawTagow& tagi, void (*indeksuj)(const QString&, xb::Tabela*))
{
    if (!tessavo::pliki::istnieje(plik)) {
        KursorOczekiwania kursor;
        const fs::path wzor = tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / S(szablon));
        if (!tessavo::pliki::istnieje(wzor))
            throw BladRokuRejestru("Brak pliku wzorcowego " + wzor.string() + ".");
        ZapiszLog(tekstLogu, Q(plik), QStringLiteral("podczas przeglądania"));
        if (!KopiujJesliBrak(wzor, plik))
            throw BladRokuRejestru("Nie można utworzyć pliku " + plik.string() + " z wzorca " + wzor.string() + ".");
    }
    try {
        IndeksujGdyBrak(plik, tagi, indeksuj);
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
}

}  // namespace

// The staging table is claimed by a rename first: once it carries the claimed
// name no opening, here or on another workstation, takes it up again, so a
// delete that fails afterwards cannot make it append twice. A failed append
// removes what was appended and gives the file back its staging name for the
// next opening.
namespace {

fs::path Przejeta(const fs::path& poczekalnia)
{
    return poczekalnia.parent_path() / (poczekalnia.stem().string() + "_dolaczana.dbf");
}

}  // namespace

bool PoczekalniaCzeka(const fs::path& poczekalnia)
{
    return tessavo::pliki::istnieje(poczekalnia) || tessavo::pliki::istnieje(Przejeta(poczekalnia));
}

void DolaczPoczekalnie(const fs::path& plik, const fs::path& poczekalnia, const xb::ZestawTagow& tagi, const char* tag)
{
    if (!tessavo::pliki::istnieje(poczekalnia)) return;
    const fs::path zrodlo = tessavo::pliki::rozwiaz(poczekalnia);
    // whole before it is claimed: a damaged one stays under its own name
    uint32_t wZrodle = 0;
    try {
        xb::Tabela z = xb::Tabela::otworzPlik(zrodlo, xb::Tryb::Wspolny);
        for (z.pierwszy(); !z.eof(); z.nastepny()) ++wZrodle;
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
    const fs::path przejeta = Przejeta(zrodlo);
    std::error_code ec;
    fs::rename(zrodlo, przejeta, ec);
    if (ec) throw BladRokuRejestru("Nie można przejąć pliku " + zrodlo.string() + ": " + ec.message());
    uint32_t przed = 0;
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, tag);
        przed = t.liczbaRekordow();
        const uint32_t dopisane = t.dopiszZ(przejeta);
        t.utrwal();
        t.zamknij();
        // checked as another opening reads it before the staging file goes
        xb::Tabela s = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        uint32_t zywe = 0;
        for (uint32_t n = przed + 1; n <= s.liczbaRekordow(); ++n) zywe += s.idzDo(n) ? 1 : 0;
        if (dopisane != wZrodle || s.liczbaRekordow() != przed + dopisane || zywe != dopisane)
            throw BladRokuRejestru("dopisano " + std::to_string(zywe) + " z " + std::to_string(wZrodle) + " rekordów");
    } catch (const std::exception& e) {
        // the register lock is held: the records past `przed` are ours
        try {
            xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, tag);
            const uint32_t po = t.liczbaRekordow();
            for (uint32_t n = przed + 1; n <= po; ++n)
                if (t.idzDo(n)) t.usun();
        } catch (const std::exception&) {
        }
        std::error_code ec2;
        if (!tessavo::pliki::istnieje(zrodlo)) fs::rename(przejeta, zrodlo, ec2);
        throw BladRokuRejestru("Nie udało się dołączyć pliku " + zrodlo.string() + " do " + plik.string() + ": "
                               + e.what());
    }
    // appended: a claimed file left by a failed delete is never appended again
    fs::remove(przejeta, ec);
}

// ---- RokRejestru ---------------------------------------------------------------

struct RokRejestru::Impl {
    UstawieniaRejestru u;
    int biezacy = 0;
    int rok = 0;
    PlikiRoku pliki;
    xb::Tabela rejestr;
};

RokRejestru::RokRejestru(const UstawieniaRejestru& u, int biezacyRok) : d_(std::make_unique<Impl>())
{
    d_->u = u;
    d_->biezacy = biezacyRok;
}

RokRejestru::~RokRejestru() = default;

bool RokRejestru::OtworzRok(int rok)
{
    if (rok < 2000 || rok > d_->biezacy + 1) return false;
    const UstawieniaRejestru& u = d_->u;
    PlikiRoku p = Pliki(u, rok);

    // every table there is must be usable before anything is written
    SprawdzTabele(p.rejestr, PolaNaglowkow);
    SprawdzTabele(p.jpk, PolaJpk);
    SprawdzTabele(p.pozycje, PolaPozycji);
    SprawdzTabele(p.stRejestr, PolaNaglowkow);
    SprawdzTabele(p.stPozycje, PolaPozycji);
    SprawdzTabele(p.stJpk, PolaJpk);

    Przygotuj(u, p.rejestr, QStringLiteral("Rejestr"), QStringLiteral("Tworzenie pliku rejestru"), xb::tagiRejestru(),
              IndeksujRejestr);
    Przygotuj(u, p.jpk, QStringLiteral("JpkFA"), QStringLiteral("Tworzenie pliku JpkFA"), xb::tagiJpkFA(), IndeksujJpkFA);
    Przygotuj(u, p.pozycje, QStringLiteral("pozycje"), QStringLiteral("Tworzenie pliku pozycji "),
              xb::tagiPozycjiRejestru(), IndeksujPozycjeRejestru);
    p = Pliki(u, rok);  // the spellings the new files took

    const bool poczekalnia = PoczekalniaCzeka(p.stJpk) || PoczekalniaCzeka(p.stPozycje) || PoczekalniaCzeka(p.stRejestr);
    if (poczekalnia) {
        // one workstation consumes the staging tables, while no posting runs
        std::optional<BlokadaRejestru> blokada;
        try {
            blokada.emplace(u, rok);
        } catch (const std::exception& e) {
            throw BladRokuRejestru(e.what());
        }
        // a set goes in only when every table of it is whole (checked again:
        // another workstation may have left one since)
        SprawdzTabele(p.stRejestr, PolaNaglowkow);
        SprawdzTabele(p.stPozycje, PolaPozycji);
        SprawdzTabele(p.stJpk, PolaJpk);
        DolaczPoczekalnie(p.jpk, p.stJpk, xb::tagiJpkFA(), "DO_KLUCZ");
        DolaczPoczekalnie(p.pozycje, p.stPozycje, xb::tagiPozycjiRejestru(), "DO_KLUCZ");
        DolaczPoczekalnie(p.rejestr, p.stRejestr, xb::tagiRejestru(), "DATAWYST");
    }

    xb::Tabela t;
    try {
        t = xb::Tabela::otworzPlik(p.rejestr, xb::Tryb::Wspolny, &xb::tagiRejestru(), "DATAWYST");
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
    // only now the previous year goes
    d_->rejestr = std::move(t);
    d_->rok = rok;
    d_->pliki = p;
    return true;
}

bool RokRejestru::Otwarty() const { return d_->rejestr.otwarta(); }
int RokRejestru::Rok() const { return d_->rok; }
int RokRejestru::BiezacyRok() const { return d_->biezacy; }
const UstawieniaRejestru& RokRejestru::Ustawienia() const { return d_->u; }
fs::path RokRejestru::PlikRejestru() const { return d_->pliki.rejestr; }
fs::path RokRejestru::PlikPozycji() const { return d_->pliki.pozycje; }
fs::path RokRejestru::PlikJpkFA() const { return d_->pliki.jpk; }

xb::Tabela& RokRejestru::Rejestr()
{
    if (!d_->rejestr.otwarta()) throw std::logic_error("Rejestr nie jest otwarty");
    return d_->rejestr;
}

// ---- WidokRejestru --------------------------------------------------------------

struct WidokRejestru::Impl {
    enum class Zakres { Miesiac, Kwartal, Rok } zakres = Zakres::Miesiac;
    int miesiac = 1;
    bool calyRok = false;
    int kwartal = 1;
    QString kontrahent, nazwaKontrahenta;
    std::vector<uint32_t> rekordy;
    std::vector<std::unique_ptr<WierszRejestru>> wiersze;
    QString blad;
    bool zgloszono = false;
    int rokWidoku = 0;
};

WidokRejestru::WidokRejestru(RokRejestru& rok) : rok_(rok), d_(std::make_unique<Impl>()) {}
WidokRejestru::~WidokRejestru() = default;

void WidokRejestru::FiltrujMiesiac(int miesiac, bool calyRok)
{
    d_->zakres = calyRok ? Impl::Zakres::Rok : Impl::Zakres::Miesiac;
    d_->miesiac = std::clamp(miesiac, 1, 12);
    d_->calyRok = calyRok;
    Czytaj();
}

void WidokRejestru::FiltrujKwartal(int kwartal)
{
    d_->zakres = Impl::Zakres::Kwartal;
    d_->kwartal = std::clamp(kwartal, 1, 4);
    Czytaj();
}

void WidokRejestru::Odswiez() { Czytaj(); }

void WidokRejestru::Czytaj()
{
    Impl& i = *d_;
    i.rekordy.clear();
    i.wiersze.clear();
    i.blad.clear();
    i.zgloszono = false;
    i.rokWidoku = rok_.Rok();
    if (!rok_.Otwarty()) return;
    xb::Tabela& t = rok_.Rejestr();
    t.ustawFiltr({});
    t.ustawTag("DATAWYST");
    const QString nip = i.zakres == Impl::Zakres::Kwartal ? QString() : i.kontrahent;
    const auto pasuje = [&]() {
        if (nip.isEmpty()) return true;
        try {
            return QString::fromStdString(t.rekord().tekst("NIP")).trimmed() == nip;
        } catch (const xb::BladXbase&) {
            return false;
        }
    };
    // the scan stands on each record anyway: its row is computed there, once
    const auto dodaj = [&]() {
        i.rekordy.push_back(t.numerRekordu());
        i.wiersze.push_back(ZbudujWiersz(t.rekord()));
    };
    // the key starts with MM: each month is one contiguous key range
    const auto miesiacRekordu = [&]() -> int {
        try {
            return static_cast<int>(t.rekord().pieniadze("MIESIAC").calosci());
        } catch (const xb::BladXbase&) {
            return -1;  // unreadable: kept, the row shows the error
        }
    };
    const auto zakres = [&](int m) {
        char k[3];
        std::snprintf(k, sizeof k, "%02d", m);
        if (!t.szukajMiekko(xb::WartoscKlucza(k))) {
            if (t.eof()) return;
        }
        for (; !t.eof(); t.nastepny()) {
            const int mr = miesiacRekordu();
            if (mr >= 0 && mr != m) break;
            if (pasuje()) dodaj();
        }
    };
    switch (i.zakres) {
    case Impl::Zakres::Rok:
        for (t.pierwszy(); !t.eof(); t.nastepny())
            if (pasuje()) dodaj();
        break;
    case Impl::Zakres::Miesiac:
        zakres(i.miesiac);
        break;
    case Impl::Zakres::Kwartal:
        for (int m = 3 * i.kwartal - 2; m <= 3 * i.kwartal; ++m) zakres(m);
        break;
    }
}

WynikFiltruKontrahenta WidokRejestru::PrzelaczFiltrKontrahenta(size_t wiersz)
{
    Impl& i = *d_;
    if (!i.kontrahent.trimmed().isEmpty()) {
        i.kontrahent.clear();
        i.nazwaKontrahenta.clear();
        FiltrujMiesiac(i.miesiac, i.calyRok);
        return WynikFiltruKontrahenta::Wylaczony;
    }
    if (wiersz >= LiczbaWierszy()) return WynikFiltruKontrahenta::BrakNIP;
    const WierszRejestru& w = Wiersz(wiersz);
    const QString nip = w.Wpis.NIP.trimmed();
    if (nip.isEmpty()) return WynikFiltruKontrahenta::BrakNIP;
    i.kontrahent = nip;
    i.nazwaKontrahenta = w.Wpis.NAZWA1;
    FiltrujMiesiac(i.miesiac, i.calyRok);
    return WynikFiltruKontrahenta::Wlaczony;
}

const QString& WidokRejestru::FiltrowanyKontrahent() const { return d_->kontrahent; }
const QString& WidokRejestru::NazwaFiltrowanego() const { return d_->nazwaKontrahenta; }
size_t WidokRejestru::LiczbaWierszy() const { return d_->rekordy.size(); }

namespace {

// What can be read of a damaged entry, so it can still be shown and deleted.
WpisRejestru CzytajCoSie(const xb::Rekord& r)
{
    WpisRejestru w;
    w.Rekord = r.numer();
    const auto probuj = [](auto f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    probuj([&] { w.KLUCZ = r.pieniadze("KLUCZ").calosci(); });
    probuj([&] { w.MIESIAC = static_cast<int>(r.pieniadze("MIESIAC").calosci()); });
    probuj([&] { w.DZIEN = static_cast<int>(r.pieniadze("DZIEN").calosci()); });
    probuj([&] { w.NUMER = r.pieniadze("NUMER").calosci(); });
    probuj([&] { w.NUMERPAR = r.pieniadze("NUMERPAR").calosci(); });
    probuj([&] { w.NUMERFAKT = QString::fromStdString(r.tekst("NUMERFAKT")); });
    probuj([&] { w.UWAGI = QString::fromStdString(r.tekst("UWAGI")); });
    probuj([&] { w.WALUTA = QString::fromStdString(r.tekst("WALUTA")); });
    probuj([&] { w.NIP = QString::fromStdString(r.tekst("NIP")); });
    probuj([&] { w.NAZWA1 = QString::fromStdString(r.tekst("NAZWA1")); });
    return w;
}

}  // namespace

std::unique_ptr<WierszRejestru> WidokRejestru::ZbudujWiersz(const xb::Rekord& r)
{
    Impl& i = *d_;
    auto w = std::make_unique<WierszRejestru>();
    try {
        w->Wpis = CzytajWpisRejestru(r);
        w->Pola = PoliczPolaRejestru(rok_.Ustawienia(), w->Wpis, i.rokWidoku);
    } catch (const xb::BladXbase& e) {
        w->Wpis = CzytajCoSie(r);
        w->Pola = PolaRejestru{};
        w->Bledny = true;
        if (!i.zgloszono) {
            i.zgloszono = true;
            i.blad = TekstBlednegoZapisu + QLatin1Char('\n') + QString::fromStdString(e.what());
        }
    }
    return w;
}

const WierszRejestru& WidokRejestru::Wiersz(size_t n)
{
    Impl& i = *d_;
    if (n >= i.rekordy.size()) throw std::out_of_range("Wiersz rejestru poza widokiem");
    if (i.wiersze[n]) return *i.wiersze[n];
    xb::Tabela& t = rok_.Rejestr();
    if (!t.idzDo(i.rekordy[n])) {
        // deleted meanwhile elsewhere: an empty row out of the totals
        i.wiersze[n] = std::make_unique<WierszRejestru>();
        i.wiersze[n]->Bledny = true;
        i.wiersze[n]->Wpis.Rekord = i.rekordy[n];
    } else {
        i.wiersze[n] = ZbudujWiersz(t.rekord());
    }
    return *i.wiersze[n];
}

QString WidokRejestru::TekstPola(size_t n, const char* pole)
{
    if (n >= d_->rekordy.size()) return {};
    xb::Tabela& t = rok_.Rejestr();
    if (!t.idzDo(d_->rekordy[n])) return {};
    try {
        const xb::Rekord& r = t.rekord();
        const auto k = r.struktura().znajdz(pole);
        if (!k) return {};
        if (r.struktura().pole(*k).typ == 'C') return QString::fromStdString(r.tekst(pole));
        return QString::fromLatin1(r.surowe(*k)).trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<size_t> WidokRejestru::ZnajdzKlucz(int64_t klucz) const
{
    auto* self = const_cast<WidokRejestru*>(this);
    for (size_t n = 0; n < d_->rekordy.size(); ++n)
        if (self->Wiersz(n).Wpis.KLUCZ == klucz) return n;
    return std::nullopt;
}

std::optional<size_t> WidokRejestru::WierszPoczatkowy(int64_t& kluczPowrotu) const
{
    std::optional<size_t> w;
    if (kluczPowrotu != 0) w = ZnajdzKlucz(kluczPowrotu);
    if (!w && !d_->rekordy.empty()) w = d_->rekordy.size() - 1;
    kluczPowrotu = 0;
    return w;
}

QString WidokRejestru::WezBlad()
{
    QString b = d_->blad;
    d_->blad.clear();
    return b;
}
