// The items window of a register entry: values by the register's item rule,
// layout and price format by settings, the profit toggle.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "MainFrm.h"
#include "PozyReje.h"
#include "Rejestr.h"
#include "PozycjeRejestru.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "SrodowiskoPozycji.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "Zrzuty.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// The key ties the header and its item together: init() writes the header under it for month 3,
// day 5. The foreign item gets Klucz + 1, so a window that ignored the key would show two rows and
// fail the row count.
const int64_t Klucz = 2026030502;

// One item of the entry (3 x 3,3333 at 23%, bought at 2,5000) and one of another entry.
void Zasiej()
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru rok(u, 2026);
    // QVERIFY returns from this helper alone: the calling test is marked failed but goes on
    // running, so a failed seed can be followed by further failures that merely result from it.
    QVERIFY(rok.OtworzRok(2026));
    // The items table is opened by path with its tags and DO_KLUCZ, the field that carries the
    // header's key in each item.
    auto t = tessavo::xbase::Tabela::otworzPlik(rok.PlikPozycji(), tessavo::xbase::Tryb::Wspolny,
                                                &tessavo::xbase::tagiPozycjiRejestru(), "DO_KLUCZ");
    const std::pair<const char*, int64_t> pozycje[] = {{"Śrubokręt", Klucz}, {"Obcy", Klucz + 1}};
    for (const auto& [towar, klucz] : pozycje) {
        t.dopisz();
        t.ustawTekst("TOWAR1", towar);
        t.ustawLiczbe("ILOSC", 3);
        // The figures the tests expect follow from these fields: 3 x 3.3333 = 9.9999, shown as
        // 10,00 net and, with 23% added, 12,30 gross; 3 x 2.5000 = 7.50 of purchase value, which
        // leaves a profit of 2.50.
        t.ustawPieniadze("C_JEDN_NET", M("3.3333"));
        t.ustawPieniadze("ZAKUP", M("2.5000"));
        t.ustawTekst("VAT", "23");
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.zatwierdz();
    }
}

// The data folder is read at each call rather than kept in a constant, so the path follows the
// folder in force when a test asks for it.
fs::path Plik(const char* nazwa) { return fs::path(KatalogDanych.toStdString()) / nazwa; }

// The entry's header in the register of `rok`, and one more item of it.
void ZasiejNaglowek(int rok, int64_t klucz, int miesiac, int dzien)
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru r(u, rok);
    QVERIFY(r.OtworzRok(rok));
    // This is a reference to the register table held by `r`, so it must not be used once `r` has
    // gone out of scope.
    auto& n = r.Rejestr();
    n.dopisz();
    n.ustawCalkowita("KLUCZ", klucz);
    n.ustawCalkowita("MIESIAC", miesiac);
    n.ustawCalkowita("DZIEN", dzien);
    n.ustawCalkowita("NUMER", 9);
    // This number and the buyer below make up the caption expected in zRejestru(). The tests that
    // go through Pokaz() pass "FV 2/2026" themselves, so there the caption does not come from this
    // record.
    n.ustawTekst("NUMERFAKT", QStringLiteral("FV 9/%1").arg(rok).toStdString());
    n.ustawTekst("NAZWA1", "Zakład Łąkowy");
    n.ustawPieniadze("NETTO_23", M("10.00"));
    n.zatwierdz();
}

