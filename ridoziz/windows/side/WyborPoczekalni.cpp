/*
 * Keeps documents as files in numbered room folders: lists and deletes them, parks the document in
 * hand and takes one back. The dialog shows one room at a time, and Katalog() turns its number
 * into the folder that listing, choosing and deleting use. WybierzZPoczekalni hands over a file's
 * path, WezZPoczekalni loads it into a copy of the current document and DodajDoPoczekalni writes
 * one out. The last two share NazwaWPoczekalni, so a document taken out is offered under its file
 * name when parked again. Both also take a TrzymanieDokumentu, passed to the load and released
 * after a successful write.
 */
#include "WyborPoczekalni.h"

#include "NazwaRidoziz.h"

#include "Dokument.h"
#include "Ini.h"
#include "Katalogi.h"
#include "Komunikaty.h"
#include "Pliki.h"
#include "PomocniczeUstawien.h"
#include "Powloka.h"
#include "Ustawienia.h"
#include "Poczekalnia.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

namespace fs = std::filesystem;
using namespace tessavo;

// Row of the last picked document, kept between openings without its room; WybierzZPoczekalni
// checks it against the list before use.
int IndeksPoczekalni = 0;

namespace {

const QString SekcjaPolozenia = QStringLiteral("Poczekalnia");

fs::path Sciezka(const QString& s) { return SciezkaPliku(s); }
QString Q(const fs::path& p) { return QString::fromStdString(p.string()); }

}  // namespace

TfrmPoczekalnia::TfrmPoczekalnia(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmPoczekalnia"));
    setWindowTitle(QStringLiteral("Poczekalnia"));
    resize(460, 420);
    auto* uklad = new QHBoxLayout(this);
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    uklad->addWidget(FileListBox1, 1);

    auto* prawa = new QVBoxLayout;
    auto* pokoje = new QGroupBox(QStringLiteral("Poczekalnia"), this);
    auto* siatka = new QGridLayout(pokoje);
    auto* grupa = new QButtonGroup(this);
    for (int i = 0; i < LiczbaPoczekalni; ++i) {
        P[i] = new QRadioButton(QStringLiteral("P%1").arg(i + 1), pokoje);
        P[i]->setObjectName(QStringLiteral("P%1").arg(i + 1));
        // The button id is the room number, counted from 1, while the grid counts from 0: i = 3 is
        // P4 with id 4, in row 1, column 1.
        grupa->addButton(P[i], i + 1);
        siatka->addWidget(P[i], i / 2, i % 2);
    }
    P[0]->setChecked(true);
    prawa->addWidget(pokoje);
    const auto przycisk = [&](const char* nazwa, const QString& napis) {
        auto* b = new QPushButton(napis, this);
        b->setObjectName(QString::fromLatin1(nazwa));
        prawa->addWidget(b);
        return b;
    };
    bbtnWybierz = przycisk("bbtnWybierz", QStringLiteral("Wybierz"));
    bbtnWybierz->setDefault(true);
    bbtnUsun = przycisk("bbtnUsun", QStringLiteral("Usuń"));
    bbtnFolder = przycisk("bbtnFolder", QStringLiteral("Folder"));
    bbtnFolder->setToolTip(QStringLiteral("Otwiera folder tej poczekalni: dokumenty można przenosić\n"
                                          "między poczekalniami, wycinając je i wklejając."));
    bbtnOdswiez = przycisk("bbtnOdswiez", QStringLiteral("Odśwież"));
    prawa->addStretch();
    bbtnZamknij = przycisk("bbtnZamknij", QStringLiteral("Zamknij"));
    uklad->addLayout(prawa);

    // idClicked reports the user's clicks and not setChecked, so the first listing needs the
    // Odswiez call at the end of the constructor.
    connect(grupa, &QButtonGroup::idClicked, this, [this](int id) {
        numer_ = id;
        Odswiez();
    });
    connect(bbtnWybierz, &QPushButton::clicked, this, &TfrmPoczekalnia::Wybierz);
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TfrmPoczekalnia::Wybierz);
    connect(bbtnUsun, &QPushButton::clicked, this, &TfrmPoczekalnia::Usun);
    connect(bbtnOdswiez, &QPushButton::clicked, this, &TfrmPoczekalnia::Odswiez);
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnFolder, &QPushButton::clicked, this, [this] { SerwisPowloki().Otworz(Katalog()); });

    // the placement kept in the workstation's settings file
    try {
        const PlikIni ini = PlikIni::Wczytaj(Sciezka(PlikUstawienLokalnych()));
        const int w = ini.CzytajLiczbe(SekcjaPolozenia, QStringLiteral("Width"), 0);
        const int h = ini.CzytajLiczbe(SekcjaPolozenia, QStringLiteral("Height"), 0);
        // A missing or zero size keeps the designed one. The position is tested by its key
        // instead, since 0 and negative coordinates are valid places.
        if (w > 0 && h > 0) resize(w, h);
        if (ini.IstniejeKlucz(SekcjaPolozenia, QStringLiteral("Left")))
            move(ini.CzytajLiczbe(SekcjaPolozenia, QStringLiteral("Left"), 0),
                 ini.CzytajLiczbe(SekcjaPolozenia, QStringLiteral("Top"), 0));
    } catch (const std::exception&) {
        // an unreadable file: the window keeps its designed placement
    }
    Odswiez();
}

