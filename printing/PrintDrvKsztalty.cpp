// The canvas shapes, pen and brush styles of the print engine.
#include "PrintDrv.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace tessavo::wydruk {

namespace {

Qt::PenStyle styl(TPenStyle s)
{
    switch (s) {
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle styl(TBrushStyle s)
{
    switch (s) {
    case TBrushStyle::bsClear: return Qt::NoBrush;
    case TBrushStyle::bsHorizontal: return Qt::HorPattern;
    case TBrushStyle::bsVertical: return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal: return Qt::BDiagPattern;  // "/" lines
    case TBrushStyle::bsBDiagonal: return Qt::FDiagPattern;  // "\" lines
    case TBrushStyle::bsCross: return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// The RasterOp modes combine pen and page bit by bit, so pmBlack clears the bits, pmWhite sets
// them and pmNop leaves the page as it was. A mode without a case here is painted plainly over the
// page.
QPainter::CompositionMode tryb(TPenMode m)
{
    switch (m) {
    case TPenMode::pmBlack: return QPainter::RasterOp_ClearDestination;
    case TPenMode::pmWhite: return QPainter::RasterOp_SetDestination;
    case TPenMode::pmNop: return QPainter::CompositionMode_Destination;
    case TPenMode::pmNot: return QPainter::RasterOp_NotDestination;
    case TPenMode::pmNotCopy: return QPainter::RasterOp_NotSource;
    case TPenMode::pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case TPenMode::pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case TPenMode::pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case TPenMode::pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case TPenMode::pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case TPenMode::pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case TPenMode::pmMask: return QPainter::RasterOp_SourceAndDestination;
    case TPenMode::pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Degrees, counter-clockwise from 3 o'clock, of a point seen from the centre.
double kat(const QRectF& r, double x, double y)
{
    // Device y grows downwards, so the y difference is negated to make angles run
    // counter-clockwise. A point 40 pixels straight above the centre gives atan2(40, 0), which is
    // 90 degrees, and one straight below gives -90. Results lie between -180 and 180.
    return std::atan2(-(y - r.center().y()), x - r.center().x()) * 180.0 / M_PI;
}

}  // namespace

// Paints nothing itself. The style is kept until preparePainter builds the pen for the next shape,
// and while recording it is also stored as a command, so it keeps its place between the shapes
// before and after it.
void TMWPrintObject::SetPenStyle(TPenStyle style)
{
    if (!printingOK_) return;
    if (recording()) pages_->StorePStyle(style);
    penStyle_ = style;
}

// The mode is stored for any device, but preparePainter applies it on images alone, so elsewhere
// it has no visible effect.
void TMWPrintObject::SetPenMode(TPenMode mode)
{
    if (!printingOK_) return;
    if (recording()) pages_->StorePMode(mode);
    penMode_ = mode;
}

void TMWPrintObject::SetBrushStyle(TBrushStyle style)
{
    if (!printingOK_) return;
    if (recording()) pages_->StoreBStyle(style);
    brushStyle_ = style;
}

// Fills first and outlines second, because the fill would otherwise cover the inner part of the
// frame. The fill goes through FillRect and so uses the current brush style too: with bsClear the
// box gets no shading.
void TMWPrintObject::DrawBoxShade(float xTop, float yTop, float xBottom, float yBottom, int lineWidth,
                                  const QColor& shading)
{
    if (!printingOK_) return;
    // SetBrushColor overwrites the brush colour, so it is kept here and put back before DrawBox;
    // later shapes then still use the caller's colour.
    const QColor pedzel = brushColor_;
    SetBrushColor(shading);
    FillRect(xTop, yTop, xBottom, yBottom);
    SetBrushColor(pedzel);
    DrawBox(xTop, yTop, xBottom, yBottom, lineWidth);
}

// QColor::rgb() reports black as 0xFF000000, with opaque alpha in the top byte. The mask removes
// that byte, otherwise black would count as a shade.
void TMWPrintObject::DrawTheBox(float xTop, float yTop, float xBottom, float yBottom, int lineWidth,
                                const QColor& shading)
{
    // a colour value of 1 or more shades; black (0) or none does not
    if (shading.isValid() && (shading.rgb() & 0xFFFFFF) != 0)
        DrawBoxShade(xTop, yTop, xBottom, yBottom, lineWidth, shading);
    else
        DrawBox(xTop, yTop, xBottom, yBottom, lineWidth);
}

// Turns coordinates into whole pixels, not yet scaled or shifted by the gutter; shapeX and shapeY
// do that when drawing. The values must alternate x, y, starting with x, because the position
// alone decides between the horizontal and the vertical converter.
std::vector<float> TMWPrintObject::shapePixels(std::initializer_list<float> values) const
{
    std::vector<float> w;
    bool poziomo = true;
    for (float v : values) {
        switch (Measurement) {
        // Cuts towards zero instead of rounding: 12.9 becomes 12 and -3.7 becomes -3.
        case MeasureType::mtPixels: w.push_back(std::trunc(v)); break;
        case MeasureType::mtMM:
            w.push_back(float(poziomo ? MMToPixelsHorizontal(v) : MMToPixelsVertical(v)));
            break;
        default: w.push_back(float(poziomo ? InchesToPixelsHorizontal(v) : InchesToPixelsVertical(v))); break;
        }
        poziomo = !poziomo;
    }
    return w;
}

// Scales first, cuts to a whole pixel, then subtracts the gutter, which is therefore taken in
// device pixels. With a larger resolution of 600, normalPpi_ 300, ScaleByValue 1 and GutterLeft
// 50, 100 becomes 200 and then 150. normalPpi_ must not be 0.
int TMWPrintObject::shapeX(float px) const
{
    const float czynnik = float(std::max(PixelsPerInchHorizontal, PixelsPerInchVertical)) / float(normalPpi_);
    return int(px * czynnik * ScaleByValue) - GutterLeft;
}

// Uses the larger of the two resolutions just as shapeX does, so equal pixel lengths stay equal on
// both axes even when the resolutions differ.
int TMWPrintObject::shapeY(float px) const
{
    const float czynnik = float(std::max(PixelsPerInchHorizontal, PixelsPerInchVertical)) / float(normalPpi_);
    return int(px * czynnik * ScaleByValue) - GutterTop;
}

// Changes the pen, brush and composition mode of the shared painter, so callers wrap it in save()
// and restore(). Without withBrush the shape is an outline only.
void TMWPrintObject::preparePainter(bool withBrush)
{
    QPen pen(styl(penStyle_));
    pen.setColor(penColor_);
    // Qt draws a pen of width 0 as a line one pixel wide.
    pen.setWidth(penWidth_);
    painter_->setPen(pen);
    painter_->setBrush(withBrush ? QBrush(brushColor_, styl(brushStyle_)) : QBrush(Qt::NoBrush));
    // raster operations exist only on images
    if (device_ && device_->devType() == QInternal::Image) painter_->setCompositionMode(tryb(penMode_));
}

// Takes the unscaled pixels made by shapePixels and does nothing without a painter, so a shape can
// be recorded even when there is nothing to draw on.
void TMWPrintObject::drawShape(CommandSet command, const std::vector<float>& p)
{
    if (!painter_) return;
    auto punkt = [&](size_t i) { return QPoint(shapeX(p[i]), shapeY(p[i + 1])); };
    // The number of coordinates the command reads from p. The check below keeps punkt from reading
    // past the end: an arc with 6 values instead of 8 is dropped. Polylines and polygons need no
    // minimum, since their loop stops at the end of the data.
    const size_t potrzeba = command == CommandSet::commMoveTo || command == CommandSet::commLineTo ? 2
                            : command == CommandSet::commArc || command == CommandSet::commPie   ? 8
                            : command == CommandSet::commPolyLine || command == CommandSet::commPolygon
                                ? 0
                                : 4;
    if (p.size() < potrzeba) return;
    if (command == CommandSet::commMoveTo) {
        // penPos_ holds device pixels, already scaled. It is a member and not painter state, so it
        // outlives the restore() at the end of each shape.
        penPos_ = punkt(0);
        return;
    }
    painter_->save();
    switch (command) {
    case CommandSet::commLineTo: {
        preparePainter(false);
        const QPoint k = punkt(0);
        painter_->drawLine(penPos_, k);
        // The end becomes the next start, so consecutive LineTo calls give a connected line.
        penPos_ = k;
        break;
    }
    case CommandSet::commEllipse:
        preparePainter(true);
        painter_->drawEllipse(QRect(punkt(0), punkt(2)).normalized());
        break;
    // A QRect built from two points includes both, so x from 10 to 20 would cover 11 columns.
    // Taking one off leaves 10 to 19, and two rectangles that share an edge do not overlap.
    case CommandSet::commFillRect: {
        // the right and bottom edges are outside the rectangle
        const QRect r = QRect(punkt(0), punkt(2)).normalized().adjusted(0, 0, -1, -1);
        preparePainter(true);
        painter_->fillRect(r, painter_->brush());
        break;
    }
    case CommandSet::commFrameRect: {
        const QRect r = QRect(punkt(0), punkt(2)).normalized();
        preparePainter(false);
        // Must follow preparePainter, which sets the ordinary pen and would replace this one.
        painter_->setPen(QPen(brushColor_, 0));  // framed with the brush colour
        // Qt strokes the right and bottom lines one pixel beyond the rectangle's own size, so the
        // reduced rectangle puts them on the last column and row of r. A rectangle one pixel wide
        // or high would shrink to nothing and is skipped.
        if (r.width() > 1 && r.height() > 1) painter_->drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    case CommandSet::commArc:
    case CommandSet::commPie: {
        const QRect r = QRect(punkt(0), punkt(2)).normalized();
        const QPoint a = punkt(4), b = punkt(6);
        // Only the direction from the centre counts, so the start and end points need not lie on
        // the ellipse.
        const double od = kat(r, a.x(), a.y());
        // From 170 to -170 degrees the difference is -340, and the loop turns it into a sweep of
        // 20. When both directions are equal, 0 becomes 360 and the full ellipse is drawn.
        double zakres = kat(r, b.x(), b.y()) - od;
        while (zakres <= 0) zakres += 360;  // counter-clockwise from the start point to the end point
        preparePainter(command == CommandSet::commPie);
        // Qt takes both angles in sixteenths of a degree, so 90 degrees is passed as 1440.
        if (command == CommandSet::commArc)
            painter_->drawArc(r, int(std::lround(od * 16)), int(std::lround(zakres * 16)));
        else
            painter_->drawPie(r, int(std::lround(od * 16)), int(std::lround(zakres * 16)));
        break;
    }
    case CommandSet::commPolyLine:
    case CommandSet::commPolygon: {
        QPolygon w;
        // Reads pairs, and a last x without its y is left out.
        for (size_t i = 0; i + 1 < p.size(); i += 2) w << punkt(i);
        preparePainter(command == CommandSet::commPolygon);
        if (command == CommandSet::commPolyLine)
            painter_->drawPolyline(w);
        else
            painter_->drawPolygon(w);
        break;
    }
    default: break;
    }
    // Undoes the pen, brush and composition mode, so other drawing with this painter is not
    // affected.
    painter_->restore();
}

// The shape methods below share this pattern: convert once, record the converted pixels, then draw
// the same values. What is recorded therefore no longer depends on Measurement, but scale and
// gutter are not in it yet.
void TMWPrintObject::MoveTo(float x1, float y1)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1});
    if (recording()) pages_->StoreShape(CommandSet::commMoveTo, p);
    drawShape(CommandSet::commMoveTo, p);
}

void TMWPrintObject::LineTo(float x1, float y1)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1});
    if (recording()) pages_->StoreShape(CommandSet::commLineTo, p);
    drawShape(CommandSet::commLineTo, p);
}

void TMWPrintObject::Ellipse(float x1, float y1, float x2, float y2)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1, x2, y2});
    if (recording()) pages_->StoreShape(CommandSet::commEllipse, p);
    drawShape(CommandSet::commEllipse, p);
}

