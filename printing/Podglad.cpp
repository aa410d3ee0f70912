/*
 * Shows pages recorded by the print engine, and the progress of a job. The preview holds no page
 * data: it borrows the engine, sets its scale, lends it page_ as a canvas and has it replay
 * CurrentPage. A zoom change runs through ApplyZoom, which makes a new bitmap; a page change runs
 * through ShowPage, which repaints the present one. The canvas is given back after each drawing,
 * because page_ may be replaced next. The progress window handles waiting events at each update,
 * which is how a cancel click reaches the engine during a run.
 */
#include "Podglad.h"

#include "Komunikaty.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace tessavo::wydruk {

// Builds the window but draws nothing yet: the first page appears in showEvent, once the engine
// has finished recording. The engine pointer is borrowed and has to stay valid for the life of the
// window.
TPreviewForm::TPreviewForm(TMWPrintObject* engine) : engine_(engine)
{
    setObjectName(QStringLiteral("TPreviewForm"));
    setWindowTitle(QStringLiteral("Wydruk"));
    setWindowState(Qt::WindowMaximized);
    setMinimumWidth(480);
    NormalPixelsPerInch = engine->NormalPixelsPerInch();

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(28);
    auto* pasek = new QHBoxLayout(Panel2);
    pasek->setContentsMargins(4, 0, 4, 0);
    CloseBtn = new QPushButton(QStringLiteral("&Zamknij"), Panel2);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // Without this a QDialog could take Enter as a click on this button, while Enter is needed for
    // the page number field.
    CloseBtn->setAutoDefault(false);
    ZoomLabel = new QLabel(QStringLiteral("Skala"), Panel2);
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    ZoomFactor = new QComboBox(Panel2);
    ZoomFactor->setObjectName(QStringLiteral("ZoomFactor"));
    ZoomFactor->addItems({"60 %", "70 %", "80 %", "90 %", "100 %"});
    auto przycisk = [this](const char* nazwa, const QString& tekst, const QString& podpowiedz) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setText(tekst);
        b->setToolTip(podpowiedz);
        return b;
    };
    FirstPage = przycisk("FirstPage", QStringLiteral("|<"), QStringLiteral("Pierwsza strona"));
    PrevPage = przycisk("PrevPage", QStringLiteral("<"), QStringLiteral("Poprzednia strona"));
    PgNumb = new QLineEdit(Panel2);
    PgNumb->setObjectName(QStringLiteral("PgNumb"));
    PgNumb->setFixedWidth(35);
    // The pattern also accepts an empty field, so editingFinished is still emitted for it and
    // pageNumberEntered can put a page number back.
    PgNumb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), PgNumb));
    NextPage = przycisk("NextPage", QStringLiteral(">"), QStringLiteral("Następna strona"));
    LastPage = przycisk("LastPage", QStringLiteral(">|"), QStringLiteral("Ostatnia strona"));
    PrintBtn = new QPushButton(QStringLiteral("&Drukuj"), Panel2);
    PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
    PrintBtn->setAutoDefault(false);
    PrintBtn->hide();
    for (QWidget* w : {static_cast<QWidget*>(CloseBtn), static_cast<QWidget*>(ZoomLabel),
                       static_cast<QWidget*>(ZoomFactor), static_cast<QWidget*>(FirstPage),
                       static_cast<QWidget*>(PrevPage), static_cast<QWidget*>(PgNumb), static_cast<QWidget*>(NextPage),
                       static_cast<QWidget*>(LastPage), static_cast<QWidget*>(PrintBtn)})
        pasek->addWidget(w);
    pasek->addStretch();

    PreviewPane = new QScrollArea(this);
    PreviewPane->setObjectName(QStringLiteral("PreviewPane"));
    PreviewPane->setBackgroundRole(QPalette::Dark);
    PreviewPane->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    DisplayPage = new QLabel;
    DisplayPage->setObjectName(QStringLiteral("DisplayPage"));
    DisplayPage->setGeometry(10, 10, 2000, 2000);
    PreviewPane->setWidget(DisplayPage);

    auto* uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(Panel2);
    uklad->addWidget(PreviewPane);

    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from the user's choice only. Code that calls setCurrentIndex has
    // to call ApplyZoom itself, as showEvent and key do.
    connect(ZoomFactor, &QComboBox::activated, this, [this] { ApplyZoom(); });
    connect(FirstPage, &QToolButton::clicked, this, [this] { ShowPage(1); });
    connect(PrevPage, &QToolButton::clicked, this, [this] {
        if (CurrentPage > 1) ShowPage(CurrentPage - 1);
    });
    connect(NextPage, &QToolButton::clicked, this, [this] {
        if (CurrentPage < engine_->TotalPages()) ShowPage(CurrentPage + 1);
    });
    connect(LastPage, &QToolButton::clicked, this, [this] { ShowPage(engine_->TotalPages()); });
    connect(PgNumb, &QLineEdit::editingFinished, this, &TPreviewForm::pageNumberEntered);
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        KursorOczekiwania kursor;
        // The zoom is put back after printing, so that the engine's scale again fits the bitmap on
        // the screen.
        const float skala = engine_->GetScale();
        engine_->SetScale(1);
        engine_->PrintFromPreview();
        engine_->SetScale(skala);
    });

    // the form sees every key first
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

