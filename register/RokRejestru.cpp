#include "RokRejestru.h"

#include "Komunikaty.h"
#include "Konwersje.h"
#include "Log.h"
#include "Pliki.h"
#include "Przerwane.h"
#include "SumyRejestru.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>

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
// name no opening, here or on another workstation, takes it up again. The
// claimed file goes only after its records are in the register and read back
// whole; an append stopped or failed before that leaves it claimed, and the
// next holder of the year's register lock finishes it from where it stopped.
namespace {

fs::path Przejeta(const fs::path& poczekalnia)
{
    return poczekalnia.parent_path() / (poczekalnia.stem().string() + "_dolaczana.dbf");
}

// The live records of a staging table as the register table would hold them.
// Throws BladRokuRejestru naming a table that cannot be read, or a staging
// table with records past its count (its writer left none: it is not what
// that writer left).
std::vector<std::string> RekordyPoczekalni(const xb::Tabela& cel, const fs::path& poczekalnia)
{
    std::vector<std::string> r;
    try {
        xb::Tabela z = xb::Tabela::otworzPlik(poczekalnia, xb::Tryb::Wspolny);
        if (const uint32_t ponad = z.ponadLiczbe())
            throw BladRokuRejestru("Plik " + poczekalnia.string() + " jest uszkodzony: za rekordami, które liczy nagłówek, jest jeszcze "
                                   + std::to_string(ponad) + " pełny rekord. Plik pozostawiono bez zmian.");
        for (z.pierwszy(); !z.eof(); z.nastepny()) r.push_back(cel.przepisany(z.rekord()));
    } catch (const xb::BladXbase& e) {
        throw BladRokuRejestru(e.what());
    }
    return r;
}

// How many of the staged records already stand at the end of the register
// table, in their order: the most that fit.
uint32_t JuzDopisane(xb::Tabela& t, const std::vector<std::string>& staged)
{
    const uint32_t n = t.liczbaRekordow();
    for (size_t k = std::min<size_t>(staged.size(), n); k > 0; --k) {
        bool rowne = true;
        for (size_t i = 0; i < k && rowne; ++i) {
            const uint32_t rekord = n - uint32_t(k) + 1 + uint32_t(i);
            rowne = t.idzDo(rekord) && t.rekord().bajty().substr(1) == std::string_view(staged[i]).substr(1);
        }
        if (rowne) return uint32_t(k);
    }
    return 0;
}

// Appends what of the claimed file `przejeta` is not in the register yet and
// removes it. `przed`: the records the register held when the append began;
// unknown, it is told from the records at the register's end. `nazwa` names
// the staging table in the messages. Returns how many records were appended.
uint32_t DopiszPrzejeta(const fs::path& plik, const fs::path& przejeta, const fs::path& nazwa,
                        const xb::ZestawTagow& tagi, const char* tag, std::optional<uint32_t> przed)
{
    const auto blad = [&](const std::string& co) {
        return BladRokuRejestru("Nie udało się dołączyć pliku " + nazwa.string() + " do " + plik.string() + ": " + co);
    };
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &tagi, tag);
        t.ustawTag("");
        const std::vector<std::string> staged = RekordyPoczekalni(t, przejeta);
        const uint32_t n = t.liczbaRekordow();
        uint32_t byly = 0;
        if (!przed) {
            byly = JuzDopisane(t, staged);
        } else if (n >= *przed && n - *przed <= staged.size()) {
            byly = n - *przed;
            // the records past `przed` must be the first staged ones
            for (uint32_t i = 0; i < byly; ++i)
                if (!t.idzDo(*przed + 1 + i)
                    || t.rekord().bajty().substr(1) != std::string_view(staged[i]).substr(1))
                    throw BladRokuRejestru("");
        } else {
            throw BladRokuRejestru("");
        }
        const uint32_t dopisane = byly < staged.size() ? t.dopiszZ(przejeta, byly) : 0;
        t.utrwal();
        // checked as another opening reads it before the staging file goes
        if (byly + dopisane != staged.size() || JuzDopisane(t, staged) != staged.size())
            throw std::runtime_error("dopisano " + std::to_string(byly + dopisane) + " z "
                                     + std::to_string(staged.size()) + " rekordów");
        t.zamknij();
        std::error_code ec;
        fs::remove(przejeta, ec);
        if (ec) throw std::runtime_error("nie można usunąć pliku " + przejeta.string() + ": " + tessavo::pliki::opisBledu(ec));
        return dopisane;
    } catch (const BladRokuRejestru& e) {
        if (*e.what()) throw blad(e.what());
        throw blad("nie można ustalić, które jego rekordy są już w rejestrze. Plik " + przejeta.string()
                   + " pozostawiono bez zmian; proszę przekazać go do serwisu.");
    } catch (const std::exception& e) {
        throw blad(std::string(e.what()) + ". Plik " + przejeta.string()
                   + " zostanie dołączony przy następnym otwarciu rejestru.");
    }
}

}  // namespace

