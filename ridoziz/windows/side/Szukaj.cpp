/*
 * Walks a table record by record in search of a text and leaves it on the first match or puts it
 * back where it started. SzukajWTabeli runs the dialog over the caller's table and reads the
 * outcome from znaleziono(), not from the dialog's result. SzukajWSlowniku does the same with a
 * shared text, and ZacznijSzukanie, called before it, may note that the current record is to be
 * examined as well. The scan runs inside the click handler and pumps events, so other handlers can
 * run in the middle of it.
 */
#include "Szukaj.h"

#include "Komunikaty.h"
#include "OknaBoczne.h"
#include "Tabela.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace xb = tessavo::xbase;

TSzukajFrm::TSzukajFrm(xb::Tabela& tabela, bool zBiezacym, QWidget* rodzic)
    : QDialog(rodzic), tabela_(tabela), zBiezacym_(zBiezacym)
{
    setObjectName(QStringLiteral("SzukajFrm"));
    setWindowTitle(QStringLiteral("Wyszukiwanie"));
    resize(420, 110);
    auto* uklad = new QVBoxLayout(this);
    auto* wiersz = new QHBoxLayout;
    auto* etykieta = new QLabel(QStringLiteral("Szukaj:"), this);
    edtSzukaj = new QLineEdit(this);
    edtSzukaj->setObjectName(QStringLiteral("edtSzukaj"));
    etykieta->setBuddy(edtSzukaj);
    wiersz->addWidget(etykieta);
    wiersz->addWidget(edtSzukaj, 1);
    uklad->addLayout(wiersz);

    auto* przyciski = new QHBoxLayout;
    bbtnSzukaj = new QPushButton(QStringLiteral("Szukaj"), this);
    bbtnSzukaj->setObjectName(QStringLiteral("bbtnSzukaj"));
    bbtnSzukaj->setDefault(true);
    bbtnPrzerwij = new QPushButton(QStringLiteral("Przerwij"), this);
    bbtnPrzerwij->setObjectName(QStringLiteral("bbtnPrzerwij"));
    bbtnPrzerwij->setAutoDefault(false);
    bbtnPrzerwij->setEnabled(false);
    bbtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    bbtnAnuluj->setObjectName(QStringLiteral("bbtnAnuluj"));
    bbtnAnuluj->setAutoDefault(false);
    przyciski->addStretch(1);
    przyciski->addWidget(bbtnSzukaj);
    przyciski->addWidget(bbtnPrzerwij);
    przyciski->addWidget(bbtnAnuluj);
    uklad->addLayout(przyciski);

    connect(bbtnSzukaj, &QPushButton::clicked, this, &TSzukajFrm::bbtnSzukajClick);
    connect(bbtnPrzerwij, &QPushButton::clicked, this, &TSzukajFrm::bbtnPrzerwijClick);
    connect(bbtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TSzukajFrm::reject()
{
    // closing the window while it searches stops the search first
    if (trwa_) {
        // Escape and the title-bar close both arrive here; the loop sees the flag, the table is
        // put back and the dialog closes through accept().
        przerwij_ = true;
        return;
    }
    QDialog::reject();
}

void TSzukajFrm::bbtnSzukajClick()
{
    // processEvents below can deliver another click before the scan has ended.
    if (trwa_) return;
    trwa_ = true;
    przerwij_ = false;
    bbtnSzukaj->setEnabled(false);
    bbtnAnuluj->setEnabled(false);
    bbtnPrzerwij->setEnabled(true);

    const QString szukany = edtSzukaj->text();
    const bool pusta = tabela_.eof();
    const xb::Zakladka start = tabela_.zakladka();
    bool znaleziono = false;
    bool blad = false;
    if (!pusta) try {
        // the window stays responsive ("Przerwij") without paying for events on every record
        QElapsedTimer zegar;
        bool pierwszy = true;
        bool biezacy = zBiezacym_;
        while (true) {
            // The first pass pumps events at once, so the changed buttons can be drawn and the
            // timer is started before elapsed() is read; later passes do it once 50 ms have gone
            // by.
            if (pierwszy || zegar.elapsed() >= 50) {
                QCoreApplication::processEvents();
                zegar.start();
                pierwszy = false;
            }
            if (przerwij_) break;
            // With zBiezacym the first pass examines the record the table stands on; otherwise it
            // steps first. Standing on record 5, the scan begins with 5 or with the one that
            // follows it.
            if (biezacy)
                biezacy = false;
            else
                tabela_.nastepny();
            if (tabela_.eof()) break;
            if (RekordZawiera(tabela_.rekord(), szukany)) {
                znaleziono = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        // a record that cannot be read ends the search where it started
        blad = true;
        znaleziono = false;
        PokazBlad(QString::fromStdString(e.what()));
    }
    if (!znaleziono && !pusta) {
        try {
            // A failed return is swallowed so that the dialog still closes.
            tabela_.idzDoZakladki(start);
        } catch (const std::exception&) {
        }
    }
    trwa_ = false;
    znaleziono_ = znaleziono;
    // A table already at its end skips the scan and gets this message too; a stop or an error does
    // not.
    if (!znaleziono && !przerwij_ && !blad)
        PokazInformacje(QStringLiteral("Niestety, nie znaleziono szukanej informacji"),
                        QStringLiteral("Szukanie zakończone"));
    // A finished run closes the dialog whether or not it found a match, so the disabled buttons
    // are not restored.
    accept();
}

bool SzukajWTabeli(xb::Tabela& tabela, QString& szukany, bool zBiezacym, QWidget* rodzic)
{
    TSzukajFrm f(tabela, zBiezacym, rodzic);
    f.edtSzukaj->setText(szukany);
    f.edtSzukaj->selectAll();
    SerwisKomunikatowProgramu().WykonajOkno(f);
    szukany = f.edtSzukaj->text();
    return f.znaleziono();
}

namespace {

// The first record a dictionary window moved to for a search from the start.
struct Poczatek {
    std::string plik;
    uint32_t rekord = 0;
};
// A note for one search, shared by ZacznijSzukanie and SzukajWSlowniku; an empty plik means there
// is none.
Poczatek poczatek;

}  // namespace

void ZacznijSzukanie(xb::Tabela& tabela, bool odPoczatku)
{
    poczatek = {};
    if (!odPoczatku) return;
    tabela.pierwszy();
    if (!tabela.eof()) poczatek = {tabela.sciezka().string(), tabela.numerRekordu()};
}

bool SzukajWSlowniku(xb::Tabela& tabela, QWidget* rodzic)
{
    // The note counts only for the same file with the table still on the noted record: noted on
    // record 1 and moved to 8 since, the search starts after 8.
    const bool zBiezacym = !poczatek.plik.empty() && poczatek.plik == tabela.sciezka().string() && !tabela.eof()
                           && tabela.numerRekordu() == poczatek.rekord;
    // Cleared before the search, so the next one starts after the current record and does not stop
    // on the same match again.
    poczatek = {};
    return SzukajWTabeli(tabela, SzukanyTekst, zBiezacym, rodzic);
}