// Appends one item, quantity 1 at 5 net and 8% VAT, to the items file given by path. Taking the
// path instead of a year lets a test add to whichever year's file it needs.
void DodajPozycje(const fs::path& plik, int64_t klucz, const char* towar, const char* zakup)
{
    auto t = tessavo::xbase::Tabela::otworzPlik(plik, tessavo::xbase::Tryb::Wspolny,
                                                &tessavo::xbase::tagiPozycjiRejestru(), "DO_KLUCZ");
    t.dopisz();
    t.ustawTekst("TOWAR1", towar);
    t.ustawLiczbe("ILOSC", 1);
    t.ustawPieniadze("C_JEDN_NET", M("5"));
    t.ustawPieniadze("ZAKUP", M(zakup));
    t.ustawTekst("VAT", "8");
    // The code is filled in here, while the items of Zasiej() leave it empty. A correction of this
    // item therefore replaces an existing code, and the row beside it can be checked to have
    // stayed empty.
    t.ustawTekst("KODJPK", "K_10");
    t.ustawCalkowita("DO_KLUCZ", klucz);
    t.zatwierdz();
}

// The records python3-dbfread reads, by field name.
QList<QJsonObject> Rekordy(const fs::path& plik)
{
    QList<QJsonObject> w;
    for (const auto& r : CzytajPrzezDbfread(plik)) w << r.toObject();
    return w;
}

// Reads the first row alone; another row has to be read through item() directly. A missing cell
// item gives a null string, which QCOMPARE treats as equal to an empty one, so comparing with
// empty text does not prove that the item exists.
QString Komorka(TfrmPozRejestr& o, const char* pole)
{
    auto* k = o.dbgPozRejestr->item(0, o.Kolumna(pole));
    return k ? k->text() : QString();
}

}  // namespace

// QObject has to stay the first base class, as moc requires. The second base supplies the scripted
// message boxes, the main window and the recorded pick lists that the tests use.
class TestPozycjeRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    // Opens the items window of the entry and runs `akcja` on it.
    void Pokaz(std::function<void(TfrmPozRejestr&)> akcja, bool rolnicza = false)
    {
        bool byl = false;
        // The handler is registered before the window is opened, because PokazPozycje() does not
        // come back until the window has been dealt with. That also makes it sound to capture the
        // locals by reference.
        k().ObsluzOkno([&](QDialog& d) {
            auto* o = dynamic_cast<TfrmPozRejestr*>(&d);
            // On another kind of window the cast gives null and QVERIFY leaves the lambda alone;
            // `byl` then stays false and the check at the end of Pokaz() fails as well.
            QVERIFY(o);
            byl = true;
            akcja(*o);
        });
        QVERIFY(PokazPozycje(UstawieniaRejestruProgramu(), rolnicza, 2026, Klucz, QStringLiteral("FV 2/2026"), nullptr,
                             [this](const QString& t, const QString& p, int s, int w) {
                                 return (*okna_)->WybierzZListy(t, p, s, w);
                             }));
        // Without this check a window that never opened would let a test pass, since none of the
        // checks inside `akcja` would have run.
        QVERIFY(byl);
    }

    // Runs `korekta` in the items window; afterwards python3-dbfread shows
    // only `pole` of record `rekord` (from 0) changed to `wartosc` (nullptr:
    // nothing) and the register's header file as it was.
    void Korekta(std::function<void(TfrmPozRejestr&)> korekta, const char* pole, const QString& wartosc,
                 qsizetype rekord = 0)
    {
        // Both tables are read before the window opens. The items are compared by value through a
        // reader independent of the program's own table code, the headers as raw bytes.
        const auto przed = Rekordy(Plik("P_reje26.dbf"));
        const std::string naglowki = Bajty(Plik("N_reje26.dbf"));
        Pokaz(korekta);
        const auto po = Rekordy(Plik("P_reje26.dbf"));
        QCOMPARE(po.size(), przed.size());
        for (qsizetype r = 0; r < po.size(); ++r)
            for (const QString& p : przed[r].keys()) {
                // toString() gives an empty string for a JSON value that is not a string, so
                // `wartosc` has to be the text the reader delivers, such as "3.3333" with a dot.
                // With `pole` null each field of each record falls to the comparison below.
                if (r == rekord && pole && p == QLatin1String(pole)) QCOMPARE(po[r][p].toString(), wartosc);
                else QVERIFY2(po[r][p] == przed[r][p], qPrintable(p));
            }
        // Comparing bytes is stricter than comparing records: even a rewrite of the header table
        // that leaves its values equal but changes a byte fails here.
        QVERIFY(Bajty(Plik("N_reje26.dbf")) == naglowki);
    }

