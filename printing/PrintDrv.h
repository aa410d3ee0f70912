// The print engine: a job is recorded page by page as device-independent
// commands (inches), then replayed on the preview page or on the printer.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Declarations are enough here because these classes appear only as pointers, references and
// unique_ptr members; a source file that uses them needs the real Qt headers.
class QPainter;
class QPaintDevice;
class QPrinter;

namespace tessavo::wydruk {

class TPreviewForm;
class TPrintBarForm;

// The unit of the numbers a caller passes. The engine keeps its own state, such as columns and
// tab, in inches, so changing the unit does not move what is already set.
enum class MeasureType { mtInches, mtMM, mtPixels };
// The underlying values run from 0 to 4 and do not follow the digits in the names: P2_Sixty is 0
// and P6_Full is 4.
enum class Percentages { P2_Sixty, P3_Seventy, P4_Eighty, P5_Ninety, P6_Full };
enum class TPrinterOrientation { poPortrait, poLandscape };

// The values are plain positions counted from 0, so inserting an entry shifts all that follow. The
// TBA entries hold places in that sequence, and the separate paper code is in PaperInfo::code.
enum class PaperSizes {
    PAPER_LETTER, PAPER_LETTERSMALL, PAPER_TABLOID, PAPER_LEDGER, PAPER_LEGAL, PAPER_STATEMENT,
    PAPER_EXECUTIVE, PAPER_A3, PAPER_A4, TBA1, PAPER_A5, PAPER_B4, PAPER_B5, PAPER_FOLIO, PAPER_QUARTO,
    PAPER_10X14, PAPER_11X17, PAPER_NOTE, PAPER_ENV_9, PAPER_ENV_10, PAPER_ENV_11, PAPER_ENV_12,
    PAPER_ENV_14, TBA2, TBA3, TBA4, PAPER_ENV_DL, PAPER_ENV_C3, PAPER_ENV_C4, PAPER_ENV_C5, PAPER_ENV_C6,
    PAPER_ENV_C65, PAPER_ENV_B4, PAPER_ENV_B5, PAPER_ENV_B6, PAPER_ENV_ITALY, PAPER_ENV_MONARCH,
    PAPER_ENV_PERSONAL
};

struct PaperInfo {
    int code;
    float widthInches, heightInches;
};
PaperInfo PaperInfoOf(PaperSizes size);

// Each style is one bit, so styles combine with | into a TFontStyles int: bold and underline give
// 1 + 4 = 5. The enum is unscoped so that its values convert to int without a cast.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
// Surface: fills the area of the given colour; border: fills up to a border of that colour.
enum class TFillStyle { fsSurface, fsBorder };
using TFontStyles = int;

// Name, size (points), style and colour of a font as the caller gave them.
struct TMWFontInfo {
    QString name = QStringLiteral("Arial");
    int size = 10;
    TFontStyles style = 0;
    QColor color = Qt::black;
    // Compares all four fields, so two fonts that differ in nothing but colour are unequal.
    friend bool operator==(const TMWFontInfo&, const TMWFontInfo&) = default;
};

// The family drawn for a template's font name (metric-compatible fonts).
QString MappedFontFamily(const QString& name);

// The tag that tells replay how to read a TMWPrintCommand.
enum class CommandSet {
    commLine, commNewLine, commNewPage, commGraphic, commWritePage, commDetailArea, commFont,
    commFooterDim, commFooterInf, commGraphicFile, commHeaderDim, commHeaderInf, commLineWidth,
    commMargins, commOrient, commPageNumber, commTab, commTopOfPage, commSetY, commText, commColumn,
    commSetPrint, commGetPrint, commSizeLetter, commSizeLegal, commAutoPageTrue, commAutoPageFalse,
    commSaveY, commRestoreY, commFColor, commBColor, commPColor, commMoveTo, commLineTo, commEllipse,
    commBrushStyle, commFloodFill, commFillRect, commFrameRect, commArc, commPie, commPolyLine,
    commPolygon, commMeasure, commPStyle, commPMode, commFontAngle, commColRight, commWriteRight,
    commIndent
};

// One recorded call; which fields hold data depends on fCommand.
struct TMWPrintCommand {
    CommandSet fCommand = CommandSet::commNewLine;
    // Inches keep a recording independent of the target: an X of 1.5 is pixel 144 at 96 pixels per
    // inch and pixel 900 at 600.
    float xTop = 0, yTop = 0, xBottom = 0, yBottom = 0;  // inches
    int lWidth = 0;
    QString sText;
    QColor iColor;  // colour commands; text: brush colour
    TMWFontInfo fFont;
    QImage image;
    int value = 0;  // measure, angle, pen/brush style, pen mode, column number, fill style
    // Unlike the coordinates above these are not inches, so they have to be rescaled when the
    // replay target has another resolution or zoom than the recording canvas.
    std::vector<float> points;  // shapes: device pixels of the recording canvas, X and Y alternately
};

// Owns the commands of one page in the order they were recorded. The order matters, because font,
// colour and pen commands set state for the drawing commands after them.
class TMWPageList {
public:
    // Takes ownership. Each command is allocated separately, so a pointer obtained from Get stays
    // valid while the vector grows and dies with the list.
    void Add(std::unique_ptr<TMWPrintCommand> command) { items_.push_back(std::move(command)); }
    // From 1; nullptr above the count.
    const TMWPrintCommand* Get(int number) const;
    int GetCount() const { return int(items_.size()); }

private:
    std::vector<std::unique_ptr<TMWPrintCommand>> items_;
};

// Owns the recorded pages of a job. The Store methods turn one engine call each into a command,
// and their coordinates must already be in inches: CreateColumn, for example, converts with
// toInches before it calls StoreColumn.
class TMWPages {
public:
    void NewPage();
    // Nothing before the first page.
    void Add(std::unique_ptr<TMWPrintCommand> command);
    // The page stays owned by this object, so the pointer must not be kept beyond ClearAll or the
    // end of the object.
    TMWPageList* Get(int number) const;
    int GetCount() const { return int(pages_.size()); }
    void ClearAll();
    int CountCommands() const;

