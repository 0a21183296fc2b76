#include "sheet.h"

#include "drawnpicture.h"
#include "pdfdrawing.h"
#include "svgdrawing.h"

#include "floatmath.h"
#include "headlessplatform.h"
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
    const char* name; // as the sheet names it
    Projection projection;
    int column, row;
};

// The three views share their axes: the front (from +x, y to the right, z up), the view from
// above (y to the right, as in the front) and the side view the convention puts right of the
// front, the view from the left in first angle and from the right in third, as the
// program's Side under that convention.
struct Cell {
    int column, row;
};
// First angle: the view from above goes below the front, the view from the left to its
// right. Third angle: the view from above goes above it, the view from the right to its
// right. The axonometric view takes the cell left.
struct SheetLayout {
    Cell front, above, side, axonometric;
};
constexpr SheetLayout kFirstAngleLayout{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
constexpr SheetLayout kThirdAngleLayout{{0, 1}, {0, 0}, {1, 1}, {1, 0}};

void Layout(Convention convention, SheetView views[3], int& axonometricColumn, int& axonometricRow) {
    const SheetLayout& l = convention == Convention::FirstAngle ? kFirstAngleLayout : kThirdAngleLayout;
    const auto view = [](const char* id, const char* name, const char* key, Convention under, Cell cell) {
        return SheetView{id, name, ViewProjection(*FindStandardView(key), under), cell.column, cell.row};
    };
    views[0] = view("front", "Front view", "front", Convention::FirstAngle, l.front);
    views[1] = view("above", "Top view (from above)", "top", Convention::FirstAngle, l.above);
    views[2] = view("side",
                    convention == Convention::FirstAngle ? "Side view (from the left)"
                                                         : "Side view (from the right)",
                    "side", convention, l.side);
    axonometricColumn = l.axonometric.column, axonometricRow = l.axonometric.row;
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

void DrawSymbol(TDraw3D& draw3d, Convention convention, int x, int y, int unit, std::string& svg) {
    std::string lines;
    for (const std::vector<TPixel>& points : SymbolLines(convention, x, y, unit)) {
        for (std::size_t k = 1; k < points.size(); ++k)
            draw3d.DrawLine(points[k - 1], points[k], 0, 0, 0);
        lines += SvgPolyline(points);
    }
    svg += SvgGroup(" id=\"symbol\" fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\"", lines);
}

DrawStyle ViewStyle(const SheetSettings& settings) {
    return {true, settings.hideHidden ? HiddenLines::Hide : HiddenLines::Dashed, false};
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
    std::string body;
    for (int k = 0; k < 4; ++k) {
        const bool axonometric = k == 3;
        const Projection& p = axonometric ? current : views[k].projection;
        const int column = axonometric ? axonometricColumn : views[k].column;
        const int row = axonometric ? axonometricRow : views[k].row;
        // The view drawn on a whole sheet-sized canvas; its cell is what it adds to the sheet.
        const DrawnPicture view(CellValues(values, p, axonometric ? fitted : square, column, row), false, svg,
                                ViewStyle(settings), kSide, kSide);
        KeepError(error, view, axonometric ? "Axonometric view" : views[k].name);
        CopyCell(view.Canvas(), sheet.platform.image.Picture(), column, row);
        if (svg) {
            const std::string id = axonometric ? "axonometric" : views[k].id;
            body += SvgGroup(" id=\"" + id + '"', view.Svg().Body(id + '-'));
        }
    }
    // The symbol at the bottom right of the sheet, away from every view.
    DrawSymbol(sheet.draw3d, convention, kSide - 7 * 12, kSide - 3 * 12, 12, body);
    return {sheet.Canvas(), svg ? SvgStart(kSide, kSide) + body + std::string(kSvgEnd) : std::string()};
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
constexpr int kTitleWidth = 1800;  // ISO 7200's width
constexpr int kTitleHeight = 320;
constexpr int kUnitTenths = 100; // a model unit at 1:1: 10 mm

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

// The title block at the bottom right corner inside the border: two rows of fields, each a
// small label over its value.
void TitleBlock(PdfPage& page, const PaperSize& paper, Convention convention, const DrawingScale& scale,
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
    for (const std::vector<TPixel>& points : SymbolLines(convention, titleEnd + 400, middle + 40, 40)) {
        std::vector<PdfPoint> line;
        for (const TPixel& point : points)
            line.push_back({point.X, point.Y});
        page.Polyline(line, kNarrowLine);
    }
}

} // namespace

PdfPage SheetPage(const ParameterValues& values, Convention convention, std::optional<std::string>* error,
                  const SheetSettings& settings) {
    const PaperSize& paper = PaperSizeOf(settings.paper);
    const DrawingScale scale = SheetScale(settings.paper);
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
    const int columnX[2] = {area.x, area.x + columnWidth[0] + kGap};
    const int rowY[2] = {area.y, area.y + rowHeight[0] + kGap};

    PdfPage page(paper.width * 10, paper.height * 10);
    const int right = paper.width * 10 - kMargin, bottom = paper.height * 10 - kMargin;
    page.Polyline({{kFilingMargin, kMargin}, {right, kMargin}, {right, bottom}, {kFilingMargin, bottom}},
                  kBorderLine, true);
    // A view centred in its cell, its name under it.
    const auto place = [&](const DrawnPicture& view, const Box& cell, const std::string& name) {
        const int width = Tenths(view.Draw3d().Image->Width()),
                  height = Tenths(view.Draw3d().Image->Height());
        const PdfPoint corner{cell.x + (cell.width - width) / 2, cell.y + (cell.height - height) / 2};
        page.Drawing(view.Svg(), corner, kPixelsPerMm, kNarrowLine);
        page.Text({corner.x, corner.y + height + 60}, 9, name);
    };
    for (int k = 0; k < 3; ++k) {
        const SheetView& v = views[k];
        const DrawnPicture view(ScaledValues(values, v.projection, canvases[k], scale), false, true,
                                ViewStyle(settings), canvases[k].width, canvases[k].height);
        KeepError(error, view, v.name);
        place(view, {columnX[v.column], rowY[v.row], columnWidth[v.column], rowHeight[v.row]}, v.name);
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
                                ViewStyle(settings), atScale.width, atScale.height);
        KeepError(error, view, name);
        place(view, cell, name);
    } else {
        const int width = cell.width * kPixelsPerMm / 10, height = cell.height * kPixelsPerMm / 10;
        const PlaneWindow square{-kHalf, kHalf, -kHalf, kHalf};
        ParameterValues fitted = values;
        WriteProjection(fitted, current);
        WriteWindow(fitted, FittedWindow(current, square, width, height).value_or(square));
        name += " (not to scale)";
        const DrawnPicture view(fitted, false, true, ViewStyle(settings), width, height);
        KeepError(error, view, "Axonometric view");
        place(view, cell, name);
    }
    TitleBlock(page, paper, convention, scale, settings);
    return page;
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
        const int width = Tenths(std::max(front.width, above.width)) + kGap + Tenths(side.width);
        const int height = Tenths(std::max(front.height, side.height)) + kGap + Tenths(above.height);
        if (width <= area.width && height <= area.height) return scale;
    }
    return kScales.back();
}
