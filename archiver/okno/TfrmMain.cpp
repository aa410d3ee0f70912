/*
 * Builds the archiver's window and runs archiving or restoring directly inside the button
 * handlers. A handler asks for a path, marks the window busy, calls the archive library and turns
 * the outcome into a message box; success also fills the label and closes the window, while an
 * error leaves it open for another try. Progress calls coming back from the library pump the event
 * loop so the bar repaints, and the busy flag with the disabled buttons keeps a second run or a
 * close from happening inside the first.
 */
#include "TfrmMain.h"

#include "Archiwum.h"
#include "Komunikaty.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace fs = std::filesystem;
namespace ar = tessavo::archiwum;

namespace {

const QString TytulProgramu = QStringLiteral("Moduł archiwizacji");
const QString FiltrZip = QStringLiteral("archiwum zip (*.zip)");

// toStdString gives UTF-8, which fs::path keeps byte for byte on POSIX systems, so Polish letters
// in a path survive.
fs::path P(const QString& s) { return fs::path(s.toStdString()); }

QString Tekst(const std::exception& e) { return QString::fromStdString(e.what()); }

}  // namespace

void UstawStylEmerald(QApplication& aplikacja)
{
    QStyle* styl = QStyleFactory::create(QStringLiteral("Fusion"));
    // create returns null when the style is not available; the application then keeps its default
    // style and palette.
    if (!styl) return;
    // The application takes ownership of the style, so it is not deleted here.
    aplikacja.setStyle(styl);
    // Starting from Fusion's own palette gives the roles not set below a matching colour.
    QPalette p = styl->standardPalette();
    p.setColor(QPalette::Window, QColor(0xDF, 0xF0, 0xE3));
    p.setColor(QPalette::Button, QColor(0xC8, 0xE6, 0xCF));
    p.setColor(QPalette::Base, QColor(0xF4, 0xFB, 0xF5));
    p.setColor(QPalette::AlternateBase, QColor(0xE6, 0xF4, 0xE9));
    p.setColor(QPalette::Highlight, QColor(0x1E, 0x8C, 0x4E));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // setColor without a group sets the disabled colours too, so the loop for disabled text has to
    // come after these lines.
    p.setColor(QPalette::WindowText, QColor(0x10, 0x30, 0x1C));
    p.setColor(QPalette::ButtonText, QColor(0x10, 0x30, 0x1C));
    // buttons switched off during a run must look it
    for (const auto rola : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        p.setColor(QPalette::Disabled, rola, QColor(0x8A, 0xA5, 0x92));
    aplikacja.setPalette(p);
}

// 5 March 2024 gives a name ending in "_05_03_2024". No extension is added here; the save dialog's
// default suffix supplies it.
QString PropozycjaArchiwum(const QDate& dzien)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can name a folder that was never created, hence the check on disk as well
    // as for an empty string.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("ArchiwumRIDOZIZ_") + dzien.toString(QStringLiteral("dd_MM_yyyy")));
}