    void StoreLine(float xTop, float yTop, float xBottom, float yBottom, int lWidth);
    void StoreGraphic(float x, float y, float w, float h, const QImage& image);
    void StoreDetailArea(float top, float bottom);
    void StoreFontChange(const TMWFontInfo& font);
    void StoreLineWidth(int width);
    void StoreMargins(float top, float bottom, float left, float right);
    void StoreTab(float tab);
    void StoreIndent(float indent);
    void StoreSetY(float y);
    void StoreText(float x, float y, const QString& text, const QColor& brush);
    void StoreMeasure(MeasureType measure);
    void StoreFontAngle(int angle);
    // No X is passed, because the start of right-aligned text depends on its width, which can
    // differ between the fonts of the recording and the replay target.
    void StoreWriteLineRight(float y, const QString& text);
    void StoreFColor(const QColor& c);
    void StoreBColor(const QColor& c);
    void StorePColor(const QColor& c);
    void StorePStyle(TPenStyle style);
    void StorePMode(TPenMode mode);
    void StoreBStyle(TBrushStyle style);
    // Columns are recorded too, since a later StoreColRight names its column by number and replay
    // needs the position and length behind that number.
    void StoreColumn(int number, float position, float length);
    // Keeps the column number instead of an X so that replay can measure the text again. For a
    // column at 1 inch with length 2 the text ends near 3 inches, whatever its width on the
    // target.
    void StoreColRight(float y, const QString& text, int column);
    // MoveTo, LineTo, Ellipse, FillRect, FrameRect, Arc, Pie, PolyLine, Polygon.
    void StoreShape(CommandSet command, const std::vector<float>& points);
    void StoreFloodFill(float x, float y, const QColor& color, TFillStyle style);
    // commNewPage opens a page; anything else is stored without data.
    void StoreGeneral(CommandSet command);