TPreviewForm::~TPreviewForm() = default;

// The paper size is asked from the engine at each use, with the sides already swapped for
// landscape, so a changed orientation takes effect at the next ApplyZoom.
float TPreviewForm::paperW() const
{
    return engine_->PageWidthInches();
}

float TPreviewForm::paperH() const { return engine_->PageHeightInches(); }

// Fractions are cut off: 8.3 inches at 96 pixels per inch give 796. ApplyZoom rounds instead and
// makes a bitmap of 797 pixels at full scale.
int TPreviewForm::GetWidth() const { return int(float(NormalPixelsPerInch) * paperW()); }
int TPreviewForm::GetHeight() const { return int(float(NormalPixelsPerInch) * paperH()); }

// Each showing starts at page 1 with the zoom step in StartPercent, held to the five entries of
// the list. The navigation controls are visible only when the engine's Tag is 1. ApplyZoom must
// follow setCurrentIndex, which by itself draws nothing.
void TPreviewForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    const bool nawigacja = engine_->Tag == 1;
    for (QWidget* w : {static_cast<QWidget*>(FirstPage), static_cast<QWidget*>(PrevPage),
                       static_cast<QWidget*>(PgNumb), static_cast<QWidget*>(NextPage), static_cast<QWidget*>(LastPage)})
        w->setVisible(nawigacja);
    ZoomFactor->setCurrentIndex(std::clamp(StartPercent, 0, 4));
    CurrentPage = 1;
    PgNumb->setText(QStringLiteral("1"));
    LastPage->setToolTip(QStringLiteral("Ostatnia strona (%1)").arg(engine_->TotalPages()));
    ApplyZoom();
    updateButtons();
}

