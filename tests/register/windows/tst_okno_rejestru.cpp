// The register window opened by "Rejestr faktur" on the main window: views,
// year, contractor filter, layout by settings, enabled commands, totals,
// column widths, and the maintenance commands read back by python3-dbfread.
// Qt first: moc stumbles on <compare> reached before any Qt header.
#include <QtTest>

#include "DialogiRejestru.h"
#include "MainFrm.h"
#include "ModeleRejestru.h"
#include "PozyReje.h"
#include "PytaniaRejestru.h"
#include "RejestrFaktur.h"
#include "RokRejestru.h"
#include "SrodowiskoOknaGlownego.h"
#include "SumyRejestru.h"
#include "SrodowiskoPozycji.h"
#include "Tabela.h"
#include "Zrzuty.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

struct Wpis {
    int64_t klucz;
    int miesiac, dzien, numer;
    const char* nazwa;
    const char* nip;
    const char* netto23;
    const char* zaplacono;
};

// Four entries in March (two of one contractor, his NIP once with trailing
// blanks), one in April.
const Wpis Wpisy[] = {
    {2026030101, 3, 1, 1, "Zakład Łąkowy", "526-000-12-46", "100.00", "123.00"},
    {2026030502, 3, 5, 2, "Piekarnia Żak", "7773322110", "200.00", "0.00"},
    {2026031003, 3, 10, 3, "Zakład Łąkowy", "526-000-12-46   ", "50.00", "10.00"},
    {2026031504, 3, 15, 4, "Sklep Bławatek", "", "10.00", "0.00"},
    {2026040105, 4, 1, 5, "Piekarnia Żak", "7773322110", "300.00", "0.00"},
};

void Zasiej(int rok)
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru r(u, rok);
    QVERIFY(r.OtworzRok(rok));
    tessavo::xbase::Tabela& t = r.Rejestr();
    for (const Wpis& w : Wpisy) {
        t.dopisz();
        t.ustawCalkowita("KLUCZ", w.klucz);
        t.ustawCalkowita("NUMER", w.numer);
        t.ustawCalkowita("MIESIAC", w.miesiac);
        t.ustawCalkowita("DZIEN", w.dzien);
        t.ustawTekst("NAZWA1", w.nazwa);
        t.ustawTekst("NIP", w.nip);
        t.ustawTekst("PLATNOSC", "przelew");
        t.ustawCalkowita("TERMIN", 14);
        t.ustawPieniadze("NETTO_23", M(w.netto23));
        t.ustawPieniadze("ZAPLACONO", M(w.zaplacono));
        t.zatwierdz();
    }
}

fs::path PlikRejestru(int rok)
{
    return fs::path(KatalogDanych.toStdString()) / ("N_reje" + std::to_string(rok % 100) + ".dbf");
}

QJsonObject RekordKlucza(const fs::path& plik, int64_t klucz)
{
    for (const auto& r : CzytajPrzezDbfread(plik))
        if (r.toObject().value("KLUCZ").toString().toDouble() == double(klucz))
            return r.toObject();
    return {};
}

int Kolumna(TfrmRejestrFaktur& o, const char* pole)
{
    return static_cast<const ModelRejestru*>(o.dbgRejestr->model())->KolumnaPola(QString::fromLatin1(pole));
}

bool Widoczna(TfrmRejestrFaktur& o, const char* pole)
{
    const int k = Kolumna(o, pole);
    return k >= 0 && !o.dbgRejestr->isColumnHidden(k);
}

QString Komorka(TfrmRejestrFaktur& o, int wiersz, const char* pole)
{
    auto* m = o.dbgRejestr->model();
    return m->data(m->index(wiersz, Kolumna(o, pole))).toString();
}

void UstawBiezacy(TfrmRejestrFaktur& o, int64_t klucz)
{
    QVERIFY(o.UstawBiezacy(klucz));
}

void Zapisz(QWidget& w, const QString& nazwa)
{
    QVERIFY(w.grab().save(SciezkaZrzutu(nazwa)));
}

// Makes the 2026 entry's NETTO_23 unreadable on disk; false when the entry is not there.
bool ZepsujNetto(int64_t klucz)
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru rok(u, 2026);
    if (!rok.OtworzRok(2026)) return false;
    auto& t = rok.Rejestr();
    t.pierwszy();
    while (!t.eof() && t.calkowita("KLUCZ") != klucz) t.nastepny();
    if (t.eof()) return false;
    t.edytuj();
    t.ustawSurowe("NETTO_23", std::string(size_t(t.szerokosc("NETTO_23")) - 6, ' ') + "12x.45");
    t.zatwierdz();
    return true;
}

// Adds to the 2026 entry one item per name: 2 at 5.00 net, 23%.
bool DopiszPozycje(int64_t klucz, std::initializer_list<const char*> towary)
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru rok(u, 2026);
    if (!rok.OtworzRok(2026)) return false;
    auto t = tessavo::xbase::Tabela::otworzPlik(rok.PlikPozycji(), tessavo::xbase::Tryb::Wspolny,
                                                &tessavo::xbase::tagiPozycjiRejestru(), "DO_KLUCZ");
    for (const char* towar : towary) {
        t.dopisz();
        t.ustawTekst("TOWAR1", towar);
        t.ustawLiczbe("ILOSC", 2);
        t.ustawPieniadze("C_JEDN_NET", M("5.00"));
        t.ustawTekst("VAT", "23");
        t.ustawCalkowita("DO_KLUCZ", klucz);
        t.zatwierdz();
    }
    return true;
}

// Appends a 2026 header as copied or old data may hold it; returns its record.
uint32_t DopiszNaglowek(int64_t klucz, int numer, int miesiac, int dzien, const char* nazwa, const char* uwagi = "",
                        const char* nip = "", const char* waluta = "", const char* netto23 = "40.00")
{
    const UstawieniaRejestru u = UstawieniaRejestruProgramu();
    RokRejestru rok(u, 2026);
    if (!rok.OtworzRok(2026)) return 0;
    auto& t = rok.Rejestr();
    t.dopisz();
    t.ustawCalkowita("KLUCZ", klucz);
    t.ustawCalkowita("NUMER", numer);
    t.ustawCalkowita("MIESIAC", miesiac);
    t.ustawCalkowita("DZIEN", dzien);
    t.ustawTekst("NAZWA1", nazwa);
    t.ustawTekst("UWAGI", uwagi);
    t.ustawTekst("NIP", nip);
    t.ustawTekst("WALUTA", waluta);
    t.ustawPieniadze("NETTO_23", M(netto23));
    t.zatwierdz();
    return t.numerRekordu();
}

// The 2026 header of a record, by python3-dbfread (no record deleted before it).
QJsonObject RekordNr(uint32_t rekord)
{
    const auto r = CzytajPrzezDbfread(PlikRejestru(2026));
    return rekord >= 1 && rekord <= uint32_t(r.size()) ? r[int(rekord - 1)].toObject() : QJsonObject{};
}

int WierszNazwy(TfrmRejestrFaktur& o, const QString& nazwa)
{
    for (int w = 0; w < o.LiczbaWierszy(); ++w)
        if (Komorka(o, w, "NAZWA1") == nazwa) return w;
    return -1;
}

// The cell's text shows whole: the grid's own delegate, painting in the
// row's font, needs no more than the column's width for it.
bool Cala(TfrmRejestrFaktur& o, int wiersz, const char* pole)
{
    QStyleOptionViewItem opcje;
    opcje.initFrom(o.dbgRejestr);
    opcje.font = o.dbgRejestr->font();
    opcje.fontMetrics = QFontMetrics(opcje.font);
    const int k = Kolumna(o, pole);
    return o.dbgRejestr->itemDelegate()->sizeHint(opcje, o.dbgRejestr->model()->index(wiersz, k)).width()
           <= o.dbgRejestr->columnWidth(k);
}

// Sklep Bławatek's 12,30 recorded as paid by another workstation.
void ZaplataObok()
{
    const WynikWplaty w =
        RozliczWplate(UstawieniaRejestruProgramu(), 2026, WybranyWpis(2026031504), QString(), tessavo::Money(), M("12.30"));
    QCOMPARE(w.stan, WynikWplaty::Stan::Zapisano);
}

}  // namespace

