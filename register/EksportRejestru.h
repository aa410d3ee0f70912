// The register's exports of the window's view: the dBASE table for a
// spreadsheet program ("Rejestr_<miesiąc>_<rok>.dbf") and the workbook
// "eksport.xls". Windowless: the caller asks, shows progress and opens.
#pragma once

#include "PolaRejestru.h"
#include "Rejestr.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>

class WidokRejestru;

// One register entry as both exports write it: stored fields and the
// calculated ones of PoliczPolaRejestru.
struct WierszEksportu {
    QString NrFakt, SPRZNAZWA1, NAZWA1, NAZWA2, NAZWA3, ADRES, NIP, PLATNOSC;
    QString PLATNAZWA1, PLATNAZWA2, PLATNAZWA3, PLATADRES, PLATNIP, WALUTA, ZNACZNIK, KODYGTU;
    QDate DataWystawienia;  // null: the year, MIESIAC and DZIEN form no day
    QDate DATASPRZ, dTermin;  // null: empty
    int TERMIN = 0;
    tessavo::Money NETTO_NIEP, NETTO_ZW, NETTO_0, Netto, VAT, Brutto, ZAPLACONO;
    std::array<tessavo::Money, 8> NETTO{}, VAT_r{}, Brutto_r{};  // by StawkiRejestru
};

// The entries to export, in order: how many, and the i-th. `kolejno`, when
// set, hands every entry in order to its argument, faster than one by one,
// and stops when that returns false.
struct ZrodloEksportu {
    size_t liczba = 0;
    std::function<WierszEksportu(size_t)> wiersz;
    std::function<void(const std::function<bool(WierszEksportu&&)>&)> kolejno;
};

// The rows of the window's view of year `rok`, the fields always computed.
ZrodloEksportu ZrodloZWidoku(const UstawieniaRejestru& u, WidokRejestru& widok, int rok);

// Called after each entry with the count done; false stops the export.
using PostepEksportu = std::function<bool(size_t zrobione)>;
// Called once per entry whose date of issue is impossible (the export goes on).
using BlednaDataEksportu = std::function<void(const WierszEksportu&)>;

// The export was stopped by the user; nothing was replaced.
class EksportPrzerwany : public std::runtime_error {
public:
    EksportPrzerwany() : std::runtime_error("eksport przerwany") {}
};
// The export could not be written; the Polish message names the file.
class BladEksportu : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Rejestr_" + month name as shown + "_" + year + ".dbf".
QString NazwaEksportuDbf(const QString& miesiac, int rok);
inline const QString NazwaEksportuXls = QStringLiteral("eksport.xls");

// A target that lies inside the data or the program folder, links resolved:
// exports never write among the program's own files.
bool CelWKataloguProgramu(const UstawieniaRejestru& u, const std::filesystem::path& cel);

// What exports killed part-way left in `folder` (their hidden
// ".Rejestr_<month>_<year>.dbf.tmp", and the engine's temporary file beside
// it), when no export holds it and it has not changed for a minute;
// ZapiszEksportDbf calls it first.
void UsunPozostawioneEksporty(const std::filesystem::path& folder);

// The dBASE table at `cel`, written beside, synced and renamed into place (an
// earlier file stays until the new one is complete). `bezPolskich` off: every text in
// code page 852 (language byte 0x64); on: code page 1250 (0xC8) with the
// converted fields passed through `bezPolskichLiter`. Throws BladEksportu,
// EksportPrzerwany.
void ZapiszEksportDbf(const UstawieniaRejestru& u, const ZrodloEksportu& z, const std::filesystem::path& cel,
                      bool bezPolskich, const std::function<QString(const QString&)>& bezPolskichLiter,
                      const PostepEksportu& postep = {}, const BlednaDataEksportu& blednaData = {});

// One BIFF8 sheet holds rows 0..65535: two title rows and this many entries.
inline constexpr size_t NajwiecejWpisowArkusza = 65534;
// "Do arkusza" with more entries than one sheet holds.
QString TekstZaDuzoDoArkusza(size_t liczba);

// The workbook at `cel`, written beside and renamed into place. Throws
// BladEksportu (also for more than NajwiecejWpisowArkusza entries, before
// anything is written), EksportPrzerwany.
void ZapiszEksportXls(const UstawieniaRejestru& u, const ZrodloEksportu& z, const std::filesystem::path& cel,
                      const PostepEksportu& postep = {}, const BlednaDataEksportu& blednaData = {});

inline const QString TekstBlednejDatyEksportu = QStringLiteral("Błędny zapis w rejestrze. Proszę go usunąć.");
inline const QString TekstZamknijArkusz =
    QStringLiteral("Proszę zamknąć poprzedni arkusz eksportu lub zapisać go pod inną nazwą");
