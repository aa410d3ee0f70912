// Commands of the register window whose work belongs to other windows
// (items, hand-back, copying, statements, cash receipts, exports, JPK). The
// caller fills what exists; an empty one tells the user the command is not
// available yet. Each gets the year shown and the entry's KLUCZ taken before
// anything else ran.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

struct UslugiRejestru {
    using Polecenie = std::function<void(QWidget* okno, int rok, int64_t klucz)>;
    Polecenie Wydruki;          // "Wydruki"
    Polecenie Email;            // "E-mail"
    Polecenie Pozycje;          // "Pozycje", Enter, double click
    Polecenie KopiujDokumenty;  // "Kopiuj dokumenty"
    Polecenie UzyjPonownie;     // "Drukuj/użyj ponownie"
    Polecenie SzybkiWydruk;     // "Ponowny szybki wydruk"
    Polecenie Korekta;          // "Dok.korygujący"
    Polecenie DrukKP;           // "Druk KP"
    Polecenie Eksport;          // "Eksport"
    Polecenie DoArkusza;        // "Do arkusza"
    Polecenie JPK;              // "JPK"
    Polecenie KorektaJPKFA;     // JPK_FA supplementary data
    Polecenie KorektaJPKVAT;    // GTU and other codes
    Polecenie DodajRecznie;     // manual entry

    // Number of the document last issued since the program started (bottom bar).
    QString OstatnioDrukowana;
};

// Told only where a caller left a service of the context empty; the program fills every one.
inline const QString TekstNiedostepne = QStringLiteral("Ta funkcja jest niedostępna.");
