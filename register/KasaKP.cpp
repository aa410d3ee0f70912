#include "KasaKP.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "Konwersje.h"
#include "Liczniki.h"
#include "PolaRejestru.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UtrzymanieRejestru.h"

#include <QDir>

#include <filesystem>
#include <optional>

namespace xb = tessavo::xbase;
namespace fs = std::filesystem;
using konwersje::P;
using konwersje::Q;
using konwersje::S;
using tessavo::Money;

namespace {

WynikKP Komunikat(WynikKP::Stan stan, const QString& tekst, const QString& tytul)
{
    WynikKP w;
    w.stan = stan;
    w.Tekst = tekst;
    w.Tytul = tytul;
    return w;
}

// The entry gone or changed elsewhere: nothing printed.
WynikKP BrakWpisu(const BladUtrzymania& b) { return Komunikat(WynikKP::Stan::BrakWpisu, b.tekst(), b.tytul()); }

// The error text naming the file unless it already does.
QString Nazwij(const fs::path& plik, const std::exception& e)
{
    const QString tekst = QString::fromStdString(e.what());
    if (tekst.contains(Q(plik.filename()), Qt::CaseInsensitive)) return tekst;
    return QStringLiteral("Błąd pliku ") + Q(plik) + QStringLiteral(": ") + tekst;
}

}  // namespace

WynikKP WystawKP(const UstawieniaRejestru& u, int rok, const WybranyWpis& wpis, const PytaniaKP& p)
{
    const fs::path plik = PlikDanych(u, QStringLiteral("N_reje") + RokTabeli(rok) + QStringLiteral(".dbf"));
    Money kwota;
    try {
        const xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
        const PolaRejestru pola = PoliczPolaRejestru(u, CzytajWpisRejestru(t.rekord()), rok);
        if (pola.Policzone && pola.Brutto < Money()) return Komunikat(WynikKP::Stan::Korekta, TekstKPKorekta, TytulKPKorekta);
        kwota = t.pieniadze("OSTATWPLAT");
    } catch (const BladUtrzymania& b) {
        return BrakWpisu(b);
    } catch (const std::exception& e) {
        return Komunikat(WynikKP::Stan::Blad, Nazwij(plik, e), TytulBledu);
    }

    // The counter stays ours from the number read to the number stored, so
    // another workstation neither takes the same number nor overwrites ours.
    BlokadaNumeruKP blokada;
    if (!blokada.zablokowana()) {
        if (!blokada.zajeta())
            return Komunikat(WynikKP::Stan::Blad,
                             QStringLiteral("Nie można zablokować pliku ")
                                 + QDir(KatalogDanych).filePath(QStringLiteral("NumerKP.lck")),
                             TytulBledu);
        return Komunikat(WynikKP::Stan::Zajety, TekstKPZajety, TytulInformacji);
    }
    int64_t przeczytany = 0;
    try {
        przeczytany = PobierzNumerKP();
    } catch (const BladLicznika& e) {
        return Komunikat(WynikKP::Stan::Blad, QString::fromStdString(e.what()), TytulBledu);
    }
    // Every way out from here stores a number: the one printed or the one read.
    int64_t doZapisu = przeczytany;
    struct Zapis {
        int64_t& numer;
        bool zrobiony = false;
        ~Zapis()
        {
            if (zrobiony) return;
            try {
                ZapiszNumerKP(numer);
            } catch (...) {
            }
        }
    } zapis{doZapisu};
    auto zapisz = [&](int64_t n) {
        zapis.zrobiony = true;
        ZapiszNumerKP(n);
    };

    int64_t numer = przeczytany + 1;
    QDate data;
    if (!p.WybierzFormularz(numer, kwota) || !p.PodajDate(data)) {
        WynikKP w;
        try {
            zapisz(przeczytany);
        } catch (const BladLicznika& e) {
            return Komunikat(WynikKP::Stan::Blad, QString::fromStdString(e.what()), TytulBledu);
        }
        return w;
    }

    try {
        // the same entry as asked about, re-checked under the register lock
        BlokadaRejestru blokadaRejestru(u, rok);
        xb::Tabela t = OtworzWybranyWpis(u, rok, wpis);
        t.edytuj();
        try {
            t.ustawPieniadze("OSTATWPLAT", kwota);
            t.zatwierdz();
        } catch (...) {
            t.anuluj();
            throw;
        }
    } catch (const BladUtrzymania& b) {
        zapisz(przeczytany);
        return BrakWpisu(b);
    } catch (const BladLicznika&) {
        throw;
    } catch (const std::exception& e) {
        WynikKP w = Komunikat(WynikKP::Stan::Blad, Nazwij(plik, e), TytulBledu);
        try {
            zapisz(przeczytany);
        } catch (const BladLicznika& b) {
            w.Tekst += QStringLiteral("\n") + QString::fromStdString(b.what());
        }
        return w;
    }

    // The number is stored before the receipt is printed: a program stopped
    // while printing never gives it again. A failed print puts the number
    // read back (Zapis).
    try {
        ZapiszNumerKP(numer);
    } catch (const BladLicznika& e) {
        return Komunikat(WynikKP::Stan::Blad, QString::fromStdString(e.what()), TytulBledu);
    }
    p.Drukuj(numer, data, kwota);
    zapis.zrobiony = true;
    WynikKP w;
    w.stan = WynikKP::Stan::Wydrukowano;
    w.Numer = numer;
    w.Kwota = kwota;
    w.Data = data;
    return w;
}