bool PoczekalniaCzeka(const fs::path& poczekalnia)
{
    return tessavo::pliki::istnieje(poczekalnia) || tessavo::pliki::istnieje(Przejeta(poczekalnia));
}

QString DokonczDolaczanie(const fs::path& plik, const fs::path& przejetaWe, const xb::ZestawTagow& tagi,
                          const char* tag, std::optional<uint32_t> przed)
{
    const fs::path przejeta = tessavo::pliki::rozwiaz(przejetaWe);
    if (!tessavo::pliki::istnieje(przejeta)) return {};
    if (!tessavo::pliki::istnieje(plik))
        throw BladRokuRejestru("Plik " + przejeta.string() + " nie został dołączony do rejestru: nie ma pliku "
                               + plik.string() + ". Plik pozostawiono bez zmian.");
    const uint32_t dopisane = DopiszPrzejeta(tessavo::pliki::rozwiaz(plik), przejeta, przejeta, tagi, tag, przed);
    return QStringLiteral("Dokończono dołączanie pliku %1 do %2: dopisano %3 rekordów")
        .arg(Q(przejeta.filename()), Q(plik.filename()))
        .arg(dopisane);
}

QString DokonczPrzejetaPoczekalnie(const fs::path& plik, const fs::path& poczekalnia, const xb::ZestawTagow& tagi,
                                   const char* tag)
{
    return DokonczDolaczanie(plik, Przejeta(poczekalnia), tagi, tag, std::nullopt);
}

void DolaczPoczekalnie(const UstawieniaRejestru& u, const BlokadaRejestru& blokada, const fs::path& plikWe,
                       const fs::path& poczekalnia, const xb::ZestawTagow& tagi, const char* tag)
{
    DokonczPrzejetaPoczekalnie(plikWe, poczekalnia, tagi, tag);
    if (!tessavo::pliki::istnieje(poczekalnia)) return;
    const fs::path zrodlo = tessavo::pliki::rozwiaz(poczekalnia);
    const fs::path plik = tessavo::pliki::rozwiaz(plikWe);
    // whole before it is claimed: a damaged one stays under its own name
    uint32_t przed = 0;
    try {
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        RekordyPoczekalni(t, zrodlo);
        przed = t.liczbaRekordow();
    } catch (const std::exception& e) {
        throw BladRokuRejestru("Nie udało się dołączyć pliku " + zrodlo.string() + " do " + plik.string() + ": "
                               + e.what());
    }
    const fs::path przejeta = Przejeta(zrodlo);
    // what the register held is noted before the claim: a stop anywhere after
    // it is finished exactly from there by the next holder of the lock
    DziennikDokumentu d;
    d.Rodzaj = DziennikDokumentu::Operacja::Dolaczenie;
    d.Tabela = plik;
    d.Poczekalnia = przejeta;
    d.Przed = przed;
    d.Zestaw = tagi.nazwa;
    d.Tag = tag;
    Dziennik dziennik(u, blokada, d);
    std::error_code ec;
    fs::rename(zrodlo, przejeta, ec);
    if (ec) {
        dziennik.Zakoncz();
        throw BladRokuRejestru("Nie można przejąć pliku " + zrodlo.string() + ": " + tessavo::pliki::opisBledu(ec));
    }
    try {
        DopiszPrzejeta(plik, przejeta, zrodlo, tagi, tag, przed);
    } catch (const BladRokuRejestru&) {
        // nothing of it in the register: back under its own name, as it came
        try {
            xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
            if (t.liczbaRekordow() == przed && t.ponadLiczbe() == 0) {
                t.zamknij();
                fs::rename(przejeta, zrodlo, ec);
                if (!ec) dziennik.Zakoncz();
            }
        } catch (const std::exception&) {
            // the claim and its journal stay: the next holder of the lock finishes it
        }
        throw;
    }
    dziennik.Zakoncz();
}

