/*
 * Records a print job as lists of commands and replays them on the preview bitmap or on a printer.
 * Start opens the recording; drawing methods convert their arguments to inches, store them and
 * keep the running position. Quit completes the last page, ends the recording and runs the preview
 * or the printing pass. Replay calls the same public methods with dryRun_ off, so now they draw.
 * Start, drawing and Quit must come in this order: outside a job printingOK_ is false and drawing
 * calls return at once. Position, font, margins and scale are state shared by recording and
 * replay.
 */
#include "PrintDrv.h"

#include "Komunikaty.h"
#include "Podglad.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <exception>

namespace tessavo::wydruk {

namespace {

// The place in the table, not the first number of a row, is the index: the row numbered 28 stands
// after 30. A row with zero width has no fixed size, and code that sets a printer's paper skips
// it.
constexpr PaperInfo Papers[] = {
    {1, 8.5f, 11.0f},  {2, 8.5f, 11.0f},  {3, 11.0f, 17.0f}, {4, 17.0f, 11.0f},  {5, 8.5f, 14.0f},
    {6, 5.5f, 8.5f},   {7, 7.5f, 10.5f},  {8, 11.7f, 16.5f}, {9, 8.3f, 11.7f},   {10, 0, 0},
    {11, 5.9f, 8.3f},  {12, 9.9f, 14.0f}, {13, 7.2f, 10.1f}, {14, 8.5f, 13.0f},  {15, 8.5f, 10.8f},
    {16, 10.0f, 14.0f}, {17, 11.0f, 17.0f}, {18, 8.5f, 11.0f}, {19, 3.875f, 8.9f}, {20, 4.1f, 9.5f},
    {21, 4.5f, 10.4f}, {22, 4.1f, 9.5f},  {23, 5.0f, 11.5f}, {24, 0, 0},         {25, 0, 0},
    {26, 0, 0},        {27, 4.3f, 8.7f},  {29, 12.8f, 18.0f}, {30, 9.0f, 12.0f}, {28, 6.4f, 9.0f},
    {31, 4.5f, 6.4f},  {32, 4.5f, 9.0f},  {33, 9.8f, 14.0f}, {34, 7.0f, 9.8f},   {35, 7.0f, 5.0f},
    {36, 4.3f, 9.1f},  {37, 3.9f, 7.5f},  {38, 3.6f, 6.5f},
};
// PaperInfoOf and ReadPrinterSpecs use 38 as a plain number, so a changed table has to be changed
// there too.
static_assert(std::size(Papers) == 38);

// One factor for each entry of the preview's zoom list, in the same order.
constexpr float ZoomFactors[] = {0.52f, 0.64f, 0.78f, 0.94f, 1.00f};

// A call counts as an instruction, not a position, from here down.
constexpr float Instrukcja = -0.01f;

// Recognises the marker values -1 and -2, which travel as floats.
bool rowne(float a, float b) { return std::fabs(a - b) < 0.0001f; }

// Falls back to 96 when there is no GUI application or no screen. The result is at least 1 because
// pixel counts are divided by it.
int ekranPpi()
{
    if (auto* g = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = g->primaryScreen()) return std::max(1, int(std::lround(s->logicalDotsPerInch())));
    return 96;
}

// The size is in points, so the device's resolution decides the height in pixels. Sizes below 1
// are raised, as Qt accepts only positive ones. The colour is not part of a QFont; WriteLine sets
// it as the pen.
QFont qfont(const TMWFontInfo& f)
{
    QFont q(MappedFontFamily(f.name));
    q.setPointSize(std::max(1, f.size));
    q.setBold(f.style & fsBold);
    q.setItalic(f.style & fsItalic);
    q.setUnderline(f.style & fsUnderline);
    q.setStrikeOut(f.style & fsStrikeOut);
    return q;
}

// Gives an empty text for commands without a message of their own; PrintPage then passes over the
// failure silently.
QString komunikatPolecenia(CommandSet c)
{
    switch (c) {
    case CommandSet::commLine: return QStringLiteral("Error in Line Drawing command.");
    case CommandSet::commNewLine: return QStringLiteral("Error in Next Line command.");
    case CommandSet::commGraphic: return QStringLiteral("Error in Graphics Drawing routine.");
    case CommandSet::commWritePage: return QStringLiteral("Error writing page number information.");
    case CommandSet::commDetailArea: return QStringLiteral("Error in Setting Detail Top/Bottom settings.");
    case CommandSet::commFont: return QStringLiteral("Error in Changing Font information");
    case CommandSet::commLineWidth: return QStringLiteral("Error in Setting Line Width.");
    case CommandSet::commMargins: return QStringLiteral("Error in Setting Margins.");
    case CommandSet::commOrient: return QStringLiteral("Error in Setting Page Orientation.");
    case CommandSet::commTab: return QStringLiteral("Error Setting Tab.");
    case CommandSet::commTopOfPage: return QStringLiteral("Error Setting Top of Page.");
    case CommandSet::commSetY: return QStringLiteral("Error Setting Vertical Position.");
    case CommandSet::commText: return QStringLiteral("Error Writing Line of Text.");
    case CommandSet::commFColor: return QStringLiteral("Error in Font Color change.");
    case CommandSet::commBColor: return QStringLiteral("Error in Brush Color change.");
    case CommandSet::commPColor: return QStringLiteral("Error in Pen Color change.");
    case CommandSet::commFontAngle: return QStringLiteral("Error setting font angle.");
    case CommandSet::commIndent: return QStringLiteral("Error setting indent value.");
    case CommandSet::commWriteRight: return QStringLiteral("Error writing right justified text.");
    case CommandSet::commFooterDim: return QStringLiteral("Error in Setting Footer Dimensions.");
    case CommandSet::commFooterInf: return QStringLiteral("Error in Setting Footer Information.");
    case CommandSet::commHeaderDim: return QStringLiteral("Error in Setting Header Dimensions.");
    case CommandSet::commHeaderInf: return QStringLiteral("Error in Setting Header Information.");
    case CommandSet::commPageNumber: return QStringLiteral("Error Setting Page Number Information.");
    case CommandSet::commColumn: return QStringLiteral("Error Creating Column Setting.");
    case CommandSet::commMoveTo: return QStringLiteral("Error in MoveTo command.");
    case CommandSet::commLineTo: return QStringLiteral("Error in LineTo command.");
    case CommandSet::commEllipse: return QStringLiteral("Error in Ellipse command.");
    case CommandSet::commBrushStyle: return QStringLiteral("Error Setting Brush Style.");
    case CommandSet::commFloodFill: return QStringLiteral("Error in FloodFill command.");
    case CommandSet::commFillRect: return QStringLiteral("Error in FillRect command.");
    case CommandSet::commFrameRect: return QStringLiteral("Error in FrameRect command.");
    case CommandSet::commArc: return QStringLiteral("Error in Arc command.");
    case CommandSet::commPie: return QStringLiteral("Error in Pie command.");
    case CommandSet::commPolyLine: return QStringLiteral("Error in PolyLine command.");
    case CommandSet::commPolygon: return QStringLiteral("Error in Polygon command.");
    case CommandSet::commPStyle: return QStringLiteral("Error setting pen style.");
    case CommandSet::commPMode: return QStringLiteral("Error setting pen mode.");
    case CommandSet::commColRight: return QStringLiteral("Error writing right justified column text.");
    default: return {};
    }
}

// Thrown when a picture without data is to be drawn. PrintPage catches it during replay and shows
// the message of the graphics command.
class BladGrafiki : public std::exception {};

}  // namespace

PaperInfo PaperInfoOf(PaperSizes size) { return Papers[std::clamp(int(size), 0, 37)]; }

// The Liberation families have the same character widths as the three fonts they replace, so
// measured lines keep their length. Case and outer blanks are ignored in the comparison; any other
// name is returned as given.
QString MappedFontFamily(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"arial") return QStringLiteral("Liberation Sans");
    if (n == u"times new roman") return QStringLiteral("Liberation Serif");
    if (n == u"courier new") return QStringLiteral("Liberation Mono");
    return name;
}

float TMWPrintObject::ZoomFactor(int step) { return ZoomFactors[std::clamp(step, 0, 4)]; }

TMWPrintObject::TMWPrintObject(QObject* parent) : QObject(parent)
{
    normalPpi_ = ekranPpi();
    PixelsPerInchHorizontal = PixelsPerInchVertical = normalPpi_;
    fontStack_.resize(10);
    yStack_.resize(10);
}

