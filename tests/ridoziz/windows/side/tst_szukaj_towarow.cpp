// The goods window's "Szukaj" through the program's context: the same record
// search as the contractors', over the goods table.
#include "KartotekaTowarow.h"

#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "OknaBoczne.h"
#include "Towary.h"
#include "UslugiProgramu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace towary_testy;

class TestSzukaniaTowarow : public QObject {
    Q_OBJECT

private slots:
    // Name order: Grabie, Łopata, Młotek. "Start at the first" examines the
    // first, also right after a search stopped on it; "No" goes on to the
    // next match; "No" from the last match: nothing more.
    void searchInGoodsWindow()
    {
        FolderyTowarow f;
        f.Dodaj({{1, "Łopata", "ogrodowa"}, {2, "Grabie", "ogrodowe"}, {3, "Młotek", "", "", "T", "29.9"}});
        SzukanyTekst.clear();
        UslugiProgramu u;
        u.Podlacz();
        QStringList znalezione;
        PodstawioneKomunikaty k;
        k->ObsluzOkno([&](QDialog& d) {
            auto& o = static_cast<TFrmTowary&>(d);
            const auto szukaj = [&](int odpowiedz, const QString& tekst) {
                k->Odpowiedz(odpowiedz);
                k->ObsluzOkno([tekst](QDialog& s) {
                    s.findChild<QLineEdit*>("edtSzukaj")->setText(tekst);
                    s.findChild<QPushButton*>("bbtnSzukaj")->click();
                });
                o.bbtnSzukaj->click();
                znalezione << o.dbgTowary->currentIndex().siblingAtColumn(1).data().toString();
            };
            szukaj(WynikTak, QStringLiteral("OGROD"));
            szukaj(WynikTak, QStringLiteral("OGROD"));
            szukaj(WynikNie, QStringLiteral("OGROD"));
            szukaj(WynikNie, QStringLiteral("OGROD"));
            // a price as the user sees it
            szukaj(WynikTak, QStringLiteral("29,9"));
        });
        OtworzTowary(false, QString(), nullptr, u.uslugi());
        QCOMPARE(znalezione, (QStringList{QStringLiteral("Grabie"), QStringLiteral("Grabie"), QStringLiteral("Łopata"),
                                          QStringLiteral("Łopata"), QStringLiteral("Młotek")}));
        int niestety = 0;
        for (const auto& w : k->wywolania())
            niestety += w.tekst == QStringLiteral("Niestety, nie znaleziono szukanej informacji");
        QCOMPARE(niestety, 1);
        QCOMPARE(SzukanyTekst, QStringLiteral("29,9"));
    }
};

QTEST_MAIN(TestSzukaniaTowarow)
#include "tst_szukaj_towarow.moc"
