// The register's three hand-back commands: "Drukuj/użyj ponownie", "Ponowny
// szybki wydruk" and "Dok.korygujący". They ask their questions, write the
// working files ("reuse.dbf", "korekta.dbf", "Dopisz.txt"), give the record to
// the main window through PrzejecieDokumentu and close the register window.
#pragma once

#include "PowrotDokumentu.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

// What the main window lends the register for a hand-back.
struct PrzejecieDokumentu {
    // Takes the record over into the document in progress.
    std::function<void(const DokumentZRejestru&)> PrzejmijDokumentZRejestru;
    QString NazwaSprzedawcy1;  // the seller the main window issues as now
    QString PlikKontrahentow;  // kontrah.dbf of the contractor folder
    QString KatalogRoboczy;
    bool PozwalajNaKorekteDoKorekty = false;
};

// "Korekta do <number>": the kind of a correction.
class TfrmCzyKorekte : public QDialog {
public:
    explicit TfrmCzyKorekte(const QString& numer, QWidget* rodzic = nullptr);
    QLabel* lblTekst = nullptr;
    QPushButton* btnZwrot = nullptr;
    QPushButton* btnKorektaCeny = nullptr;
    QPushButton* btnAnuluj = nullptr;
    // "Z", "K", or "A" when cancelled or closed any other way
    QString Wynik = QStringLiteral("A");
};

// "Z" (returned or added items), "K" (price) or "A" (cancelled).
QString WybierzRodzajKorekty(const QString& numer, QWidget* rodzic = nullptr);

// Reuse of entry `klucz` of year `rok`; with `szybki` (quick reprint) nothing
// is asked and the dates and numbers are always passed. True when the
// document was handed back (the register window `okno` is then closed).
bool bbtnReUseClick(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz, bool szybki,
                    const PrzejecieDokumentu& p);
// The quick reprint: the reuse without questions.
bool actDirectPrintExecute(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz,
                           const PrzejecieDokumentu& p);
// A correcting document for the entry. True when it was handed back.
bool bbtnKorektaClick(QWidget* okno, const UstawieniaRejestru& u, int rok, int64_t klucz, const PrzejecieDokumentu& p);
