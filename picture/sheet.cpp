#include "sheet.h"

#include "drawnpicture.h"
#include "svgdrawing.h"

#include "floatmath.h"
#include "headlessplatform.h"
#include "views.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSide = 2 * kSheetCell;
// Every orthographic view shows the plane from -kHalf to kHalf both ways: one scale for all.
constexpr double kHalf = 1.15 * (kTorusMajorRadius + kTorusMinorRadius);

struct SheetView {
    const char* id;
    Projection projection;
    int column, row;
};

// The three views share their axes: the front (from +x, y to the right, z up), the view from
// above (y to the right, as in the front) and the view from the right (+y, z up), which is
// the side view of third angle.
struct Cell {
    int column, row;
};
// First angle: the view from above goes below the front, the view from the right to its
// left. Third angle: above it, and to its right. The axonometric view takes the cell left.
struct SheetLayout {
    Cell front, above, right, axonometric;
};
constexpr SheetLayout kFirstAngleLayout{{1, 0}, {1, 1}, {0, 0}, {0, 1}};
constexpr SheetLayout kThirdAngleLayout{{0, 1}, {0, 0}, {1, 1}, {1, 0}};

void Layout(Convention convention, SheetView views[3], int& axonometricColumn, int& axonometricRow) {
    const SheetLayout& l = convention == Convention::FirstAngle ? kFirstAngleLayout : kThirdAngleLayout;
    const auto view = [](const char* id, const char* key, Convention under, Cell cell) {
        return SheetView{id, ViewProjection(*FindStandardView(key), under), cell.column, cell.row};
    };
    views[0] = view("front", "front", Convention::FirstAngle, l.front);
    views[1] = view("above", "top", Convention::FirstAngle, l.above);
    views[2] = view("right", "side", Convention::ThirdAngle, l.right);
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
// the right for first angle, on the left for third.
struct Symbol {
    int x, y, unit; // top-left corner and a unit of its size, pixels
};

// The lines through the points on the canvas, and their polyline in svg.
void DrawPolyline(TDraw3D& draw3d, const std::vector<TPixel>& points, std::string& svg) {
    for (std::size_t k = 1; k < points.size(); ++k)
        draw3d.DrawLine(points[k - 1], points[k], 0, 0, 0);
    svg += SvgPolyline(points);
}

void DrawSymbol(TDraw3D& draw3d, Convention convention, const Symbol& s, std::string& svg) {
    const int u = s.unit;
    const int coneLeft = convention == Convention::FirstAngle ? s.x : s.x + 4 * u;
    const int circles = convention == Convention::FirstAngle ? s.x + 5 * u : s.x + u; // centre x
    const int middle = s.y + u;
    // The same cone in both, its small end to the left: seen from the left, both its circles show.
    const int bigX = coneLeft + 2 * u, smallX = coneLeft;
    std::string lines;
    DrawPolyline(draw3d,
                 {{bigX, middle - u},
                  {smallX, middle - u / 2},
                  {smallX, middle + u / 2},
                  {bigX, middle + u},
                  {bigX, middle - u}},
                 lines);
    for (const int radius : {u, u / 2}) {
        constexpr int kSteps = 48;
        std::vector<TPixel> circle;
        for (int k = 0; k <= kSteps; ++k) {
            const Extended angle = kExtendedTwoPi * k / kSteps;
            circle.push_back({circles + RoundToPixel(radius * Cosine(angle)),
                              middle + RoundToPixel(radius * Sine(angle))});
        }
        DrawPolyline(draw3d, circle, lines);
    }
    svg += SvgGroup(" id=\"symbol\" fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\"", lines);
}

} // namespace

std::string SheetBytes(const ParameterValues& values, Convention convention, ImageFormat format,
                       std::optional<std::string>* error) {
    SheetView views[3];
    int axonometricColumn = 0, axonometricRow = 0;
    Layout(convention, views, axonometricColumn, axonometricRow);
    const Projection current = ProjectionOf(values);
    const PlaneWindow square{-kHalf, kHalf, -kHalf, kHalf};
    // The axonometric view fitted to its cell, at its own scale where the projection has one.
    const PlaneWindow fitted = FittedWindow(current, square, kSheetCell, kSheetCell).value_or(square);

    const bool svg = format == ImageFormat::Svg;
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
                                {true, HiddenLines::Dashed, false}, kSide, kSide);
        if (error && !*error) *error = view.Error();
        CopyCell(view.Canvas(), sheet.platform.image.Picture(), column, row);
        if (svg) {
            const std::string id = axonometric ? "axonometric" : views[k].id;
            body += SvgGroup(" id=\"" + id + '"', view.Svg().Body(id + '-'));
        }
    }
    // The symbol at the bottom right of the sheet, away from every view.
    DrawSymbol(sheet.draw3d, convention, {kSide - 7 * 12, kSide - 3 * 12, 12}, body);
    return PictureBytes(sheet.Canvas(), format, [&](ImageFormat segments) {
        if (segments != ImageFormat::Svg)
            throw std::runtime_error(
                "A sheet of views is written as PNG, BMP, PPM, SVG or GIF; only a single "
                "picture can be a PDF.");
        return SvgStart(kSide, kSide) + body + std::string(kSvgEnd);
    });
}
