#include "sheet.h"

#include "drawnpicture.h"
#include "pdfdrawing.h"
#include "svgdrawing.h"

#include "floatmath.h"
#include "headlessplatform.h"
#include "pointmark.h"
#include "views.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSide = 2 * kSheetCell;
// Every orthographic view shows the plane from -kHalf to kHalf both ways: one scale for all.
constexpr double kHalf = 1.15 * (kTorusMajorRadius + kTorusMinorRadius);

struct SheetView {
    const char* id;
    std::string name; // as the sheet names it
    Projection projection;
    int column, row;
};

// The three views share their axes: the front (from +x, y to the right, z up), the view from
// above (y to the right, as in the front) and the program's Side under the convention, each
// placed beside the front where the convention places it (PlaceBesideFront); the axonometric
// view takes the cell left.
void Layout(Convention convention, SheetView views[3], int& axonometricColumn, int& axonometricRow) {
    const Projection above = ViewProjection(*FindStandardView("top"), convention);
    const Projection side = ViewProjection(*FindStandardView("side"), convention);
    const ViewPlace abovePlace = *PlaceBesideFront(above, convention);
    const ViewPlace sidePlace = *PlaceBesideFront(side, convention);
    const int frontColumn = sidePlace.column < 0 ? 1 : 0, frontRow = abovePlace.row < 0 ? 1 : 0;
    const auto named = [](const char* view, const Projection& p) {
        return std::string(view) + " view (" + ViewedFrom(p) + ')';
    };
    views[0] = {"front", "Front view", ViewProjection(*FindStandardView("front"), convention), frontColumn,
                frontRow};
    views[1] = {"above", named("Top", above), above, frontColumn, frontRow + abovePlace.row};
    views[2] = {"side", named("Side", side), side, frontColumn + sidePlace.column, frontRow};
    axonometricColumn = views[2].column, axonometricRow = views[1].row;
}

Extended Lesser(Extended a, Extended b) {
    return b < a ? b : a;
}
Extended Greater(Extended a, Extended b) {
    return a < b ? b : a;
}

// Where one orthographic view lies on a canvas of the whole sheet, and what it shows of the
// marked point.
struct PlacedView {
    ExtendedPoint2D low, high; // its box's top left and bottom right corners, canvas pixels
    PointImage point;
};

// A label beside a mark, as each format writes it.
struct PointLabel {
    TPixel origin; // the left end of its baseline, canvas pixels
    const char* text;
};

// The marked point's construction on a canvas of the whole sheet, drawn once for every
// format: its mark in each orthographic view (front, above, side), the folding lines midway
// between Front and each neighbour, and the recall lines from P'' across them to P' and P''',
// each half solid or dashed as P is seen or hidden in the view it crosses. The canvas's
// Style.hidden says how a hidden line is drawn; its observer is told every line as a part.
// Returns the labels, for the format to write.
std::vector<PointLabel> DrawConstruction(TDraw3D& canvas, const PlacedView (&views)[3]) {
    static const char* const kLabels[3] = {"P''", "P'", "P'''"};
    const PlacedView& front = views[0];
    for (int k = 1; k < 3; ++k) {
        const PlacedView& other = views[k];
        // The neighbour lies across one edge of Front: below or above it, or beside it.
        const bool stacked = other.low.v >= front.high.v || other.high.v <= front.low.v;
        const auto pick = [&](const ExtendedPoint2D& p) { return stacked ? p.v : p.u; };
        const auto along = [&](const ExtendedPoint2D& p) { return stacked ? p.u : p.v; };
        const bool after = pick(other.low) >= pick(front.high);
        const Extended fold =
            after ? (pick(front.high) + pick(other.low)) / 2 : (pick(other.high) + pick(front.low)) / 2;
        const Extended from = Lesser(along(front.low), along(other.low));
        const Extended to = Greater(along(front.high), along(other.high));
        const auto at = [&](Extended across, Extended a) {
            return stacked ? ExtendedPoint2D{a, across} : ExtendedPoint2D{across, a};
        };
        canvas.DrawCanvasLine(at(fold, from), at(fold, to), true);
        if (!front.point.placed || !other.point.placed) continue;
        // The recall line is cut where it crosses the fold: each half is in one view.
        const ExtendedPoint2D a = front.point.at, b = other.point.at;
        const Extended f = (fold - pick(a)) / (pick(b) - pick(a));
        const ExtendedPoint2D cross = at(fold, along(a) + f * (along(b) - along(a)));
        canvas.DrawCanvasLine(a, cross, front.point.seen);
        canvas.DrawCanvasLine(cross, b, other.point.seen);
    }
    std::vector<PointLabel> labels;
    for (int k = 0; k < 3; ++k) {
        const PointImage& p = views[k].point;
        if (!p.placed) continue;
        const MarkLook look = MarkLookOf(p.seen, canvas.Style.hidden);
        for (const MarkSegment& s : MarkSegments(p.pixel, look))
            canvas.DrawCanvasLine({Extended(s.from.X), Extended(s.from.Y)},
                                  {Extended(s.to.X), Extended(s.to.Y)}, true);
        labels.push_back({LabelOrigin(p.pixel), kLabels[k]});
    }
    return labels;
}

