/*
 * Stores and looks up the exchange rates of foreign-currency documents in one table per year.
 * Writing goes from ZapisKursWaluty, which decides whether a rate is due, through
 * UtworzPlikWltExt, which makes the table and index if missing, to DopiszKursWaluty, which appends
 * the row. Reading goes by document key (GetKursWltExt over CzytajKursWltExt) or by date and
 * currency (WyszukajKurs, OstatniaJednostka). Rows are appended and not replaced, so a key can
 * occur several times and the last one counts. The year passed for writing must be the one later
 * used for reading by key.
 */
#include "KursyWalut.h"
#include "Konwersje.h"
#include "Rejestr.h"

#include "Log.h"
#include "Pliki.h"
#include "Pomocnicze.h"
#include "Tabela.h"
#include "Tabele.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace xb = tessavo::xbase;
namespace pl = tessavo::pliki;
namespace fs = std::filesystem;

namespace {

using konwersje::P;
QString Q(const std::string& s) { return QString::fromStdString(s); }

// An invalid QDate becomes an empty table date, and DataQt turns it back, so a missing date
// survives the round trip.
xb::Data DataDbf(const QDate& d) { return d.isValid() ? xb::Data(d.year(), d.month(), d.day()) : xb::Data(); }
QDate DataQt(const xb::Data& d) { return d.pusta() ? QDate() : QDate(d.rok, d.miesiac, d.dzien); }

// Puts `zrodlo` (a finished file) at `cel` only when no file of that name
// exists: another workstation may have just created the table.
void PolozJesliBrak(const fs::path& zrodlo, const fs::path& cel)
{
    // A hard link fails with EEXIST instead of replacing a file, which a rename would do. EEXIST
    // counts as success, since the table is then there. The result is settled before unlink, which
    // may change errno.
    const bool ok = ::link(zrodlo.c_str(), cel.c_str()) == 0 || errno == EEXIST;
    ::unlink(zrodlo.c_str());
    if (!ok) throw std::runtime_error("Nie można utworzyć pliku " + cel.string());
}

}  // namespace

QString NazwaPlikuWltExt(int rok)
{
    // Two digits with a leading zero: 2024 gives 24 and 2005 gives 05. Adding 100 before the
    // second remainder keeps a negative year from giving a negative number.
    return QStringLiteral("WltExt%1.dbf").arg(((rok % 100) + 100) % 100, 2, 10, QChar(u'0'));
}

void UtworzPlikWltExt(const QString& folderDanych, const QString& folderProgramu, int rok)
{
    const fs::path folder = P(folderDanych);
    const QString nazwa = QStringLiteral("wltext%1.dbf").arg(((rok % 100) + 100) % 100, 2, 10, QChar(u'0'));
    if (!pl::znajdzWKatalogu(folder, nazwa.toStdString())) {
        const fs::path cel = folder / nazwa.toStdString();
        ZapiszLog(QStringLiteral("Tworzenie pliku "), Q(cel.string()), QString());
        // The table is built under a name of its own, with the process id in it, so other
        // workstations do not find a half-copied file under the final name.
        const fs::path tymczasowy = folder / (nazwa.toStdString() + ".nowy" + std::to_string(::getpid()));
        std::error_code ec;
        // A leftover of that name would make copy_file fail, as it does not overwrite by default.
        // Having nothing to remove is no error here.
        fs::remove(tymczasowy, ec);
        if (const auto szablon = pl::znajdzWKatalogu(P(folderProgramu), "wltext.dbf")) {
            if (!fs::copy_file(*szablon, tymczasowy, ec) || ec)
                throw std::runtime_error("Nie można skopiować wzorca " + szablon->string());
        } else {
            xb::Tabela::utworz(tymczasowy, xb::ukladWltExt());
        }
        PolozJesliBrak(tymczasowy, cel);
    }
    // Runs for a table that was already there too, so one that has lost its index gets it back.
    IndeksujGdyBrak(folder / nazwa.toStdString(), xb::tagiWltExt(), IndeksujWltExt);
}

