/*
 * Shows the items of one register entry in a grid and lets the user correct a purchase price, a
 * JPK code or a product name. PokazPozycje prepares the year's items table, builds the window and
 * fills it through Wczytaj before showing it. Grid rows follow pozycje_ one for one, so the
 * current row serves as an index into it. A correction notes the record number first, because
 * PoKorekcie reads the items again and returns to the same record by that number. Column widths
 * are read in the constructor and saved in done.
 */
#include "PozyReje.h"

#include "Formaty.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PolaRejestru.h"
#include "PytaniaRejestru.h"
#include "Rejestr.h"
#include "RejestrFaktur.h"
#include "Ustawienia.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <filesystem>

using tessavo::Money;

namespace {

// Field names in grid order: the index is the column number. Tytuly runs parallel, so a column
// added or moved needs the same change there; ILOSC, for example, stands at index 7 in this list
// and its title at index 7 in the other.
const std::array<const char*, 20> Pola = {"TOWAR1", "TOWAR2", "TOWAR3", "WartoscZakupu", "Zysk", "TLUSZCZ", "SWW",
                                         "ILOSC", "JM", "C_JEDN_NET", "UPUST", "VAT", "Netto", "Brutto", "KODJPK",
                                         "KODTOWARU", "EWIDENCJA", "KOREKBRUT", "ZAKUP", "WNETTO"};
// The size is stated, so a title left out would still compile and leave a null pointer at the end
// of the list.
const std::array<const char*, 20> Tytuly = {"Nazwa towaru lub usługi", "", "", "Wart.zakupu", "Zysk", "Tł %", "PKWiU",
                                           "Ilość", "JM", "Cena jedn.", "Up.[%]", "VAT", "Wartość netto",
                                           "Wartość brutto", "JPK VAT", "KODTOWARU", "EWIDENCJA", "KOREKBRUT",
                                           "ZAKUP", "WNETTO"};
// Hidden from the start; of these, PokazUkryjZysk can bring back WartoscZakupu and Zysk.
const char* const Ukryte[] = {"WartoscZakupu", "Zysk", "SWW", "JM", "KODTOWARU", "EWIDENCJA", "KOREKBRUT", "ZAKUP",
                              "WNETTO"};
const QString SekcjaWidoku = QStringLiteral("Pozycje towarowe w rejestrze");

}  // namespace


// The settings are copied into an object of the window's own, so the caller's need not outlive it.
// The columns are laid out in a fixed order: default widths, stored widths, then hiding.
TfrmPozRejestr::TfrmPozRejestr(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, const WybranyWpis& wpis,
                               WyborZListy wybierz, QWidget* rodzic)
    : QDialog(rodzic), u_(std::make_unique<UstawieniaRejestru>(u)), rok_(rok), wpis_(wpis),
      wybierz_(std::move(wybierz)), plikWidoku_(u.KatalogRoboczy + QStringLiteral("/widok.ini"))
{
    setObjectName("frmPozRejestr");
    resize(900, 400);
    dbgPozRejestr = new QTableWidget(0, int(Pola.size()), this);
    dbgPozRejestr->setObjectName("dbgPozRejestr");
    dbgPozRejestr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPozRejestr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPozRejestr->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy the actions added to the grid form its context menu, so no menu object is
    // needed.
    dbgPozRejestr->setContextMenuPolicy(Qt::ActionsContextMenu);
    QStringList t;
    for (const char* s : Tytuly) t << QString::fromUtf8(s);
    // A seller exempt from VAT sees one value column: Brutto gets a neutral title and Netto is
    // hidden further down.
    if (u.ZwolnionyzVAT) t[Kolumna("Brutto")] = QStringLiteral("Wartość");
    dbgPozRejestr->setHorizontalHeaderLabels(t);
    const int znak = dbgPozRejestr->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // a default width never clips its column's title; stored widths still win
    for (int i = 0; i < dbgPozRejestr->columnCount(); ++i)
        dbgPozRejestr->setColumnWidth(
            i, std::max(dbgPozRejestr->columnWidth(i), dbgPozRejestr->horizontalHeader()->sectionSizeHint(i)));
    // The name column is measured in digits. With a digit 7 pixels wide it gets 294 pixels, or 252
    // when the TLUSZCZ column is shown beside it.
    dbgPozRejestr->setColumnWidth(Kolumna("TOWAR1"), (fakturaRolnicza ? 36 : 42) * znak);

    QList<int> szer;
    for (int i = 0; i < dbgPozRejestr->columnCount(); ++i) szer << dbgPozRejestr->columnWidth(i);
    // The list goes in holding the default widths, and what comes back is applied column by
    // column.
    CzytajSzerokosciKolumn(szer, SekcjaWidoku, plikWidoku_);
    for (int i = 0; i < szer.size(); ++i) dbgPozRejestr->setColumnWidth(i, szer[i]);
    // hidden only after the widths are set: a hidden column has none to keep
    for (const char* p : Ukryte) dbgPozRejestr->setColumnHidden(Kolumna(p), true);
    dbgPozRejestr->setColumnHidden(Kolumna("Netto"), u.ZwolnionyzVAT);
    dbgPozRejestr->setColumnHidden(Kolumna("TLUSZCZ"), !fakturaRolnicza);

    const auto akcja = [this](const QString& tekst, const char* nazwa, void (TfrmPozRejestr::*f)()) {
        auto* a = new QAction(tekst, this);
        a->setObjectName(nazwa);
        connect(a, &QAction::triggered, this, f);
        dbgPozRejestr->addAction(a);
        return a;
    };
    miZysk = akcja(QStringLiteral("Zysk - pokaż/ukryj"), "miZysk", &TfrmPozRejestr::PokazUkryjZysk);
    miZysk->setShortcut(Qt::Key_F3);
    addAction(miZysk);
    miKorektaCeny = akcja(QStringLiteral("Korekta ceny zakupu"), "miKorektaCeny", &TfrmPozRejestr::KorektaCenyZakupu);
    miKorektaJPK = akcja(QStringLiteral("Korekta kodu JPK VAT (K_xx)"), "miKorektaJPK", &TfrmPozRejestr::KorektaKoduJPK);
    miKorektaNazwy = akcja(QStringLiteral("Korekta I linii nazwy towaru"), "miKorektaNazwy", &TfrmPozRejestr::KorektaNazwy);

    auto* l = new QVBoxLayout(this);
    l->addWidget(dbgPozRejestr);
}

