#pragma once

// The drawing as a PDF page for print: the canvas at a true scale of 0.25 mm a pixel, so
// that the wire frame's and hidden lines' 1-pixel width is ISO 128's narrow line of
// 0.25 mm and the outline's 2 pixels its wide line of 0.5 mm; dashes in the same widths.
// Under the canvas, a strip says the drawing's size in millimetres.
//
// Every number in the file is written from integers (pixels and the rational scale),
// never through floating point, and nothing comes from the clock or a random source:
// the same drawing gives the same bytes on every machine.

#include "svgdrawing.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The scale: millimetres per canvas pixel, as a ratio of integers.
inline constexpr int kPdfMillimetresPerPixelNumerator = 1;
inline constexpr int kPdfMillimetresPerPixelDenominator = 4;
// The strip under the canvas for the size note, in canvas pixels (6 mm).
inline constexpr int kPdfNoteStripPixels = 24;

// The whole file: one page of the paths in the order drawn, grouped and dashed as the SVG
// document groups and dashes them.
std::string PdfDocument(const SvgDrawing& drawing);

// num / den rounded to digits decimals (halves away from zero), without trailing zeros:
// "0.7843", "425.19685", "150". den > 0.
std::string DecimalText(std::int64_t num, std::int64_t den, int digits);

// The groups a drawing's paths are stroked in, in this order, and each group's pen: the
// PDF page and a printed page stroke alike.
enum class StrokeGroup { Curves, Visible, Hidden, HiddenOutline, Outline, CentreLines };
inline constexpr int kStrokeGroups = 6;
StrokeGroup GroupOf(const DrawnPath& path);
struct GroupPen {
    bool wide;                   // the outline's width, else the narrow line's
    bool dashed;                 // ISO 128's dashes, each run's of dashes.h
    bool squareCaps;             // else butt caps (a dash's length is its own)
    bool longDashDotted = false; // the centre lines' kLongDashDotWidths, from half a width in
};
GroupPen PenOf(StrokeGroup group, bool hiddenDashed);

// A point on a page, in tenths of a millimetre from its top left corner, y growing down.
struct PdfPoint {
    int x, y;
};

// A page of any size built from lines, drawings placed at a scale, and text in Helvetica (a
// standard font, not embedded); every length from integers, as above.
// What a page holds, in the order drawn, for a printer to paint as the file draws it.
struct PdfPageItem {
    enum class Kind { Lines, Drawing, Text } kind = Kind::Lines;
    std::vector<PdfPoint> points; // Lines: the points; Text: its baseline's start; Drawing: the corner
    int width = 0;                // Lines: hundredths of a millimetre; Drawing: its narrow lines'
    bool closed = false;          // Lines
    std::vector<DrawnPath> paths; // Drawing
    bool styled = false, hiddenDashed = false;
    int pixelsPerMm = 0;
    int size = 0; // Text: points
    std::string text;
};

class PdfPage {
  public:
    // width x height tenths of a millimetre.
    PdfPage(int width, int height);
    // Black lines through the points, width hundredths of a millimetre wide.
    void Polyline(const std::vector<PdfPoint>& points, int width, bool closed = false);
    // The drawing's paths with its canvas's top left corner at corner, pixelsPerMm pixels to a
    // millimetre on paper, its narrow lines narrow hundredths of a millimetre wide and its outline twice
    // that.
    void Drawing(const SvgDrawing& drawing, PdfPoint corner, int pixelsPerMm, int narrow);
    // A line of text from UTF-8, its baseline starting at at, size points high.
    void Text(PdfPoint at, int size, std::string_view utf8);
    std::string Document() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<PdfPageItem>& Items() const { return items_; }

  private:
    std::string At(PdfPoint p) const;
    int width_, height_;
    std::string content_;
    std::vector<PdfPageItem> items_;
};

// The picture's page of PdfDocument as a page of items: the same paths at the same scale, and
// its size note, for printing.
PdfPage PicturePage(const SvgDrawing& drawing);

// UTF-8 as the bytes of a PDF string in WinAnsi: Latin-1 letters kept (as octal escapes),
// parentheses and backslashes escaped, control characters as spaces, other characters as "?".
std::string PdfText(std::string_view utf8);