void DopiszKursWaluty(const QString& folderDanych, const QString& folderProgramu, int rokRejestru,
                      const RekordKursu& r)
{
    // Makes sure the table and its index exist before they are opened with the tag.
    UtworzPlikWltExt(folderDanych, folderProgramu, rokRejestru);
    xb::Tabela t = xb::Tabela::otworz(P(folderDanych), NazwaPlikuWltExt(rokRejestru).toStdString(),
                                      xb::Tryb::Wspolny, &xb::tagiWltExt(), "DO_KLUCZ");
    t.dopisz();
    try {
        t.ustawCalkowita("DO_KLUCZ", r.Klucz);
        t.ustawTekst("WALUTA", r.Waluta.toStdString());
        t.ustawPieniadze("KURS", r.Kurs);
        t.ustawCalkowita("JEDNOSTKA", r.Jednostka);
        t.ustawTekst("TABELA", r.Tabela.toStdString());
        t.ustawPieniadze("NETTO", r.NettoPLN);
        t.ustawPieniadze("VAT", r.VATPLN);
        t.ustawDate("DATA", DataDbf(r.Data));
        t.zatwierdz();
    } catch (...) {
        // Gives up the half-filled new record before the error goes on to the caller.
        t.anuluj();
        throw;
    }
    t.zamknij();
}

std::optional<RekordKursu> CzytajKursWltExt(const QString& folderDanych, int rok, int klucz)
{
    xb::Tabela t = xb::Tabela::otworz(P(folderDanych), NazwaPlikuWltExt(rok).toStdString(), xb::Tryb::Wspolny,
                                      &xb::tagiWltExt(), "DO_KLUCZ");
    std::optional<RekordKursu> wynik;
    // a seek, not a filter: a filter reads the table from its end, which made
    // a month's JPK pass quadratic
    bool jest = t.szukaj(xb::WartoscKlucza(static_cast<long long>(klucz)));
    // equal keys keep their record order under the tag, so the last is the newest
    while (jest) {
        // The end of the key's run shows only after stepping past it, so the position is
        // remembered first. With the key in records 4 and 9, the loop steps from 4 to 9, then onto
        // another key or the end, and goes back to 9.
        const auto nr = t.numerRekordu();
        t.nastepny();
        if (t.eof() || t.calkowita("DO_KLUCZ") != klucz) {
            t.idzDo(nr);
            break;
        }
    }
    if (jest) {
        RekordKursu r;
        r.Klucz = klucz;
        r.Waluta = Q(t.tekst("WALUTA"));
        r.Kurs = t.pieniadze("KURS");
        r.Jednostka = static_cast<int>(t.calkowita("JEDNOSTKA"));
        r.Tabela = Q(t.tekst("TABELA"));
        r.NettoPLN = t.pieniadze("NETTO");
        r.VATPLN = t.pieniadze("VAT");
        r.Data = DataQt(t.data("DATA"));
        wynik = r;
    }
    t.zamknij();
    return wynik;
}

std::optional<RekordKursu> WyszukajKurs(const UstawieniaRejestru& u, const QDate& data, const QString& waluta)
{
    const QString w = waluta.trimmed();
    // Without a date or a currency there is nothing to search for, so no table is opened.
    if (!data.isValid() || w.isEmpty()) return std::nullopt;
    const fs::path folder = P(u.KatalogDanych);
    const std::string nazwa = NazwaPlikuWltExt(data.year()).toStdString();
    // a year without its table has no stored rate; it is not created here
    if (!pl::znajdzWKatalogu(folder, nazwa)) return std::nullopt;
    xb::Tabela t = xb::Tabela::otworz(folder, nazwa, xb::Tryb::Wspolny, &xb::tagiWltExt(), "DATA");
    // the key padded to the field, so "EU" cannot find "EUR"
    const int szerokosc = t.szerokosc("WALUTA");
    std::string klucz = w.toStdString();
    if (int(klucz.size()) < szerokosc) klucz.append(size_t(szerokosc) - klucz.size(), ' ');
    std::optional<RekordKursu> wynik;
    // The record found is compared again by date and by trimmed currency, so a seek that lands on
    // a near match does not return another currency's rate.
    if (t.szukaj(DataRRRRMMDD(data).toStdString() + klucz) && DataQt(t.data("DATA")) == data
        && Q(t.tekst("WALUTA")).trimmed() == w) {
        RekordKursu r;
        r.Klucz = static_cast<int>(t.calkowita("DO_KLUCZ"));
        r.Waluta = w;
        r.Kurs = t.pieniadze("KURS");
        r.Jednostka = static_cast<int>(t.calkowita("JEDNOSTKA"));
        r.Tabela = Q(t.tekst("TABELA")).trimmed();
        r.NettoPLN = t.pieniadze("NETTO");
        r.VATPLN = t.pieniadze("VAT");
        r.Data = data;
        wynik = r;
    }
    t.zamknij();
    return wynik;
}