    int CurrentPage = 0;
    int FirstPage = 0, LastPage = 0;

private:
    TMWPrintCommand& nowe(CommandSet c);
    std::vector<std::unique_ptr<TMWPageList>> pages_;
};

// The engine that callers draw with. Coordinates come in the unit of Measurement and are turned
// into inches; while recording() holds, calls are stored in pages_, otherwise they go to the
// current target. The column and wrapping calls do nothing until printingOK_ is set, so a job has
// to be started first. Line position, tab, font and columns are shared state, which makes the
// order of calls significant.
class TMWPrintObject : public QObject {
    Q_OBJECT
public:
    explicit TMWPrintObject(QObject* parent = nullptr);
    // Must be defined where QPainter, TPrintBarForm and the other forward-declared types are
    // complete, because the unique_ptr members delete them.
    ~TMWPrintObject() override;

    // Published properties (constructor values as the engine defines them).
    bool AutomaticPaging = false;
    QString Title;
    bool Preview = false;
    bool ShowProgress = true;
    bool ShowPrintDialog = true;
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    bool ShowTotalPages = true;
    bool PrintPageNumbers = false;
    int ProgressBarMax = 100;
    int ProgressBarInc = 1;
    bool Transparent = false;
    Percentages StartPercent = Percentages::P6_Full;
    PaperSizes PaperSize = PaperSizes::PAPER_LETTER;
    bool ShowCancelBtn = false;
    // Read at the moment of each conversion, so the same number means another place after a
    // change: 1 is one inch here, but about 0.039 inch in millimetres.
    MeasureType Measurement = MeasureType::mtInches;
    QColor ProgressFormColor = QColor(0xFF, 0xFF, 0xE1);  // info background
    QColor ProgressTextColor = Qt::black;
    bool AutoPageFeed = true;
    QString Version() const { return QStringLiteral("Version 3.3"); }
    // Accepts and ignores the value; Version always returns the same text.
    void SetVersion(const QString&) {}

    // Job.
    bool Start();
    void Quit();
    void Abort();
    void NewPage();
    void PageFeed();
    void SetTopOfPage();
    void NextLine();
    void NewLines(int number);
    int GetPageNumber() const;
    int CurrentPageNumber() const;
    void OnCancelPrint();
    void SetAutoPaging(bool value);

    // Only stores the property. Neither the printer nor the page measurements change here; that
    // takes WritePrinterSpecs and CalculateMeasurements.
    void SetOrientation(TPrinterOrientation o) { Orientation = o; }
    void SetPaperSize(PaperSizes s) { PaperSize = s; }

    // Target and scale.
    void SetPrnPrinter(QImage* current);
    void ReleaseCanvas();
    void PrintPage(TMWPageList* page, int iPage);
    void PrintFromPreview();
    // The printing pass proper on a prepared printer (after the print dialog).
    bool PrintPass(QPrinter& printer);
    void SetScale(float scaleFactor);
    float GetScale() const { return ScaleByValue; }
    void CalculateMeasurements();

    // Printer settings: orientation and paper of the current printer. Without
    // a printer they do nothing.
    void WritePrinterSpecs(bool restoreState);
    void ReadPrinterSpecs(bool saveState);
    void SetPrinterSpecs() { WritePrinterSpecs(false); }
    void GetPrinterSpecs() { ReadPrinterSpecs(false); }

    // Progress.
    void UpdateBar(int x);
    void IncBar(int x);
    void Increment();
    void SetProgressMax(int max);
    void SetProgressText(const QString& s);