// A canvas for the construction, drawing hidden lines as the sheet's views do.
void SetUpConstruction(TDraw3D& canvas, int width, int height, const SheetSettings& settings) {
    canvas.SetCanvasSize(width, height);
    canvas.FillCanvas(255, 255, 255);
    canvas.Style = {};
    canvas.Style.hidden = settings.hideHidden ? HiddenLines::Hide : HiddenLines::Dashed;
}

// The values that put the torus, in the window given for one cell, into its cell of the sheet.
ParameterValues CellValues(ParameterValues values, const Projection& p, const PlaneWindow& cell, int column,
                           int row) {
    const double w = cell.x2 - cell.x1, h = cell.y2 - cell.y1;
    const double x1 = cell.x1 - column * w, y2 = cell.y2 + row * h;
    WriteProjection(values, p);
    WriteWindow(values, {x1, x1 + 2 * w, y2 - 2 * h, y2});
    return values;
}

void CopyCell(const Bitmap& from, Bitmap& to, int column, int row) {
    for (int y = row * kSheetCell; y < (row + 1) * kSheetCell; ++y)
        std::memcpy(to.ScanLine(y) + 3 * column * kSheetCell, from.ScanLine(y) + 3 * column * kSheetCell,
                    3 * static_cast<std::size_t>(kSheetCell));
}

// The ISO 128-30 symbol of the convention: a truncated cone seen from its side (a trapezoid)
// and from the left (two circles), placed as the convention places a view from the left: on
// the right for first angle, on the left for third. Its lines, from the top-left corner
// (x, y) and a unit u of its size: seven units wide, two high.
std::vector<std::vector<TPixel>> SymbolLines(Convention convention, int x, int y, int u) {
    const int coneLeft = convention == Convention::FirstAngle ? x : x + 4 * u;
    const int circles = convention == Convention::FirstAngle ? x + 5 * u : x + u; // centre x
    const int middle = y + u;
    // The same cone in both, its small end to the left: seen from the left, both its circles show.
    const int bigX = coneLeft + 2 * u, smallX = coneLeft;
    std::vector<std::vector<TPixel>> lines = {{{bigX, middle - u},
                                               {smallX, middle - u / 2},
                                               {smallX, middle + u / 2},
                                               {bigX, middle + u},
                                               {bigX, middle - u}}};
    for (const int radius : {u, u / 2}) {
        constexpr int kSteps = 48;
        std::vector<TPixel> circle;
        for (int k = 0; k <= kSteps; ++k) {
            const Extended angle = kExtendedTwoPi * k / kSteps;
            circle.push_back({circles + RoundToPixel(radius * Cosine(angle)),
                              middle + RoundToPixel(radius * Sine(angle))});
        }
        lines.push_back(circle);
    }
    return lines;
}