// ---- RokRejestru ---------------------------------------------------------------

struct RokRejestru::Impl {
    UstawieniaRejestru u;
    QStringList dokonczone;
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

    // One workstation prepares the tables and consumes the staging tables,
    // while no other writes the year: an index rebuilt (the table rewritten)
    // under an append would fail it. Taking the lock finishes first what a
    // stopped write left.
    std::optional<BlokadaRejestru> blokada;
    try {
        blokada.emplace(u, rok);
    } catch (const std::exception& e) {
        throw BladRokuRejestru(e.what());
    }
    d_->dokonczone = blokada->Dokonczone();
    // every table there is must be usable before anything is written; checked
    // under the lock, where no rebuild of an index holds a table alone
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
        // a set goes in only when every table of it is whole (checked again:
        // another workstation may have left one since)
        SprawdzTabele(p.stRejestr, PolaNaglowkow);
        SprawdzTabele(p.stPozycje, PolaPozycji);
        SprawdzTabele(p.stJpk, PolaJpk);
        DolaczPoczekalnie(u, *blokada, p.jpk, p.stJpk, xb::tagiJpkFA(), "DO_KLUCZ");
        DolaczPoczekalnie(u, *blokada, p.pozycje, p.stPozycje, xb::tagiPozycjiRejestru(), "DO_KLUCZ");
        DolaczPoczekalnie(u, *blokada, p.rejestr, p.stRejestr, xb::tagiRejestru(), "DATAWYST");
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

const QStringList& RokRejestru::Dokonczone() const { return d_->dokonczone; }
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

namespace {

// A DATAWYST key: StrZero(MIESIAC,2,0)+StrZero(DZIEN,2,0)+StrZero(NUMER,6,0)+StrZero(NUMERPAR,6,0).
using KluczDaty = std::array<char, 16>;

// The tag's key of a record, for reading the table in record order and
// ordering it here as the tag does: plain whole numbers are written straight,
// anything else goes through the tag's own expression.
class KluczeDaty {
public:
    explicit KluczeDaty(const xb::Struktura& s)
    {
        const xb::ZestawTagow& z = xb::tagiRejestru();
        for (const xb::DefinicjaTagu& d : z.tagi)
            if (d.nazwa == "DATAWYST") tag_ = &d;
        if (!tag_ || !tag_->klucz) return;
        static const char* const nazwy[4] = {"MIESIAC", "DZIEN", "NUMER", "NUMERPAR"};
        static const int szerokosci[4] = {2, 2, 6, 6};
        for (int n = 0; n < 4; ++n) {
            const auto i = s.znajdz(nazwy[n]);
            if (!i || s.pole(*i).typ != 'N') return;
            pola_[size_t(n)] = {*i, szerokosci[n]};
        }
        const std::string pusty = s.pustyRekord();
        try {
            if (tag_->klucz(xb::Rekord(&s, pusty, 0)).size() != KluczDaty{}.size()) return;
        } catch (const std::exception&) {
            return;
        }
        dziala_ = true;
    }
    bool dziala() const { return dziala_; }

    // The key from plain whole numbers that fit their width; false for anything else.
    bool prosty(const xb::Rekord& r, KluczDaty& k, int& miesiac) const
    {
        size_t p = 0;
        for (size_t n = 0; n < 4; ++n) {
            int64_t v = 0;
            if (!prosta(r.surowe(pola_[n].indeks), pola_[n].szerokosc, v)) return false;
            if (n == 0) miesiac = int(v);
            for (int c = pola_[n].szerokosc - 1; c >= 0; --c, v /= 10) k[p + size_t(c)] = char('0' + v % 10);
            p += size_t(pola_[n].szerokosc);
        }
        return true;
    }