    // Conversions.
    int InchesToPixelsHorizontal(float inches) const;
    int InchesToPixelsVertical(float inches) const;
    float PixelsToInchesHorizontal(int pixels) const;
    float PixelsToInchesVertical(int pixels) const;
    // Millimetres go through inches, so both units share one pixel conversion: 50.8 mm becomes 2
    // inches, which is 192 pixels at 96 pixels per inch.
    int MMToPixelsHorizontal(float mm) const { return InchesToPixelsHorizontal(MMToInches(mm)); }
    int MMToPixelsVertical(float mm) const { return InchesToPixelsVertical(MMToInches(mm)); }
    // The reverse path, again through inches: 48 pixels at 96 per inch are 0.5 inch, hence 12.7
    // mm.
    float PixelsToMMHorizontal(int px) const { return InchesToMM(PixelsToInchesHorizontal(px)); }
    float PixelsToMMVertical(int px) const { return InchesToMM(PixelsToInchesVertical(px)); }
    static float MMToInches(float mm) { return mm / 25.4f; }
    static float InchesToMM(float inches) { return inches * 25.4f; }
    void SetMeasure(MeasureType m);
    int LinesToPixels(int line) const;

    // Metrics.
    void GetPixelsPerInch(int& x, int& y) const { x = PixelsPerInchHorizontal; y = PixelsPerInchVertical; }
    void GetPixelsPerMM(int& x, int& y) const;
    void GetPixelsPerPage(int& x, int& y) const;
    int GetLineHeightPixels() const;
    float GetLineHeightInches() const;
    float GetLineHeightMM() const { return InchesToMM(GetLineHeightInches()); }
    int GetLinesLeft() const;
    void GetGutter(int& top, int& bottom, int& left, int& right) const;
    int GetLinesPerPage() const;
    int GetLinesInDetailArea() const;
    int GetColumnsPerLine() const;
    int GetTextWidth(const QString& text) const;
    // The width is measured in whole device pixels first, so it moves in steps of one pixel and
    // belongs to the current target; the same text can give a slightly different width on another
    // one.
    float GetTextWidthInches(const QString& text) const { return PixelsToInchesHorizontal(GetTextWidth(text)); }
    float GetTextWidthMM(const QString& text) const { return InchesToMM(GetTextWidthInches(text)); }

    // Position (values in Measurement).
    void SetMargins(float top, float bottom, float left, float right);
    void SetDetailTopBottom(float top, float bottom);
    void SetYPosition(float y);
    float GetYPosition() const;
    // Calls must be paired with RestoreCurrentY, because saved positions go on a stack.
    // WriteLineWrap and WriteLineColumnArray do this themselves when keepY is set.
    void SaveCurrentY();
    void RestoreCurrentY();
    void SetTab(float tab);
    // Gives the tab in the current unit, so SetTab(GetTab()) puts the same tab back. The column
    // methods rely on this when they clear the tab for one line and restore it.
    float GetTab() const { return fromInches(CurrentTab); }
    void SetIndent(float indent);
    float GetIndent() const { return fromInches(CurrentIndent); }

    // Fonts.
    void SetFontInfo(const TMWFontInfo& font);
    void SetFontName(const QString& name);
    void SetFontSize(int size);
    void SetFontStyle(TFontStyles style);
    void SetFontColor(const QColor& c);
    void SetFontAngle(int angle);
    // A reference to the live font, which follows later changes; copy it to keep the old one.
    const TMWFontInfo& GetFont() const { return font_; }
    QString GetFontName() const { return font_.name; }
    int GetFontSize() const { return font_.size; }
    TFontStyles GetFontStyle() const { return font_.style; }
    QColor GetFontColor() const { return font_.color; }
    int GetFontAngle() const { return RotateAngle; }
    void SaveCurrentFont();
    void RestoreCurrentFont();