// The preview window holds a pointer to this object, so freeJob deletes it here, while the engine
// is still whole.
TMWPrintObject::~TMWPrintObject()
{
    disconnect();
    freeJob();
}

// The table holds portrait sizes; landscape swaps the sides, so 8.3 x 11.7 becomes 11.7 wide.
float TMWPrintObject::PageWidthInches() const
{
    const PaperInfo p = PaperInfoOf(PaperSize);
    return Orientation == TPrinterOrientation::poLandscape ? p.heightInches : p.widthInches;
}

float TMWPrintObject::PageHeightInches() const
{
    const PaperInfo p = PaperInfoOf(PaperSize);
    return Orientation == TPrinterOrientation::poLandscape ? p.widthInches : p.heightInches;
}

// ---- units

float TMWPrintObject::toInches(float v, bool horizontal) const
{
    // In millimetres 25.4 becomes 1 inch. Pixel values lose their fraction before they are divided
    // by the resolution of their direction.
    switch (Measurement) {
    case MeasureType::mtMM: return MMToInches(v);
    case MeasureType::mtPixels:
        return horizontal ? PixelsToInchesHorizontal(int(v)) : PixelsToInchesVertical(int(v));
    default: return v;
    }
}

float TMWPrintObject::fromInchesH(float v) const
{
    switch (Measurement) {
    case MeasureType::mtMM: return InchesToMM(v);
    case MeasureType::mtPixels: return float(InchesToPixelsHorizontal(v));
    default: return v;
    }
}

float TMWPrintObject::fromInches(float v) const
{
    switch (Measurement) {
    case MeasureType::mtMM: return InchesToMM(v);
    case MeasureType::mtPixels: return float(InchesToPixelsVertical(v));
    default: return v;
    }
}

// The zoom enters positions here and the fraction is cut: 2 inches at 96 pixels per inch and scale
// 0.52 give 99. PixelsToInchesHorizontal does not take the scale out again, so a scaled pixel
// width must be divided by ScaleByValue before it goes there.
int TMWPrintObject::InchesToPixelsHorizontal(float inches) const
{
    return int(float(PixelsPerInchHorizontal) * inches * ScaleByValue);
}

int TMWPrintObject::InchesToPixelsVertical(float inches) const
{
    return int(float(PixelsPerInchVertical) * inches * ScaleByValue);
}

float TMWPrintObject::PixelsToInchesHorizontal(int pixels) const
{
    return float(pixels) / float(PixelsPerInchHorizontal);
}

float TMWPrintObject::PixelsToInchesVertical(int pixels) const { return float(pixels) / float(PixelsPerInchVertical); }

// Positions recorded earlier stay right after a change of unit, because they are stored in inches.
void TMWPrintObject::SetMeasure(MeasureType m)
{
    if (recording()) pages_->StoreMeasure(m);
    Measurement = m;
}

int TMWPrintObject::LinesToPixels(int line) const { return line < 1 ? 0 : GetLineHeightPixels() * (line - 1); }

void TMWPrintObject::GetPixelsPerMM(int& x, int& y) const
{
    x = int(float(PixelsPerInchHorizontal) / 25.4f);
    y = int(float(PixelsPerInchVertical) / 25.4f);
}

void TMWPrintObject::GetPixelsPerPage(int& x, int& y) const
{
    x = TotalPageWidthPixels - GutterLeft - GutterRight;
    y = TotalPageHeightPixels - GutterTop - GutterBottom;
}

// Measures the current font on the active canvas, or on a one-pixel image of screen resolution
// when there is none. A preview canvas carries the zoomed resolution, so the result is divided by
// the scale: 9 pixels at 0.52 give 17. Layout in inches thus stays about the same at each zoom,
// apart from rounding.
int TMWPrintObject::GetLineHeightPixels() const
{
    QImage zapas;
    const QPaintDevice* d = device_;
    if (!d) {
        zapas = QImage(1, 1, QImage::Format_RGB32);
        zapas.setDotsPerMeterX(int(normalPpi_ / 0.0254));
        zapas.setDotsPerMeterY(int(normalPpi_ / 0.0254));
        d = &zapas;
    }
    const QFontMetrics fm(qfont(font_), const_cast<QPaintDevice*>(d));
    return int(float(fm.height()) / ScaleByValue);
}

float TMWPrintObject::GetLineHeightInches() const { return PixelsToInchesVertical(GetLineHeightPixels()); }

int TMWPrintObject::GetLinesLeft() const
{
    const float lh = GetLineHeightInches();
    if (LastYPosition > DetailBottom || lh <= 0) return 0;
    return int((DetailBottom - LastYPosition) / lh);
}

// Gives the width at scale 1, measured the same way as the line height. Multiply by ScaleByValue
// before combining it with pixels from InchesToPixelsHorizontal, as WriteLineCenter does.
int TMWPrintObject::GetTextWidth(const QString& text) const
{
    QImage zapas;
    const QPaintDevice* d = device_;
    if (!d) {
        zapas = QImage(1, 1, QImage::Format_RGB32);
        zapas.setDotsPerMeterX(int(normalPpi_ / 0.0254));
        zapas.setDotsPerMeterY(int(normalPpi_ / 0.0254));
        d = &zapas;
    }
    const QFontMetrics fm(qfont(font_), const_cast<QPaintDevice*>(d));
    return int(float(fm.horizontalAdvance(text)) / ScaleByValue);
}

void TMWPrintObject::GetGutter(int& top, int& bottom, int& left, int& right) const
{
    top = GutterTop, bottom = GutterBottom, left = GutterLeft, right = GutterRight;
}

int TMWPrintObject::GetLinesPerPage() const
{
    const int lh = GetLineHeightPixels();
    return lh > 0 ? (TotalPageHeightPixels - GutterTop - GutterBottom) / lh : 0;
}

int TMWPrintObject::GetLinesInDetailArea() const
{
    const int lh = GetLineHeightPixels();
    return lh > 0 ? std::max(0, int(float(PixelsPerInchVertical) * (DetailBottom - DetailTop))) / lh : 0;
}

int TMWPrintObject::GetColumnsPerLine() const
{
    // the width between the margins, the margins being positions from the left edge
    const int b = GetTextWidth(QStringLiteral("B"));
    return b > 0 ? std::max(0, int(float(PixelsPerInchHorizontal) * (RightMarginIn - LeftMarginIn))) / b : 0;
}

// ---- printer settings

QPrinter* TMWPrintObject::specPrinter(std::unique_ptr<QPrinter>& own) const
{
    // Prefers the printer now in use. Otherwise the default printer is opened and owned by the
    // caller's pointer, so the returned pointer is valid only as long as that one lives. Null
    // means that no printer is installed.
    if (printer_) return printer_;
    if (QPrinterInfo::availablePrinters().isEmpty()) return nullptr;
    own = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter());
    return own.get();
}

