/*
 * Shows an HTML message kept in a file of the working folder and lets the user delete it for good.
 * The start-up entry looks for the file and opens the window only when it is found, while
 * PokazKomunikat opens it regardless. Each step looks the file up anew instead of sharing a path,
 * so a file gone in between counts as missing. Clicked links pass a check before they reach the
 * shell service.
 */
#include "WyswietlKomunikat.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "OknaBoczne.h"
#include "Pliki.h"
#include "Powloka.h"
#include "Wersja.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The file as spelled on disk, letter case ignored; the default spelling when missing.
QString ZnajdzPlikKomunikatu(bool& istnieje)
{
    const QString folder = QDir(KatalogRoboczy).filePath(QStringLiteral("komunikaty"));
    const auto p = tessavo::pliki::znajdzWKatalogu(std::filesystem::path(folder.toStdString()), "komunikat.txt");
    istnieje = p.has_value();
    return p ? QString::fromStdString(p->string()) : QDir(folder).filePath(QStringLiteral("komunikat.txt"));
}

}  // namespace

QString PlikKomunikatu()
{
    bool istnieje = false;
    return ZnajdzPlikKomunikatu(istnieje);
}

TfrmWyswietlKomunikat::TfrmWyswietlKomunikat(QWidget* rodzic) : QDialog(rodzic)
{
    setObjectName(QStringLiteral("frmWyswietlKomunikat"));
    setWindowTitle(QStringLiteral("Program"));
    resize(760, 480);
    auto* uklad = new QVBoxLayout(this);
    reKomunikat = new QTextBrowser(this);
    reKomunikat->setObjectName(QStringLiteral("reKomunikat"));
    // links go through our check, never followed inside the box
    reKomunikat->setOpenLinks(false);
    reKomunikat->setOpenExternalLinks(false);
    uklad->addWidget(reKomunikat, 1);

    auto* przyciski = new QHBoxLayout;
    bbtnPrzeczytane = new QPushButton(QStringLiteral("Przeczytane - nie pokazuj więcej tego komunikatu"), this);
    bbtnPrzeczytane->setObjectName(QStringLiteral("bbtnPrzeczytane"));
    // Without this, Enter would press this button whenever it had the focus; now Enter goes to the
    // closing button, which leaves the file alone.
    bbtnPrzeczytane->setAutoDefault(false);
    bbtnZamknij = new QPushButton(QStringLiteral("Zamknij to okno"), this);
    bbtnZamknij->setObjectName(QStringLiteral("bbtnZamknij"));
    bbtnZamknij->setDefault(true);
    przyciski->addWidget(bbtnPrzeczytane);
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnZamknij);
    uklad->addLayout(przyciski);

    // anchorClicked is still emitted with link opening switched off, so this slot alone decides
    // what a click does.
    connect(reKomunikat, &QTextBrowser::anchorClicked, this, &TfrmWyswietlKomunikat::OdnosnikKlikniety);
    connect(bbtnZamknij, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbtnPrzeczytane, &QPushButton::clicked, this, &TfrmWyswietlKomunikat::bbtnPrzeczytaneClick);
}

void TfrmWyswietlKomunikat::FormShow()
{
    setWindowTitle(QStringLiteral("Ważny komunikat dotyczący programu Tessavo   ****   Państwa zainstalowana wersja: ")
                   + WersjaProgramu());
    bool istnieje = false;
    const QString plik = ZnajdzPlikKomunikatu(istnieje);
    // The caption is already set by now; without a file the window just stays empty.
    if (!istnieje) return;
    if (const auto linie = CzytajPlikListy(plik)) reKomunikat->setHtml(HtmlKomunikatu(linie->join(u'\n')));
}

void TfrmWyswietlKomunikat::OdnosnikKlikniety(const QUrl& adres)
{
    if (OdnosnikDoOtwarcia(adres)) SerwisPowloki().Otworz(adres.toString());
}

void TfrmWyswietlKomunikat::bbtnPrzeczytaneClick()
{
    if (ZapytajDomyslnieNie(QStringLiteral("Czy na pewno trwale usunąć ten komunikat ?")) == WynikTak) {
        bool istnieje = false;
        const QString plik = ZnajdzPlikKomunikatu(istnieje);
        if (istnieje && !QFile::remove(plik)) PokazBlad(QStringLiteral("Nie można usunąć pliku ") + plik);
    }
    // Closes after either answer. If the user said no, or the removal failed, the file remains and
    // PokazKomunikatGdyJest shows it again.
    accept();
}

void PokazKomunikat()
{
    TfrmWyswietlKomunikat f;
    // Must run before the window is executed: the constructor leaves the text empty and no show
    // event calls this.
    f.FormShow();
    SerwisKomunikatowProgramu().WykonajOkno(f);
}

void PokazKomunikatGdyJest()
{
    bool istnieje = false;
    ZnajdzPlikKomunikatu(istnieje);
    if (istnieje) PokazKomunikat();
}