TfrmPoczekalnia::~TfrmPoczekalnia()
{
    // An exception leaving a destructor would end the program, so errors from the settings file
    // are caught here.
    try {
        // the frame's corner, as move() takes it back: the inner corner would
        // move the window down by its title bar at every opening
        const QPoint p = pos();
        const QSize r = size();
        ZmienPlikIni(Sciezka(PlikUstawienLokalnych()), [&](PlikIni& ini) {
            ini.ZapiszLiczbe(SekcjaPolozenia, QStringLiteral("Left"), p.x());
            ini.ZapiszLiczbe(SekcjaPolozenia, QStringLiteral("Top"), p.y());
            ini.ZapiszLiczbe(SekcjaPolozenia, QStringLiteral("Width"), r.width());
            ini.ZapiszLiczbe(SekcjaPolozenia, QStringLiteral("Height"), r.height());
        });
    } catch (const std::exception&) {
        // the placement is not worth a message
    }
}

QString TfrmPoczekalnia::Katalog() const { return Q(KatalogPoczekalni(Sciezka(KatalogDanych), numer_)); }

void TfrmPoczekalnia::Odswiez()
{
    // The row is restored by number, not by name: with five files in a steady order, deleting row
    // 1 puts the mark on the file that followed it, while deleting row 4 restores nothing. A
    // switch of rooms carries the number over too.
    const int wiersz = FileListBox1->currentRow();
    FileListBox1->clear();
    for (const fs::path& p : pliki::znajdzPliki(Sciezka(Katalog()), "*")) {
        const std::string nazwa = p.filename().string();
        std::error_code ec;
        // The error_code form keeps a file that vanishes during the listing from throwing; it is
        // skipped like folders and names with a leading dot.
        if (nazwa.empty() || nazwa[0] == '.' || !fs::is_regular_file(p, ec)) continue;
        FileListBox1->addItem(QString::fromStdString(nazwa));
    }
    if (wiersz >= 0 && wiersz < FileListBox1->count()) FileListBox1->setCurrentRow(wiersz);
}

void TfrmPoczekalnia::Wybierz()
{
    const int wiersz = FileListBox1->currentRow();
    // A current row can be unselected, and item() is reached only with a valid row.
    if (wiersz < 0 || !FileListBox1->item(wiersz)->isSelected()) {
        PokazBlad(QStringLiteral("Proszę wybrać (zaznaczyć) dokument."));
        return;
    }
    IndeksPoczekalni = wiersz;
    wybrany_ = Katalog() + QLatin1Char('/') + FileListBox1->item(wiersz)->text();
    accept();
}

