// Windows of other units that the item editor and the lines of the main
// window call: the goods file and its price choice, the pick list, the
// JPK_FA exemption notice and the promotion-fund dialog. One service, so the
// program installs the real windows and tests a scripted fake.
#pragma once

#include "Money.h"

#include <QString>
#include <memory>

class OknaDodatkowe {
public:
    virtual ~OknaDodatkowe() = default;

    // The goods window; in pick mode the KOD of the chosen record, 0 when none.
    virtual qint64 OtworzTowary(bool wybor, const QString& nazwa) = 0;
    // One of two prices; 0 when the choice is cancelled.
    virtual tessavo::Money WybierzCene(tessavo::Money cena1, tessavo::Money cena2) = 0;
    // Towary.dbf of the data folder ready to open with its tags (created,
    // upgraded, indexed); `gdzie` is the third text of its log entries.
    virtual void PrzygotujTowary(const QString& gdzie) = 0;
    // The chosen line of a pick-list file up to its first ":"; empty when
    // cancelled or when the line has no ":".
    virtual QString WybierzZListy(const QString& tytul, const QString& plik, int szerokosc, int wysokosc) = 0;
    // After a line got the rate "zw".
    virtual void PokazInfoZwolnienie() = 0;
    // Edits the fund of the document; true on OK.
    virtual bool EdytujFundusz(QString& nazwa, tessavo::Money& procent) = 0;
    // The note printed under the document ("Dopisz.txt"); true on OK.
    virtual bool EdytujDopisek() { return false; }
};

// What the program has until those windows are built: no goods window (0),
// no price choice (0); the goods table is created from its template and
// indexed when needed; the note, pick-list, fund dialogs and the exemption
// notice (its box kept in NiePokazujJPKFAzwInfo) are the real ones.
class OknaDodatkoweWstepne : public OknaDodatkowe {
public:
    qint64 OtworzTowary(bool wybor, const QString& nazwa) override;
    tessavo::Money WybierzCene(tessavo::Money cena1, tessavo::Money cena2) override;
    void PrzygotujTowary(const QString& gdzie) override;
    QString WybierzZListy(const QString& tytul, const QString& plik, int szerokosc, int wysokosc) override;
    void PokazInfoZwolnienie() override;
    bool EdytujFundusz(QString& nazwa, tessavo::Money& procent) override;
    bool EdytujDopisek() override;
};

struct Uslugi;
// The side windows of the context; the initial ones when it has none.
OknaDodatkowe& OknaDodatkoweProgramu(const Uslugi& uslugi);
