/*
 * Lets the user give the exchange rate of a foreign-currency document. EdytujKursWaluty fills the
 * dialog, runs it and copies the answers back only after OK. A change of the picked date, and the
 * first show, look the rate up in the stored tables, while the fetch button asks the bank's server
 * on a worker thread. The worker fills a shared Pobranie record, which the GUI thread reads only
 * once the thread has finished. Both ways end in the same fields for rate, unit and table text,
 * and OK checks the rate and the table text before the dialog may be accepted.
 */
#include "EditWltExt.h"

#include "Formaty.h"
#include "KursNBP.h"
#include "KursyWalut.h"
#include "Komunikaty.h"
#include "Log.h"
#include "Pobieranie.h"
#include "Rejestr.h"
#include "UkladyTabel.h"
#include "Ustawienia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

using tessavo::Money;

namespace {

const QString TytulBleduKursu = QStringLiteral(" BŁĄD !");
const QString BrakNumeruTabeli = QStringLiteral(
    "Próba odszukania numeru tabeli zakończyła się niepowodzeniem.\r\n\r\nProszę wprowadzić \"ręcznie\" kurs oraz numer tabeli.");

// The typing limit of the table text comes from the database layout, so that a text typed in full
// fits its column. 20 serves when the layout has no TABELA field.
int SzerokoscTabeli()
{
    for (const auto& p : tessavo::xbase::ukladWltExt())
        if (p.nazwa == "TABELA") return p.szerokosc;
    return 20;
}

// The table's own date from "208/A/NBP/2016 z 2016-10-26".
QDate DataTabeli(const QString& tabela)
{
    // In "208/A/NBP/2016 z 2016-10-26" the separator is found at index 14, so the date is read
    // from index 17. A text without " z ", or with something other than an ISO date after it,
    // gives an invalid date, which Pobrano checks for.
    const qsizetype z = tabela.lastIndexOf(QStringLiteral(" z "));
    return z < 0 ? QDate() : QDate::fromString(tabela.mid(z + 3).trimmed(), Qt::ISODate);
}

// Both boxes of a day without table A.
void BrakTabeli(const QDate& dzien)
{
    PokazBlad(BrakNumeruTabeli, TytulBleduKursu);
    PokazBlad(QStringLiteral("Brak tabeli A kursów dla daty ") + FormatujDate(dzien), TytulBleduKursu);
}

}  // namespace

// The result of one fetch. A shared_ptr to it is held by both the worker and the finished handler,
// so it outlives a dialog closed in the meantime. The worker alone writes it, and the dialog reads
// it after the thread's end, hence no lock.
struct TfrmEditWltExt::Pobranie {
    QDate Dzien;
    bool Ok = false;
    TKursNBP Kurs;
    QString Blad;
    // why the table fetched was not kept for later units
    QString BladZachowania;
};

// Takes a snapshot: settings changed while a dialog is open do not reach it.
OpcjeKursuWaluty OpcjeKursuWalutyProgramu()
{
    OpcjeKursuWaluty o;
    o.OpisDokumentuKorygowanego = Ustawienia.Nabywca.OpisDokumentuKorygowanego;
    o.AdresKursowNBP = Ustawienia.Wspolne.AdresKursowNBP;
    o.Proxy = ProxyPobierania(Ustawienia.Lokalne.MetodaPobierania, Ustawienia.Lokalne.ProxyServer);
    return o;
}

