/*
 * Collects the taxpayer's data, file paths and form version for a JPK VAT or JPK FA file, and
 * holds a small picker of country codes. EdytujDaneJPK loads a DaneJPK into the window, runs it
 * and reads the fields back only when one of the two create buttons has passed the checks. The
 * chosen version steers the converter's name, the allowed purpose numbers and the VAT file name.
 * The default version is set at the first show, so it replaces the loaded purpose and converters.
 * Creating the file itself is left to the caller, who learns from the returned number which one
 * was asked for.
 */
#include "EdytujJPKVAT.h"

#include "JpkRejestru.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Listy.h"
#include "PomocniczeUstawien.h"
#include "UslugiRejestru.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString LegendaZero = QStringLiteral("0 - pierwsze złożenie    1, 2 itd - korekty");
const QString LegendaJeden = QStringLiteral("1 - pierwsze złożenie    2 - korekta");
// Index of the empty item: chosen, it names no converter.
constexpr int PustaWersja = 6;
// shown empty: a birth date not given yet
const QDate BrakDatyUrodzenia(1899, 12, 31);

// Suggestions only: the combo box is editable, so a stored or typed text outside this list is kept
// as it is.
const QStringList& Wojewodztwa()
{
    static const QStringList w = {
        QStringLiteral("dolnośląskie"),   QStringLiteral("kujawsko-pomorskie"),  QStringLiteral("lubelskie"),
        QStringLiteral("lubuskie"),       QStringLiteral("łódzkie"),             QStringLiteral("małopolskie"),
        QStringLiteral("mazowieckie"),    QStringLiteral("opolskie"),            QStringLiteral("podkarpackie"),
        QStringLiteral("podlaskie"),      QStringLiteral("pomorskie"),           QStringLiteral("śląskie"),
        QStringLiteral("świętokrzyskie"), QStringLiteral("warmińsko-mazurskie"), QStringLiteral("wielkopolskie"),
        QStringLiteral("zachodniopomorskie")};
    return w;
}

