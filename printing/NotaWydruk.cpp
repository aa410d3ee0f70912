/*
 * Draws a correction note by running its template through InterpreterFaktur switched to the note
 * family, either onto a printer or into the preview. Both entry points only build the output
 * object and hand it to WykonajNote, which runs the template and turns a BladWydruku into an error
 * box. During the run the interpreter calls back into WartoscPolaNoty for the text of each
 * non-literal field.
 */
#include "NotaWydruk.h"

#include "DrukujFakt.h"
#include "Formaty.h"
#include "InterpreterFaktur.h"
#include "Komunikaty.h"
#include "PodgladFakt.h"

namespace tessavo::wydruk {

namespace {

WidokDokumentu WidokNoty(const TUstawienia& ust)
{
    WidokDokumentu w;
    w.Ustawienia = ust;
    return w;
}

// Runs the note template into `wyjscie`; a failure stops the output and is
// shown in the error box.
void WykonajNote(const TUstawienia& ust, WyjscieWydruku& wyjscie, const tessavo::Nota& nota, const QString& wzor)
{
    // Kept as a named local because the interpreter requires its document to outlive it.
    const WidokDokumentu widok = WidokNoty(ust);
    InterpreterFaktur interpreter(widok, wyjscie);
    interpreter.UstawRodzineNoty([&nota](const QString& kod) { return WartoscPolaNoty(kod, nota); });
    try {
        // Declared inside the try block so that it is destroyed before the catch block opens the
        // error box.
        KursorOczekiwania kursor;
        interpreter.Wykonaj(wzor);
    } catch (const BladWydruku& e) {
        wyjscie.przerwij();
        PokazBlad(e.tekst());
    }
}

}  // namespace

QString WartoscPolaNoty(const QString& kod, const tessavo::Nota& nota)
{
    const QString k = kod.toUpper();
    if (k == u"NRN") return nota.NumerNoty;
    if (k == u"MIE") return nota.Miejscowosc;
    if (k == u"DAW") return FormatujDate(nota.DataWystawienia);
    if (k == u"NRF") return nota.NumerFaktury;
    if (k == u"DAF") return FormatujDate(nota.DataFaktury);
    // The remaining codes are two letters and a line digit from 1 to 5: "WY1" gives n = 0, the
    // first line of Wystawca.
    if (k.size() != 3 || k[2] < u'1' || k[2] > u'5') return {};
    const int n = k[2].unicode() - u'1';
    const QString rodzaj = k.left(2);
    const QStringList* pole = rodzaj == u"WY"   ? &nota.Wystawca
                              : rodzaj == u"OD" ? &nota.Odbiorca
                              : rodzaj == u"SP" ? &nota.Sprzedawca
                              : rodzaj == u"NB" ? &nota.Nabywca
                              : rodzaj == u"TK" ? &nota.Korygowana
                              : rodzaj == u"TP" ? &nota.Prawidlowa
                                                : nullptr;
    // A memo may hold fewer than five lines: "TK4" with three stored lines gives n = 3 and yields
    // empty text.
    if (!pole || n >= pole->size()) return {};
    return pole->at(n);
}

void DrukujNote(QPrinter& drukarka, const TUstawienia& ust, const tessavo::Nota& nota, const QString& wzor)
{
    WyjscieDrukarki wyjscie(drukarka, ust);
    WykonajNote(ust, wyjscie, nota, wzor);
}

void PodgladNoty(TMWPrintObject& Podglad, const TUstawienia& ust, const tessavo::Nota& nota, const QString& wzor)
{
    // the note preview draws no logo
    WyjsciePodgladu wyjscie(Podglad, false);
    WykonajNote(ust, wyjscie, nota, wzor);
}

std::unique_ptr<TMWPrintObject> UtworzPodgladNoty()
{
    auto p = UtworzPodgladGlowny();
    p->PaperSize = PaperSizes::PAPER_LETTER;
    return p;
}

}  // namespace tessavo::wydruk