void DrawSymbol(TDraw3D& draw3d, Convention convention, int x, int y, int unit) {
    for (const std::vector<TPixel>& points : SymbolLines(convention, x, y, unit))
        for (std::size_t k = 1; k < points.size(); ++k)
            draw3d.DrawLine(points[k - 1], points[k], 0, 0, 0);
}

// The views' style; the axonometric view marks the point itself, the others by the construction.
// Every view has its centre lines, as a drawing of a solid of revolution does.
DrawStyle ViewStyle(const SheetSettings& settings, bool axonometric) {
    DrawStyle style{true, settings.hideHidden ? HiddenLines::Hide : HiddenLines::Dashed, false};
    if (axonometric) style.point = settings.point;
    style.centreLines = true;
    return style;
}

// A view's first arithmetic error, named by its view.
void KeepError(std::optional<std::string>* error, const DrawnPicture& view, std::string_view name) {
    if (error && !*error && view.Error()) {
        std::string named(name);
        named[0] = static_cast<char>(named[0] - 'A' + 'a');
        *error = named + ": " + *view.Error();
    }
}

} // namespace

CellSheet DrawCellSheet(const ParameterValues& values, Convention convention, bool svg,
                        std::optional<std::string>* error, const SheetSettings& settings) {
    SheetView views[3];
    int axonometricColumn = 0, axonometricRow = 0;
    Layout(convention, views, axonometricColumn, axonometricRow);
    const Projection current = ProjectionOf(values);
    const PlaneWindow square{-kHalf, kHalf, -kHalf, kHalf};
    // The axonometric view fitted to its cell, at its own scale where the projection has one.
    const PlaneWindow fitted = FittedWindow(current, square, kSheetCell, kSheetCell).value_or(square);

    HeadlessDrawing sheet;
    sheet.draw3d.SetCanvasSize(kSide, kSide);
    sheet.draw3d.FillCanvas(255, 255, 255);
    PlacedView placed[3];
    for (int k = 0; k < 4; ++k) {
        const bool axonometric = k == 3;
        const Projection& p = axonometric ? current : views[k].projection;
        const int column = axonometric ? axonometricColumn : views[k].column;
        const int row = axonometric ? axonometricRow : views[k].row;
        // The view drawn on a whole sheet-sized canvas; its cell is what it adds to the sheet.
        const DrawnPicture view(CellValues(values, p, axonometric ? fitted : square, column, row), false,
                                false, ViewStyle(settings, axonometric), kSide, kSide);
        KeepError(error, view, axonometric ? "Axonometric view" : views[k].name);
        CopyCell(view.Canvas(), sheet.platform.image.Picture(), column, row);
        if (!axonometric && settings.point)
            placed[k] = {{Extended(column * kSheetCell), Extended(row * kSheetCell)},
                         {Extended((column + 1) * kSheetCell), Extended((row + 1) * kSheetCell)},
                         PointImageOf(view.Draw3d(), *settings.point)};
    }
    if (settings.point) {
        sheet.draw3d.Style.hidden = settings.hideHidden ? HiddenLines::Hide : HiddenLines::Dashed;
        for (const PointLabel& label : DrawConstruction(sheet.draw3d, placed))
            for (const TPixel& p : LabelPixels(label.origin, label.text))
                sheet.draw3d.PlotLine(p, p, 0, 0, 0);
    }
    // The symbol at the bottom right of the sheet, away from every view.
    DrawSymbol(sheet.draw3d, convention, kSide - 7 * 12, kSide - 3 * 12, 12);
    return {sheet.Canvas(), svg ? SheetSvg(values, convention, nullptr, settings) : std::string()};
}