TfrmPozRejestr::~TfrmPozRejestr() = default;

void TfrmPozRejestr::done(int wynik)
{
    // on closing, not in the destructor: a failed write is told and the window still closes
    try {
        QList<int> szer;
        for (int i = 0; i < dbgPozRejestr->columnCount(); ++i) szer << dbgPozRejestr->columnWidth(i);
        ZapiszSzerokosciKolumn(szer, SekcjaWidoku, plikWidoku_);
    } catch (const std::exception& e) {
        PokazBlad(QStringLiteral("Nie udało się zapisać szerokości kolumn:\r\n") + QString::fromUtf8(e.what()));
    }
    // Accept, reject and the title bar's close button all end here, so the widths are saved
    // whichever way the window is left.
    QDialog::done(wynik);
}

// Returns -1 for an unknown name. The case has to match: "Zysk" gives 4, while "ZYSK" is not
// found.
int TfrmPozRejestr::Kolumna(const char* pole) const
{
    const auto i = std::find_if(Pola.begin(), Pola.end(), [pole](const char* p) { return qstrcmp(p, pole) == 0; });
    return i == Pola.end() ? -1 : int(i - Pola.begin());
}

// The pointer leads into pozycje_ and is no longer valid after the next Wczytaj, so copy what is
// needed before a correction runs.
const PozycjaWpisu* TfrmPozRejestr::Biezaca() const
{
    const int w = dbgPozRejestr->currentRow();
    if (w < 0 || size_t(w) >= pozycje_.Pozycje.size()) return nullptr;
    return &pozycje_.Pozycje[size_t(w)];
}

// Reads the items afresh instead of patching rows. The grid is emptied first, so after a failed
// read both the grid and pozycje_ are empty and Biezaca returns null.
bool TfrmPozRejestr::Wczytaj(uint32_t rekord)
{
    // 0 places gives ",##0", more than four still four
    const int miejscaCeny = std::clamp(u_->CenaIloscMiejsc, 0, 4);
    dbgPozRejestr->setRowCount(0);
    try {
        pozycje_ = CzytajPozycjeWpisu(*u_, rok_, wpis_.Klucz);
    } catch (const std::exception& e) {
        pozycje_ = {};
        PokazBlad(QString::fromStdString(e.what()));
        return false;
    }
    // Stays 0 when no record matches, which selects the first row. With records 12, 15 and 18 and
    // rekord 15 it becomes 1.
    int biezacy = 0;
    for (const PozycjaWpisu& p : pozycje_.Pozycje) {
        const int w = dbgPozRejestr->rowCount();
        dbgPozRejestr->insertRow(w);
        if (p.Rekord == rekord) biezacy = w;
        // The table takes ownership of the new cell and deletes the one it replaces, so a field
        // may be set twice.
        auto ustaw = [&](const char* pole, const QString& tekst, bool liczba) {
            auto* k = new QTableWidgetItem(tekst);
            if (liczba) k->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            dbgPozRejestr->setItem(w, Kolumna(pole), k);
        };
        for (const auto& [pole, tekst] : p.Pola) {
            const bool liczba = pole == "TLUSZCZ" || pole == "KODTOWARU";
            ustaw(pole.c_str(), tekst, liczba);
        }
        // The amounts follow the stored texts, so a field present in both ends up in its formatted
        // form.
        ustaw("ILOSC", FormatujLiczbe(p.Pozycja.ILOSC, 2, true), true);
        ustaw("C_JEDN_NET", FormatujLiczbe(p.Pozycja.C_JEDN_NET, miejscaCeny, true), true);
        ustaw("UPUST", FormatujLiczbe(p.Pozycja.UPUST, 2, true), true);
        ustaw("Netto", FormatujLiczbe(p.Wartosci.Netto, 2, true), true);
        ustaw("Brutto", FormatujLiczbe(p.Wartosci.Brutto, 2, true), true);
        ustaw("WartoscZakupu", FormatujLiczbe(p.WartoscZakupu, 2, true), true);
        ustaw("Zysk", FormatujLiczbe(p.Zysk, 2, true), true);
        // Four places here, the same precision as the edit in the purchase price dialog.
        ustaw("ZAKUP", FormatujLiczbe(p.ZAKUP, 4, true), true);
        ustaw("KOREKBRUT", FormatujLiczbe(p.Pozycja.KOREKBRUT, 2, true), true);
        ustaw("WNETTO", FormatujLiczbe(p.Pozycja.WNETTO, 2, true), true);
    }
    if (dbgPozRejestr->rowCount() > 0) dbgPozRejestr->selectRow(biezacy);
    return true;
}