std::optional<int> OstatniaJednostka(const UstawieniaRejestru& u, const QDate& data, const QString& waluta)
{
    const QString w = waluta.trimmed();
    if (!data.isValid() || w.isEmpty()) return std::nullopt;
    const fs::path folder = P(u.KatalogDanych);
    // The year before is tried when the date's year has no table and also when its table holds no
    // fitting row, as can happen early in January.
    for (int rok : {data.year(), data.year() - 1}) {
        const std::string nazwa = NazwaPlikuWltExt(rok).toStdString();
        if (!pl::znajdzWKatalogu(folder, nazwa)) continue;
        xb::Tabela t = xb::Tabela::otworz(folder, nazwa, xb::Tryb::Wspolny, &xb::tagiWltExt(), "DATA");
        // a year's rates are few: the latest one not after the date, the last stored of a day
        QDate najnowsza;
        std::optional<int> jednostka;
        for (t.pierwszy(); !t.eof(); t.nastepny()) {
            if (Q(t.tekst("WALUTA")).trimmed() != w) continue;
            const QDate d = DataQt(t.data("DATA"));
            const int j = static_cast<int>(t.calkowita("JEDNOSTKA"));
            // For 15 May, with rates of 3, 10 and 20 May stored, the 20th is too late and the 10th
            // wins over the 3rd. An equal date is not skipped, so a later row of the same day
            // replaces the earlier one. Units of 0 or less are passed over.
            if (!d.isValid() || d > data || j <= 0 || (najnowsza.isValid() && d < najnowsza)) continue;
            najnowsza = d;
            jednostka = j;
        }
        t.zamknij();
        if (jednostka) return jednostka;
    }
    return std::nullopt;
}

bool PrzeliczanyNaPLN(const UstawieniaRejestru& u, const QString& waluta)
{
    const QString w = waluta.trimmed();
    return u.RidozizWalutowe && u.PrzeliczajNaPLN && !w.isEmpty() && w != QLatin1String("PLN");
}

void ZapisKursWaluty(const UstawieniaRejestru& u, const QString& walutaDokumentu, int rokRejestru, int AKlucz,
                     const QDate& AData, const QString& AWaluta, tessavo::Money AKurs, int AJednostka,
                     const QString& ATabela, tessavo::Money ANettoPLN, tessavo::Money AVATPLN,
                     bool AWymuszoneWprowadzenieReczne)
{
    // `walutaDokumentu` only decides whether to record; the currency stored is `AWaluta`. A forced
    // entry skips the test, settings included.
    if (!AWymuszoneWprowadzenieReczne && !PrzeliczanyNaPLN(u, walutaDokumentu)) return;
    UtworzPlikWltExt(u.KatalogDanych, u.KatalogProgramu, rokRejestru);
    // The values fill RekordKursu by position, so they must follow the order of its fields.
    // Swapping the two amounts at the end would still compile.
    DopiszKursWaluty(u.KatalogDanych, u.KatalogProgramu, rokRejestru,
                     {AKlucz, AData, AWaluta, AKurs, AJednostka, ATabela, ANettoPLN, AVATPLN});
}

bool GetKursWltExt(const QString& katalogDanych, int ARok, int AKlucz, QString& AWaluta, tessavo::Money& AKurs,
                   int& AJednostka, QString& ATabela, QDate& AData)
{
    // The PLN amounts of the record are not passed on; a caller that needs them has to use
    // CzytajKursWltExt.
    const std::optional<RekordKursu> r = CzytajKursWltExt(katalogDanych, ARok, AKlucz);
    // `AData` keeps what the caller had in it, so only the returned value tells whether a rate was
    // found.
    if (!r) {
        AWaluta.clear();
        ATabela.clear();
        AKurs = tessavo::Money();
        AJednostka = 0;
        return false;
    }
    AWaluta = r->Waluta;
    AKurs = r->Kurs;
    AJednostka = r->Jednostka;
    ATabela = r->Tabela;
    AData = r->Data;
    return true;
}
