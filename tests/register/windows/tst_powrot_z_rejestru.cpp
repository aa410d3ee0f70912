// A register entry handed back to the main window, from the register opened
// by its button: reuse with and without the dates, the quick reprint (printed,
// nothing posted, the register reopened on the entry), the correction of
// either kind, the seller switch, and the refusals. Documents are issued
// first through the chooser; the register's tables and indexes must stay
// byte for byte after every hand-back.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "CzytajDbf.h"
#include "Drukuj.h"
#include "Kontrolki.h"
#include "MainFrm.h"
#include "PanelNaglowka.h"
#include "PanelPozycji.h"
#include "PanelSum.h"
#include "PowrotZRejestru.h"
#include "RejestrFaktur.h"
#include "SrodowiskoOknaGlownego.h"
#include "Start.h"
#include "Tabela.h"
#include "TagiTabel.h"
#include "UkladyTabel.h"
#include "WidokDokumentu.h"
#include "Zrzuty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <fstream>
#include <map>
#include <tuple>

// Drives the real main window through issuing a document, opening the register and taking the
// entry back, then compares the window, the settings and the files on disk. A typical test issues
// 1/2026 with Wystaw, may alter the stored entry with ZmienWpis, fills the window with a different
// buyer through InnyDokument, and only then takes the Migawka snapshot. Dialogs are played by
// handlers and answers queued in advance, so they must be queued before the click that opens them,
// in the order the windows appear. Settings and the window services are shared state: init sets
// them up and cleanup drops the services.
class TestPowrotZRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    QList<qint64> kopie_;  // the number printed on each copy
    // Overwritten by each copy, unlike kopie_, which grows; a test that checks both therefore
    // knows how many copies came out and what the last one carried.
    QStringList nabywcaKopii_;  // the buyer's information, bank and account printed on the last copy

    fs::path Dane() const { return fs::path(KatalogDanych.toStdString()); }
    fs::path Roboczy() const { return fs::path(KatalogRoboczy.toStdString()); }

    // Every register file of 2026, tables and indexes.
    std::map<std::string, std::string> Migawka()
    {
        // Keyed by file name, so comparing two snapshots also catches a file that appeared or
        // vanished, not just changed bytes.
        std::map<std::string, std::string> m;
        // The "26." before the extension picks N_reje26.dbf and P_reje26.dbf together with the
        // index files that share their base names.
        for (const auto& e : fs::directory_iterator(Dane()))
            if (e.path().filename().string().find("26.") != std::string::npos) m[e.path().filename().string()] = Bajty(e.path());
        return m;
    }

    // An unreadable log gives an empty string, so a following contains() check fails instead of
    // passing unnoticed. Decoding as Latin-1 is enough because the phrases searched for are plain
    // ASCII.
    QString Log()
    {
        QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll());
    }

    // The next chooser: "Faktura.fkt", OK.
    void Wybierz()
    {
        // Queued for the next dialog, so this has to run before the call that opens the chooser. A
        // failed check in the lambda returns from the lambda only; the test function itself goes
        // on.
        k().ObsluzOkno([](QDialog& d) {
            auto* f = qobject_cast<TfrmDrukuj*>(&d);
            QVERIFY2(f, qPrintable(d.objectName()));
            // MatchFixedString ignores case, so the form is found however its file name is
            // capitalised on disk.
            const auto e = f->FileListBox1->findItems(QStringLiteral("Faktura.fkt"), Qt::MatchFixedString);
            QVERIFY(!e.isEmpty());
            f->FileListBox1->setCurrentItem(e.first());
            f->bbtnOK->click();
        });
    }

    // Document 1/2026 of 05.03.2026 for "Zakład Łąkowy": 2 x 50.00 and 3 x 10.00 at 23 %, 1 x 20.00 at 8 %.
    void Wystaw()
    {
        // The order of the three lines matters to the tests: they read the first back as 2 x 50.00
        // = 100.00 and the third as 3 x 10.00 = 30.00.
        DopiszLinie("Śruba M8", 2, "50.00", "23");
        DopiszLinie("Łożysko", 1, "20.00", "8");
        DopiszLinie("Podkładka", 3, "10.00", "23");
        // The chooser opens inside bbtnDrukujClick, hence its handler goes first.
        Wybierz();
        o().bbtnDrukujClick();
        // Exactly one entry is the precondition of ZmienWpis, which edits the first record it
        // meets.
        QCOMPARE(CzytajPrzezDbfread(Dane() / "N_reje26.dbf").size(), 1);
        // Drops the copies printed by the issue itself, so that whatever is recorded later comes
        // from the hand-back.
        kopie_.clear();
    }

    // Another document begun: other buyer (with his information, bank,
    // account and e-mail), other date, no lines.
    void InnyDokument()
    {
        // The name is set before the document is read below, so the copy that goes back through
        // PokazDokument is taken with the new name already in the window.
        Kontrolka<QLineEdit>(o(), "edtNazwa1")->setText(QStringLiteral("Inny nabywca"));
        tessavo::Dokument d = o().DokumentWToku();
        d.Nabywca.Nazwa4 = QStringLiteral("Dział zakupów");
        d.Nabywca.Nazwa5 = QStringLiteral("ul. Inna 4");
        o().PokazDokument(d);
        // These four have no counterpart in the register entry. They are planted here so that a
        // value surviving the hand-back can be recognised as the previous buyer's.
        Ustawienia.Nabywca.Info = QStringLiteral("Stały klient");
        Ustawienia.Nabywca.NabywcyBank = QStringLiteral("Bank Inny");
        Ustawienia.Nabywca.NabywcyKonto = QStringLiteral("99 8888 7777");
        Ustawienia.Nabywca.Email = QStringLiteral("inny@example.com");
        // Differs from the issue date of 05.03.2026, which lets a test tell a date taken from the
        // entry from one left alone.
        Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 3, 20));
        // With the lines emptied, any found after a hand-back must have come from the register.
        // The table is cleared directly, so the panel's buttons are brought up to date separately.
        o().apPozycje.zeruj();
        o().panelPozycji().UstawPrzyciskiPozycji();
    }

    // The register opened by its button, `akcja` played in it.
    void WRejestrze(std::function<void(TfrmRejestrFaktur&)> akcja)
    {
        // `akcja` runs while the register is open, inside the click below. Handlers for windows
        // opened from the register are queued within `akcja`, just before the command that opens
        // them.
        k().ObsluzOkno([akcja](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            akcja(*r);
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
    }

    // Read from the working table on disk rather than from the grid's model, so the tests see what
    // was really stored.
    QJsonArray Linie() { return CzytajPrzezDbfread(fs::path(o().apPozycje.sciezka())); }

    // A stored field of the one register entry changed behind the program.
    void ZmienWpis(std::function<void(xb::Tabela&)> zmien)
    {
        // Opened in shared mode with the register's own index tags, and ordered by KLUCZ. The
        // callback runs between edytuj and zatwierdz, so it only has to set fields. Call this
        // before Migawka, or the edit itself would show up as a change made by the hand-back.
        xb::Tabela t = xb::Tabela::otworzPlik(Dane() / "N_reje26.dbf", xb::Tryb::Wspolny, &xb::tagiRejestru(), "KLUCZ");
        t.pierwszy();
        t.edytuj();
        zmien(t);
        t.zatwierdz();
    }

private slots:
    void init()
    {
        Przygotuj();
        KopiujDaneProgramu();
        // Everything after this needs the window, so a failed start ends the setup here.
        if (!UruchomOknoSprzedawcy(QStringLiteral("Hurtownia Bławatek"))) return;
        DokumentZakladuLakowego();
        kopie_.clear();
        // Replaces the printing of a copy with a recorder: the number and the buyer's details are
        // kept for the checks and nothing reaches a printer.
        okna_->uslugi.Wydanie.DrukujKopie = [this](const tessavo::wydruk::WidokDokumentu& w, const QString&,
                                                     const QString&) {
            kopie_.append(w.NumerDokumentu);
            nabywcaKopii_ = {w.Info, w.NabywcyBank, w.NabywcyKonto};
            return QString();
        };
        // Lets the issue open the register by itself, which the quick reprint relies on when it
        // returns to the entry.
        okna_->uslugi.Wydanie.OtworzRejestr = OtworzRejestrOknaGlownego;
        // A global outside the test object, reset so that a key left by one test cannot steer
        // where the register opens in the next.
        KluczPowrotu = 0;
    }
    void cleanup()
    {
        // The recorder captures this object, so the services are dropped before the window is
        // closed.
        okna_->uslugi.Wydanie = {};
        Zamknij();
    }

    void reuse_data()
    {
        QTest::addColumn<bool>("daty");
        QTest::newRow("Tak: the same document again") << true;
        QTest::newRow("Nie: a new similar document") << false;
    }
    // Both rows accept the first question; `daty` is the answer to the second and decides whether
    // the entry's dates, and with them the reprint mode, are taken over.
    void reuse()
    {
        QFETCH(bool, daty);
        Wystaw();
        // the note under the entry: DOPIS1 empty, DOPIS2 "x"
        ZmienWpis([](xb::Tabela& t) {
            t.ustawTekst("DOPIS1", "");
            t.ustawTekst("DOPIS2", "x");
        });
        // Without a different document in between, the checks below would also pass if the
        // hand-back did nothing.
        InnyDokument();
        const auto przed = Migawka();
        // Marks the point from which TekstyOkien counts, leaving out any boxes shown while the
        // document was being issued.
        OdTeraz();
        // Answers are used up in order: the first confirms the transfer, the second settles the
        // dates.
        k().Odpowiedz(WynikTak);
        k().Odpowiedz(daty ? WynikTak : WynikNie);
        WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnReUse->click(); });
        QCOMPARE(TekstyOkien(),
                 (QStringList{"Czy przepisać dokument 1/2026 do okna głównego ?\r\n\r\nDzięki temu możliwy będzie:\r\n"
                              "- ponowny wydruk\r\n- sporządzenie nowego, podobnego dokumentu",
                              "Czy ustawić datę wystawienia i sprzedaży tak jak w dokumencie 1/2026 - tak aby go ponownie "
                              "wydrukować lub wysłać przez e-mail ?"}));
        // The transfer replaces the document in the window, so this first question is expected to
        // have No as its default button.
        QCOMPARE(k().wywolania()[poczatek_].flagi, FlagiPytaniaDomyslnieNie);
        QVERIFY(Migawka() == przed);
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Zakład Łąkowy"));
        QCOMPARE(Kontrolka<QTableView>(o(), "dbgPozycje")->model()->rowCount(), 3);
        const QJsonArray l = Linie();
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].toObject()["TOWAR1"].toString(), QStringLiteral("Śruba M8"));
        QCOMPARE(l[0].toObject()["ILOSC"].toString(), QStringLiteral("2.0000"));
        // The stored line value carries four decimals: 3 x 10.00 gives 30.0000.
        QCOMPARE(l[2].toObject()["WNETTO"].toString(), QStringLiteral("30.0000"));
        // The transfer file must be gone afterwards; a leftover one is picked up the next time the
        // register is used, as damagedReuseKeepsTheLines shows.
        QVERIFY(!fs::exists(Roboczy() / "reuse.dbf"));
        // Each of the two note lines ends in CR LF, so the empty DOPIS1 becomes a bare "\r\n" and
        // DOPIS2 becomes "x\r\n".
        QCOMPARE(Bajty(*tessavo::pliki::znajdzWKatalogu(Roboczy(), "Dopisz.txt")), std::string("\r\nx\r\n"));
        // Tak brings back the entry's 05.03.2026; Nie leaves the 20.03.2026 set by InnyDokument.
        QCOMPARE(Kontrolka<QDateEdit>(o(), "dtpDataWyst")->date(), daty ? QDate(2026, 3, 5) : QDate(2026, 3, 20));
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, daty ? 1 : 0);
        // isHidden reads the label's own flag, so the result does not depend on whether its
        // parents are on screen.
        QCOMPARE(Kontrolka<QLabel>(o(), "lblPonownyWydruk")->isHidden(), !daty);
        QVERIFY(Log().contains(QStringLiteral("ponownie:")));
        // An ordinary reuse must not leave the quick-print mode on, or the next issue would be
        // treated as a reprint.
        QVERIFY(!o().SzybkiWydruk());
    }

    void quickReprint_data()
    {
        QTest::addColumn<bool>("dzienna");
        QTest::newRow("yearly numbering") << false;
        QTest::newRow("daily numbering") << true;
    }
    // The whole reprint happens inside one click on the register button: register, chooser,
    // recorded copy, register again. The handlers are therefore nested, and the locals they
    // capture by reference stay alive until that click returns.
    void quickReprint()
    {
        QFETCH(bool, dzienna);
        // Set before Wystaw so that the entry is both issued and reprinted under the same kind of
        // numbering.
        Ustawienia.Wspolne.NumeracjaDzienna = dzienna;
        Wystaw();
        InnyDokument();
        const auto przed = Migawka();
        int64_t klucz = 0;
        bool ponownie = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* r = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(r);
            // Read before the print is triggered, for comparison with the entry on which the
            // second register opens.
            klucz = r->BiezacyKlucz();
            // The chooser comes up before the register is reopened, so its handler is queued
            // first.
            Wybierz();
            // the register opened again by the issue, on the entry handed back
            k().ObsluzOkno([&](QDialog& d2) {
                auto* r2 = dynamic_cast<TfrmRejestrFaktur*>(&d2);
                QVERIFY(r2);
                QCOMPARE(r2->BiezacyKlucz(), klucz);
                ponownie = true;
                // Closes the second register without taking anything back, which ends the chain.
                r2->reject();
            });
            r->actDirectPrint->trigger();
        });
        OdTeraz();
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        // Proves that the inner handler ran; without it, a register that was never reopened would
        // go unnoticed, because the key comparison sits inside that handler.
        QVERIFY(ponownie);
        QCOMPARE(k().pozostaleOdpowiedzi(), 0);
        QCOMPARE(kopie_.size(), 1);
        QCOMPARE(kopie_[0], qint64(1));
        // InnyDokument had filled all three, so empty values show that the copy was printed from
        // the entry and not with the previous buyer's details.
        QCOMPARE(nabywcaKopii_, QStringList({QString(), QString(), QString()}));
        QVERIFY(Migawka() == przed);
        QCOMPARE(CzytajPrzezDbfread(Dane() / "N_reje26.dbf").size(), 1);
        QVERIFY(!o().SzybkiWydruk());
    }

    void correction_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<bool>("bezWNETTO");
        QTest::newRow("Z") << "btnZwrot" << false;
        QTest::newRow("K") << "btnKorektaCeny" << false;
        QTest::newRow("Z, items without WNETTO") << "btnZwrot" << true;
    }
    // Covers the two buttons of the kind dialog, and items stored without a line value, which the
    // hand-back has to compute for itself.
    void correction()
    {
        QFETCH(QString, przycisk);
        QFETCH(bool, bezWNETTO);
        Wystaw();
        InnyDokument();
        // Zeroes WNETTO in every stored item. This comes before the snapshot, so the test's own
        // edit is not counted as a change.
        if (bezWNETTO) {
            xb::Tabela t = xb::Tabela::otworzPlik(Dane() / "P_reje26.dbf", xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(),
                                                  "DO_KLUCZ");
            for (t.pierwszy(); !t.eof(); t.nastepny()) {
                t.edytuj();
                t.ustawPieniadze("WNETTO", Money());
                t.zatwierdz();
            }
        }
        const auto przed = Migawka();
        QString tytul;
        WRejestrze([&](TfrmRejestrFaktur& r) {
            // The kind dialog opens from within the click on bbtnKorekta, so its handler is queued
            // while the register is still open.
            k().ObsluzOkno([&](QDialog& d) {
                tytul = d.windowTitle();
                d.findChild<QPushButton*>(przycisk)->click();
            });
            r.bbtnKorekta->click();
        });
        QCOMPARE(tytul, QStringLiteral("Korekta do 1/2026"));
        QVERIFY(Migawka() == przed);
        const bool cenowa = przycisk == QStringLiteral("btnKorektaCeny");
        // The description ends in "_" for a price correction and has no suffix for a return:
        // "...05.03.2026_" against "...05.03.2026".
        QCOMPARE(Ustawienia.Nabywca.OpisDokumentuKorygowanego,
                 QStringLiteral("1/2026 z dnia 05.03.2026 - data sprzedaży: 05.03.2026") + (cenowa ? "_" : ""));
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("KOREKTA"));
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Zakład Łąkowy"));
        QVERIFY(!Kontrolka<QLabel>(o(), "pnlKorekta")->isHidden());
        QCOMPARE(Kontrolka<QLabel>(o(), "pnlKorekta")->text(), QStringLiteral(" Korekta dok. nr 1/2026 z dnia 05.03.2026"));
        QVERIFY(Log().contains(QStringLiteral("Korekta dokumentu:")));
        // the corrected lines as issued, their line values computed in the copy
        const QJsonArray b = CzytajPrzezDbfread(Roboczy() / "korekta.dbf");
        QCOMPARE(b.size(), 3);
        // The same values are expected in all three rows: where WNETTO was zeroed, 100.0000 can
        // only come from 2 x 50.00 worked out in the copy.
        QCOMPARE(b[0].toObject()["WNETTO"].toString(), QStringLiteral("100.0000"));
        QCOMPARE(b[2].toObject()["WNETTO"].toString(), QStringLiteral("30.0000"));
        // the working lines: returned quantities, or the price differences to enter
        const QJsonArray l = Linie();
        QCOMPARE(l.size(), 3);
        // A price correction starts with zero price and value, ready for the differences to be
        // typed in. A return keeps the goods but turns the quantity negative, and only the sign is
        // checked here.
        for (const auto& w : l) {
            const QJsonObject p = w.toObject();
            if (cenowa) {
                QCOMPARE(p["C_JEDN_NET"].toString(), QStringLiteral("0.0000"));
                QCOMPARE(p["WNETTO"].toString(), QStringLiteral("0.0000"));
            } else {
                QVERIFY(p["ILOSC"].toString().startsWith(u'-'));
            }
        }
        QVERIFY(!fs::exists(Roboczy() / "reuse.dbf"));
    }

    // Refused hand-backs: a box, nothing written, the document as it was.
    void refused_data()
    {
        // Holds the object name of either a button or an action; the test finds out which.
        QTest::addColumn<QString>("polecenie");
        QTest::addColumn<QString>("uwagi");
        QTest::addColumn<int>("dzien");
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("reuse of a correction") << "bbtnReUse" << "KOR" << 5
                                               << "Nie można uruchomić tej operacji dla dokumentu korygującego";
        QTest::newRow("correction of a correction") << "bbtnKorekta" << "KOR" << 5
                                                    << "Nie można wystawić korekty do korekty.";
        QTest::newRow("quick reprint of an impossible date") << "actDirectPrint" << "" << 31
                                                             << "Błędny zapis w rejestrze. Proszę go usunąć.";
        QTest::newRow("quick reprint of a correction") << "actDirectPrint" << "KOR" << 5
                                                       << "Nie można uruchomić tej operacji dla dokumentu korygującego";
    }
    // Alters the stored entry so that the command has to refuse it, then checks that the window
    // still shows InnyDokument's buyer with no lines and that no transfer file was left.
    void refused()
    {
        QFETCH(QString, polecenie);
        QFETCH(QString, uwagi);
        QFETCH(int, dzien);
        QFETCH(QString, komunikat);
        Wystaw();
        ZmienWpis([&](xb::Tabela& t) {
            t.ustawTekst("UWAGI", uwagi.toStdString());
            // Turns the issue date into 31.02.2026, which does not exist. In the other rows the
            // day is rewritten as 5, the value it already had, and "KOR" in UWAGI is what causes
            // the refusal.
            if (dzien == 31) t.ustawCalkowita("MIESIAC", 2);
            t.ustawCalkowita("DZIEN", dzien);
        });
        InnyDokument();
        // Keeps the window's date in the same month as the altered entry.
        if (dzien == 31) Kontrolka<QDateEdit>(o(), "dtpDataWyst")->setDate(QDate(2026, 2, 20));
        const auto przed = Migawka();
        OdTeraz();
        WRejestrze([&](TfrmRejestrFaktur& r) {
            // findChild gives null for actDirectPrint, which is not a push button, and the name is
            // then looked up among the actions.
            if (auto* b = r.findChild<QPushButton*>(polecenie)) b->click();
            else r.findChild<QAction*>(polecenie)->trigger();
            // A refusal leaves the register open, so the handler closes it itself; otherwise the
            // click that opened it would not return.
            r.reject();
        });
        // Other boxes may appear as well, so the message is looked for among them rather than
        // compared with the whole list.
        QVERIFY(TekstyOkien().contains(komunikat));
        QVERIFY(Migawka() == przed);
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Inny nabywca"));
        QCOMPARE(Linie().size(), 0);
        QVERIFY(!fs::exists(Roboczy() / "reuse.dbf"));
        QVERIFY(!fs::exists(Roboczy() / "korekta.dbf"));
        QCOMPARE(kopie_.size(), 0);
        QVERIFY(!o().SzybkiWydruk());
    }

    // With the setting a correction of a correction is a return ("Z") without the dialog.
    void correctionOfACorrectionAllowed()
    {
        Ustawienia.Lokalne.PozwalajNaKorekteDoKorekty = true;
        Wystaw();
        ZmienWpis([](xb::Tabela& t) { t.ustawTekst("UWAGI", "KOR"); });
        InnyDokument();
        // No handler is queued for the kind dialog, since it is not expected to open; the next
        // check confirms that by its name.
        WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnKorekta->click(); });
        QVERIFY(!k().okna().contains(QStringLiteral("frmCzyKorekte")));
        QVERIFY(Ustawienia.Nabywca.OpisDokumentuKorygowanego.contains(QStringLiteral(" z dnia 05.03.2026 - data sprzedaży: ")));
        // No closing "_" means that the return was chosen, not the price correction.
        QVERIFY(!Ustawienia.Nabywca.OpisDokumentuKorygowanego.endsWith(u'_'));
        QCOMPARE(Linie().size(), 3);
    }

    // An entry issued by a seller found in the contractors (A-Z case and
    // blanks aside) switches the seller, its NIP continued in NIPCD.
    void sellerSwitch()
    {
        // The folder is searched for the table because the case of its file name on disk may
        // differ.
        const fs::path kontrah = *tessavo::pliki::znajdzWKatalogu(fs::path(KatalogKontrahentow.toStdString()), "kontrah.dbf");
        {
            xb::Tabela t = xb::Tabela::otworzPlik(kontrah, xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
            t.dopisz();
            t.ustawCalkowita("KOD", 901);
            t.ustawTekst("NAZWA1", "Hurtownia Bławatek");
            // The number is split over two fields: "DE1234567890" followed by "345" must come out
            // as DE1234567890345.
            t.ustawTekst("NIP", "DE1234567890");
            t.ustawTekst("NIPCD", "345");
            t.ustawTekst("MIEJWYSTAW", "Łódź");
            t.ustawTekst("KONTO1", "55 1111");
            t.zatwierdz();
        }
        Wystaw();
        // Differs from the contractor's name by a leading blank and by capitals among A-Z only;
        // "ł" keeps its case, so the match does not rest on folding Polish letters.
        ZmienWpis([](xb::Tabela& t) { t.ustawTekst("SPRZNAZWA1", " HURTOWNIA Bławatek"); });
        InnyDokument();
        // The current seller must be someone else, otherwise there would be nothing to switch.
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Inna Firma");
        k().Odpowiedz(WynikTak);
        k().Odpowiedz(WynikTak);
        WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnReUse->click(); });
        // The name is expected in the contractor's spelling, not in the entry's capitals.
        QCOMPARE(Ustawienia.Sprzedawca.NazwaSprzedawcy1.trimmed(), QStringLiteral("Hurtownia Bławatek"));
        QCOMPARE(Ustawienia.Sprzedawca.NIPSprzedawcy, QStringLiteral("DE1234567890345"));
        QCOMPARE(Ustawienia.Sprzedawca.Konto.trimmed(), QStringLiteral("55 1111"));
        QCOMPARE(Kontrolka<QPushButton>(o(), "pnlSprzedawca")->text().trimmed(), QStringLiteral("Hurtownia Bławatek"));
    }

    // A short KODYGTU is made 28 long, its missing MPP flag taken from P_18A;
    // the last item's discount is shown.
    void gtuFlagsAndDiscount()
    {
        Wystaw();
        ZmienWpis([](xb::Tabela& t) {
            t.ustawTekst("KODYGTU", "1");
            t.ustawLogiczna("P_18A", true);
        });
        {
            xb::Tabela t = xb::Tabela::otworzPlik(Dane() / "P_reje26.dbf", xb::Tryb::Wspolny, &xb::tagiPozycjiRejestru(),
                                                  "DO_KLUCZ");
            t.ostatni();
            t.edytuj();
            t.ustawLiczbe("UPUST", 2.5);
            t.zatwierdz();
        }
        InnyDokument();
        k().Odpowiedz(WynikTak);
        k().Odpowiedz(WynikNie);
        WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnReUse->click(); });
        // One stored character plus 27 zeros makes 28; position 25, counted from 0, is the flag
        // filled in from P_18A, and it also ticks cbSplitPayment.
        QString gtu = QStringLiteral("1") + QString(27, u'0');
        gtu[25] = u'1';
        QCOMPARE(Ustawienia.JPK.jpk_GTU, gtu);
        QVERIFY(Kontrolka<QCheckBox>(o(), "cbSplitPayment")->isChecked());
        QCOMPARE(Kontrolka<QLabel>(o(), "lblUpust")->text(), QStringLiteral("Upust: 2,5 %"));
    }

    // The register keeps no buyer's information, bank, account or e-mail:
    // whatever the hand-back, none of the previous buyer's stays.
    void takeOverForgetsThePreviousBuyer_data()
    {
        QTest::addColumn<QString>("polecenie");
        QTest::addColumn<bool>("daty");
        QTest::newRow("reuse, Tak") << "bbtnReUse" << true;
        QTest::newRow("reuse, Nie") << "bbtnReUse" << false;
        QTest::newRow("correction Z") << "btnZwrot" << false;
        QTest::newRow("correction K") << "btnKorektaCeny" << false;
    }
    // Follows each way of taking an entry over and checks the document, the settings and the print
    // view made from that document.
    void takeOverForgetsThePreviousBuyer()
    {
        QFETCH(QString, polecenie);
        QFETCH(bool, daty);
        Wystaw();
        InnyDokument();
        // Makes sure the previous buyer's details really were in the document; without this the
        // empty values expected below would prove nothing.
        QCOMPARE(o().DokumentWToku().NabywcyKonto, QStringLiteral("99 8888 7777"));
        QCOMPARE(o().DokumentWToku().Nabywca.Nazwa5, QStringLiteral("ul. Inna 4"));
        if (polecenie == u"bbtnReUse") {
            k().Odpowiedz(WynikTak);
            k().Odpowiedz(daty ? WynikTak : WynikNie);
            WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnReUse->click(); });
        } else {
            WRejestrze([&](TfrmRejestrFaktur& r) {
                // Here `polecenie` names a button of the kind dialog, not of the register.
                k().ObsluzOkno([&](QDialog& d) { d.findChild<QPushButton*>(polecenie)->click(); });
                r.bbtnKorekta->click();
            });
        }
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text(), QStringLiteral("Zakład Łąkowy"));
        const tessavo::Dokument d = o().DokumentWToku();
        QCOMPARE(d.Info, QString());
        QCOMPARE(d.NabywcyBank, QString());
        QCOMPARE(d.NabywcyKonto, QString());
        QCOMPARE(d.Nabywca.Nazwa4, QString());
        QCOMPARE(d.Nabywca.Nazwa5, QString());
        QCOMPARE(Ustawienia.Nabywca.Email, QString());
        // The view is checked too, because that is what gets printed and it could bring the
        // details in again by another way.
        const tessavo::wydruk::WidokDokumentu w = tessavo::wydruk::WidokZDokumentu(d, {});
        QCOMPARE(w.NabywcyBank, QString());
        QCOMPARE(w.NabywcyKonto, QString());
    }

    // The buyer's own form is looked up by the handed-back name; an entry
    // without a buyer has none, not the first contractor's.
    void ownFormOfTheHandedBackBuyer_data()
    {
        QTest::addColumn<QString>("nabywca");
        QTest::addColumn<QString>("wzor");
        QTest::newRow("no buyer") << "" << "";
        QTest::newRow("blank buyer") << "   " << "";
        QTest::newRow("a contractor") << "Zakład Łąkowy" << "Paragon.fkt";
        QTest::newRow("no such contractor") << "Nikt Taki" << "";
    }
    void ownFormOfTheHandedBackBuyer()
    {
        QFETCH(QString, nabywca);
        QFETCH(QString, wzor);
        const fs::path kontrah = *tessavo::pliki::znajdzWKatalogu(fs::path(KatalogKontrahentow.toStdString()), "kontrah.dbf");
        {
            xb::Tabela t = xb::Tabela::otworzPlik(kontrah, xb::Tryb::Wspolny, &xb::tagiKontrahentow(), "NAZWA1");
            // "Aaa Pierwszy" sorts first and has a form of its own. A lookup with an empty or
            // blank name that settled on the first record would return Faktura.fkt instead of
            // nothing.
            for (const auto& [kod, nazwa, wydruk] : {std::tuple{901, "Aaa Pierwszy", "Faktura.fkt"},
                                                     std::tuple{902, "Zakład Łąkowy", "Paragon.fkt"}}) {
                t.dopisz();
                t.ustawCalkowita("KOD", kod);
                t.ustawTekst("NAZWA1", nazwa);
                t.ustawTekst("WYDRUK", wydruk);
                t.zatwierdz();
            }
        }
        Wystaw();
        ZmienWpis([&](xb::Tabela& t) { t.ustawTekst("NAZWA1", nabywca.toStdString()); });
        InnyDokument();
        // A form left from an earlier buyer, so that an empty result shows it was cleared and not
        // merely never set.
        o().panelNaglowka().WydrukKontrahenta = QStringLiteral("Stary.fkt");
        k().Odpowiedz(WynikTak);
        k().Odpowiedz(WynikNie);
        WRejestrze([](TfrmRejestrFaktur& r) { r.bbtnReUse->click(); });
        QCOMPARE(Kontrolka<QLineEdit>(o(), "edtNazwa1")->text().trimmed(), nabywca.trimmed());
        QCOMPARE(o().panelNaglowka().WydrukKontrahenta.trimmed(), wzor);
    }

    // The discount label of a handed-back document shows the discount when
    // it times 100 rounds (halves to even) to a non-zero integer.
    void discountLabelAfterTakeOver_data()
    {
        QTest::addColumn<double>("upust");
        QTest::addColumn<QString>("etykieta");
        QTest::newRow("0") << 0.0 << "";
        QTest::newRow("2.5") << 2.5 << "Upust: 2,5 %";
        QTest::newRow("0.01") << 0.01 << "Upust: 0,01 %";
        // 0.007 x 100 = 0.7 rounds to 1, so the label appears, and it shows the discount itself,
        // not the rounded figure.
        QTest::newRow("0.007 rounds to 1") << 0.007 << "Upust: 0,007 %";
        QTest::newRow("-0.006 rounds to -1") << -0.006 << "Upust: -0,006 %";
        // 0.005 x 100 = 0.5 lies halfway between 0 and 1 and goes to the even 0, so the label
        // stays empty.
        QTest::newRow("0.005 is a half: to 0") << 0.005 << "";
        QTest::newRow("0.004") << 0.004 << "";
        QTest::newRow("-0.004") << -0.004 << "";
    }
    // Skips the register and hands a prepared entry straight to PrzejmijDokumentZRejestru, so the
    // discount arrives exactly as given in the row.
    void discountLabelAfterTakeOver()
    {
        QFETCH(double, upust);
        QFETCH(QString, etykieta);
        DokumentZRejestru r;
        r.Nazwa1 = QStringLiteral("Zakład Łąkowy");
        r.RodzajFakt = QStringLiteral("VAT");
        r.Upust = upust;
        // An old label text, so that an empty one afterwards means it was cleared.
        Kontrolka<QLabel>(o(), "lblUpust")->setText(QStringLiteral("Upust: 9 %"));
        o().PrzejmijDokumentZRejestru(r);
        // The discount is kept unrounded even where the label hides it; rounding only decides what
        // is shown.
        QCOMPARE(Ustawienia.Nabywca.Upust, upust);
        QCOMPARE(Kontrolka<QLabel>(o(), "lblUpust")->text(), etykieta);
    }

    // A damaged "reuse.dbf" left in the working folder: told by name, the lines kept.
    void damagedReuseKeepsTheLines()
    {
        DopiszLinie("Zostaje", 1, "1.00", "23");
        { std::ofstream(Roboczy() / "reuse.dbf", std::ios::binary) << "zepsuty"; }
        OdTeraz();
        WRejestrze([](TfrmRejestrFaktur& r) { r.reject(); });
        QCOMPARE(TekstyOkien().size(), 1);
        QVERIFY(TekstyOkien()[0].contains(QString::fromStdString((Roboczy() / "reuse.dbf").string())));
        QCOMPARE(Linie().size(), 1);
        QCOMPARE(Linie()[0].toObject()["TOWAR1"].toString(), QStringLiteral("Zostaje"));
    }

    void screenshotOfTheKindDialog()
    {
        TfrmCzyKorekte d(QStringLiteral("12/2026"));
        d.show();
        // The dialog has to be on screen before it is grabbed, or the picture could be taken
        // before it was painted.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The picture is saved only when this variable names a file; an ordinary run checks just
        // the dialog's initial result.
        const QString plik = qEnvironmentVariable("TESSAVO_ZRZUT_CZY_KOREKTE");
        if (!plik.isEmpty()) QVERIFY(d.grab().save(plik));
        // No button has been pressed yet, so this is the value a caller finds when neither kind
        // was chosen.
        QCOMPARE(d.Wynik, QStringLiteral("A"));
        d.close();
    }
};

QTEST_MAIN(TestPowrotZRejestru)
#include "tst_powrot_z_rejestru.moc"
