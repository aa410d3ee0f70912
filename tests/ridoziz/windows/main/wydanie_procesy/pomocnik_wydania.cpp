// One workstation for the concurrent issue test: opens the main window on its
// own working folder and the shared data folder, then issues documents with
// "&Drukuj" until `ile` of them are posted. The chooser accepts the proposed
// number without printing; a proposal another workstation took meanwhile
// moves on to the next free number, which the program says in a box (counted,
// not an error); a same-number dialog, should one come, is cancelled and the
// next proposal tried.
// Arguments: program folder, working folder, data root, count, issue date
// (yyyy-MM-dd), buyer name, and optionally "czekaj": the first chooser then
// prints "WYBOR <proposed number>" and waits for a line on stdin before it
// confirms. Exit 0 when all were posted; every message box and unexpected
// dialog goes to stderr; an error box, or any other box while issuing, makes
// the exit code non-zero. Prints "GOTOWE" when the window is ready and starts
// issuing when a line arrives on stdin.
#include "Drukuj.h"
#include "Komunikaty.h"
#include "MainFrm.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "Kontrolki.h"
#include "Money.h"
#include "PowtNum.h"
#include "Start.h"
#include "Ustawienia.h"
#include "WidokDokumentu.h"
#include "Wydanie.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <iostream>
#include <string>

namespace {

// Answers the dialogs by their kind and records everything else.
class SkryptWydania : public SerwisKomunikatow {
public:
    QStringList komunikaty, bledy;
    int wybory = 0, powtorzenia = 0, przenumerowania = 0;
    // the first chooser waits for the test's line before it confirms
    bool czekaj = false;
    // Start-up may inform (first run on a fresh data folder); issuing the
    // document scripted here shows no box at all.
    bool wydawanie = false;

    int PokazKomunikat(const QString& tekst, const QString& tytul, int flagi) override
    {
        QString t = QStringLiteral("[%1] %2").arg(tytul.trimmed(), tekst);
        t.replace(QLatin1String("\r\n"), QLatin1String(" / "));
        komunikaty << t;
        const bool przenumerowano = OpiszFlagi(flagi).ikona == OpisFlag::Ikona::Informacja
                                    && tekst.contains(QStringLiteral("otrzymał następny wolny numer: "));
        if (wydawanie && przenumerowano) ++przenumerowania;
        else if (wydawanie || OpiszFlagi(flagi).ikona == OpisFlag::Ikona::Stop)
            bledy << QStringLiteral("komunikat ") + t;
        return OpiszFlagi(flagi).wynikZamkniecia;
    }

    int WykonajOkno(QDialog& okno) override
    {
        okno.setResult(QDialog::Rejected);
        okno.show();
        if (auto* f = qobject_cast<TfrmDrukuj*>(&okno)) {
            ++wybory;
            const auto e = f->FileListBox1->findItems(QStringLiteral("Faktura.fkt"), Qt::MatchFixedString);
            if (e.isEmpty()) {
                bledy << QStringLiteral("brak wzoru Faktura.fkt na liście");
            } else {
                f->FileListBox1->setCurrentItem(e.first());
                f->cbNieDrukuj->setChecked(true);
                if (czekaj) {
                    czekaj = false;
                    std::cout << "WYBOR " << f->rxseBiezacyNr->value() << std::endl;
                    std::string dalej;
                    std::getline(std::cin, dalej);
                }
                f->bbtnOK->click();
            }
        } else if (auto* p = qobject_cast<TfrmPowtNumer*>(&okno)) {
            ++powtorzenia;
            p->btnAnuluj->click();
        } else {
            bledy << QStringLiteral("nieoczekiwane okno ") + okno.objectName();
        }
        if (okno.isVisible()) okno.reject();
        return okno.result();
    }
};

void DopiszLinie(TMainFrm& o, const char* nazwa, int ilosc, const char* cena)
{
    auto& t = o.apPozycje;
    t.dopisz();
    t.ustawTekst("TOWAR1", nazwa);
    t.ustawLiczbe("ILOSC", ilosc);
    t.ustawPieniadze("C_JEDN_NET", *tessavo::Money::parse(cena));
    t.ustawTekst("VAT", "23");
    t.zatwierdz();
    o.panelPozycji().UstawPrzyciskiPozycji();
    o.panelSum().PrzeliczSumy();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 7) {
        std::cerr << "uzycie: pomocnik_wydania program roboczy dane ile data nabywca\n";
        return 2;
    }
    const int ile = a[4].toInt();
    const QDate data = QDate::fromString(a[5], Qt::ISODate);
    if (ile < 1 || !data.isValid()) return 2;