// Restoring needs an earlier ReadPrinterSpecs(true), which fills the saved values; without it
// nothing happens. A paper of zero width leaves the printer's size alone, but the orientation is
// still set.
void TMWPrintObject::WritePrinterSpecs(bool restoreState)
{
    std::unique_ptr<QPrinter> wlasna;
    QPrinter* d = specPrinter(wlasna);
    if (!d || (restoreState && !origSaved_)) return;
    const PaperInfo p = PaperInfoOf(restoreState ? OrigPaperSize : PaperSize);
    const TPrinterOrientation o = restoreState ? OrigPaperOrient : Orientation;
    if (p.widthInches > 0) d->setPageSize(QPageSize(QSizeF(p.widthInches, p.heightInches), QPageSize::Inch));
    d->setPageOrientation(o == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TMWPrintObject::ReadPrinterSpecs(bool saveState)
{
    std::unique_ptr<QPrinter> wlasna;
    QPrinter* d = specPrinter(wlasna);
    if (!d) return;
    const QPageLayout l = d->pageLayout();
    const TPrinterOrientation o =
        l.orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
    // the paper of that size in the table; an unknown size keeps the current one
    const QSizeF cale = l.pageSize().size(QPageSize::Inch);
    PaperSizes papier = saveState ? OrigPaperSize : PaperSize;
    // The first row within 0.1 inch on both sides wins. A sheet of 210 x 297 mm is 8.27 x 11.69
    // inches and finds the row 8.3 x 11.7; 8.5 x 11 occurs several times and yields index 0.
    for (int i = 0; i < 38; ++i) {
        const PaperInfo p = PaperInfoOf(PaperSizes(i));
        if (p.widthInches > 0 && std::fabs(p.widthInches - cale.width()) < 0.1 &&
            std::fabs(p.heightInches - cale.height()) < 0.1) {
            papier = PaperSizes(i);
            break;
        }
    }
    if (saveState) {
        OrigPaperSize = papier;
        OrigPaperOrient = o;
        origSaved_ = true;
    } else {
        PaperSize = papier;
        Orientation = o;
    }
}

// ---- canvas

void TMWPrintObject::SetPrnPrinter(QImage* current)
{
    // The old painter is ended before a new one begins. The image is borrowed and must live until
    // ReleaseCanvas; a null pointer just leaves the engine without a canvas.
    ReleaseCanvas();
    if (!current) return;
    device_ = current;
    painter_ = std::make_unique<QPainter>(current);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    applyFont();
    CalculateMeasurements();
}

// Has to run before the image in use is replaced or destroyed, since a painter may not outlive its
// device. Calling it without a canvas is harmless.
void TMWPrintObject::ReleaseCanvas()
{
    if (painter_ && device_ != printer_) painter_->end();
    painter_.reset();
    device_ = nullptr;
}

void TMWPrintObject::applyFont()
{
    if (painter_) painter_->setFont(qfont(font_));
}

void TMWPrintObject::SetScale(float scaleFactor)
{
    ScaleByValue = scaleFactor;
    CalculateMeasurements();
}

// Derives resolution, page size and unprintable borders from either the screen or the printer in
// use, then fits the margins. It must run again after a change of device, scale, paper or
// orientation. On the screen the borders are zero, and 8.3 inches at 96 pixels per inch make a
// page of 796 pixels.
void TMWPrintObject::CalculateMeasurements()
{
    if (previewMode_ || !printer_) {
        // the preview page is measured at the screen's resolution; its
        // image carries the zoomed resolution for the fonts only
        PixelsPerInchHorizontal = PixelsPerInchVertical = normalPpi_;
        GutterLeft = GutterRight = GutterTop = GutterBottom = 0;
        TotalPageWidthPixels = int(float(normalPpi_) * PageWidthInches());
        TotalPageHeightPixels = int(float(normalPpi_) * PageHeightInches());
        // a nominal 600 dpi printer when none is in use
        printerPrintableWidth_ = int(600 * PageWidthInches());
    } else {
        PixelsPerInchHorizontal = std::max(1, printer_->logicalDpiX());
        PixelsPerInchVertical = std::max(1, printer_->logicalDpiY());
        const QPageLayout l = printer_->pageLayout();
        const QRect pelna = l.fullRectPixels(PixelsPerInchHorizontal);
        const QRect druk = l.paintRectPixels(PixelsPerInchHorizontal);
        TotalPageWidthPixels = pelna.width();
        TotalPageHeightPixels = pelna.height();
        GutterLeft = druk.left();
        GutterTop = druk.top();
        // QRect::right() is the last pixel inside, hence the extra 1. With a full width of 4960
        // and a printable part from 50 to 4909, the right border is 50.
        GutterRight = pelna.width() - druk.right() - 1;
        GutterBottom = pelna.height() - druk.bottom() - 1;
        printerPrintableWidth_ = druk.width();
    }
    TotalPageWidthInches = float(TotalPageWidthPixels) / float(PixelsPerInchHorizontal);
    TotalPageHeightInches = float(TotalPageHeightPixels) / float(PixelsPerInchVertical);
    const float gl = PixelsToInchesHorizontal(GutterLeft), gr = PixelsToInchesHorizontal(GutterRight);
    const float gt = PixelsToInchesVertical(GutterTop), gb = PixelsToInchesVertical(GutterBottom);
    // Margins are only moved inwards here, never out again. That is why Start sets them anew for
    // each job instead of relying on this step.
    TopMarginIn = std::max(TopMarginIn, gt);
    LeftMarginIn = std::max(LeftMarginIn, gl);
    BottomMarginIn = std::min(BottomMarginIn, TotalPageHeightInches - gb);
    RightMarginIn = std::min(RightMarginIn, TotalPageWidthInches - gr);
}

// ---- job

bool TMWPrintObject::Start()
{
    // A job still open is dropped first, and PrintDone is emitted for it as well.
    if (started_) Abort();
    printingOK_ = true;
    started_ = true;
    // The window is made now but shown only in Quit. Until then the job draws on recordImage_,
    // which supplies the font metrics.
    previewForm_ = new TPreviewForm(this);
    previewMode_ = true;
    pages_ = std::make_unique<TMWPages>();
    pages_->NewPage();
    pages_->FirstPage = pages_->LastPage = 1;
    // From here on calls are stored; WriteLine measures its text and moves the position but draws
    // nothing.
    dryRun_ = true;
    totalPages_ = 1;
    ScaleByValue = 1;
    if (ShowProgress) {
        progressForm_ = std::make_unique<TPrintBarForm>(this);
        progressForm_->Przygotuj(ProgressFormColor, ProgressTextColor, ShowCancelBtn,
                                 QStringLiteral("Przygotowanie wydruku"), ProgressBarMax);
        progressForm_->show();
    }
    printingInternal_ = false;
    previewForm_->SetOrient(Orientation);
    // This bitmap has the paper's size at screen resolution, so text measured while recording has
    // the width it will have at full zoom.
    recordImage_ = QImage(std::max(1, int(normalPpi_ * PageWidthInches())),
                          std::max(1, int(normalPpi_ * PageHeightInches())), QImage::Format_RGB32);
    recordImage_.setDotsPerMeterX(int(std::lround(normalPpi_ / 0.0254)));
    recordImage_.setDotsPerMeterY(int(std::lround(normalPpi_ / 0.0254)));
    recordImage_.fill(Qt::white);
    SetPrnPrinter(&recordImage_);
    TopMarginIn = 0;
    LeftMarginIn = 0;
    // The page totals were worked out by SetPrnPrinter just above, so the margins cannot be set
    // earlier. They open to the whole page, whatever the last job left in them.
    BottomMarginIn = TotalPageHeightInches;
    RightMarginIn = TotalPageWidthInches;
    CalculateMeasurements();
    CurrentTab = 0;
    CurrentIndent = 0;
    LastXPosition = LeftMarginIn;
    LastYPosition = 0;
    DetailTop = TopMarginIn;
    DetailBottom = BottomMarginIn;
    RotateAngle = 0;
    // Comes last so that the paging mode is stored in the first page along with the job's other
    // records.
    SetAutoPaging(AutomaticPaging);
    return true;
}

void TMWPrintObject::closeProgress()
{
    if (progressForm_) progressForm_->hide();
    progressForm_.reset();
}

// Ends all that belongs to one job: canvas, progress window, page records, preview window, both
// stacks, header, footer and page number text. The canvas goes first, because it may still point
// to a bitmap inside the preview window. It can run twice, as each step accepts what is already
// gone. A new job therefore has to set its header and footer again.
void TMWPrintObject::freeJob()
{
    ReleaseCanvas();
    closeProgress();
    if (pages_) pages_->ClearAll();
    pages_.reset();
    delete previewForm_;
    previewForm_ = nullptr;
    fontDepth_ = yDepth_ = 0;
    header_ = footer_ = {};
    headerLines_.assign(10, {});
    footerLines_.assign(10, {});
    pageNumber_.text.clear();
    std::fill(std::begin(columns_), std::end(columns_), Kolumna{});
}

// Finishes the job in stages, each with its own error message, so a failure in one still reaches
// the cleanup. Without an open job it only emits PrintDone. With Preview set it returns after the
// window is closed.
void TMWPrintObject::Quit()
{
    if (!started_) {
        emit PrintDone();
        return;
    }
    try {
        // NewPage writes these parts when a page ends, and the last page has no NewPage after it.
        // They must be written while dryRun_ is still true, or they would not be recorded. A
        // cancelled job skips them.
        if (printingOK_) {
            WriteHeader();
            WriteFooter();
            WritePageNumber();
        }
        DoNewPage();
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Error in completing last page."));
    }
    try {
        // Ends the recording. Left on, the replay would store its commands again instead of
        // drawing them.
        dryRun_ = false;
        closeProgress();
        pages_->FirstPage = 1;
        pages_->LastPage = pages_->GetCount();
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Error preparing final report."));
    }
    const bool autoPaging = AutomaticPaging;
    const MeasureType miara = Measurement;
    // Stored values are inches and page breaks are already part of the record, so the replay needs
    // the inch unit and no paging of its own. The caller's settings come back after the window or
    // the printing pass.
    AutomaticPaging = false;
    RotateAngle = 0;
    Measurement = MeasureType::mtInches;
    try {
        ReleaseCanvas();
        if (Preview && previewForm_) {
            previewForm_->StartPercent = int(StartPercent);
            PokazPodglad(*previewForm_);
        } else {
            PrintFromPreview();
        }
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Error showing/printing final report."));
    }
    AutomaticPaging = autoPaging;
    Measurement = miara;
    try {
        freeJob();
    } catch (const std::exception&) {
        PokazBlad(QStringLiteral("Error cleaning up report pages."));
    }
    printingOK_ = false;
    started_ = false;
    dryRun_ = false;
    emit PrintDone();
}

// Drops the job without showing or printing it. The window is emptied before its pages are freed,
// and PrintDone is emitted at the end, when a new job may be started.
void TMWPrintObject::Abort()
{
    if (previewForm_) previewForm_->Abort();
    freeJob();
    totalPages_ = 0;
    printingOK_ = false;
    started_ = false;
    dryRun_ = false;
    emit PrintDone();
}

// Paging is off while the receivers run, so text they write near the page's end cannot start
// another page from inside this one. The former setting is restored afterwards, even if a receiver
// changed it.
void TMWPrintObject::DoNewPage()
{
    const bool a = AutomaticPaging;
    AutomaticPaging = false;
    emit OnNewPage();
    AutomaticPaging = a;
}

void TMWPrintObject::DoAfterNewPage()
{
    const bool a = AutomaticPaging;
    AutomaticPaging = false;
    emit AfterNewPage();
    AutomaticPaging = a;
}

// Closes the current page and opens the next. Header, footer and page number go to the old page
// before OnNewPage; AfterNewPage already writes on the new one. The font is saved first, since
// those parts and the receivers may change it.
void TMWPrintObject::NewPage()
{
    if (!printingOK_) return;
    const float zapamietaneY = LastYPosition;
    SaveCurrentFont();
    if (dryRun_) {
        WriteHeader();
        WriteFooter();
        WritePageNumber();
    }
    DoNewPage();
    if (dryRun_) {
        pages_->NewPage();
        ++totalPages_;
        // One line above the detail area, so a receiver of AfterNewPage that writes with y = -1
        // lands exactly on its top.
        LastYPosition = DetailTop - GetLineHeightInches();
        LastXPosition = LeftMarginIn;
    } else if (!previewMode_ && AutoPageFeed && printer_) {
        printer_->newPage();
        LastYPosition = DetailTop - GetLineHeightInches();
        LastXPosition = LeftMarginIn;
    }
    DoAfterNewPage();
    if (dryRun_ || AutomaticPaging)
        SetTopOfPage();
    else
        LastYPosition = zapamietaneY;
    // Restoring goes through SetFontInfo, which stores the font in the new page. Each page thus
    // carries the font it starts with and can be shown without replaying those before it.
    RestoreCurrentFont();
}

// A bare page change: no header, footer, signals or move of the writing position, unlike NewPage.
void TMWPrintObject::PageFeed()
{
    if (!printingOK_) return;
    if (dryRun_) {
        pages_->NewPage();
        ++totalPages_;
    } else if (!previewMode_ && printer_) {
        printer_->newPage();
    }
}

void TMWPrintObject::SetTopOfPage()
{
    if (!printingOK_) return;
    if (recording()) pages_->StoreGeneral(CommandSet::commTopOfPage);
    LastYPosition = DetailTop;
    LastXPosition = LeftMarginIn;
}

void TMWPrintObject::NextLine()
{
    if (!printingOK_) return;
    LastYPosition += GetLineHeightInches();
    // Breaks when the line just reached would not fit. With the detail bottom at 11.0 and lines of
    // 0.2, a step from 10.7 to 10.9 would end at 11.1, so a page is begun. In that case no line
    // command is stored, because the top-of-page record sets the position instead.
    if (recording() && AutomaticPaging && DetailBottom / ScaleByValue < LastYPosition + GetLineHeightInches())
        NewPage();
    else if (recording())
        pages_->StoreGeneral(CommandSet::commNewLine);
    LastXPosition = LeftMarginIn;
}

void TMWPrintObject::NewLines(int number)
{
    for (int i = 0; i < number; ++i) {
        NextLine();
        // Being at the detail top means that a new page has begun; the remaining blank lines are
        // dropped rather than pushed to the top of that page.
        if (std::fabs(LastYPosition - DetailTop) < 0.001f) break;
    }
}

int TMWPrintObject::GetPageNumber() const
{
    if (!printingOK_) return -1;
    return CurrentPageNumber();
}

// While recording the answer is 1 whatever the page. PrintPage puts in the real number when it
// replays the page number text.
int TMWPrintObject::CurrentPageNumber() const
{
    if (dryRun_ || !previewForm_) return 1;
    return previewForm_->GetPageNumber();
}

// With printingOK_ false the drawing methods return at once, and the printing loop stops after the
// current page. OnCancel is emitted only outside the printing pass.
void TMWPrintObject::OnCancelPrint()
{
    printingOK_ = false;
    if (!printingInternal_) emit OnCancel();
}

void TMWPrintObject::SetAutoPaging(bool value)
{
    if (recording())
        pages_->StoreGeneral(value ? CommandSet::commAutoPageTrue : CommandSet::commAutoPageFalse);
    AutomaticPaging = value;
}

// ---- progress

void TMWPrintObject::UpdateBar(int x)
{
    if (progressForm_) progressForm_->UpdateBar(x);
}

void TMWPrintObject::IncBar(int x)
{
    if (progressForm_) progressForm_->IncBar(x);
}

void TMWPrintObject::Increment() { IncBar(ProgressBarInc); }

void TMWPrintObject::SetProgressMax(int max)
{
    if (progressForm_) progressForm_->SetMax(max);
}

void TMWPrintObject::SetProgressText(const QString& s)
{
    if (progressForm_) progressForm_->SetDisplayText(s);
}

// ---- position

void TMWPrintObject::SetMargins(float top, float bottom, float left, float right)
{
    if (!printingOK_) return;
    top = toInches(top, false);
    bottom = toInches(bottom, false);
    left = toInches(left, true);
    right = toInches(right, true);
    // Stored before the values are fitted to this device, so the replay can fit them to the
    // printer's own borders. Bottom and right are positions measured from the top and left edges,
    // not widths.
    if (recording()) pages_->StoreMargins(top, bottom, left, right);
    const float gl = PixelsToInchesHorizontal(GutterLeft), gr = PixelsToInchesHorizontal(GutterRight);
    const float gt = PixelsToInchesVertical(GutterTop), gb = PixelsToInchesVertical(GutterBottom);
    if (left + right > TotalPageWidthInches) {
        left = gl;
        right = TotalPageWidthInches - gr;
    }
    // Zero or less stands for the edge of the printable area.
    if (left <= 0) left = gl;
    if (right <= 0) right = TotalPageWidthInches - gr;
    if (top + bottom >= TotalPageHeightInches) {
        top = gt;
        bottom = TotalPageHeightInches - gb;
    }
    if (top <= 0) top = gt;
    if (bottom <= 0) bottom = TotalPageHeightInches - gb;
    TopMarginIn = std::max(top, gt);
    LeftMarginIn = std::max(left, gl);
    BottomMarginIn = std::min(bottom, TotalPageHeightInches - gb);
    RightMarginIn = std::min(right, TotalPageWidthInches - gr);
}

void TMWPrintObject::SetDetailTopBottom(float top, float bottom)
{
    if (!printingOK_) return;
    top = toInches(top, false);
    bottom = toInches(bottom, false);
    if (recording()) pages_->StoreDetailArea(top, bottom);
    DetailTop = top;
    DetailBottom = bottom;
    // One line above the area, so the next WriteLine with y = -1 starts at its top: with top 1.0
    // and lines of 0.2 the position is 0.8.
    LastYPosition = top - GetLineHeightInches();
}

void TMWPrintObject::SetYPosition(float y)
{
    if (!printingOK_) return;
    y = toInches(y, false);
    if (recording()) pages_->StoreSetY(y);
    LastYPosition = y;
}

float TMWPrintObject::GetYPosition() const { return fromInches(LastYPosition); }

// The depth keeps counting past ten, though only ten values are kept. An eleventh save stores
// nothing and its restore leaves the position as it is, so the outer pairs still match.
void TMWPrintObject::SaveCurrentY()
{
    if (recording()) pages_->StoreGeneral(CommandSet::commSaveY);
    if (yDepth_ < 10) yStack_[size_t(yDepth_)] = LastYPosition;
    ++yDepth_;
}

void TMWPrintObject::RestoreCurrentY()
{
    if (recording()) pages_->StoreGeneral(CommandSet::commRestoreY);
    if (yDepth_ <= 0) return;
    --yDepth_;
    if (yDepth_ < 10) LastYPosition = yStack_[size_t(yDepth_)];
}

void TMWPrintObject::SetTab(float tab)
{
    if (!printingOK_) return;
    tab = toInches(tab, true);
    if (recording()) pages_->StoreTab(tab);
    CurrentTab = tab;
}

void TMWPrintObject::SetIndent(float indent)
{
    if (!printingOK_) return;
    indent = toInches(indent, true);
    if (recording()) pages_->StoreIndent(indent);
    CurrentIndent = indent;
}

// ---- fonts

void TMWPrintObject::SetFontInfo(const TMWFontInfo& font)
{
    if (!printingOK_) return;
    font_ = font;
    if (recording()) pages_->StoreFontChange(font_);
    applyFont();
    CalculateMeasurements();
}

void TMWPrintObject::SetFontName(const QString& name)
{
    if (!printingOK_) return;
    font_.name = name;
    if (recording()) pages_->StoreFontChange(font_);
    applyFont();
}

void TMWPrintObject::SetFontSize(int size)
{
    if (!printingOK_) return;
    font_.size = size;
    if (recording()) pages_->StoreFontChange(font_);
    applyFont();
}

void TMWPrintObject::SetFontStyle(TFontStyles style)
{
    if (!printingOK_) return;
    font_.style = style;
    if (recording()) pages_->StoreFontChange(font_);
    applyFont();
}

// Stored as a colour command rather than a font change. The colour also stays in font_, so later
// font records carry it.
void TMWPrintObject::SetFontColor(const QColor& c)
{
    if (!printingOK_) return;
    font_.color = c;
    if (recording()) pages_->StoreFColor(c);
}

void TMWPrintObject::SetFontAngle(int angle)
{
    if (!printingOK_) return;
    if (recording()) pages_->StoreFontAngle(angle);
    RotateAngle = angle;
}

// Saving stores no command; the font record appears when RestoreCurrentFont sets the font. Beyond
// ten levels only the depth is counted, as with the saved positions.
void TMWPrintObject::SaveCurrentFont()
{
    if (fontDepth_ < 10) fontStack_[size_t(fontDepth_)] = font_;
    ++fontDepth_;
}

void TMWPrintObject::RestoreCurrentFont()
{
    if (fontDepth_ < 1) return;
    --fontDepth_;
    if (fontDepth_ < 10) SetFontInfo(fontStack_[size_t(fontDepth_)]);
}

// ---- lines

void TMWPrintObject::drawLinePixels(float x1, float y1, float x2, float y2, int lineWidth)
{
    // Without a canvas there is nothing to draw on, and a printable width of zero would be divided
    // by below.
    if (!painter_ || !printerPrintableWidth_) return;
    // Widths are given in printer dots and scaled to the page's pixels. On a preview page of 796
    // pixels against a nominal 4980 dots, width 1 gives 0.16, cut to 0, while width 10 gives 1.
    const int szer =
        int(float(lineWidth) * float(TotalPageWidthPixels) / float(printerPrintableWidth_) * ScaleByValue);
    QPen pen(penColor_);
    pen.setWidth(szer);  // 0: the thinnest line of the device
    painter_->setPen(pen);
    // Positions count from the paper's edge, but a printer's painter starts at the printable area,
    // so the border is subtracted. In the preview the border is zero.
    painter_->drawLine(QPoint(InchesToPixelsHorizontal(x1) - GutterLeft, InchesToPixelsVertical(y1) - GutterTop),
                       QPoint(InchesToPixelsHorizontal(x2) - GutterLeft, InchesToPixelsVertical(y2) - GutterTop));
}

void TMWPrintObject::DrawLine(float topX, float topY, float bottomX, float bottomY, int lineWidth)
{
    if (!printingOK_) return;
    topX = toInches(topX, true);
    topY = toInches(topY, false);
    bottomX = toInches(bottomX, true);
    bottomY = toInches(bottomY, false);
    // The converted inches are stored, not the caller's numbers, so a later change of unit cannot
    // move the line.
    if (recording()) pages_->StoreLine(topX, topY, bottomX, bottomY, lineWidth);
    drawLinePixels(topX, topY, bottomX, bottomY, lineWidth);
}

// Stored as four separate lines, so the replay knows no box and needs no command for it.
void TMWPrintObject::DrawBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth)
{
    if (!printingOK_) return;
    const QColor pedzel = brushColor_;
    brushColor_ = penColor_;
    DrawLine(xTop, yTop, xBottom, yTop, lineWidth);
    DrawLine(xBottom, yTop, xBottom, yBottom, lineWidth);
    DrawLine(xBottom, yBottom, xTop, yBottom, lineWidth);
    DrawLine(xTop, yBottom, xTop, yTop, lineWidth);
    brushColor_ = pedzel;
}

void TMWPrintObject::SetLineWidth(int width)
{
    if (!printingOK_) return;
    // The given width is stored, not the converted one, because the replay must convert it for its
    // own device.
    if (recording()) pages_->StoreLineWidth(width);
    penWidth_ = printerPrintableWidth_
                    ? int(float(width) * float(TotalPageWidthPixels) / float(printerPrintableWidth_) * ScaleByValue)
                    : width;
}

void TMWPrintObject::SetPenWidth(int width)
{
    if (!printingOK_) return;
    if (recording()) pages_->StoreLineWidth(width);
    penWidth_ = width;
}

void TMWPrintObject::SetPenColor(const QColor& c)
{
    if (!printingOK_) return;
    if (recording()) pages_->StorePColor(c);
    penColor_ = c;
}

void TMWPrintObject::SetBrushColor(const QColor& c)
{
    if (!printingOK_) return;
    if (recording()) pages_->StoreBColor(c);
    brushColor_ = c;
}

// ---- text and pictures

void TMWPrintObject::WriteLine(float x, float y, const QString& text)
{
    if (!printingOK_) return;
    // Markers are left as they are: -1 taken as millimetres would turn into -0.039 and match no
    // marker any more.
    if (x > Instrukcja) x = toInches(x, true);
    if (y > Instrukcja) y = toInches(y, false);
    const float gl = PixelsToInchesHorizontal(GutterLeft);

    // For x, -1 continues where the last text ended, and other negative values mean the left
    // margin. The tab is then added to each of these, so the aligned writers set it to 0 first.
    float xPos = x >= 0 ? x : rowne(x, -1) ? LastXPosition : LeftMarginIn;
    xPos = std::max(xPos, gl);
    if (CurrentTab > 0) xPos += CurrentTab;

    const float lh = GetLineHeightInches();
    // A real y is held within the page. Marker -1 moves down one line, and -2 stays on the current
    // line. While recording with paging on, both may begin a new page first; during replay neither
    // does.
    if (y > Instrukcja) {
        LastYPosition = std::clamp(y, 0.0f, TotalPageHeightInches);
    } else if (rowne(y, -1)) {
        if (recording() && AutomaticPaging && DetailBottom / ScaleByValue < LastYPosition + lh) NewPage();
        LastYPosition += lh;
    } else if (rowne(y, -2)) {
        if (recording() && AutomaticPaging && LastYPosition > DetailBottom / ScaleByValue) NewPage();
    }
    if (recording()) {
        // The y is stored already resolved, so replay does not step down a second time. The x is
        // stored as given: its marker is worked out again from the replay's own position, margin
        // and tab.
        pages_->StoreSetY(LastYPosition);
        pages_->StoreText(x, LastYPosition, text, brushColor_);
    }
    if (RotateAngle == 0) LastXPosition = xPos + GetTextWidthInches(text);

    // Recording ends here, after the position has moved, so text that follows with x = -1 finds
    // its place.
    if (dryRun_ || !painter_) return;
    const QFont f = qfont(font_);
    painter_->save();
    painter_->setFont(f);
    painter_->setPen(font_.color);
    const QFontMetrics fm(f, device_);
    const QPoint lewyGorny(InchesToPixelsHorizontal(xPos) - GutterLeft, InchesToPixelsVertical(LastYPosition) - GutterTop);
    if (!Transparent) painter_->fillRect(QRect(lewyGorny, QSize(fm.horizontalAdvance(text), fm.height())), brushColor_);
    // Rotation turns around the text's upper left corner, hence the shift of the origin first. Qt
    // turns clockwise for positive angles, and the minus sign makes the angle counter-clockwise.
    // drawText expects the baseline, which lies one ascent below the corner.
    painter_->translate(lewyGorny);
    if (RotateAngle != 0) painter_->rotate(-RotateAngle);
    painter_->drawText(QPoint(0, fm.ascent()), text);
    painter_->restore();
}

// A marker of -1 in x or y centres the picture in that direction, and in w or h keeps its natural
// size. While recording, the picture is only stored; its size and place are worked out for each
// device on replay.
void TMWPrintObject::PrintGraphic(float x, float y, float w, float h, const QImage& picture)
{
    if (!printingOK_) return;
    if (!rowne(x, -1)) x = toInches(x, true);
    if (!rowne(y, -1)) y = toInches(y, false);
    if (!rowne(w, -1)) w = toInches(w, true);
    if (!rowne(h, -1)) h = toInches(h, false);
    if (recording()) {
        pages_->StoreGraphic(x, y, w, h, picture);
        return;
    }
    if (dryRun_ || !painter_) return;
    if (picture.isNull()) throw BladGrafiki();
    // A picture's own pixels count as screen pixels. On a 600 dpi printer with a 96 dpi screen the
    // factor is 6.25, so 100 pixels become 625 and the picture keeps its size on paper.
    const float czynnik = float(std::max(PixelsPerInchHorizontal, PixelsPerInchVertical)) / float(normalPpi_);
    const int szer = rowne(w, -1) ? int(float(picture.width()) * czynnik * ScaleByValue) : InchesToPixelsHorizontal(w);
    const int wys = rowne(h, -1) ? int(float(picture.height()) * czynnik * ScaleByValue) : InchesToPixelsVertical(h);
    int lewo, gora;
    if (rowne(x, -1)) {
        const float s = float(TotalPageWidthPixels) * ScaleByValue;
        // Centring allows for the printer's left border; a picture as wide as the page or wider
        // starts at 0.
        lewo = szer < s ? int((s - float(szer) - float(GutterLeft)) / 2) : 0;
    } else {
        lewo = InchesToPixelsHorizontal(x) - GutterLeft;
    }
    if (rowne(y, -1)) {
        const float s = float(TotalPageHeightPixels) * ScaleByValue;
        gora = wys < s ? int((s - float(wys) - float(GutterTop)) / 2) : 0;
    } else {
        gora = InchesToPixelsVertical(y) - GutterTop;
    }
    painter_->drawImage(QRect(lewo, gora, szer, wys), picture);
}

// ---- aligned text

void TMWPrintObject::writeInches(float x, float y, const QString& text)
{
    // The values passed in are already inches. Switching the unit stops WriteLine from converting
    // them a second time; markers in y pass through untouched.
    const MeasureType m = Measurement;
    Measurement = MeasureType::mtInches;
    WriteLine(x, y, text);
    Measurement = m;
}

// Chooses by number: 1 centred, 2 right, 3 by the decimal point, 4 indented from the left margin,
// anything else at the left margin.
void TMWPrintObject::WriteLineAlign(float y, const QString& text, int align)
{
    switch (align) {
    case 1: WriteLineCenter(y, text); break;
    case 2: WriteLineRight(y, text); break;
    case 3: {
        // Room is left for what follows the point and one letter "W". For "12.50" the point stands
        // the width of ".50W" before the right margin; a text without a point leaves just the "W".
        const int kropka = text.indexOf('.');
        const QString ogon = kropka >= 0 ? text.mid(kropka) : QString();
        const float x = RightMarginIn - GetTextWidthInches(ogon + QStringLiteral("W"));
        WriteLineDecimal(fromInchesH(x), y, text);
        break;
    }
    case 4: {
        const float y2 = y > Instrukcja ? toInches(y, false) : y;
        writeInches(LeftMarginIn + CurrentIndent, y2, text);
        break;
    }
    default: {
        const float y2 = y > Instrukcja ? toInches(y, false) : y;
        writeInches(LeftMarginIn, y2, text);
        break;
    }
    }
}

void TMWPrintObject::WriteLineCenter(float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    SetTab(0);
    const float y2 = y > Instrukcja ? toInches(y, false) : y;
    // Both widths are scaled here, and the scale is taken out again before the result goes back to
    // inches. At scale 1 a text of 100 pixels in a line of 796 leaves 696, so it starts 348 pixels
    // in, which is 3.625 inches at 96 per inch.
    const int szer = InchesToPixelsHorizontal(RightMarginIn - LeftMarginIn) - int(float(GetTextWidth(text)) * ScaleByValue);
    writeInches(LeftMarginIn + PixelsToInchesHorizontal(int(float(szer / 2) / ScaleByValue)), y2, text);
    SetTab(tab);
}

void TMWPrintObject::WriteLineRight(float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    SetTab(0);
    if (recording()) {
        // measured again on replay, in the replay's own font metrics
        if (rowne(y, -1))
            LastYPosition += GetLineHeightInches();
        else if (y > Instrukcja)
            LastYPosition = toInches(y, false);
        // Only the height and the text are stored. This branch does not go through WriteLine, so
        // it moves the position itself and checks for no page break.
        pages_->StoreWriteLineRight(LastYPosition, text);
        LastXPosition = RightMarginIn;
    } else {
        // During replay y is a real position. A marker becomes -2, which keeps the current line.
        const float y2 = y > Instrukcja ? toInches(y, false) : -2.f;
        // The text ends four pixels before the right margin.
        writeInches(RightMarginIn - PixelsToInchesHorizontal(GetTextWidth(text) + 4), y2, text);
    }
    SetTab(tab);
}

void TMWPrintObject::WriteLineRightToX(float x, float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    SetTab(0);
    const float y2 = y > Instrukcja ? toInches(y, false) : y;
    // Works in whole pixels at scale 1: x of 5 inches at 96 per inch is 480, and a text of 100
    // pixels starts at 380, so that it ends at x.
    const int px = int(std::lround(float(PixelsPerInchHorizontal) * toInches(x, true)));
    writeInches(PixelsToInchesHorizontal(px - GetTextWidth(text)), y2, text);
    SetTab(tab);
}

void TMWPrintObject::WriteLineCenterToX(float x, float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    SetTab(0);
    const float y2 = y > Instrukcja ? toInches(y, false) : y;
    const int px = int(std::lround(float(PixelsPerInchHorizontal) * toInches(x, true)));
    writeInches(PixelsToInchesHorizontal(px - GetTextWidth(text) / 2), y2, text);
    SetTab(tab);
}

// Puts the decimal point at x by moving the text left by the width of what precedes it: for
// "12.50" that is "12". A text without a point starts at x. The tab is not cleared here, so a set
// tab moves the text further.
void TMWPrintObject::WriteLineDecimal(float x, float y, const QString& text)
{
    if (!printingOK_) return;
    const int kropka = text.indexOf('.');
    const float przed = kropka >= 0 ? GetTextWidthInches(text.left(kropka)) : 0.f;
    const float y2 = y > Instrukcja ? toInches(y, false) : y;
    writeInches(toInches(x, true) - przed, y2, text);
}

void TMWPrintObject::WrapText(const QString& text, QStringList& theText, float x, float y) const
{
    QString t = text;
    t.replace('\t', QStringLiteral("  "));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    while (t.endsWith('\n')) t.chop(1);
    // Both x and y are horizontal here: the left and right edges of the column, in the current
    // unit.
    const float szerokosc = toInches(y, true) - toInches(x, true);
    QString linia;
    int podzial = -1;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '\n') {
            theText << linia;
            linia.clear();
            podzial = -1;
            continue;
        }
        linia += c;
        if (c == ' ') podzial = linia.size() - 1;
        // Breaks at the last blank of the line and drops that blank: "aaa bbb" too wide at the
        // last "b" yields "aaa" and goes on with "bbb". A word without a blank before it is never
        // split and may stick out.
        if (GetTextWidthInches(linia) > szerokosc && podzial >= 0) {
            theText << linia.left(podzial);
            linia = linia.mid(podzial + 1);
            podzial = linia.lastIndexOf(' ');
        }
    }
    // Added without a check, so even an empty text gives one empty line.
    theText << linia;
}