    // Any key: false when the tag's expression cannot read the record.
    bool policz(const xb::Rekord& r, KluczDaty& k, int& miesiac) const
    {
        if (prosty(r, k, miesiac)) return true;
        std::string t;
        try {
            t = tag_->klucz(r);
        } catch (const std::exception&) {
            return false;
        }
        t.resize(k.size(), ' ');
        std::copy(t.begin(), t.end(), k.begin());
        try {
            miesiac = static_cast<int>(r.pieniadze("MIESIAC").calosci());
        } catch (const xb::BladXbase&) {
            miesiac = -1;
        }
        return true;
    }

private:
    // Blanks, then at most `szerokosc` significant digits (all blank is 0).
    static bool prosta(std::string_view t, int szerokosc, int64_t& v)
    {
        size_t i = 0;
        while (i < t.size() && t[i] == ' ') ++i;
        int znaczace = 0;
        v = 0;
        for (; i < t.size(); ++i) {
            const char c = t[i];
            if (c < '0' || c > '9') return false;
            if (v != 0 || c != '0') ++znaczace;
            if (znaczace > szerokosc) return false;
            v = v * 10 + (c - '0');
        }
        return true;
    }
    struct Pole {
        int indeks = 0, szerokosc = 0;
    };
    const xb::DefinicjaTagu* tag_ = nullptr;
    std::array<Pole, 4> pola_{};
    bool dziala_ = false;
};

// A month of a large year costs a seek and a step per entry on the tag; past
// this share of the year's records one pass in record order is cheaper.
constexpr uint32_t UdzialDoPrzejscia = 64;
constexpr size_t NajmniejDoPrzejscia = 1200;
// Evenly spaced records looked at first: a month that plainly holds more than
// twice that share goes to the pass in record order at once.
constexpr uint32_t Proby = 64;

}  // namespace

struct WidokRejestru::Impl {
    enum class Zakres { Miesiac, Kwartal, Rok } zakres = Zakres::Miesiac;
    int miesiac = 1;
    bool calyRok = false;
    int kwartal = 1;
    QString kontrahent, nazwaKontrahenta;
    struct Pozycja {
        KluczDaty klucz{};
        uint32_t rekord = 0;
        bool numer = false;  // Pola.NrFakt computed
        std::unique_ptr<WierszRejestru> wiersz;
        bool operator<(const Pozycja& o) const { return klucz != o.klucz ? klucz < o.klucz : rekord < o.rekord; }
    };
    std::vector<Pozycja> wiersze;
    // Some entry met had a key the tag computes otherwise than from plain
    // numbers: the order and the month walk are the engine's alone, and a
    // change of one entry is read again whole.
    bool nieregularne = false;
    SumyRejestru sumy;
    QString blad;
    bool zgloszono = false;
    int rokWidoku = 0;