// `dialogi` must not be null, as both handlers call it without a test. The window hints are listed
// one by one and leave out the minimize button.
TfrmMain::TfrmMain(const QString& katalogDanych, std::unique_ptr<DialogiPlikow> dialogi, QWidget* rodzic)
    : QWidget(rodzic, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      katalogDanych_(katalogDanych), dialogi_(std::move(dialogi))
{
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral(" Moduł archiwizacji danych 1.2"));
    // main keeps the window on its stack, so Qt must not delete it on close; closing only hides
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* uklad = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* siatka = new QGridLayout(panel);

    // the outcome of a run; no room taken before there is one
    lblInfo = new QLabel(panel);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setVisible(false);
    siatka->addWidget(lblInfo, 0, 0, 1, 3);

    const int rozmiarObrazka = style()->pixelMetric(QStyle::PM_LargeIconSize);
    auto* Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(rozmiarObrazka));
    auto* Image2 = new QLabel(panel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(rozmiarObrazka));

    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Aby zarchiwizować dane programu\r\nRIDOZIZ proszę wcisnąć przycisk"));
    bbtnArchiwizacja = new QPushButton(QStringLiteral("&Archiwizacja"), panel);
    bbtnArchiwizacja->setObjectName(QStringLiteral("bbtnArchiwizacja"));
    bbtnArchiwizacja->setDefault(true);
    bbtnArchiwizacja->setAutoDefault(true);
    siatka->addWidget(Image1, 1, 0);
    siatka->addWidget(Label1, 1, 1);
    siatka->addWidget(bbtnArchiwizacja, 1, 2);

    Label2 = new QLabel(panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("Aby odtworzyć dane z wcześniej\r\nsporządzonego archiwum proszę \r\nwcisnąć przycisk"));
    bbtnDearchiwizacja = new QPushButton(QStringLiteral("Dearchiwzacja"), panel);
    bbtnDearchiwizacja->setObjectName(QStringLiteral("bbtnDearchiwizacja"));
    siatka->addWidget(Image2, 2, 0);
    siatka->addWidget(Label2, 2, 1);
    siatka->addWidget(bbtnDearchiwizacja, 2, 2);

    Label3 = new QLabel(panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("UWAGA: przed uruchomieniem archiwizacji/dearchiwizacji\r\n"
                                   "należy BEZWZGLĘDNIE opuścić program RIDOZIZ.\r\n"
                                   "Jeżeli program działa w sieci lokalnej, to wszyscy\r\n"
                                   "pozostali użytkownicy muszą również opuścić program !"));
    QFont pogrubiona = Label3->font();
    pogrubiona.setBold(true);
    Label3->setFont(pogrubiona);
    siatka->addWidget(Label3, 3, 0, 1, 3);

    cbZWydrukami = new QCheckBox(QStringLiteral("kopiuj wraz z wydrukami RTF"), panel);
    cbZWydrukami->setObjectName(QStringLiteral("cbZWydrukami"));
    cbZWydrukami->setChecked(false);
    // Hidden and unchecked, so a run started by the user leaves the RTF printouts out; the handler
    // still reads the box, so code can switch them on.
    cbZWydrukami->setVisible(false);
    siatka->addWidget(cbZWydrukami, 4, 0, 1, 3);
    uklad->addWidget(panel);

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QStringLiteral("Pomiń wykonywanie archiwizacji"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* wiersz = new QHBoxLayout;
    wiersz->addStretch();
    wiersz->addWidget(BitBtn2);
    uklad->addLayout(wiersz);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    uklad->addWidget(ProgressBar1);
    // Ties the window to the layout's size hint: the user cannot resize it, and it grows by itself
    // when lblInfo appears.
    uklad->setSizeConstraint(QLayout::SetFixedSize);

    connect(bbtnArchiwizacja, &QPushButton::clicked, this, &TfrmMain::bbtnArchiwizacjaClick);
    connect(bbtnDearchiwizacja, &QPushButton::clicked, this, &TfrmMain::bbtnDearchiwizacjaClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmMain::BitBtn2Click);
    // BitBtn2 is the window's cancel button: Escape presses it (not while a run has it disabled)
    auto* anuluj = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(anuluj, &QShortcut::activated, BitBtn2, &QPushButton::click);
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TfrmMain::FormShow()
{
    // Centres on the area left free by task bars. An area of 1920 x 1040 at the origin has its
    // centre at (959, 519) and a 400 x 300 window at (199, 149), so the window moves to (760,
    // 370).
    if (const QScreen* ekran = screen()) move(ekran->availableGeometry().center() - rect().center());
    bbtnArchiwizacja->setFocus();
}

void TfrmMain::ZipForge1OverallProgress(int procent)
{
    // QProgressBar ignores a value outside its range, so without the clamp such a value would
    // leave the bar where it was.
    ProgressBar1->setValue(std::clamp(procent, 0, 100));
    // The handler blocks the normal event loop during a run, so the bar and the window are
    // repainted here. User input stays queued until later; a close request from the window manager
    // can still arrive and is turned away by closeEvent.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmMain::closeEvent(QCloseEvent* e)
{
    if (zajety_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// The flag blocks closing and the disabled buttons block a new run. A handler must call this with
// false on every way out, before its message box and before close(), or closeEvent would refuse
// and the window would stay locked.
void TfrmMain::Zajety(bool zajety)
{
    zajety_ = zajety;
    bbtnArchiwizacja->setEnabled(!zajety);
    bbtnDearchiwizacja->setEnabled(!zajety);
    BitBtn2->setEnabled(!zajety);
}

void TfrmMain::Wynik(const QString& tekst)
{
    lblInfo->setText(tekst);
    lblInfo->setVisible(true);
}

void TfrmMain::bbtnArchiwizacjaClick()
{
    const QString plik = dialogi_->Zapisz(this, QStringLiteral("Utwórz archiwum"), FiltrZip, QStringLiteral("zip"),
                                          PropozycjaArchiwum(QDate::currentDate()));
    // Cancelling leaves before the window is marked busy, so there is nothing to undo.
    if (plik.isEmpty()) return;
    Zajety(true);
    try {
        ar::Archiwizuj(P(katalogDanych_), P(plik), cbZWydrukami->isChecked(),
                       [this](int procent) { ZipForge1OverallProgress(procent); });
    } catch (const std::exception& e) {
        // Catching std::exception, not only BladArchiwizacji, releases the window after a file
        // system or memory error too. The bar keeps its last value until the next run reports
        // progress.
        Zajety(false);
        KomunikatSystemowy(QStringLiteral("Błąd archiwizacji: ") + Tekst(e), TytulProgramu, FlagiBledu);
        return;
    }
    Zajety(false);
    Wynik(QStringLiteral("Pakowanie danych zakończone."));
    KomunikatSystemowy(QStringLiteral("Archiwizacja zakończona powodzeniem."), QStringLiteral("Informacja"),
                       FlagiInformacji);
    // Accepted only because the busy flag is already cleared; as the last window it also ends the
    // event loop in main.
    close();
}

void TfrmMain::bbtnDearchiwizacjaClick()
{
    const int odp = KomunikatSystemowy(
        QStringLiteral("DEARCHIWIZACJA powinna być wykonywana ze szczególną ostrożnością. Powoduje ona bowiem "
                       "USUNIĘCIE bieżących danych. Decyzję o jej wykonaniu użytkownik podejmuje NA WŁASNĄ "
                       "ODPOWIEDZIALNOŚĆ.\r\n\r\nCzy na pewno kontynuować ?"),
        QStringLiteral("*** UWAGA !!! ***"), PrzyciskiTakNie | IkonaWykrzyknik | DomyslnyDrugi);
    // The question comes before the file picker, and any answer but WynikTak ends here with no
    // folder touched.
    if (odp != WynikTak) return;
    const QString plik = dialogi_->Otworz(this, QStringLiteral("Odtworzenie danych z archiwum"), FiltrZip,
                                          QStringLiteral("zip"));
    if (plik.isEmpty()) return;
    Zajety(true);
    // Declared outside the try block because the closing message below still needs it.
    fs::path stare;
    try {
        stare = ar::Dearchiwizuj(P(katalogDanych_), P(plik), [this](int procent) { ZipForge1OverallProgress(procent); });
    } catch (const std::exception& e) {
        Zajety(false);
        KomunikatSystemowy(QStringLiteral("Błąd dearchiwizacji: ") + Tekst(e), TytulProgramu, FlagiBledu);
        return;
    }
    Zajety(false);
    Wynik(QStringLiteral("Dearchiwizacja danych zakończona."));
    QString tekst = QStringLiteral("Dearchiwizacja zakończona powodzeniem.");
    // Empty when there was no data folder before the restore; the message then names no place for
    // old data.
    if (!stare.empty())
        tekst += QStringLiteral("\r\nPoprzednie dane zachowano w folderze ") + QString::fromStdString(stare.string());
    KomunikatSystemowy(tekst, QStringLiteral("Informacja"), FlagiInformacji);
    close();
}

void TfrmMain::BitBtn2Click() { close(); }