// The register's settings are copied into the dialog's own object, so the caller's need not
// outlive the call. The signals that start a lookup are connected at the very end, so setting the
// opening date here touches no table.
TfrmEditWltExt::TfrmEditWltExt(const UstawieniaRejestru& u, const OpcjeKursuWaluty& o, const QString& waluta,
                               const QDate& dataDokumentu, const QDate& dzien, QWidget* rodzic)
    : QDialog(rodzic), WalutaRidoziz(waluta), u_(std::make_unique<UstawieniaRejestru>(u)), opcje_(o)
{
    setObjectName("frmEditWltExt");
    setWindowTitle(QStringLiteral("Kurs waluty ") + waluta);

    auto* siatka = new QGridLayout;
    lblDataKursu = new QLabel(QStringLiteral("Data kursu ") + waluta, this);
    lblDataKursu->setObjectName("lblDataKursu");
    siatka->addWidget(lblDataKursu, 0, 0);
    dtpDataKursu = new QDateEdit(this);
    dtpDataKursu->setObjectName("dtpDataKursu");
    dtpDataKursu->setCalendarPopup(true);
    dtpDataKursu->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    dtpDataKursu->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    const int rok = dataDokumentu.year();
    // December of the previous year is included because the rate is usually that of the day
    // before: a document of 1 January 2017 opens on 31 December 2016, inside the range 1 December
    // 2016 to 31 December 2017. The range has to be set before the date, which is clamped to it.
    dtpDataKursu->setDateRange(QDate(rok - 1, 12, 1), QDate(rok, 12, 31));
    dtpDataKursu->setDate(dzien);
    siatka->addWidget(dtpDataKursu, 0, 1);

    siatka->addWidget(new QLabel(QStringLiteral("Kurs:"), this), 1, 0);
    edtKurs = new QLineEdit(this);
    edtKurs->setObjectName("edtKurs");
    edtKurs->setAlignment(Qt::AlignRight);
    // a rate above 0 with at most four decimals: no sign can be typed
    edtKurs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,7}([,.]\\d{0,4})?$")), edtKurs));
    siatka->addWidget(edtKurs, 1, 1);
    lblJednostkaKursu = new QLabel(this);
    lblJednostkaKursu->setObjectName("lblJednostkaKursu");
    siatka->addWidget(lblJednostkaKursu, 1, 2);

    siatka->addWidget(new QLabel(QStringLiteral("Jednostka:"), this), 2, 0);
    cbJednostka = new QComboBox(this);
    cbJednostka->setObjectName("cbJednostka");
    cbJednostka->addItems({QStringLiteral("1"), QStringLiteral("100")});
    siatka->addWidget(cbJednostka, 2, 1);
    auto opiszJednostke = [this] {
        lblJednostkaKursu->setText(QStringLiteral("PLN za ") + cbJednostka->currentText() + QLatin1Char(' ') + WalutaRidoziz);
    };
    connect(cbJednostka, &QComboBox::currentTextChanged, this, opiszJednostke);
    // Called once by hand: the items were added before the connection, so no signal has filled the
    // label yet.
    opiszJednostke();

    siatka->addWidget(new QLabel(QStringLiteral("Tabela kursów:"), this), 3, 0);
    edtTabela = new QLineEdit(this);
    edtTabela->setObjectName("edtTabela");
    edtTabela->setMaxLength(SzerokoscTabeli());
    edtTabela->setMinimumWidth(edtTabela->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (SzerokoscTabeli() + 2));
    siatka->addWidget(edtTabela, 3, 1);

    bbtnPobierz = new QPushButton(QStringLiteral("Pobierz kurs średni z serwera NBP"), this);
    bbtnPobierz->setObjectName("bbtnPobierz");

    lblKorekta = new QLabel(QStringLiteral("UWAGA:\nPrzy fakturze korygującej należy\nustawić datę/kurs taki sam jak \ndla ridoziz pierwotnej."),
                            this);
    lblKorekta->setObjectName("lblKorekta");
    lblKorekta->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblKorekta->setVisible(!o.OpisDokumentuKorygowanego.trimmed().isEmpty());

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName("bbtnAnuluj");
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);

    auto* uklad = new QVBoxLayout(this);
    uklad->addLayout(siatka);
    uklad->addWidget(bbtnPobierz);
    uklad->addWidget(lblKorekta);
    uklad->addLayout(przyciski);

    // Each new date replaces the rate and the table text, even ones typed by hand. Pobrano has to
    // block this signal when it sets the date itself.
    connect(dtpDataKursu, &QDateEdit::dateChanged, this, [this] { WyszukajKurs(); });
    connect(bbtnPobierz, &QPushButton::clicked, this, &TfrmEditWltExt::PobierzKurs);
    connect(bbtnOK, &QPushButton::clicked, this, &TfrmEditWltExt::OK);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