    std::vector<int> Miesiace() const
    {
        switch (zakres) {
        case Zakres::Rok: return {};
        case Zakres::Miesiac: return {miesiac};
        case Zakres::Kwartal: return {3 * kwartal - 2, 3 * kwartal - 1, 3 * kwartal};
        }
        return {};
    }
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
    const auto wyczysc = [&] {
        i.wiersze.clear();
        i.nieregularne = false;
        i.blad.clear();
        i.zgloszono = false;
    };
    wyczysc();
    i.sumy = {};
    i.rokWidoku = rok_.Rok();
    if (!rok_.Otwarty()) return;
    xb::Tabela& t = rok_.Rejestr();
    t.ustawFiltr({});
    const std::vector<int> miesiace = i.Miesiace();
    // the whole year in record order; a month on the tag while it stays small
    bool gotowe = false;
    if (miesiace.empty()) {
        gotowe = CzytajPoKolei(t, miesiace);
    } else {
        const size_t prog = std::max<size_t>(NajmniejDoPrzejscia, t.liczbaRekordow() / UdzialDoPrzejscia);
        if (Oszacuj(t, miesiace) < 2 * prog) gotowe = CzytajTagiem(t, miesiace, prog);
        if (!gotowe) {
            wyczysc();
            gotowe = CzytajPoKolei(t, miesiace);
        }
    }
    if (!gotowe) {
        wyczysc();
        CzytajTagiem(t, miesiace, SIZE_MAX);
    }
    for (const Impl::Pozycja& p : i.wiersze) Dolicz(*p.wiersz, 1);
}

void WidokRejestru::Dolicz(const WierszRejestru& w, int znak)
{
    if (w.Bledny || !LiczonyWSumach(rok_.Ustawienia(), w.Wpis)) return;
    SumyRejestru& s = d_->sumy;
    if (znak > 0) {
        s.SumaNetto += w.Pola.Netto;
        s.SumaBrutto += w.Pola.Brutto;
        s.SumaVAT += w.Pola.VAT;
        s.SumaPozostalo += w.Pola.Pozostalo;
    } else {
        s.SumaNetto = s.SumaNetto - w.Pola.Netto;
        s.SumaBrutto = s.SumaBrutto - w.Pola.Brutto;
        s.SumaVAT = s.SumaVAT - w.Pola.VAT;
        s.SumaPozostalo = s.SumaPozostalo - w.Pola.Pozostalo;
    }
}

size_t WidokRejestru::Oszacuj(xb::Tabela& t, const std::vector<int>& miesiace)
{
    const uint32_t n = t.liczbaRekordow();
    const uint32_t proby = std::min(n, Proby);
    if (proby == 0) return 0;
    const KluczeDaty klucze(t.rekord().struktura());
    if (!klucze.dziala()) return 0;
    uint32_t trafione = 0;
    for (uint32_t k = 0; k < proby; ++k) {
        KluczDaty kd;
        int m = 0;
        if (t.idzDo(1 + uint32_t(uint64_t(k) * n / proby)) && klucze.prosty(t.rekord(), kd, m)
            && std::find(miesiace.begin(), miesiace.end(), m) != miesiace.end())
            ++trafione;
    }
    return size_t(uint64_t(trafione) * n / proby);
}

bool WidokRejestru::PasujeDoFiltru(const xb::Rekord& r) const
{
    if (d_->zakres == Impl::Zakres::Kwartal || d_->kontrahent.isEmpty()) return true;
    try {
        return QString::fromStdString(r.tekst("NIP")).trimmed() == d_->kontrahent;
    } catch (const xb::BladXbase&) {
        return false;
    }
}

bool WidokRejestru::CzytajTagiem(xb::Tabela& t, const std::vector<int>& miesiace, size_t limit)
{
    Impl& i = *d_;
    t.ustawTag("DATAWYST");
    const KluczeDaty klucze(t.rekord().struktura());
    i.nieregularne = !klucze.dziala();
    // the scan stands on each record anyway: its row is computed there, once
    const auto dodaj = [&]() {
        Impl::Pozycja p;
        p.rekord = t.numerRekordu();
        int m = 0;
        if (!i.nieregularne && !klucze.prosty(t.rekord(), p.klucz, m)) i.nieregularne = true;
        p.wiersz = ZbudujWiersz(t.rekord());
        i.wiersze.push_back(std::move(p));
        return i.wiersze.size() <= limit;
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
            if (t.eof()) return true;
        }
        for (; !t.eof(); t.nastepny()) {
            const int mr = miesiacRekordu();
            if (mr >= 0 && mr != m) {
                // an entry of another month may end the walk in the middle of a key range
                KluczDaty k2;
                int m2 = 0;
                if (!klucze.dziala() || !klucze.prosty(t.rekord(), k2, m2)) i.nieregularne = true;
                break;
            }
            if (PasujeDoFiltru(t.rekord()) && !dodaj()) return false;
        }
        return true;
    };
    if (miesiace.empty()) {
        for (t.pierwszy(); !t.eof(); t.nastepny())
            if (PasujeDoFiltru(t.rekord()) && !dodaj()) return false;
        return true;
    }
    for (int m : miesiace)
        if (!zakres(m)) return false;
    return true;
}