void TMWPrintObject::FillRect(float x1, float y1, float x2, float y2)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1, x2, y2});
    if (recording()) pages_->StoreShape(CommandSet::commFillRect, p);
    drawShape(CommandSet::commFillRect, p);
}

void TMWPrintObject::FrameRect(float x1, float y1, float x2, float y2)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1, x2, y2});
    if (recording()) pages_->StoreShape(CommandSet::commFrameRect, p);
    drawShape(CommandSet::commFrameRect, p);
}

// The first two points are corners of the box around the ellipse. The third gives the direction
// where the arc starts and the fourth where it ends, running counter-clockwise.
void TMWPrintObject::Arc(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1, x2, y2, x3, y3, x4, y4});
    if (recording()) pages_->StoreShape(CommandSet::commArc, p);
    drawShape(CommandSet::commArc, p);
}

void TMWPrintObject::Pie(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x1, y1, x2, y2, x3, y3, x4, y4});
    if (recording()) pages_->StoreShape(CommandSet::commPie, p);
    drawShape(CommandSet::commPie, p);
}

void TMWPrintObject::PolyLine(const std::vector<float>& points)
{
    if (!printingOK_) return;
    std::vector<float> p;
    // Takes at most 50 points (100 values) and ignores the rest, as well as an unpaired last
    // value. Polygon has the same limit.
    for (size_t i = 0; i + 1 < points.size() && i < 100; i += 2) {
        const auto xy = shapePixels({points[i], points[i + 1]});
        p.insert(p.end(), xy.begin(), xy.end());
    }
    if (recording()) pages_->StoreShape(CommandSet::commPolyLine, p);
    drawShape(CommandSet::commPolyLine, p);
}

