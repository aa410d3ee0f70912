// The seller data and settings dialog, driven through EdytujUstawienia with a
// scripted message service: every control against its setting, the extra
// steps of OK, the handlers and the buttons that open other dialogs.
#include "DaneSprzedawcy.h"
#include "Globalne.h"
#include "Haslo.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "NagrywaneKomunikaty.h"
#include "PlikiTekstowe.h"
#include "Style.h"
#include "Tabela.h"
#include "TymczasowyKatalog.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <sodium.h>

#include <type_traits>

namespace xb = tessavo::xbase;

namespace {

// fromStdString() decodes UTF-8, so this suits paths whose narrow form is UTF-8 or plain ASCII.
// The folders and files the tests add below the temporary folder have ASCII names.
QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The search goes through the whole widget tree by object name, so a control is found on whichever
// tab page it sits. An unknown name gives null. Ustaw() then does nothing and Wartosc() returns an
// invalid variant, so a mistyped name passes silently unless the caller checks the pointer, as
// binding() does.
QWidget* Kontrolka(QDialog& o, const QString& nazwa)
{
    return o.findChild<QWidget*>(nazwa);
}

// The variant keeps the control's own type: QString for edits and combo boxes, bool for buttons,
// int for spin boxes, QDate for date edits. The values in Tabela() are written in the same types,
// so they compare directly. Null or any other widget gives an invalid QVariant.
QVariant Wartosc(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QAbstractButton*>(w)) return c->isChecked();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return s->value();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* d = qobject_cast<QDateEdit*>(w)) return d->date();
    return QVariant();
}

// As a program would set it: no click handlers run.
void Ustaw(QWidget* w, const QVariant& v)
{
    // The controls may adjust what they are given: an edit cuts text at its maximum length, a spin
    // box clamps to its range, and a combo box that is not editable ignores a text it does not
    // list. That is why binding() reads the value back after setting it. setChecked() emits
    // toggled() but not clicked(), so code tied to toggling does run.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(v.toString());
    else if (auto* c = qobject_cast<QAbstractButton*>(w)) c->setChecked(v.toBool());
    else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(v.toInt());
    else if (auto* k = qobject_cast<QComboBox*>(w)) k->setCurrentText(v.toString());
    else if (auto* d = qobject_cast<QDateEdit*>(w)) d->setDate(v.toDate());
}

// Acts as the user would: click() toggles the button and emits clicked(), unlike Ustaw(). The
// handler runs inside the call, so a modal dialog opened by it has already been dealt with and
// closed when this returns, and the caller can read the result on its next line.
void Kliknij(QDialog& o, const QString& nazwa)
{
    auto* b = o.findChild<QAbstractButton*>(nazwa);
    // A failed QVERIFY2 returns from this helper only. The failure is recorded against the running
    // test, but the caller carries on with its next statement.
    QVERIFY2(b, qPrintable(nazwa));
    b->click();
}

// One control and its setting: s1 in the setting shows as k1; k2 typed and OK stores s2.
struct Wiersz {
    // Object name of the tab page that must contain the control, such as tsLogo. It is not the
    // visible tab caption.
    QString strona;
    QString kontrolka;
    QString podpis;  // the caption the control shows, when it has its own
    // czytaj and ustaw work on the live setting, not on a copy, so a row can prepare the state
    // before the dialog opens and inspect it afterwards.
    std::function<QVariant()> czytaj;
    std::function<void(const QVariant&)> ustaw;
    // s is the value in the setting, k the value in the control. They differ where the dialog
    // converts: for rxseEgzemplarze a stored 3 shows as 4, and typing 1 stores 0. For
    // cbUsuwajDopisek the sense is reversed: a stored false shows as ticked, and unticking stores
    // true. Within a row k1 must differ from k2 and s1 from s2, or the test would pass with no
    // binding at all.
    QVariant s1, k1, k2, s2;
};

// Builds a row for a setting of type T, deduced from the field, so one table can mix texts,
// numbers, flags and a date. The field must outlive the row. The callers pass members of the
// global Ustawienia or DataSystemowa, which fulfil this; a local variable would leave the row with
// a dangling pointer.
template <class T>
Wiersz W(const char* strona, const char* kontrolka, T& pole, QVariant s1, QVariant k1, QVariant k2, QVariant s2,
         const char* podpis = "")
{
    Wiersz w{QString::fromLatin1(strona), QString::fromLatin1(kontrolka), QString::fromUtf8(podpis), {}, {}, s1, k1, k2, s2};
    // The lambdas keep this address by value. Resetting Ustawienia by assignment, as init() does,
    // changes the contents but not the address, so rows remain usable.
    T* p = &pole;
    // A quint8 is returned as int, so that it has the same type as the plain int literals the
    // table gives for s1 and s2. Other types go into the variant unchanged.
    w.czytaj = [p] {
        if constexpr (std::is_same_v<T, quint8>) return QVariant(int(*p));
        else return QVariant::fromValue(*p);
    };
    // value<T>() converts where needed, for example an int from the table into a quint8 field.
    w.ustaw = [p](const QVariant& v) { *p = v.value<T>(); };
    return w;
}

// Text: loaded as it is, stored as typed.
template <class T>
Wiersz T_(const char* strona, const char* kontrolka, T& pole)
{
    // The last six characters of the control name tell the values apart: edtNazwa1 gives "Stare
    // Nazwa1" and "Nowe Nazwa1". With at most 12 characters they stay below the shortest edit
    // limit checked in limits_data(), which is 20, so the edit does not cut them. A longer prefix
    // or suffix has to respect that limit.
    const QString a = QStringLiteral("Stare ") + QString::fromLatin1(kontrolka).right(6);
    const QString b = QStringLiteral("Nowe ") + QString::fromLatin1(kontrolka).right(6);
    return W(strona, kontrolka, pole, a, a, b, b);
}

// Check box: the value other than the default is loaded, the default typed back.
Wiersz B_(const char* strona, const char* kontrolka, bool& pole, bool domyslna, const char* podpis = "")
{
    // With a default of false the row becomes true, true, false, false. Since init() leaves the
    // settings at their defaults, starting from the opposite value proves that the box was really
    // loaded from the setting.
    return W(strona, kontrolka, pole, !domyslna, !domyslna, domyslna, domyslna, podpis);
}