// What the walk on the tag gives, from one pass in record order: the month
// walk starts at the first key from "MM" on and stops at the first entry of
// another month, so the entries before the first such one are the month's.
bool WidokRejestru::CzytajPoKolei(xb::Tabela& t, const std::vector<int>& miesiace)
{
    Impl& i = *d_;
    t.ustawTag("");
    const KluczeDaty klucze(t.rekord().struktura());
    bool dobrze = klucze.dziala();
    struct Zakres {
        char od[2];
        int miesiac;
        std::vector<Impl::Pozycja> wpisy;
        std::optional<std::pair<KluczDaty, uint32_t>> koniec;
    };
    std::vector<Zakres> zakresy;
    for (int m : miesiace) zakresy.push_back({{char('0' + m / 10), char('0' + m % 10)}, m, {}, {}});
    std::vector<Impl::Pozycja> rok;
    uint32_t ostatni = 0;
    // Each record is taken where the engine's pass meets it, in its read block,
    // so none is copied out. A record met again is not taken twice.
    const auto odwiedz = [&](const xb::Rekord& r) {
        if (!dobrze || r.numer() <= ostatni) return;
        ostatni = r.numer();
        Impl::Pozycja w;
        w.rekord = r.numer();
        int mr = -1;
        if (!klucze.prosty(r, w.klucz, mr)) {
            i.nieregularne = true;
            if (!klucze.policz(r, w.klucz, mr)) {
                dobrze = false;  // the tag cannot key it: the engine's walk decides
                return;
            }
        }
        if (zakresy.empty()) {
            if (PasujeDoFiltru(r)) {
                w.wiersz = ZbudujWiersz(r);
                rok.push_back(std::move(w));
            }
            return;
        }
        for (Zakres& z : zakresy) {
            if (std::memcmp(w.klucz.data(), z.od, 2) < 0) continue;
            if (mr >= 0 && mr != z.miesiac) {
                const std::pair<KluczDaty, uint32_t> k(w.klucz, w.rekord);
                if (!z.koniec || k < *z.koniec) z.koniec = k;
                continue;
            }
            if (!PasujeDoFiltru(r)) continue;
            Impl::Pozycja kopia;
            kopia.klucz = w.klucz;
            kopia.rekord = w.rekord;
            kopia.wiersz = ZbudujWiersz(r);
            z.wpisy.push_back(std::move(kopia));
        }
    };
    t.przegladaj(odwiedz);
    t.ustawTag("DATAWYST");
    if (!dobrze) return false;
    const auto przepisz = [&](std::vector<Impl::Pozycja>& v) {
        std::sort(v.begin(), v.end());
        for (Impl::Pozycja& w : v) i.wiersze.push_back(std::move(w));
    };
    if (zakresy.empty()) przepisz(rok);
    for (Zakres& z : zakresy) {
        if (z.koniec)
            std::erase_if(z.wpisy, [&](const Impl::Pozycja& w) {
                return !(std::pair<KluczDaty, uint32_t>(w.klucz, w.rekord) < *z.koniec);
            });
        przepisz(z.wpisy);
    }
    return true;
}

std::optional<size_t> WidokRejestru::WierszRekordu(uint32_t rekord) const
{
    for (size_t n = 0; n < d_->wiersze.size(); ++n)
        if (d_->wiersze[n].rekord == rekord) return n;
    return std::nullopt;
}

