// The header of the main window: the buyer from the contractors file, clearing,
// layout, markers and split payment, dates, NIP and the register lookup, the
// PLN conversion with its printed lines and the yearly rate table.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "EdiKontr.h"
#include "Globalne.h"
#include "Ify.h"
#include "KursyWalut.h"
#include "MainFrm.h"
#include "ModelPozycji.h"
#include "GUS.h"
#include "Naglowek.h"
#include "SrodowiskoPozycji.h"
#include "Pomocnicze.h"
#include "Start.h"
#include "TagiTabel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

struct Kontrahent {
    int kod;
    const char *nazwa1, *nazwa2, *nazwa3, *nazwa4, *nazwa5, *adres, *nip, *nipcd, *platnosc, *osoba;
    int termin;
    double upust;
    const char *info, *bank, *konto, *inne, *wydruk;
};

const Kontrahent Bławatek{7,        "Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.7", "89 MWST", "przelew", "Anna Nowak",
                          21,       2.5,
                          "stały klient", "Bank Polski", "12 3456", "biuro@blawatek.pl", "FAKTURA_B"};
const Kontrahent Mały{8, "Mały Sklep", "", "", "", "", "Rynek 1", "", "", "gotówką", "", 0, 0.004, "", "", "", "", ""};

}  // namespace

class TestNaglowek : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;
    std::unique_ptr<PodstawioneKomunikaty> k_;
    std::unique_ptr<PodstawioneOkna> okna_;
    std::unique_ptr<TMainFrm> okno_;

    NagrywaneKomunikaty& k() { return **k_; }
    TMainFrm& o() { return *okno_; }
    // the boxes since the window was opened (start-up notices left out)
    qsizetype poStarcie_ = 0;
    QList<NagrywaneKomunikaty::Wywolanie> W() { return k().wywolania().mid(poStarcie_); }

    void DopiszKontrahenta(const Kontrahent& d)
    {
        xb::Tabela t = xb::Tabela::otworz(KatalogKontrahentow.toStdString(), "kontrah", xb::Tryb::Wspolny,
                                          &xb::tagiKontrahentow(), "KOD");
        t.dopisz();
        t.ustawCalkowita("KOD", d.kod);
        const std::pair<const char*, const char*> teksty[] = {
            {"NAZWA1", d.nazwa1}, {"NAZWA2", d.nazwa2}, {"NAZWA3", d.nazwa3}, {"NAZWA4", d.nazwa4},
            {"NAZWA5", d.nazwa5}, {"ADRES", d.adres},   {"NIP", d.nip},       {"NIPCD", d.nipcd},
            {"PLATNOSC", d.platnosc}, {"OSOBA", d.osoba}, {"INFO", d.info},   {"BANK1", d.bank},
            {"KONTO1", d.konto}, {"INNE", d.inne},       {"WYDRUK", d.wydruk}};
        for (const auto& [pole, w] : teksty) t.ustawTekst(pole, w);
        t.ustawCalkowita("TERMIN", d.termin);
        t.ustawLiczbe("UPUST", d.upust);
        t.ustawLogiczna("DLUZNIK", true);
        t.zatwierdz();
        t.zamknij();
    }

    void DopiszLinie(const char* nazwa, const char* cena, const char* vat)
    {
        xb::Tabela& t = o().apPozycje;
        t.dopisz();
        t.ustawTekst("TOWAR1", nazwa);
        t.ustawLiczbe("ILOSC", 1);
        t.ustawPieniadze("C_JEDN_NET", M(cena));
        t.ustawTekst("VAT", vat);
        t.zatwierdz();
        o().UstawPrzyciskiPozycji();
        o().PrzeliczSumy();
    }

    QStringList Naglowek()
    {
        return {o().edtNazwa1->text(), o().edtNazwa2->text(), o().edtnazwa3->text(), o().edtnazwa4->text(),
                o().edtnazwa5->text(), o().edtAdres->text(),  o().edtNIP->text(),    o().cbPlatnosc->currentText(),
                o().edtOsobaUpow->text(), QString::number(o().rxseDni->value())};
    }

    void Wypelnij()
    {
        o().edtNazwa1->setText("Stary nabywca");
        o().edtAdres->setText("Stary adres");
        o().edtNIP->setText("123");
        o().edtOsobaUpow->setText("ktoś");
        o().edtKomentarz->setText("uwaga");
        o().rxseDni->setValue(5);
        o().cbPlatnosc->setCurrentText("karta");
    }

