// "Wydruki" and "E-mail" of the register window: a statement of the view
// printed (or into a PDF file) or sent as page images. The chooser lives with
// the main window, so it comes in from the caller.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TfrmRejestrFaktur;
struct UslugiRejestru;
struct UstawieniaRejestru;
class WidokRejestru;

namespace tessavo::wydruk {
class ZrodloZestawienia;
struct KontekstZestawienia;
}

// What the chooser confirmed.
struct WybranyFormularz {
    QString Wzor;                 // full path of the template
    QString ZnacznikZestawienia;  // the marker that limits the statement
    bool DrukDoPDF = false;       // the PDF button was used
};

// The chooser for a kind ("zsv", "zsr", "@zsv", "@zsr") with the forms folder
// (also set in KatalogFormularzy) and the proposed marker; nullopt when cancelled.
using WybierzZestawienie = std::function<std::optional<WybranyFormularz>(
    QWidget* okno, const QString& rodzaj, const QString& katalogFormularzy, const QString& znacznik)>;

// The forms folder of a year: the program folder, "form2011" above 2010,
// "form2013" above 2012.
QString KatalogFormularzyRoku(const QString& katalogProgramu, int rok);

// The PDF file's name, asked right after the chooser (dialog "dlgPlikPDF")
// with `proponowany` in the Documents folder; an existing file is replaced
// only when the user says so. Empty when cancelled. The dialog is titled by
// what is saved: a cash receipt when `proponowany` is NazwaPlikuPDFKP, else
// a statement.
QString PodajPlikPDFZestawienia(QWidget* okno, const QString& proponowany = QStringLiteral("Zestawienie.pdf"));
inline const QString NazwaPlikuPDFKP = QStringLiteral("KP.pdf");
inline const QString TytulPlikuPDFZestawienia = QStringLiteral("Zapisz zestawienie do pliku PDF");
inline const QString TytulPlikuPDFKP = QStringLiteral("Zapisz KP do pliku PDF");

// A PDF file named inside the data or the program folder is refused: the
// refusal's text naming it, empty when the file may be written.
QString OdmowaPlikuPDF(const UstawieniaRejestru& u, const QString& plik);

// The statement family's run of `wzor` on the system's printer, or, with a
// `plikPDF`, into that file: written beside and renamed, so a failed run keeps
// the earlier file. Throws BladWydruku, or std::runtime_error naming the file
// when it cannot be renamed in.
void DrukujZestawienieDoPDF(const QString& plikPDF, const tessavo::wydruk::KontekstZestawienia& k, const QString& wzor,
                            tessavo::wydruk::ZrodloZestawienia& zrodlo);

// The view's rows as a statement reads them, current entry `wiersz`; `rok` and
// `miesiac` ("I - XII" for the whole year) as the window shows them, and
// `nazwaMiesiaca` the name in its month list, which DWS prints also while the
// whole year shows (empty: `miesiac`). The view is only read: its filter and
// the window's current entry never move.
std::unique_ptr<tessavo::wydruk::ZrodloZestawienia> ZrodloZWidoku(const UstawieniaRejestru& u, WidokRejestru& widok,
                                                                  size_t wiersz, int rok, const QString& miesiac,
                                                                  const QString& nazwaMiesiaca = {});

void bbtnDrukujClick(TfrmRejestrFaktur& okno, const WybierzZestawienie& wybierz);
void bbtnEmailClick(TfrmRejestrFaktur& okno, const WybierzZestawienie& wybierz);

// Fills the seam's "Wydruki" and "E-mail" with the two above.
void UstawZestawienia(UslugiRejestru& uslugi, WybierzZestawienie wybierz);