// A fetch still running finishes on its own and deletes its thread; its
// answer has nowhere to go.
TfrmEditWltExt::~TfrmEditWltExt() = default;

void TfrmEditWltExt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The lookup belongs to the first show only; showing the window again must not overwrite what
    // the user has entered.
    if (pokazany_) return;
    pokazany_ = true;
    if (WyszukajKurs()) return;
    // no rate for the day: the currency's own unit, so a retyped rate is not
    // taken per 1 HUF where the table quotes per 100; the last one stored,
    // else the bank's, also for the first document ever in the currency
    std::optional<int> j;
    try {
        j = OstatniaJednostka(*u_, dtpDataKursu->date(), WalutaRidoziz);
    } catch (const std::exception& blad) {
        PokazBlad(QString::fromUtf8(blad.what()), TytulBleduKursu);
    }
    // A failed read of the last unit leaves j empty too, so the search simply goes on to the
    // bank's unit and then to the document's.
    if (!j) j = PrzelicznikWalutyNBP(u_->KatalogDanych, WalutaRidoziz);
    UstawJednostke(j ? *j : jednostkaDokumentu_);
}

bool TfrmEditWltExt::WyszukajKurs()
{
    std::optional<RekordKursu> r;
    try {
        // The leading :: picks the free function; without it the name would mean this method.
        r = ::WyszukajKurs(*u_, dtpDataKursu->date(), WalutaRidoziz);
    } catch (const std::exception& e) {
        // a table that cannot be read is told; the values stay for the user
        PokazBlad(QString::fromUtf8(e.what()), TytulBleduKursu);
        // True although nothing was found: showEvent then skips its search for a unit and all the
        // fields keep their values.
        return true;
    }
    if (!r) {
        // With no stored rate the field goes to zero, which OK refuses, so a rate of another day
        // cannot be accepted by mistake. The unit is left alone here.
        edtKurs->setText(FormatujLiczbe(Money(), 4, false));
        edtTabela->clear();
        return false;
    }
    edtKurs->setText(FormatujLiczbe(r->Kurs, 4, false));
    edtTabela->setText(r->Tabela);
    UstawJednostke(r->Jednostka);
    return true;
}

void TfrmEditWltExt::UstawJednostke(int jednostka)
{
    // Zero means no unit is known, as jednostkaDokumentu_ is until it is set; the current choice
    // then stays.
    if (jednostka <= 0) return;
    // published units other than 1 and 100 (IDR 10000) are kept
    const QString t = QString::number(jednostka);
    // findText compares whole texts, so 10 is not taken for 100.
    int i = cbJednostka->findText(t);
    if (i < 0) {
        cbJednostka->addItem(t);
        i = cbJednostka->count() - 1;
    }
    cbJednostka->setCurrentIndex(i);
}

void TfrmEditWltExt::PobierzKurs()
{
    // a fetch cannot start while one runs
    if (watek_) return;
    // The day is fixed here; the user may pick another while the fetch runs.
    const QDate dzien = dtpDataKursu->date();
    const QDate dzis = QDate::currentDate();
    // no table is published ahead
    if (dzien > dzis) {
        BrakTabeli(dzien);
        return;
    }
    auto p = std::make_shared<Pobranie>();
    p->Dzien = dzien;
    const OpcjeKursuWaluty o = opcje_;
    const QString waluta = WalutaRidoziz;
    const QString dane = u_->KatalogDanych;
    // The worker captures copies and the shared record, never `this`, and the thread has no
    // parent, so the dialog can be destroyed during a fetch. An exception must not leave the
    // thread function, as that would end the program; a failed save is therefore kept as text.
    watek_ = QThread::create([p, o, waluta, dzien, dzis, dane] {
        p->Ok = PobierzKursNBP(o.AdresKursowNBP, u'A', waluta, dzien, dzis, p->Kurs, p->Blad, o.Proxy);
        if (!p->Ok) return;
        try {
            ZachowajTabeleNBP(dane, p->Kurs.TabelaXml);
        } catch (const std::exception& e) {
            p->BladZachowania = QString::fromUtf8(e.what());
        }
    });
    connect(watek_, &QThread::finished, watek_, &QObject::deleteLater);
    // With `this` as the context object the handler runs on the GUI thread, and Qt drops the
    // connection when the dialog is destroyed. watek_ is cleared first, so a new fetch is possible
    // and no pointer to the deleted thread remains.
    connect(watek_, &QThread::finished, this, [this, p] {
        watek_ = nullptr;
        unsetCursor();
        bbtnPobierz->setEnabled(true);
        Pobrano(*p);
    });
    bbtnPobierz->setEnabled(false);
    setCursor(Qt::BusyCursor);
    watek_->start();
}