private slots:
    void init()
    {
        katalog_ = std::make_unique<TymczasowyKatalog>();
        Ustawienia = TUstawienia{};
        PrzygotujKatalogi(*katalog_);
        k_ = std::make_unique<PodstawioneKomunikaty>();
        okna_ = std::make_unique<PodstawioneOkna>();
        ParametryStartu start;
        start.katalogProgramu = Q(*katalog_ / "program");
        start.parametry = {Q(*katalog_ / "rob")};
        start.katalogDomowy = Q(*katalog_ / "dom");
        QCOMPARE(InicjalizujZmienne(start), WynikStartu::Dalej);
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Hurtownia Bławatek");
        QVERIFY(okno_->FormShow());
        okno_->resize(1280, 760);
        DopiszKontrahenta(Bławatek);
        DopiszKontrahenta(Mały);
        poStarcie_ = k().wywolania().size();
    }

    void cleanup()
    {
        okno_.reset();
        okna_.reset();
        k_.reset();
        katalog_.reset();
        UruchomArchiwizator = true;
    }

    void buyerFromTheContractorsFileFillsEveryControl()
    {
        DopiszLinie("Papier", "100", "23");
        DopiszLinie("Toner", "50", "23");
        Ustawienia.Kontrolki.Nabywca.Zaplacono = M("10");
        QVERIFY(o().WczytajKontrahenta(7));
        QCOMPARE(Naglowek(), (QStringList{"Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.789 MWST", "przelew", "Anna Nowak", "21"}));
        QCOMPARE(Ustawienia.Nabywca.Upust, 2.5);
        QCOMPARE(Ustawienia.Nabywca.Info, QStringLiteral("stały klient"));
        QCOMPARE(Ustawienia.Nabywca.NabywcyBank, QStringLiteral("Bank Polski"));
        QCOMPARE(Ustawienia.Nabywca.NabywcyKonto, QStringLiteral("12 3456"));
        QCOMPARE(Ustawienia.Nabywca.Email, QStringLiteral("biuro@blawatek.pl"));
        QCOMPARE(o().lblUpust->text(), QStringLiteral("Upust: 2,5 %"));
        QCOMPARE(o().rxceZaplacono->kwota(), Money());
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Zaplacono, Money());
        // the controls write through to what the workstation file keeps
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.NazwaNabywcy3, QStringLiteral("Oddział Łódź"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.NIPNabywcy, QStringLiteral("CHE-123.456.789 MWST"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Platnosc, QStringLiteral("przelew"));
        QCOMPARE(Ustawienia.Kontrolki.Nabywca.Dni, 21);
        // the discount went into every line
        QStringList upusty;
        for (const auto& r : CzytajPrzezDbfread(fs::path(KatalogRoboczy.toStdString()) / "Pozycje.dbf"))
            upusty << r.toObject().value("UPUST").toString();
        QCOMPARE(upusty, (QStringList{"2.5000", "2.5000"}));

        o().WydrukKontrahentaWgKodu(7);
        QCOMPARE(o().WydrukKontrahenta, QStringLiteral("FAKTURA_B"));
        o().WydrukKontrahentaWgNazwy(QStringLiteral("HURTOWNIA BŁAWATEK"));
        QCOMPARE(o().WydrukKontrahenta, QStringLiteral("FAKTURA_B"));
        o().WydrukKontrahentaWgKodu(8);
        QCOMPARE(o().WydrukKontrahenta, QString());

        // a tiny discount shows no text; an unknown code changes nothing
        QVERIFY(o().WczytajKontrahenta(8));
        QCOMPARE(o().lblUpust->text(), QString());
        const QStringList przed = Naglowek();
        QVERIFY(!o().WczytajKontrahenta(99));
        QCOMPARE(Naglowek(), przed);
        QCOMPARE(W().size(), 0);
    }

    void clearingTheHeader()
    {
        Ustawienia.Wspolne.Platnosc = QStringLiteral("przelew");
        Ustawienia.Wspolne.Termin = 14;
        Ustawienia.Lokalne.PamietajDopisek = false;
        Ustawienia.Platnik = {"P1", "P2", "P3", "P4", "P5", "adres p", "nip p"};
        Ustawienia.DefJPKFA.defjpk_P_16 = true;
        Ustawienia.DefJPKFA.defjpkRodzajRidoziz = QStringLiteral("ZAL");
        Ustawienia.Wspolne.NumerRidozizPonownie = 12;
        Wypelnij();
        const QString dopisz = KatalogRoboczy + "/Dopisz.txt";
        QFile f(dopisz);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        k().Odpowiedz(WynikNie);
        o().sbKasuj->click();
        QCOMPARE(W().size(), 1);
        QCOMPARE(W()[0].tekst, QStringLiteral("Czy chcesz wykasować nagłówek (nabywcę) ridoziz ?"));
        QCOMPARE(W()[0].tytul, QStringLiteral("Kasowanie nagłówka ridoziz/rachunku"));
        QCOMPARE(o().edtNazwa1->text(), QStringLiteral("Stary nabywca"));

        k().Odpowiedz(WynikTak);
        o().sbKasuj->click();
        QCOMPARE(Naglowek(), (QStringList{"", "", "", "", "", "", "", "przelew", "", "14"}));
        QCOMPARE(o().edtKomentarz->text(), QString());
        QCOMPARE(Ustawienia.Platnik.NazwaPlatnika1, QString());
        QCOMPARE(Ustawienia.Platnik.AdresPlatnika, QString());
        QCOMPARE(Ustawienia.Platnik.NIPPlatnika, QString());
        QCOMPARE(Ustawienia.Platnik.NazwaPlatnika4, QStringLiteral("P4"));
        QCOMPARE(o().Button1->text(), QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<"));
        QVERIFY(o().checkb_P_16->isChecked());
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("ZAL"));
        QVERIFY(o().cbRodzajRidoziz->currentText().startsWith("ZAL:"));
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QVERIFY(!QFile::exists(dopisz));
    }

    void newDocumentClearsLinesAndHeaderWithOneQuestion()
    {
        DopiszLinie("Papier", "100", "23");
        Wypelnij();
        k().Odpowiedz(WynikNie);
        o().SpeedButton1->click();
        QCOMPARE(o().modelPozycji->rowCount(), 1);
        k().Odpowiedz(WynikTak);
        o().SpeedButton1->click();
        QCOMPARE(W().size(), 2);
        QCOMPARE(W()[1].tekst,
                 QStringLiteral("Czy wykasować wszystkie pola w celu sporządzenia nowego dokumentu ?"));
        QCOMPARE(o().modelPozycji->rowCount(), 0);
        QCOMPARE(o().edtNazwa1->text(), QString());
    }

    void layoutFollowsTheSettings()
    {
        o().show();
        auto widoczne = [this] {
            return QList<bool>{o().edtDataSprzeSlow->isVisible(), o().dtpDataSprze->isVisible(),
                               o().edtZnacznik->isVisible(), o().cbWaluta->isVisible(),
                               o().edtnazwa4->isVisible(), o().edtMiejWystaw->isVisible()};
        };
        o().cbWaluta->setCurrentText("EUR");
        o().UkladNaglowka();
        QCOMPARE(widoczne(), (QList<bool>{false, true, false, false, false, false}));
        QCOMPARE(o().cbWaluta->currentText(), QString());
        auto& w = Ustawienia.Wspolne;
        w.DataSprzedazySlownie = w.OznaczanieDokumentow = w.RidozizWalutowe = w.RozszerzNazwaKontrah = true;
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        o().UkladNaglowka();
        QCOMPARE(widoczne(), (QList<bool>{true, false, true, true, true, false}));
        QCOMPARE(o().lblRazemBrutto->text(), QStringLiteral("Wartość razem:"));
        QVERIFY(!o().pnlRazemNetto->isVisible());
        QCOMPARE(o().pnlSprzedawca->text(), QStringLiteral("Hurtownia Bławatek"));
        o().edtZnacznik->setFocus();
        QTest::keyClicks(o().edtZnacznik, "abcd");
        QCOMPARE(o().edtZnacznik->text(), QStringLiteral("ABC"));
    }

    void markersAndSplitPayment()
    {
        QString gtu(28, u'0');
        Ustawienia.JPK.jpk_GTU = gtu;
        o().cbSplitPayment->click();
        gtu[25] = u'1';
        QCOMPARE(Ustawienia.JPK.jpk_GTU, gtu);
        QVERIFY(Ustawienia.Kontrolki.Lokalne.SplitPayment);
        o().cbSplitPayment->click();
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(28, u'0'));
        Ustawienia.JPK.jpk_GTU = QString(20, u'0');
        o().cbSplitPayment->click();
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(20, u'0'));

        o().DokumentWewnetrzny = true;
        o().cbFP->click();
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_FP);
        QVERIFY(!o().DokumentWewnetrzny);
        o().cbVAT_RR->click();
        QVERIFY(Ustawienia.Kontrolki.JPK.jpk_VAT_RR);

        Ustawienia.Kontrolki.JPK = {false, true};
        Ustawienia.JPK.jpk_GTU = gtu;
        o().UstawZnacznikiDokumentu();
        QCOMPARE((QList<bool>{o().cbVAT_RR->isChecked(), o().cbFP->isChecked(), o().cbSplitPayment->isChecked()}),
                 (QList<bool>{false, true, true}));

        o().cbRodzajRidoziz->setCurrentText(QStringLiteral("KOREKTA: korygująca"));
        QCOMPARE(Ustawienia.JPKFA.RodzajRidoziz, QStringLiteral("KOREKTA"));
    }

    void payerButton()
    {
        QCOMPARE(o().Button1->text(), QStringLiteral(">>>>>>>   PŁATNIK LUB ODBIORCA   <<<<<<<"));
        o().Button1->click();  // the default dialog is cancelled
        okna_->uslugi.EdytujPlatnika = ([] {
            Ustawienia.Platnik.NazwaPlatnika1 = QStringLiteral("Odbiorca Sp. z o.o.");
            Ustawienia.Nabywca.Odbiorca = true;
            return true;
        });
        o().Button1->click();
        QCOMPARE(o().Button1->text(), QStringLiteral("Odbiorca: Odbiorca Sp. z o.o."));
    }

    void supplementaryDataAndGtuThroughTheirDialogs()
    {
        okna_->uslugi.EdytujDaneJpkFA1 = ([] {
            Ustawienia.Kontrolki.JPKFA.P_17 = true;
            Ustawienia.JPKFA.RodzajRidoziz = QStringLiteral("KOREKTA");
            return true;
        });
        bool czesc2 = false;
        okna_->uslugi.EdytujDaneJpkFA2 = ([&] { return czesc2 = true; });
        auto odpowiedz = [this](int przycisk) {
            k().ObsluzOkno([przycisk](QDialog& d) {
                auto* f = qobject_cast<TfrmIfy*>(&d);
                QVERIFY(f);
                QCOMPARE(f->windowTitle(), QStringLiteral("Dane uzupełniające JPK FA"));
                (przycisk == 1 ? f->Button1 : f->Button2)->click();
            });
        };
        odpowiedz(1);
        o().BitBtn1->click();
        QVERIFY(o().checkb_P_17->isChecked());
        QCOMPARE(o().cbRodzajRidoziz->currentText(), QStringLiteral("KOREKTA: korygująca"));
        QVERIFY(!czesc2);
        odpowiedz(2);
        o().BitBtn1->click();
        QVERIFY(czesc2);

        QString gtu(28, u'0');
        gtu[25] = u'1';
        okna_->uslugi.EdytujKodyGTU = ([gtu] {
            Ustawienia.JPK.jpk_GTU = gtu;
            Ustawienia.Kontrolki.JPK.jpk_VAT_RR = true;
            return true;
        });
        o().SpeedButton2->click();
        QVERIFY(o().cbSplitPayment->isChecked());
        QVERIFY(o().cbVAT_RR->isChecked());
        okna_->uslugi.EdytujDaneJpkFA1 = nullptr;
        okna_->uslugi.EdytujDaneJpkFA2 = nullptr;
        okna_->uslugi.EdytujKodyGTU = nullptr;
    }

    void headerKeptByTheWorkstationFileBetweenRuns()
    {
        Ustawienia.Wspolne.RidozizWalutowe = true;
        o().UkladNaglowka();
        QVERIFY(o().WczytajKontrahenta(7));
        o().cbWaluta->setCurrentText("EUR");
        o().edtMiejWystaw->setText(QStringLiteral("Łódź"));
        k().Odpowiedz(WynikTak);
        QVERIFY(o().close());
        okno_.reset();

        Ustawienia = TUstawienia{};
        okno_ = std::make_unique<TMainFrm>(okna_->uslugi);
        QVERIFY(okno_->FormCreate());
        QCOMPARE(Naglowek(), (QStringList{"Hurtownia Bławatek", "Spółka z o.o.", "Oddział Łódź", "linia 4", "linia 5",
                                          "ul. Żurawia 3, 90-001 Łódź", "CHE-123.456.789 MWST", "przelew", "Anna Nowak", "21"}));
        QCOMPARE(o().cbWaluta->currentText(), QStringLiteral("EUR"));
        QCOMPARE(o().edtMiejWystaw->text(), QStringLiteral("Łódź"));
    }

    void issueDateMovesTheSaleDate()
    {
        Ustawienia.Wspolne.NumerRidozizPonownie = 3;
        Ustawienia.Wspolne.NumerParagonuPonownie = 4;
        const QDate d = o().dtpDataWyst->minimumDate().addDays(40);
        o().dtpDataWyst->setDate(d);
        QCOMPARE(o().dtpDataSprze->date(), d);
        QCOMPARE(o().edtDataSprzeSlow->text(), MiesiacSlownie(d));
        QCOMPARE(Ustawienia.Wspolne.NumerRidozizPonownie, 0);
        QCOMPARE(Ustawienia.Wspolne.NumerParagonuPonownie, 0);

        o().edtDataSprzeSlow->setText(QStringLiteral("bez daty"));
        o().edtDataSprzeSlowExit();
        QCOMPARE(W().size(), 1);
        o().edtDataSprzeSlow->setText(QStringLiteral("marzec 2024"));
        o().edtDataSprzeSlowExit();
        QCOMPARE(W().size(), 1);
    }

    void nipAndTheRegisterLookup()
    {
        const QString blad = QStringLiteral("Prawdopodobny błąd numeru NIP. Proszę go sprawdzić.");
        o().edtNIP->setText("1234567890");
        o().edtNIPExit();
        QCOMPARE(W().size(), 1);
        QVERIFY(W()[0].tekst.startsWith(blad + "\r\n\r\nJezeli to kontrahent zagraniczny"));
        o().edtNIP->setText("526-025-02-74");
        o().edtNIPExit();
        QCOMPARE(W().size(), 1);

        QString pytanyNIP;
        okna_->uslugi.PobierzDaneGUS = ([&](const QString& nip) {
            pytanyNIP = nip;
            DanePodmiotuGUS d;
            d.Nazwa = QStringLiteral("PRZEDSIĘBIORSTWO HANDLOWO USŁUGOWE BŁAWATEK SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ");
            d.Adres = QStringLiteral("ul. Polna 1");
            d.KodPocztowy = QStringLiteral("00-001");
            d.MiejscowoscPoczty = QStringLiteral("Warszawa");
            return d;
        });
        k().Odpowiedz(WynikTak);
        o().sbGUS->click();
        QCOMPARE(W()[1].tekst, QStringLiteral("Czy pobrać dane z bazy GUS ?"));
        QCOMPARE(pytanyNIP, QStringLiteral("5260250274"));
        const TrzyLinie l = PodzielNaTrzyLinie(
            QStringLiteral("PRZEDSIĘBIORSTWO HANDLOWO USŁUGOWE BŁAWATEK SPÓŁKA Z OGRANICZONĄ ODPOWIEDZIALNOŚCIĄ"));
        QCOMPARE(o().edtNazwa1->text(), l.linia1.left(40));
        QCOMPARE(o().edtNazwa2->text(), l.linia2.left(40));
        QCOMPARE(o().edtAdres->text(), QStringLiteral("ul. Polna 1, 00-001 Warszawa"));
        Ustawienia.Wspolne.OdwroconyAdresGUS = true;
        k().Odpowiedz(WynikTak);
        o().sbGUS->click();
        QCOMPARE(o().edtAdres->text(), QStringLiteral("00-001 Warszawa, ul. Polna 1"));

        okna_->uslugi.PobierzDaneGUS = [](const QString&) -> DanePodmiotuGUS { throw EGUSPolaczenie("brak sieci"); };
        k().Odpowiedz(WynikTak);
        o().sbGUS->click();
        QCOMPARE(W().last().tekst, QStringLiteral("Błąd połączenia z serwerem GUS."));
        // anything else than the connection
        okna_->uslugi.PobierzDaneGUS = [](const QString&) -> DanePodmiotuGUS { throw std::runtime_error("inny"); };
        k().Odpowiedz(WynikTak);
        o().sbGUS->click();
        QVERIFY(W().last().tekst.startsWith(QStringLiteral("Pobranie danych zakończone niepowodzeniem!\r\n\r\nMożliwe przyczyny to:")));
        okna_->uslugi.PobierzDaneGUS = nullptr;

        o().edtNIP->clear();
        o().sbGUS->click();
        QCOMPARE(W().last().tekst, QStringLiteral("Brak numeru NIP"));
        o().edtNIP->setText("1234567890");
        o().sbGUS->click();
        QCOMPARE(W().last().tekst, blad);
    }

    void euroDocumentConvertedAndItsRateRecorded()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.PrzeliczajNaPLN = true;
        o().UkladNaglowka();
        o().cbWaluta->setCurrentText("EUR");
        DopiszLinie("Usługa", "1000.00", "23");
        QCOMPARE(o().Sumy.SumaNetto, M("1000.00"));

        // cancelled: nothing converted, no zero rate left behind
        QVERIFY(!o().PrzygotujLinieWaluty(true));
        QCOMPARE(o().NettoPLN, Money());
        QCOMPARE(o().WltExtLiniaWartosci, QString());

        const QDate wyst = o().dtpDataWyst->date();
        QDate pytanaData;
        okna_->uslugi.EdytujKursWaluty = ([&](const QString& w, KursWaluty& k) {
            pytanaData = k.Data;
            if (w != u"EUR") return false;
            k = {wyst.addDays(-1), M("4.3480"), 1, "052/A/NBP/2024"};
            return true;
        });
        QVERIFY(o().PrzygotujLinieWaluty(true));
        QCOMPARE(pytanaData, wyst);
        QCOMPARE(o().NettoPLN, M("4348.00"));
        QCOMPARE(o().VATPLN, M("1000.04"));
        const QString nbsp(QChar(0x00A0));
        QCOMPARE(o().WltExtLiniaWartosci,
                 "Wartości NETTO: 4" + nbsp + "348,00 PLN    Wartość VAT: 1" + nbsp + "000,04 PLN");
        QCOMPARE(o().WltExtLiniaTabeli, QStringLiteral("Kurs: 4,3480 PLN/1 EUR     Tabela kursów: 052/A/NBP/2024"));
        Ustawienia.Wspolne.NaPLNPrzeliczajTylkoVAT = true;
        QVERIFY(o().PrzygotujLinieWaluty(false));
        QCOMPARE(o().WltExtLiniaWartosci, "+ VAT (PLN): 1" + nbsp + "000,04");

        // a rate dated in the previous year goes to the issue year's table, where readers look
        const int rok = wyst.year();
        const QDate dataKursu(rok - 1, 12, 31);
        o().ZapisKursWaluty(101120000, dataKursu, "EUR", o().Kurs, o().Jednostka, o().Tabela, o().NettoPLN,
                            o().VATPLN, false);
        const fs::path plik = fs::path(KatalogDanych.toStdString()) / NazwaPlikuWltExt(rok).toLower().toStdString();
        QVERIFY(fs::exists(plik));
        QVERIFY(!tessavo::pliki::istnieje(fs::path(KatalogDanych.toStdString()) / NazwaPlikuWltExt(rok - 1).toStdString()));
        const QJsonArray r = CzytajPrzezDbfread(plik);
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].toObject()["NETTO"].toString(), QStringLiteral("4348.0000"));
        QCOMPARE(r[0].toObject()["KURS"].toString(), QStringLiteral("4.3480"));
        QCOMPARE(r[0].toObject()["DATA"].toString(), dataKursu.toString(Qt::ISODate));
        QString waluta, tabela;
        Money kurs;
        int jednostka = 0;
        QDate data;
        QVERIFY(o().GetKursWltExt(rok, 101120000, waluta, kurs, jednostka, tabela, data));
        QCOMPARE((QStringList{waluta, tabela, data.toString(Qt::ISODate), QString::number(jednostka)}),
                 (QStringList{"EUR", "052/A/NBP/2024", dataKursu.toString(Qt::ISODate), "1"}));
        QCOMPARE(kurs, M("4.348"));
        QVERIFY(!o().GetKursWltExt(rok, 5, waluta, kurs, jednostka, tabela, data));
        QCOMPARE((QStringList{waluta, tabela}), (QStringList{"", ""}));
        QCOMPARE(jednostka, 0);

        // a złoty document records nothing unless forced
        o().cbWaluta->setCurrentText("PLN");
        o().ZapisKursWaluty(2, wyst, "PLN", M("1"), 1, "", {}, {}, false);
        o().ZapisKursWaluty(3, wyst, "USD", M("3.9"), 1, "T", {}, {}, true);
        QCOMPARE(CzytajPrzezDbfread(plik).size(), 2);
        QCOMPARE(W().size(), 0);
    }

    void screenshotOfAFilledHeader()
    {
        Ustawienia.Wspolne.RidozizWalutowe = Ustawienia.Wspolne.OznaczanieDokumentow = true;
        o().UkladNaglowka();
        QVERIFY(o().WczytajKontrahenta(7));
        o().cbWaluta->setCurrentText("EUR");
        o().edtKomentarz->setText(QStringLiteral("Dostawa marcowa"));
        DopiszLinie("Usługa", "1000.00", "23");
        o().show();
        QVERIFY(o().grab().save(QStringLiteral("/tmp/tessavo-naglowek.png")));
    }
};

QTEST_MAIN(TestNaglowek)
#include "tst_naglowek.moc"