ZmianaWiersza WidokRejestru::OdswiezWpis(uint32_t rekord, const std::function<void(const ZmianaWiersza&)>& przed)
{
    Impl& i = *d_;
    ZmianaWiersza z;
    z.Bylo = WierszRekordu(rekord);
    const auto calosc = [&] {
        z.Calosc = true;
        if (przed) przed(z);
        Czytaj();
        z.Jest = WierszRekordu(rekord);
        return z;
    };
    if (!rok_.Otwarty() || i.nieregularne || rekord == 0) return calosc();
    xb::Tabela& t = rok_.Rejestr();
    // deleted (here or elsewhere) or gone: the row leaves the view
    std::optional<Impl::Pozycja> nowa;
    if (t.idzDo(rekord)) {
        const xb::Rekord& r = t.rekord();
        const KluczeDaty klucze(r.struktura());
        Impl::Pozycja p;
        p.rekord = rekord;
        int mr = 0;
        if (!klucze.dziala() || !klucze.prosty(r, p.klucz, mr)) return calosc();
        const std::vector<int> miesiace = i.Miesiace();
        const bool wFiltrze = PasujeDoFiltru(r)
                              && (miesiace.empty() || std::find(miesiace.begin(), miesiace.end(), mr) != miesiace.end());
        if (wFiltrze) {
            p.wiersz = ZbudujWiersz(r);
            nowa = std::move(p);
        }
    }
    if (nowa) {
        // its place among the others, counted as if it were taken out first
        size_t n = 0;
        for (size_t k = 0; k < i.wiersze.size(); ++k)
            if (k != z.Bylo && i.wiersze[k] < *nowa) ++n;
        z.Jest = n;
    }
    if (przed) przed(z);
    if (z.Bylo) {
        Dolicz(*i.wiersze[*z.Bylo].wiersz, -1);
        i.wiersze.erase(i.wiersze.begin() + std::ptrdiff_t(*z.Bylo));
    }
    if (nowa) {
        Dolicz(*nowa->wiersz, 1);
        i.wiersze.insert(i.wiersze.begin() + std::ptrdiff_t(*z.Jest), std::move(*nowa));
    }
    return z;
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
    const WierszRejestru& w = WierszDoSum(wiersz);
    const QString nip = w.Wpis.NIP.trimmed();
    if (nip.isEmpty()) return WynikFiltruKontrahenta::BrakNIP;
    i.kontrahent = nip;
    i.nazwaKontrahenta = w.Wpis.NAZWA1;
    FiltrujMiesiac(i.miesiac, i.calyRok);
    return WynikFiltruKontrahenta::Wlaczony;
}

const QString& WidokRejestru::FiltrowanyKontrahent() const { return d_->kontrahent; }
const QString& WidokRejestru::NazwaFiltrowanego() const { return d_->nazwaKontrahenta; }
size_t WidokRejestru::LiczbaWierszy() const { return d_->wiersze.size(); }
const SumyRejestru& WidokRejestru::Sumy() const { return d_->sumy; }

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

// The printed number waits until the row is first asked for: the totals and
// a whole year's view need none of them.
std::unique_ptr<WierszRejestru> WidokRejestru::ZbudujWiersz(const xb::Rekord& r)
{
    Impl& i = *d_;
    auto w = std::make_unique<WierszRejestru>();
    try {
        w->Wpis = CzytajWpisRejestru(r);
        w->Pola = PoliczKwotyRejestru(rok_.Ustawienia(), w->Wpis, i.rokWidoku);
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

const WierszRejestru& WidokRejestru::WierszDoSum(size_t n) const
{
    if (n >= d_->wiersze.size()) throw std::out_of_range("Wiersz rejestru poza widokiem");
    return *d_->wiersze[n].wiersz;
}

const WierszRejestru& WidokRejestru::Wiersz(size_t n)
{
    Impl& i = *d_;
    if (n >= i.wiersze.size()) throw std::out_of_range("Wiersz rejestru poza widokiem");
    Impl::Pozycja& p = i.wiersze[n];
    if (!p.numer) {
        p.numer = true;
        WierszRejestru& w = *p.wiersz;
        if (!w.Bledny) w.Pola.NrFakt = NumerRejestru(rok_.Ustawienia(), w.Wpis, i.rokWidoku);
    }
    return *p.wiersz;
}

QString WidokRejestru::TekstPola(size_t n, const char* pole)
{
    if (n >= d_->wiersze.size()) return {};
    xb::Tabela& t = rok_.Rejestr();
    if (!t.idzDo(d_->wiersze[n].rekord)) return {};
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
    for (size_t n = 0; n < d_->wiersze.size(); ++n)
        if (d_->wiersze[n].wiersz->Wpis.KLUCZ == klucz) return n;
    return std::nullopt;
}

std::optional<size_t> WidokRejestru::WierszPoczatkowy(int64_t& kluczPowrotu) const
{
    std::optional<size_t> w;
    if (kluczPowrotu != 0) w = ZnajdzKlucz(kluczPowrotu);
    if (!w && !d_->wiersze.empty()) w = d_->wiersze.size() - 1;
    kluczPowrotu = 0;
    return w;
}

QString WidokRejestru::WezBlad()
{
    QString b = d_->blad;
    d_->blad.clear();
    return b;
}