void TPreviewForm::ApplyZoom()
{
    const float skala = TMWPrintObject::ZoomFactor(ZoomFactor->currentIndex());
    DisplayPage->hide();
    const int w = int(std::lround(skala * float(NormalPixelsPerInch) * paperW()));
    const int h = int(std::lround(skala * float(NormalPixelsPerInch) * paperH()));
    page_ = QImage(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    // fonts follow the zoom through the image's resolution
    const int dpi = std::max(1, int(skala * float(NormalPixelsPerInch)));
    // Point-sized fonts are turned into pixels by the resolution of the device. At step 0 it is 49
    // dots per inch, stored as 1929 dots per metre, so the letters shrink along with the
    // positions.
    page_.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    page_.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The scale has to be set before the replay, because positions are multiplied by it when they
    // become pixels.
    engine_->SetScale(skala);
    CopyCurrentCanvas();
    DisplayPage->show();
    layoutPage();
}

// Replays the current page on a white bitmap and copies the result to the label. Errors of single
// commands are reported inside PrintPage; whatever still gets out is reported here and thrown on.
// On both paths the canvas is released, so no painter stays active on page_ when ApplyZoom assigns
// a new image.
void TPreviewForm::CopyCurrentCanvas()
{
    page_.fill(Qt::white);
    try {
        engine_->SetPrnPrinter(&page_);
        if (engine_->Pages()) engine_->PrintPage(engine_->Pages()->Get(CurrentPage), CurrentPage);
        engine_->ReleaseCanvas();
    } catch (...) {
        engine_->ReleaseCanvas();
        PokazBlad(QStringLiteral("There was an error displaying the page."));
        throw;
    }
    // The pixmap is a copy, so the label keeps the old page until this line, even while page_ is
    // being painted over.
    DisplayPage->setPixmap(QPixmap::fromImage(page_));
    DisplayPage->resize(page_.size());
}

// Page number 0 stands for no page. The engine calls this before it frees the recorded pages, so
// the window stops showing a page that is about to vanish.
void TPreviewForm::Abort()
{
    CurrentPage = 0;
    page_.fill(Qt::white);
    DisplayPage->clear();
}

// Any number is accepted and held to the existing pages: with three pages, 9 shows page 3 and 0
// shows page 1. The field is rewritten with the number really shown. The bitmap keeps its size, as
// the zoom does not change here.
void TPreviewForm::ShowPage(int number)
{
    const int razem = std::max(1, engine_->TotalPages());
    CurrentPage = std::clamp(number, 1, razem);
    PgNumb->setText(QString::number(CurrentPage));
    CopyCurrentCanvas();
    layoutPage();
    updateButtons();
}

void TPreviewForm::updateButtons()
{
    const int razem = engine_->TotalPages();
    FirstPage->setEnabled(CurrentPage > 1);
    PrevPage->setEnabled(CurrentPage > 1);
    NextPage->setEnabled(CurrentPage < razem);
    LastPage->setEnabled(CurrentPage < razem);
}

// An empty field counts as page 1. Digits alone can still fail when the number does not fit an
// int, such as 99999999999; then the page on the screen stays and the field keeps its text.
void TPreviewForm::pageNumberEntered()
{
    if (PgNumb->text().isEmpty()) PgNumb->setText(QStringLiteral("1"));
    bool ok = false;
    const int n = PgNumb->text().toInt(&ok);
    if (!ok) {
        PokazBlad(QStringLiteral("Error in page number.\r\n") + PgNumb->text());
        return;
    }
    ShowPage(n);
}

// The scroll area does not resize its widget by itself, so the label is given the bitmap's size by
// hand; the scroll bars follow from it.
void TPreviewForm::layoutPage()
{
    DisplayPage->resize(page_.size());
}

void TPreviewForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layoutPage();
}

// Returns true when the key was used up here. Page keys click the buttons, so a disabled button
// makes them do nothing at the first or last page, while hidden but enabled buttons still react.
bool TPreviewForm::key(QKeyEvent* e)
{
    QScrollBar* pion = PreviewPane->verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_Escape: CloseBtn->click(); return true;
    case Qt::Key_PageUp: NextPage->click(); return true;  // forward, as the original keys are laid out
    case Qt::Key_PageDown: PrevPage->click(); return true;
    // Scrolls by 10 pixels and stops at the edge: from 25 to 15, from 7 to 0.
    case Qt::Key_Up: pion->setValue(pion->value() <= 10 ? 0 : pion->value() - 10); return true;
    case Qt::Key_Down: pion->setValue(std::min(pion->value() + 10, pion->maximum())); return true;
    // At the largest step the key changes nothing but still counts as used, so it does not travel
    // on to the focused control. The minus key does the same at the smallest step.
    case Qt::Key_Plus:
        if (ZoomFactor->currentIndex() < ZoomFactor->count() - 1) {
            ZoomFactor->setCurrentIndex(ZoomFactor->currentIndex() + 1);
            ApplyZoom();
        }
        return true;
    case Qt::Key_Minus:
        if (ZoomFactor->currentIndex() > 0) {
            ZoomFactor->setCurrentIndex(ZoomFactor->currentIndex() - 1);
            ApplyZoom();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter means something only in the page field. Elsewhere false is returned and the key
        // takes its usual way.
        if (focusWidget() == PgNumb) {
            focusNextChild();
            pageNumberEntered();
            return true;
        }
        return false;
    default: return false;
    }
}

void TPreviewForm::keyPressEvent(QKeyEvent* e)
{
    if (!key(e)) QDialog::keyPressEvent(e);
}

