// The item editor through its entry routine, played as a user would.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "Liczniki.h"
#include "SrodowiskoPozycji.h"
#include "Zrzuty.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// Tests hand ObsluzEdytor a handler before they call EdytujPozycje; the handler works on the
// window while that call is running, and the buffer is checked after it returns. Handlers as a
// rule do not press OK, yet the call is expected to return true, so set the handler up first and
// pass false as the last argument when the handler closes the window itself.
class TestEdytorTowaru : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;

    // Towary.dbf with the given records: KOD, name, price I, price II, JPK code, STAN.
    struct Towar {
        qint64 kod;
        const char* nazwa;
        const char* cena1, *cena2;
        const char* vat;
        const char* kodJPK;
        double stan;
    };
    // Writes the goods file anew and brings its index and the counter of codes into line with it.
    // All three belong together: the editor looks goods up by code and takes new codes from the
    // counter.
    void Towary(std::initializer_list<Towar> towary)
    {
        const fs::path plik = fs::path(KatalogDanych.toStdString()) / "Towary.dbf";
        // init has already made an empty Towary.dbf when a test calls this again, so an existing
        // file has to be replaced.
        xb::Tabela::utworz(plik, xb::ukladTowarow(), true);
        xb::Tabela t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
        for (const Towar& w : towary) {
            t.dopisz();
            t.ustawCalkowita("KOD", w.kod);
            t.ustawTekst("TOWAR1", w.nazwa);
            // From here on some fields are the same for every record. lineFromTheGoodsFile expects
            // exactly these values back in the buffer, so change them in both places.
            t.ustawTekst("TOWAR2", "linia 2");
            t.ustawTekst("JM", "kg");
            t.ustawTekst("KATEGORIA", "G05");
            t.ustawTekst("SWW", "10.71.11.0");
            t.ustawPieniadze("JEDN_NETT1", M(w.cena1));
            t.ustawPieniadze("JEDN_NETT2", M(w.cena2));
            t.ustawPieniadze("ZAKUP", M("4.20"));
            t.ustawTekst("VAT", w.vat);
            t.ustawTekst("KODJPK", w.kodJPK);
            t.ustawLiczbe("STAN", w.stan);
            t.ustawLogiczna("EWIDENCJA", true);
            t.zatwierdz();
        }
        // The table is held exclusively, so it is closed before the index is rebuilt from the
        // folder and the table name.
        t.zamknij();
        xb::Tabela::przebudujIndeks(plik.parent_path(), "Towary", xb::tagiTowarow());
        // The counter takes the code of the last record given, not the highest, so list the
        // records by rising code. An empty list has no last element and sets 0.
        ZapiszOstatniTowar(towary.size() ? std::prev(towary.end())->kod : 0);
    }

    // Reads the file through CzytajPrzezDbfread instead of the xb::Tabela used to write it, so a
    // mistake shared by writing and reading would not go unnoticed. A JSON value that is not a
    // string becomes an empty text here.
    std::vector<std::map<QString, QString>> RekordyTowarow()
    {
        std::vector<std::map<QString, QString>> w;
        for (const auto& r : CzytajPrzezDbfread(fs::path(KatalogDanych.toStdString()) / "Towary.dbf")) {
            std::map<QString, QString> m;
            const QJsonObject o = r.toObject();
            for (auto i = o.begin(); i != o.end(); ++i) m[i.key()] = i.value().toString();
            w.push_back(m);
        }
        return w;
    }

    // Rows shown while the editor is open leave every field its full height.
    static void NicNieScisniete(TfrmEdytujTowar& o)
    {
        // Delivers the layout requests still waiting, so the heights measured below are those of
        // the rows now shown.
        QCoreApplication::sendPostedEvents();
        // Hidden fields are skipped, as a hidden row takes no space. A failed check here leaves
        // only this helper: the failure is recorded, but the calling handler goes on.
        for (QWidget* w : std::initializer_list<QWidget*>{o.edtNetto2, o.edtBrutto2, o.edtWartoscNetto,
                                                          o.edtWartoscBrutto, o.edtIlosc, o.edtZakup})
            if (w->isVisible()) QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(w->objectName()));
    }

    // A line as the editor receives it for a new position: rate 23 with its code, quantity 1.
    // Tests that type no quantity count on that 1.
    static BuforPozycji NowaLinia()
    {
        BuforPozycji b;
        b.VAT = QStringLiteral("23");
        b.KodJPK = QStringLiteral("K_19");
        b.Ilosc = 1;
        return b;
    }