    // Lines and pens.
    void DrawLine(float topX, float topY, float bottomX, float bottomY, int lineWidth);
    void DrawBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth);
    void DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, int lineWidth, const QColor& shading);
    // Shaded when the shading is a colour other than black, else a plain box.
    void DrawTheBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth, const QColor& shading);
    // The same field as GetPenWidth: lines and shapes share one width.
    int GetLineWidth() const { return penWidth_; }
    void SetPenStyle(TPenStyle style);
    TPenStyle GetPenStyle() const { return penStyle_; }
    void SetPenMode(TPenMode mode);
    TPenMode GetPenMode() const { return penMode_; }
    void SetBrushStyle(TBrushStyle style);
    TBrushStyle GetBrushStyle() const { return brushStyle_; }

    // Shapes: drawn in device pixels of the recording canvas.
    void MoveTo(float x1, float y1);
    void LineTo(float x1, float y1);
    void Ellipse(float x1, float y1, float x2, float y2);
    void FillRect(float x1, float y1, float x2, float y2);
    void FrameRect(float x1, float y1, float x2, float y2);
    void FloodFill(float x, float y, const QColor& color, TFillStyle fillStyle);
    void Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    void Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // X and Y alternately, at most 50 points.
    void PolyLine(const std::vector<float>& points);
    void Polygon(const std::vector<float>& points);
    void SetLineWidth(int width);
    void SetPenWidth(int width);
    int GetPenWidth() const { return penWidth_; }
    void SetPenColor(const QColor& c);
    QColor GetPenColor() const { return penColor_; }
    void SetBrushColor(const QColor& c);
    QColor GetBrushColor() const { return brushColor_; }

    // Text and pictures.
    void WriteLine(float x, float y, const QString& text);
    void PrintGraphic(float x, float y, float w, float h, const QImage& picture);

    // Aligned text: 0 left margin, 1 centred, 2 right margin, 3 decimal point, 4 indent.
    void WriteLineAlign(float y, const QString& text, int align);
    void WriteLineRight(float y, const QString& text);
    void WriteLineCenter(float y, const QString& text);
    void WriteLineRightToX(float x, float y, const QString& text);
    void WriteLineCenterToX(float x, float y, const QString& text);
    // X is the place of the decimal point, not the start of the text; WriteLineColumnAlign
    // computes it so that the digits after the point still fit in the column.
    void WriteLineDecimal(float x, float y, const QString& text);
    // Splits the text into lines that fit between x (left) and y (right edge).
    void WrapText(const QString& text, QStringList& theText, float x, float y) const;
    // Y: -1 next line, -2 current line, else that position.
    void WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage);

    // Columns 1 to 20.
    void CreateColumn(int number, float xPosition, float length);
    // Column getters answer in the unit of Measurement and return 0 for a number outside 1 to 20.
    float GetColumnLeft(int number) const;
    float GetColumnRight(int number) const;
    float GetColumnWidth(int number) const;
    void WriteLineColumn(int columnNumber, float y, const QString& text);
    // 0 left, 1 centred, 2 right, 3 decimal point, 4 indent.
    void WriteLineColumnAlign(int columnNumber, float y, const QString& text, int align);
    void WriteLineColumnRight(int columnNumber, float y, const QString& text);
    void WriteLineColumnCenter(int columnNumber, float y, const QString& text);
    void WriteLineColumnWrap(int columnNumber, float y, const QString& text, bool keepY, bool samePage);
    // X counts from the left edge of the column, not from the page: with a column at 3 and X of
    // 1.5 the point stands at 4.5.
    void WriteLineColumnDecimal(int columnNumber, float x, float y, const QString& text);
    // Justification per column: 0 left, 1 centred, 2 right.
    void WriteLineColumnArray(float y, const std::vector<int>& cols, const std::vector<int>& justif,
                              const QStringList& strings, bool keepY, bool samePage);
    void TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth, const QColor& shading,
                       const QString& text, int column, int alignment);

    // No effect on preview or printer.
    void ClearCanvas(const QColor&) {}

    // Header, footer (lines 1 to 10 each) and the page number at each page end.
    void SetHeaderDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, int lineWidth,
                      const QColor& shading = QColor());
    void SetFooterDim(float xTop, float yTop, float xBottom, float yBottom, bool boxed, int lineWidth,
                      const QColor& shading = QColor());
    void SetHeaderInfo(int line, float yPosition, const QString& text, int alignment, const TMWFontInfo& font);
    void SetFooterInfo(int line, float yPosition, const QString& text, int alignment, const TMWFontInfo& font);
    void WriteHeader();
    void WriteFooter();
    void SetPageNumberInfo(float yPosition, const QString& text, int alignment, bool includeTotal,
                           const TMWFontInfo& font);
    void WritePageNumber();
    // The page-number text for page `page`; empty when the format takes no number.
    QString PageNumberText(int page) const;

    // State for the preview window and the tests.
    TMWPages* Pages() const { return pages_.get(); }
    // Also serves as a page-break detector: WriteLineColumnArray compares the count before and
    // after its rows.
    int TotalPages() const { return totalPages_; }
    int NormalPixelsPerInch() const { return normalPpi_; }
    bool PrintingOK() const { return printingOK_; }
    bool DryRun() const { return dryRun_; }
    // May be null, as it is until a preview window exists.
    TPreviewForm* PreviewForm() const { return previewForm_; }
    TPrintBarForm* ProgressForm() const { return progressForm_.get(); }
    // The page size in inches of PaperSize, sides swapped in landscape.
    float PageWidthInches() const;
    float PageHeightInches() const;
    // Zoom factors of the preview's steps ("60 %" .. "100 %").
    static float ZoomFactor(int step);

    int Tag = 0;