// Installed on the child widgets, so window keys work wherever the focus is: the arrows scroll the
// page even when the zoom list has the focus, and plus or minus zoom from within the page field.
bool TPreviewForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (key(k)) return true;
        // digits only in the page field
        if (o == PgNumb && !k->text().isEmpty() && !k->text().at(0).isDigit()) return true;
    }
    return QDialog::eventFilter(o, e);
}

int PokazPodglad(TPreviewForm& okno) { return SerwisKomunikatowProgramu().WykonajOkno(okno); }

// ---- progress window

TPrintBarForm::TPrintBarForm(TMWPrintObject* engine)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), engine_(engine)
{
    setObjectName(QStringLiteral("TPrintBarForm"));
    setFixedSize(287, 87);
    PrintPanel = new QFrame(this);
    PrintPanel->setObjectName(QStringLiteral("PrintPanel"));
    PrintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PrintPanel->setLineWidth(3);
    PrintPanel->setAutoFillBackground(true);
    PrintPanel->setGeometry(0, 0, 287, 87);
    auto* uklad = new QVBoxLayout(PrintPanel);
    PrintCaption = new QLabel(PrintPanel);
    PrintCaption->setObjectName(QStringLiteral("PrintCaption"));
    PrintCaption->setAlignment(Qt::AlignCenter);
    QFont f(MappedFontFamily(QStringLiteral("Arial")));
    // The size is in pixels because the window has a fixed size in pixels; a point size would grow
    // with the screen's resolution.
    f.setPixelSize(13);
    f.setBold(true);
    PrintCaption->setFont(f);
    PrintBar = new QProgressBar(PrintPanel);
    PrintBar->setObjectName(QStringLiteral("PrintBar"));
    PrintBar->setRange(0, 100);
    CancelBtn = new QPushButton(QStringLiteral("Przerwij"), PrintPanel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->hide();
    uklad->addWidget(PrintCaption);
    uklad->addWidget(PrintBar);
    uklad->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    connect(CancelBtn, &QPushButton::clicked, this, &TPrintBarForm::CancelBtnClick);
    if (auto* ekran = QGuiApplication::primaryScreen()) move(ekran->geometry().center() - rect().center());
}

// Resets the window for a new run; the engine calls it before showing the window. The panel fills
// its own background, which is what makes the palette's window colour visible. The bar starts at 0
// with the new maximum.
void TPrintBarForm::Przygotuj(const QColor& panel, const QColor& tekst, bool przerwij, const QString& napis, int max)
{
    QPalette p = PrintPanel->palette();
    p.setColor(QPalette::Window, panel);
    PrintPanel->setPalette(p);
    QPalette pt = PrintCaption->palette();
    pt.setColor(QPalette::WindowText, tekst);
    PrintCaption->setPalette(pt);
    CancelBtn->setVisible(przerwij);
    PrintCaption->setText(napis);
    PrintBar->setMaximum(max);
    PrintBar->setValue(0);
}

// Printing runs in the same thread as the windows, so nothing would be redrawn or clicked without
// this. Handling events here means that CancelBtnClick can run inside UpdateBar or IncBar, and the
// job may be cancelled when they return.
void TPrintBarForm::odswiez()
{
    repaint();
    QCoreApplication::processEvents();
}

void TPrintBarForm::UpdateBar(int x)
{
    PrintBar->setValue(std::clamp(x, 0, PrintBar->maximum()));
    odswiez();
}

// Steps that overshoot are held at the maximum: with six pages at 17 each, the sixth step goes
// from 85 to 100.
void TPrintBarForm::IncBar(int x)
{
    PrintBar->setValue(std::min(PrintBar->value() + x, PrintBar->maximum()));
    odswiez();
}

void TPrintBarForm::SetMax(int max) { PrintBar->setMaximum(max); }

void TPrintBarForm::SetDisplayText(const QString& s)
{
    PrintCaption->setText(s);
    odswiez();
}

// The window is hidden while the question is open and shown again after either answer; after a yes
// the engine removes it when it closes the run.
void TPrintBarForm::CancelBtnClick()
{
    hide();
    if (Zapytaj(QStringLiteral("Przerwać drukowanie ?.")) == WynikTak) engine_->OnCancelPrint();
    show();
}

}  // namespace tessavo::wydruk