namespace {

// ------------------------------------------------------------------ the sheet on paper
// Lengths on paper in tenths of a millimetre, from the page's top left corner.

constexpr int kPixelsPerMm = 5;    // the views' canvases: 0.2 mm a pixel
constexpr int kNarrowLine = 25;    // hundredths of a millimetre: 0.25 mm, the outline 0.5 mm
constexpr int kBorderLine = 70;    // the border, ISO 5457's least
constexpr int kTitleLine = 35;     // the title block's inner lines
constexpr int kFilingMargin = 200; // left
constexpr int kMargin = 100;       // top, right, bottom
constexpr int kViewMargin = 20;    // about each view's extent, for its lines' width
constexpr int kGap = 100;          // between the views and from the border, room for a view's name
constexpr int kFoldGap = 2 * kGap; // between the views with a folding line, midway, under the name
constexpr int kTitleWidth = 1800;  // ISO 7200's width
constexpr int kTitleHeight = 320;
// A marked point's label in points: the raster's kLabelFontSize pixels of a view, 2 mm.
constexpr int kPointLabelSize = (kLabelFontSize * 720 + 127 * kPixelsPerMm) / (254 * kPixelsPerMm);

// ISO 5455's scales, largest first.
constexpr std::array<DrawingScale, 12> kScales = {
    {{50, 1}, {20, 1}, {10, 1}, {5, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 5}, {1, 10}, {1, 20}, {1, 50}, {1, 100}}};

struct Box {
    int x, y, width, height; // tenths of a millimetre
};

// Canvas pixels for a view at the scale: the extent both ways about the centre, and the margin.
struct ViewCanvas {
    int width, height; // pixels, even: the torus's centre at the canvas's centre
};

int HalfPixels(double halfExtent, const DrawingScale& scale) {
    // Model units to pixels: 10 mm a unit at 1:1, kPixelsPerMm pixels a mm.
    const Extended pixels = Extended(halfExtent) * (10 * kPixelsPerMm * scale.num) / scale.den;
    return RoundToPixel(pixels + 0.5) + kViewMargin * kPixelsPerMm / 10;
}

ViewCanvas CanvasAt(const Projection& p, const DrawingScale& scale) {
    const PlaneExtent e = TorusExtent(p);
    return {2 * HalfPixels(e.halfWidth, scale), 2 * HalfPixels(e.halfHeight, scale)};
}

int Tenths(int pixels) {
    return pixels * 10 / kPixelsPerMm;
}

// The area for the views: inside the border, above the title block.
Box ViewArea(const PaperSize& paper) {
    return {kFilingMargin + kGap, kMargin + kGap, paper.width * 10 - kFilingMargin - kMargin - 2 * kGap,
            paper.height * 10 - 2 * kMargin - kTitleHeight - 2 * kGap};
}

// The values that draw the projection on a canvas of the size at the scale, centred.
ParameterValues ScaledValues(ParameterValues values, const Projection& p, const ViewCanvas& canvas,
                             const DrawingScale& scale) {
    const Extended unitsPerPixel = Extended(scale.den) / (10 * kPixelsPerMm * scale.num);
    const double halfWidth = static_cast<double>(unitsPerPixel * (canvas.width / 2));
    const double halfHeight = static_cast<double>(unitsPerPixel * (canvas.height / 2));
    WriteProjection(values, p);
    WriteWindow(values, {-halfWidth, halfWidth, -halfHeight, halfHeight});
    return values;
}

std::string ScaleText(const DrawingScale& scale) {
    return std::to_string(scale.num) + ":" + std::to_string(scale.den);
}

// Text for XML: the markup's own characters escaped.
std::string XmlText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string SvgNumber(int tenths) {
    return std::to_string(tenths);
}

// The sheet on paper written item by item both as a page (PDF, print) and as SVG, in one
// layout: the SVG's units are the page's tenths of a millimetre.
class PaperSheet {
  public:
    PaperSheet(int width, int height) : page_(width, height) {}

