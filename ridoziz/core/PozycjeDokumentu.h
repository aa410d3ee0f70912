// The lines of the document in progress on the table side: a record as a
// line and back, the line buffer written into a record, the rate proposed for
// a new line, and the operations over the whole working table (insert before
// a line, empty it from the template, set every discount or rate, save to and
// load from a file of lines). No window: the main window asks and tells.
#pragma once

#include "PozycjaDokumentu.h"
#include "RekordPozycji.h"
#include "RachunekEdytora.h"
#include "Tabela.h"

#include <QDate>
#include <QString>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// DO_KLUCZ of the line before which a new line is being inserted.
inline constexpr int64_t ZnacznikWstawiania = 1111;

// A line and a record of the lines layout both ways: RekordPozycji.h.

struct WierszPozycji {
    uint32_t rekord = 0;
    PozycjaDokumentu pozycja;
};
// Every line in record order; the table's position is kept.
std::vector<WierszPozycji> CzytajWszystkiePozycje(tessavo::xbase::Tabela& t);

// The line buffer of the current record (discount aside: it is the record's UPUST).
BuforPozycji BuforZRekordu(const tessavo::xbase::Tabela& t);
// Writes the buffer and the document discount into the record being appended
// or edited: every field of the layout but DO_KLUCZ.
void ZapiszBufor(tessavo::xbase::Tabela& t, const BuforPozycji& b, double upust);
// Writes the goods' names, category, SWW and unit, fields the lines layout
// shares with the goods file, into the record being appended or edited.
void ZapiszOpisTowaru(tessavo::xbase::Tabela& t, const BuforPozycji& b);

struct StawkaIKod {
    QString VAT;
    QString KodJPK;
};
// Rate and JPK code proposed for a new line: by today's date, the seller's VAT
// status, the previous line's rate and code, reverse charge and supply abroad.
StawkaIKod StawkaNowejPozycji(const QDate& dzis, bool zwolnionyzVAT, const QString& ostatniaStawkaVAT,
                             const QString& ostatniKodJPK, bool odwrotneObciazenie, bool dostawaPozaKrajem);

// UPUST of every line; the position is kept. All or none: the table is
// rebuilt beside it ("pozycje_zmieniane.dbf") and renamed over it, so a stop
// or a failure never leaves some lines changed.
void UstawUpustWszystkim(tessavo::xbase::Tabela& t, double upust);
// VAT of every line, the same way.
void UstawStawkeWszystkim(tessavo::xbase::Tabela& t, const QString& vat);

// The last line (just appended) goes before the line marked ZnacznikWstawiania;
// the mark is cleared. The table is rebuilt in `roboczy` and renamed over the
// working table, which stays as it was until then (a stop leaves it so); a
// failure leaves it whole too: the new line then stays last, the mark is
// cleared, and the error is thrown.
void PrzeniesOstatniaPrzedZnaczona(tessavo::xbase::Tabela& t, const std::filesystem::path& roboczy);
// The working lines replaced by `pozycje` whole (a document taken back): the
// table is rebuilt in `roboczy` and renamed over the working table, so a stop
// or a failure leaves the old lines or the new ones, never part of each.
void ZastapPozycje(tessavo::xbase::Tabela& t, const std::vector<PozycjaDokumentu>& pozycje,
                   const std::filesystem::path& roboczy);
// Clears every insert mark (after a cancelled insert).
void ZdejmijZnaczniki(tessavo::xbase::Tabela& t);

// The open table replaced by the complete file `nowy`, reopened in its mode.
// When the rename fails the old table is reopened and the error thrown.
void ZastapTabele(tessavo::xbase::Tabela& t, const std::filesystem::path& nowy);
// Every line gone: the template copied over the table (never half a file).
void WyczyscPozycje(tessavo::xbase::Tabela& t, const std::filesystem::path& szablon);

// The file is not a table of the lines layout.
class NiePlikPozycji : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Fields of the lines layout, by name and type (a file from before the JPK
// code may lack KODJPK).
bool JestUklademPozycji(const std::vector<tessavo::xbase::OpisPola>& pola);
// A copy of the lines in a file of the user's.
void ZapiszPozycjeDoPliku(tessavo::xbase::Tabela& t, const std::filesystem::path& plik);
// The lines of a file of the user's in place of the working ones, fields taken
// by name; the working lines are first copied to `kopia`. The file is checked
// before anything changes: a file that is not a lines table throws
// NiePlikPozycji, a damaged one the engine's error, and the lines stay.
void WczytajPozycjeZPliku(tessavo::xbase::Tabela& t, const std::filesystem::path& plik,
                          const std::filesystem::path& kopia);

// A damaged working lines table the start kept aside.
struct OdlozonePozycje {
    std::filesystem::path plik, odlozony;
    std::string powod;  // the engine's words on the damage, naming the file
};
// The working lines table `plik` opened exclusively, as the start holds it.
// One the engine finds damaged (PlikUszkodzony) is moved aside whole under a
// name that says so (OdlozUszkodzonyPlik: "Pozycje.dbf.uszkodzony", an
// earlier copy never replaced), an empty table is made from `szablon` in its
// place and `odlozone` says what was done: the lines are only the document in
// progress, so the work goes on. Held by another instance: PlikUzywany, as
// the engine throws it; a damaged table that cannot be moved aside:
// PlikUszkodzony saying so and what the user can do.
tessavo::xbase::Tabela OtworzPozycjeRobocze(const std::filesystem::path& plik, const std::filesystem::path& szablon,
                                            std::optional<OdlozonePozycje>& odlozone);
// What the start tells of it: the damage, where the copy is, the empty lines.
QString TekstOdlozonychPozycji(const OdlozonePozycje& o);

// The previous added line's rate and JPK code, proposed for the next one
// (empty at start).
extern QString OstatniaStawkaVAT;
extern QString OstatniKodJPK;