void TfrmEditWltExt::Pobrano(const Pobranie& p)
{
    if (!p.Ok) {
        // The missing table number is recognised by its exact text, so the constant has to stay
        // equal to what PobierzKursNBP reports.
        if (p.Blad == BrakNumeruTabeli) {
            BrakTabeli(p.Dzien);
        } else {
            PokazBlad(p.Blad, TytulBleduKursu);
        }
        return;
    }
    // the rate came; only later documents' first unit misses the table
    if (!p.BladZachowania.isEmpty()) ZapiszLog(QString(), p.BladZachowania, QString());
    // the table's own date, without the lookup wiping what was fetched
    const QDate dataTabeli = DataTabeli(p.Kurs.Tabela);
    if (dataTabeli.isValid()) {
        const QSignalBlocker blokada(dtpDataKursu);
        // A date below the minimum would be clamped. If the range starts on 1 December and the
        // table is dated 30 November, the range is widened to show the true date.
        if (dataTabeli < dtpDataKursu->minimumDate()) dtpDataKursu->setMinimumDate(dataTabeli);
        dtpDataKursu->setDate(dataTabeli);
    }
    edtKurs->setText(FormatujLiczbe(p.Kurs.Kurs, 4, false));
    UstawJednostke(p.Kurs.Przelicznik);
    edtTabela->setText(p.Kurs.Tabela);
}

QDate TfrmEditWltExt::Data() const { return dtpDataKursu->date(); }

std::optional<Money> TfrmEditWltExt::Kurs() const { return CzytajKwote(edtKurs->text()); }

// The items hold only numbers, so the conversion cannot fail.
int TfrmEditWltExt::Jednostka() const { return cbJednostka->currentText().toInt(); }

QString TfrmEditWltExt::Tabela() const { return edtTabela->text(); }

void TfrmEditWltExt::OK()
{
    const auto kurs = Kurs();
    // The validator lets an empty field and zero through, so both are stopped here.
    // EdytujKursWaluty relies on this when it takes the value out of Kurs() unchecked.
    if (!kurs || kurs->surowa() <= 0) {
        PokazBlad(QStringLiteral("Brak kursu waluty !"), TytulBleduKursu);
        edtKurs->setFocus();
        return;
    }
    if (Tabela().trimmed().isEmpty()) {
        PokazBlad(QStringLiteral("Brak opisu tabeli kursów "), TytulBleduKursu);
        edtTabela->setFocus();
        return;
    }
    accept();
}

bool EdytujKursWaluty(const UstawieniaRejestru& u, const OpcjeKursuWaluty& o, const QString& waluta, QDate& data,
                      Money& kurs, int& jednostka, QString& tabela, QWidget* rodzic)
{
    // An invalid document date counts as today, and the picker opens one day earlier.
    const QDate dataDokumentu = data.isValid() ? data : QDate::currentDate();
    TfrmEditWltExt okno(u, o, waluta, dataDokumentu, dataDokumentu.addDays(-1), rodzic);
    // The first show runs the lookup over these values; they remain visible when the stored table
    // cannot be read.
    okno.edtKurs->setText(FormatujLiczbe(kurs, 4, false));
    okno.edtTabela->setText(tabela);
    okno.UstawJednostkePoczatkowa(jednostka);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    data = okno.Data();
    kurs = *okno.Kurs();
    jednostka = okno.Jednostka();
    tabela = okno.Tabela();
    return true;
}