signals:
    void OnNewPage();
    void AfterNewPage();
    void OnCancel();
    void BeforePrint();
    void AfterPrint();
    void OnFirstPage();
    void OnLastPage();
    void PrintDone();

private:
    // The preview window reaches into private state, so changes to the private members below can
    // affect it as well.
    friend class TPreviewForm;
    void DoNewPage();
    void DoAfterNewPage();
    // The axis matters for pixels, whose resolution is held separately for each direction. It must
    // match the meaning of the value: true for X and lengths across, false for Y.
    float toInches(float v, bool horizontal) const;
    float fromInches(float v) const;
    // The horizontal counterpart of toInches with true. The column getters use it so that an edge
    // converts back with the same resolution it was set with.
    float fromInchesH(float v) const;
    // Both flags are needed: printingOK_ says a job is active, dryRun_ that it is being recorded.
    // With printingOK_ alone the same calls draw directly.
    bool recording() const { return printingOK_ && dryRun_; }
    void applyFont();
    // Takes inches, unlike WriteLine, but Y may still be an instruction (-1 next line, -2 current
    // line), which callers must pass on unconverted.
    void writeInches(float x, float y, const QString& text);
    void drawLinePixels(float x1, float y1, float x2, float y2, int lineWidth);
    void replay(const TMWPrintCommand& c, int iPage);
    void closeProgress();
    // Shapes in recording-canvas pixels: record, then draw.
    std::vector<float> shapePixels(std::initializer_list<float> values) const;
    int shapeX(float px) const;
    int shapeY(float px) const;
    void preparePainter(bool withBrush);
    void drawShape(CommandSet command, const std::vector<float>& p);
    void floodFillPixels(float x, float y, const QColor& color, TFillStyle style);
    // The reference lets a printer made just for this call be kept by the caller, so the
    // unique_ptr has to outlive the returned pointer.
    QPrinter* specPrinter(std::unique_ptr<QPrinter>& own) const;
    // Inches for internal sums; GetColumnLeft is the same edge in the caller's unit.
    float columnLeftIn(int number) const;
    float columnRightIn(int number) const;
    void freeJob();

    bool printingOK_ = false, dryRun_ = false, previewMode_ = false, printingInternal_ = false;
    bool started_ = false;
    float ScaleByValue = 1;
    int normalPpi_ = 96;
    int PixelsPerInchHorizontal = 96, PixelsPerInchVertical = 96;
    int TotalPageWidthPixels = 0, TotalPageHeightPixels = 0;
    float TotalPageWidthInches = 0, TotalPageHeightInches = 0;
    int GutterLeft = 0, GutterRight = 0, GutterTop = 0, GutterBottom = 0;
    int printerPrintableWidth_ = 0;
    float TopMarginIn = 0, BottomMarginIn = 0, LeftMarginIn = 0, RightMarginIn = 0;
    // In inches, like LastYPosition. With DetailBottom 10 and a line height of 0.17, a line
    // starting at 9.8 ends at 9.97 and fits, while one at 9.9 ends at 10.07 and makes
    // WriteLineColumnArray open a new page.
    float DetailTop = 0, DetailBottom = 0;
    // Y of the current line in inches, the one that instruction -2 refers to. Instruction -1 first
    // adds one line height.
    float LastYPosition = 0, LastXPosition = 0;
    // Kept in inches; the getters convert to the caller's unit.
    float CurrentTab = 0, CurrentIndent = 0;
    int RotateAngle = 0;
    TMWFontInfo font_;
    int penWidth_ = 0;
    QColor penColor_ = Qt::black, brushColor_ = Qt::white;
    TPenStyle penStyle_ = TPenStyle::psSolid;
    TPenMode penMode_ = TPenMode::pmCopy;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    QPoint penPos_;
    struct Kolumna {
        float position = 0, length = 0;  // inches
    };
    // Column n is at index n - 1, and the size must agree with LiczbaKolumn, which guards the
    // index. A column never created has position and length 0, so both edges lie at 0.
    Kolumna columns_[20];
    PaperSizes OrigPaperSize = PaperSizes::PAPER_LETTER;
    TPrinterOrientation OrigPaperOrient = TPrinterOrientation::poPortrait;
    bool origSaved_ = false;
    std::vector<TMWFontInfo> fontStack_;
    int fontDepth_ = 0;
    std::vector<float> yStack_;
    int yDepth_ = 0;
    int totalPages_ = 0;
    std::unique_ptr<TMWPages> pages_;
    TPreviewForm* previewForm_ = nullptr;
    std::unique_ptr<TPrintBarForm> progressForm_;
    QImage recordImage_;
    QPaintDevice* device_ = nullptr;
    // Declared after recordImage_ and therefore destroyed before it; a QPainter has to end before
    // the image it paints on goes away.
    std::unique_ptr<QPainter> painter_;
    QPrinter* printer_ = nullptr;

    // Unlike columns_, these values are not converted when set, so the unit should stay the same
    // until the frame is drawn.
    struct Ramka {
        float xTop = 0, yTop = 0, xBottom = 0, yBottom = 0;  // caller's unit
        bool boxed = false;
        int lineWidth = 0;
        QColor shading;
    };
    struct LiniaNaglowka {
        QString text;
        float y = 0;
        int align = 0;
        TMWFontInfo font;
    };
    // One routine serves header and footer, which differ only in the frame and lines passed in.
    void writeLines(const Ramka& r, const std::vector<LiniaNaglowka>& linie);
    Ramka header_, footer_;
    std::vector<LiniaNaglowka> headerLines_ = std::vector<LiniaNaglowka>(10), footerLines_ = std::vector<LiniaNaglowka>(10);
    struct {
        float y = 0;
        QString text;
        int align = 0;
        TMWFontInfo font;
        bool total = true;
    } pageNumber_;
};

// The main window's engine with the values both invoice previews set; the
// preview page is A4 so that the bottom of an A4 form is not cut.
std::unique_ptr<TMWPrintObject> UtworzPodgladGlowny();

}  // namespace tessavo::wydruk
