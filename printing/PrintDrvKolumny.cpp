// Columns and wrapped text of the print engine.
#include "PrintDrv.h"

#include "Komunikaty.h"

#include <algorithm>
#include <cmath>

namespace tessavo::wydruk {

namespace {

// Must equal the size of columns_, since poprawna is the only guard before that array is indexed.
constexpr int LiczbaKolumn = 20;
// The limit lies between 0 and -1, so a position that rounding left at -0.005 is still a position.
// Instructions must skip unit conversion: -1 taken as millimetres would become -0.039 inch and no
// longer be recognised.
constexpr float Instrukcja = -0.01f;  // as in WriteLine: below it a Y is an instruction

bool rowne(float a, float b) { return std::fabs(a - b) < 0.0001f; }
bool poprawna(int n) { return n >= 1 && n <= LiczbaKolumn; }

}  // namespace

// Stores the column in inches both in the recording and in columns_, as text written during
// recording needs its edges at once. In millimetres, 25.4 and 50.8 give position 1 and length 2. A
// wrong number shows an error and changes nothing.
void TMWPrintObject::CreateColumn(int number, float xPosition, float length)
{
    if (!printingOK_) return;
    if (!poprawna(number)) {
        PokazBlad(QStringLiteral("Column value must be between 1 and %1.").arg(LiczbaKolumn));
        return;
    }
    const float pozycja = toInches(xPosition, true), dlugosc = toInches(length, true);
    if (recording()) pages_->StoreColumn(number, pozycja, dlugosc);
    columns_[number - 1] = {pozycja, dlugosc};
}

float TMWPrintObject::columnLeftIn(int number) const { return poprawna(number) ? columns_[number - 1].position : 0; }

float TMWPrintObject::columnRightIn(int number) const
{
    return poprawna(number) ? columns_[number - 1].position + columns_[number - 1].length : 0;
}

float TMWPrintObject::GetColumnLeft(int number) const { return fromInchesH(columnLeftIn(number)); }
float TMWPrintObject::GetColumnRight(int number) const { return fromInchesH(columnRightIn(number)); }
float TMWPrintObject::GetColumnWidth(int number) const
{
    return fromInchesH(poprawna(number) ? columns_[number - 1].length : 0);
}

void TMWPrintObject::WriteLineColumn(int columnNumber, float y, const QString& text)
{
    if (!printingOK_) return;
    WriteLine(GetColumnLeft(columnNumber) + 0.02f, y, text);
}

void TMWPrintObject::WriteLineColumnCenter(int columnNumber, float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    // The X below is final, so a tab must not shift it; the old one is put back afterwards.
    SetTab(0);
    const float y2 = y > Instrukcja ? toInches(y, false) : y;
    const float lewa = columnLeftIn(columnNumber), prawa = columnRightIn(columnNumber);
    // Half of the free width goes to the left: in a column from 1 to 4 inches, 1 inch of text
    // starts at 1 + (3 - 1) / 2 = 2. Text wider than the column sticks out equally on both sides.
    writeInches(lewa + (prawa - lewa - GetTextWidthInches(text)) / 2, y2, text);
    SetTab(tab);
}

void TMWPrintObject::WriteLineColumnRight(int columnNumber, float y, const QString& text)
{
    if (!printingOK_) return;
    const float tab = GetTab();
    SetTab(0);
    // The recorded command holds an absolute Y, so instructions are resolved here: -1 moves down
    // one line and -2 leaves LastYPosition as it is.
    if (recording()) {
        // measured again on replay, in the replay's own font metrics
        if (rowne(y, -1))
            LastYPosition += GetLineHeightInches();
        else if (y > Instrukcja)
            LastYPosition = toInches(y, false);
        pages_->StoreColRight(LastYPosition, text, columnNumber);
        LastXPosition = columnRightIn(columnNumber);
    } else {
        const float y2 = y > Instrukcja ? toInches(y, false) : -2.f;
        // Leaves a gap of 4 device pixels at the edge: 92 pixels of text in a column ending at 3
        // inches start at 3 - 96/96 = 2 inches at 96 pixels per inch.
        writeInches(columnRightIn(columnNumber) - PixelsToInchesHorizontal(GetTextWidth(text) + 4), y2, text);
    }
    SetTab(tab);
}

void TMWPrintObject::WriteLineColumnDecimal(int columnNumber, float x, float y, const QString& text)
{
    if (!printingOK_) return;
    WriteLineDecimal(GetColumnLeft(columnNumber) + x, y, text);
}

void TMWPrintObject::WriteLineColumnAlign(int columnNumber, float y, const QString& text, int align)
{
    switch (align) {
    case 1: WriteLineColumnCenter(columnNumber, y, text); break;
    case 2: WriteLineColumnRight(columnNumber, y, text); break;
    case 3: {
        const int kropka = text.indexOf('.');
        const QString ogon = kropka >= 0 ? text.mid(kropka) : QString();
        // Reserves room for the part from the first point onward plus one W. For "12.50" that is
        // the width of ".50W"; if it is 0.3 inch and the column ends at 4, the point stands at
        // 3.7. Without a point just the W is reserved.
        const float x = columnRightIn(columnNumber) - GetTextWidthInches(ogon + QStringLiteral("W"));
        WriteLineDecimal(fromInchesH(x), y, text);
        break;
    }
    case 4: {
        if (!printingOK_) return;
        const float tab = GetTab();
        SetTab(0);
        const float y2 = y > Instrukcja ? toInches(y, false) : y;
        writeInches(columnLeftIn(columnNumber) + CurrentIndent, y2, text);
        SetTab(tab);
        break;
    }
    default: WriteLineColumn(columnNumber, y, text); break;
    }
}

void TMWPrintObject::WriteLineWrap(float xl, float xr, float y, const QString& text, bool keepY, bool samePage)
{
    if (!printingOK_) return;
    QStringList linie;
    WrapText(text, linie, xl, xr);
    while (!linie.isEmpty() && linie.last().trimmed().isEmpty()) linie.removeLast();
    // Saved before Y is applied, so the restore returns to the line that was current before the
    // call.
    if (keepY) SaveCurrentY();
    if (rowne(y, -1))
        NextLine();
    else if (!rowne(y, -2))
        SetYPosition(y);
    // Moves the whole block to a new page when, say, 5 lines are needed and 3 are left.
    if (samePage && GetLinesLeft() < linie.size()) NewPage();
    for (int i = 0; i < linie.size(); ++i) {
        // Advancing before each line but the first leaves the position on the last line written,
        // not below it.
        if (i > 0) NextLine();
        WriteLine(xl, -2, linie[i]);
    }
    if (keepY) RestoreCurrentY();
}

void TMWPrintObject::WriteLineColumnWrap(int columnNumber, float y, const QString& text, bool keepY, bool samePage)
{
    WriteLineWrap(GetColumnLeft(columnNumber), GetColumnRight(columnNumber), y, text, keepY, samePage);
}

void TMWPrintObject::WriteLineColumnArray(float y, const std::vector<int>& cols, const std::vector<int>& justif,
                                          const QStringList& strings, bool keepY, bool samePage)
{
    if (!printingOK_) return;
    if (cols.size() != justif.size() || cols.size() != size_t(strings.size())) {
        PokazBlad(QStringLiteral("TMWPrintObject Error: array sizes different."));
        return;
    }
    // All texts are wrapped before anything is written, because the tallest one decides the row
    // count and thus the page break.
    std::vector<QStringList> teksty(cols.size());
    int wiersze = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        WrapText(strings[qsizetype(i)], teksty[i], GetColumnLeft(cols[i]), GetColumnRight(cols[i]));
        wiersze = std::max(wiersze, int(teksty[i].size()));
    }
    if (rowne(y, -1))
        NextLine();
    else if (!rowne(y, -2))
        SetYPosition(y);
    if (samePage && GetLinesLeft() < wiersze) NewPage();
    // Saved after Y and a possible new page, so the restore leads back to the first row of this
    // block.
    if (keepY) SaveCurrentY();
    const int stronyPrzed = totalPages_;
    for (int w = 0; w < wiersze; ++w) {
        for (size_t i = 0; i < cols.size(); ++i) {
            // A shorter text leaves its column blank: with 1, 3 and 2 lines, the third row writes
            // the second column alone.
            if (w >= teksty[i].size()) continue;
            const QString& t = teksty[i][w];
            switch (justif[i]) {
            case 1: WriteLineColumnCenter(cols[i], -2, t); break;
            case 2: WriteLineColumnRight(cols[i], -2, t); break;
            default: WriteLineColumn(cols[i], -2, t); break;
            }
        }
        NextLine();
        // Checks whether the next line would still end above DetailBottom; this also runs after
        // the last row, so the following text starts on a usable line.
        if (!AutomaticPaging && LastYPosition + GetLineHeightInches() > DetailBottom) NewPage();
    }
    if (keepY) {
        RestoreCurrentY();
        // after a break the saved line belongs to the previous page
        if (totalPages_ != stronyPrzed) SetTopOfPage();
    }
}

void TMWPrintObject::TextColumnBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth,
                                   const QColor& shading, const QString& text, int column, int alignment)
{
    if (!printingOK_) return;
    // The box comes first so that its shading does not cover the text. The text goes on the
    // current line, not at a place derived from the box, so the caller sets Y beforehand.
    DrawBoxShade(xTop, yTop, xBottom, yBottom, lineWidth, shading);
    switch (alignment) {
    case 1: WriteLineColumnCenter(column, -2, text); break;
    case 2: WriteLineColumnRight(column, -2, text); break;
    default: WriteLineColumn(column, -2, text); break;
    }
}

}  // namespace tessavo::wydruk