void TMWPrintObject::Polygon(const std::vector<float>& points)
{
    if (!printingOK_) return;
    std::vector<float> p;
    for (size_t i = 0; i + 1 < points.size() && i < 100; i += 2) {
        const auto xy = shapePixels({points[i], points[i + 1]});
        p.insert(p.end(), xy.begin(), xy.end());
    }
    if (recording()) pages_->StoreShape(CommandSet::commPolygon, p);
    drawShape(CommandSet::commPolygon, p);
}

void TMWPrintObject::FloodFill(float x, float y, const QColor& color, TFillStyle fillStyle)
{
    if (!printingOK_) return;
    const auto p = shapePixels({x, y});
    if (recording()) pages_->StoreFloodFill(p[0], p[1], color, fillStyle);
    floodFillPixels(p[0], p[1], color, fillStyle);
}

// Works in two passes: it first marks the connected pixels, then paints them. Painting during the
// search would change the very pixels that the colour test still has to read.
void TMWPrintObject::floodFillPixels(float x, float y, const QColor& color, TFillStyle style)
{
    // only an image can be read back; a printer is left as it is
    if (!painter_ || !device_ || device_->devType() != QInternal::Image) return;
    const QImage& obraz = *static_cast<const QImage*>(device_);
    const int sx = shapeX(x), sy = shapeY(y), w = obraz.width(), h = obraz.height();
    if (sx < 0 || sy < 0 || sx >= w || sy >= h) return;
    const QRgb kolor = color.rgb() & 0xFFFFFF;
    // With fsSurface the fill spreads over pixels of the given colour; otherwise it spreads until
    // it meets that colour as a border. Alpha is masked out on both sides of the comparison.
    auto wypelnic = [&](int px, int py) {
        const bool taki = (obraz.pixel(px, py) & 0xFFFFFF) == kolor;
        return style == TFillStyle::fsSurface ? taki : !taki;
    };
    if (!wypelnic(sx, sy)) return;
    // One mark per pixel, row after row: in an image 1000 wide, pixel (5, 2) is mark 2005. The
    // size_t casts keep the product from overflowing int on large pages.
    std::vector<char> znak(size_t(w) * size_t(h), 0);
    std::vector<QPoint> stos{QPoint(sx, sy)};
    znak[size_t(sy) * size_t(w) + size_t(sx)] = 1;
    while (!stos.empty()) {
        const QPoint q = stos.back();
        stos.pop_back();
        // Four neighbours without the diagonals, so the fill does not slip through a border whose
        // pixels touch only at their corners.
        const QPoint sasiedzi[] = {{q.x() - 1, q.y()}, {q.x() + 1, q.y()}, {q.x(), q.y() - 1}, {q.x(), q.y() + 1}};
        for (const QPoint& n : sasiedzi) {
            if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h) continue;
            char& z = znak[size_t(n.y()) * size_t(w) + size_t(n.x())];
            if (z || !wypelnic(n.x(), n.y())) continue;
            // Marked when pushed and not when popped, so a pixel enters the stack at most once.
            z = 1;
            stos.push_back(n);
        }
    }
    painter_->save();
    preparePainter(true);
    const QBrush pedzel = painter_->brush();
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (!znak[size_t(py) * size_t(w) + size_t(px)]) continue;
            // Joins neighbouring marks into one rectangle: marks 3 to 7 give a single strip of
            // width 5, and px then continues after 7.
            int k = px;
            while (k + 1 < w && znak[size_t(py) * size_t(w) + size_t(k + 1)]) ++k;
            painter_->fillRect(QRect(px, py, k - px + 1, 1), pedzel);
            px = k;
        }
    }
    painter_->restore();
}

}  // namespace tessavo::wydruk
