#include "sheet.h"

#include "animatedgif.h"
#include "svgdrawing.h"

#include "floatmath.h"
#include "headlessplatform.h"
#include "views.h"

#include <cstring>
#include <memory>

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
// above (y to the right, as in the front) and the view from the right (+y, z up).
constexpr Projection kFront{0, 0, 1, 0, 0, 1};
constexpr Projection kAbove{0, -1, 1, 0, 0, 0};
constexpr Projection kRight{-1, 0, 0, 0, 0, 1};

// First angle: the view from above goes below the front, the view from the right to its
// left. Third angle: above it, and to its right.
void Layout(Convention convention, SheetView views[3], int& axonometricColumn, int& axonometricRow) {
    if (convention == Convention::FirstAngle) {
        views[0] = {"front", kFront, 1, 0};
        views[1] = {"above", kAbove, 1, 1};
        views[2] = {"right", kRight, 0, 0};
        axonometricColumn = 0, axonometricRow = 1;
    } else {
        views[0] = {"front", kFront, 0, 1};
        views[1] = {"above", kAbove, 0, 0};
        views[2] = {"right", kRight, 1, 1};
        axonometricColumn = 1, axonometricRow = 0;
    }
}

// The values that put the torus, in the window given for one cell, into its cell of the sheet.
ParameterValues CellValues(ParameterValues values, const Projection& p, const PlaneWindow& cell, int column,
                           int row) {
    const double w = cell.x2 - cell.x1, h = cell.y2 - cell.y1;
    const double x1 = cell.x1 - column * w, y2 = cell.y2 + row * h;
    const double fields[] = {p.i1, p.i2, p.j1, p.j2, p.k1, p.k2, x1, x1 + 2 * w, y2 - 2 * h, y2};
    const char* keys[] = {"i1", "i2", "j1", "j2", "k1", "k2", "x1", "x2", "y1", "y2"};
    for (int k = 0; k < 10; ++k)
        values[FieldIndex(keys[k])] = fields[k];
    return values;
}

// One view drawn on a whole sheet-sized canvas; its cell is what it adds to the sheet.
struct ViewDrawing {
    std::unique_ptr<HeadlessDrawing> drawing = std::make_unique<HeadlessDrawing>();
    std::unique_ptr<SvgDrawing> svg;
};

void CopyCell(const Bitmap& from, Bitmap& to, int column, int row) {
    for (int y = row * kSheetCell; y < (row + 1) * kSheetCell; ++y)
        std::memcpy(to.ScanLine(y) + 3 * column * kSheetCell, from.ScanLine(y) + 3 * column * kSheetCell,
                    3 * static_cast<std::size_t>(kSheetCell));
}

// The part of an SVG document between its background and its end, its ids given a prefix.
std::string SvgBody(const std::string& document, const std::string& prefix) {
    const std::size_t start = document.find("<g ");
    const std::size_t end = document.rfind("</svg>");
    std::string body = document.substr(start, end - start);
    for (std::size_t at = 0; (at = body.find("id=\"", at)) != std::string::npos; at += 4)
        body.insert(at + 4, prefix + '-');
    return "<g id=\"" + prefix + "\">\n" + body + "</g>\n";
}

// The ISO 128-30 symbol of the convention: a truncated cone seen from its side (a trapezoid)
// and from the left (two circles), placed as the convention places a view from the left: on
// the right for first angle, on the left for third.
struct Symbol {
    int x, y, unit; // top-left corner and a unit of its size, pixels
};

void DrawSymbol(TDraw3D& draw3d, Convention convention, const Symbol& s, std::string& svg) {
    const int u = s.unit;
    const int coneLeft = convention == Convention::FirstAngle ? s.x : s.x + 4 * u;
    const int circles = convention == Convention::FirstAngle ? s.x + 5 * u : s.x + u; // centre x
    const int middle = s.y + u;
    // The same cone in both, its small end to the left: seen from the left, both its circles show.
    const int bigX = coneLeft + 2 * u, smallX = coneLeft;
    const TPixel cone[] = {{bigX, middle - u},
                           {smallX, middle - u / 2},
                           {smallX, middle + u / 2},
                           {bigX, middle + u},
                           {bigX, middle - u}};
    svg += "<g id=\"symbol\" fill=\"none\" stroke=\"rgb(0,0,0)\" stroke-width=\"1\">\n<polyline points=\"";
    for (int k = 0; k < 5; ++k) {
        if (k > 0) {
            draw3d.DrawLine(cone[k - 1], cone[k], 0, 0, 0);
            svg += ' ';
        }
        svg += std::to_string(cone[k].X) + ".5," + std::to_string(cone[k].Y) + ".5";
    }
    svg += "\"/>\n";
    for (const int radius : {u, u / 2}) {
        constexpr int kSteps = 48;
        TPixel last{};
        svg += "<polyline points=\"";
        for (int k = 0; k <= kSteps; ++k) {
            const Extended angle = kExtendedTwoPi * k / kSteps;
            const TPixel p{circles + RoundToPixel(radius * Cosine(angle)),
                           middle + RoundToPixel(radius * Sine(angle))};
            if (k > 0) {
                draw3d.DrawLine(last, p, 0, 0, 0);
                svg += ' ';
            }
            svg += std::to_string(p.X) + ".5," + std::to_string(p.Y) + ".5";
            last = p;
        }
        svg += "\"/>\n";
    }
    svg += "</g>\n";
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
        ViewDrawing view;
        TDraw3D& draw3d = view.drawing->draw3d;
        draw3d.SetCanvasSize(kSide, kSide);
        if (svg) {
            view.svg = std::make_unique<SvgDrawing>(draw3d);
            draw3d.Observer = view.svg.get();
        }
        StoreParameters(draw3d, CellValues(values, p, axonometric ? fitted : square, column, row));
        draw3d.Style = {true, HiddenLines::Dashed, false};
        try {
            draw3d.DrawSurface();
        } catch (const MathError& e) {
            if (error && !*error) *error = e.what();
        }
        draw3d.Observer = nullptr;
        CopyCell(view.drawing->Canvas(), sheet.platform.image.Picture(), column, row);
        if (svg) body += SvgBody(view.svg->Document(), axonometric ? "axonometric" : views[k].id);
    }
    // The symbol at the bottom right of the sheet, away from every view.
    DrawSymbol(sheet.draw3d, convention, {kSide - 7 * 12, kSide - 3 * 12, 12}, body);

    if (svg) {
        const std::string side = std::to_string(kSide);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
               side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + ' ' + side +
               "\">\n<rect width=\"" + side + "\" height=\"" + side + "\" fill=\"rgb(255,255,255)\"/>\n" +
               body + "</svg>\n";
    }
    if (FormatInfo(format).fromCanvas) return EncodeImage(sheet.Canvas(), format);
    AnimatedGif gif(1);
    gif.AddFrame(sheet.Canvas(), 0);
    return gif.Finish();
}
