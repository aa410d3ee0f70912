/*
 * Edits a correction note in a fixed-size window and saves, loads, previews or prints it. The
 * fields are the working copy: Nota() gathers them into one value for saving, preview and
 * printing, and PokazNote puts a loaded value back. The multi-line fields are held to five lines
 * by an event filter that checks them after a key is released. EdytujNoteKorygujaca fills the
 * parties from '#'-separated texts and runs the window; closing it asks first, and a note not
 * saved to a file is gone afterwards.
 */
#include "NotaKorygujaca.h"

#include "Katalogi.h"
#include "Komunikaty.h"
#include "NotaWydruk.h"
#include "OknaKomunikatow.h"
#include "Pomocnicze.h"
#include "PrintDrv.h"
#include "Ustawienia.h"
#include "Drukuj.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The form used for preview and printing. It is appended to KatalogFormularzy with no separator,
// so that path has to end with one.
const QString NazwaWzoru = QStringLiteral("Notakor.not");

QLabel* Etykieta(const QString& tekst, QWidget* rodzic, bool gruba = false)
{
    auto* l = new QLabel(tekst, rodzic);
    if (gruba) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Builds one of the five-line fields, with the look and key behaviour they share.
QPlainTextEdit* Memo(const char* nazwa, QWidget* rodzic)
{
    auto* m = new QPlainTextEdit(rodzic);
    m->setObjectName(QLatin1String(nazwa));
    // colour value 16777177 of the form: BGR FF FF D9
    QPalette p = m->palette();
    // QColor takes red first, so the low byte D9 of the BGR value is the red part.
    p.setColor(QPalette::Base, QColor(0xD9, 0xFF, 0xFF));
    m->setPalette(p);
    // Tab goes on to the next field instead of putting a tab character into the text.
    m->setTabChangesFocus(true);
    // Without wrapping, one line on screen is one text block, which is what OgraniczWiersze
    // counts.
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for five lines of the current font, plus 12 pixels beyond the text.
    m->setFixedHeight(m->fontMetrics().lineSpacing() * 5 + 12);
    return m;
}

// A date field that starts at today's date, with a pop-up calendar.
QDateEdit* Data(const char* nazwa, QWidget* rodzic)
{
    auto* d = new QDateEdit(QDate::currentDate(), rodzic);
    d->setObjectName(QLatin1String(nazwa));
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

QStringList Wiersze(const QPlainTextEdit* m)
{
    const QString t = m->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty field is turned
    // into an empty list here. Blank lines between others are kept.
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

// Resets the cursor and both scroll bars, so that a field filled or cut by the program shows its
// beginning.
void NaPoczatek(QPlainTextEdit* m)
{
    m->moveCursor(QTextCursor::Start);
    m->verticalScrollBar()->setValue(0);
    m->horizontalScrollBar()->setValue(0);
}

// Brings the list to exactly WierszyPolaNoty lines: a shorter one is padded with blank lines, a
// longer one is cut. The list is passed by value, so the padding does not reach the caller's note.
void UstawPiecWierszy(QPlainTextEdit* m, QStringList w)
{
    while (w.size() < tessavo::WierszyPolaNoty) w << QString();
    m->setPlainText(w.mid(0, tessavo::WierszyPolaNoty).join(u'\n'));
    NaPoczatek(m);
}

}  // namespace

// Creates the preview object together with the window, so repeated previews use the same one.
TfrmNotaKorygujaca::TfrmNotaKorygujaca(QWidget* wlasciciel)
    : QDialog(wlasciciel), Podglad(tessavo::wydruk::UtworzPodgladNoty())
{
    setObjectName(QStringLiteral("frmNotaKorygujaca"));
    setWindowTitle(QStringLiteral("Nota korygująca"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* uklad = new QVBoxLayout(this);

    auto* gora = new QGridLayout;
    edtNumerNoty = new QLineEdit(this);
    edtNumerNoty->setObjectName(QStringLiteral("edtNumerNoty"));
    edtMiejscowosc = new QLineEdit(this);
    edtMiejscowosc->setObjectName(QStringLiteral("edtMiejscowosc"));
    dtpDataWystaw = Data("dtpDataWystaw", this);
    gora->addWidget(Etykieta(QStringLiteral("Nota korygująca nr "), this, true), 0, 0);
    gora->addWidget(edtNumerNoty, 0, 1);
    gora->addWidget(Etykieta(QStringLiteral("Miejscowość"), this), 0, 2);
    gora->addWidget(edtMiejscowosc, 0, 3);
    gora->addWidget(Etykieta(QStringLiteral("Data wystawienia"), this), 0, 4);
    gora->addWidget(dtpDataWystaw, 0, 5);
    uklad->addLayout(gora);

    auto* strony = new QGridLayout;
    memWystawca = Memo("memWystawca", this);
    memOdbiorca = Memo("memOdbiorca", this);
    strony->addWidget(Etykieta(QStringLiteral("Wystawca noty"), this), 0, 0);
    strony->addWidget(Etykieta(QStringLiteral("Odbiorca noty"), this), 0, 1);
    strony->addWidget(memWystawca, 1, 0);
    strony->addWidget(memOdbiorca, 1, 1);
    uklad->addLayout(strony);

    auto* grupa = new QGroupBox(QStringLiteral("Dane ridoziz, której dotyczy nota korygująca"), this);
    // bold title only: a style of the group box itself, not inherited by its controls
    grupa->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    auto* g = new QGridLayout(grupa);
    edtNumerRidoziz = new QLineEdit(grupa);
    edtNumerRidoziz->setObjectName(QStringLiteral("edtNumerRidoziz"));
    dtpDataRidoziz = Data("dtpDataRidoziz", grupa);
    SpeedButton1 = new QPushButton(QStringLiteral("Zamiana"), grupa);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    memSprzedawca = Memo("memSprzedawca", grupa);
    memNabywca = Memo("memNabywca", grupa);
    auto* wiersz = new QHBoxLayout;
    wiersz->addWidget(Etykieta(QStringLiteral("Numer dokumentu"), grupa));
    wiersz->addWidget(edtNumerRidoziz, 1);
    wiersz->addWidget(Etykieta(QStringLiteral("Data"), grupa));
    wiersz->addWidget(dtpDataRidoziz);
    wiersz->addWidget(SpeedButton1);
    g->addLayout(wiersz, 0, 0, 1, 2);
    g->addWidget(Etykieta(QStringLiteral("Sprzedawca"), grupa), 1, 0);
    g->addWidget(Etykieta(QStringLiteral("Nabywca"), grupa), 1, 1);
    g->addWidget(memSprzedawca, 2, 0);
    g->addWidget(memNabywca, 2, 1);
    uklad->addWidget(grupa);

    auto* tresc = new QGridLayout;
    memKorygowana = Memo("memKorygowana", this);
    memPrawidlowa = Memo("memPrawidlowa", this);
    tresc->addWidget(Etykieta(QStringLiteral("Treść korygowana"), this, true), 0, 0);
    tresc->addWidget(Etykieta(QStringLiteral("Treść prawidłowa"), this, true), 0, 1);
    tresc->addWidget(memKorygowana, 1, 0);
    tresc->addWidget(memPrawidlowa, 1, 1);
    uklad->addLayout(tresc);

    auto* przyciski = new QHBoxLayout;
    auto przycisk = [&](const QString& tekst, const char* nazwa, bool gruby = false) {
        auto* b = new QPushButton(tekst, this);
        b->setObjectName(QLatin1String(nazwa));
        // Keeps these buttons from becoming the dialog's default, so Enter in a one-line field
        // cannot start printing or close the note.
        b->setAutoDefault(false);
        if (gruby) {
            QFont f = b->font();
            f.setBold(true);
            b->setFont(f);
        }
        przyciski->addWidget(b);
        return b;
    };
    bbtnDrukuj = przycisk(QStringLiteral("&Drukuj"), "bbtnDrukuj", true);
    bbtnPodglad = przycisk(QStringLiteral("&Podgląd wydruku"), "bbtnPodglad");
    bbtnOtworz = przycisk(QStringLiteral("Otwórz z pliku"), "bbtnOtworz");
    bbtnZapisz = przycisk(QStringLiteral("Zapisz do pliku"), "bbtnZapisz");
    przyciski->addStretch();
    bbtnZamknij = przycisk(QStringLiteral("&Zamknij"), "bbtnZamknij");
    uklad->addLayout(przyciski);

    // Never shown: it holds one text while SpeedButton1Click swaps two fields.
    memTemp = new QPlainTextEdit(this);
    memTemp->setObjectName(QStringLiteral("memTemp"));
    memTemp->hide();

    // The six visible multi-line fields are watched for the line limit; memTemp is not, as nobody
    // types into it.
    for (QPlainTextEdit* m : {memWystawca, memOdbiorca, memSprzedawca, memNabywca, memKorygowana, memPrawidlowa})
        m->installEventFilter(this);

    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmNotaKorygujaca::SpeedButton1Click);
    connect(bbtnZapisz, &QPushButton::clicked, this, &TfrmNotaKorygujaca::bbtnZapiszClick);
    connect(bbtnOtworz, &QPushButton::clicked, this, &TfrmNotaKorygujaca::bbtnOtworzClick);
    connect(bbtnPodglad, &QPushButton::clicked, this, &TfrmNotaKorygujaca::bbtnPodgladClick);
    connect(bbtnDrukuj, &QPushButton::clicked, this, &TfrmNotaKorygujaca::bbtnDrukujClick);
    connect(bbtnZamknij, &QPushButton::clicked, this, &TfrmNotaKorygujaca::reject);
    // Comes last, when the layouts are filled and sizeHint covers the controls; the width is at
    // least 720.
    setFixedSize(sizeHint().expandedTo(QSize(720, 0)));
}

TfrmNotaKorygujaca::~TfrmNotaKorygujaca() = default;

// Takes a snapshot of the fields as they stand, so saving, preview and printing also see edits not
// yet saved to a file.
tessavo::Nota TfrmNotaKorygujaca::Nota() const
{
    tessavo::Nota n;
    n.NumerNoty = edtNumerNoty->text();
    n.Miejscowosc = edtMiejscowosc->text();
    n.DataWystawienia = dtpDataWystaw->date();
    n.Wystawca = Wiersze(memWystawca);
    n.Odbiorca = Wiersze(memOdbiorca);
    n.NumerFaktury = edtNumerRidoziz->text();
    n.DataFaktury = dtpDataRidoziz->date();
    n.Sprzedawca = Wiersze(memSprzedawca);
    n.Nabywca = Wiersze(memNabywca);
    n.Korygowana = Wiersze(memKorygowana);
    n.Prawidlowa = Wiersze(memPrawidlowa);
    return n;
}

// The reverse of Nota(): a field added to one must be added to the other, or it is lost between
// saving and opening.
void TfrmNotaKorygujaca::PokazNote(const tessavo::Nota& n)
{
    edtNumerNoty->setText(n.NumerNoty);
    edtMiejscowosc->setText(n.Miejscowosc);
    dtpDataWystaw->setDate(n.DataWystawienia);
    UstawPiecWierszy(memWystawca, n.Wystawca);
    UstawPiecWierszy(memOdbiorca, n.Odbiorca);
    edtNumerRidoziz->setText(n.NumerFaktury);
    dtpDataRidoziz->setDate(n.DataFaktury);
    UstawPiecWierszy(memSprzedawca, n.Sprzedawca);
    UstawPiecWierszy(memNabywca, n.Nabywca);
    UstawPiecWierszy(memKorygowana, n.Korygowana);
    UstawPiecWierszy(memPrawidlowa, n.Prawidlowa);
}

void TfrmNotaKorygujaca::OgraniczWiersze(QPlainTextEdit* memo)
{
    // Counts text blocks, and an empty last line counts too: five lines with an Enter after the
    // fifth already make six.
    if (memo->document()->blockCount() < 6) return;
    // The line removed is the last one of the text, wherever the cursor is. With five full lines,
    // Enter in the second makes six blocks, and the former fifth line goes.
    QTextCursor c(memo->document()->lastBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    // the line and the line break before it
    c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    // Taking the line break along brings six blocks down to five; removing the text alone would
    // leave an empty sixth line and the limit would still be exceeded.
    c.removeSelectedText();
    PokazInformacje(QStringLiteral("W tym polu można wpisać maksymalnie 5 wierszy"));
    NaPoczatek(memo);
}

// Swaps seller and buyer, for a note whose issuer was the buyer on the corrected document.
void TfrmNotaKorygujaca::SpeedButton1Click()
{
    memTemp->setPlainText(memSprzedawca->toPlainText());
    memSprzedawca->setPlainText(memNabywca->toPlainText());
    memNabywca->setPlainText(memTemp->toPlainText());
    memTemp->clear();
}

// One dialog for both directions. Returns the chosen path, or an empty string when the user
// cancels, which both callers take as a quiet end.
QString TfrmNotaKorygujaca::WybierzPlik(bool zapis)
{
    QFileDialog okno(this);
    okno.setObjectName(zapis ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    okno.setWindowTitle(zapis ? QStringLiteral("Zapisz plik noty korygującej")
                              : QStringLiteral("Otwórz plik noty korygującej"));
    okno.setNameFilter(QStringLiteral("Nota korygująca (*.nota)"));
    // Added when the typed name has no extension, so the suggested "Nota" becomes "Nota.nota".
    okno.setDefaultSuffix(QStringLiteral("nota"));
    okno.selectFile(QStringLiteral("Nota"));
    okno.setAcceptMode(zapis ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, while opening insists on an existing file.
    okno.setFileMode(zapis ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (SerwisKomunikatowProgramu().WykonajOkno(okno) != QDialog::Accepted) return {};
    const QStringList pliki = okno.selectedFiles();
    return pliki.isEmpty() ? QString() : pliki.first();
}

void TfrmNotaKorygujaca::bbtnZapiszClick()
{
    const QString plik = WybierzPlik(true);
    if (plik.isEmpty()) return;
    try {
        // A BladNoty carries its own text for the user; the return in the handler keeps the
        // success message from following the error.
        tessavo::ZapiszNote(plik, Nota());
    } catch (const tessavo::BladNoty& e) {
        PokazBlad(e.tekst());
        return;
    }
    PokazInformacje(QStringLiteral("Plik noty korygującej został poprawnie zapisany"));
}

void TfrmNotaKorygujaca::bbtnOtworzClick()
{
    const QString plik = WybierzPlik(false);
    if (plik.isEmpty()) return;
    try {
        // the whole file is read and checked before any field changes
        PokazNote(tessavo::CzytajNote(plik));
    } catch (const tessavo::BladNoty& e) {
        PokazBlad(e.tekst());
    }
}

void TfrmNotaKorygujaca::bbtnPodgladClick()
{
    // Previews the current fields, so the note need not be saved first.
    tessavo::wydruk::PodgladNoty(*Podglad, Ustawienia, Nota(), KatalogFormularzy + NazwaWzoru);
}

void TfrmNotaKorygujaca::bbtnDrukujClick()
{
    // Asked before the printer object is created, so a refusal leaves nothing to undo.
    if (Zapytaj(QStringLiteral("Czy wydrukować notę korygującą ?")) != WynikTak) return;
    QPrinter drukarka(QPrinter::HighResolution);
    // The printer has to be set up before DrukujNote starts drawing on it.
    UstawDrukarkeWydruku(drukarka, PlikPDF);
    tessavo::wydruk::DrukujNote(drukarka, Ustawienia, Nota(), KatalogFormularzy + NazwaWzoru);
}

// The one way out of the window: the "Zamknij" button, the Escape key and closeEvent all arrive
// here, so the question is asked whichever is used.
void TfrmNotaKorygujaca::reject()
{
    if (Zapytaj(QStringLiteral("Czy na pewno opuścić edycję noty ?")) == WynikTak) QDialog::reject();
}

void TfrmNotaKorygujaca::closeEvent(QCloseEvent* zdarzenie)
{
    // The close request is refused first and the decision left to reject(); after a "no" the
    // window stays open with its contents.
    zdarzenie->ignore();
    reject();
}

bool TfrmNotaKorygujaca::eventFilter(QObject* obiekt, QEvent* zdarzenie)
{
    // Checked on release, because the key press has by then changed the text. The event is still
    // passed on, so the field handles it as usual.
    if (zdarzenie->type() == QEvent::KeyRelease)
        if (auto* m = qobject_cast<QPlainTextEdit*>(obiekt)) OgraniczWiersze(m);
    return QDialog::eventFilter(obiekt, zdarzenie);
}

// The texts come as '#'-separated elements: five lines of a party and, for the issuer, the town as
// the sixth.
void EdytujNoteKorygujaca(const QString& wystawca, const QString& odbiorca)
{
    TfrmNotaKorygujaca f(WlascicielOkna());
    QString reszta = wystawca;
    QStringList linie;
    // Five elements are cut off whether empty or not, so that the next one is the town; the empty
    // ones merely add no line. "Firma#ul. Polna 1###00-001 Miasto#Miasto" gives three lines and
    // the town "Miasto".
    for (int i = 0; i < 5; ++i) {
        const QString e = WytnijElement(reszta, u'#').trimmed();
        if (!e.isEmpty()) linie << e;
    }
    f.edtMiejscowosc->setText(WytnijElement(reszta, u'#').trimmed());
    f.memWystawca->setPlainText(linie.join(u'\n'));
    reszta = odbiorca;
    linie.clear();
    // The same five elements for the recipient; anything after them is not used.
    for (int i = 0; i < 5; ++i) {
        const QString e = WytnijElement(reszta, u'#').trimmed();
        if (!e.isEmpty()) linie << e;
    }
    f.memOdbiorca->setPlainText(linie.join(u'\n'));
    // A starting guess for the corrected document: the issuer as seller and the recipient as
    // buyer. "Zamiana" exchanges them when it was the other way round.
    f.memSprzedawca->setPlainText(f.memWystawca->toPlainText());
    f.memNabywca->setPlainText(f.memOdbiorca->toPlainText());
    // Returns when the window closes, and its result is not used: whatever should outlast the
    // window has been saved or printed from inside it.
    SerwisKomunikatowProgramu().WykonajOkno(f);
}