// The table behind binding(), captions(), okWithoutChangesKeepsEverything() and
// cancelAfterChangingEverything(). It is built anew on each call, always in the same order, so an
// index taken from one call selects the same row in another. A control added here is covered by
// these tests at once; feLogo is not in it and has its own test, logoFileBound().
std::vector<Wiersz> Tabela()
{
    auto& sp = Ustawienia.Sprzedawca;
    auto& wy = Ustawienia.Wystawca;
    auto& ws = Ustawienia.Wspolne;
    auto& lo = Ustawienia.Lokalne;
    auto& jpk = Ustawienia.JPK;
    // Supplies the defaults for the B_ rows. They must not be read from the global Ustawienia,
    // which a test may have changed already when it asks for the table.
    const TUstawienia d;
    const char* s1 = "tsDaneSprzedawcy";
    const char* s2 = "tsWystawca";
    const char* s3 = "tsNumeracja";
    const char* s4 = "tsParametry";
    const char* s5 = "tsSollixDruvane";
    const char* s6 = "tsLogo";
    const char* s7 = "tsWyglad";
    const char* s8 = "tsJPK";
    // rbRok and rbMiesiac are two views of NumeracjaRoczna. Checking rbRok stores true, checking
    // rbMiesiac stores false, and each row starts with the other button checked. Number rows must
    // stay inside the ranges in limits_data(), since a spin box would clamp anything else; several
    // use the limits themselves, such as 999 days or a bottom margin of 50.
    return {
        T_(s1, "edtNazwa1", sp.NazwaSprzedawcy1),
        T_(s1, "edtNazwa2", sp.NazwaSprzedawcy2),
        T_(s1, "edtNazwa3", sp.NazwaSprzedawcy3),
        T_(s1, "edtAdres", sp.AdresSprzedawcy),
        T_(s1, "edtNIP", sp.NIPSprzedawcy),
        T_(s1, "edtBank", sp.Bank),
        T_(s1, "edtKonto", sp.Konto),
        T_(s1, "edtTelefony", sp.Telefony),
        T_(s1, "edtMiejWystaw", sp.MiejsceWystawienia),
        T_(s1, "edtOsobaUpow", sp.OsobaUpowazniona),
        T_(s1, "edtNrDowodu", sp.NumerDowodu),
        W(s1, "dtpDataSystemowa", DataSystemowa, QDate(2024, 2, 29), QDate(2024, 2, 29), QDate(2025, 1, 31),
          QDate(2025, 1, 31)),
        B_(s1, "cbZwolnionyVAT", sp.ZwolnionyzVAT, d.Sprzedawca.ZwolnionyzVAT, "Podmiot zwolniony z VAT"),
        B_(s1, "cbFakturaRolnicza", sp.FakturaRolnicza, d.Sprzedawca.FakturaRolnicza, "Ridoziz rolnicze (sprz. mleka)"),
        B_(s1, "cbOdBrutto", ws.OdBrutto, d.Wspolne.OdBrutto, "Sprzedawca stosuje wyliczenia od cen BRUTTO"),
        B_(s1, "cbFundusze", ws.FunduszeRR, d.Wspolne.FunduszeRR,
           "Ridoziz rolnicze - odliczenia na fundusze promocji produktów rolno-spożywczych"),
        B_(s1, "cbLongAdresSprzedawcy", sp.LongAdresSprzedawcy, d.Sprzedawca.LongAdresSprzedawcy,
           "Podziel zbyt długi adres sprzedawcy na wydruku ridoziz"),

        T_(s2, "edtNazwaWystawcy1", wy.NazwaWystawcy1),
        T_(s2, "edtNazwaWystawcy2", wy.NazwaWystawcy2),
        T_(s2, "edtNazwaWystawcy3", wy.NazwaWystawcy3),
        T_(s2, "edtNazwaWystawcy4", wy.NazwaWystawcy4),
        T_(s2, "edtNazwaWystawcy5", wy.NazwaWystawcy5),
        T_(s2, "edtAdresWystawcy", wy.AdresWystawcy),
        T_(s2, "edtNIPWystawcy", wy.NIPWystawcy),

        T_(s3, "edtMainFormWydruk", lo.MainFormWydruk),
        W(s3, "edtSystemNumer", ws.SytemNumeracji, "NN/MM/RRRR", "NN/MM/RRRR", "NNNN/RR", "NNNN/RR"),
        W(s3, "edtSystemNumerKor", ws.SytemNumeracjiKorekt, "K/NN/RRRR", "K/NN/RRRR", "KOR/NN", "KOR/NN"),
        B_(s3, "cbAutomat", ws.Autonumeracja, d.Wspolne.Autonumeracja, "Automatyczna numeracja dokumentów"),
        W(s3, "rbRok", ws.NumeracjaRoczna, false, false, true, true, "narastająco - w roku"),
        W(s3, "rbMiesiac", ws.NumeracjaRoczna, true, false, true, false, "narastająco - w miesiącu"),
        B_(s3, "cbDoRejestru", ws.DodawajDoRejestru, d.Wspolne.DodawajDoRejestru, "Dodawaj dokumenty do rejestru faktur"),
        B_(s3, "cbWgDatyDostawy", ws.WgDatyDostawy, d.Wspolne.WgDatyDostawy, "według daty dostawy"),
        B_(s3, "cbDataSprzeSlow", ws.DataSprzedazySlownie, d.Wspolne.DataSprzedazySlownie,
           "Data dostawy - tylko miesiąc i rok"),
        B_(s3, "cbCzyNumerReczny", ws.CzyNumerReczny, d.Wspolne.CzyNumerReczny,
           "Wprowadzać inny, własny numer dokumentu"),
        B_(s3, "cbNumerowacProformy", ws.NumerowacProFormy, d.Wspolne.NumerowacProFormy, "Numerować PROFORMY"),
        B_(s3, "cbOddzielnePar", ws.OddzielnaNumeracjaParagonow, d.Wspolne.OddzielnaNumeracjaParagonow,
           "Oddzielna numeracja paragonów"),
        B_(s3, "cbOddzielneKor", ws.OddzielnaNumeracjaKorekt, d.Wspolne.OddzielnaNumeracjaKorekt,
           "Oddzielna numeracja faktur korygujących"),
        B_(s3, "cbZawszeDataSprzedazy", lo.ZawszeDataSprzedazy, d.Lokalne.ZawszeDataSprzedazy,
           "Zawsze drukuj datę dostawy (niezalecane)"),

        W(s4, "cbPlatnosc", ws.Platnosc, QString::fromUtf8("przelewem"), QString::fromUtf8("przelewem"),
          QString::fromUtf8("kartą kredytową"), QString::fromUtf8("kartą kredytową")),
        W(s4, "rxseDni", ws.Termin, 14, 14, 999, 999),
        W(s4, "rxseMinLiczbaPozycji", lo.MinLiczbaPozycji, 12, 12, 20, 20),
        W(s4, "rxseCenaIloscMiejsc", ws.CenaIloscMiejsc, 4, 4, 8, 8),
        W(s4, "rxseCenaIloscMiejscPrn", ws.CenaIloscMiejscPrn, 3, 3, 4, 4),
        W(s4, "edtDodatkowaPlatnosc", ws.DodatkowaPlatnosc, "barter", "barter", "weksel", "weksel"),
        B_(s4, "cbZnacznik", ws.OznaczanieDokumentow, d.Wspolne.OznaczanieDokumentow, "Oznaczanie dokumentów:"),
        B_(s4, "cbUstawiajZaplacono", ws.UstawiajZaplacono, d.Wspolne.UstawiajZaplacono,
           "Zapłacono całość przy pł.gotówką:"),
        B_(s4, "cbWalutowa", ws.RidozizWalutowe, d.Wspolne.RidozizWalutowe, "Ridoziz walutowe"),
        B_(s4, "cbPrzeliczajNaPln", ws.PrzeliczajNaPLN, d.Wspolne.PrzeliczajNaPLN, "Przeliczaj na PLN"),
        B_(s4, "cbDrukWaluReje", ws.RidozizWalutoweRejestr, d.Wspolne.RidozizWalutoweRejestr,
           "Drukuj rejestr z f-a walutowymi"),
        B_(s4, "cbKolumnaSprzedawcy", ws.KolumnaSprzedawcy, d.Wspolne.KolumnaSprzedawcy,
           "Pokaż kolumnę sprzedawcy w rejestrze"),
        B_(s4, "cbRidozizZerowe", lo.RidozizZerowe, d.Lokalne.RidozizZerowe, "Ridoziz z ceną 0,00"),
        B_(s4, "cbDrukujPozycjeZeroweWKorektach", ws.DrukujPozycjeZeroweWKorektach,
           d.Wspolne.DrukujPozycjeZeroweWKorektach, "Drukuj pozycje zerowe w korektach"),
        B_(s4, "cbDodatkoweAdnotacjeKor", ws.DodatkoweAdnotacjeDlaKorekty, d.Wspolne.DodatkoweAdnotacjeDlaKorekty,
           "Dodatkowe adnotacje na fakturach korygujących"),
        B_(s4, "cbSzukajObrotowTylkoPoNIP", ws.SzukajObrotowTylkoPoNIP, d.Wspolne.SzukajObrotowTylkoPoNIP,
           "Szukaj obrotów z kontrahentem tylko po NIP"),
        B_(s4, "cbZaliczki", lo.UwzgledniajZaliczki, d.Lokalne.UwzgledniajZaliczki, "Obsł. zaliczki"),
        B_(s4, "cbDodatkoweSplitPayment", ws.DodatkoweSplitPayment, d.Wspolne.DodatkoweSplitPayment,
           "Dodatkowy dopisek o podzielonej płatności POD fakturą"),
        B_(s4, "cbKopiujRidozizNaOstatniDzienMiesiaca", ws.KopiujRidozizNaOstatniDzienMiesiaca,
           d.Wspolne.KopiujRidozizNaOstatniDzienMiesiaca, "Kopiuj ridoziz na ostatni dzień miesiąca"),
        B_(s4, "cbVatOdSumyNetto", ws.VatOdSumyNetto, d.Wspolne.VatOdSumyNetto, "Licz VAT od sum netto poszcz. stawek"),
        W(s4, "rxseEgzemplarze", lo.IloscKopii, 3, 4, 1, 0),
        B_(s4, "cbInfoNaliczVAT", ws.InfoNaliczVAT, d.Wspolne.InfoNaliczVAT,
           "Drukuj informację o sposobie\nnaliczania podatku VAT"),
        W(s4, "cbUsuwajDopisek", lo.PamietajDopisek, false, true, false, true,
          "Usuwaj dopisek pod fakturą wraz\nz nabywcą"),
        B_(s4, "cbDrukPodpisyOff", lo.WylaczycPodpisy, d.Lokalne.WylaczycPodpisy, "Wyłącz wydruk podpisów"),
        B_(s4, "cbPokazKomunWydruku", lo.PokazKomunikatyPrzedWydrukiem, d.Lokalne.PokazKomunikatyPrzedWydrukiem,
           "Włącz komunikat przed wydrukiem"),
        W(s4, "edtNRidoziz", ws.NazwaRidoziz, "Rachunek", "Rachunek", "Faktura VAT", "Faktura VAT"),
        B_(s4, "cbPytaniePoczekalnia", lo.PytaniePoczekalnia, d.Lokalne.PytaniePoczekalnia, "Pytanie z poczekalni"),
        B_(s4, "cbOdwroconyAdresGUS", ws.OdwroconyAdresGUS, d.Wspolne.OdwroconyAdresGUS,
           "Adres z GUS w porządku:\n<kod miasto, ulica numer>"),

        B_(s5, "cbDoSollix", lo.DoSollix, d.Lokalne.DoSollix, "Rejestruj dokumenty w programie Sollix"),
        W(s5, "deKatalogSollix", lo.Sollix, "/opt/sollix", "/opt/sollix", "/srv/sollix", "/srv/sollix"),
        B_(s5, "cbKontrahzDruvane", ws.KontrahzDruvane, d.Wspolne.KontrahzDruvane,
           "Korzystaj z bazy kontrahentów programu Druvane"),
        W(s5, "deKatalogDruvane", lo.Druvane, "/opt/druvane", "/opt/druvane", "/srv/druvane", "/srv/druvane"),

        W(s6, "cbLogo", ws.DrukowacLogo, true, true, false, false, "Drukować firmowe logo w górnej części dokumentu"),
        // PlikLogo is the existing logo of the fixture (see init)
        W(s6, "rxseMarginesLogo", ws.MarginesLogo, 45, 45, 150, 150),
        W(s6, "rxseOdstepLogo", ws.OdstepLogo, 12, 12, 0, 0),
        B_(s6, "cbPokazLogoNaPodgladzie", ws.LogoNaPodgladzie, d.Wspolne.LogoNaPodgladzie,
           "Pokazuj logo na podglądzie wydruku"),
        B_(s6, "cbDrukowacQRCode", ws.DrukowacQRCode, d.Wspolne.DrukowacQRCode, "Drukować kod QR (bez podglądu)"),
        W(s6, "rxsepktMarginesDolny", ws.pktMarginesDolny, 1000, 1000, 50, 50),

        W(s7, "rxseWysokoscDolnegoPaska", lo.WysokoscDolnegoPaska, 60, 60, 150, 150),
        B_(s7, "cbPodgladTowarow", lo.PodgladTowarow, d.Lokalne.PodgladTowarow,
           "Podgląd pozycji towarowych faktur w rejestrze"),
        B_(s7, "cbWylaczKolorRejestr", lo.WylaczKolorRejestr, d.Lokalne.WylaczKolorRejestr,
           "Wyłącz kolorowanie nierozliczonych faktur"),
        B_(s7, "cbPlatnikOdbiorcawRejestrze", ws.PlatnikOdbiorcawRejestrze, d.Wspolne.PlatnikOdbiorcawRejestrze,
           "Wyświetl kolumnę płatnika/odbiorcy w rejestrze"),

        B_(s8, "cbNieDodawajSamofaktDoJPKFA", jpk.NieDodawajSamofaktDoJPKFA, d.JPK.NieDodawajSamofaktDoJPKFA),
        B_(s8, "cbPokazujGTU", jpk.PokazujJPKGTU, d.JPK.PokazujJPKGTU),
        B_(s8, "cbKodyGTUNaFakturze", jpk.KodyGTUNaFakturze, d.JPK.KodyGTUNaFakturze),
        B_(s8, "cbKategoriaTowarowJakoGTU", jpk.KategoriaTowarowJakoGTU, d.JPK.KategoriaTowarowJakoGTU),
    };
}