    auto wlasny = std::make_unique<SkryptWydania>();
    SkryptWydania& skrypt = *wlasny;
    skrypt.czekaj = a.size() > 7 && a[7] == u"czekaj";
    auto poprzedni = UstawSerwisKomunikatow(std::move(wlasny));

    int wydrukowane = 0;
    Uslugi uslugi;
    uslugi.Wydanie.DrukujKopie = [&wydrukowane](const tessavo::wydruk::WidokDokumentu&, const QString&,
                                                         const QString&) {
        ++wydrukowane;
        return QString();
    };

    ParametryStartu p;
    p.katalogProgramu = a[1];
    p.katalogDomowy = a[2];
    p.parametry = {a[2], a[3]};
    if (InicjalizujZmienne(p) != WynikStartu::Dalej) return 3;

    int zaksiegowane = 0, proby = 0;
    {
        TMainFrm okno(uslugi);
        bool otwarte = okno.FormCreate();
        // set before FormShow, which asks for the seller's data when none is set
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Sklep Testowy");
        otwarte = otwarte && okno.FormShow();
        if (!otwarte) {
            for (const QString& b : skrypt.komunikaty) std::cerr << "KOMUNIKAT: " << b.toStdString() << '\n';
            return 4;
        }
        Kontrolka<QDateEdit>(okno, "dtpDataWyst")->setDate(data);
        Kontrolka<QDateEdit>(okno, "dtpDataSprze")->setDate(data);
        Kontrolka<QLineEdit>(okno, "edtNazwa1")->setText(a[6]);
        DopiszLinie(okno, "Papier", 2, "12.50");
        DopiszLinie(okno, "Toner", 1, "99.99");

        // ready; the issuing starts on the test's signal, so that both
        // workstations issue at the same time
        std::cout << "GOTOWE" << std::endl;
        std::string start;
        std::getline(std::cin, start);

        // A number taken by the other workstation costs one more try; the
        // bound only stops a loop that never posts.
        const int limit = ile * 20;
        skrypt.wydawanie = true;
        while (zaksiegowane < ile && proby < limit && skrypt.bledy.isEmpty()) {
            ++proby;
            const int wybory = skrypt.wybory, powtorzenia = skrypt.powtorzenia;
            okno.bbtnDrukujClick();
            if (!skrypt.bledy.isEmpty()) break;
            if (skrypt.wybory != wybory + 1) {
                skrypt.bledy << QStringLiteral("okno wyboru formularza pokazane %1 razy")
                                    .arg(skrypt.wybory - wybory);
                break;
            }
            if (skrypt.powtorzenia == powtorzenia) ++zaksiegowane;
        }
        if (zaksiegowane < ile && skrypt.bledy.isEmpty())
            skrypt.bledy << QStringLiteral("po %1 probach zaksiegowano tylko %2").arg(proby).arg(zaksiegowane);
        if (wydrukowane != 0)
            skrypt.bledy << QStringLiteral("wydrukowano %1 kopii mimo \"Nie drukuj\"").arg(wydrukowane);
    }
    // keeps the script alive for the report below
    auto nasz = UstawSerwisKomunikatow(std::move(poprzedni));

    std::cout << "ZAKSIEGOWANE " << zaksiegowane << " PROBY " << proby << " POWTORZENIA " << skrypt.powtorzenia
              << " PRZENUMEROWANIA " << skrypt.przenumerowania << std::endl;
    for (const QString& b : skrypt.komunikaty) std::cerr << "KOMUNIKAT: " << b.toStdString() << '\n';
    for (const QString& b : skrypt.bledy) std::cerr << "BLAD: " << b.toStdString() << '\n';
    return skrypt.bledy.isEmpty() ? 0 : 1;
}
