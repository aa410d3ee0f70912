/*
 * Reads and writes the supplementary data of one register entry in the JpkFA table of its year. A
 * static list of text fields drives the length check, the reading and the writing, while the two
 * amounts are handled by name beside it. Reading and writing both open the table on the DO_KLUCZ
 * tag and settle on the key's last row, so an edit changes the row that a later read returns.
 * Table errors leave the read and the write as BladDanychJpkFa.
 */
#include "JpkFa.h"

#include "Komunikaty.h"
#include "Pliki.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"

#include <QDir>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

namespace {

fs::path P(const QString& s) { return fs::path(s.toStdString()); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

struct PoleTekstu {
    const char* nazwa;
    QString DaneJpkFa::*pole;
    int dlugosc;
};

constexpr int Tekst = 100;

// Each entry ties a column name to its member of DaneJpkFa and its longest text. A text field
// added to the struct but not here would be neither read, checked nor written.
const PoleTekstu PolaTekstu[] = {
    {"P_19A", &DaneJpkFa::P_19A, Tekst},           {"P_19B", &DaneJpkFa::P_19B, Tekst},
    {"P_19C", &DaneJpkFa::P_19C, Tekst},           {"P_20A", &DaneJpkFa::P_20A, Tekst},
    {"P_20B", &DaneJpkFa::P_20B, Tekst},           {"P_21A", &DaneJpkFa::P_21A, Tekst},
    {"P_21B", &DaneJpkFa::P_21B, Tekst},           {"P_21C", &DaneJpkFa::P_21C, Tekst},
    {"P_22B", &DaneJpkFa::P_22B, 20},              {"P_22C", &DaneJpkFa::P_22C, 20},
    {"P_106E_3A", &DaneJpkFa::P_106E_3A, Tekst},   {"PRZYCZYNAK", &DaneJpkFa::PRZYCZYNAK, Tekst},
    {"NRFAKORYGO", &DaneJpkFa::NRFAKORYGO, 50},    {"OKRESFAKOR", &DaneJpkFa::OKRESFAKOR, 50},
};

xb::Tabela OtworzNaKluczu(const fs::path& plik)
{
    // The index has to exist before the table is opened on its tag, so it is built here when
    // missing.
    IndeksujGdyBrak(plik, xb::tagiJpkFA(), IndeksujJpkFA);
    return xb::Tabela::otworzPlik(plik, xb::Tryb::Wspolny, &xb::tagiJpkFA(), "DO_KLUCZ");
}

// On the last row of the key; false (at end of file) when it has none.
bool OstatniWierszKlucza(xb::Tabela& t, int64_t klucz)
{
    if (!t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)))) return false;
    uint32_t ostatni = t.numerRekordu();
    // The loop ends one row past the key or at end of file, so the last matching record number is
    // kept and returned to. With rows 4, 9 and 12 under the key, the table ends on 12.
    for (t.nastepny(); !t.eof() && t.calkowita("DO_KLUCZ") == klucz; t.nastepny()) ostatni = t.numerRekordu();
    t.idzDo(ostatni);
    return true;
}

}  // namespace

int DlugoscPolaJpkFa(const char* pole)
{
    for (const PoleTekstu& p : PolaTekstu)
        if (std::strcmp(p.nazwa, pole) == 0) return p.dlugosc;
    return 0;
}

DaneJpkFa DaneJpkFaWiersza(const xb::Rekord& r)
{
    DaneJpkFa d;
    for (const PoleTekstu& p : PolaTekstu) d.*p.pole = QString::fromStdString(r.tekst(p.nazwa)).trimmed();
    d.ZALZAPLATA = r.pieniadze("ZALZAPLATA");
    d.ZALPODATEK = r.pieniadze("ZALPODATEK");
    return d;
}

QString PlikJpkFa(const UstawieniaRejestru& u, int rok)
{
    return Q(tessavo::pliki::rozwiaz(P(u.KatalogDanych) / ("JpkFA" + RokTabeli(rok) + ".dbf").toStdString()));
}

DaneJpkFa CzytajJpkFa(const UstawieniaRejestru& u, int rok, int64_t klucz)
{
    const QString plik = PlikJpkFa(u, rok);
    DaneJpkFa d;
    // told, and read as no data: the edit can still be stored (ZapiszJpkFa makes the table)
    if (!tessavo::pliki::istnieje(P(plik))) {
        PokazInformacje(QStringLiteral("Brak pliku ") + QDir::toNativeSeparators(plik));
        return d;
    }
    try {
        xb::Tabela t = OtworzNaKluczu(P(plik));
        if (!OstatniWierszKlucza(t, klucz)) return d;
        d = DaneJpkFaWiersza(t.rekord());
    } catch (const xb::BladXbase& e) {
        throw BladDanychJpkFa(e.what());
    }
    return d;
}

void ZapiszJpkFa(const UstawieniaRejestru& u, int rok, int64_t klucz, const DaneJpkFa& dane)
{
    for (const PoleTekstu& p : PolaTekstu) {
        const QString& w = dane.*p.pole;
        // Length is counted in characters after trimming, the same form that is stored below, so
        // outer spaces do not count against the limit.
        if (w.trimmed().size() > p.dlugosc)
            throw BladDanychJpkFa(QStringLiteral("Pole %1 może mieć najwyżej %2 znaków.")
                                      .arg(QLatin1String(p.nazwa))
                                      .arg(p.dlugosc)
                                      .toStdString());
    }
    // Taken after the length check, so a text that is too long fails without locking the register,
    // and held until the function returns, over both the creation of the table and the write.
    BlokadaRejestru blokada(u, rok);
    const fs::path plik = P(PlikJpkFa(u, rok));
    try {
        // a missing table would drop an edit whose flags are already posted
        PrzygotujTabele(plik, tessavo::pliki::rozwiaz(P(u.KatalogProgramu) / "JpkFA"),
                        QStringLiteral("Tworzenie pliku JpkFA"), xb::tagiJpkFA(), IndeksujJpkFA);
        if (!tessavo::pliki::istnieje(plik))
            throw BladDanychJpkFa(("Nie można utworzyć pliku " + Q(plik) + ".").toStdString());
        xb::Tabela t = OtworzNaKluczu(plik);
        if (OstatniWierszKlucza(t, klucz)) {
            t.edytuj();
        } else {
            t.dopisz();
            t.ustawCalkowita("DO_KLUCZ", klucz);
        }
        try {
            for (const PoleTekstu& p : PolaTekstu) t.ustawTekst(p.nazwa, (dane.*p.pole).trimmed().toStdString());
            t.ustawPieniadze("ZALZAPLATA", dane.ZALZAPLATA);
            t.ustawPieniadze("ZALPODATEK", dane.ZALPODATEK);
            t.zatwierdz();
        } catch (...) {
            // The row may be half filled when a setter throws, so the edit or append is abandoned
            // before the error goes on to the outer handler.
            t.anuluj();
            throw;
        }
    } catch (const xb::BladXbase& e) {
        throw BladDanychJpkFa(e.what());
    }
}
