/*
 * Keeps a print run as pages of recorded commands, with pages and commands numbered from 1. Each
 * Store method gets a fresh command from nowe, which has already put it on the current page, and
 * fills its fields through the returned reference. NewPage has to run first, because without a
 * current page the command is thrown away silently. The commands share a few general fields whose
 * meaning depends on fCommand, so code that reads them must use the same assignment as the Store
 * method.
 */
#include "PrintDrv.h"

namespace tessavo::wydruk {

const TMWPrintCommand* TMWPageList::Get(int number) const
{
    if (number < 1 || number > GetCount()) return nullptr;
    return items_[size_t(number - 1)].get();
}

// The page is added at the end while CurrentPage moves on by one, so the two agree only if
// CurrentPage stood on the last page. FirstPage and LastPage are not touched.
void TMWPages::NewPage()
{
    ++CurrentPage;
    pages_.push_back(std::make_unique<TMWPageList>());
}

void TMWPages::Add(std::unique_ptr<TMWPrintCommand> command)
{
    if (CurrentPage < 1 || CurrentPage > GetCount()) return;
    pages_[size_t(CurrentPage - 1)]->Add(std::move(command));
}

TMWPageList* TMWPages::Get(int number) const
{
    if (number < 1 || number > GetCount()) return nullptr;
    return pages_[size_t(number - 1)].get();
}

// With CurrentPage at 0, further commands are dropped until NewPage is called again.
void TMWPages::ClearAll()
{
    while (!pages_.empty()) pages_.pop_back();
    CurrentPage = FirstPage = LastPage = 0;
}

// Counts both end pages and stops at the last existing one: with FirstPage 2, LastPage 5 and three
// pages it adds up pages 2 and 3. A FirstPage of 0, as after ClearAll, gives 0.
int TMWPages::CountCommands() const
{
    int n = 0;
    for (int i = FirstPage; i >= 1 && i <= LastPage && i <= GetCount(); ++i) n += Get(i)->GetCount();
    return n;
}

TMWPrintCommand& TMWPages::nowe(CommandSet c)
{
    auto k = std::make_unique<TMWPrintCommand>();
    k->fCommand = c;
    // Taken before the pointer is moved into the page. The object itself stays where it is on the
    // heap, so the reference remains valid as long as the page keeps the command.
    TMWPrintCommand& r = *k;
    // kept alive by a page; without one the command is dropped at once
    static TMWPrintCommand odrzucone;
    if (CurrentPage < 1 || CurrentPage > GetCount()) {
        // Cleared on each use, so the text, image or points of an earlier rejected command do not
        // stay in memory or show up in the next one.
        odrzucone = TMWPrintCommand{};
        return odrzucone;
    }
    Add(std::move(k));
    return r;
}

void TMWPages::StoreLine(float xTop, float yTop, float xBottom, float yBottom, int lWidth)
{
    auto& k = nowe(CommandSet::commLine);
    k.xTop = xTop, k.yTop = yTop, k.xBottom = xBottom, k.yBottom = yBottom, k.lWidth = lWidth;
}

void TMWPages::StoreGraphic(float x, float y, float w, float h, const QImage& image)
{
    auto& k = nowe(CommandSet::commGraphic);
    // xBottom and yBottom hold the width and height here, not a corner.
    k.xTop = x, k.yTop = y, k.xBottom = w, k.yBottom = h;
    // A deep copy, so the recorded picture does not change or vanish with the pixel buffer of the
    // caller's image.
    k.image = image.copy();
}

void TMWPages::StoreDetailArea(float top, float bottom)
{
    auto& k = nowe(CommandSet::commDetailArea);
    k.xTop = top, k.xBottom = bottom;
}

void TMWPages::StoreFontChange(const TMWFontInfo& font) { nowe(CommandSet::commFont).fFont = font; }
void TMWPages::StoreLineWidth(int width) { nowe(CommandSet::commLineWidth).lWidth = width; }

void TMWPages::StoreMargins(float top, float bottom, float left, float right)
{
    auto& k = nowe(CommandSet::commMargins);
    // The four margins go into the corner fields in the order top, bottom, left, right, so xTop is
    // the top margin and yTop the bottom one.
    k.xTop = top, k.yTop = bottom, k.xBottom = left, k.yBottom = right;
}

void TMWPages::StoreTab(float tab) { nowe(CommandSet::commTab).xTop = tab; }
void TMWPages::StoreIndent(float indent) { nowe(CommandSet::commIndent).xTop = indent; }
// The position is stored in yBottom, unlike the text commands, which use yTop.
void TMWPages::StoreSetY(float y) { nowe(CommandSet::commSetY).yBottom = y; }

void TMWPages::StoreText(float x, float y, const QString& text, const QColor& brush)
{
    auto& k = nowe(CommandSet::commText);
    k.xTop = x, k.yTop = y, k.sText = text, k.iColor = brush;
}

void TMWPages::StoreWriteLineRight(float y, const QString& text)
{
    auto& k = nowe(CommandSet::commWriteRight);
    k.yTop = y, k.sText = text;
}

void TMWPages::StoreMeasure(MeasureType measure) { nowe(CommandSet::commMeasure).value = int(measure); }
void TMWPages::StoreFontAngle(int angle) { nowe(CommandSet::commFontAngle).value = angle; }
void TMWPages::StoreFColor(const QColor& c) { nowe(CommandSet::commFColor).iColor = c; }
void TMWPages::StoreBColor(const QColor& c) { nowe(CommandSet::commBColor).iColor = c; }
void TMWPages::StorePColor(const QColor& c) { nowe(CommandSet::commPColor).iColor = c; }

void TMWPages::StorePStyle(TPenStyle style) { nowe(CommandSet::commPStyle).value = int(style); }
void TMWPages::StorePMode(TPenMode mode) { nowe(CommandSet::commPMode).value = int(mode); }
void TMWPages::StoreBStyle(TBrushStyle style) { nowe(CommandSet::commBrushStyle).value = int(style); }

void TMWPages::StoreColumn(int number, float position, float length)
{
    auto& k = nowe(CommandSet::commColumn);
    k.value = number, k.xTop = position, k.xBottom = length;
}

void TMWPages::StoreColRight(float y, const QString& text, int column)
{
    auto& k = nowe(CommandSet::commColRight);
    k.yTop = y, k.sText = text, k.value = column;
}

// points holds the complete shape, and its first two pairs are copied into the corner fields. The
// start and end points of an arc or pie are found in points alone.
void TMWPages::StoreShape(CommandSet command, const std::vector<float>& points)
{
    auto& k = nowe(command);
    k.points = points;
    if (points.size() >= 2) k.xTop = points[0], k.yTop = points[1];
    if (points.size() >= 4) k.xBottom = points[2], k.yBottom = points[3];
}

void TMWPages::StoreFloodFill(float x, float y, const QColor& color, TFillStyle style)
{
    auto& k = nowe(CommandSet::commFloodFill);
    k.xTop = x, k.yTop = y, k.iColor = color, k.value = int(style);
    k.points = {x, y};
}

// A new page is carried out at once and leaves no command behind; other commands are stored
// without parameters.
void TMWPages::StoreGeneral(CommandSet command)
{
    if (command == CommandSet::commNewPage)
        NewPage();
    else
        nowe(command);
}

}  // namespace tessavo::wydruk