class TestOknoRejestru : public QObject, SrodowiskoOknaGlownego {
    Q_OBJECT

    // Opens the register from the main window and runs `akcja` on it.
    void Otworz(std::function<void(TfrmRejestrFaktur&)> akcja)
    {
        bool byl = false;
        k().ObsluzOkno([&](QDialog& d) {
            auto* o = dynamic_cast<TfrmRejestrFaktur*>(&d);
            QVERIFY(o);
            byl = true;
            akcja(*o);
        });
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(byl);
    }

    // How many boxes so far told of an unreadable entry.
    int BledneZapisy()
    {
        int n = 0;
        for (const auto& w : k().wywolania())
            if (w.tekst.startsWith(TekstBlednegoZapisu)) ++n;
        return n;
    }

    // The next input box gets `tekst` and OK.
    void Wpisz(const QString& tekst)
    {
        k().ObsluzOkno([tekst](QDialog& d) {
            auto& w = dynamic_cast<QInputDialog&>(d);
            w.setTextValue(tekst);
            w.accept();
        });
    }

private slots:
    void init()
    {
        Przygotuj();
        if (!UruchomOkno()) return;
        Zasiej(2026);
        o().findChild<QDateEdit*>("dtpDataWyst")->setDate(QDate(2026, 3, 20));
    }

    void cleanup()
    {
        KluczPowrotu = 0;
        Zamknij();
    }