private slots:
    void init()
    {
        Przygotuj();
        // When the main window does not start, the seeding below is skipped.
        if (!UruchomOkno()) return;
        Zasiej();
        ZasiejNaglowek(2026, Klucz, 3, 5);
    }

    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // the next init() starts from a closed environment.
    void cleanup() { Zamknij(); }

    void wartosciIZysk()
    {
        Pokaz([&](TfrmPozRejestr& o) {
            QCOMPARE(o.windowTitle(), QStringLiteral("Towary/usługi --> FV 2/2026"));
            QCOMPARE(o.dbgPozRejestr->rowCount(), 1);
            QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Śrubokręt"));
            QCOMPARE(Komorka(o, "Netto"), QStringLiteral("10,00"));
            QCOMPARE(Komorka(o, "Brutto"), QStringLiteral("12,30"));
            // The stored 3.3333 is shown with two decimals here; ukladWedlugUstawien() covers the
            // other settings.
            QCOMPARE(Komorka(o, "C_JEDN_NET"), QStringLiteral("3,33"));
            for (const char* p : {"WartoscZakupu", "Zysk", "SWW", "JM", "ZAKUP", "WNETTO", "TLUSZCZ"})
                QVERIFY2(o.dbgPozRejestr->isColumnHidden(o.Kolumna(p)), p);
            QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("Netto")));
            o.miZysk->trigger();
            QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("Zysk")));
            // A column can be unhidden and still have zero width, which the user would see as
            // missing, so the width is checked apart from the hidden flag.
            QVERIFY(o.dbgPozRejestr->columnWidth(o.Kolumna("Zysk")) > 0);
            QCOMPARE(Komorka(o, "WartoscZakupu"), QStringLiteral("7,50"));
            // The profit is the net value less the purchase value: 10,00 - 7,50 = 2,50.
            QCOMPARE(Komorka(o, "Zysk"), QStringLiteral("2,50"));
            // the header lays out shown columns on the next pass of the event loop
            QCoreApplication::processEvents();
            o.dbgPozRejestr->scrollToItem(o.dbgPozRejestr->item(0, o.Kolumna("TOWAR1")));
            QVERIFY(o.grab().save(SciezkaZrzutu(QStringLiteral("pozycje-rejestru.png"))));
            o.miZysk->trigger();
            QVERIFY(o.dbgPozRejestr->isColumnHidden(o.Kolumna("Zysk")));
        });
        // The item was triggered twice, on and off, yet the sum must have been told once: hiding
        // the columns gives no message. The whole log is scanned, so a second message would be
        // counted wherever it stood.
        int informacje = 0;
        for (const auto& w : k().wywolania())
            if (w.tekst == QStringLiteral("Suma zysku dla tego dokumentu to: 2,50")) {
                QCOMPARE(w.tytul, QStringLiteral(" INFORMACJA"));
                ++informacje;
            }
        QCOMPARE(informacje, 1);
    }

    void ukladWedlugUstawien_data()
    {
        QTest::addColumn<int>("miejsca");
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<bool>("rolnicza");
        QTest::addColumn<QString>("cena");
        QTest::newRow("0 miejsc") << 0 << false << false << QStringLiteral("3");
        QTest::newRow("4 miejsca, zwolniony") << 4 << true << false << QStringLiteral("3,3333");
        // With eight places set, the price still shows the four decimals it is stored with and is
        // not padded with zeros.
        QTest::newRow("8 miejsc, rolnicza") << 8 << false << true << QStringLiteral("3,3333");
    }
    void ukladWedlugUstawien()
    {
        QFETCH(int, miejsca);
        QFETCH(bool, zwolniony);
        QFETCH(bool, rolnicza);
        QFETCH(QString, cena);
        // The settings are changed in a local copy handed to PokazPozycje(), so the program's own
        // settings stay as they were for the next data row.
        UstawieniaRejestru u = UstawieniaRejestruProgramu();
        u.CenaIloscMiejsc = miejsca;
        u.ZwolnionyzVAT = zwolniony;
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto& o = dynamic_cast<TfrmPozRejestr&>(d);
            byl = true;
            QCOMPARE(Komorka(o, "C_JEDN_NET"), cena);
            // For a seller exempt from VAT the net column is hidden and the gross column is headed
            // simply "Wartość", as there is no tax to tell the two apart.
            QCOMPARE(o.dbgPozRejestr->isColumnHidden(o.Kolumna("Netto")), zwolniony);
            QCOMPARE(o.dbgPozRejestr->horizontalHeaderItem(o.Kolumna("Brutto"))->text(),
                     zwolniony ? QStringLiteral("Wartość") : QStringLiteral("Wartość brutto"));
            QCOMPARE(o.dbgPozRejestr->isColumnHidden(o.Kolumna("TLUSZCZ")), !rolnicza);
        });
        QVERIFY(PokazPozycje(u, rolnicza, 2026, Klucz, QString()));
        // If no window opened, the last recorded message is printed as the likeliest explanation
        // of why.
        QVERIFY2(byl, qPrintable(k().wywolania().back().tekst));
    }

    // "Korekta ceny zakupu": four decimals typed; both profit columns shown
    // and the profit told again.
    void korektaCenyZakupu()
    {
        Korekta(
            [&](TfrmPozRejestr& o) {
                // The handler for the price dialog is queued before the menu item is triggered,
                // because trigger() does not return until that dialog has been closed.
                k().ObsluzOkno([&](QDialog& d) {
                    auto& c = dynamic_cast<TfrmKorektaWartosciZakupu&>(d);
                    QCOMPARE(c.windowTitle(), QStringLiteral("Korekta ceny zakupu"));
                    QCOMPARE(c.findChild<QGroupBox*>()->title(), QStringLiteral("Podaj cenę zakupu"));
                    QCOMPARE(c.rxceCenaZakupu->text(), QStringLiteral("2,5000"));
                    // The field is emptied and then typed into key by key, so the text passes
                    // through the editor's own keyboard handling instead of being set directly.
                    c.rxceCenaZakupu->clear();
                    QTest::keyClicks(c.rxceCenaZakupu, QStringLiteral("3,3333"));
                    c.adjustSize();
                    QVERIFY(c.grab().save(SciezkaZrzutu(QStringLiteral("korekta-ceny-zakupu.png"))));
                    c.bbtnOK->click();
                });
                o.miKorektaCeny->trigger();
                QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("WartoscZakupu")));
                QVERIFY(!o.dbgPozRejestr->isColumnHidden(o.Kolumna("Zysk")));
                QCOMPARE(Komorka(o, "Netto"), QStringLiteral("10,00"));
                QCOMPARE(Komorka(o, "Brutto"), QStringLiteral("12,30"));
                // The new purchase value is 3 x 3.3333 = 9.9999, shown as 10,00. It equals the net
                // value, so the profit falls to 0,00.
                QCOMPARE(Komorka(o, "WartoscZakupu"), QStringLiteral("10,00"));
                QCOMPARE(Komorka(o, "Zysk"), QStringLiteral("0,00"));
                // wide enough for the values beside the profit
                o.resize(1400, 260);
                QCoreApplication::processEvents();
                o.dbgPozRejestr->scrollToItem(o.dbgPozRejestr->item(0, o.Kolumna("TOWAR1")));
                QVERIFY(o.grab().save(SciezkaZrzutu(QStringLiteral("pozycje-rejestru-zysk.png"))));
            },
            "ZAKUP", QStringLiteral("3.3333"));
        QCOMPARE(k().wywolania().last().tekst, QStringLiteral("Suma zysku dla tego dokumentu to: 0,00"));
        // OK on the price as it stands keeps its four decimals
        Korekta(
            [&](TfrmPozRejestr& o) {
                k().ObsluzOkno([&](QDialog& d) {
                    auto& c = dynamic_cast<TfrmKorektaWartosciZakupu&>(d);
                    QCOMPARE(c.rxceCenaZakupu->text(), QStringLiteral("3,3333"));
                    c.bbtnOK->click();
                });
                o.miKorektaCeny->trigger();
            },
            nullptr, {});
        // A null field name above proves merely that nothing changed; this pins the value that was
        // kept, so a price cut to two decimals by the first correction would be noticed.
        QCOMPARE(Rekordy(Plik("P_reje26.dbf"))[0]["ZAKUP"].toString(), QStringLiteral("3.3333"));
    }

    // "Korekta kodu JPK VAT (K_xx)": the program folder's list; a cancelled
    // choice changes nothing.
    void korektaKoduJPK()
    {
        (*okna_)->wyboryZListy = {QStringLiteral(" k_19"), QString()};
        Korekta(
            [&](TfrmPozRejestr& o) {
                // The first scripted choice is " k_19", with a blank in front and a small letter.
                // It has to be stored as K_19, so the code is trimmed and put in capitals on the
                // way.
                o.miKorektaJPK->trigger();
                QCOMPARE(Komorka(o, "KODJPK"), QStringLiteral("K_19"));
                // The second scripted choice is a null string, the cancelled list; the code set a
                // moment ago must survive it.
                o.miKorektaJPK->trigger();
                QCOMPARE(Komorka(o, "KODJPK"), QStringLiteral("K_19"));
            },
            "KODJPK", QStringLiteral("K_19"));
        const auto& listy = (*okna_)->listy;
        // Both openings of the list are recorded, the cancelled one included.
        QCOMPARE(listy.size(), 2);
        QCOMPARE(listy[0].tytul, QStringLiteral(" Wskaż kod JPK dla tej pozycji"));
        // The two paths are compared in absolute form, so a folder spelled relatively in one of
        // them makes no difference.
        QCOMPARE(QFileInfo(listy[0].plik).absoluteFilePath(),
                 QFileInfo(KatalogProgramu + QStringLiteral("JPKKolumny.txt")).absoluteFilePath());
        QVERIFY(QFile::exists(listy[0].plik));
        QCOMPARE(listy[0].szerokosc, 900);
        QCOMPARE(listy[0].wysokosc, 500);
    }

    // "Korekta I linii nazwy towaru" through the input box; a character
    // outside code page 1250 refused naming TOWAR1.
    void korektaNazwy()
    {
        const auto wpisz = [&](const QString& tekst) {
            // The text is captured by value because the handler runs later, when `wpisz` has
            // already returned.
            k().ObsluzOkno([tekst](QDialog& d) {
                auto& w = dynamic_cast<QInputDialog&>(d);
                QCOMPARE(w.windowTitle(), QStringLiteral("Modyfikacja nazwy towaru"));
                QCOMPARE(w.labelText(), QStringLiteral("Proszę wprowadzić/skorygować nazwę: "));
                // This holds at both openings: the refused name of the first round must not have
                // been stored, so the second round still starts from "Śrubokręt".
                QCOMPARE(w.textValue(), QStringLiteral("Śrubokręt"));
                w.setTextValue(tekst);
                w.accept();
            });
        };
        Korekta(
            [&](TfrmPozRejestr& o) {
                wpisz(QStringLiteral("Śruba → 中"));
                o.miKorektaNazwy->trigger();
                QVERIFY(k().wywolania().last().tekst.contains(QStringLiteral("TOWAR1")));
                QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Śrubokręt"));
            },
            nullptr, {});
        Korekta(
            [&](TfrmPozRejestr& o) {
                wpisz(QStringLiteral("Wkrętak żółty"));
                o.miKorektaNazwy->trigger();
                QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Wkrętak żółty"));
            },
            "TOWAR1", QStringLiteral("Wkrętak żółty"));
    }

    // After a correction the grid shows the item it was made on; Esc closes.
    void korektaZostajeNaPozycjiIEsc()
    {
        // The new item becomes the third record of the file (index 2, after the foreign one) but
        // the second row of the grid (index 1), since the foreign item is not listed. Hence
        // selectRow(1) below and record 2 in the closing arguments.
        DodajPozycje(Plik("P_reje26.dbf"), Klucz, "Druga", "1");
        (*okna_)->wyboryZListy = {QStringLiteral("K_20")};
        Korekta(
            [&](TfrmPozRejestr& o) {
                QCOMPARE(o.dbgPozRejestr->rowCount(), 2);
                o.dbgPozRejestr->selectRow(1);
                o.miKorektaJPK->trigger();
                QCOMPARE(o.dbgPozRejestr->currentRow(), 1);
                QCOMPARE(o.dbgPozRejestr->item(1, o.Kolumna("KODJPK"))->text(), QStringLiteral("K_20"));
                QCOMPARE(o.dbgPozRejestr->item(0, o.Kolumna("KODJPK"))->text(), QString());
                QSignalSpy zamkniete(&o, &QDialog::rejected);
                QTest::keyClick(&o, Qt::Key_Escape);
                QCOMPARE(zamkniete.count(), 1);
            },
            "KODJPK", QStringLiteral("K_20"), 2);
    }

    // From the register window: the caption names the entry's number and
    // buyer, read by its key; the pick list is the main window's.
    void zRejestru()
    {
        const QDate dzis = QDate::currentDate();
        // the last day a month can have: the last row of the month's view
        const int64_t klucz = int64_t(dzis.month()) * 100000000 + 28000000;
        // Day 28 exists in every month, so the header is valid whenever the test runs. In March,
        // for example, the key is 3 x 100000000 + 28000000 = 328000000. As in Zasiej(), the year
        // is opened through RokRejestru before the items file is opened by path.
        ZasiejNaglowek(dzis.year(), klucz, dzis.month(), 28);
        const UstawieniaRejestru u = UstawieniaRejestruProgramu();
        DodajPozycje(PlikPozycjiRejestru(u, dzis.year()), klucz, "Z rejestru", "1");
        (*okna_)->wyboryZListy = {QStringLiteral("K_21: dostawa")};
        bool byl = false;
        // Two handlers are nested: the outer one receives the register window and, before
        // triggering "miPozycje" there, queues the inner one for the items window. `byl` is set in
        // the inner one, so it proves that both windows opened.
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            k().ObsluzOkno([&](QDialog& p) {
                auto& o = dynamic_cast<TfrmPozRejestr&>(p);
                byl = true;
                QCOMPARE(o.windowTitle(), QStringLiteral("Towary/usługi --> FV 9/%1 dla Zakład Łąkowy").arg(dzis.year()));
                QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Z rejestru"));
                o.miKorektaJPK->trigger();
                // The chosen line was "K_21: dostawa"; only the code before the colon goes into
                // the field.
                QCOMPARE(Komorka(o, "KODJPK"), QStringLiteral("K_21"));
            });
            r->miPozycje->trigger();
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);
    }

    // Only the staging items table: it becomes the items table, nothing is
    // shown this time; the next opening shows its items.
    void tylkoPoczekalnia()
    {
        fs::rename(Plik("P_reje26.dbf"), Plik("p2026.dbf"));
        // The index is removed along with the renamed table, so none is left that belongs to a
        // table no longer there.
        fs::remove(Plik("P_reje26.nsx"));
        const qsizetype przed = k().wywolania().size();
        QVERIFY(!PokazPozycje(UstawieniaRejestruProgramu(), false, 2026, Klucz, QString()));
        QCOMPARE(k().wywolania().size(), przed);
        QVERIFY(k().okna().isEmpty() || !k().okna().contains(QStringLiteral("frmPozRejestr")));
        QVERIFY(!fs::exists(Plik("p2026.dbf")));
        // The seeded item is found again under the regular name, so the staging file was taken
        // over with its records and not just deleted.
        Pokaz([&](TfrmPozRejestr& o) { QCOMPARE(Komorka(o, "TOWAR1"), QStringLiteral("Śrubokręt")); });
    }

    // Column widths are kept on closing; a "widok.ini" that cannot take them
    // is told and the window still closes.
    void szerokosciPrzyZamknieciu_data()
    {
        QTest::addColumn<int>("rodzaj");  // 0 none, 1 damaged file, 2 a folder of that name
        QTest::addColumn<bool>("blad");
        QTest::newRow("brak pliku") << 0 << false;
        QTest::newRow("uszkodzony") << 1 << true;
        QTest::newRow("katalog") << 2 << true;
    }
    void szerokosciPrzyZamknieciu()
    {
        QFETCH(int, rodzaj);
        QFETCH(bool, blad);
        const QString widok = QDir(KatalogRoboczy).filePath(QStringLiteral("widok.ini"));
        QFile::remove(widok);
        // The section header lacks its closing bracket, which is what makes this file damaged.
        const QByteArray uszkodzony = QByteArrayLiteral("[Pozycje towarowe w rejestrze\r\n0=120\r\n");
        if (rodzaj == 1) {
            QFile f(widok);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(uszkodzony);
        } else if (rodzaj == 2) {
            QVERIFY(QDir().mkpath(widok));
        }
        const qsizetype przed = k().wywolania().size();
        int ilosc = -1;
        Pokaz([&](TfrmPozRejestr& o) {
            ilosc = o.Kolumna("ILOSC");
            // The unusual width makes the entry easy to recognise: the file has to hold "<column
            // index>=77".
            o.dbgPozRejestr->setColumnWidth(ilosc, 77);
        });
        // Pokaz() has returned at this point, so the window closed in all three cases; the failing
        // ones add exactly one message.
        QCOMPARE(k().wywolania().size(), przed + (blad ? 1 : 0));
        if (blad) {
            QVERIFY(k().wywolania().back().tekst.startsWith(QStringLiteral("Nie udało się zapisać szerokości kolumn")));
        } else {
            QFile f(widok);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray t = f.readAll();
            QVERIFY(t.contains("[Pozycje towarowe w rejestrze]"));
            QVERIFY(t.contains(QByteArray::number(ilosc) + "=77"));
        }
        if (rodzaj == 1) {
            QFile f(widok);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // A file that could not be read is left byte for byte as it was, not overwritten with
            // a fresh one.
            QCOMPARE(f.readAll(), uszkodzony);
        }
        // rmdir() succeeds on an empty folder only, so besides freeing the name it shows that
        // nothing was written inside.
        if (rodzaj == 2) QVERIFY(QDir().rmdir(widok));
    }

    // A year without items table: the message, no window.
    void brakTabeli()
    {
        // The seed covers 2026, so 2019 has no items table. The call returns false, adds one
        // message and opens no window.
        const qsizetype przed = k().wywolania().size();
        QVERIFY(!PokazPozycje(UstawieniaRejestruProgramu(), false, 2019, Klucz, QString()));
        QCOMPARE(k().wywolania().size(), przed + 1);
        QCOMPARE(k().wywolania().back().tekst, QStringLiteral("Brak zbioru pozycji towarowych"));
    }
};

// The test class is declared in this source file, so the moc output has to be included below,
// after its declaration.
QTEST_MAIN(TestPozycjeRejestru)
#include "tst_pozycje_rejestru.moc"