void TfrmPoczekalnia::Usun()
{
    const int wiersz = FileListBox1->currentRow();
    if (wiersz < 0 || !FileListBox1->item(wiersz)->isSelected()) {
        PokazBlad(QStringLiteral("Proszę wybrać (zaznaczyć) dokument do usunięcia."));
        return;
    }
    if (ZapytajDomyslnieNie(QStringLiteral("Czy na pewno usunąć zaznaczony dokument ?")) != WynikTak) return;
    const fs::path plik = Sciezka(Katalog()) / FileListBox1->item(wiersz)->text().toStdString();
    std::error_code ec;
    // remove gives false without an error when the file is already gone, for instance deleted
    // elsewhere; that passes in silence and the list is read again below.
    if (!fs::remove(plik, ec) && ec)
        PokazBlad(QStringLiteral("Nie można usunąć pliku ") + Q(plik) + QStringLiteral(": ")
                  + QString::fromStdString(ec.message()));
    Odswiez();
}

bool WybierzZPoczekalni(QString& plik)
{
    TfrmPoczekalnia okno;
    // With 3 files listed, a remembered row of 3 or more is ignored and no row is preset.
    if (IndeksPoczekalni >= 0 && IndeksPoczekalni < okno.FileListBox1->count())
        okno.FileListBox1->setCurrentRow(IndeksPoczekalni);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted || okno.Wybrany().isEmpty()) return false;
    plik = okno.Wybrany();
    return true;
}

bool DodajDoPoczekalni(const Dokument& d, TrzymanieDokumentu& trzymane)
{
    // The room starts at 1 each time, while NazwaWPoczekalni is edited in place and keeps the
    // typed text after OK, even if a later step fails.
    int numer = 1;
    if (!NazwaDoPoczekalni(NazwaWPoczekalni, numer)) return false;
    const QString nazwa = NazwaWPoczekalniPoprawiona(NazwaWPoczekalni);
    if (nazwa.isEmpty()) {
        PokazBlad(QStringLiteral("Wpisz poprawną nazwę. Tylko znaki A-Z, a-z oraz 0-9."));
        return false;
    }
    // room 1's folder has no number in its name, its message does
    const QString pokoj = QString::number(numer);
    const fs::path cel = pliki::rozwiaz(KatalogPoczekalni(Sciezka(KatalogDanych), numer) / nazwa.toStdString());
    // The question comes up only when the target exists; any answer but yes returns before the
    // write.
    if (pliki::istnieje(cel)
        && Zapytaj(QStringLiteral("UWAGA: w poczekalni nr ") + pokoj + QStringLiteral(" istnieje już dokument\r\n")
                   + QStringLiteral("o nazwie: ") + nazwa + QStringLiteral(" !\r\n")
                   + QStringLiteral("Czy skasować go i zastąpić nowym ?"))
               != WynikTak)
        return false;
    try {
        ZapiszDoPoczekalni(d, cel, Sciezka(KatalogRoboczy));
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
        // Leaving here skips Zwolnij, so a document that could not be written is not released.
        return false;
    }
    // back in its room: free for every workstation
    trzymane.Zwolnij();
    PokazInformacje(QStringLiteral("Dokument zapisano w poczekalni numer ") + pokoj);
    return true;
}

std::optional<Dokument> WezZPoczekalni(const Dokument& wToku, TrzymanieDokumentu& trzymane)
{
    QString plik;
    if (!WybierzZPoczekalni(plik)) return std::nullopt;
    const QString nazwa = QFileInfo(plik).fileName();
    // With the setting off the document is fetched without a question.
    if (Ustawienia.Lokalne.PytaniePoczekalnia
        && Zapytaj(QStringLiteral("Czy wywołać z Poczekalni do Okna Głównego fakturę\r\n")
                   + QStringLiteral("o nazwie: *** ") + nazwa + QStringLiteral(" *** ?\r\n")
                   + QStringLiteral("Aktualne dane z Okna Głównego będą wówczas zastąpione."))
               != WynikTak)
        return std::nullopt;
    try {
        const DokumentZPoczekalni z = PobierzZPoczekalni(Sciezka(plik), Sciezka(KatalogRoboczy), trzymane);
        // The fetched data goes into a copy, so an exception midway leaves the caller's document
        // as it was. The name is remembered after that, so a failed fetch does not change it.
        Dokument d = wToku;
        PrzeniesZPoczekalni(z, d);
        NazwaWPoczekalni = nazwa;
        return d;
    } catch (const DokumentZajety& e) {
        // Caught ahead of the general handler, so a held document is told as information and not
        // as an error; both ways end with nullopt.
        PokazInformacje(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        PokazBlad(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}