    // The issue date's month, its totals, the last entry current; other months,
    // the whole year, an empty month and another year.
    void widokiMiesiacaRokuIRoku()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            QCOMPARE(r.windowTitle(), QStringLiteral("Rejestr faktur - rozliczanie"));
            QCOMPARE(r.cbMiesiac->currentIndex(), 2);
            QCOMPARE(r.rxseRok->value(), 2026);
            QCOMPARE(r.rxseRok->maximum(), 2027);
            QCOMPARE(r.lblNrRok->text(), QStringLiteral("2026"));
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026031504));
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("360,00"));
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("442,80"));
            QCOMPARE(r.lblSumaVAT->text(), QStringLiteral("82,80"));
            QCOMPARE(r.lblSumaPozostalo->text(), QStringLiteral("309,80"));
            QCOMPARE(Komorka(r, 0, "CzyZaplacono"), QStringLiteral("Tak"));
            QCOMPARE(Komorka(r, 1, "CzyZaplacono"), QStringLiteral("Nie"));
            QCOMPARE(Komorka(r, 1, "Brutto"), QStringLiteral("246,00"));
            for (QWidget* w : std::initializer_list<QWidget*>{r.bbtnSplata, r.bbtnJPK, r.bbtnDrukuj})
                QVERIFY(w->isEnabled());
            QVERIFY(r.miUsun->isEnabled() && r.actFiltrujKontrahenta->isEnabled());

            r.cbMiesiac->setCurrentIndex(3);
            QCOMPARE(r.LiczbaWierszy(), 1);
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("300,00"));

            r.cbMiesiac->setCurrentIndex(4);  // May: nothing
            QCOMPARE(r.LiczbaWierszy(), 0);
            QVERIFY(!r.bbtnSplata->isEnabled() && !r.miUsun->isEnabled() && !r.bbtnJPK->isEnabled());
            QVERIFY(r.cbMiesiac->isVisible() && r.rxseRok->isVisible());
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("0,00"));

            r.cbCalyRok->click();
            QCOMPARE(r.LiczbaWierszy(), 5);
            QVERIFY(r.bbtnSplata->isEnabled());
            QVERIFY(!r.bbtnJPK->isEnabled());
            QVERIFY(!r.cbMiesiac->isVisible() && !r.rxseRok->isVisible());
            r.cbCalyRok->click();

            r.rxseRok->setValue(2025);  // no tables yet: made, empty
            QCOMPARE(r.Rok(), 2025);
            QCOMPARE(r.lblNrRok->text(), QStringLiteral("2025"));
            QCOMPARE(r.LiczbaWierszy(), 0);
            QVERIFY(fs::exists(PlikRejestru(2025)));
            r.rxseRok->setValue(2026);
            r.cbMiesiac->setCurrentIndex(2);
            QCOMPARE(r.LiczbaWierszy(), 4);
        });
    }

    // The toggle keeps one NIP (trailing blanks too); an entry without NIP is told.
    void filtrKontrahenta()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            r.dbgRejestr->selectRow(0);
            r.actFiltrujKontrahenta->trigger();
            QCOMPARE(r.LiczbaWierszy(), 2);
            QCOMPARE(r.actFiltrujKontrahenta->text(), QStringLiteral("Usuń filtr kontrahenta"));
            QCOMPARE(r.lblFiltrujKontrahenta->text(), QStringLiteral("Filtr kontrahenta: Zakład Łąkowy"));
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("150,00"));
            r.actFiltrujKontrahenta->trigger();
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.actFiltrujKontrahenta->text(), QStringLiteral("Filtruj kontrahenta"));
            QVERIFY(r.lblFiltrujKontrahenta->text().isEmpty());

            r.dbgRejestr->selectRow(3);  // no NIP
            const int przed = k().wywolania().size();
            r.actFiltrujKontrahenta->trigger();
            QCOMPARE(k().wywolania().size(), przed + 1);
            QCOMPARE(k().wywolania().last().tekst, TekstBrakuNIP);
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.actFiltrujKontrahenta->text(), QStringLiteral("Filtruj kontrahenta"));
        });
    }

    // The layout follows the settings.
    void ukladWedlugUstawien_data()
    {
        QTest::addColumn<int>("ustawienie");
        QTest::newRow("zwykly") << 0;
        QTest::newRow("zwolniony z VAT") << 1;
        QTest::newRow("rolnicza i znaczniki") << 2;
        QTest::newRow("sprzedawca i platnik") << 3;
    }
    void ukladWedlugUstawien()
    {
        QFETCH(int, ustawienie);
        Ustawienia.Sprzedawca.ZwolnionyzVAT = ustawienie == 1;
        Ustawienia.Sprzedawca.FakturaRolnicza = ustawienie == 2;
        Ustawienia.Wspolne.OznaczanieDokumentow = ustawienie == 2;
        Ustawienia.Wspolne.KolumnaSprzedawcy = ustawienie == 3;
        Ustawienia.Wspolne.PlatnikOdbiorcawRejestrze = ustawienie == 3;
        Ustawienia.Lokalne.WysokoscDolnegoPaska = 60;
        o().UkladNaglowka();
        QCOMPARE(o().findChild<QPushButton*>("bbtnRejestr")->text(),
                 ustawienie == 1 ? QStringLiteral("Rejestr rachunków") : QStringLiteral("Rejestr faktur"));
        Otworz([&](TfrmRejestrFaktur& r) {
            const bool zw = ustawienie == 1;
            QCOMPARE(r.windowTitle(), zw ? QStringLiteral("Rejestr rachunków - rozliczanie")
                                         : QStringLiteral("Rejestr faktur - rozliczanie"));
            QCOMPARE(Widoczna(r, "Netto"), !zw);
            QCOMPARE(r.dbgRejestr->model()->headerData(Kolumna(r, "Brutto"), Qt::Horizontal).toString(),
                     zw ? QStringLiteral("Wartość") : QStringLiteral("Brutto"));
            QCOMPARE(r.lblSumaNetto->isVisible(), !zw);
            QCOMPARE(r.lblSumaVAT->isVisible(), !zw);
            QVERIFY(r.lblSumaBrutto->isVisible() && r.lblSumaPozostalo->isVisible());
            QCOMPARE(r.lblBrutto->text(), zw ? QStringLiteral("SUMA zł:") : QStringLiteral("Brutto:"));
            QCOMPARE(Widoczna(r, "TLUSZCZ"), ustawienie == 2);
            QCOMPARE(Widoczna(r, "ILOSC"), ustawienie == 2);
            QCOMPARE(Widoczna(r, "ZNACZNIK"), ustawienie == 2);
            QCOMPARE(r.EdytujZnacznik->isVisible(), ustawienie == 2);
            QCOMPARE(Widoczna(r, "SPRZNAZWA1"), ustawienie == 3);
            QCOMPARE(Widoczna(r, "PLATNAZWA1"), ustawienie == 3);
            QVERIFY(!Widoczna(r, "KLUCZ"));
            QCOMPARE(r.pnlDolnyPasek->height(), 60);
            QVERIFY(!r.dbgPozRejestrClient->isVisible());
            if (ustawienie <= 1) {
                r.resize(1100, 600);
                r.dbgRejestr->selectRow(1);
                Zapisz(r, zw ? QStringLiteral("rejestr-zwolniony.png") : QStringLiteral("rejestr-miesiac.png"));
            }
        });
    }

    // Widths come from "widok.ini" and go back there; a damaged file gives the defaults.
    void szerokosciKolumn()
    {
        const QString ini = QDir(KatalogRoboczy).filePath("widok.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02[RejestrColumnWidth\n0=abc\n=\n\xff\xfe");
        f.close();
        int domyslna = 0;
        Otworz([&](TfrmRejestrFaktur& r) {
            domyslna = r.dbgRejestr->columnWidth(2);
            QVERIFY(domyslna > 0);
            r.dbgRejestr->setColumnWidth(2, 333);
        });
        // the damaged file is not written over: told at close, the window closed
        QVERIFY(k().wywolania().last().tekst.contains(QStringLiteral("widok.ini")));
        QFile::remove(ini);
        Otworz([&](TfrmRejestrFaktur& r) { r.dbgRejestr->setColumnWidth(2, 211); });
        Otworz([&](TfrmRejestrFaktur& r) { QCOMPARE(r.dbgRejestr->columnWidth(2), 211); });
    }

    // "E-mail" opens the form chooser; cancelled, nothing is told or sent.
    void poleceniaNiedostepne()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            r.dbgRejestr->selectRow(1);
            {
                const int przed = k().wywolania().size();
                r.bbtnEmail->click();
                QCOMPARE(k().okna().last(), QStringLiteral("frmDrukuj"));
                QCOMPARE(k().wywolania().size(), przed);
            }
            // JPK is there: its dialog opens; cancelled, nothing is told
            const int przed = k().wywolania().size();
            r.bbtnJPK->click();
            QCOMPARE(k().okna().last(), QStringLiteral("frmEdytujJPKVAT"));
            QCOMPARE(k().wywolania().size(), przed);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
        });
    }

    // The handed-back entry is current at first show.
    void kluczPowrotu()
    {
        KluczPowrotu = 2026030101;
        Otworz([&](TfrmRejestrFaktur& r) { QCOMPARE(r.BiezacyKlucz(), int64_t(2026030101)); });
        QCOMPARE(KluczPowrotu, int64_t(0));
    }

    // Payment through the dialog: "Całość" pays the gross.
    void splata()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            r.dbgRejestr->selectRow(1);
            k().ObsluzOkno([&](QDialog& d) {
                auto& z = dynamic_cast<TfrmRozlicz&>(d);
                QCOMPARE(z.lblNaleznosc->text(), QStringLiteral("246,00 "));
                z.edtZaplacono->setText(QStringLiteral("46,00"));
                QCOMPARE(z.lblPozostalo->text(), QStringLiteral("200,00 "));
                z.bbtnCalosc->click();
                QCOMPARE(z.lblPozostalo->text(), QStringLiteral("0,00 "));
                Zapisz(z, QStringLiteral("rejestr-splata.png"));
                z.bbtnOK->click();
            });
            r.bbtnSplata->setFocus();
            r.bbtnSplata->click();
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
            QCOMPARE(Komorka(r, 1, "CzyZaplacono"), QStringLiteral("Tak"));
            // then the grid takes the focus
            QCOMPARE(r.focusWidget(), r.dbgRejestr);
        });
        const QJsonObject z = RekordKlucza(PlikRejestru(2026), 2026030502);
        QCOMPARE(z.value("ZAPLACONO").toString(), QStringLiteral("246.0000"));
        QCOMPARE(z.value("OSTATWPLAT").toString(), QStringLiteral("246.0000"));
    }

    // Delete asks with No as default; No keeps, Yes removes the header.
    void usuwanie()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            r.dbgRejestr->selectRow(0);
            k().Odpowiedz(WynikNie);
            r.miUsun->trigger();
            QCOMPARE(r.LiczbaWierszy(), 4);
            k().Odpowiedz(WynikTak);
            r.dbgRejestr->selectRow(0);
            r.miUsun->trigger();
            QCOMPARE(r.LiczbaWierszy(), 3);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026031504));
        });
        QVERIFY(RekordKlucza(PlikRejestru(2026), 2026030101).isEmpty());
        QVERIFY(!RekordKlucza(PlikRejestru(2026), 2026030502).isEmpty());
    }

    // Marker and NIP through input boxes; Cancel on the marker changes nothing.
    void znacznikINip()
    {
        Ustawienia.Wspolne.OznaczanieDokumentow = true;
        Otworz([&](TfrmRejestrFaktur& r) {
            r.dbgRejestr->selectRow(1);
            Wpisz(QStringLiteral("ab"));
            r.EdytujZnacznik->trigger();
            k().ObsluzOkno([](QDialog& d) { d.reject(); });
            r.EdytujZnacznik->trigger();
            Wpisz(QStringLiteral("1234563218"));
            r.actPoprawNIP->trigger();
        });
        const QJsonObject z = RekordKlucza(PlikRejestru(2026), 2026030502);
        QCOMPARE(z.value("ZNACZNIK").toString().trimmed(), QStringLiteral("AB"));
        QCOMPARE(z.value("NIP").toString().trimmed(), QStringLiteral("1234563218"));
    }

    // Number change (digits only, a number of the period refused), then
    // renumbering from the first entry gives the following ones 2, 3, 4 again.
    void numeryIPrzenumerowanie()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            struct Przypadek {
                QString tekst;
                int numer;
                bool blad;
            };
            const Przypadek przypadki[] = {
                {QStringLiteral("3/2026"), 3, true},
                {QStringLiteral("2"), 3, true},
                {QStringLiteral("7"), 7, false},
            };
            for (const Przypadek& p : przypadki) {
                UstawBiezacy(r, 2026031003);
                const int przed = k().wywolania().size();
                k().Odpowiedz(WynikTak);
                Wpisz(p.tekst);
                r.actPoprawNumer->trigger();
                QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026031003).value("NUMER").toString().toDouble(),
                         double(p.numer));
                const auto& w = k().wywolania();
                QCOMPARE(w.size(), przed + (p.blad ? 2 : 1));
                if (p.blad) QCOMPARE(w.last().flagi, FlagiBledu);
                QCOMPARE(r.BiezacyKlucz(), int64_t(2026031003));
            }
            // No to the question: nothing asked further
            UstawBiezacy(r, 2026031003);
            k().Odpowiedz(WynikNie);
            r.actPoprawNumer->trigger();
            QCOMPARE(k().pozostaleOdpowiedzi(), 0);

            UstawBiezacy(r, 2026030101);
            k().Odpowiedz(WynikTak);
            r.actPrzenumerowanie->trigger();
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030101));
        });
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026031003).value("NUMER").toString().toDouble(), 3.0);
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026040105).value("NUMER").toString().toDouble(), 5.0);
    }

    // "Alfa-bis" carries the key of Zakład Łąkowy's 1/2026: the commands on its
    // row change it and never the other; the maintenance names the shared key.
    void dwaNaglowkiJednegoKlucza()
    {
        const uint32_t bis = DopiszNaglowek(2026030101, 30, 3, 12, "Alfa-bis");
        QVERIFY(bis > 0);
        const QJsonObject alfa = RekordKlucza(PlikRejestru(2026), 2026030101);
        Otworz([&](TfrmRejestrFaktur& r) {
            QCOMPARE(r.LiczbaWierszy(), 5);
            const auto wybierz = [&] {
                const int w = WierszNazwy(r, QStringLiteral("Alfa-bis"));
                QVERIFY(w >= 0);
                r.dbgRejestr->selectRow(w);
            };
            wybierz();
            k().ObsluzOkno([&](QDialog& d) {
                auto& z = dynamic_cast<TfrmRozlicz&>(d);
                z.edtZaplacono->setText(QStringLiteral("7,00"));
                z.bbtnOK->click();
            });
            r.bbtnSplata->click();
            QCOMPARE(Komorka(r, r.dbgRejestr->currentIndex().row(), "NAZWA1"), QStringLiteral("Alfa-bis"));
            wybierz();
            Wpisz(QStringLiteral("   1234563218"));
            r.actPoprawNIP->trigger();
            // stored as typed, shown without the blanks
            QCOMPARE(r.lblNIP->text(), QStringLiteral("1234563218"));
            QCOMPARE(RekordNr(bis).value("ZAPLACONO").toString(), QStringLiteral("7.0000"));
            QCOMPARE(RekordNr(1), alfa);

            // the maintenance names both entries of the key and changes neither
            const int przed = k().wywolania().size();
            r.actPorzadkujRejestr->trigger();
            QCOMPARE(k().wywolania().size(), przed + 1);
            QVERIFY(k().wywolania().last().tekst.contains(QStringLiteral("Alfa-bis")));
            QVERIFY(k().wywolania().last().tekst.contains(QStringLiteral("klucz 2026030101")));

            wybierz();
            k().Odpowiedz(WynikTak);
            r.miUsun->trigger();
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(WierszNazwy(r, QStringLiteral("Alfa-bis")), -1);
        });
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026030101), alfa);
    }

    // Yearly numbering: the question names the entries outside the month shown
    // that renumbering changes; No changes nothing.
    void przenumerowaniePozaWidokiem()
    {
        QVERIFY(DopiszNaglowek(2026040207, 9, 4, 2, "Kwietniowy") > 0);
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030101);
            k().Odpowiedz(WynikNie);
            r.actPrzenumerowanie->trigger();
            const QString pytanie = k().wywolania().last().tekst;
            QVERIFY2(pytanie.startsWith(PytaniePrzenumerowania), qPrintable(pytanie));
            QVERIFY2(pytanie.contains(QStringLiteral("spoza widoku: 1.")), qPrintable(pytanie));
            QVERIFY2(pytanie.contains(QStringLiteral("9 na 6 z dnia 02.04.2026 - Kwietniowy")), qPrintable(pytanie));
            QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026040207).value("NUMER").toString(), QStringLiteral("9"));
            k().Odpowiedz(WynikTak);
            r.actPrzenumerowanie->trigger();
        });
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026040207).value("NUMER").toString(), QStringLiteral("6"));
    }

    // The payment dialog that comes back after a payment elsewhere says why.
    void splataZmienionaObok()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030502);
            int otwarte = 0;
            const auto splata = [&](QDialog& d) {
                auto& z = dynamic_cast<TfrmRozlicz&>(d);
                if (++otwarte == 1) {
                    // another workstation records 50,00 meanwhile
                    const WynikWplaty w = RozliczWplate(UstawieniaRejestruProgramu(), 2026, r.BiezacyWpis(), QString(),
                                                        tessavo::Money(), M("50.00"));
                    QCOMPARE(w.stan, WynikWplaty::Stan::Zapisano);
                    z.edtZaplacono->setText(QStringLiteral("246,00"));
                    z.bbtnOK->click();
                } else {
                    QCOMPARE(z.edtZaplacono->text().trimmed(), QStringLiteral("50,00"));
                    z.reject();
                }
            };
            k().ObsluzOkno(splata);
            k().ObsluzOkno(splata);
            const int przed = k().wywolania().size();
            r.bbtnSplata->click();
            QCOMPARE(otwarte, 2);
            QCOMPARE(k().wywolania().size(), przed + 1);
            QCOMPARE(k().wywolania().last().tekst, TekstWplatyZmienionejObok(tessavo::Money(), M("50.00")));
        });
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026030502).value("ZAPLACONO").toString(), QStringLiteral("50.0000"));
    }

    // A filter that empties a month can be removed in that month.
    void filtrNaPustymMiesiacu()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030502);
            r.actFiltrujKontrahenta->trigger();
            QCOMPARE(r.LiczbaWierszy(), 1);
            r.cbMiesiac->setCurrentIndex(1);  // February: nothing of his
            QCOMPARE(r.LiczbaWierszy(), 0);
            QVERIFY(r.actFiltrujKontrahenta->isEnabled());
            r.actFiltrujKontrahenta->trigger();
            QCOMPARE(r.actFiltrujKontrahenta->text(), QStringLiteral("Filtruj kontrahenta"));
            QVERIFY(!r.actFiltrujKontrahenta->isEnabled());  // an empty month without a filter
            r.cbMiesiac->setCurrentIndex(2);
            QCOMPARE(r.LiczbaWierszy(), 4);
        });
    }

    // A correction numbered 123 is never cut; an impossible date shows the
    // number without a year, grey, with the reason as its hint.
    void numeryKorektINieczytelnychDat()
    {
        QVERIFY(DopiszNaglowek(2026032507, 123, 3, 25, "Korekta", "KOR") > 0);
        QVERIFY(DopiszNaglowek(2026043108, 20, 4, 31, "Zła data") > 0);
        Otworz([&](TfrmRejestrFaktur& r) {
            const int kol = Kolumna(r, "NrFakt");
            const int korekta = WierszNazwy(r, QStringLiteral("Korekta"));
            const QString kor = Komorka(r, korekta, "NrFakt");
            QVERIFY2(kor.startsWith(QStringLiteral("KOR 123")), qPrintable(kor));
            QVERIFY(r.dbgRejestr->columnWidth(kol) > r.dbgRejestr->fontMetrics().horizontalAdvance(kor));
            // unpaid: painted bold, and whole in that font
            auto* g = r.dbgRejestr->model();
            QVERIFY(g->data(g->index(korekta, kol), Qt::FontRole).value<QFont>().bold());
            QVERIFY(Cala(r, korekta, "NrFakt"));
            r.cbMiesiac->setCurrentIndex(3);
            const int w = WierszNazwy(r, QStringLiteral("Zła data"));
            QVERIFY(w >= 0);
            QCOMPARE(Komorka(r, w, "NrFakt"), QStringLiteral("20"));
            auto* m = r.dbgRejestr->model();
            QCOMPARE(m->data(m->index(w, kol), Qt::ForegroundRole).value<QBrush>().color(), QColor(0x80, 0x80, 0x80));
            QCOMPARE(m->data(m->index(w, kol), Qt::ToolTipRole).toString(), TekstNieczytelnejDaty);
            const int dobry = WierszNazwy(r, QStringLiteral("Piekarnia Żak"));
            QVERIFY(dobry >= 0);
            QVERIFY(!m->data(m->index(dobry, kol), Qt::ToolTipRole).isValid());
        });
    }

    // Amounts of a foreign-currency entry carry its currency in the grid and
    // below it, whole in their columns; złoty entries ("PLN", blank, "***")
    // carry none, and the totals stay those of the złoty entries.
    void walutaObcaPrzyKwotach()
    {
        QVERIFY(DopiszNaglowek(2026032007, 7, 3, 20, "Euro GmbH", "", "", "EUR", "1000.00") > 0);
        QVERIFY(DopiszNaglowek(2026032108, 8, 3, 21, "Budapest Kft", "", "", "HUF", "3000000.00") > 0);
        QVERIFY(DopiszNaglowek(2026032209, 9, 3, 22, "Rolnik", "", "", "***") > 0);
        QVERIFY(DopiszNaglowek(2026032310, 10, 3, 23, "Złotowy", "", "", "PLN") > 0);
        Otworz([&](TfrmRejestrFaktur& r) {
            const struct {
                const char* nazwa;
                QString netto, brutto;
            } przypadki[] = {
                {"Euro GmbH", QStringLiteral("1\u00A0000,00 EUR"), QStringLiteral("1\u00A0230,00 EUR")},
                {"Budapest Kft", QStringLiteral("3\u00A0000\u00A0000,00 HUF"), QStringLiteral("3\u00A0690\u00A0000,00 HUF")},
                {"Rolnik", QStringLiteral("40,00"), QStringLiteral("49,20")},
                {"Złotowy", QStringLiteral("40,00"), QStringLiteral("49,20")},
                {"Piekarnia Żak", QStringLiteral("200,00"), QStringLiteral("246,00")},
            };
            for (const auto& p : przypadki) {
                const int w = WierszNazwy(r, QString::fromUtf8(p.nazwa));
                QVERIFY2(w >= 0, p.nazwa);
                QCOMPARE(Komorka(r, w, "Netto"), p.netto);
                QCOMPARE(Komorka(r, w, "Brutto"), p.brutto);
                // nothing paid: the whole gross remains
                QCOMPARE(Komorka(r, w, "Pozostalo"), p.brutto);
                for (const char* pole : {"NrFakt", "Netto", "Brutto", "Pozostalo"})
                    QVERIFY2(Cala(r, w, pole), pole);
                r.dbgRejestr->selectRow(w);
                QCOMPARE(r.lblDoZaplaty->text(), p.brutto);
                QCOMPARE(r.lblPozostaloWpisu->text(), p.brutto);
            }
            QCOMPARE(Komorka(r, WierszNazwy(r, QStringLiteral("Budapest Kft")), "WALUTA"), QStringLiteral("HUF"));
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("400,00"));
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("492,00"));
            QCOMPARE(r.lblSumaPozostalo->text(), QStringLiteral("359,00"));
            r.resize(1100, 600);
            UstawBiezacy(r, 2026032108);
            Zapisz(r, QStringLiteral("rejestr-waluty.png"));
        });
    }

    // "Pokaż cały rok" keeps the entry current and in sight.
    void calyRokPokazujeBiezacy()
    {
        for (int i = 0; i < 80; ++i)
            QVERIFY(DopiszNaglowek(2026010100 + i, 100 + i, 1, 1 + i % 28, "Styczniowy") > 0);
        Otworz([&](TfrmRejestrFaktur& r) {
            r.resize(900, 500);
            UstawBiezacy(r, 2026030101);
            r.cbCalyRok->click();
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030101));
            const QRect komorka = r.dbgRejestr->visualRect(r.dbgRejestr->currentIndex());
            QVERIFY(r.dbgRejestr->viewport()->rect().intersects(komorka));
        });
    }

    // Gross override: "," parses, "." is refused and stores nothing; overpaid rows turn green.
    void bruttoIOznaczenieWierszy()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030502);
            Wpisz(QStringLiteral("300.00"));
            r.BruttoMod->trigger();
            QCOMPARE(k().wywolania().last().flagi, FlagiBledu);
            // never set: blank
            QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026030502).value("D_BRUTTO").toString(), QString());
            Wpisz(QStringLiteral("300,00"));
            r.BruttoMod->trigger();
            QCOMPARE(Komorka(r, 1, "Brutto"), QStringLiteral("300,00"));

            // 61,50 due, 100,00 paid: overpaid
            UstawBiezacy(r, 2026031003);
            k().ObsluzOkno([](QDialog& d) {
                auto& z = dynamic_cast<TfrmRozlicz&>(d);
                z.edtZaplacono->setText(QStringLiteral("100,00"));
                z.bbtnOK->click();
            });
            r.bbtnSplata->click();
            auto* m = r.dbgRejestr->model();
            QCOMPARE(m->data(m->index(2, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(0x00, 0x80, 0x00));
            QCOMPARE(m->data(m->index(3, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(0xc0, 0x00, 0x00));
            QVERIFY(!m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
            r.resize(1100, 600);
            UstawBiezacy(r, 2026030101);
            Zapisz(r, QStringLiteral("rejestr-czerwone-zielone.png"));
        });
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026030502).value("D_BRUTTO").toString(), QStringLiteral("300.0000"));
        QCOMPARE(RekordKlucza(PlikRejestru(2026), 2026031003).value("ZAPLACONO").toString(), QStringLiteral("100.0000"));
    }

    // A register that cannot be read: told, and no window.
    void uszkodzonyRejestr()
    {
        const fs::path plik = PlikRejestru(2026);
        {
            QFile f(QString::fromStdString(plik.string()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(8);
            f.write("\xff\xff\xff\xff");
        }
        const int przed = k().wywolania().size();
        o().findChild<QPushButton*>("bbtnRejestr")->click();
        QVERIFY(!k().okna().contains(QStringLiteral("frmRejestrFaktur")));
        QCOMPARE(k().wywolania().size(), przed + 1);
        QCOMPARE(k().wywolania().last().flagi, FlagiBledu);
    }

    // A year whose register cannot be read: told, the open year stays with its spinner.
    void uszkodzonyInnyRok()
    {
        {
            const UstawieniaRejestru u = UstawieniaRejestruProgramu();
            RokRejestru rok(u, 2026);
            QVERIFY(rok.OtworzRok(2025));
        }
        const fs::path plik = PlikRejestru(2025);
        const auto rozmiar = fs::file_size(plik);
        {
            QFile f(QString::fromStdString(plik.string()));
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(8);
            f.write("\xff\xff\xff\xff");
        }
        Otworz([&](TfrmRejestrFaktur& r) {
            const int przed = k().wywolania().size();
            r.rxseRok->setValue(2025);
            QCOMPARE(k().wywolania().size(), przed + 1);
            QCOMPARE(k().wywolania().last().flagi, FlagiBledu);
            QCOMPARE(r.Rok(), 2026);
            QCOMPARE(r.rxseRok->value(), 2026);
            QCOMPARE(r.lblNrRok->text(), QStringLiteral("2026"));
            QCOMPARE(r.LiczbaWierszy(), 4);
        });
        QCOMPARE(fs::file_size(plik), rozmiar);
    }

    // Activation re-reads the view and keeps the entry.
    void aktywacjaZachowujeWpis()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030502);
            {
                const UstawieniaRejestru u = UstawieniaRejestruProgramu();
                RokRejestru rok(u, 2026);
                QVERIFY(rok.OtworzRok(2026));
                auto& t = rok.Rejestr();
                t.dopisz();
                t.ustawCalkowita("KLUCZ", 2026032006);
                t.ustawCalkowita("NUMER", 6);
                t.ustawCalkowita("MIESIAC", 3);
                t.ustawCalkowita("DZIEN", 20);
                t.zatwierdz();
            }
            r.FormActivate();
            QCOMPARE(r.LiczbaWierszy(), 5);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
        });
    }

    // An activation with the tables as they were read reads nothing again; a
    // change on disk is read at the next one.
    void aktywacjaBezZmianNieCzytaPonownie()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            // the tables were written just before the window read them: their change counters tell all the same
            int odczyty = 0;
            QObject::connect(r.dbgRejestr->model(), &QAbstractItemModel::modelAboutToBeReset, &r, [&] { ++odczyty; });
            UstawBiezacy(r, 2026030502);
            r.FormActivate();
            r.FormActivate();
            QCOMPARE(odczyty, 0);
            QVERIFY(DopiszNaglowek(2026032006, 6, 3, 20, "Nowy") > 0);
            r.FormActivate();
            QCOMPARE(odczyty, 1);
            QCOMPARE(r.LiczbaWierszy(), 5);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
        });
    }

    // Commands on one entry show that row and the totals again without
    // reading the view: a gross override, a payment, a number that moves the
    // row, a delete (one row out);
    // the activation after reads nothing, and rows and totals are what a
    // whole read gives. A change of another workstation made before a command
    // still brings the whole view back.
    void poleceniaJednegoWpisu()
    {
        // a second entry on 5 March, after Piekarnia Żak's number 2
        QVERIFY(DopiszNaglowek(2026030507, 7, 3, 5, "Druga") > 0);
        Otworz([&](TfrmRejestrFaktur& r) {
            // the tables were written just before the window read them: their change counters tell all the same
            auto* m = r.dbgRejestr->model();
            int odczyty = 0, usuniete = 0, przeniesione = 0, zmienione = 0;
            QObject::connect(m, &QAbstractItemModel::modelAboutToBeReset, &r, [&] { ++odczyty; });
            QObject::connect(m, &QAbstractItemModel::rowsRemoved, &r, [&] { ++usuniete; });
            QObject::connect(m, &QAbstractItemModel::rowsMoved, &r, [&] { ++przeniesione; });
            QObject::connect(m, &QAbstractItemModel::dataChanged, &r, [&] { ++zmienione; });
            const auto obraz = [&] {
                QStringList o{r.lblSumaNetto->text(), r.lblSumaBrutto->text(), r.lblSumaVAT->text(),
                              r.lblSumaPozostalo->text()};
                for (int w = 0; w < r.LiczbaWierszy(); ++w)
                    for (const char* pole : {"NrFakt", "NAZWA1", "Brutto", "CzyZaplacono", "Pozostalo", "ZAPLACONO"})
                        o << Komorka(r, w, pole);
                return o;
            };
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("492,00"));
            UstawBiezacy(r, 2026030502);
            Wpisz(QStringLiteral("250,00"));
            r.BruttoMod->trigger();
            QCOMPARE(Komorka(r, 1, "Brutto"), QStringLiteral("250,00"));
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("496,00"));
            k().ObsluzOkno([](QDialog& d) {
                auto& z = dynamic_cast<TfrmRozlicz&>(d);
                z.edtZaplacono->setText(QStringLiteral("250,00"));
                z.bbtnOK->click();
            });
            r.bbtnSplata->click();
            QCOMPARE(Komorka(r, 1, "CzyZaplacono"), QStringLiteral("Tak"));
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
            // number 8 puts it after "Druga" of the same day: the row moves
            k().Odpowiedz(WynikTak);
            Wpisz(QStringLiteral("8"));
            r.actPoprawNumer->trigger();
            QCOMPARE(przeniesione, 1);
            QCOMPARE(Komorka(r, 1, "NAZWA1"), QStringLiteral("Druga"));
            QCOMPARE(Komorka(r, 2, "NAZWA1"), QStringLiteral("Piekarnia Żak"));
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
            r.dbgRejestr->selectRow(0);
            k().Odpowiedz(WynikTak);
            r.miUsun->trigger();
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.lblSumaBrutto->text(), QStringLiteral("373,00"));
            QCOMPARE(usuniete, 1);
            QVERIFY(zmienione >= 3);
            r.FormActivate();
            QCOMPARE(odczyty, 0);

            // another workstation's entry, then a command of ours: the whole view
            QVERIFY(DopiszNaglowek(2026032006, 6, 3, 20, "Nowy") > 0);
            UstawBiezacy(r, 2026031003);
            Wpisz(QStringLiteral("70,00"));
            r.BruttoMod->trigger();
            QCOMPARE(odczyty, 1);
            QCOMPARE(r.LiczbaWierszy(), 5);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026031003));
            const QStringList poZmianach = obraz();
            r.FiltrujMiesiac(3);
            QCOMPARE(obraz(), poZmianach);
        });
    }

    // Right after a command of ours, another workstation records a payment in
    // place: the register keeps its size, and a share that keeps file times
    // to a second or two shows the change time of our command (put back
    // here). The next activation still reads the payment.
    void zmianaObokPoWlasnymPoleceniu_data()
    {
        QTest::addColumn<QString>("polecenie");
        QTest::addColumn<QString>("pozostalo");
        QTest::newRow("spłata") << QStringLiteral("splata") << QStringLiteral("51,50");
        QTest::newRow("brutto") << QStringLiteral("brutto") << QStringLiteral("301,50");
        QTest::newRow("numer") << QStringLiteral("numer") << QStringLiteral("297,50");
        QTest::newRow("znacznik") << QStringLiteral("znacznik") << QStringLiteral("297,50");
        QTest::newRow("NIP") << QStringLiteral("nip") << QStringLiteral("297,50");
        QTest::newRow("usunięcie") << QStringLiteral("usun") << QStringLiteral("51,50");
    }
    void zmianaObokPoWlasnymPoleceniu()
    {
        QFETCH(QString, polecenie);
        QFETCH(QString, pozostalo);
        Ustawienia.Wspolne.OznaczanieDokumentow = true;
        Otworz([&](TfrmRejestrFaktur& r) {
            UstawBiezacy(r, 2026030502);
            if (polecenie == u"splata") {
                k().ObsluzOkno([](QDialog& d) {
                    auto& z = dynamic_cast<TfrmRozlicz&>(d);
                    z.edtZaplacono->setText(QStringLiteral("246,00"));
                    z.bbtnOK->click();
                });
                r.bbtnSplata->click();
            } else if (polecenie == u"brutto") {
                Wpisz(QStringLiteral("250,00"));
                r.BruttoMod->trigger();
            } else if (polecenie == u"numer") {
                k().Odpowiedz(WynikTak);
                Wpisz(QStringLiteral("7"));
                r.actPoprawNumer->trigger();
            } else if (polecenie == u"znacznik") {
                Wpisz(QStringLiteral("ab"));
                r.EdytujZnacznik->trigger();
            } else if (polecenie == u"nip") {
                Wpisz(QStringLiteral("1234563218"));
                r.actPoprawNIP->trigger();
            } else {
                k().Odpowiedz(WynikTak);
                r.miUsun->trigger();
            }
            QCOMPARE(k().pozostaleOdpowiedzi(), 0);
            const fs::path plik = PlikRejestru(2026);
            const auto czas = fs::last_write_time(plik);
            const auto rozmiar = fs::file_size(plik);
            ZaplataObok();
            fs::last_write_time(plik, czas);
            QCOMPARE(fs::file_size(plik), rozmiar);
            const int blawatek = WierszNazwy(r, QStringLiteral("Sklep Bławatek"));
            QVERIFY(blawatek >= 0);
            QCOMPARE(Komorka(r, blawatek, "CzyZaplacono"), QStringLiteral("Nie"));
            r.FormActivate();
            QCOMPARE(Komorka(r, blawatek, "CzyZaplacono"), QStringLiteral("Tak"));
            QCOMPARE(r.lblSumaPozostalo->text(), pozostalo);
        });
    }

    // Another workstation's change that comes between our write and the
    // window's look at the tables is not taken for ours: the whole view is read.
    void zmianaObokMiedzyZapisemAOdczytemStanu()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            auto& m = *static_cast<ModelRejestru*>(r.dbgRejestr->model());
            int odczyty = 0;
            QObject::connect(&m, &QAbstractItemModel::modelAboutToBeReset, &r, [&] { ++odczyty; });
            UstawBiezacy(r, 2026030502);
            const WybranyWpis piekarnia = r.BiezacyWpis();
            // our payment, as "Spłata" writes it
            QCOMPARE(RozliczWplate(m.Ustawienia(), 2026, piekarnia, QString(), tessavo::Money(), M("246.00")).stan,
                     WynikWplaty::Stan::Zapisano);
            m.OdswiezWpis(piekarnia.Rekord, 1);
            QCOMPARE(odczyty, 0);
            QCOMPARE(Komorka(r, 1, "CzyZaplacono"), QStringLiteral("Tak"));
            QCOMPARE(RozliczWplate(m.Ustawienia(), 2026, piekarnia, QString(), M("246.00"), M("200.00")).stan,
                     WynikWplaty::Stan::Zapisano);
            ZaplataObok();
            m.OdswiezWpis(piekarnia.Rekord, 1);
            QCOMPARE(odczyty, 1);
            QCOMPARE(Komorka(r, 1, "CzyZaplacono"), QStringLiteral("Nie"));
            QCOMPARE(Komorka(r, 3, "CzyZaplacono"), QStringLiteral("Tak"));
            QVERIFY(!m.ZmienionyNaDysku());
        });
    }

    // A record a stopped posting left past the count: the opening keeps it
    // aside and the user is told where, once.
    void rekordZaLiczbaZachowanyINazwany()
    {
        QFile plik(QDir(KatalogDanych).filePath(QStringLiteral("N_reje26.dbf")));
        QVERIFY(plik.open(QIODevice::ReadWrite));
        QByteArray b = plik.readAll();
        const int naglowek = uchar(b[8]) | uchar(b[9]) << 8, rekord = uchar(b[10]) | uchar(b[11]) << 8;
        const int liczba = uchar(b[4]) | uchar(b[5]) << 8;
        const QByteArray ostatni = b.mid(naglowek + (liczba - 1) * rekord, rekord);
        b.truncate(naglowek + liczba * rekord);
        b += ostatni;
        b += '\x1A';
        QVERIFY(plik.resize(0));
        QCOMPARE(plik.write(b), qint64(b.size()));
        plik.close();
        const qsizetype ile = k().wywolania().size();
        Otworz([&](TfrmRejestrFaktur& r) {
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(k().wywolania().size(), ile + 1);
            const QString tekst = k().wywolania().last().tekst;
            QVERIFY2(tekst.contains(QStringLiteral("N_reje26.dbf.niedopisane-")), qPrintable(tekst));
        });
        Otworz([&](TfrmRejestrFaktur&) { QCOMPARE(k().wywolania().size(), ile + 1); });
    }

    // The register cut by another program while the window is open: the
    // activation names the file in one box, shows an empty view and writes
    // nothing; the next activation does not bring the box back.
    void rejestrUcietyPrzyAktywacji()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            QFile plik(QDir(KatalogDanych).filePath(QStringLiteral("N_reje26.dbf")));
            QVERIFY(plik.resize(plik.size() - 30));
            QVERIFY(plik.open(QIODevice::ReadOnly));
            const QByteArray przed = plik.readAll();
            plik.close();
            const qsizetype ile = k().wywolania().size();
            r.FormActivate();
            QCOMPARE(k().wywolania().size(), ile + 1);
            QVERIFY2(k().wywolania().last().tekst.contains(QStringLiteral("N_reje26.dbf")),
                     qPrintable(k().wywolania().last().tekst));
            QCOMPARE(r.LiczbaWierszy(), 0);
            r.FormActivate();
            QCOMPARE(k().wywolania().size(), ile + 1);
            QVERIFY(plik.open(QIODevice::ReadOnly));
            QVERIFY(plik.readAll() == przed);
        });
    }

    // F3: the month's profit in its dialog; the currency sum asks for a foreign document.
    void zyskISumaWaluty()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            QString okres;
            k().ObsluzOkno([&](QDialog& d) {
                auto& z = dynamic_cast<TfrmInfoZysk&>(d);
                okres = z.lblZaOkres->text();
                QVERIFY(!z.lblSumaZyskow->text().isEmpty());
                z.bbtnZamknij->click();
            });
            r.SumaZyskow->trigger();
            QCOMPARE(okres, QStringLiteral("Suma zysków za marzec 2026 wynosi"));
            QVERIFY(QFile::exists(QDir(KatalogRoboczy).filePath(QStringLiteral("zerowe ceny zakupu.txt"))));
            r.miObliczSumeWaluty->trigger();
            QCOMPARE(k().wywolania().last().tekst, TekstWskazDokumentWaluty);
            // Enter on an entry: its items window
            bool pozycje = false;
            k().ObsluzOkno([&](QDialog& d) { pozycje = dynamic_cast<TfrmPozRejestr*>(&d) != nullptr; });
            QTest::keyClick(r.dbgRejestr, Qt::Key_Return);
            QVERIFY(pozycje);
        });
    }

    // F3 when the report cannot be written or an item cannot be read: the
    // error is told, no profit is shown, and the window goes on working.
    void zyskBezRaportu_data()
    {
        QTest::addColumn<bool>("katalogRaportu");
        QTest::addColumn<bool>("zlaPozycja");
        QTest::addColumn<QString>("poczatek");
        QTest::newRow("raport nie do zapisu") << true << false << QStringLiteral("Nie można zapisać pliku");
        QTest::newRow("nieczytelna pozycja") << false << true << QString();
    }
    void zyskBezRaportu()
    {
        QFETCH(bool, katalogRaportu);
        QFETCH(bool, zlaPozycja);
        QFETCH(QString, poczatek);
        if (katalogRaportu)
            QVERIFY(QDir().mkpath(QDir(KatalogRoboczy).filePath(QStringLiteral("zerowe ceny zakupu.txt"))));
        if (zlaPozycja) {
            const UstawieniaRejestru u = UstawieniaRejestruProgramu();
            RokRejestru rok(u, 2026);
            QVERIFY(rok.OtworzRok(2026));
            auto t = tessavo::xbase::Tabela::otworzPlik(rok.PlikPozycji(), tessavo::xbase::Tryb::Wspolny,
                                                        &tessavo::xbase::tagiPozycjiRejestru(), "DO_KLUCZ");
            t.dopisz();
            t.ustawTekst("TOWAR1", "Chleb");
            t.ustawLiczbe("ILOSC", 1);
            t.ustawCalkowita("DO_KLUCZ", 2026030502);
            t.ustawSurowe("ZAKUP", std::string(size_t(t.szerokosc("ZAKUP")) - 4, ' ') + "1x,5");
            t.zatwierdz();
        }
        Otworz([&](TfrmRejestrFaktur& r) {
            const qsizetype przed = k().wywolania().size();
            const qsizetype oknaPrzed = k().okna().size();
            r.SumaZyskow->trigger();
            QVERIFY(!k().okna().mid(oknaPrzed).contains(QStringLiteral("frmInfoZysk")));
            QCOMPARE(k().wywolania().size(), przed + 1);
            QVERIFY2(k().wywolania().last().tekst.startsWith(poczatek), qPrintable(k().wywolania().last().tekst));
            QVERIFY(!k().wywolania().last().tekst.isEmpty());
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("360,00"));
        });
    }

    // An entry with an unreadable field: told once naming it, out of the totals, still deletable.
    void blednyZapis()
    {
        QVERIFY(ZepsujNetto(2026030502));
        Otworz([&](TfrmRejestrFaktur& r) {
            QCOMPARE(BledneZapisy(), 1);
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("160,00"));
            UstawBiezacy(r, 2026030502);
            QVERIFY(r.miUsun->isEnabled());
            k().Odpowiedz(WynikTak);
            r.miUsun->trigger();
            QCOMPARE(r.LiczbaWierszy(), 3);
        });
        QVERIFY(RekordKlucza(PlikRejestru(2026), 2026030502).isEmpty());
    }

    // Closing the box about an unreadable entry activates the window again:
    // that activation re-reads the view without bringing the box back, while
    // a month chosen again tells it once more.
    void blednyZapisNieWracaPrzyAktywacji()
    {
        QVERIFY(ZepsujNetto(2026031003));
        Otworz([&](TfrmRejestrFaktur& r) {
            QCOMPARE(BledneZapisy(), 1);
            for (int i = 0; i < 3; ++i) r.FormActivate();
            QCOMPARE(BledneZapisy(), 1);
            QCOMPARE(r.LiczbaWierszy(), 4);
            QCOMPARE(r.lblSumaNetto->text(), QStringLiteral("310,00"));
            r.cbMiesiac->setCurrentIndex(3);
            QCOMPARE(BledneZapisy(), 1);
            r.cbMiesiac->setCurrentIndex(2);
            QCOMPARE(BledneZapisy(), 2);
        });
    }

    // With the item preview on, the current entry's items are shown.
    void podgladPozycji()
    {
        Ustawienia.Lokalne.PodgladTowarow = true;
        QVERIFY(DopiszPozycje(2026030502, {"Chleb", "Bułka"}));
        Otworz([&](TfrmRejestrFaktur& r) {
            QVERIFY(r.dbgPozRejestrClient->isVisible());
            UstawBiezacy(r, 2026030502);
            auto* m = r.dbgPozRejestrClient->model();
            QCOMPARE(m->rowCount(), 2);
            QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Chleb"));
            QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("Bułka"));
            QCOMPARE(m->data(m->index(0, 7)).toString(), QStringLiteral("10,00"));
            UstawBiezacy(r, 2026030101);
            QCOMPARE(m->rowCount(), 0);
        });
    }

    // An item renamed in the items window shows renamed in the preview at
    // once; the number stands right-aligned under "Numer"; names have room.
    void podgladPoKorekciePozycji()
    {
        Ustawienia.Lokalne.PodgladTowarow = true;
        QVERIFY(DopiszPozycje(2026030502, {"Chleb"}));
        Otworz([&](TfrmRejestrFaktur& r) {
            auto* g = r.dbgRejestr->model();
            const int numer = Kolumna(r, "NrFakt");
            QVERIFY(g->data(g->index(0, numer), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
            // with no stored widths a usual contractor's name is not cut
            QVERIFY(r.dbgRejestr->columnWidth(Kolumna(r, "NAZWA1"))
                    > r.dbgRejestr->fontMetrics().horizontalAdvance(QStringLiteral("Zakład Łąkowy Sp. z o.o.")));
            UstawBiezacy(r, 2026030502);
            auto* m = r.dbgPozRejestrClient->model();
            QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Chleb"));
            bool byl = false;
            k().ObsluzOkno([&](QDialog& d) {
                auto* p = dynamic_cast<TfrmPozRejestr*>(&d);
                QVERIFY(p);
                byl = true;
                Wpisz(QStringLiteral("Chleb razowy"));
                p->miKorektaNazwy->trigger();
            });
            r.miPozycje->trigger();
            QVERIFY(byl);
            QCOMPARE(r.BiezacyKlucz(), int64_t(2026030502));
            QCOMPARE(m->rowCount(), 1);
            QCOMPARE(m->data(m->index(0, 0)).toString(), QStringLiteral("Chleb razowy"));
        });
    }

    // Enter that ends typing a year, or in the month list, only changes the
    // view: no button of the window is pressed by it; on a button, it presses that one.
    void enterWPoluRokuNieNaciskaPrzycisku()
    {
        Otworz([&](TfrmRejestrFaktur& r) {
            const qsizetype okna = k().okna().size();
            const qsizetype boxy = k().wywolania().size();
            r.rxseRok->setFocus();
            r.rxseRok->selectAll();
            QTest::keyClicks(r.rxseRok, QStringLiteral("2025"));
            QTest::keyClick(r.rxseRok, Qt::Key_Return);
            QCOMPARE(r.Rok(), 2025);
            QCOMPARE(r.LiczbaWierszy(), 0);
            r.rxseRok->setFocus();
            r.rxseRok->selectAll();
            QTest::keyClicks(r.rxseRok, QStringLiteral("2026"));
            QTest::keyClick(r.rxseRok, Qt::Key_Enter);
            QCOMPARE(r.Rok(), 2026);
            r.cbMiesiac->setFocus();
            QTest::keyClick(r.cbMiesiac, Qt::Key_Return);
            r.bbtnSplata->setFocus();
            r.cbCalyRok->setFocus();
            QTest::keyClick(r.cbCalyRok, Qt::Key_Return);
            // Delete while editing the year deletes a digit, not an entry
            r.rxseRok->setFocus();
            QTest::keyClick(r.rxseRok, Qt::Key_Home);
            QTest::keyClick(r.rxseRok, Qt::Key_Delete);
            QCOMPARE(k().okna().mid(okna), QStringList());
            QCOMPARE(k().wywolania().size(), boxy);
            QVERIFY(r.isVisible());
            for (QPushButton* b : r.findChildren<QPushButton*>())
                QVERIFY2(!b->isDefault(), qPrintable(b->objectName()));
            // Enter on the button that has the focus still presses it
            r.bbtnSplata->setFocus();
            QTest::keyClick(r.bbtnSplata, Qt::Key_Return);
            QCOMPARE(k().okna().mid(okna), QStringList{QStringLiteral("frmRozlicz")});
        });
    }

    // The small dialogs on their own.
    void dialogi()
    {
        QDate data(2026, 3, 7);
        k().ObsluzOkno([&](QDialog& d) {
            auto& o = dynamic_cast<TfrmDataKP&>(d);
            QCOMPARE(o.windowTitle(), QStringLiteral(" Data KP"));
            QCOMPARE(o.dtpDataKP->date(), QDate(2026, 3, 7));
            o.dtpDataKP->setDate(QDate(2026, 3, 9));
            Zapisz(o, QStringLiteral("rejestr-data-kp.png"));
            o.bbtnOK->click();
        });
        QVERIFY(PodajDateKP(data));
        QCOMPARE(data, QDate(2026, 3, 9));
        k().ObsluzOkno([](QDialog& d) { dynamic_cast<TfrmDataKP&>(d).bbtnAnuluj->click(); });
        QVERIFY(!PodajDateKP(data));
        QCOMPARE(data, QDate(2026, 3, 9));

        // a typed amount that is no amount keeps the dialog open
        tessavo::Money z = M("5.00");
        k().ObsluzOkno([&](QDialog& d) {
            auto& o = dynamic_cast<TfrmRozlicz&>(d);
            o.edtZaplacono->setText(QStringLiteral("12,345"));
            o.bbtnOK->click();
            QVERIFY(o.isVisible());
            o.edtZaplacono->setText(QStringLiteral("12,30"));
            o.bbtnOK->click();
        });
        QVERIFY(PodajZaplate(M("20.00"), z));
        QCOMPARE(z, M("12.30"));

        // the paid amount shows as the labels show amounts and reads back as
        // shown; typed with or without separators, it is the same amount
        z = M("1008.26");
        k().ObsluzOkno([&](QDialog& d) {
            auto& o = dynamic_cast<TfrmRozlicz&>(d);
            QCOMPARE(o.lblNaleznosc->text(), QStringLiteral("2\u00A0000,00 "));
            QCOMPARE(o.edtZaplacono->text(), QStringLiteral("1\u00A0008,26"));
            QCOMPARE(o.lblPozostalo->text(), QStringLiteral("991,74 "));
            o.bbtnCalosc->click();
            QCOMPARE(o.edtZaplacono->text() + u' ', o.lblNaleznosc->text());
            QCOMPARE(o.lblPozostalo->text(), QStringLiteral("0,00 "));
            o.bbtnAnuluj->click();
        });
        QVERIFY(!PodajZaplate(M("2000.00"), z));
        for (const QString& tekst : {QString(), QStringLiteral("1008,26"), QStringLiteral("1 008,26"),
                                     QStringLiteral("1\u00A0008,26"), QStringLiteral("1008.26")}) {
            k().ObsluzOkno([&](QDialog& d) {
                auto& o = dynamic_cast<TfrmRozlicz&>(d);
                if (!tekst.isEmpty()) o.edtZaplacono->setText(tekst);
                QCOMPARE(o.lblPozostalo->text(), QStringLiteral("991,74 "));
                o.bbtnOK->click();
            });
            z = M("1008.26");
            QVERIFY2(PodajZaplate(M("2000.00"), z), qPrintable(tekst));
            QCOMPARE(z, M("1008.26"));
        }

        // an input box has room for its caption in bold beside a title bar's icon and three buttons
        for (const QString& tytul : {TytulBrutto, TytulNIP, TytulZnacznika}) {
            k().ObsluzOkno([&](QDialog& d) {
                QCOMPARE(d.windowTitle(), tytul);
                QFont f = d.font();
                f.setBold(true);
                const int pasek = d.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &d);
                QVERIFY2(d.width() >= QFontMetrics(f).horizontalAdvance(tytul) + 4 * pasek, qPrintable(tytul));
                if (tytul == TytulBrutto) Zapisz(d, QStringLiteral("rejestr-brutto.png"));
                d.reject();
            });
            QVERIFY(!PodajTekstRejestru(nullptr, tytul, PytanieBrutto(QStringLiteral("246,00")), QString()));
        }

        for (bool zerowe : {false, true}) {
            k().ObsluzOkno([&](QDialog& d) {
                auto& o = dynamic_cast<TfrmInfoZysk&>(d);
                QCOMPARE(o.lblJednakZerowe->isVisible(), zerowe);
                QCOMPARE(o.bbtnRaport->isVisible(), zerowe);
                QCOMPARE(o.lblSumaZyskow->text(), QStringLiteral("1 234,50").replace(' ', QChar(0xA0)));
                if (zerowe) Zapisz(o, QStringLiteral("rejestr-zysk.png"));
                o.bbtnZamknij->click();
            });
            PokazSumeZyskow(QStringLiteral("Suma zysków za marzec 2026 wynosi"),
                            QStringLiteral("1 234,50").replace(' ', QChar(0xA0)), zerowe, QStringLiteral("x.txt"));
        }
    }
};

QTEST_MAIN(TestOknoRejestru)
#include "tst_okno_rejestru.moc"