// ---- header, footer, page number

void TMWPrintObject::SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, int lineWidth,
                                  const QColor& shading)
{
    if (!printingOK_) return;
    // Kept in the caller's unit and converted only when the header is drawn, so the unit must
    // still be the same at the end of the page.
    header_ = {xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading};
    if (recording()) pages_->StoreGeneral(CommandSet::commHeaderDim);
}

void TMWPrintObject::SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, int lineWidth,
                                  const QColor& shading)
{
    if (!printingOK_) return;
    footer_ = {xTop, yTop, xBottom, yBottom, boxed, lineWidth, shading};
    if (recording()) pages_->StoreGeneral(CommandSet::commFooterDim);
}

void TMWPrintObject::SetHeaderInfo(int line, float yPosition, const QString& text, int alignment,
                                   const TMWFontInfo& font)
{
    if (!printingOK_ || line < 1 || line > 10) return;
    // Setting the same line again replaces it. Texts are cut to 240 characters, and line numbers
    // outside 1 to 10 are ignored.
    headerLines_[size_t(line - 1)] = {text.left(240), yPosition, alignment, font};
    if (recording()) pages_->StoreGeneral(CommandSet::commHeaderInf);
}

void TMWPrintObject::SetFooterInfo(int line, float yPosition, const QString& text, int alignment,
                                   const TMWFontInfo& font)
{
    if (!printingOK_ || line < 1 || line > 10) return;
    footerLines_[size_t(line - 1)] = {text.left(240), yPosition, alignment, font};
    if (recording()) pages_->StoreGeneral(CommandSet::commFooterInf);
}

