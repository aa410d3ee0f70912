// Text (dot-matrix) printers: the Polish-letter conversions, the expansion of
// an "igłowa" template into "Wydruk.txt" and the raw job to a CUPS queue.
#pragma once

#include "WidokDokumentu.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessavo::wydruk {

// Printer bytes of a text. Mazovia ("M") and code page 852 ("L") map the
// Polish letters to their bytes and characters above U+00FF to 0; "G" prints
// each Polish letter as its base letter, backspace and a mark; anything else
// writes code page 1250.
QByteArray KonwersjaMazowia(const QString& tekst);
QByteArray KonwersjaLatin(const QString& tekst);
QString KonwersjaNadpisanie(const QString& tekst);
QString BezPolskichLiter(const QString& tekst);
QByteArray KonwertujPolskieZnaki(const QString& tekst, const QString& PolskieZnaki);

// The job bytes of a text-printer template for the document: ESC "O",
// ESC "0", then every written line with CR LF. `dopiski` are the notes lines
// of "<dop,00>". Throws BladWydruku (a non-numeric width, an unreadable
// template) before anything is written.
QByteArray RozwinSzablonTekstowy(const WidokDokumentu& dok, const QString& sciezkaSzablonu,
                                 const QStringList& dopiski);

// Expands the template into "Wydruk.txt" of the working folder, replacing it
// whole; returns its path. Throws BladWydruku.
QString ZapiszWydrukTekstowy(const WidokDokumentu& dok, const QString& sciezkaSzablonu);

// A spooler that takes a file as a raw job.
class KolejkaSurowa {
public:
    virtual ~KolejkaSurowa() = default;
    // The queue's name; empty for the system's default destination.
    // Returns false when the job was refused.
    virtual bool Wyslij(const QString& kolejka, const QString& nazwaZadania, const QString& plik) = 0;
};

// CUPS through libcups, with the "raw" option; never a shell.
class KolejkaCups : public KolejkaSurowa {
public:
    bool Wyslij(const QString& kolejka, const QString& nazwaZadania, const QString& plik) override;
};

// Sends a text file as a raw job named "Ridoziz"; false when refused.
bool DrukujPlikTekstowy(KolejkaSurowa& spooler, const QString& kolejka, const QString& plik);

}  // namespace tessavo::wydruk
