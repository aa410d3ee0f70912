// The interpreter of the invoice-family templates (invoices, bills and their
// corrections): one run draws one copy of the document in progress on an
// output. The common commands ("PRT", "TEX", "TXP", "LIN", "REC") and the
// family's own ("LOF", "LON", "PLB", "PLE", "LOG", "K2P", "P2P", "S2P",
// "PZC", "PZK", "DOP", "DPX", "POD").
#pragma once

#include <optional>
#include <vector>

#include "Szablon.h"
#include "WidokDokumentu.h"
#include "Wyjscie.h"

#include <functional>
#include <memory>

namespace tessavo::wydruk {

class InterpreterFaktur {
public:
    // Both must outlive the interpreter. The document is only read; the lines
    // tables of a correction are read through the interpreter's own cursor.
    InterpreterFaktur(const WidokDokumentu& dokument, WyjscieWydruku& wyjscie);
    ~InterpreterFaktur();
    InterpreterFaktur(const InterpreterFaktur&) = delete;
    InterpreterFaktur& operator=(const InterpreterFaktur&) = delete;

    // Draws the template. An error (a malformed number, an unreadable logo
    // or lines table) throws BladWydruku after the output was closed with
    // przerwij(); the logo's shift never outlives a run.
    void Wykonaj(const QString& sciezkaSzablonu);

    // A warning that does not stop the run (text, caption): the caller shows
    // it; without a handler it is dropped. The interpreter shows nothing.
    using Ostrzezenie = std::function<void(const QString& tekst, const QString& tytul)>;
    void UstawOstrzezenia(Ostrzezenie f);

    // The correction-note family: only "PRT", "TEX", "TXP", "LIN" and "REC"
    // act and a text field that is not a literal is resolved by `pole`; no
    // notes, no credit line, no QR code. The document gives only the settings.
    using PoleNoty = std::function<QString(const QString& kod)>;
    void UstawRodzineNoty(PoleNoty pole);

    // The state the last run ended in.
    bool BezPZK() const;
    bool LogoWczytane() const;
    int LpPozycji() const;

private:
    struct Przebieg;
    std::unique_ptr<Przebieg> p_;
};

// A field value on one printed line: every line break of a multi-line value
// (the correction texts of the header memos) becomes a blank, so its lines
// neither run together nor move a text printer's paper.
QString TekstWJednejLinii(QString tekst);

// A text-printer template: its file name (without the folder) contains "igłowa".
bool SzablonDrukarkiIglowej(const QString& sciezka);

// The lines of a lines-layout table of the working folder ("korekta.dbf",
// "pokorekcie.dbf"), read through a cursor of our own; nullopt when missing.
// A table that cannot be read stops the run (BladWydruku naming the file).
std::optional<std::vector<WierszPozycji>> CzytajPozycjeZPliku(const WidokDokumentu& dok, const char* nazwa);

}  // namespace tessavo::wydruk