// Draws the frame, then each non-empty line in its own font. The font is saved and restored around
// them, so the text of the page goes on unchanged.
void TMWPrintObject::writeLines(const Ramka& r, const std::vector<LiniaNaglowka>& linie)
{
    if (!printingOK_) return;
    if (r.boxed) DrawTheBox(r.xTop, r.yTop, r.xBottom, r.yBottom, r.lineWidth, r.shading);
    // no lines: no font change recorded
    if (std::all_of(linie.begin(), linie.end(), [](const LiniaNaglowka& l) { return l.text.isEmpty(); })) return;
    SaveCurrentFont();
    for (const LiniaNaglowka& l : linie) {
        if (l.text.isEmpty()) continue;
        SetFontInfo(l.font);
        const float w = fromInchesH(GetTextWidthInches(l.text));
        // Alignment 1 centres between the frame's sides, 2 ends at the right side, others start at
        // the left. The text width was brought to the caller's unit first, as the frame is kept in
        // it.
        const float x = l.align == 1 ? r.xTop + (r.xBottom - r.xTop - w) / 2 : l.align == 2 ? r.xBottom - w : r.xTop;
        WriteLine(x, l.y, l.text);
    }
    RestoreCurrentFont();
}

void TMWPrintObject::WriteHeader()
{
    // written at a page end: a line on the next line must not break the page again
    const bool a = AutomaticPaging;
    AutomaticPaging = false;
    writeLines(header_, headerLines_);
    AutomaticPaging = a;
}