private slots:
    // Runs before every test function and also before every data row, so rows do not see one
    // another's files or settings.
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        // The settings are global and many tests change them, so they go back to their defaults
        // here.
        Ustawienia = TUstawienia{};
        PrzygotujKatalogi(*katalog_);
        // Comes after PrzygotujKatalogi because it writes into KatalogDanych.
        Towary({});
    }
    void cleanup() { katalog_.reset(); }

    // The net value shows two decimals as every amount, and the decimals of
    // the price when it is not rounded to the grosz.
    void netValueDecimals_data()
    {
        QTest::addColumn<bool>("zaokraglaj");
        QTest::addColumn<int>("miejscCeny");
        QTest::addColumn<QString>("pokazana");
        // 1.24 x 3 = 3.72. With four places 1.2345 x 3 = 3.7035, shown as 3,70 when rounded and in
        // full when not. A price without decimals still gives a value with two.
        QTest::newRow("rounded, price 2") << true << 2 << QStringLiteral("3,72");
        QTest::newRow("rounded, price 4") << true << 4 << QStringLiteral("3,70");
        QTest::newRow("not rounded, price 4") << false << 4 << QStringLiteral("3,7035");
        QTest::newRow("not rounded, price 0") << false << 0 << QStringLiteral("3,00");
    }
    void netValueDecimals()
    {
        QFETCH(bool, zaokraglaj);
        QFETCH(int, miejscCeny);
        QFETCH(QString, pokazana);
        // Set before the editor is opened, since EdytujPozycje starts the window with the settings
        // in force.
        Ustawienia.Wspolne.ZaokraglajWartoscNetto = zaokraglaj;
        Ustawienia.Wspolne.CenaIloscMiejsc = miejscCeny;
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        QString tekst;
        ObsluzEdytor(*k, [&](TfrmEdytujTowar& o) {
            Wpisz(o.edtTowar1, QStringLiteral("Śruba"));
            // The price typed has just as many decimals as the setting allows, so the field itself
            // does not round it and the value alone is being tested.
            Wpisz(o.edtNetto2, miejscCeny == 4 ? QStringLiteral("1,2345") : miejscCeny == 2 ? QStringLiteral("1,24")
                                                                                              : QStringLiteral("1"));
            Wpisz(o.edtIlosc, QStringLiteral("3"));
            // Copied out while the editor is open; after EdytujPozycje returns the window must not
            // be used.
            tekst = o.edtWartoscNetto->text();
        });
        EdytujPozycje(b, false);
        QCOMPARE(tekst, pokazana);
    }

    void priceQuantityDiscountAndRate()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QCOMPARE(o.windowTitle(), QStringLiteral("Edycja pozycji ridoziz"));
            Wpisz(o.edtTowar1, QStringLiteral("Śruba M8"));
            Wpisz(o.edtNetto2, QStringLiteral("10,00"));
            Wpisz(o.edtIlosc, QStringLiteral("3"));
            Wpisz(o.edtUpust, QStringLiteral("10"));
            // 10.00 x 3 = 30.00, less 10 % is 27.00, and x 1.23 is 33.21. The discount amount is
            // the 3.00 taken off, while the gross price stays at 12.30 because it is the unit
            // price before discount.
            QCOMPARE(o.edtWartoscNetto->text(), QStringLiteral("27,00"));
            QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("33,21"));
            QCOMPARE(o.pnlUpust->text(), QStringLiteral("3,00"));
            QCOMPARE(o.edtBrutto2->text(), QStringLiteral("12,30"));
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.Towar1, QStringLiteral("Śruba M8"));
        QCOMPARE(b.Netto2, M("10"));
        QCOMPARE(b.Ilosc, 3.0);
        QCOMPARE(b.Upust, 10.0);
        QCOMPARE(b.WNetto, M("27.00"));
        // No gross value was typed, so nothing must be stored as a correction.
        QCOMPARE(b.KorekBrut, Money());
        QCOMPARE(b.VAT, QStringLiteral("23"));
        QCOMPARE(b.KodJPK, QStringLiteral("K_19"));
        // the kind stays as it was: neither button is selected for a line
        QCOMPARE(b.Rodzaj, QString());
    }

    void grossPriceTypedAndComputed()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        // A correction from an earlier edit; computing from the gross price has to drop it.
        b.KorekBrut = M("0.02");
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            // The quantity is typed before the gross price, as the editor's own help text asks,
            // because the calculation uses the quantity in force: 2 x 12.30 = 24.60.
            Wpisz(o.edtIlosc, QStringLiteral("2"));
            Wpisz(o.edtBrutto2, QStringLiteral("12,30"));
            o.btnOblicz2->click();
            QCOMPARE(o.edtNetto2->text(), QStringLiteral("10,00"));
            QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("24,60"));
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.Netto2, M("10.00"));
        QCOMPARE(b.WNetto, M("20.00"));
        QCOMPARE(b.KorekBrut, Money());

        // a double click on the gross price does the same
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            // The buffer is carried over, so the quantity is still 2: 10.00 / 1.23 = 8.1301 for
            // the price and 20.00 / 1.23 = 16.2602 for the net value, kept at four places.
            Wpisz(o.edtBrutto2, QStringLiteral("10,00"));
            QTest::mouseDClick(o.edtBrutto2, Qt::LeftButton);
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.Netto2, M("8.1301"));
        QCOMPARE(b.WNetto, M("16.2602"));
    }

    void typedGrossValueBecomesTheCorrection()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            Wpisz(o.edtNetto2, QStringLiteral("0,33"));
            Wpisz(o.edtIlosc, QStringLiteral("3"));
            QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("1,22"));  // 0.99 x 1.23 = 1.2177
            Wpisz(o.edtWartoscBrutto, QStringLiteral("1,20"));
        });
        QVERIFY(EdytujPozycje(b, false));
        // Measured against the exact value and not the one displayed: 1.20 - 1.2177 = -0.0177,
        // whereas 1.20 - 1.22 would have given -0.02.
        QCOMPARE(b.KorekBrut, M("-0.0177"));
        // opened again the correction is in force: the gross value and price show it
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("1,20"));
            QCOMPARE(o.edtBrutto2->text(), QStringLiteral("0,40"));  // 0.41 - 0.0059
        });
        QVERIFY(EdytujPozycje(b, false));
        // Opened and confirmed without typing, the line must come back unchanged. If the rounded
        // texts of the fields were read back, the correction would drift with each opening.
        QCOMPARE(b.KorekBrut, M("-0.0177"));
    }

    void vatOnTheMarginAfterF3()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            // The purchase price stays out of sight until F3, which works as a switch: a second
            // press hides it again.
            QVERIFY(!o.edtZakup->isVisible());
            QTest::keyClick(o.edtTowar1, Qt::Key_F3);
            QVERIFY(o.edtZakup->isVisible());
            QVERIFY(o.btnMarza->isVisible());
            // F3 adds a row to the open window, and the other fields must not be pressed together
            // to make room for it.
            NicNieScisniete(o);
            Wpisz(o.edtNetto2, QStringLiteral("100"));
            Wpisz(o.edtZakup, QStringLiteral("80"));
            // 100 x 1.23 = 123.00, less the VAT in the purchase price, 80 x 0.23 = 18.40, leaves
            // 104.60. The quantity is the 1 from NowaLinia, so price and value agree.
            o.btnMarza->click();
            QCOMPARE(o.edtBrutto2->text(), QStringLiteral("104,60"));
            QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("104,60"));
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.WNetto, M("100.00"));
        // The stored line keeps its full net value and carries the margin scheme solely as this
        // correction.
        QCOMPARE(b.KorekBrut, M("-18.40"));
        QCOMPARE(b.Zakup, M("80"));

        // a change of the quantity afterwards clears it
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QTest::keyClick(o.edtTowar1, Qt::Key_F3);
            // Needs no typing: the buffer still holds the price 100 and the purchase price 80 from
            // the first edit.
            o.btnMarza->click();
            // The quantity comes after the margin button on purpose. It drops the correction, so
            // the line returns to plain VAT with a net value of 2 x 100.
            Wpisz(o.edtIlosc, QStringLiteral("2"));
            QTest::keyClick(o.edtTowar1, Qt::Key_F3);
            QVERIFY(!o.edtZakup->isVisible());
            QVERIFY(!o.btnMarza->isVisible());
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.KorekBrut, Money());
        QCOMPARE(b.WNetto, M("200.00"));
    }

    void jpkCodeFollowsTheRate()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        // NowaLinia brings K_19, which would be kept; it is cleared so that the editor has to find
        // a code for rate 8.
        b.KodJPK.clear();
        b.VAT = QStringLiteral("8");
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            // an empty code is derived at opening
            QCOMPARE(o.edtKodJPK->text(), QStringLiteral("K_17"));
            WybierzStawke(o, QStringLiteral("oo"));
            QCOMPARE(o.edtKodJPK->text(), QStringLiteral("K_31"));
            // This rate has no code, and the K_31 of the previous rate must not stay behind.
            WybierzStawke(o, QStringLiteral("np"));
            QCOMPARE(o.edtKodJPK->text(), QString());
            // an empty code is derived again when the price changes
            WybierzStawke(o, QStringLiteral("5"));
            Wpisz(o.edtKodJPK, QString());
            // The price change is what brings the code back; clearing the field alone does not
            // refill it while the user may still be typing.
            Wpisz(o.edtNetto2, QStringLiteral("1"));
            QCOMPARE(o.edtKodJPK->text(), QStringLiteral("K_15"));
            // a typed code stays until the rate changes
            Wpisz(o.edtKodJPK, QStringLiteral("k_11"));
            Wpisz(o.edtIlosc, QStringLiteral("2"));
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.VAT, QStringLiteral("5"));
        // Typed in small letters and returned in capitals. The change of quantity did not replace
        // it with K_15, because the field was not empty.
        QCOMPARE(b.KodJPK, QStringLiteral("K_11"));
    }

    void jpkCodeSelfBillingAndOutsideVat_data()
    {
        QTest::addColumn<bool>("samofakturowanie");
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("kod");
        QTest::newRow("self-billing") << true << false << "K_42";
        QTest::newRow("outside VAT") << false << true << "K_10";
        // With both settings on, self-billing decides, as in KodJpkZeStawki.
        QTest::newRow("both") << true << true << "K_42";
    }
    void jpkCodeSelfBillingAndOutsideVat()
    {
        QFETCH(bool, samofakturowanie);
        QFETCH(bool, zwolniony);
        QFETCH(QString, kod);
        Ustawienia.Kontrolki.JPKFA.P_17 = samofakturowanie;
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [zwolniony](TfrmEdytujTowar& o) {
            // A seller outside VAT sees no rate and no gross price, and the gross value serves as
            // the plain total, hence its other label.
            QCOMPARE(o.cbVAT->isVisible(), !zwolniony);
            QCOMPARE(o.edtBrutto2->isVisible(), !zwolniony);
            QCOMPARE(o.lblWartoscBrutto->text(),
                     zwolniony ? QStringLiteral("Razem wartość:") : QStringLiteral("Wartość brutto:"));
            Wpisz(o.edtNetto2, QStringLiteral("10"));
            // The buffer still has rate 23, yet the total equals the net 10.00: the setting
            // overrides the rate of the line.
            if (zwolniony) QCOMPARE(o.edtWartoscBrutto->text(), QStringLiteral("10,00"));
            // The row "both" is outside VAT too; testing the row name keeps it from overwriting
            // the picture.
            if (QByteArray(QTest::currentDataTag()) == "outside VAT")
                QVERIFY(o.grab().save(SciezkaZrzutu("edytor-pozycji-zwolniony.png"), "PNG"));
        });
        QVERIFY(EdytujPozycje(b, false));
        // K_19 came in; the self-billing rule at opening, the rate rule when the code is derived
        QCOMPARE(b.KodJPK, samofakturowanie ? kod : QStringLiteral("K_19"));
        if (!samofakturowanie) {
            // Rate 8 would ordinarily give K_17, so getting K_10 shows that the setting was
            // applied.
            ObsluzEdytor(*k, [](TfrmEdytujTowar& o) { WybierzStawke(o, QStringLiteral("8")); });
            QVERIFY(EdytujPozycje(b, false));
            QCOMPARE(b.KodJPK, kod);
        }
    }

    void jpkCodeFromThePickList()
    {
        PodstawioneKomunikaty k;
        PodstawioneOkna okna;
        // Answers are used up in order, one for each opening of the list: first a code, then an
        // empty choice.
        okna->wyboryZListy = {QStringLiteral("K_13"), QString()};
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            o.btnListaJPK->click();
            QCOMPARE(o.edtKodJPK->text(), QStringLiteral("K_13"));
            // an empty choice (a line without ":") changes nothing
            o.btnListaJPK->click();
            QCOMPARE(o.edtKodJPK->text(), QStringLiteral("K_13"));
        });
        // The last argument passes in the windows from okna, so the list button gets the prepared
        // answers instead of waiting for a user.
        QVERIFY(EdytujPozycje(b, false, true, nullptr, okna.uslugi));
        QCOMPARE(b.KodJPK, QStringLiteral("K_13"));
        // Both clicks opened the list, including the one whose empty answer changed nothing.
        QCOMPARE(okna->listy.size(), 2);
        QCOMPARE(okna->listy[0].tytul, QStringLiteral(" Wskaż kod JPK VAT dla tej pozycji"));
        // The two parts are joined without a separator, so KatalogProgramu has to end with one.
        // The check that the file exists would show a wrong path.
        QCOMPARE(okna->listy[0].plik, KatalogProgramu + QStringLiteral("JPKKolumny.txt"));
        QVERIFY(QFile::exists(okna->listy[0].plik));
        QCOMPARE(okna->listy[0].szerokosc, 900);
        QCOMPARE(okna->listy[0].wysokosc, 500);
    }

    void lineFromTheGoodsFile_data()
    {
        QTest::addColumn<qint64>("kod");
        QTest::addColumn<QString>("wybrana");   // answer of the price choice; empty: not asked
        QTest::addColumn<QString>("cena");      // price II returned
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("vat");
        QTest::addColumn<QString>("kodJPK");
        // The goods record has no code of its own, so K_17 is derived from its rate 8.
        QTest::newRow("two prices, the second chosen") << qint64(1) << "12.50" << "12.50" << false << "8" << "K_17";
        // Cancelling gives the price 0, and that 0 is taken over: the typed 3,33 is not kept.
        QTest::newRow("two prices, cancelled") << qint64(1) << "0" << "0" << false << "8" << "K_17";
        QTest::newRow("price I only") << qint64(2) << "" << "5.25" << false << "23" << "K_13";
        QTest::newRow("price II only") << qint64(3) << "" << "7.00" << false << "5" << "K_15";
        // Both prices are zero, so there is nothing to take, and the rate and its code still come
        // from the record.
        QTest::newRow("no price: the typed one stays") << qint64(4) << "" << "3.33" << false << "23" << "K_19";
        // The rate becomes 0 whatever the record says. Its code K_13 is still respected and not
        // replaced by K_10.
        QTest::newRow("outside VAT takes 0") << qint64(2) << "" << "5.25" << true << "0" << "K_13";
    }
    void lineFromTheGoodsFile()
    {
        QFETCH(qint64, kod);
        QFETCH(QString, wybrana);
        QFETCH(QString, cena);
        QFETCH(bool, zwolniony);
        QFETCH(QString, vat);
        QFETCH(QString, kodJPK);
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        Towary({{1, "Mąka żytnia", "10", "12.50", "8", "", 40},
                {2, "Cukier", "5.25", "0", "23", "K_13", -3},
                {3, "Sól", "0", "7", "5", "", 0},
                {4, "Woda", "0", "0", "23", "", 0}});
        PodstawioneKomunikaty k;
        PodstawioneOkna okna;
        okna->kodyTowarow = {kod};
        // An answer is prepared only for rows where the question is expected; the count of
        // cenyDoWyboru below confirms that the others were not asked.
        if (!wybrana.isEmpty()) okna->wybraneCeny = {*Money::parse(wybrana.toStdString())};
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            Wpisz(o.edtNetto2, QStringLiteral("3,33"));
            // Typed before the goods are picked, so the net value has to be worked out again for
            // the new price. For goods 1 that is 12.50 x 2 = 25.00.
            Wpisz(o.edtIlosc, QStringLiteral("2"));
            o.btnListaTowarow->click();
            // A line tied to a goods record shows the record's name and loses the controls for
            // adding it to the goods file, since it is there already.
            QVERIFY(o.lblNazwaTowaru->isVisible());
            QVERIFY(!o.btnDodajDoKartoteki->isVisible());
            QVERIFY(!o.rbTowar->isVisible() && !o.rbUsluga->isVisible());
            QCOMPARE(o.lblNazwaTowaru->text(), o.edtTowar1->text());
            // the name line shown must not squeeze the price fields out of sight
            NicNieScisniete(o);
            QVERIFY(o.grab().save(SciezkaZrzutu("edytor-pozycji-z-kartoteki.png"), "PNG"));
        });
        QVERIFY(EdytujPozycje(b, false, true, nullptr, okna.uslugi));
        QCOMPARE(b.KodTowaru, kod);
        QCOMPARE(b.Netto2, *Money::parse(cena.toStdString()));
        QCOMPARE(b.VAT, vat);
        QCOMPARE(b.KodJPK, kodJPK);
        QCOMPARE(b.Towar2, QStringLiteral("linia 2"));
        QCOMPARE(b.JM, QStringLiteral("kg"));
        QCOMPARE(b.Kategoria, QStringLiteral("G05"));
        QCOMPARE(b.Zakup, M("4.20"));
        // Comes from EWIDENCJA, which Towary sets to true in its records.
        QVERIFY(b.ESI);
        QCOMPARE(okna->cenyDoWyboru.size(), kod == 1 ? 1 : 0);
        if (kod == 1) QCOMPARE(okna->cenyDoWyboru[0], std::make_pair(M("10"), M("12.50")));
        // the net value follows the price taken, for the quantity typed
        QCOMPARE(b.WNetto, b.Netto2.razy(int64_t{2}));
    }

    void stockOfTheGoodsRecord()
    {
        Towary({{1, "Mąka", "10", "0", "8", "", -3.5}});
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        // The code alone ties the line to its record; the stock is looked up when the editor opens
        // and is not taken from the buffer.
        b.KodTowaru = 1;
        b.Towar1 = QStringLiteral("Mąka");
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QVERIFY(o.edtStan->isVisible());
            // In a line the stock is for information only. goodsRecordMode checks that it can be
            // edited there.
            QVERIFY(o.edtStan->isReadOnly());
            QCOMPARE(o.edtStan->liczba(), -3.5);
            // Stock below zero is permitted and is pointed out in red.
            QCOMPARE(o.edtStan->palette().color(QPalette::Text), QColor(Qt::red));
            QCOMPARE(o.lblNazwaTowaru->text(), QStringLiteral("Mąka"));
            QVERIFY(!o.btnDodajDoKartoteki->isVisible());
        });
        QVERIFY(EdytujPozycje(b, false));
        // a code no longer in the file: no stock controls
        b.KodTowaru = 99;
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QVERIFY(!o.edtStan->isVisible());
            QVERIFY(!o.chbEwidencja->isVisible());
            QVERIFY(!o.lblStan->isVisible());
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.KodTowaru, 99);
    }

    void addTheLineToTheGoodsFile()
    {
        Towary({{1, "Mąka", "10", "0", "8", "", 0}, {3, "Cukier", "4", "0", "8", "", 0}});
        // a counter left behind: the code after it is taken
        ZapiszOstatniTowar(2);
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [&k](TfrmEdytujTowar& o) {
            // no name
            o.btnDodajDoKartoteki->click();
            // The check for a name comes before the question, so no answer has been prepared for
            // this click.
            QCOMPARE(k->wywolania().last().tekst, QStringLiteral("Nie można dodać do kartoteki towaru, który nie ma nazwy !"));
            QCOMPARE(k->wywolania().last().tytul, QStringLiteral("Błąd"));
            Wpisz(o.edtTowar1, QStringLiteral("Kasza"));
            Wpisz(o.edtTowar2, QStringLiteral("gryczana"));
            Wpisz(o.edtNetto2, QStringLiteral("6,40"));
            o.rbUsluga->setChecked(true);
            // The answer is queued before the click, because the question is put and answered
            // within it. No must leave the file alone; the count of three records below covers
            // this.
            k->Odpowiedz(WynikNie);
            o.btnDodajDoKartoteki->click();
            QCOMPARE(k->wywolania().last().tekst, QStringLiteral("Czy chcesz dodać do kartoteki\r\nKasza"));
            QCOMPARE(k->wywolania().last().tytul, QStringLiteral("Dodanie towaru do kartoteki"));
            k->Odpowiedz(WynikTak);
            o.btnDodajDoKartoteki->click();
        });
        QVERIFY(EdytujPozycje(b, false));
        // Adding the goods does not tie the line to the new record; its code stays 0.
        QCOMPARE(b.KodTowaru, 0);
        auto rekordy = RekordyTowarow();
        QCOMPARE(rekordy.size(), size_t(3));
        QCOMPARE(rekordy[2]["KOD"], QStringLiteral("4"));
        QCOMPARE(rekordy[2]["TOWAR1"], QStringLiteral("Kasza"));
        QCOMPARE(rekordy[2]["TOWAR2"], QStringLiteral("gryczana"));
        // The line has only price II to type in, but a new goods record gets it as price I, with
        // price II at zero.
        QCOMPARE(rekordy[2]["JEDN_NETT1"], QStringLiteral("6.4000"));
        QCOMPARE(rekordy[2]["JEDN_NETT2"], QStringLiteral("0.0000"));
        QCOMPARE(rekordy[2]["VAT"], QStringLiteral("23"));
        QCOMPARE(rekordy[2]["KODJPK"], QStringLiteral("K_19"));
        QCOMPARE(rekordy[2]["RODZAJ"], QStringLiteral("U"));
        QCOMPARE(OstatniTowar(), 4);

        // the same name again (other letter case): asked once more, No keeps the file
        ObsluzEdytor(*k, [&k](TfrmEdytujTowar& o) {
            Wpisz(o.edtTowar1, QStringLiteral("KASZA"));
            Wpisz(o.edtTowar2, QStringLiteral("Gryczana"));
            // Two questions follow one another here: whether to add the goods at all, then whether
            // to add them in spite of the same name. The answers are queued in that order.
            k->Odpowiedz(WynikTak);
            k->Odpowiedz(WynikNie);
            o.btnDodajDoKartoteki->click();
            // The warning shows the record found in its own spelling, not the capitals just typed,
            // so the user sees what is already there.
            QCOMPARE(k->wywolania().last().tekst,
                     QStringLiteral("W kartotece towarów/usług znajduje się już wprowadzony wcześniej:\r\n"
                                    "Kasza\r\ngryczana\r\n\r\nCzy mimo to chcesz dodać wpisany towar do kartoteki ?"));
            k->Odpowiedz(WynikTak);
            k->Odpowiedz(WynikTak);
            o.btnDodajDoKartoteki->click();
        });
        QVERIFY(EdytujPozycje(b, false));
        rekordy = RekordyTowarow();
        QCOMPARE(rekordy.size(), size_t(4));
        // The refused attempt did not use up a code: the next one after 4 is 5.
        QCOMPARE(rekordy[3]["KOD"], QStringLiteral("5"));
        // The buttons for the kind start unselected in each line editor, and this time neither was
        // chosen.
        QCOMPARE(rekordy[3]["RODZAJ"], QString());
        // Every queued answer was used, so no expected question was left out.
        QCOMPARE(k->pozostaleOdpowiedzi(), 0);
    }

    void goodsRecordMode()
    {
        Towary({{7, "Mąka", "10", "0", "8", "", 12}});
        PodstawioneKomunikaty k;
        BuforPozycji b;
        b.Towar1 = QStringLiteral("Mąka");
        b.Netto1 = M("10");
        b.Netto2 = M("11");
        b.VAT = QStringLiteral("8");
        b.Rodzaj = QStringLiteral("U");
        b.KodTowaru = 7;
        // Differs from the 12 in the file on purpose: the editor must show the stock of the
        // record, not the one in the buffer.
        b.Stan = 0;
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QCOMPARE(o.windowTitle(), QStringLiteral("Edycja kartoteki towarów i usług"));
            QCOMPARE(o.bbtnOK->text(), QStringLiteral("OK - dodaj do kartoteki"));
            QCOMPARE(o.chbEwidencja->text(), QStringLiteral("ewidencjonować stan magazynowy tego towaru"));
            // Quantity, discount, values and the goods list belong to a line of a document and
            // make no sense for a goods record.
            for (QWidget* w : std::initializer_list<QWidget*>{o.edtIlosc, o.edtUpust, o.pnlUpust, o.edtWartoscNetto,
                                                              o.edtWartoscBrutto, o.btnPomoc, o.btnListaTowarow,
                                                              o.lblUwaga, o.btnDodajDoKartoteki})
                QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
            QVERIFY(o.gbCena1->isVisible());
            // Here the kind is taken from the buffer and shown, while in a line the buttons stay
            // unselected.
            QVERIFY(o.rbUsluga->isChecked());
            QVERIFY(!o.edtStan->isReadOnly());
            QCOMPARE(o.edtStan->liczba(), 12.0);
            // 10 x 1.08 = 10.80, worked out at opening.
            QCOMPARE(o.edtBrutto1->text(), QStringLiteral("10,80"));
            // 21.60 / 1.08 = 20.00 goes into price I. Price II has its own gross field and button
            // and must stay at 11.
            Wpisz(o.edtBrutto1, QStringLiteral("21,60"));
            o.btnOblicz1->click();
            Wpisz(o.edtStan, QStringLiteral("15"));
            o.rbTowar->setChecked(true);
            QVERIFY(o.grab().save(SciezkaZrzutu("edytor-kartoteki.png"), "PNG"));
        });
        QVERIFY(EdytujPozycje(b, true));
        QCOMPARE(b.Netto1, M("20"));
        QCOMPARE(b.Netto2, M("11"));
        // The stock typed comes back through the buffer in this mode.
        QCOMPARE(b.Stan, 15.0);
        QCOMPARE(b.Rodzaj, QStringLiteral("T"));
    }

    void lineModeCaptions()
    {
        // This setting and the next have to be in place before the editor opens, as its captions
        // and visible fields are what the test looks at.
        Ustawienia.Nabywca.OpisDokumentuKorygowanego = QStringLiteral("FV 12/2024_cena");
        Ustawienia.Sprzedawca.FakturaRolnicza = true;
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        b.Rodzaj = QStringLiteral("U");
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QVERIFY(!o.gbCena1->isVisible());
            QCOMPARE(o.gbCena2->title(), QStringLiteral("Korekta ceny jednostkowej (+/-)"));
            QCOMPARE(o.lblNetto2->text(), QStringLiteral("Netto"));
            QCOMPARE(o.lblBrutto2->text(), QStringLiteral("Brutto"));
            // The buffer says U, but a line does not show it. Untouched buttons must not erase it
            // either, which the check of Rodzaj after closing confirms.
            QVERIFY(!o.rbTowar->isChecked() && !o.rbUsluga->isChecked());
            QVERIFY(o.edtTluszcz->isVisible());
            QVERIFY(o.lblUwaga->text().startsWith(QStringLiteral("==== UWAGA ====>")));
            QCOMPARE(o.bbtnOK->text(), QStringLiteral("OK - dodaj do ridoziz"));
            QCOMPARE(o.chbEwidencja->text(), QStringLiteral("Odjąć ze stanu magazynowego zadaną ILOŚĆ"));
            QVERIFY(o.grab().save(SciezkaZrzutu("edytor-pozycji.png"), "PNG"));
            o.btnPomoc->click();
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.Rodzaj, QStringLiteral("U"));
        // The help message is read after the editor has closed; it is still the last one, so
        // confirming the line raised no other.
        QCOMPARE(k->wywolania().last().tekst,
                 QStringLiteral("ABY WPROWADZIĆ POZYCJĘ DLA KWOTY BRUTTO należy najpierw:\r\n- wprowadzić stawkę % VAT\r\n"
                                "- ilość\r\n- upust\r\n\r\na następnie wpisać CENĘ BRUTTO i wciśnąć OBLICZ."));
    }

    void grossFromNetOffAndButtonBesideTheValue()
    {
        // Without entry from the gross side, the button and its help disappear and the gross price
        // can only be read.
        Ustawienia.Wspolne.OdBrutto = false;
        Ustawienia.Lokalne.BruttoBtn = true;
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QVERIFY(!o.btnOblicz2->isVisible());
            QVERIFY(!o.btnPomoc->isVisible());
            QVERIFY(o.edtBrutto2->isReadOnly());
            // read-only: a double click computes nothing
            Wpisz(o.edtNetto2, QStringLiteral("5"));
            QTest::mouseDClick(o.edtBrutto2, Qt::LeftButton);
        });
        QVERIFY(EdytujPozycje(b, false));
        // Had the double click started a calculation, the net price would have been worked out
        // anew from the gross one.
        QCOMPARE(b.Netto2, M("5"));

        Ustawienia.Wspolne.OdBrutto = true;
        ObsluzEdytor(*k, [](TfrmEdytujTowar& o) {
            QVERIFY(o.btnOblicz2->isVisible());
            // BruttoBtn moves the button out of the price group, and this can be seen only while
            // OdBrutto lets it appear.
            QVERIFY(!o.gbCena2->isAncestorOf(o.btnOblicz2));
        });
        QVERIFY(EdytujPozycje(b, false));
    }

    void cancelAndBadInputChangeNothing()
    {
        PodstawioneKomunikaty k;
        const BuforPozycji przed = NowaLinia();
        BuforPozycji b = przed;
        // This handler closes the window itself, so it passes false as the last argument and the
        // editor is not confirmed afterwards.
        ObsluzEdytor(
            *k, [](TfrmEdytujTowar& o) {
                Wpisz(o.edtTowar1, QStringLiteral("zmiana"));
                o.bbtnAnuluj->click();
            },
            false);
        QVERIFY(!EdytujPozycje(b, false));
        // The name had already been typed, so the buffer must be written only on OK and not while
        // the user types.
        QCOMPARE(b.Towar1, przed.Towar1);

        // a quantity out of range is refused at OK and the editor stays open
        ObsluzEdytor(*k, [&k](TfrmEdytujTowar& o) {
            Wpisz(o.edtTowar1, QStringLiteral("zmiana"));
            // One above the limit of 999999. The refusal comes at OK, not during typing.
            Wpisz(o.edtIlosc, QStringLiteral("1000000"));
            o.bbtnOK->click();
            QVERIFY(o.isVisible());
            // The thousands in the message are separated by a no-break space, U+00A0; an ordinary
            // space in the expected text would not match.
            QCOMPARE(k->wywolania().last().tekst,
                     QStringLiteral("Niepoprawna wartość w polu \"Ilość\".\r\nDopuszczalny zakres: od -999\u00A0999 do 999\u00A0999."));
            // The limit itself is accepted. The field has to be put right before the handler ends,
            // because the editor is then confirmed.
            Wpisz(o.edtIlosc, QStringLiteral("999999"));
        });
        QVERIFY(EdytujPozycje(b, false));
        QCOMPARE(b.Ilosc, 999999.0);
    }

    void oneEditorAtATime()
    {
        PodstawioneKomunikaty k;
        BuforPozycji b = NowaLinia();
        // Starts as true, so the false checked below can only come from the inner call.
        bool drugi = true;
        int oknaPrzed = 0;
        ObsluzEdytor(*k, [&](TfrmEdytujTowar&) {
            oknaPrzed = k->okna().size();
            BuforPozycji inny = NowaLinia();
            // Called while the first editor is still open. It has to return false at once; if it
            // opened a second window, the handler would wait inside it.
            drugi = EdytujPozycje(inny, false);
        });
        QVERIFY(EdytujPozycje(b, false));
        QVERIFY(!drugi);
        // The refusal is silent: the call put up no window or message of its own.
        QCOMPARE(k->okna().size(), oknaPrzed);
        // and free again afterwards
        ObsluzEdytor(*k, [](TfrmEdytujTowar&) {});
        QVERIFY(EdytujPozycje(b, false));
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEdytorTowaru)
#include "tst_edytor_towaru.moc"