    void Polyline(const std::vector<PdfPoint>& points, int width, bool closed = false) {
        page_.Polyline(points, width, closed);
        svg_ += std::string(closed ? "<polygon" : "<polyline") + " stroke-width=\"" +
                DecimalText(width, 10, 1) + "\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i) svg_ += ' ';
            svg_ += SvgNumber(points[i].x);
            svg_ += ',';
            svg_ += SvgNumber(points[i].y);
        }
        svg_ += "\"/>\n";
    }
    // A drawing's canvas with its top left corner at corner, a pixel 10 / kPixelsPerMm tenths.
    void Drawing(const SvgDrawing& drawing, PdfPoint corner, const std::string& id) {
        page_.Drawing(drawing, corner, kPixelsPerMm, kNarrowLine);
        svg_ += SvgGroup(" id=\"" + id + "\" transform=\"translate(" + SvgNumber(corner.x) + ' ' +
                             SvgNumber(corner.y) + ") scale(" + DecimalText(10, kPixelsPerMm, 4) + ")\"",
                         drawing.Body(id + '-', static_cast<std::int64_t>(kNarrowLine) * kPixelsPerMm, 100));
    }
    void Text(PdfPoint at, int size, std::string_view utf8) {
        page_.Text(at, size, utf8);
        svg_ += "<text x=\"" + SvgNumber(at.x) + "\" y=\"" + SvgNumber(at.y) +
                "\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"" +
                DecimalText(size * 254, 72, 2) + "\" fill=\"rgb(0,0,0)\" stroke=\"none\">" + XmlText(utf8) +
                "</text>\n";
    }
    // The items written from here to End in a group of the SVG with this id.
    void Begin(std::string_view id) { svg_ += "<g id=\"" + std::string(id) + "\">\n"; }
    void End() { svg_ += "</g>\n"; }

    PdfPage& Page() { return page_; }
    std::string Svg() const {
        const int w = page_.Width(), h = page_.Height();
        return SvgStart(w, h, DecimalText(w, 10, 1) + "mm", DecimalText(h, 10, 1) + "mm") +
               SvgGroup(" fill=\"none\" stroke=\"rgb(0,0,0)\"", svg_) + std::string(kSvgEnd);
    }

  private:
    PdfPage page_;
    std::string svg_;
};

// The title block at the bottom right corner inside the border: two rows of fields, each a
// small label over its value.
void TitleBlock(PaperSheet& page, const PaperSize& paper, Convention convention, const DrawingScale& scale,
                const SheetSettings& settings) {
    const int right = paper.width * 10 - kMargin, bottom = paper.height * 10 - kMargin;
    const int x = right - kTitleWidth, y = bottom - kTitleHeight, middle = y + kTitleHeight / 2;
    page.Polyline({{x, bottom}, {x, y}, {right, y}}, kBorderLine);
    page.Polyline({{x, middle}, {right, middle}}, kTitleLine);
    const int titleEnd = x + 1100, scaleEnd = x + 1450, drawnEnd = x + 700;
    page.Polyline({{titleEnd, y}, {titleEnd, bottom}}, kTitleLine);
    page.Polyline({{scaleEnd, y}, {scaleEnd, middle}}, kTitleLine);
    page.Polyline({{drawnEnd, middle}, {drawnEnd, bottom}}, kTitleLine);
    const auto field = [&](int left, int top, const char* label, const std::string& value, int size) {
        page.Text({left + 20, top + 45}, 6, label);
        page.Text({left + 20, top + 125}, size, value);
    };
    field(x, y, "Title", settings.title, 12);
    field(titleEnd, y, "Scale", ScaleText(scale), 10);
    field(scaleEnd, y, "Sheet size", paper.name, 10);
    field(x, middle, "Drawn by", settings.drawnBy, 10);
    field(drawnEnd, middle, "Date", settings.date, 10);
    page.Text({titleEnd + 20, middle + 45}, 6, "Projection");
    page.Text({titleEnd + 20, middle + 125}, 10,
              convention == Convention::FirstAngle ? "First angle" : "Third angle");
    page.Begin("symbol");
    for (const std::vector<TPixel>& points : SymbolLines(convention, titleEnd + 400, middle + 40, 40)) {
        std::vector<PdfPoint> line;
        for (const TPixel& point : points)
            line.push_back({point.X, point.Y});
        page.Polyline(line, kNarrowLine);
    }
    page.End();
}