void TMWPrintObject::WriteFooter()
{
    const bool a = AutomaticPaging;
    AutomaticPaging = false;
    writeLines(footer_, footerLines_);
    AutomaticPaging = a;
}

void TMWPrintObject::SetPageNumberInfo(float yPosition, const QString& text, int alignment, bool includeTotal,
                                       const TMWFontInfo& font)
{
    if (!printingOK_) return;
    pageNumber_.y = yPosition;
    pageNumber_.text = text.left(240);
    pageNumber_.align = alignment;
    pageNumber_.total = includeTotal;
    pageNumber_.font = font;
    ShowTotalPages = includeTotal;
    if (recording()) pages_->StoreGeneral(CommandSet::commPageNumber);
}

// An empty result means that the pattern is unusable. "%3d" with page 7 gives two blanks and 7,
// "%-3d" puts the blanks after it, and "%d/%d" fails because of the second placeholder. With
// totals on, " of " and the page count follow.
QString TMWPrintObject::PageNumberText(int page) const
{
    // "%%" is a percent sign; exactly one "%[-][width]d" takes the number. Any
    // other placeholder, or a second one, cannot take one integer.
    const QString& wzor = pageNumber_.text;
    QString t;
    int miejsca = 0;
    for (qsizetype i = 0; i < wzor.size(); ++i) {
        if (wzor[i] != u'%') {
            t += wzor[i];
            continue;
        }
        qsizetype j = i + 1;
        if (j < wzor.size() && wzor[j] == u'%') {
            t += u'%';
            i = j;
            continue;
        }
        const bool doLewej = j < wzor.size() && wzor[j] == u'-';
        if (doLewej) ++j;
        int szer = 0;
        // The cap keeps a long run of digits from overflowing the width.
        for (; j < wzor.size() && wzor[j].isDigit(); ++j) szer = std::min(240, szer * 10 + wzor[j].digitValue());
        if (j >= wzor.size() || wzor[j].toLower() != u'd' || ++miejsca > 1) return {};
        const QString n = QString::number(page);
        t += doLewej ? n.leftJustified(szer, u' ') : n.rightJustified(szer, u' ');
        i = j;
    }
    if (miejsca != 1) return {};
    if (ShowTotalPages) t += QStringLiteral(" of ") + QString::number(totalPages_);
    return t;
}