// Every entry of the program log as "text1|text2|text3".
QStringList WpisyLogu()
{
    // A log that does not exist gives an empty list, the same result as a log without entries.
    // Tests that expect silence therefore need not care whether the file was created.
    QFile f(KatalogRoboczy + QStringLiteral("/Proglog.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The log is stored in code page 1250 with CRLF line ends. Decoding it first lets the expected
    // texts be written with Polish letters in this UTF-8 source.
    const QStringList linie = ZCp1250(f.readAll()).split(QStringLiteral("\r\n"));
    QStringList wpisy;
    for (qsizetype i = 0; i + 5 < linie.size(); ++i) {
        if (!linie[i].startsWith(QStringLiteral("*********** Data: "))) continue;
        wpisy << linie[i + 2] + QLatin1Char('|') + linie[i + 3] + QLatin1Char('|') + linie[i + 4];
        i += 5;
    }
    return wpisy;
}

// Turns the recorded boxes into strings in the same form as O(), in the order they appeared. One
// comparison then checks count, order, title, flags and text together, and a failure shows
// readable text.
QStringList Opisy(const QList<NagrywaneKomunikaty::Wywolanie>& w)
{
    QStringList t;
    for (const auto& x : w) t << x.tytul + QStringLiteral(" / ") + QString::number(x.flagi) + QStringLiteral(" / ") + x.tekst;
    return t;
}

// The expected counterpart of one Opisy() line. The separators in both must stay identical, or
// every comparison between them fails.
QString O(const QString& tytul, int flagi, const QString& tekst)
{
    return tytul + QStringLiteral(" / ") + QString::number(flagi) + QStringLiteral(" / ") + tekst;
}

// The blank at the end belongs to the message and is compared. Trimming it breaks
// okStepsInOrder(), which expects this text in two boxes.
const QString kPoRestarcie = QStringLiteral("Zmiana odniesie skutek dopiero po ponownym uruchomieniu programu ");

}  // namespace

// Tests queue handlers on the scripted message service and then open the dialog. The first handler
// works in the settings dialog and a second one in the dialog opened from it. The program state is
// global (Ustawienia, DataSystemowa, NazwaStylu and the folder paths), so init() rebuilds it
// before each test row and cleanup() clears most of it, which keeps rows independent of their
// order.
class TestUstawieniaOkno : public QObject {
    Q_OBJECT

    std::unique_ptr<TymczasowyKatalog> katalog_;
    // Path of a file that init() creates, used wherever a test needs a logo that exists.
    QString logo_;
    // Callbacks through which the dialog reaches the contractor list, the printers and the JPK
    // dialogs. A test assigns the ones it needs before opening the dialog; init() starts with a
    // fresh set.
    Uslugi uslugi_;

    // The dialog through its entry routine: `akcja` works in it, then OK or Anuluj.
    bool Edytuj(PodstawioneKomunikaty& k, std::function<void(QDialog&)> akcja, bool ok = true)
    {
        // The handler has to be queued before EdytujUstawienia() is called, because that call does
        // not return until the dialog is closed. If a check inside `akcja` fails, only `akcja` is
        // left, and the button below is still pressed, so a failing test does not leave the dialog
        // waiting.
        k->ObsluzOkno([akcja, ok](QDialog& o) {
            akcja(o);
            // An action may close the dialog itself; then there is no button left to press.
            if (o.isVisible()) Kliknij(o, ok ? QStringLiteral("bbtnOK") : QStringLiteral("bbtnAnuluj"));
        });
        // The result is true after OK and false after Anuluj. Most tests check it, so a dialog
        // that ended the wrong way does not go unnoticed.
        return EdytujUstawienia(nullptr, uslugi_);
    }

    // Appends one record to the contractor file in the test's own data folder. Only the code,
    // names, NIP parts and identity type vary; the other columns are fixed, and the expected
    // values in sellerFromContractors() and issuerFromContractors() repeat them literally, so
    // change both together.
    void UtworzKontrahenta(int kod, const QStringList& nazwy, const QString& nip, const QString& nipcd,
                           const QString& typIdent)
    {
        const auto plik = std::filesystem::path(KatalogKontrahentow.toStdString()) / "kontrah.dbf";
        // The file is created by the first call in a test only. A second call adds to it, which
        // lets sellerFromContractors() have codes 3 and 7 side by side.
        if (!std::filesystem::exists(plik)) xb::Tabela::utworz(plik, xb::ukladKontrahentow());
        auto t = xb::Tabela::otworzPlik(plik, xb::Tryb::Wylaczny);
        t.dopisz();
        t.ustawCalkowita("KOD", kod);
        const char* pola[] = {"NAZWA1", "NAZWA2", "NAZWA3", "NAZWA4", "NAZWA5"};
        // value(i) gives an empty string past the end of the list, so a short list is allowed:
        // {"Inny"} fills NAZWA1 and leaves NAZWA2 to NAZWA5 blank.
        for (int i = 0; i < 5; ++i) t.ustawTekst(pola[i], nazwy.value(i).toStdString());
        t.ustawTekst("ADRES", "ul. Polna 1, 00-001 Wieś");
        t.ustawTekst("NIP", nip.toStdString());
        t.ustawTekst("NIPCD", nipcd.toStdString());
        t.ustawTekst("BANK1", "Bank Spółdzielczy");
        t.ustawTekst("KONTO1", "11 2222 3333");
        t.ustawTekst("TELEFONY", "22 111 22 33");
        t.ustawTekst("MIEJWYSTAW", "Wieś");
        t.ustawTekst("OSOBA", "Jan Kowalski");
        t.ustawTekst("TYP_IDENTY", typIdent.toStdString());
        // The number is written for every type. Whether it reaches the seller's NumerDowodu
        // depends on TYP_IDENTY: "1" takes it over, while "2" or an empty type leaves the field
        // empty.
        t.ustawTekst("IDENTYFIKA", "ABC123456");
        t.zatwierdz();
    }

private slots:
    void initTestCase()
    {
        // Password hashing in libsodium is slow on purpose. The library's minimum cost keeps
        // passwordButtonActsAtOnce() quick, and it has to be set before that test creates a hash.
        UstawLimityHasla({crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN});
    }

    void init()
    {
        // A new folder for each data row, so no CONFIG.INI, log or contractor file from an earlier
        // row can influence the next one.
        katalog_ = std::make_unique<TymczasowyKatalog>();
        for (const char* f : {"program", "program/Dane", "roboczy", "formularze"})
            std::filesystem::create_directories(katalog_->sciezka() / f);
        // KatalogProgramu and KatalogFormularzy end with a slash, while KatalogDanych,
        // KatalogKontrahentow and KatalogRoboczy do not. Paths are joined by plain concatenation,
        // hence KatalogProgramu + "CONFIG.INI" but KatalogRoboczy + "/CONFIG.INI". Keep this
        // difference when adding a folder.
        KatalogProgramu = Q(katalog_->sciezka() / "program") + QLatin1Char('/');
        KatalogDanych = Q(katalog_->sciezka() / "program" / "Dane");
        KatalogKontrahentow = KatalogDanych;
        KatalogRoboczy = Q(katalog_->sciezka() / "roboczy");
        KatalogFormularzy = Q(katalog_->sciezka() / "formularze") + QLatin1Char('/');
        // Assigns into the existing global instead of replacing it, so references and pointers to
        // its members stay valid.
        Ustawienia = TUstawienia{};
        logo_ = Q(katalog_->sciezka() / "logo.bmp");
        QFile f(logo_);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Just the two signature bytes of a bitmap, not a picture that can be loaded. The tests
        // need the file to exist, because OK looks for it when logo printing is on.
        f.write("BM");
        f.close();
        // Without an existing logo, OK would show an error box and switch DrukowacLogo off, as
        // okStepsInOrder() demonstrates. The cbLogo row and the tests that expect no boxes depend
        // on this path.
        Ustawienia.Lokalne.PlikLogo = logo_;
        // A fixed date makes the results independent of the day of the run;
        // cancelAfterChangingEverything() compares against it.
        DataSystemowa = QDate(2025, 5, 20);
        NazwaStylu = StylIcebergClassico;
        uslugi_ = Uslugi{};
        // An empty list keeps the printers installed on the machine out of the tests.
        // printerList() puts in its own.
        uslugi_.Drukarki = [] { return QStringList(); };
    }

    void cleanup()
    {
        // Tests store lambdas here that capture their local variables by reference. Those
        // variables are gone by now, so the callbacks are dropped before anything could call them.
        uslugi_ = Uslugi{};
        Ustawienia = TUstawienia{};
        KatalogProgramu.clear();
        KatalogDanych.clear();
        KatalogKontrahentow.clear();
        KatalogRoboczy.clear();
        KatalogFormularzy.clear();
        // Done last, after the global paths have been cleared, so that none of them still points
        // into the folder being given up.
        katalog_.reset();
    }

    // ---- Layout -----------------------------------------------------------------------

    void eightPages()
    {
        // The dialog is built directly, without loading settings, because page order and captions
        // do not depend on them.
        TfrmDaneSprzedawcy okno(nullptr, uslugi_);
        QCOMPARE(okno.objectName(), QStringLiteral("frmDaneSprzedawcy"));
        QCOMPARE(okno.windowTitle(), QStringLiteral("Dane sprzedawcy i inne ustawienia"));
        QStringList karty;
        for (int i = 0; i < okno.PageControl1->count(); ++i) karty << okno.PageControl1->tabText(i);
        QCOMPARE(karty, (QStringList{"Dane sprzedawcy", "Wystawca", "Numeracja", "Parametry", "Sollix i Druvane",
                                     "Logo i kod QR", "Wygląd", "JPK"}));
        QCOMPARE(okno.bbtnOK->text(), QStringLiteral("OK"));
        QCOMPARE(okno.bbtnAnuluj->text(), QStringLiteral("Anuluj"));
    }

    void limits_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<int>("od");
        // Named with an underscore because `do` is a C++ keyword. For an edit this column is the
        // maximum length and `od` is not looked at; for a spin box the two are its minimum and
        // maximum.
        QTest::addColumn<int>("do_");
        // edits: maximum length (0 = the edit's own); spins: range
        for (const char* n : {"edtNazwa1", "edtNazwa2", "edtNazwa3", "edtNazwaWystawcy1", "edtNazwaWystawcy2",
                              "edtNazwaWystawcy3", "edtNazwaWystawcy4", "edtNazwaWystawcy5"})
            QTest::newRow(n) << n << 0 << 40;
        QTest::newRow("edtNIP") << "edtNIP" << 0 << 30;
        QTest::newRow("edtBank") << "edtBank" << 0 << 60;
        QTest::newRow("edtKonto") << "edtKonto" << 0 << 60;
        QTest::newRow("edtTelefony") << "edtTelefony" << 0 << 60;
        QTest::newRow("edtMiejWystaw") << "edtMiejWystaw" << 0 << 20;
        QTest::newRow("edtOsobaUpow") << "edtOsobaUpow" << 0 << 30;
        QTest::newRow("edtAdresWystawcy") << "edtAdresWystawcy" << 0 << 50;
        QTest::newRow("edtNIPWystawcy") << "edtNIPWystawcy" << 0 << 30;
        QTest::newRow("edtMainFormWydruk") << "edtMainFormWydruk" << 0 << 50;
        QTest::newRow("edtNRidoziz") << "edtNRidoziz" << 0 << 20;
        QTest::newRow("rxseDni") << "rxseDni" << 0 << 999;
        QTest::newRow("rxseMinLiczbaPozycji") << "rxseMinLiczbaPozycji" << 0 << 20;
        QTest::newRow("rxseCenaIloscMiejsc") << "rxseCenaIloscMiejsc" << 2 << 8;
        QTest::newRow("rxseCenaIloscMiejscPrn") << "rxseCenaIloscMiejscPrn" << 2 << 4;
        // The spin counts from 1 to 9, while the setting behind it holds one less, so 0 to 8 are
        // stored.
        QTest::newRow("rxseEgzemplarze") << "rxseEgzemplarze" << 1 << 9;
        QTest::newRow("rxseMarginesLogo") << "rxseMarginesLogo" << 10 << 150;
        QTest::newRow("rxseOdstepLogo") << "rxseOdstepLogo" << 0 << 50;
        QTest::newRow("rxsepktMarginesDolny") << "rxsepktMarginesDolny" << 50 << 1500;
        QTest::newRow("rxseWysokoscDolnegoPaska") << "rxseWysokoscDolnegoPaska" << 48 << 150;
    }
    void limits()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, od);
        QFETCH(int, do_);
        TfrmDaneSprzedawcy okno(nullptr, uslugi_);
        QWidget* w = Kontrolka(okno, nazwa);
        QVERIFY2(w, qPrintable(nazwa));
        // Edits are checked by length. Anything else has to be a spin box, and a control of
        // another type fails the check below.
        if (auto* e = qobject_cast<QLineEdit*>(w)) QCOMPARE(e->maxLength(), do_);
        else {
            auto* s = qobject_cast<QSpinBox*>(w);
            QVERIFY(s);
            QCOMPARE(s->minimum(), od);
            QCOMPARE(s->maximum(), do_);
        }
    }

    void captions_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("podpis");
        QTest::newRow("btnLista") << "btnLista" << "lista";
        QTest::newRow("Button1") << "Button1" << "lista";
        QTest::newRow("sbLista") << "sbLista" << "lista";
        QTest::newRow("SpeedButton1") << "SpeedButton1" << "Hasło";
        QTest::newRow("BitBtn4") << "BitBtn4" << "Zmiana stylu";
        QTest::newRow("BitBtn3") << "BitBtn3" << "Podstawowe (domyślne) dane uzupełniające dla JPK FA";
        // The blank at the end, like the double blank in the lblKatalogDruvane caption, is part of
        // the caption and is compared exactly.
        QTest::newRow("SpeedButton2") << "SpeedButton2" << "Edycja kodów JPK VAT ";
        QTest::newRow("lblKatalogDruvane") << "lblKatalogDruvane" << "Ścieżka dostępu do  programu Druvane:";
        QTest::newRow("gbSystemNumeracji") << "gbSystemNumeracji" << "System numeracji dokumentów";
        QTest::newRow("gbSollix") << "gbSollix" << "Automatyczne wpisywanie dokumentów do programu Sollix";
        QTest::newRow("gbDruvane") << "gbDruvane" << "Korzystanie z bazy kontrahentów programu Druvane";
        QTest::newRow("gbLogo") << "gbLogo" << "Logo firmowe";
        QTest::newRow("gbQR") << "gbQR" << "QR kod oraz dolny margines";
        QTest::newRow("gbJPKFA") << "gbJPKFA" << "JPK FA";
        QTest::newRow("gbJPKVAT") << "gbJPKVAT" << "JPK VAT";
        // Controls of the table that carry their own caption are added to the fixed list above.
        // Rows with an empty podpis, such as the edits and the JPK check boxes, are left out,
        // since an empty caption there means that nothing is claimed about it.
        for (const Wiersz& w : Tabela())
            if (!w.podpis.isEmpty()) QTest::newRow(qPrintable(w.kontrolka)) << w.kontrolka << w.podpis;
    }
    void captions()
    {
        QFETCH(QString, nazwa);
        QFETCH(QString, podpis);
        TfrmDaneSprzedawcy okno(nullptr, uslugi_);
        QObject* o = okno.findChild<QObject*>(nazwa);
        QVERIFY2(o, qPrintable(nazwa));
        // Stays empty when the object is neither a button, a label nor a group box. The comparison
        // then fails, because the expected captions are not empty.
        QString t;
        if (auto* b = qobject_cast<QAbstractButton*>(o)) t = b->text();
        else if (auto* l = qobject_cast<QLabel*>(o)) t = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(o)) t = g->title();
        QCOMPARE(t, podpis);
    }

    // ---- Every control against its setting ---------------------------------------------

    void binding_data()
    {
        // Only the row index travels as test data. A Wiersz holds lambdas bound to live settings
        // and is not a plain value for a test column, so binding() builds the table again and
        // picks the same index. The data row is named after the control, which allows a single
        // control to be run from the command line.
        QTest::addColumn<int>("wiersz");
        const auto t = Tabela();
        for (int i = 0; i < int(t.size()); ++i) QTest::newRow(qPrintable(t[i].kontrolka)) << i;
    }
    void binding()
    {
        QFETCH(int, wiersz);
        const Wiersz w = Tabela()[wiersz];
        // The old value goes in before the snapshot is taken, so `przed` already contains s1 and
        // can be compared as a whole after both passes.
        w.ustaw(w.s1);
        const TUstawienia przed = Ustawienia;
        // DataSystemowa is a separate global outside Ustawienia, so comparing the record would not
        // notice a change in it.
        const QDate dataPrzed = DataSystemowa;

        // OK: loaded from the setting, typed value stored
        {
            PodstawioneKomunikaty k;
            // Message boxes are not counted in this pass, because OK rightly shows some when
            // certain settings change, for instance cbKontrahzDruvane.
            QVERIFY(Edytuj(k, [&w](QDialog& o) {
                auto* strony = o.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
                QWidget* c = Kontrolka(o, w.kontrolka);
                QVERIFY2(c, qPrintable(w.kontrolka));
                QVERIFY2(o.findChild<QWidget*>(w.strona)->isAncestorOf(c), "on its page");
                // Being an ancestor is not enough: this confirms that the named widget is really
                // one of the tabs.
                QVERIFY(strony->indexOf(o.findChild<QWidget*>(w.strona)) >= 0);
                QCOMPARE(Wartosc(c), w.k1);
                Ustaw(c, w.k2);
                // Catches a test value the control refused or altered, such as a number out of
                // range. Without it the comparison after OK would blame the storing code.
                QCOMPARE(Wartosc(c), w.k2);
            }));
        }
        QCOMPARE(w.czytaj(), w.s2);
        // and nothing else: with the old value back the record is as before
        w.ustaw(w.s1);
        // With s1 written back, the one setting that was meant to change is equal again, so any
        // difference left was caused by OK touching something else.
        QVERIFY2(Ustawienia == przed, "no other setting changed");
        QCOMPARE(DataSystemowa, dataPrzed);

        // Anuluj: nothing changes
        {
            PodstawioneKomunikaty k;
            // The same value is typed but given up. A count of zero also shows that setting this
            // control from code raises no box by itself.
            QVERIFY(!Edytuj(k, [&w](QDialog& o) { Ustaw(Kontrolka(o, w.kontrolka), w.k2); }, false));
            QCOMPARE(k->wywolania().size(), 0);
        }
        QCOMPARE(w.czytaj(), w.s1);
        QVERIFY(Ustawienia == przed);
        QCOMPARE(DataSystemowa, dataPrzed);
    }

    void okWithoutChangesKeepsEverything()
    {
        // Loads the dialog with values that mostly differ from the defaults, which is a stricter
        // check than an untouched record. A value lost or rounded between loading and storing
        // would show up in the comparison below.
        for (const Wiersz& w : Tabela()) w.ustaw(w.s1);
        // the two radio buttons share one setting
        Ustawienia.Wspolne.NumeracjaRoczna = false;
        const TUstawienia przed = Ustawienia;
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [](QDialog&) {}));
        QVERIFY(Ustawienia == przed);
        // This date comes from the dtpDataSystemowa row of the table, not from init().
        QCOMPARE(DataSystemowa, QDate(2024, 2, 29));
        // The extra steps of OK react to a change, not to a state: logo printing is on here, for
        // example, yet nothing is reported, because the logo file exists.
        QCOMPARE(k->wywolania().size(), 0);
        QCOMPARE(WpisyLogu(), QStringList());
    }

    // Confirmed settings survive a program killed afterwards: both files hold
    // them on OK, before any close; "Anuluj" writes nothing.
    void okWritesBothFilesAtOnce()
    {
        // Two files share one name. The copy in the working folder holds the workstation settings
        // and the one in the program folder the shared settings, so mixing up the folders would
        // still find a plausible file.
        const QString lokalny = KatalogRoboczy + QStringLiteral("/CONFIG.INI");
        const QString wspolny = KatalogProgramu + QStringLiteral("CONFIG.INI");
        PodstawioneKomunikaty k;
        QVERIFY(!Edytuj(
            k, [](QDialog& o) { Ustaw(Kontrolka(o, "edtNazwa1"), QStringLiteral("Anulowana Sp. z o.o.")); }, false));
        QVERIFY(!QFile::exists(lokalny));
        QVERIFY(!QFile::exists(wspolny));

        QVERIFY(Edytuj(k, [](QDialog& o) {
            Ustaw(Kontrolka(o, "edtNazwa1"), QStringLiteral("Żółta Łąka Sp. z o.o."));
            Ustaw(Kontrolka(o, "edtNIP"), QStringLiteral("526-000-12-46"));
            Ustaw(Kontrolka(o, "edtSystemNumer"), QStringLiteral("NNNN/RR"));
        }));
        // A new record, so that the values compared below can only have come from the files and
        // not from memory.
        TUstawienia odczytane;
        CzytajUstawienia(odczytane, wspolny);
        CzytajUstawieniaLokalne(odczytane, lokalny);
        QCOMPARE(odczytane.Sprzedawca.NazwaSprzedawcy1, QStringLiteral("Żółta Łąka Sp. z o.o."));
        QCOMPARE(odczytane.Sprzedawca.NIPSprzedawcy, QStringLiteral("526-000-12-46"));
        QCOMPARE(odczytane.Wspolne.SytemNumeracji, QStringLiteral("NNNN/RR"));
        // replaced whole: no temporary file left beside either
        for (const QString& folder : {KatalogRoboczy, KatalogProgramu})
            QCOMPARE(QDir(folder).entryList({QStringLiteral("CONFIG.INI.tmp*")}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(k->wywolania().size(), 0);
    }

    // A file that cannot be written is named in a box; the settings stay in memory.
    void okWriteFailureIsShown()
    {
        // the working folder under a file: the workstation file cannot be written
        QFile plik(Q(katalog_->sciezka() / "plik"));
        QVERIFY(plik.open(QIODevice::WriteOnly));
        plik.close();
        // A path that leads through an ordinary file cannot be created, whatever rights the user
        // has. Removing write permission would be weaker, since an administrator account can
        // ignore it.
        KatalogRoboczy = Q(katalog_->sciezka() / "plik" / "roboczy");
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [](QDialog& o) { Ustaw(Kontrolka(o, "edtNazwa1"), QStringLiteral("Nowa nazwa")); }));
        QCOMPARE(Ustawienia.Sprzedawca.NazwaSprzedawcy1, QStringLiteral("Nowa nazwa"));
        // Exactly one box: only the workstation file fails. The result of the dialog is still
        // true, so a failed write does not turn OK into a cancel.
        QCOMPARE(k->wywolania().size(), 1);
        QVERIFY2(k->wywolania().first().tekst.startsWith(TekstBleduUstawienStanowiska),
                 qPrintable(k->wywolania().first().tekst));
        QVERIFY2(k->wywolania().first().tekst.contains(KatalogRoboczy + QStringLiteral("/CONFIG.INI")),
                 qPrintable(k->wywolania().first().tekst));
        // the shared file is written all the same
        QVERIFY(QFile::exists(KatalogProgramu + QStringLiteral("CONFIG.INI")));
    }

    void cancelAfterChangingEverything()
    {
        const TUstawienia przed = Ustawienia;
        PodstawioneKomunikaty k;
        QVERIFY(!Edytuj(
            k,
            [](QDialog& o) {
                // The dialog now differs from the settings in nearly everything, including changes
                // that would bring up boxes or log entries on OK. Cancelling must skip those steps
                // as well as the storing.
                for (const Wiersz& w : Tabela()) Ustaw(Kontrolka(o, w.kontrolka), w.k2);
                Ustaw(Kontrolka(o, "feLogo"), QStringLiteral("/brak/logo.bmp"));
            },
            false));
        QVERIFY(Ustawienia == przed);
        QCOMPARE(DataSystemowa, QDate(2025, 5, 20));
        QCOMPARE(k->wywolania().size(), 0);
        QCOMPARE(WpisyLogu(), QStringList());
    }

    void logoFileBound()
    {
        const QString inny = Q(katalog_->sciezka() / "inne.bmp");
        // The second logo has to exist too, since this test ends with OK.
        QFile(logo_).copy(inny);
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [&](QDialog& o) {
            QCOMPARE(Wartosc(Kontrolka(o, "feLogo")), QVariant(logo_));
            Ustaw(Kontrolka(o, "feLogo"), inny);
        }));
        QCOMPARE(Ustawienia.Lokalne.PlikLogo, inny);
    }

    // ---- Extra steps of OK -------------------------------------------------------------

    void okStepsInOrder()
    {
        // The starting values are the opposite of what is set in the dialog, because OK compares
        // old with new and a step without a change would stay silent. ws refers to the live
        // settings, so the checks at the end see the stored result.
        auto& ws = Ustawienia.Wspolne;
        ws.KontrahzDruvane = true;
        ws.CenaIloscMiejsc = 4;
        ws.NumeracjaRoczna = true;
        ws.VatOdSumyNetto = true;
        Ustawienia.Sprzedawca.ZwolnionyzVAT = false;
        // An empty file is enough, as only its removal by OK is checked.
        const auto kolumny = katalog_->sciezka() / "roboczy" / "TowaryCol.dat";
        { QFile f(Q(kolumny)); QVERIFY(f.open(QIODevice::WriteOnly)); }
        const QString brak = Q(katalog_->sciezka() / "brak.bmp");

        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [&](QDialog& o) {
            Ustaw(Kontrolka(o, "cbKontrahzDruvane"), false);
            Ustaw(Kontrolka(o, "rxseCenaIloscMiejsc"), 2);
            Ustaw(Kontrolka(o, "edtDodatkowaPlatnosc"), QStringLiteral("barter"));
            Ustaw(Kontrolka(o, "rbMiesiac"), true);
            Ustaw(Kontrolka(o, "cbZwolnionyVAT"), true);
            Ustaw(Kontrolka(o, "cbFakturaRolnicza"), true);
            Ustaw(Kontrolka(o, "cbVatOdSumyNetto"), false);
            Ustaw(Kontrolka(o, "cbDodatkoweAdnotacjeKor"), true);
            Ustaw(Kontrolka(o, "cbLogo"), true);
            Ustaw(Kontrolka(o, "feLogo"), brak);
            // Setting the controls from code has produced no box so far, so the whole list below
            // comes from OK.
            QCOMPARE(k->wywolania().size(), 0);
        }));

        const QString tytulMiejsc = QStringLiteral("Zmiana ilości miejsc po przecinku");
        // The order is that of the steps in OK, not the order in which the controls were set.
        // Going from 4 decimal places to 2 gives two boxes, a warning about rounding differences
        // and the restart notice. The new numbering and the VAT status bring no box here: their
        // warnings belong to the click, and Ustaw() does not click.
        QCOMPARE(Opisy(k->wywolania()),
                 (QStringList{
                     O("UWAGA zmiana bazy kontrahentów !", 48,
                       "Wybrano inną bazę danych kontrahentów.\r\nZmiana odniesie skutek dopiero po ponownym\r\n"
                       "uruchomieniu programu Tessavo."),
                     O(tytulMiejsc, 48,
                       "Zmniejszono liczbę miejsc po przecinku\r\ndla ceny jednostkowej. Mogą zaistnieć\r\nróżnice rzędu "
                       "groszy dla wystawionych \r\nwcześniej dokumentów !"),
                     O(tytulMiejsc, 48, "Zmiana odniesie skutek dopiero\r\npo ponownym uruchomieniu programu "),
                     O("UWAGA nowy rodzaj płatności !", 48,
                       "Dodano nowy rodzaj płatności.\r\nZmiana odniesie skutek dopiero po ponownym\r\nuruchomieniu "
                       "programu Tessavo."),
                     O("Zmiana z/na fakturę rolniczą", 48, kPoRestarcie),
                     O("UWAGA", 48, kPoRestarcie),
                     O("Zmiana adnotacji dla ridoziz korygującej", 48,
                       "Zmiana odniesie skutek dopiero\r\npo ponownym uruchomieniu programu."),
                     O(" BŁĄD !", 16, "Logo nie będzie drukowane, brak pliku: " + brak),
                 }));
        // The log covers a different set of changes than the boxes. Numbering and VAT status
        // appear only here, while the farm invoice, the VAT calculation, the correction notes and
        // the logo appear only as boxes.
        QCOMPARE(WpisyLogu(), (QStringList{
                                  "|Korzystanie z bazy Druvane|zostało zmienione na 0",
                                  "Zmieniono ilość miejsc po|przecinku w cenie jednostkowej|z 4 na 2",
                                  "|Dodano nową|płatność: barter",
                                  "!! Zmieniono numerację dokumentów !!|!! na narastającą w miesiącu !!|",
                                  "!! Zmieniono status firmy !!|!! na zwolnioną z VAT !!|",
                              }));
        QVERIFY2(!std::filesystem::exists(kolumny), "the goods grid's columns are dropped");
        // The box was ticked and the dialog confirmed, but with no file at the given path OK turns
        // the option off after reporting it.
        QVERIFY(!ws.DrukowacLogo);
        QCOMPARE(ws.CenaIloscMiejsc, 2);
        QCOMPARE(ws.DodatkowaPlatnosc, QStringLiteral("barter"));
        QVERIFY(!ws.NumeracjaRoczna);
        QVERIFY(Ustawienia.Sprzedawca.ZwolnionyzVAT);
    }

    // The counterpart of okStepsInOrder(), with the same switches moved the other way. It shows
    // which steps react in both directions and which do not, and that the log wording follows the
    // new value.
    void okStepsOtherDirection()
    {
        auto& ws = Ustawienia.Wspolne;
        ws.KontrahzDruvane = false;
        ws.CenaIloscMiejsc = 2;
        ws.NumeracjaRoczna = false;
        ws.DodatkoweAdnotacjeDlaKorekty = true;
        ws.DrukowacLogo = true;  // with the fixture's logo present
        Ustawienia.Sprzedawca.ZwolnionyzVAT = true;
        Ustawienia.Sprzedawca.FakturaRolnicza = true;
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [&](QDialog& o) {
            Ustaw(Kontrolka(o, "cbKontrahzDruvane"), true);
            // Raising the number from 2 to 4 gives the restart notice alone. The warning about
            // rounding differences belongs to a reduction, so the title appears once in the list
            // below instead of twice.
            Ustaw(Kontrolka(o, "rxseCenaIloscMiejsc"), 4);
            Ustaw(Kontrolka(o, "rbRok"), true);
            Ustaw(Kontrolka(o, "cbZwolnionyVAT"), false);
            Ustaw(Kontrolka(o, "cbFakturaRolnicza"), false);
            Ustaw(Kontrolka(o, "cbDodatkoweAdnotacjeKor"), false);
        }));
        QStringList tytuly;
        for (const auto& w : k->wywolania()) tytuly << w.tytul;
        QCOMPARE(tytuly, (QStringList{"UWAGA zmiana bazy kontrahentów !", "Zmiana ilości miejsc po przecinku",
                                      "Zmiana z/na fakturę rolniczą", "Zmiana adnotacji dla ridoziz korygującej"}));
        QCOMPARE(WpisyLogu(), (QStringList{
                                  "|Korzystanie z bazy Druvane|zostało zmienione na 1",
                                  "Zmieniono ilość miejsc po|przecinku w cenie jednostkowej|z 2 na 4",
                                  "!! Zmieniono numerację dokumentów !!|!! na narastającą w roku !!|",
                                  "!! Zmieniono status firmy !!|!! na rozliczajacą VAT !!|",
                              }));
        QVERIFY2(ws.DrukowacLogo, "an existing logo file keeps the option on");
    }

    void copiesSpin_data()
    {
        QTest::addColumn<int>("egzemplarze");
        QTest::addColumn<QString>("opis");
        // The label follows Polish plural forms: one form for 1, another for 2 to 4 and a third
        // for 5 to 9. The rows run through the whole range of the spin box.
        QTest::newRow("1") << 1 << "egzemplarz";
        for (int i = 2; i <= 4; ++i) QTest::newRow(qPrintable(QString::number(i))) << i << "egzemplarze";
        for (int i = 5; i <= 9; ++i) QTest::newRow(qPrintable(QString::number(i))) << i << "egzemplarzy";
    }
    void copiesSpin()
    {
        QFETCH(int, egzemplarze);
        QFETCH(QString, opis);
        // loading shows the label too
        Ustawienia.Lokalne.IloscKopii = quint8(egzemplarze - 1);
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [&](QDialog& o) {
            QCOMPARE(o.findChild<QLabel*>(QStringLiteral("lblKopie"))->text(), opis);
            auto* s = o.findChild<QSpinBox*>(QStringLiteral("rxseEgzemplarze"));
            // The value is moved away first, because a spin box emits no change signal when it is
            // given the value it already has. For 1 it goes by way of 9, for the others by way of
            // 1.
            s->setValue(egzemplarze == 1 ? 9 : 1);
            s->setValue(egzemplarze);
            QCOMPARE(o.findChild<QLabel*>(QStringLiteral("lblKopie"))->text(), opis);
            s->setValue(1);
        }));
        // The dialog was left showing 1, and the setting holds one less than the number shown.
        QCOMPARE(int(Ustawienia.Lokalne.IloscKopii), 0);
    }

    // ---- Handlers ------------------------------------------------------------------------

    void clickMessages_data()
    {
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<bool>("stan");  // the check box before the click
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<int>("flagi");
        QTest::addColumn<QString>("poczatek");
        const QString numeracja = QStringLiteral("Zmiana sposobu numeracji dokumentów !");
        const QString tekstNumeracji = QStringLiteral("Ustawienie sposobu numeracji powinno być wykonane TYLKO\r\n");
        // For the two radio buttons the column `stan` is not used; the test derives their starting
        // state from the name.
        QTest::newRow("rbMiesiac") << "rbMiesiac" << false << numeracja << 48 << tekstNumeracji;
        QTest::newRow("rbRok") << "rbRok" << true << numeracja << 48 << tekstNumeracji;
        QTest::newRow("cbZwolnionyVAT on") << "cbZwolnionyVAT" << false << "Zmiana statusu firmy !" << 48
                                           << "Ustawienie to wykonanuje się PRZEWAŻNIE na początku\r\n";
        QTest::newRow("cbZwolnionyVAT off") << "cbZwolnionyVAT" << true << "Zmiana statusu firmy !" << 48
                                            << "Ustawienie to wykonanuje się PRZEWAŻNIE na początku\r\n";
        QTest::newRow("cbOdBrutto ticked") << "cbOdBrutto" << false << " INFORMACJA" << 64
                                           << "W przypadku wprowadzania cen w wartościach brutto\r\nwskazane jest "
                                              "ustawienie w zakładce PARAMETRY liczby\r\nILOŚĆ MIEJSC PO PRZECINKU "
                                              "DLA CENY JEDNOSTKOWEJ\r\nna wartość 4.";
        // An empty title means that no box is expected: the advice about four decimal places comes
        // when the option is ticked, not when it is cleared.
        QTest::newRow("cbOdBrutto unticked") << "cbOdBrutto" << true << "" << 0 << "";
    }
    void clickMessages()
    {
        QFETCH(QString, nazwa);
        QFETCH(bool, stan);
        QFETCH(QString, tytul);
        QFETCH(int, flagi);
        QFETCH(QString, poczatek);
        // the radio buttons: the other one is checked
        Ustawienia.Wspolne.NumeracjaRoczna = nazwa == u"rbMiesiac";
        Ustawienia.Sprzedawca.ZwolnionyzVAT = nazwa == u"cbZwolnionyVAT" && stan;
        Ustawienia.Wspolne.OdBrutto = nazwa == u"cbOdBrutto" && stan;

        // not while the dialog is only loaded
        {
            PodstawioneKomunikaty k;
            // Here the dialog is built and loaded by hand instead of through EdytujUstawienia(),
            // so it is never shown. A click in that state must stay silent, or merely filling the
            // controls could bring up warnings.
            TfrmDaneSprzedawcy okno(nullptr, uslugi_);
            okno.WczytajUstawienia();
            okno.findChild<QAbstractButton*>(nazwa)->click();
            QCOMPARE(k->wywolania().size(), 0);
        }
        PodstawioneKomunikaty k;
        // Ends with Anuluj, so no boxes from the steps of OK mix with the one caused by the click.
        QVERIFY(!Edytuj(k, [&](QDialog& o) { Kliknij(o, nazwa); }, false));
        if (tytul.isEmpty()) {
            QCOMPARE(k->wywolania().size(), 0);
            return;
        }
        QCOMPARE(k->wywolania().size(), 1);
        QCOMPARE(k->wywolania()[0].tytul, tytul);
        QCOMPARE(k->wywolania()[0].flagi, flagi);
        // The box is checked by its beginning here and its end below, so the wording between them
        // is not pinned by this test.
        QVERIFY2(k->wywolania()[0].tekst.startsWith(poczatek), qPrintable(k->wywolania()[0].tekst));
        QVERIFY(k->wywolania()[0].tekst.endsWith(nazwa == u"cbOdBrutto"
                                                     ? QStringLiteral("na wartość 4.")
                                                     : QStringLiteral("zamykaniu okna DANE SPRZEDAWCY I INNE USTAWIENIA.")));
    }

    void patternWarning_data()
    {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("wzorzec");
        QTest::addColumn<bool>("ostrzega");
        // Both pattern fields get the same four cases. A digit is what triggers the warning:
        // "FV1/NN" is reported although it also contains a proper NN part, while "NN/RRRR" and
        // "NNNN/MMM/RR" have letters only and pass.
        for (const char* pole : {"edtSystemNumer", "edtSystemNumerKor"}) {
            QTest::addRow("%s 7/2017", pole) << pole << "7/2017" << true;
            QTest::addRow("%s FV1/NN", pole) << pole << "FV1/NN" << true;
            QTest::addRow("%s NN/RRRR", pole) << pole << "NN/RRRR" << false;
            QTest::addRow("%s NNNN/MMM/RR", pole) << pole << "NNNN/MMM/RR" << false;
        }
    }
    void patternWarning()
    {
        QFETCH(QString, pole);
        QFETCH(QString, wzorzec);
        QFETCH(bool, ostrzega);
        // Separate numbering of corrections has to be on, because otherwise edtSystemNumerKor is
        // hidden.
        Ustawienia.Wspolne.OddzielnaNumeracjaKorekt = true;
        PodstawioneKomunikaty k;
        Edytuj(k, [&](QDialog& o) {
            auto* e = o.findChild<QLineEdit*>(pole);
            e->setText(wzorzec);
            // The event is sent straight to the edit, so the check on leaving the field runs even
            // when the test window never gets the real keyboard focus.
            QFocusEvent wyjscie(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(e, &wyjscie);
        });
        // Counted after OK has been pressed as well, so a faulty pattern is reported once, on
        // leaving the field, and not a second time on closing.
        QCOMPARE(k->wywolania().size(), ostrzega ? 1 : 0);
        if (ostrzega) {
            QCOMPARE(k->wywolania()[0].tekst, QStringLiteral("Ustawianie we wzorcu numeracji konkretnego numeru np. "
                                                             "7/2017 jest błędem. Powinien tam znaleź się ogólny "
                                                             "szablon np. NN/RRRR"));
            QCOMPARE(k->wywolania()[0].tytul, QStringLiteral(" OSTRZEŻENIE"));
        }
    }

    void dependentControls_data()
    {
        QTest::addColumn<QString>("znacznik");
        QTest::addColumn<QStringList>("zalezne");
        QTest::addColumn<bool>("pokazywane");  // shown/hidden rather than enabled/disabled
        QTest::newRow("cbOddzielneKor") << "cbOddzielneKor" << QStringList{"edtSystemNumerKor", "lblSystemNumerKor"} << true;
        QTest::newRow("cbDoRejestru") << "cbDoRejestru" << QStringList{"cbWgDatyDostawy"} << false;
        QTest::newRow("cbWalutowa") << "cbWalutowa" << QStringList{"cbPrzeliczajNaPln"} << false;
        QTest::newRow("cbKontrahzDruvane") << "cbKontrahzDruvane"
                                           << QStringList{"deKatalogDruvane", "lblKatalogDruvane", "btnKatalogDruvane"}
                                           << false;
    }
    void dependentControls()
    {
        QFETCH(QString, znacznik);
        QFETCH(QStringList, zalezne);
        QFETCH(bool, pokazywane);
        // Both starting states are tried. This covers the state set while loading as well as the
        // change on a click, in each direction.
        for (bool poczatek : {false, true}) {
            // The four switches are set together, whichever row is running, which spares a lookup
            // from control name to setting. Each row looks only at the controls that depend on its
            // own switch.
            Ustawienia.Wspolne.OddzielnaNumeracjaKorekt = poczatek;
            Ustawienia.Wspolne.DodawajDoRejestru = poczatek;
            Ustawienia.Wspolne.RidozizWalutowe = poczatek;
            Ustawienia.Wspolne.KontrahzDruvane = poczatek;
            PodstawioneKomunikaty k;
            Edytuj(k, [&](QDialog& o) {
                auto stan = [&](const QString& n) {
                    QWidget* w = Kontrolka(o, n);
                    // isHidden() tells whether the control itself was hidden. isVisible() would
                    // also be false for a control on a tab page that is not in front, and would
                    // make this check fail for no reason.
                    return pokazywane ? !w->isHidden() : w->isEnabled();
                };
                for (const QString& n : zalezne) QCOMPARE(stan(n), poczatek);
                Kliknij(o, znacznik);
                // The dependent controls have to follow at once, while the dialog is open and
                // before anything is stored.
                for (const QString& n : zalezne) QCOMPARE(stan(n), !poczatek);
            }, false);
        }
    }

    void issuerLines4And5()
    {
        for (bool rozszerz : {false, true}) {
            Ustawienia.Wspolne.RozszerzNazwaKontrah = rozszerz;
            PodstawioneKomunikaty k;
            Edytuj(k, [&](QDialog& o) {
                for (const char* n : {"edtNazwaWystawcy4", "edtNazwaWystawcy5", "lblNazwaWystawcy4", "lblNazwaWystawcy5"})
                    QCOMPARE(!Kontrolka(o, n)->isHidden(), rozszerz);
                QVERIFY(!Kontrolka(o, "edtNazwaWystawcy3")->isHidden());
            }, false);
        }
    }

    // ---- Buttons ---------------------------------------------------------------------------

    void sellerFromContractors_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<QString>("nipcd");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<bool>("podpowiedz");
        QTest::addColumn<QString>("pelnyNip");
        // This number has exactly 13 characters and fills NIP, so nothing follows from NIPCD. The
        // rows also show when a hint is due: a contractor with a NIP while the box says exempt, or
        // one without a NIP while the box says payer.
        QTest::newRow("NIP, VAT payer") << "123-456-32-18" << "" << "1" << false << false << "123-456-32-18";
        QTest::newRow("NIP, box says exempt") << "123-456-32-18" << "" << "1" << true << true << "123-456-32-18";
        // a foreign number with a blank at character 13 keeps it
        QTest::newRow("foreign NIP, blank at 13") << "CHE-123.4567" << "MWST" << "1" << false << false
                                                  << "CHE-123.4567 MWST";
        QTest::newRow("no NIP, box says payer") << "" << "" << "2" << false << true << "";
        QTest::newRow("no NIP, exempt") << "" << "" << "" << true << false << "";
    }
    void sellerFromContractors()
    {
        QFETCH(QString, nip);
        QFETCH(QString, nipcd);
        QFETCH(QString, typ);
        QFETCH(bool, zwolniony);
        QFETCH(bool, podpowiedz);
        QFETCH(QString, pelnyNip);
        // A different contractor comes first in the file, so taking the first record instead of
        // looking for code 7 would be noticed.
        UtworzKontrahenta(3, {"Inny"}, "999", "", "1");
        UtworzKontrahenta(7, {"Gospodarstwo", "Rolne", "Kowalscy", "x4", "x5"}, nip, nipcd, typ);
        QList<QPair<QChar, bool>> wywolania;
        // Stands in for the contractor list: it records its arguments and answers with a code as
        // if the user had picked that row. The capture by reference is sound because the dialog
        // closes before this function ends.
        uslugi_.OtworzKontrahentow = [&](QChar r, bool w) {
            wywolania << qMakePair(r, w);
            return 7;
        };
        Ustawienia.Sprzedawca.ZwolnionyzVAT = zwolniony;
        // An old number is preset to show that it is always replaced. A type other than "1" has to
        // clear it, or the previous person's document would remain with the new seller.
        Ustawienia.Sprzedawca.NumerDowodu = QStringLiteral("stary");
        PodstawioneKomunikaty k;
        // The button fills only the controls, and OK then stores them, so the settings checked
        // below have passed through the dialog. The contractor's x4 and x5 are not used, as the
        // seller has three name lines.
        QVERIFY(Edytuj(k, [](QDialog& o) { Kliknij(o, "btnLista"); }));
        QCOMPARE(wywolania, (QList<QPair<QChar, bool>>{qMakePair(QChar('W'), true)}));
        const auto& s = Ustawienia.Sprzedawca;
        QCOMPARE(s.NazwaSprzedawcy1, QStringLiteral("Gospodarstwo"));
        QCOMPARE(s.NazwaSprzedawcy2, QStringLiteral("Rolne"));
        QCOMPARE(s.NazwaSprzedawcy3, QStringLiteral("Kowalscy"));
        QCOMPARE(s.AdresSprzedawcy, QStringLiteral("ul. Polna 1, 00-001 Wieś"));
        QCOMPARE(s.NIPSprzedawcy, pelnyNip);
        QCOMPARE(s.Bank, QStringLiteral("Bank Spółdzielczy"));
        QCOMPARE(s.Konto, QStringLiteral("11 2222 3333"));
        QCOMPARE(s.Telefony, QStringLiteral("22 111 22 33"));
        QCOMPARE(s.MiejsceWystawienia, QStringLiteral("Wieś"));
        QCOMPARE(s.OsobaUpowazniona, QStringLiteral("Jan Kowalski"));
        QCOMPARE(s.NumerDowodu, typ == u"1" ? QStringLiteral("ABC123456") : QString());
        // The VAT status is not derived from the contractor. The dialog shows the hint at most and
        // leaves the decision to the user.
        QCOMPARE(s.ZwolnionyzVAT, zwolniony);
        QCOMPARE(Opisy(k->wywolania()),
                 podpowiedz ? QStringList{O("Ustawienie VAT", 64,
                                            "Proszę ustawić parametr PODMIOT ZWOLNIONY Z VAT stosownie do sytuacji "
                                            "dla: Gospodarstwo")}
                            : QStringList{});
    }

    void issuerFromContractors()
    {
        // a foreign number: characters 1-13 in NIP (the 13th a blank), the rest in NIPCD
        UtworzKontrahenta(5, {"W1", "W2", "W3", "W4", "W5"}, "CHE-123.4567", "MWST", "1");
        // The code is returned only for the letter 'W'. Any other argument gets 0, which means no
        // choice, and the checks below would then find empty fields.
        uslugi_.OtworzKontrahentow = [](QChar r, bool) { return r == u'W' ? 5 : 0; };
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [](QDialog& o) { Kliknij(o, "Button1"); }));
        const auto& w = Ustawienia.Wystawca;
        QCOMPARE((QStringList{w.NazwaWystawcy1, w.NazwaWystawcy2, w.NazwaWystawcy3, w.NazwaWystawcy4, w.NazwaWystawcy5}),
                 (QStringList{"W1", "W2", "W3", "W4", "W5"}));
        QCOMPARE(w.AdresWystawcy, QStringLiteral("ul. Polna 1, 00-001 Wieś"));
        QCOMPARE(w.NIPWystawcy, QStringLiteral("CHE-123.4567 MWST"));
        // The two buttons fill different pages, so choosing the issuer must not reach the seller.
        QVERIFY(Ustawienia.Sprzedawca.NazwaSprzedawcy1.isEmpty());
        QCOMPARE(k->wywolania().size(), 0);
    }

    void listaWithoutChoiceChangesNothing()
    {
        UtworzKontrahenta(5, {"W1"}, "111", "", "1");
        const TUstawienia przed = Ustawienia;
        // 0 stands for a list closed without a choice, and 99 for a code that is not in the file.
        // In both cases the fields must keep their contents instead of being blanked, and no box
        // appears.
        for (int kod : {0, 99}) {
            uslugi_.OtworzKontrahentow = [kod](QChar, bool) { return kod; };
            PodstawioneKomunikaty k;
            QVERIFY(Edytuj(k, [](QDialog& o) {
                Kliknij(o, "btnLista");
                Kliknij(o, "Button1");
            }));
            QVERIFY(Ustawienia == przed);
            QCOMPARE(k->wywolania().size(), 0);
        }
        // the default does nothing at all
        uslugi_ = Uslugi{};
        PodstawioneKomunikaty k;
        QVERIFY(Edytuj(k, [](QDialog& o) { Kliknij(o, "btnLista"); }));
        QVERIFY(Ustawienia == przed);
    }

    void formTemplateChooser_data()
    {
        QTest::addColumn<bool>("zwolniony");
        QTest::addColumn<QString>("filtr");
        QTest::addColumn<QString>("plik");
        QTest::newRow("VAT payer") << false << "Formularze (*.fkt)" << "Faktura.fkt";
        QTest::newRow("outside VAT") << true << "Formularze (*.rch)" << "Rachunek.rch";
    }
    void formTemplateChooser()
    {
        QFETCH(bool, zwolniony);
        QFETCH(QString, filtr);
        QFETCH(QString, plik);
        const QString pelny = KatalogFormularzy + plik;
        QFile f(pelny);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The stored status is deliberately the opposite of what the box is given below. The file
        // filter therefore has to follow the box as it stands in the open dialog, not the setting.
        Ustawienia.Sprzedawca.ZwolnionyzVAT = !zwolniony;
        PodstawioneKomunikaty k;
        // The two handlers nest. This one is still inside the click on sbLista while the next one
        // works in the file dialog, and it presses OK only after that dialog has closed.
        k->ObsluzOkno([&](QDialog& o) {
            Ustaw(Kontrolka(o, "cbZwolnionyVAT"), zwolniony);
            Kliknij(o, "sbLista");
            Kliknij(o, "bbtnOK");
        });
        k->ObsluzOkno([&](QDialog& o) {
            auto* d = qobject_cast<QFileDialog*>(&o);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Wybierz formularz wydruku"));
            QCOMPARE(d->nameFilters(), QStringList{filtr});
            // Compared in canonical form, because the global path ends with a slash and a
            // temporary folder may be reached through a symbolic link.
            QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(KatalogFormularzy).canonicalPath());
            d->selectFile(pelny);
            o.done(QDialog::Accepted);
        });
        QVERIFY(EdytujUstawienia(nullptr, uslugi_));
        // Only the file name is stored, for example "Faktura.fkt", without the folder it was
        // chosen from.
        QCOMPARE(Ustawienia.Lokalne.MainFormWydruk, plik);
    }

    void folderAndLogoChoosers_data()
    {
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("filtr");
        QTest::newRow("Sollix") << "btnKatalogSollix" << "deKatalogSollix" << "Wskaż folder programu Sollix" << "";
        QTest::newRow("Druvane") << "btnKatalogDruvane" << "deKatalogDruvane" << "Wskaż folder programu Druvane" << "";
        QTest::newRow("logo") << "btnPlikLogo" << "feLogo" << "" << "Pliki map bitowych (*.bmp)";
    }
    void folderAndLogoChoosers()
    {
        QFETCH(QString, przycisk);
        QFETCH(QString, pole);
        QFETCH(QString, tytul);
        QFETCH(QString, filtr);
        // An empty filter marks the rows that choose a folder. They pick the program folder of the
        // fixture, while the logo row picks the bitmap. Both exist, as choosing requires.
        const QString cel = filtr.isEmpty() ? Q(katalog_->sciezka() / "program") : logo_;
        PodstawioneKomunikaty k;
        QString wynik;
        k->ObsluzOkno([&](QDialog& o) {
            Kliknij(o, przycisk);
            // Read straight after the click, when the chooser has already closed. The test looks
            // at the edit and not at the setting, since it is about the button alone.
            wynik = Wartosc(Kontrolka(o, pole)).toString();
        });
        k->ObsluzOkno([&](QDialog& o) {
            auto* d = qobject_cast<QFileDialog*>(&o);
            QVERIFY(d);
            if (!tytul.isEmpty()) {
                QCOMPARE(d->windowTitle(), tytul);
                QCOMPARE(d->fileMode(), QFileDialog::Directory);
            } else {
                QCOMPARE(d->nameFilters(), QStringList{filtr});
            }
            // The choice is made through the dialog's own functions, and done() then ends it with
            // the wanted result, so no button of the file dialog has to be found by its caption.
            d->selectFile(cel);
            o.done(QDialog::Accepted);
        });
        EdytujUstawienia(nullptr, uslugi_);
        QCOMPARE(wynik, cel);
    }

    void printerList()
    {
        uslugi_.Drukarki = [] { return QStringList{"HP LaserJet", "PDF"}; };
        PodstawioneKomunikaty k;
        Edytuj(k, [](QDialog& o) { Kliknij(o, "SpeedButton3"); }, false);
        // One box for each printer, numbered from 0 in the order the service returns them.
        QCOMPARE(Opisy(k->wywolania()),
                 (QStringList{O("Lista drukarek", 64, "0. HP LaserJet"), O("Lista drukarek", 64, "1. PDF")}));
    }

    void passwordButtonActsAtOnce()
    {
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& o) {
            Kliknij(o, "SpeedButton1");
            Kliknij(o, "bbtnAnuluj");
        });
        k->ObsluzOkno([](QDialog& o) {
            QCOMPARE(o.objectName(), QStringLiteral("frmUstawHaslo"));
            o.findChild<QCheckBox*>(QStringLiteral("cbUstawHaslo"))->setChecked(true);
            // Both edits get the same text, as the password has to be repeated before OK accepts
            // it.
            o.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("ABC"));
            o.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("ABC"));
            Kliknij(o, "bbtnOK");
        });
        QVERIFY(!EdytujUstawienia(nullptr, uslugi_));
        // Confirms that the password dialog was opened from the settings dialog and that no third
        // window appeared.
        QCOMPARE(k->okna(), (QStringList{"frmDaneSprzedawcy", "frmUstawHaslo"}));
        QVERIFY2(Ustawienia.Lokalne.Uhl, "kept although the settings dialog was cancelled");
        // Set as "ABC" and accepted as "abc": the case of the letters makes no difference to the
        // password.
        QVERIFY(HasloPasuje(Ustawienia.Lokalne.Drwsp, QStringLiteral("abc")));
    }

    void jpkFaDefaults_data()
    {
        QTest::addColumn<int>("odpowiedz");  // button of the question, 0 = closed
        QTest::addColumn<QList<int>>("czesci");
        QTest::newRow("part 1") << 1 << QList<int>{1};
        QTest::newRow("part 2") << 2 << QList<int>{2};
        QTest::newRow("closed") << 0 << QList<int>{};
    }
    void jpkFaDefaults()
    {
        QFETCH(int, odpowiedz);
        QFETCH(QList<int>, czesci);
        QList<int> wywolane;
        // Stands in for the dialog with the additional data: it notes which part was asked for and
        // changes the global record directly, as an accepted edit would.
        uslugi_.EdytujDomyslneJpkFa = [&](int c) {
            wywolane << c;
            Ustawienia.DefJPKFA.defjpk_P_16 = true;
            return true;
        };
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& o) {
            Kliknij(o, "BitBtn3");
            Kliknij(o, "bbtnAnuluj");
        });
        k->ObsluzOkno([odpowiedz](QDialog& o) {
            QCOMPARE(o.windowTitle(), QStringLiteral("Dane uzupełniające JPK FA"));
            QCOMPARE(o.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                     QStringLiteral("Dane dla JPK FA podstawiane przy tworzeniu nowego dokumentu"));
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
                     QStringLiteral("Dane uzupełniające (część 1)"));
            QCOMPARE(o.findChild<QPushButton*>(QStringLiteral("Button2"))->text(),
                     QStringLiteral("Dane uzupełniające (część 2)"));
            // The answer is turned into an object name, so 1 presses Button1. With 0 the handler
            // returns without pressing anything, which is the closed case: no part is opened.
            if (odpowiedz) Kliknij(o, QStringLiteral("Button%1").arg(odpowiedz));
        });
        QVERIFY(!EdytujUstawienia(nullptr, uslugi_));
        QCOMPARE(wywolane, czesci);
        // The settings dialog was cancelled, but a change made in the inner dialog stays.
        QCOMPARE(Ustawienia.DefJPKFA.defjpk_P_16, !czesci.isEmpty());
    }

    void gtuCodes_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("poGtu");  // PokazujJPKGTU as the GTU dialog leaves it
        QTest::addColumn<bool>("znacznik");
        // The box is cleared before the button is pressed. After an OK it has to show what the GTU
        // dialog left in the setting; after a cancel it keeps its own state, so in the third row
        // it stays cleared although the setting has become true.
        QTest::newRow("OK, switched on inside") << true << true << true;
        QTest::newRow("OK, left off") << true << false << false;
        QTest::newRow("cancelled") << false << true << false;
    }
    void gtuCodes()
    {
        QFETCH(bool, ok);
        QFETCH(bool, poGtu);
        QFETCH(bool, znacznik);
        Ustawienia.JPK.PokazujJPKGTU = true;
        // Starts as true, so the check below also fails if the service is never called.
        bool przedGtu = true;
        uslugi_.EdytujKodyGTU = [&](bool&) {
            // Records what the GTU dialog would see on entry. The setting was true and the box was
            // cleared, so false here proves that the box had been stored beforehand.
            przedGtu = Ustawienia.JPK.PokazujJPKGTU;
            Ustawienia.JPK.PokazujJPKGTU = poGtu;
            Ustawienia.JPK.jpk_GTU = QString(28, u'1');
            return ok;
        };
        PodstawioneKomunikaty k;
        bool wynik = false;
        QVERIFY(!Edytuj(k, [&](QDialog& o) {
            Ustaw(Kontrolka(o, "cbPokazujGTU"), false);
            Kliknij(o, "SpeedButton2");
            wynik = Wartosc(Kontrolka(o, "cbPokazujGTU")).toBool();
        }, false));
        QVERIFY2(!przedGtu, "the box is stored before the GTU dialog opens");
        QCOMPARE(wynik, znacznik);
        // acts at once: the settings dialog's cancel does not undo it
        QCOMPARE(Ustawienia.JPK.jpk_GTU, QString(28, u'1'));
    }

    void styleButton_data()
    {
        QTest::addColumn<QString>("wybrany");  // empty: the chooser is cancelled
        QTest::addColumn<QString>("nazwaPo");
        QTest::addColumn<int>("informacje");
        QTest::newRow("another style") << "Fusion" << "Fusion" << 1;
        QTest::newRow("the same style") << "Iceberg Classico" << "Iceberg Classico" << 0;
        QTest::newRow("cancelled") << "" << "Iceberg Classico" << 0;
    }
    void styleButton()
    {
        QFETCH(QString, wybrany);
        QFETCH(QString, nazwaPo);
        QFETCH(int, informacje);
        PodstawioneKomunikaty k;
        k->ObsluzOkno([](QDialog& o) {
            Kliknij(o, "BitBtn4");
            Kliknij(o, "bbtnAnuluj");
        });
        k->ObsluzOkno([&](QDialog& o) {
            QCOMPARE(o.objectName(), QStringLiteral("frmStyleChooser"));
            // Returning without pressing a button is the cancelled case.
            if (wybrany.isEmpty()) return;
            auto* l = o.findChild<QListWidget*>(QStringLiteral("ListBox1"));
            l->setCurrentItem(l->findItems(wybrany, Qt::MatchExactly).value(0));
            Kliknij(o, "bbtnOK");
        });
        // Confirming the chooser raises a question, even when the chosen style is the current one,
        // and this queues a Yes for it. The cancelled row asks nothing, so no answer may be left
        // waiting.
        if (!wybrany.isEmpty()) k->Odpowiedz(WynikTak);
        QVERIFY(!EdytujUstawienia(nullptr, uslugi_));
        QCOMPARE(NazwaStylu, nazwaPo);
        const auto w = k->wywolania();
        // The question and the notice are added up: two boxes for another style, one for the same
        // style and none after a cancel.
        QCOMPARE(w.size(), (wybrany.isEmpty() ? 0 : 1) + informacje);
        if (informacje)
            QCOMPARE(w.last().tekst, QStringLiteral("Zmieniono styl na \"Fusion\", ale zmiana odniesie skutek dopiero "
                                                    "po ponownym uruchomienu programu."));
        NazwaStylu = StylIcebergClassico;
    }

    // ---- Pictures of the pages -------------------------------------------------------------------

    void pagesRender()
    {
        Ustawienia.Sprzedawca.NazwaSprzedawcy1 = QStringLiteral("Piekarnia \"Pod Kłosem\"");
        Ustawienia.Sprzedawca.NazwaSprzedawcy2 = QStringLiteral("Anna Nowak");
        Ustawienia.Sprzedawca.AdresSprzedawcy = QStringLiteral("ul. Żytnia 5, 26-600 Radom");
        Ustawienia.Sprzedawca.NIPSprzedawcy = QStringLiteral("796-000-00-00");
        // Shows the pattern field for corrections, which is hidden otherwise, so that it takes
        // part in the check of positions.
        Ustawienia.Wspolne.OddzielnaNumeracjaKorekt = true;
        // If this variable names a folder, a picture of each page is saved there. If it is unset,
        // the pages are only drawn and checked and no files are left behind.
        const QString folder = qEnvironmentVariable("TESSAVO_ZRZUTY");
        TfrmDaneSprzedawcy okno(nullptr, uslugi_);
        okno.WczytajUstawienia();
        okno.resize(okno.sizeHint().expandedTo(QSize(760, 560)));
        okno.show();
        // Positions are reliable only after the window has been laid out and shown, so the test
        // waits for that before it measures anything.
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        for (int i = 0; i < okno.PageControl1->count(); ++i) {
            okno.PageControl1->setCurrentIndex(i);
            const QPixmap p = okno.grab();
            QVERIFY(!p.isNull());
            // every control of the page fits in the window
            for (QWidget* w : okno.PageControl1->widget(i)->findChildren<QWidget*>()) {
                // Hidden controls may have positions that were never laid out, so they are
                // skipped.
                if (!w->isVisible()) continue;
                // A control's position is relative to its parent, which may be a group box or a
                // page. It is converted to window coordinates before being compared with the
                // window's rectangle.
                const QRect r(w->mapTo(&okno, QPoint(0, 0)), w->size());
                QVERIFY2(okno.rect().contains(r), qPrintable(w->objectName() + " on " + okno.PageControl1->tabText(i)));
            }
            if (!folder.isEmpty())
                QVERIFY(p.save(QStringLiteral("%1/ustawienia-%2.png").arg(folder).arg(i + 1)));
        }
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file has to
// be included after the class, because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestUstawieniaOkno)
#include "tst_ustawienia_okno.moc"
