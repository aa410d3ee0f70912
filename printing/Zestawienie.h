// Statements of the register ("zsv", "zsr"), unpaid lists, payment demands
// and cash receipts ("wzo"): the statement family of templates drawn on the
// common outputs. The register's entries come through ZrodloZestawienia, so
// printing never depends on the register.
#pragma once

#include "Money.h"
#include "Szablon.h"
#include "Ustawienia.h"
#include "Wyjscie.h"

#include <QDate>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessavo::wydruk {

// What the filters of a table read of the current entry.
struct FaktyWpisu {
    bool Zaplacono = false;  // CzyZaplacono
    QDate Termin;            // dTermin; null: none
    QString NIP;             // as stored
    QString Znacznik;        // ZNACZNIK
    QString Waluta;          // WALUTA
};

// The register as a statement reads it. One entry is current at a time; a
// run moves it, and Przywroc() puts view, filter and current entry back.
class ZrodloZestawienia {
public:
    virtual ~ZrodloZestawienia() = default;

    // The text of an entry or window code (NRF, DN1, SNR, MSC, ROK, TYT, ...)
    // of the current entry; empty for a code it does not know.
    virtual QString Pole(const QString& kod) = 0;
    // The exact amount behind an amount code (from the calculated fields);
    // nullopt for a code that is no amount.
    virtual std::optional<tessavo::Money> Kwota(const QString& kod) = 0;
    virtual FaktyWpisu Fakty() = 0;

    // Table walk: the view's entries, or (calyRok) every entry of the year.
    virtual void Pierwszy(bool calyRok) = 0;
    virtual bool Koniec() = 0;
    virtual void Nastepny() = 0;
    // View, filter and current entry as before the run; called after every
    // table too, so that later codes read the entry current before it.
    virtual void Przywroc() = 0;

    // "OPO" / "CPO"; SumaKategorii: nullopt while the items are closed.
    virtual void OtworzPozycje() {}
    virtual void ZamknijPozycje() {}
    virtual std::optional<tessavo::Money> SumaKategorii(const QString& /*kategoria*/) { return std::nullopt; }
};

// Everything of one run that is not the entry.
struct KontekstZestawienia {
    TUstawienia Ustawienia;        // margins, colours, seller, ForceNewPage, pktMarginesDolny
    QString ZnacznikZestawienia;   // limits the statement; blank: no limit
    QString* KategoriaZestawienia = nullptr;  // kept between statements; may be null
    qint64 BiezacyNumerKP = 0;
    QDate BiezacaDataKP;
    QDate Dzis;                    // null: today
    // "KAT": the input box; nullopt is Cancel. Unset: the category stays.
    std::function<std::optional<QString>(const QString& obecna)> PodajKategorie;
    // "NRP" with a blank NIP; unset: dropped.
    std::function<void(const QString& tekst)> PokazInformacje;
};

// The text of a field code for the current entry, compared case-insensitively;
// `LpPozycji` is advanced by "LPO". Unknown codes give the empty text. "UWK",
// the closing note on the amounts, is the run's own: it names the currencies
// of the rows its tables listed but did not sum (each such row's amounts
// carry its currency code).
QString ZmiennaZestawienia(const QString& kod, ZrodloZestawienia& zrodlo, const KontekstZestawienia& k,
                           int& LpPozycji);

// Draws the template on any output (`drukarka`: "KAT", "OPO" and "CPO" act,
// as on the printer). Throws like DrukujZestawienie.
void WykonajZestawienie(WyjscieWydruku& wyjscie, const KontekstZestawienia& k, const QString& wzor,
                        ZrodloZestawienia& zrodlo, bool drukarka);

// Prints the template on `drukarka` (into its PDF file when it is pointed at
// one). Throws BladWydruku (a BladLiczbySzablonu names file, line and field)
// after closing the output; the source is put back in every case.
void DrukujZestawienie(QPrinter& drukarka, const KontekstZestawienia& k, const QString& wzor,
                       ZrodloZestawienia& zrodlo);

// Draws the template on page images in `katalogRoboczy` and turns them into
// "strona<n>.gif"; returns their full paths in page order. Throws like
// DrukujZestawienie; the ".bmp" files are removed either way.
QStringList ObrazyZestawienia(const KontekstZestawienia& k, const QString& wzor, ZrodloZestawienia& zrodlo,
                              const QString& katalogRoboczy);

}  // namespace tessavo::wydruk