void TMWPrintObject::WritePageNumber()
{
    if (!printingOK_ || !PrintPageNumbers || pageNumber_.text.isEmpty()) return;
    const QString t = PageNumberText(CurrentPageNumber());
    if (t.isEmpty()) {
        PokazBlad(QStringLiteral("Error in page number formatting."));
        return;
    }
    const bool a = AutomaticPaging;
    AutomaticPaging = false;
    // This marker has to come before the font and text records: PrintPage looks for the first text
    // after it and replaces that one.
    if (recording()) pages_->StoreGeneral(CommandSet::commWritePage);
    SaveCurrentFont();
    SetFontInfo(pageNumber_.font);
    // While recording, the text is measured with page number 1, and the x found from it is what
    // gets stored for the replay.
    const float w = GetTextWidthInches(t);
    const float x = pageNumber_.align == 1   ? (LeftMarginIn + RightMarginIn - w) / 2
                    : pageNumber_.align == 2 ? RightMarginIn - w
                                             : LeftMarginIn;
    writeInches(x, toInches(pageNumber_.y, false), t);
    RestoreCurrentFont();
    AutomaticPaging = a;
}

// ---- replay

void TMWPrintObject::replay(const TMWPrintCommand& c, int)
{
    // Runs a stored command through the method that recorded it; dryRun_ is off by now, so the
    // call draws. Fields are reused between commands: the detail area keeps its bottom in xBottom,
    // and a vertical position is in yBottom.
    switch (c.fCommand) {
    case CommandSet::commLine: DrawLine(c.xTop, c.yTop, c.xBottom, c.yBottom, c.lWidth); break;
    case CommandSet::commNewLine: NextLine(); break;
    case CommandSet::commGraphic: PrintGraphic(c.xTop, c.yTop, c.xBottom, c.yBottom, c.image); break;
    case CommandSet::commDetailArea: SetDetailTopBottom(c.xTop, c.xBottom); break;
    case CommandSet::commFont: SetFontInfo(c.fFont); break;
    case CommandSet::commLineWidth: SetLineWidth(c.lWidth); break;
    case CommandSet::commMargins: SetMargins(c.xTop, c.yTop, c.xBottom, c.yBottom); break;
    case CommandSet::commTab: SetTab(c.xTop); break;
    case CommandSet::commIndent: SetIndent(c.xTop); break;
    case CommandSet::commTopOfPage: SetTopOfPage(); break;
    case CommandSet::commSetY: SetYPosition(c.yBottom); break;
    case CommandSet::commText: {
        // The background colour stored with the text applies to this text alone; the brush set by
        // other commands is put back.
        const QColor pedzel = brushColor_;
        brushColor_ = c.iColor;
        WriteLine(c.xTop, c.yTop, c.sText);
        brushColor_ = pedzel;
        break;
    }
    case CommandSet::commFColor: SetFontColor(c.iColor); break;
    case CommandSet::commBColor: SetBrushColor(c.iColor); break;
    case CommandSet::commPColor: SetPenColor(c.iColor); break;
    case CommandSet::commFontAngle: SetFontAngle(c.value); break;
    case CommandSet::commWriteRight: WriteLineRight(c.yTop, c.sText); break;
    case CommandSet::commAutoPageTrue: AutomaticPaging = true; break;
    case CommandSet::commAutoPageFalse: AutomaticPaging = false; break;
    case CommandSet::commSaveY: SaveCurrentY(); break;
    case CommandSet::commRestoreY: RestoreCurrentY(); break;
    case CommandSet::commColumn: CreateColumn(c.value, c.xTop, c.xBottom); break;
    case CommandSet::commColRight: WriteLineColumnRight(c.value, c.yTop, c.sText); break;
    case CommandSet::commPStyle: SetPenStyle(TPenStyle(c.value)); break;
    case CommandSet::commPMode: SetPenMode(TPenMode(c.value)); break;
    case CommandSet::commBrushStyle: SetBrushStyle(TBrushStyle(c.value)); break;
    case CommandSet::commMoveTo:
    case CommandSet::commLineTo:
    case CommandSet::commEllipse:
    case CommandSet::commFillRect:
    case CommandSet::commFrameRect:
    case CommandSet::commArc:
    case CommandSet::commPie:
    case CommandSet::commPolyLine:
    case CommandSet::commPolygon: drawShape(c.fCommand, c.points); break;
    case CommandSet::commFloodFill: floodFillPixels(c.xTop, c.yTop, c.iColor, TFillStyle(c.value)); break;
    default: break;  // stored values are already in inches
    }
}

