// The services context: what windows and logic reach out through when the
// work belongs to another window, the desktop or a service outside. The
// program makes one in main.cpp with its real windows and hands it to the
// main window, which passes it on to every entry routine it calls; tests make
// one with fakes. The program fills every member; a service left empty (in a
// test) does what the program can do without that window, so a window opened
// with the empty context still works.
//
// The message boxes and the desktop shell are the shared routines' own
// services (SerwisKomunikatowProgramu, SerwisPowloki): the program installs
// their window implementations once at start, next to this context.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct KursWaluty;
class OknaDodatkowe;
namespace tessavo::wydruk {
struct WidokDokumentu;
}
namespace tessavo::xbase {
class Tabela;
}

// A company-register answer for one NIP.
struct DanePodmiotuGUS {
    bool Error = false;
    QString ErrorInfo;
    QString Nazwa;
    QString Adres;
    QString KodPocztowy;
    QString MiejscowoscPoczty;
};

// Windows of other units the issue calls.
struct UslugiWydania {
    // Builds the after-correction lines of a correction in progress (the
    // corrections window fills it).
    std::function<void()> PrzeliczKorekte;
    // The register window reopened after a quick reprint; true when it handed
    // back a document to issue at once (the register window fills it).
    std::function<bool()> OtworzRejestr;
    // Deletes the old page images.
    std::function<void()> CzyscWydruki;
    // Renders the document as page images numbered from `strona` on and
    // leaves `strona` at the number of the last page drawn; with an address
    // the pages are sent by e-mail. False when it failed. Empty: e-mail says
    // it is not available.
    std::function<bool(const tessavo::wydruk::WidokDokumentu&, const QString& wzor, const QString& email, int& strona)>
        WydrukGraficzny;
    // Prints one copy; `plikPDF` not empty: into that PDF file. Empty: the
    // kept printer (the main window puts it in when the program gives none).
    // Gives why the copy did not come, empty when it did.
    std::function<QString(const tessavo::wydruk::WidokDokumentu&, const QString& wzor, const QString& plikPDF)>
        DrukujKopie;
    // The PDF file of a print to PDF, proposing `proponowany`; empty when the
    // user cancelled.
    std::function<QString(const QString& proponowany)> WybierzPlikPDF;
    // Why the next copy cannot be printed (into `plikPDF` when not empty);
    // empty when it can. Asked before posting and before every copy. Empty
    // function: nothing to check.
    std::function<QString(const QString& plikPDF)> SprawdzDrukarke;
};

struct Uslugi {
    // ---- Dialogs of the document header -------------------------------------------
    // Date, rate, table and unit of a currency; false when cancelled. Empty:
    // cancelled.
    std::function<bool(const QString& waluta, KursWaluty& kurs)> EdytujKursWaluty;
    // The JPK_FA data dialogs part 1 and 2, the GTU dialog and the payer
    // dialog edit the document's values in Ustawienia in place; the two the
    // settings record does not hold come from the caller's document: the
    // advance invoice numbers (part 1) and the internal-document flag (GTU),
    // changed only on OK. False when cancelled. Empty: cancelled (the program
    // installs the JPK_FA and GTU dialogs of ridoziz/windows/jpkfa and the
    // payer dialog, EdytujDanePlatnika).
    std::function<bool(QString& numeryFakturZaliczkowych)> EdytujDaneJpkFA1;
    std::function<bool()> EdytujDaneJpkFA2;
    std::function<bool(bool& dokumentWewnetrzny)> EdytujKodyGTU;
    std::function<bool()> EdytujPlatnika;

    // ---- Dialogs the settings dialog opens ---------------------------------------
    // The JPK_FA data dialog, part 1 or 2, in its defaults mode on
    // Ustawienia.DefJPKFA; false when cancelled. Empty: cancelled.
    std::function<bool(int czesc)> EdytujDomyslneJpkFa;
    // Names of the installed printers. Empty: the system's list.
    std::function<QStringList()> Drukarki;

    // ---- Contractors and the company register -------------------------------------
    // The contractors list of a kind; in pick mode the KOD of the chosen one,
    // 0 when none. Empty: none (the program fills it with its window).
    std::function<int(QChar rodzaj, bool wybor)> OtworzKontrahentow;
    // Company data by the digits of a NIP; a failure to reach the service is
    // thrown. Empty: a connection error.
    std::function<DanePodmiotuGUS(const QString& nip)> PobierzDaneGUS;
    // The record search of the contractors and goods lists over the table
    // from the record after the current one (on the first record, that one
    // too unless the last search stopped there); true when it moved to a
    // matching record. Empty: finds nothing. The program installs the search
    // dialog (SzukajWSlowniku).
    std::function<bool(tessavo::xbase::Tabela&)> SzukajKontrahenta;
    // The correction note for a contractor, given the seller's and the
    // contractor's "#"-separated texts. Empty: says it is not available.
    std::function<void(const QString& sprzedawca, const QString& kontrahent)> NotaKorygujaca;

    // ---- Side windows of the lines -------------------------------------------------
    // The goods file, price choice, pick list, notices and the note dialog.
    // Null: what the program has now (see OknaDodatkoweWstepne).
    std::shared_ptr<OknaDodatkowe> Okna;

    // ---- Issuing -------------------------------------------------------------------
    UslugiWydania Wydanie;
};

// The context with nothing installed. Never changed: a test that needs a fake
// makes a context of its own.
const Uslugi& UslugiPuste();

// The header dialogs through the context; false (cancelled) when not installed.
bool EdytujKursWaluty(const Uslugi& u, const QString& waluta, KursWaluty& kurs);
bool EdytujDaneJpkFA1(const Uslugi& u, QString& numeryFakturZaliczkowych);
bool EdytujDaneJpkFA2(const Uslugi& u);
bool EdytujKodyGTU(const Uslugi& u, bool& dokumentWewnetrzny);
bool EdytujPlatnika(const Uslugi& u);
// The company-register lookup of the context; not installed: an error is thrown.
DanePodmiotuGUS PobierzDaneGUS(const Uslugi& u, const QString& nip);