// A limit of 0 leaves the field at Qt's own default length. The object name equals the member's
// name, so the control can be found by it.
QLineEdit* Pole(QWidget* rodzic, const char* nazwa, int limit = 0)
{
    auto* p = new QLineEdit(rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    if (limit > 0) p->setMaxLength(limit);
    return p;
}

// A stored value is shown whole even when longer than the field's typing
// limit: QLineEdit cuts text set by the program, and a NIP kept with dashes
// ("123-456-78-19") would go to the JPK file and the settings cut short.
void UstawCaly(QLineEdit* pole, const QString& tekst)
{
    // For "123-456-78-19" the limit of the NIP field grows from 10 to 13 and stays there while the
    // window lives. Shorter texts leave the limit as it was.
    if (pole->maxLength() < tekst.size()) pole->setMaxLength(int(tekst.size()));
    pole->setText(tekst);
}

QLabel* Etykieta(const QString& tekst, QWidget* rodzic, const char* nazwa = nullptr)
{
    auto* e = new QLabel(tekst, rodzic);
    if (nazwa) e->setObjectName(QString::fromLatin1(nazwa));
    return e;
}

QPushButton* Przycisk(const QString& tekst, QWidget* rodzic, const char* nazwa)
{
    auto* p = new QPushButton(tekst, rodzic);
    p->setObjectName(QString::fromLatin1(nazwa));
    // In a dialog push buttons are auto-default, so Enter in a text field would press one of them.
    // Switched off, Enter cannot start creating a file or close the window.
    p->setAutoDefault(false);
    return p;
}

// The save dialog of the two path fields.
QString PlikDoZapisuProgramu(QWidget* rodzic, const QString& sciezka)
{
    QFileDialog d(rodzic);
    d.setObjectName(QStringLiteral("dlgZapiszJPK"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(QStringLiteral("xml"));
    d.setNameFilter(QStringLiteral("Pliki JPK (*.xml)"));
    // The dialog opens in the folder of the current path with its file name filled in; a relative
    // path is resolved against the working directory.
    d.setDirectory(QFileInfo(sciezka).absolutePath());
    d.selectFile(QFileInfo(sciezka).fileName());
    // An empty result stands for a cancelled dialog, and WybierzPlik then leaves the field alone.
    if (SerwisKomunikatowProgramu().WykonajOkno(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
}

}  // namespace

// The order is part of the contract: the combo box is filled from this table, its index is used to
// read the table back, and WersjaDlaRoku returns positions in it. A new version needs the array
// size and those indexes adjusted together. The numbers in each row are the limits and the
// starting value of the purpose field: 0 to 20 from 0 for the second row, 1 to 2 from 1 for the
// others.
const std::array<WersjaJPK, 6>& WersjeJPK()
{
    static const std::array<WersjaJPK, 6> w = {{
        {QStringLiteral("JPK VAT(2) - obowiązuje w 2017 roku"), LegendaJeden, 1, 2, 1, QStringLiteral("telmari2"),
         QStringLiteral("JPKVAT")},
        {QStringLiteral("JPK VAT(3) - obowiązuje od 2018 roku"), LegendaZero, 0, 20, 0, QStringLiteral("telmari3"),
         QStringLiteral("JPKVAT")},
        {QStringLiteral("JPK V7M(1) - M - ewidencja sprzedaży za miesiąc od X 2020 roku"), LegendaJeden, 1, 2, 1,
         QStringLiteral("telmarim1"), QStringLiteral("JPKV7M")},
        {QStringLiteral("JPK V7K(1) - K - ewidencja sprzedaży za miesiąc od X 2020 roku"), LegendaJeden, 1, 2, 1,
         QStringLiteral("telmarik1"), QStringLiteral("JPKV7K")},
        {QStringLiteral("JPK V7M(2) - M -  od stycznia 2022 roku"), LegendaJeden, 1, 2, 1, QStringLiteral("telmarim2"),
         QStringLiteral("JPKV7M")},
        {QStringLiteral("JPK V7K(2) - K - od stycznia 2022 roku"), LegendaJeden, 1, 2, 1, QStringLiteral("telmarik2"),
         QStringLiteral("JPKV7K")},
    }};
    return w;
}

// Returns an index into WersjeJPK. 2022 and later give 4, 2021 gives 2, 2018 and 2019 give 1, and
// anything earlier gives 0. The quarterly versions, 3 and 5, are never proposed; the user picks
// them by hand.
int WersjaDlaRoku(int rok, const QDate& dzis)
{
    if (rok >= 2022) return 4;
    if (rok >= 2021) return 2;
    // the V7 forms started in October 2020; before September the old one still served
    if (rok == 2020) return dzis.month() > 8 ? 2 : 1;
    if (rok >= 2018) return 1;
    return 0;
}

// Keeps the folder of the path and replaces the file name. For "/jpk/stary.xml" and the year 2023,
// March gives "/jpk/JPKFA032023.xml" and the second quarter "/jpk/JPKFA2K2023.xml". The letter K
// keeps a quarter from being read as a month.
QString NazwaPlikuJPKFA(const QString& sciezka, bool kwartalny, int miesiac, int kwartal, int rok)
{
    QString folder = QFileInfo(sciezka).path();
    // The path of a file in the root folder already ends with a slash, which must not be doubled.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString okres = kwartalny ? QString::number(kwartal) + QLatin1Char('K')
                                    : QString::number(miesiac).rightJustified(2, QLatin1Char('0'));
    return folder + QStringLiteral("JPKFA") + okres + QString::number(rok) + QStringLiteral(".xml");
}

// ---- TfrmEdytujJPKVAT ------------------------------------------------------------------

TfrmEdytujJPKVAT::TfrmEdytujJPKVAT(const DaneJPK& dane, UslugiJPK uslugi, QWidget* rodzic)
    : QDialog(rodzic), uslugi_(std::move(uslugi)), rok_(dane.RokJPK), miesiac_(dane.MiesiacJPK),
      kwartal_(dane.KwartalJPK), programVAT_(dane.ProgramJPKVAT), programFA_(dane.ProgramJPKFA)
{
    setObjectName(QStringLiteral("frmEdytujJPKVAT"));
    setWindowTitle(QStringLiteral(" Utwórz plik JPK - Rejestr sprzedaży"));
    // The controls have to exist before Zaladuj fills them. Their signals are already connected by
    // then, so loading can trigger the handlers.
    ZbudujOkno();
    Zaladuj(dane);
}

void TfrmEdytujJPKVAT::ZbudujOkno()
{
    auto* uklad = new QVBoxLayout(this);

    auto* gbPodatnik = new QGroupBox(QStringLiteral("Dane podatnika"), this);
    auto* g = new QGridLayout(gbPodatnik);
    int w = 0;
    edtNIP = Pole(gbPodatnik, "edtNIP", 10);
    edtRegon = Pole(gbPodatnik, "edtRegon", 14);
    g->addWidget(Etykieta(QStringLiteral("NIP:"), gbPodatnik), w, 0);
    g->addWidget(edtNIP, w, 1);
    g->addWidget(Etykieta(QStringLiteral("Regon:"), gbPodatnik), w, 2);
    g->addWidget(edtRegon, w, 3);
    ++w;
    edtPelnaNazwa = Pole(gbPodatnik, "edtPelnaNazwa", 255);
    g->addWidget(Etykieta(QStringLiteral("Nazwa podmiotu:"), gbPodatnik), w, 0);
    g->addWidget(edtPelnaNazwa, w, 1, 1, 3);
    ++w;
    rbOsobaFizyczna = new QRadioButton(QStringLiteral("Osoba fizyczna"), gbPodatnik);
    rbOsobaFizyczna->setObjectName(QStringLiteral("rbOsobaFizyczna"));
    rbOsobaNiefizyczna = new QRadioButton(QStringLiteral("Osoba niefizyczna"), gbPodatnik);
    rbOsobaNiefizyczna->setObjectName(QStringLiteral("rbOsobaNiefizyczna"));
    for (auto* rb : {rbOsobaFizyczna, rbOsobaNiefizyczna}) rb->setAutoFillBackground(true);
    g->addWidget(rbOsobaFizyczna, w, 0, 1, 2);
    g->addWidget(rbOsobaNiefizyczna, w, 2, 1, 2);
    ++w;
    lblDataUrodzenia = Etykieta(QStringLiteral("Data urodzenia:"), gbPodatnik, "lblDataUrodzenia");
    dtpDataUrodzenia = new QDateEdit(gbPodatnik);
    dtpDataUrodzenia->setObjectName(QStringLiteral("dtpDataUrodzenia"));
    dtpDataUrodzenia->setCalendarPopup(true);
    dtpDataUrodzenia->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));  // the program's own, as every date field
    // the day before the range stands for "no date yet" and shows empty
    dtpDataUrodzenia->setMinimumDate(BrakDatyUrodzenia);
    // Qt shows this text in place of the minimum date. It has to be a space, because an empty text
    // switches the feature off and 31.12.1899 would appear.
    dtpDataUrodzenia->setSpecialValueText(QStringLiteral(" "));
    g->addWidget(lblDataUrodzenia, w, 0);
    g->addWidget(dtpDataUrodzenia, w, 1);
    ++w;
    lblImie = Etykieta(QStringLiteral("Pierwsze imię:"), gbPodatnik, "lblImie");
    edtImie = Pole(gbPodatnik, "edtImie");
    lblNazwisko = Etykieta(QStringLiteral("Nazwisko:"), gbPodatnik, "lblNazwisko");
    edtNazwisko = Pole(gbPodatnik, "edtNazwisko");
    g->addWidget(lblImie, w, 0);
    g->addWidget(edtImie, w, 1);
    g->addWidget(lblNazwisko, w, 2);
    g->addWidget(edtNazwisko, w, 3);
    uklad->addWidget(gbPodatnik);

    auto* gbAdres = new QGroupBox(QStringLiteral("Adres"), this);
    auto* a = new QGridLayout(gbAdres);
    w = 0;
    edtKodKraju = Pole(gbAdres, "edtKodKraju", 3);
    cbWojewodztwo = new QComboBox(gbAdres);
    cbWojewodztwo->setObjectName(QStringLiteral("cbWojewodztwo"));
    cbWojewodztwo->setEditable(true);
    // Text typed and confirmed with Enter must not be added to the list.
    cbWojewodztwo->setInsertPolicy(QComboBox::NoInsert);
    cbWojewodztwo->addItems(Wojewodztwa());
    a->addWidget(Etykieta(QStringLiteral("Kod kraju:"), gbAdres), w, 0);
    a->addWidget(edtKodKraju, w, 1);
    a->addWidget(Etykieta(QStringLiteral("Województwo:"), gbAdres), w, 2);
    a->addWidget(cbWojewodztwo, w, 3);
    ++w;
    edtPowiat = Pole(gbAdres, "edtPowiat", 36);
    edtGmina = Pole(gbAdres, "edtGmina", 36);
    a->addWidget(Etykieta(QStringLiteral("Powiat:"), gbAdres), w, 0);
    a->addWidget(edtPowiat, w, 1);
    a->addWidget(Etykieta(QStringLiteral("Gmina:"), gbAdres), w, 2);
    a->addWidget(edtGmina, w, 3);
    ++w;
    edtUlica = Pole(gbAdres, "edtUlica", 65);
    a->addWidget(Etykieta(QStringLiteral("Ulica:"), gbAdres), w, 0);
    a->addWidget(edtUlica, w, 1, 1, 3);
    ++w;
    edtNrDomu = Pole(gbAdres, "edtNrDomu", 9);
    edtnrLokalu = Pole(gbAdres, "edtnrLokalu", 10);
    a->addWidget(Etykieta(QStringLiteral("Nr domu:"), gbAdres), w, 0);
    a->addWidget(edtNrDomu, w, 1);
    a->addWidget(Etykieta(QStringLiteral("Nr lokalu:"), gbAdres), w, 2);
    a->addWidget(edtnrLokalu, w, 3);
    ++w;
    edtMiejscowosc = Pole(gbAdres, "edtMiejscowosc", 56);
    edtKodPocztowy = Pole(gbAdres, "edtKodPocztowy", 8);
    a->addWidget(Etykieta(QStringLiteral("Miejscowość:"), gbAdres), w, 0);
    a->addWidget(edtMiejscowosc, w, 1);
    a->addWidget(Etykieta(QStringLiteral("Kod pocztowy:"), gbAdres), w, 2);
    a->addWidget(edtKodPocztowy, w, 3);
    ++w;
    edtPoczta = Pole(gbAdres, "edtPoczta", 56);
    a->addWidget(Etykieta(QStringLiteral("Poczta:"), gbAdres), w, 0);
    a->addWidget(edtPoczta, w, 1);
    ++w;
    edtKodUrzedu = Pole(gbAdres, "edtKodUrzedu");
    SpeedButton1 = Przycisk(QStringLiteral("urzędy skarbowe"), gbAdres, "SpeedButton1");
    auto* urzad = new QHBoxLayout;
    urzad->addWidget(edtKodUrzedu);
    urzad->addWidget(SpeedButton1);
    a->addWidget(Etykieta(QStringLiteral("Kod urzędu:"), gbAdres), w, 0);
    a->addLayout(urzad, w, 1);
    edtEmail = Pole(gbAdres, "edtEmail");
    a->addWidget(Etykieta(QStringLiteral("Email:"), gbAdres), w, 2);
    a->addWidget(edtEmail, w, 3);
    uklad->addWidget(gbAdres);

    auto* gbVAT = new QGroupBox(QStringLiteral("Plik JPK VAT"), this);
    auto* v = new QGridLayout(gbVAT);
    cbWersjaJPK = new QComboBox(gbVAT);
    cbWersjaJPK->setObjectName(QStringLiteral("cbWersjaJPK"));
    for (const WersjaJPK& wj : WersjeJPK()) cbWersjaJPK->addItem(wj.Pozycja);
    // The empty item follows the six versions, so its index lies just past the table;
    // UstawWersjeJPK recognises it by that.
    cbWersjaJPK->addItem(QString());
    v->addWidget(Etykieta(QStringLiteral("Wersja JPK VAT:"), gbVAT), 0, 0);
    v->addWidget(cbWersjaJPK, 0, 1, 1, 2);
    rxseCelZlozenia = new QSpinBox(gbVAT);
    rxseCelZlozenia->setObjectName(QStringLiteral("rxseCelZlozenia"));
    lblCelZlozenia = Etykieta(QString(), gbVAT, "lblCelZlozenia");
    v->addWidget(Etykieta(QStringLiteral("Cel złożenia: "), gbVAT), 1, 0);
    v->addWidget(rxseCelZlozenia, 1, 1);
    v->addWidget(lblCelZlozenia, 1, 2);
    fneJPKVAT = Pole(gbVAT, "fneJPKVAT");
    btnJPKVAT = new QToolButton(gbVAT);
    btnJPKVAT->setObjectName(QStringLiteral("btnJPKVAT"));
    btnJPKVAT->setText(QStringLiteral("..."));
    auto* sciezkaVAT = new QHBoxLayout;
    sciezkaVAT->addWidget(fneJPKVAT);
    sciezkaVAT->addWidget(btnJPKVAT);
    v->addWidget(Etykieta(QStringLiteral("Ścieżka do pliku wynikowego:"), gbVAT), 2, 0);
    v->addLayout(sciezkaVAT, 2, 1, 1, 2);
    v->setColumnStretch(2, 1);
    uklad->addWidget(gbVAT);

    gbJPKFA = new QGroupBox(QStringLiteral("Plik JPK FA (wersja 4)"), this);
    gbJPKFA->setObjectName(QStringLiteral("gbJPKFA"));
    auto* f = new QGridLayout(gbJPKFA);
    rxseCelZlozeniaFa = new QSpinBox(gbJPKFA);
    rxseCelZlozeniaFa->setObjectName(QStringLiteral("rxseCelZlozeniaFa"));
    rxseCelZlozeniaFa->setRange(1, 2);
    cbJPKFAKwartalny = new QCheckBox(QStringLiteral("kwartalny"), gbJPKFA);
    cbJPKFAKwartalny->setObjectName(QStringLiteral("cbJPKFAKwartalny"));
    f->addWidget(Etykieta(QStringLiteral("Cel złożenia: "), gbJPKFA), 0, 0);
    f->addWidget(rxseCelZlozeniaFa, 0, 1);
    f->addWidget(Etykieta(QStringLiteral("1 - pierwsze złożenie    2 - korekta"), gbJPKFA), 0, 2);
    f->addWidget(cbJPKFAKwartalny, 0, 3);
    fneJPKFA = Pole(gbJPKFA, "fneJPKFA");
    btnJPKFA = new QToolButton(gbJPKFA);
    btnJPKFA->setObjectName(QStringLiteral("btnJPKFA"));
    btnJPKFA->setText(QStringLiteral("..."));
    auto* sciezkaFA = new QHBoxLayout;
    sciezkaFA->addWidget(fneJPKFA);
    sciezkaFA->addWidget(btnJPKFA);
    f->addWidget(Etykieta(QStringLiteral("Ścieżka do pliku wynikowego:"), gbJPKFA), 1, 0);
    f->addLayout(sciezkaFA, 1, 1, 1, 3);
    f->setColumnStretch(2, 1);
    uklad->addWidget(gbJPKFA);

    auto* przyciski = new QHBoxLayout;
    bbtnOK = Przycisk(QStringLiteral("Utwórz JPK VAT"), this, "bbtnOK");
    BitBtn1 = Przycisk(QStringLiteral("Utwórz JPK FA"), this, "BitBtn1");
    bbtnAnuluj = Przycisk(QStringLiteral("&Anuluj"), this, "bbtnAnuluj");
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(BitBtn1);
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);

    // The two radio buttons share a parent and exclude each other, so a change of either one also
    // toggles this one; a single connection is enough.
    connect(rbOsobaFizyczna, &QRadioButton::toggled, this, [this] { UstawRodzajOsoby(); });
    // Connected after the items were added: the combo box selected its first item while being
    // filled, and that must not apply a version before the data is loaded.
    connect(cbWersjaJPK, &QComboBox::currentIndexChanged, this, [this] { UstawWersjeJPK(); });
    // The clicked signal comes only from the user. Setting the box from stored data in Zaladuj
    // does not rename the FA file.
    connect(cbJPKFAKwartalny, &QCheckBox::clicked, this, [this] { UstawNazweJPKFA(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmEdytujJPKVAT::WybierzUrzad);
    connect(btnJPKVAT, &QToolButton::clicked, this, [this] { WybierzPlik(fneJPKVAT); });
    connect(btnJPKFA, &QToolButton::clicked, this, [this] { WybierzPlik(fneJPKFA); });
    connect(bbtnOK, &QPushButton::clicked, this, [this] { Utworz(1); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Utworz(2); });
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEdytujJPKVAT::Zaladuj(const DaneJPK& d)
{
    const TUstawieniaJPK& p = d.Podatnik;
    UstawCaly(edtNIP, p.NIP);
    UstawCaly(edtPelnaNazwa, p.PelnaNazwa);
    UstawCaly(edtRegon, p.Regon);
    rbOsobaNiefizyczna->setChecked(p.OsobaNiefizyczna);
    rbOsobaFizyczna->setChecked(!p.OsobaNiefizyczna);
    // a date the check would refuse (the settings' default is today) is no date
    dtpDataUrodzenia->setDate(p.DataUrodzenia.isValid() && p.DataUrodzenia.daysTo(Dzis()) >= 10 ? p.DataUrodzenia
                                                                                                : BrakDatyUrodzenia);
    UstawCaly(edtImie, p.Imie);
    UstawCaly(edtNazwisko, p.Nazwisko);
    // An empty country code is shown, and later saved, as PL.
    UstawCaly(edtKodKraju, p.KodKraju.isEmpty() ? QStringLiteral("PL") : p.KodKraju);
    cbWojewodztwo->setEditText(p.Wojewodztwo);
    UstawCaly(edtPowiat, p.Powiat);
    UstawCaly(edtGmina, p.Gmina);
    UstawCaly(edtUlica, p.Ulica);
    UstawCaly(edtNrDomu, p.NrDomu);
    UstawCaly(edtnrLokalu, p.NrLokalu);
    UstawCaly(edtMiejscowosc, p.Miejscowosc);
    UstawCaly(edtKodPocztowy, p.KodPocztowy);
    UstawCaly(edtPoczta, p.Poczta);
    edtKodUrzedu->setText(p.KodUrzedu);
    edtEmail->setText(p.Email);
    // The widest range of all the versions, so a stored purpose within 0 to 20 is not clamped
    // here. The first show then narrows the range and sets the version's starting value.
    rxseCelZlozenia->setRange(0, 20);
    rxseCelZlozenia->setValue(p.CelZlozenia);
    fneJPKVAT->setText(d.PlikJPKVAT);
    rxseCelZlozeniaFa->setValue(d.CelZlozeniaFa);
    fneJPKFA->setText(d.PlikJPKFA);
    // The folders are remembered now, because the fields can be overwritten; Odczytaj places a
    // bare file name in them.
    katalogVAT_ = QFileInfo(d.PlikJPKVAT).absolutePath();
    katalogFA_ = QFileInfo(d.PlikJPKFA).absolutePath();
    cbJPKFAKwartalny->setChecked(d.JPKFAKwartalny);
    // Needed although the radio button has a handler: for a company rbOsobaFizyczna was unchecked
    // and stays so, no signal comes, and the personal fields would remain visible.
    UstawRodzajOsoby();
}

void TfrmEdytujJPKVAT::Odczytaj(DaneJPK& d) const
{
    TUstawieniaJPK& p = d.Podatnik;
    p.NIP = edtNIP->text();
    p.PelnaNazwa = edtPelnaNazwa->text();
    p.Regon = edtRegon->text();
    p.OsobaNiefizyczna = rbOsobaNiefizyczna->isChecked();
    if (dtpDataUrodzenia->date() != BrakDatyUrodzenia) p.DataUrodzenia = dtpDataUrodzenia->date();
    // The name is saved even when its fields are hidden for a company, so nothing is lost if the
    // kind is switched back later.
    p.Imie = edtImie->text();
    p.Nazwisko = edtNazwisko->text();
    p.KodKraju = edtKodKraju->text();
    p.Wojewodztwo = cbWojewodztwo->currentText();
    p.Powiat = edtPowiat->text();
    p.Gmina = edtGmina->text();
    p.Ulica = edtUlica->text();
    p.NrDomu = edtNrDomu->text();
    p.NrLokalu = edtnrLokalu->text();
    p.Miejscowosc = edtMiejscowosc->text();
    p.KodPocztowy = edtKodPocztowy->text();
    p.Poczta = edtPoczta->text();
    p.KodUrzedu = edtKodUrzedu->text();
    p.Email = edtEmail->text();
    p.CelZlozenia = rxseCelZlozenia->value();
    // A relative name goes to the folder of the file loaded at the start, not to the working
    // directory: "maj.xml" with a loaded "/jpk/stary.xml" becomes "/jpk/maj.xml". An empty field
    // stays empty rather than turning into the folder itself.
    auto wKatalogu = [](const QString& wpisany, const QString& katalog) {
        if (wpisany.isEmpty() || QDir::isAbsolutePath(wpisany)) return wpisany;
        return QDir(katalog).filePath(wpisany);
    };
    d.PlikJPKVAT = wKatalogu(fneJPKVAT->text(), katalogVAT_);
    d.CelZlozeniaFa = rxseCelZlozeniaFa->value();
    d.PlikJPKFA = wKatalogu(fneJPKFA->text(), katalogFA_);
    d.JPKFAKwartalny = cbJPKFAKwartalny->isChecked();
    d.ProgramJPKVAT = programVAT_;
    d.ProgramJPKFA = programFA_;
}

// The caller may supply the current day; it decides the proposed version and the checks of the
// birth date, so a fixed day makes both repeatable.
QDate TfrmEdytujJPKVAT::Dzis() const { return uslugi_.Dzis ? uslugi_.Dzis() : QDate::currentDate(); }

void TfrmEdytujJPKVAT::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show proposes a version; a later one must keep the user's choice.
    if (pokazany_) return;
    pokazany_ = true;
    const int i = WersjaDlaRoku(rok_, Dzis());
    // When the index is already right, as with 0 for the year 2017, setCurrentIndex would send no
    // signal and the version would never be applied; hence the direct call in the other branch.
    if (cbWersjaJPK->currentIndex() != i)
        cbWersjaJPK->setCurrentIndex(i);  // applies the version through the change signal
    else
        UstawWersjeJPK();
}

void TfrmEdytujJPKVAT::UstawWersjeJPK()
{
    // Set before the early return, so the FA converter is known even when no VAT version is
    // chosen.
    programFA_ = KonwerterJPKFA;
    const int i = cbWersjaJPK->currentIndex();
    // A negative index means nothing is selected. Together with the empty item it must be caught
    // before the table is indexed.
    if (i < 0 || i >= int(WersjeJPK().size())) {
        // the empty item names no converter; creating is refused by the checks
        programVAT_.clear();
        lblCelZlozenia->clear();
        return;
    }
    const WersjaJPK& w = WersjeJPK()[size_t(i)];
    lblCelZlozenia->setText(w.Legenda);
    // The range goes first, because a value outside the old range would be clamped. A purpose
    // entered earlier is replaced at each change of version.
    rxseCelZlozenia->setRange(w.Min, w.Max);
    rxseCelZlozenia->setValue(w.Poczatkowa);
    programVAT_ = w.Program;
    // An empty path stays empty; otherwise the file is renamed to match the version's prefix and
    // the period.
    if (!fneJPKVAT->text().isEmpty())
        fneJPKVAT->setText(QDir::toNativeSeparators(NazwaPlikuJPK(fneJPKVAT->text(), w.Prefiks, miesiac_, rok_, kwartal_)));
}

// Runs on each click of the quarterly box and once before the window opens. A file name typed by
// hand is replaced, its folder kept.
void TfrmEdytujJPKVAT::UstawNazweJPKFA()
{
    fneJPKFA->setText(QDir::toNativeSeparators(
        NazwaPlikuJPKFA(fneJPKFA->text(), cbJPKFAKwartalny->isChecked(), miesiac_, kwartal_, rok_)));
}

void TfrmEdytujJPKVAT::UstawRodzajOsoby()
{
    const bool fizyczna = rbOsobaFizyczna->isChecked();
    // The list type is spelled out because the elements are pointers to different widget classes,
    // from which no common type can be deduced.
    for (QWidget* k : std::initializer_list<QWidget*>{lblDataUrodzenia, dtpDataUrodzenia, lblImie, edtImie,
                                                      lblNazwisko, edtNazwisko})
        k->setVisible(fizyczna);
    // the chosen kind in bold on yellow, the other plain
    auto oznacz = [](QRadioButton* rb, bool wybrany) {
        QFont f = rb->font();
        f.setBold(wybrany);
        rb->setFont(f);
        rb->setStyleSheet(wybrany ? QStringLiteral("QRadioButton { background-color: yellow; }") : QString());
    };
    oznacz(rbOsobaFizyczna, fizyczna);
    oznacz(rbOsobaNiefizyczna, !fizyczna);
    // the layout grows the window for the shown fields but never shrinks it:
    // without them it goes back to its own height
    if (isVisible()) {
        // the fields' group settles first, so that the window's layout sees them gone
        lblDataUrodzenia->parentWidget()->layout()->activate();
        layout()->activate();
        resize(width(), sizeHint().height());
    }
}

void TfrmEdytujJPKVAT::WybierzUrzad()
{
    // The list window comes from the caller; without it the user is told that the function is not
    // available.
    if (!uslugi_.WybierzZListy) {
        PokazInformacje(TekstNiedostepne);
        return;
    }
    edtKodUrzedu->setText(uslugi_.WybierzZListy(QStringLiteral(" Wybierz wlaściwy urząd skarbowy"),
                                                KatalogProgramu + QStringLiteral("urzedy.txt"), 500, 620));
}

// Serves both path fields. The path has forward slashes while it is worked on and the platform's
// own separators in the field. The caller's dialog takes precedence over the built-in one.
void TfrmEdytujJPKVAT::WybierzPlik(QLineEdit* pole)
{
    const QString sciezka = QDir::fromNativeSeparators(pole->text());
    const QString wybrany = uslugi_.PlikDoZapisu ? uslugi_.PlikDoZapisu(this, sciezka)
                                                 : PlikDoZapisuProgramu(this, sciezka);
    if (wybrany.isEmpty()) return;
    QString plik = wybrany;
    // The caller's dialog may return a name without an extension: "maj" becomes "maj.xml", while
    // "maj.2023" already has a suffix and stays.
    if (QFileInfo(plik).suffix().isEmpty()) plik += QStringLiteral(".xml");
    pole->setText(QDir::toNativeSeparators(plik));
}

void TfrmEdytujJPKVAT::Utworz(int wybor)
{
    // Set before the check, because SprawdzDaneJPK asks for more when the choice is 1, the VAT
    // file. It keeps its value when the check fails, so a caller must look at the dialog's result
    // first.
    Wybor = wybor;
    if (!SprawdzDaneJPK()) return;
    accept();
}

// Stops at the first problem, tells the user and puts the cursor in the field concerned. The
// window stays open, so the data can be corrected and the button pressed again.
bool TfrmEdytujJPKVAT::SprawdzDaneJPK()
{
    auto blad = [](const QString& tekst, QWidget* kontrolka) {
        PokazBlad(tekst);
        kontrolka->setFocus();
        return false;
    };
    if (edtNIP->text().trimmed().isEmpty()) return blad(QStringLiteral("Brak numeru NIP."), edtNIP);
    if (edtPelnaNazwa->text().trimmed().isEmpty())
        return blad(QStringLiteral("Brak pełnej nazwy podmiotu."), edtPelnaNazwa);
    // The FA file needs only the NIP and the name; the personal data, the e-mail address and the
    // version concern the VAT file.
    if (Wybor != 1) return true;
    if (rbOsobaFizyczna->isChecked()) {
        if (dtpDataUrodzenia->date() == BrakDatyUrodzenia)
            return blad(QStringLiteral("Brak daty urodzenia osoby fizycznej."), dtpDataUrodzenia);
        // The same limit as in Zaladuj: a date 10 days back passes, one 9 days back does not, and
        // a future date gives a negative count and is refused as well.
        if (dtpDataUrodzenia->date().daysTo(Dzis()) < 10)
            return blad(QStringLiteral("Nieprawidłowa data urodzenia."), dtpDataUrodzenia);
        if (edtImie->text().trimmed().isEmpty())
            return blad(QStringLiteral("Brak pierwszego imienia osoby fizycznej."), edtImie);
        if (edtNazwisko->text().trimmed().isEmpty())
            return blad(QStringLiteral("Brak nazwiska osoby fizycznej."), edtNazwisko);
    }
    if (edtEmail->text().trimmed().isEmpty()) return blad(QStringLiteral("Brak adresu e-mail."), edtEmail);
    // This is where the empty item of the version list is stopped: it left the converter's name
    // empty.
    if (programVAT_.isEmpty()) return blad(QStringLiteral("Nie wybrano wersji pliku JPK VAT."), cbWersjaJPK);
    return true;
}

void TfrmEdytujJPKVAT::keyPressEvent(QKeyEvent* e)
{
    // Alt+F5 fetches the VAT converter, Alt+F6 the FA one. The modifiers are compared for
    // equality, so Ctrl+Alt+F5 does not count. Other keys go to QDialog, which handles Esc among
    // them.
    if (e->modifiers() == Qt::AltModifier && (e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6)) {
        PobierzNowaWersje(e->key() == Qt::Key_F6);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmEdytujJPKVAT::PobierzNowaWersje(bool jpkFa)
{
    // The name follows the version currently chosen in the window, so the user updates the
    // converter that would be used now.
    const QString program = jpkFa ? programFA_ : programVAT_;
    const QString pytanie = jpkFa ? QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK FA?")
                                  : QStringLiteral("Czy pobrać nową wersję pliku konwersji JPK VAT?");
    // "No" is the default answer, so pressing Enter by reflex does not replace a converter.
    if (ZapytajDomyslnieNie(pytanie) != WynikTak) return;
    if (program.isEmpty()) {
        PokazBlad(QStringLiteral("Nie wybrano wersji pliku JPK VAT."));
        return;
    }
    // The caller's own updater takes precedence; without one the converter is downloaded from the
    // program's configured source.
    if (uslugi_.Aktualizuj)
        uslugi_.Aktualizuj(program);
    else
        PobierzKonwerter(ZrodloKonwerterowProgramu(), program);
}

// Returns 1 for the VAT file, 2 for the FA file and 0 when the window was cancelled; in the last
// case `dane` is left untouched.
int EdytujDaneJPK(DaneJPK& dane, const UslugiJPK& uslugi, QWidget* rodzic)
{
    TfrmEdytujJPKVAT f(dane, uslugi, rodzic);
    // The stored FA path may name an earlier period. It is renamed for the period in `dane` before
    // the user sees it; the VAT path gets the same treatment at the first show.
    f.UstawNazweJPKFA();
    // The result is tested before Wybor, which can hold 1 or 2 from an attempt the checks refused
    // before the user cancelled.
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted || f.Wybor == 0) return 0;
    f.Odczytaj(dane);
    return f.Wybor;
}

// ---- TfrmWybierzKodKraju ---------------------------------------------------------------

TfrmWybierzKodKraju::TfrmWybierzKodKraju(const QString& opis, QWidget* rodzic)
    : QDialog(rodzic, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // The window flags passed above leave a title bar without the usual buttons. Esc still rejects
    // the dialog, and WybierzKraj then returns an empty text.
    setObjectName(QStringLiteral("frmWybierzKodKraju"));
    setWindowTitle(QStringLiteral("Wybierz kod kraju"));
    auto* uklad = new QVBoxLayout(this);
    lblOpis = new QLabel(opis, this);
    lblOpis->setObjectName(QStringLiteral("lblOpis"));
    lblOpis->setWordWrap(true);
    uklad->addWidget(lblOpis);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems(ListaKrajow());
    // A fixed-pitch font gives the two-character codes equal width, so the text after them lines
    // up. The style hint lets Qt find a substitute where no font of this name is installed.
    QFont staly(QStringLiteral("Monospace"));
    staly.setStyleHint(QFont::TypeWriter);
    ListBox1->setFont(staly);
    uklad->addWidget(ListBox1, 1);
    bbtnWybierz = new QPushButton(QStringLiteral("Wybierz"), this);
    bbtnWybierz->setObjectName(QStringLiteral("bbtnWybierz"));
    bbtnWybierz->setDefault(true);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(bbtnWybierz);
    dol->addStretch(1);
    uklad->addLayout(dol);
    resize(420, 520);
    connect(bbtnWybierz, &QPushButton::clicked, this, &TfrmWybierzKodKraju::Wybierz);
    // A double click does the same as the button. The slot ignores the item passed by the signal
    // and reads the current one, which the click has just set.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmWybierzKodKraju::Wybierz);
}

void TfrmWybierzKodKraju::Wybierz()
{
    const QListWidgetItem* p = ListBox1->currentItem();
    // A list can have a current row that is not selected, for example when only the focus has
    // reached it; such a row does not count as a choice.
    if (!p || !p->isSelected()) {
        PokazBlad(QStringLiteral("Nie został zaznaczony żaden wiersz do wyboru."));
        return;
    }
    // The rows have to begin with the two-character country code, since only those two characters
    // are handed back.
    Wybrany = p->text().left(2);
    accept();
}

QString WybierzKraj(const QString& opis, QWidget* rodzic)
{
    TfrmWybierzKodKraju f(opis, rodzic);
    // An empty text tells the caller that no country was chosen.
    if (SerwisKomunikatowProgramu().WykonajOkno(f) != QDialog::Accepted) return {};
    return f.Wybrany;
}