// Replays one page on the current canvas; commands are counted from 1. A failing command is
// reported and skipped, so the rest of the page still appears. A missing page draws nothing.
void TMWPrintObject::PrintPage(TMWPageList* page, int iPage)
{
    if (!page) return;
    if (AutoPageFeed) SetTopOfPage();
    for (int i = 1; i <= page->GetCount(); ++i) {
        const TMWPrintCommand& c = *page->Get(i);
        if (c.fCommand == CommandSet::commWritePage) {
            // the page's own number in place of the one recorded
            try {
                // Uses the outer loop's counter, so the commands read here are not run again
                // afterwards. Tab, position and font records before the text are still carried
                // out, since they place it.
                for (++i; i <= page->GetCount(); ++i) {
                    const TMWPrintCommand& n = *page->Get(i);
                    if (n.fCommand == CommandSet::commText) {
                        const QColor pedzel = brushColor_;
                        brushColor_ = n.iColor;
                        // By now totalPages_ holds the final count, so the total is right even on
                        // pages recorded early.
                        WriteLine(n.xTop, n.yTop, PageNumberText(iPage));
                        brushColor_ = pedzel;
                        break;
                    }
                    if (n.fCommand == CommandSet::commTab || n.fCommand == CommandSet::commSetY ||
                        n.fCommand == CommandSet::commFont || n.fCommand == CommandSet::commWriteRight)
                        replay(n, iPage);
                }
            } catch (...) {
                PokazBlad(komunikatPolecenia(CommandSet::commWritePage));
            }
            continue;
        }
        try {
            replay(c, iPage);
        } catch (...) {
            const QString tekst = komunikatPolecenia(c.fCommand);
            if (!tekst.isEmpty()) PokazBlad(tekst);
        }
    }
}

// ---- printing pass

void TMWPrintObject::PrintFromPreview()
{
    AutomaticPaging = false;
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // the preview works without a printer; only printing needs one
        PokazBlad(QStringLiteral("There are no printers installed."));
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const PaperInfo p = PaperInfoOf(PaperSize);
    if (p.widthInches > 0)
        printer.setPageSize(QPageSize(QSizeF(p.widthInches, p.heightInches), QPageSize::Inch));
    printer.setPageOrientation(Orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
    if (pages_) {
        // Covers the whole job unless the dialog narrows it. The range is set anew each time, so
        // an earlier choice does not carry over to the next printing.
        pages_->FirstPage = 1;
        pages_->LastPage = totalPages_;
    }
    if (ShowPrintDialog) {
        QPrintDialog dialog(&printer);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(1, std::max(1, totalPages_));
        dialog.setFromTo(1, std::max(1, totalPages_));
        if (SerwisKomunikatowProgramu().WykonajOkno(dialog) != QDialog::Accepted) return;
        // A fromPage of 0 is Qt's sign that no range was chosen, so all pages stay selected.
        if (pages_ && printer.fromPage() > 0) {
            pages_->FirstPage = printer.fromPage();
            pages_->LastPage = printer.toPage();
        }
        Orientation = printer.pageLayout().orientation() == QPageLayout::Portrait ? TPrinterOrientation::poPortrait
                                                                                   : TPrinterOrientation::poLandscape;
    }
    PrintPass(printer);
}

bool TMWPrintObject::PrintPass(QPrinter& printer)
{
    // only a finished recording is printed
    if (!pages_ || dryRun_) return false;
    // Remembers whether the recording bitmap was the canvas, to attach it again after the pass.
    // Any other canvas is just released.
    QImage* podglad = device_ == &recordImage_ ? &recordImage_ : nullptr;
    ReleaseCanvas();
    // Together with printer_, set below, this makes CalculateMeasurements use the printer's
    // resolution and borders instead of the screen's.
    previewMode_ = false;
    printingInternal_ = true;
    if (ShowProgress) {
        progressForm_ = std::make_unique<TPrintBarForm>(this);
        progressForm_->Przygotuj(ProgressFormColor, ProgressTextColor, true, QStringLiteral("Przygotowanie wydruku"),
                                 100);
        progressForm_->show();
    }
    emit BeforePrint();
    printer.setDocName(Title);
    auto painter = std::make_unique<QPainter>();
    // When the printer cannot be opened, no page is sent, but the code after the block still
    // closes the progress window and restores the preview state.
    bool ok = painter->begin(&printer);
    if (ok) {
        printer_ = &printer;
        device_ = &printer;
        painter_ = std::move(painter);
        const float skala = ScaleByValue;
        // Paper is printed at full size whatever the preview's zoom; the zoom is put back after
        // the last page.
        ScaleByValue = 1;
        CalculateMeasurements();
        emit OnFirstPage();
        const int pierwsza = std::max(1, pages_->FirstPage);
        // The chosen range is held to the pages that exist. An empty range prints no page, and the
        // divisor for the progress steps is still at least 1.
        const int ostatnia = std::min(pages_->LastPage, pages_->GetCount());
        const int liczba = std::max(1, ostatnia - pierwsza + 1);
        for (int i = pierwsza; i <= ostatnia; ++i) {
            applyFont();
            PrintPage(pages_->Get(i), i);
            // The feed stands between pages only, so no blank sheet follows the last one.
            if (i < ostatnia && AutoPageFeed) {
                printer.newPage();
                SetTopOfPage();
            }
            // Rounded steps need not add up: three pages give 33 each and 99 in all, which
            // UpdateBar(100) completes after the loop.
            IncBar(int(std::lround(100.0 / liczba)));
            QCoreApplication::processEvents();
            // A cancel click is handled by the event calls just before, so the page in progress is
            // always sent whole.
            if (!printingOK_) break;
        }
        emit OnLastPage();
        UpdateBar(100);
        RotateAngle = 0;
        // The painter must end before the printer object goes away, and that belongs to the
        // caller. Clearing both pointers sends later measurements back to the screen's values.
        painter_->end();
        painter_.reset();
        device_ = nullptr;
        printer_ = nullptr;
        ScaleByValue = skala;
        emit AfterPrint();
    }
    printingInternal_ = false;
    closeProgress();
    previewMode_ = true;
    if (podglad) SetPrnPrinter(podglad);
    CalculateMeasurements();
    // a cancelled printing pass leaves the preview usable
    printingOK_ = started_;
    return ok;
}

// Makes an engine set up for the preview: millimetres, portrait A4, no automatic page breaks and
// no page numbers, which makes WritePageNumber return at once. The caller owns the object and may
// change these settings before Start, which reads the paper and orientation.
std::unique_ptr<TMWPrintObject> UtworzPodgladGlowny()
{
    auto p = std::make_unique<TMWPrintObject>();
    p->AutomaticPaging = false;
    p->Preview = true;
    p->ShowProgress = true;
    p->ShowPrintDialog = true;
    p->Orientation = TPrinterOrientation::poPortrait;
    p->ShowTotalPages = true;
    p->PrintPageNumbers = false;
    p->ProgressBarMax = 100;
    p->ProgressBarInc = 1;
    p->Transparent = true;
    p->StartPercent = Percentages::P6_Full;
    p->PaperSize = PaperSizes::PAPER_A4;
    p->ShowCancelBtn = false;
    p->Measurement = MeasureType::mtMM;
    p->ProgressFormColor = QColor(0xFF, 0xFF, 0xE1);
    p->ProgressTextColor = Qt::black;
    p->AutoPageFeed = true;
    return p;
}

}  // namespace tessavo::wydruk