// The purchase value column decides for both columns, so they are switched together. Showing them
// also reports the document's total profit, while hiding them is silent.
void TfrmPozRejestr::PokazUkryjZysk()
{
    const int wz = Kolumna("WartoscZakupu");
    if (!dbgPozRejestr->isColumnHidden(wz)) {
        dbgPozRejestr->setColumnHidden(wz, true);
        dbgPozRejestr->setColumnHidden(Kolumna("Zysk"), true);
        return;
    }
    dbgPozRejestr->setColumnHidden(wz, false);
    dbgPozRejestr->setColumnHidden(Kolumna("Zysk"), false);
    PokazInformacje(QStringLiteral("Suma zysku dla tego dokumentu to: ") + FormatujLiczbe(pozycje_.SumaZysku, 2, true),
                    QStringLiteral(" INFORMACJA"));
}

// The grid is read again after a failed correction as well, so it shows what the table holds now.
void TfrmPozRejestr::PoKorekcie(const WynikKorekty& w, uint32_t rekord)
{
    if (!w.Blad.isEmpty()) PokazBlad(w.Blad);
    Wczytaj(rekord);
}

// Each correction asks first and takes the register lock only to write.
void TfrmPozRejestr::KorektaCenyZakupu()
{
    const PozycjaWpisu* p = Biezaca();
    if (!p) return;
    // Copied together with the price, because the reload in PoKorekcie ends the life of what p
    // points to.
    const uint32_t rekord = p->Rekord;
    Money cena = p->ZAKUP;
    if (PodajCeneZakupu(cena, this)) {
        try {
            PoKorekcie(KorygujCeneZakupu(*u_, rok_, wpis_, rekord, cena), rekord);
        } catch (const std::exception& e) {
            PokazBlad(QString::fromStdString(e.what()));
        }
    }
    // both columns shown again and the document's profit reported anew
    dbgPozRejestr->setColumnHidden(Kolumna("WartoscZakupu"), true);
    // The column was hidden just before, so this call is sure to take the showing branch, also
    // when the price dialog was cancelled.
    PokazUkryjZysk();
}

void TfrmPozRejestr::KorektaKoduJPK()
{
    const PozycjaWpisu* p = Biezaca();
    if (!p || !wybierz_) return;
    const uint32_t rekord = p->Rekord;
    // Used when the search below finds nothing. The name is appended without a separator, so the
    // folder has to end with one.
    QString plik = u_->KatalogProgramu + QStringLiteral("JPKKolumny.txt");
    if (const auto f = tessavo::pliki::znajdzWKatalogu(std::filesystem::path(u_->KatalogProgramu.toStdString()),
                                                       "JPKKolumny.txt"))
        plik = QString::fromStdString(f->string());
    const QString wybor = wybierz_(QStringLiteral(" Wskaż kod JPK dla tej pozycji"), plik, 900, 500);
    // A blank choice counts as cancelled and the stored code stays as it is.
    if (wybor.trimmed().isEmpty()) return;
    try {
        PoKorekcie(KorygujKodJPK(*u_, rok_, wpis_, rekord, wybor), rekord);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
    }
}