// The largest standard scale at which the views fit, gap apart.
DrawingScale ScaleWithGap(Paper paper, int gap) {
    const Box area = ViewArea(PaperSizeOf(paper));
    for (const DrawingScale& scale : kScales) {
        // The views in a row share its height, in a column its width (Layout): front and side
        // side by side, the view from above under or over the front.
        const ViewCanvas front =
            CanvasAt(ViewProjection(*FindStandardView("front"), Convention::FirstAngle), scale);
        const ViewCanvas above =
            CanvasAt(ViewProjection(*FindStandardView("top"), Convention::FirstAngle), scale);
        const ViewCanvas side =
            CanvasAt(ViewProjection(*FindStandardView("side"), Convention::FirstAngle), scale);
        const int width = Tenths(std::max(front.width, above.width)) + gap + Tenths(side.width);
        const int height = Tenths(std::max(front.height, side.height)) + gap + Tenths(above.height);
        if (width <= area.width && height <= area.height) return scale;
    }
    return kScales.back();
}

// The sheet on paper, as SheetPage's page and as SVG.
PaperSheet DrawPaperSheet(const ParameterValues& values, Convention convention,
                          std::optional<std::string>* error, const SheetSettings& settings) {
    const PaperSize& paper = PaperSizeOf(settings.paper);
    const int gap = settings.point ? kFoldGap : kGap;
    const DrawingScale scale = ScaleWithGap(settings.paper, gap);
    SheetView views[3];
    int axonometricColumn = 0, axonometricRow = 0;
    Layout(convention, views, axonometricColumn, axonometricRow);
    const Box area = ViewArea(paper);
    // The columns as wide as their widest orthographic view, the rows as high as their highest.
    int columnWidth[2] = {0, 0}, rowHeight[2] = {0, 0};
    ViewCanvas canvases[3];
    for (int k = 0; k < 3; ++k) {
        canvases[k] = CanvasAt(views[k].projection, scale);
        columnWidth[views[k].column] = std::max(columnWidth[views[k].column], Tenths(canvases[k].width));
        rowHeight[views[k].row] = std::max(rowHeight[views[k].row], Tenths(canvases[k].height));
    }
    const int columnX[2] = {area.x, area.x + columnWidth[0] + gap};
    const int rowY[2] = {area.y, area.y + rowHeight[0] + gap};

    PaperSheet page(paper.width * 10, paper.height * 10);
    const int right = paper.width * 10 - kMargin, bottom = paper.height * 10 - kMargin;
    page.Polyline({{kFilingMargin, kMargin}, {right, kMargin}, {right, bottom}, {kFilingMargin, bottom}},
                  kBorderLine, true);
    // A view centred in its cell, its name under it; where its canvas's corner went.
    const auto place = [&](const DrawnPicture& view, const Box& cell, const std::string& name,
                           const std::string& id) {
        const int width = Tenths(view.Draw3d().Image->Width()),
                  height = Tenths(view.Draw3d().Image->Height());
        const PdfPoint corner{cell.x + (cell.width - width) / 2, cell.y + (cell.height - height) / 2};
        page.Drawing(view.Svg(), corner, id);
        page.Text({corner.x, corner.y + height + 60}, 9, name);
        return corner;
    };
    // The construction's canvas is the page's, a pixel as large as a view's.
    const Extended tenthsPerPixel = Extended(10) / kPixelsPerMm;
    PlacedView placed[3];
    for (int k = 0; k < 3; ++k) {
        const SheetView& v = views[k];
        const DrawnPicture view(ScaledValues(values, v.projection, canvases[k], scale), false, true,
                                ViewStyle(settings, false), canvases[k].width, canvases[k].height);
        KeepError(error, view, v.name);
        const PdfPoint corner = place(
            view, {columnX[v.column], rowY[v.row], columnWidth[v.column], rowHeight[v.row]}, v.name, v.id);
        if (!settings.point) continue;
        const ExtendedPoint2D low{Extended(corner.x) / tenthsPerPixel, Extended(corner.y) / tenthsPerPixel};
        PointImage point = PointImageOf(view.Draw3d(), *settings.point);
        point.at = {point.at.u + low.u, point.at.v + low.v};
        point.pixel = {RoundToPixel(point.at.u), RoundToPixel(point.at.v)};
        placed[k] = {low, {low.u + canvases[k].width, low.v + canvases[k].height}, point};
    }
    if (settings.point) {
        HeadlessDrawing canvas;
        SetUpConstruction(canvas.draw3d, paper.width * kPixelsPerMm, paper.height * kPixelsPerMm, settings);
        SvgDrawing lines(canvas.draw3d);
        canvas.draw3d.Observer = &lines;
        const std::vector<PointLabel> labels = DrawConstruction(canvas.draw3d, placed);
        canvas.draw3d.Observer = nullptr;
        page.Begin("construction-labels");
        for (const PointLabel& label : labels)
            page.Text({Tenths(label.origin.X), Tenths(label.origin.Y)}, kPointLabelSize, label.text);
        page.End();
        page.Drawing(lines, {0, 0}, "construction");
    }
    // The axonometric view in the rest of its row: at the sheet's scale where it fits there,
    // else fitted to it.
    const Box cell{columnX[axonometricColumn], rowY[axonometricRow],
                   area.x + area.width - columnX[axonometricColumn], rowHeight[axonometricRow]};
    const Projection current = ProjectionOf(values);
    // An extent beyond the pixels' range does not fit.
    const PlaneExtent extent = TorusExtent(current);
    const double limit = cell.width + cell.height;
    const bool small = extent.halfWidth <= limit && extent.halfHeight <= limit;
    const ViewCanvas atScale = small ? CanvasAt(current, scale) : ViewCanvas{0, 0};
    const bool fits = small && Tenths(atScale.width) <= cell.width && Tenths(atScale.height) <= cell.height;
    std::string name = "Axonometric view";
    if (fits) {
        const DrawnPicture view(ScaledValues(values, current, atScale, scale), false, true,
                                ViewStyle(settings, true), atScale.width, atScale.height);
        KeepError(error, view, name);
        place(view, cell, name, "axonometric");
    } else {
        const int width = cell.width * kPixelsPerMm / 10, height = cell.height * kPixelsPerMm / 10;
        const PlaneWindow square{-kHalf, kHalf, -kHalf, kHalf};
        ParameterValues fitted = values;
        WriteProjection(fitted, current);
        WriteWindow(fitted, FittedWindow(current, square, width, height).value_or(square));
        name += " (not to scale)";
        const DrawnPicture view(fitted, false, true, ViewStyle(settings, true), width, height);
        KeepError(error, view, "Axonometric view");
        place(view, cell, name, "axonometric");
    }
    TitleBlock(page, paper, convention, scale, settings);
    return page;
}

} // namespace

PdfPage SheetPage(const ParameterValues& values, Convention convention, std::optional<std::string>* error,
                  const SheetSettings& settings) {
    return DrawPaperSheet(values, convention, error, settings).Page();
}

std::string SheetSvg(const ParameterValues& values, Convention convention, std::optional<std::string>* error,
                     const SheetSettings& settings) {
    return DrawPaperSheet(values, convention, error, settings).Svg();
}

const PaperSize& PaperSizeOf(Paper paper) {
    static const PaperSize kA4{"a4", "A4", 297, 210}, kA3{"a3", "A3", 420, 297};
    return paper == Paper::A3 ? kA3 : kA4;
}

std::optional<Paper> FindPaper(std::string_view key) {
    for (const Paper paper : {Paper::A4, Paper::A3}) {
        const std::string_view name = PaperSizeOf(paper).key;
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) { return (a | 0x20) == b; }))
            return paper;
    }
    return std::nullopt;
}

DrawingScale SheetScale(Paper paper) {
    return ScaleWithGap(paper, kGap);
}
