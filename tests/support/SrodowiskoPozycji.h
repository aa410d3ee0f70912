// Shared by the window tests of the document lines: a fresh program, data and
// working folder, scripted windows of other units, the editor driven as a user
// would, and python3-dbfread reading back the tables we wrote.
#pragma once

#include "CzytajDbf.h"
#include "EdytujTowar.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "OknaDodatkowe.h"
#include "PoleLiczbowe.h"
#include "Pliki.h"
#include "Sciezki.h"
#include "Start.h"
#include "SzablonyProgramu.h"
#include "TymczasowyKatalog.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"
#include "Uslugi.h"

#include <QComboBox>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <deque>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
namespace xb = tessavo::xbase;
using tessavo::Money;

inline Money M(const char* t) { return *Money::parse(t); }

// The other units' windows, answered from a script and recorded.
class NagrywaneOkna : public OknaDodatkoweWstepne {
public:
    std::deque<qint64> kodyTowarow;
    std::deque<Money> wybraneCeny;
    std::deque<QString> wyboryZListy;
    QList<std::pair<Money, Money>> cenyDoWyboru;
    struct Lista {
        QString tytul, plik;
        int szerokosc = 0, wysokosc = 0;
    };
    QList<Lista> listy;
    int informacjeOZwolnieniu = 0;
    bool funduszOK = false;
    QString nazwaFunduszu;
    Money procentFunduszu;

    qint64 OtworzTowary(bool, const QString&) override
    {
        if (kodyTowarow.empty()) return 0;
        const qint64 k = kodyTowarow.front();
        kodyTowarow.pop_front();
        return k;
    }
    Money WybierzCene(Money c1, Money c2) override
    {
        cenyDoWyboru.append({c1, c2});
        if (wybraneCeny.empty()) return {};
        const Money c = wybraneCeny.front();
        wybraneCeny.pop_front();
        return c;
    }
    QString WybierzZListy(const QString& tytul, const QString& plik, int s, int w) override
    {
        listy.append({tytul, plik, s, w});
        if (wyboryZListy.empty()) return {};
        const QString t = wyboryZListy.front();
        wyboryZListy.pop_front();
        return t;
    }
    void PokazInfoZwolnienie() override { ++informacjeOZwolnieniu; }
    bool EdytujFundusz(QString& nazwa, Money& procent) override
    {
        if (!funduszOK) return false;
        nazwa = nazwaFunduszu;
        procent = procentFunduszu;
        return true;
    }
};

// A services context whose side windows are recorded; the other services are
// the test's to fill.
class PodstawioneOkna {
public:
    PodstawioneOkna() : okna_(std::make_shared<NagrywaneOkna>()) { uslugi.Okna = okna_; }
    NagrywaneOkna* operator->() { return okna_.get(); }

    Uslugi uslugi;

private:
    std::shared_ptr<NagrywaneOkna> okna_;
};

// Program folder with the templates and the shipped pick list, data and
// working folders; the folder globals point at them.
inline void PrzygotujKatalogi(const TymczasowyKatalog& k)
{
    const fs::path program = k / "program";
    UtworzSzablony(program);
    fs::copy_file(fs::path(TESSAVO_DANE_PROGRAMU) / "JPKKolumny.txt", program / "JPKKolumny.txt");
    fs::create_directories(k / "dane");
    fs::create_directories(k / "rob");
    KatalogProgramu = Q(program) + '/';
    KatalogDanych = Q(k / "dane");
    KatalogRoboczy = Q(k / "rob");
}

// Starts the program on those folders as it starts for a user: the working
// folder "rob" on its command line, the home folder "dom".
inline WynikStartu StartujProgram(const TymczasowyKatalog& k)
{
    ParametryStartu start;
    start.katalogProgramu = Q(k / "program");
    start.parametry = {Q(k / "rob")};
    start.katalogDomowy = Q(k / "dom");
    return InicjalizujZmienne(start);
}

// Types as the keyboard would, Polish letters too (the text is replaced).
inline void Wpisz(QLineEdit* p, const QString& tekst)
{
    p->selectAll();
    QTest::keyClick(p, Qt::Key_Backspace);
    for (QChar z : tekst) {
        if (z.unicode() < 0x80) {
            QTest::keyClick(p, z.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, p, Qt::Key_unknown, QString(z), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, p, Qt::Key_unknown, QString(z), Qt::NoModifier);
        }
    }
}

inline void WybierzStawke(TfrmEdytujTowar& o, const QString& stawka)
{
    o.cbVAT->setCurrentIndex(o.cbVAT->findText(stawka));
}

// The next dialog run through the message service is the item editor: `akcja`
// plays the user, then OK is pressed (unless the action closed it itself).
inline void ObsluzEdytor(NagrywaneKomunikaty& k, std::function<void(TfrmEdytujTowar&)> akcja, bool ok = true)
{
    k.ObsluzOkno([akcja, ok](QDialog& d) {
        auto* o = qobject_cast<TfrmEdytujTowar*>(&d);
        QVERIFY(o);
        akcja(*o);
        if (ok && o->isVisible()) o->bbtnOK->click();
    });
}

