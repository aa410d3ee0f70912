#include "PozycjeDokumentu.h"
#include "Konwersje.h"

#include "Liczniki.h"
#include "Pliki.h"
#include "UkladyTabel.h"

#include <string>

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
    const xb::Zakladka z = t.zakladka();
    for (t.pierwszy(); !t.eof(); t.nastepny()) f();
    if (z.rekord == 0 || !t.idzDoZakladki(z)) t.pierwszy();
}

// The raw bytes of every field of the current record.
std::vector<std::string> SuroweRekordu(const xb::Tabela& t)
{
    std::vector<std::string> w;
    for (int i = 0; i < t.liczbaPol(); ++i) w.emplace_back(t.rekord().surowe(i));
    return w;
}

void DopiszSurowe(xb::Tabela& cel, const xb::Tabela& zrodlo, const std::vector<std::string>& bajty)
{
    cel.dopisz();
    for (int i = 0; i < zrodlo.liczbaPol(); ++i)
        cel.ustawSurowe(zrodlo.pola()[static_cast<size_t>(i)].nazwa, bajty[static_cast<size_t>(i)]);
    cel.zatwierdz();
}

void UsunCicho(const fs::path& p)
{
    std::error_code ec;
    fs::remove(p, ec);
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
    StawkaIKod s;
    s.VAT = dzis <= QDate(2011, 1, 1) ? QStringLiteral("22") : QStringLiteral("23");
    s.KodJPK = QStringLiteral("K_19");
    if (zwolnionyzVAT) {
        s.VAT = QStringLiteral("zw");
        s.KodJPK = QStringLiteral("K_10");
    } else {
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
    KazdyRekord(t, [&] {
        t.edytuj();
        t.ustawLiczbe("UPUST", upust);
        t.zatwierdz();
    });
}

void UstawStawkeWszystkim(xb::Tabela& t, const QString& vat)
{
    KazdyRekord(t, [&] {
        t.edytuj();
        t.ustawTekst("VAT", S(vat));
        t.zatwierdz();
    });
}

void ZdejmijZnaczniki(xb::Tabela& t)
{
    KazdyRekord(t, [&] {
        if (t.calkowita("DO_KLUCZ") != ZnacznikWstawiania) return;
        t.edytuj();
        t.ustawCalkowita("DO_KLUCZ", 0);
        t.zatwierdz();
    });
}

void PrzeniesOstatniaPrzedZnaczona(xb::Tabela& t, const fs::path& roboczy)
{
    const fs::path kopia = tessavo::pliki::rozwiaz(roboczy);
    try {
        t.ustawTag("");
        t.ostatni();
        if (t.eof()) return;
        const uint32_t nowa = t.numerRekordu();
        const std::vector<std::string> nowaBajty = SuroweRekordu(t);

        xb::Tabela::utworz(kopia, t.pola(), true);
        xb::Tabela k = xb::Tabela::otworzPlik(kopia, xb::Tryb::Wylaczny);
        bool wstawiona = false;
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            if (t.numerRekordu() == nowa) continue;
            if (t.calkowita("DO_KLUCZ") == ZnacznikWstawiania) {
                t.edytuj();
                t.ustawCalkowita("DO_KLUCZ", 0);
                t.zatwierdz();
                if (!wstawiona) DopiszSurowe(k, t, nowaBajty);
                wstawiona = true;
            }
            DopiszSurowe(k, t, SuroweRekordu(t));
        }
        if (!wstawiona) DopiszSurowe(k, t, nowaBajty);
        k.zamknij();
        ZastapTabele(t, kopia);
    } catch (...) {
        UsunCicho(kopia);
        if (t.otwarta()) {
            if (t.stan() != xb::Stan::Przegladanie) t.anuluj();
            ZdejmijZnaczniki(t);
            t.ostatni();
        }
        throw;
    }
}

void ZastapTabele(xb::Tabela& t, const fs::path& nowy)
{
    const fs::path cel = t.sciezka();
    const xb::Tryb tryb = t.tryb();
    t.zamknij();
    std::error_code ec;
    fs::rename(nowy, cel, ec);
    t = xb::Tabela::otworzPlik(cel, tryb);
    if (ec) throw std::runtime_error("Nie można zastąpić pliku " + cel.string() + ": " + ec.message());
}

void WyczyscPozycje(xb::Tabela& t, const fs::path& szablon)
{
    const fs::path cel = t.sciezka();
    const xb::Tryb tryb = t.tryb();
    t.zamknij();
    const bool skopiowany = KopiujPlik(Q(szablon.string()), Q(cel.string()));
    t = xb::Tabela::otworzPlik(cel, tryb);
    if (!skopiowany)
        throw std::runtime_error("Nie można skopiować pustego wzorca " + szablon.string() + " do pliku " + cel.string());
}

bool JestUklademPozycji(const std::vector<xb::OpisPola>& pola)
{
    for (const xb::OpisPola& wzor : xb::ukladPozycji()) {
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
        xb::Tabela z = xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny);
        if (!JestUklademPozycji(z.pola()))
            throw NiePlikPozycji("Plik " + plik.string() + " nie jest plikiem pozycji towarowych.");
    }
    t.kopiujDo(tessavo::pliki::rozwiaz(kopia));
    const fs::path nowy = t.sciezka().parent_path() / "pozycje_wczytane.dbf";
    try {
        xb::Tabela::utworz(nowy, t.pola(), true);
        {
            xb::Tabela n = xb::Tabela::otworzPlik(nowy, xb::Tryb::Wylaczny);
            n.dopiszZ(plik);
            // a number copied as it stood in the file must read as a line before it replaces the working ones
            (void)CzytajWszystkiePozycje(n);
            n.zamknij();
        }
        ZastapTabele(t, nowy);
    } catch (...) {
        UsunCicho(nowy);
        throw;
    }
}