void TfrmPozRejestr::KorektaNazwy()
{
    const PozycjaWpisu* p = Biezaca();
    if (!p) return;
    const uint32_t rekord = p->Rekord;
    const auto it = p->Pola.find("TOWAR1");
    const auto nazwa = PodajTekstRejestru(this, QStringLiteral("Modyfikacja nazwy towaru"),
                                          QStringLiteral("Proszę wprowadzić/skorygować nazwę: "),
                                          it == p->Pola.end() ? QString() : it->second);
    // Only a missing value means cancelled; a name the user has emptied is still passed on.
    if (!nazwa) return;
    try {
        PoKorekcie(KorygujNazweTowaru(*u_, rok_, wpis_, rekord, *nazwa), rekord);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
    }
}

// ---- purchase price dialog ----------------------------------------------------------

TfrmKorektaWartosciZakupu::TfrmKorektaWartosciZakupu(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName("frmKorektaWartosciZakupu");
    setWindowTitle(QStringLiteral("Korekta ceny zakupu"));
    auto* grupa = new QGroupBox(QStringLiteral("Podaj cenę zakupu"), this);
    grupa->setObjectName("gbCenaZakupu");
    rxceCenaZakupu = new QDoubleSpinBox(grupa);
    rxceCenaZakupu->setObjectName("rxceCenaZakupu");
    // The Polish locale gives a decimal comma whatever the language of the system.
    rxceCenaZakupu->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    // The spin box rounds to its decimals, so fewer would alter a price merely by showing it: with
    // two, 12.3456 would come back as 12.35.
    rxceCenaZakupu->setDecimals(4);
    rxceCenaZakupu->setRange(-9999999999.9999, 9999999999.9999);
    rxceCenaZakupu->setGroupSeparatorShown(true);
    rxceCenaZakupu->setButtonSymbols(QAbstractSpinBox::NoButtons);
    rxceCenaZakupu->setAlignment(Qt::AlignRight);
    rxceCenaZakupu->setMinimumWidth(160);
    auto* lg = new QHBoxLayout(grupa);
    lg->addWidget(rxceCenaZakupu);

    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName("bbtnOK");
    bbtnOK->setDefault(true);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName("bbtnAnuluj");
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    auto* przyciski = new QHBoxLayout;
    przyciski->addStretch();
    przyciski->addWidget(bbtnOK);
    przyciski->addWidget(bbtnAnuluj);

    auto* l = new QVBoxLayout(this);
    l->addWidget(grupa);
    l->addLayout(przyciski);
}

// The caller's price is changed only on OK.
bool PodajCeneZakupu(Money& cena, QWidget* rodzic)
{
    TfrmKorektaWartosciZakupu okno(rodzic);
    okno.rxceCenaZakupu->setValue(cena.toDouble());
    // With the text selected, the first digit typed replaces the old price.
    okno.rxceCenaZakupu->selectAll();
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return false;
    // the edit holds four decimals: a price left as it was comes back unchanged
    cena = Money::zDouble(okno.rxceCenaZakupu->value());
    return true;
}

bool PokazPozycje(const UstawieniaRejestru& u, bool fakturaRolnicza, int rok, const WybranyWpis& wpis, const QString& opis,
                  QWidget* rodzic, WyborZListy wybierz)
{
    // Record 0 means the caller knew only the key. The register window can then name the exact
    // entry, which matters when two headers share a key.
    const WybranyWpis wybrany = wpis.Rekord != 0 ? wpis : WpisPolecenia(rodzic, wpis.Klucz);
    KursorOczekiwania kursor;
    StanPozycjiRejestru stan;
    try {
        stan = PrzygotujPozycjeRejestru(u, rok);
    } catch (const std::exception& e) {
        PokazBlad(QString::fromStdString(e.what()));
        // False is kept for a year whose items table did not exist yet, so true does not prove
        // that the window was shown.
        return true;
    }
    if (stan == StanPozycjiRejestru::Brak) {
        PokazBlad(QStringLiteral("Brak zbioru pozycji towarowych"));
        return false;
    }
    if (stan == StanPozycjiRejestru::ZPoczekalni) return false;
    TfrmPozRejestr okno(u, fakturaRolnicza, rok, wybrany, std::move(wybierz), rodzic);
    QString tytul = opis;
    // A known record is described afresh from the register; with a key alone the caller's text
    // stands unless it is empty.
    if (wybrany.Rekord != 0 || tytul.isEmpty()) {
        // A description that cannot be read only leaves the caption as it was, and the items are
        // shown all the same.
        try {
            // the caller's description may name the other header of a shared key
            if (const QString wlasny = OpisWpisuRejestru(u, rok, wybrany); !wlasny.isEmpty()) tytul = wlasny;
        } catch (const std::exception&) {
        }
    }
    okno.setWindowTitle(QStringLiteral("Towary/usługi --> ") + tytul);
    // Wczytaj has already told the error, so the window is not opened empty on top of it.
    if (!okno.Wczytaj()) return true;
    SerwisKomunikatowProgramu().WykonajOkno(okno);
    return true;
}
