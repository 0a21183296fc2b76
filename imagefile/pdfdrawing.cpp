#include "pdfdrawing.h"

#include "dashes.h"

#include <cstdio>
#include <vector>

namespace {

// PostScript points per millimetre: 72 / 25.4 = 360 / 127.
constexpr std::int64_t kPointsPerMmNumerator = 360;
constexpr std::int64_t kPointsPerMmDenominator = 127;
constexpr std::int64_t kPointsPerPixelNumerator = kPointsPerMmNumerator * kPdfMillimetresPerPixelNumerator;
constexpr std::int64_t kPointsPerPixelDenominator =
    kPointsPerMmDenominator * kPdfMillimetresPerPixelDenominator;

std::string Points(std::int64_t pixels) {
    return DecimalText(pixels * kPointsPerPixelNumerator, kPointsPerPixelDenominator, 5);
}

std::string Millimetres(std::int64_t pixels) {
    return DecimalText(pixels * kPdfMillimetresPerPixelNumerator, kPdfMillimetresPerPixelDenominator, 2);
}

// The stroke colour operator of a path's pen.
std::string StrokeColour(const DrawnPath& path) {
    return DecimalText(path.red, 255, 4) + ' ' + DecimalText(path.green, 255, 4) + ' ' +
           DecimalText(path.blue, 255, 4) + " RG\n";
}

// A path through the centres of its pixels, stroked.
void AppendPath(std::string& out, const DrawnPath& path) {
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        out += PixelCentreText(path.points[i].X);
        out += ' ';
        out += PixelCentreText(path.points[i].Y);
        out += i == 0 ? " m " : " l ";
    }
    out += "S\n";
}

// Strokes the paths that member takes, setting the pen's colour, and a hidden run's dashes
// of lines widthNum / widthDen pixels wide, only where they change.
class Strokes {
  public:
    explicit Strokes(std::string& out) : out_(out) {}
    void Draw(const std::vector<DrawnPath>& paths, bool (*member)(const DrawnPath&)) {
        for (const DrawnPath& path : paths) {
            if (!member(path)) continue;
            if (dashed_) {
                const std::string dashes = DashOperator(path);
                if (dashes != dashes_) out_ += dashes;
                dashes_ = dashes;
            }
            const std::string colour = StrokeColour(path);
            if (colour != colour_) out_ += colour;
            colour_ = colour;
            AppendPath(out_, path);
        }
    }
    // From here on each path is dashed in lines of this width.
    void Dash(std::int64_t widthNum, std::int64_t widthDen) {
        dashed_ = true, widthNum_ = widthNum, widthDen_ = widthDen;
    }

  private:
    // The part's dashes where the run lies on it, as the canvas draws them.
    std::string DashOperator(const DrawnPath& path) const {
        const DashTexts dashes = DashTextsOf(path.dashes, widthNum_, widthDen_);
        return '[' + dashes.dash + ' ' + dashes.gap + "] " + dashes.phase + " d\n";
    }

    std::string& out_;
    std::string colour_, dashes_;
    bool dashed_ = false;
    std::int64_t widthNum_ = 1, widthDen_ = 1;
};

// A length in the drawing's units, num / den of them: "1", "1.25".
std::string Length(std::int64_t num, std::int64_t den) {
    return DecimalText(num, den, 4);
}

// The drawing's paths in canvas pixels, grouped and dashed as the SVG document does: the
// narrow lines narrowNum / narrowDen pixels wide, the outline twice as wide (ISO 128's 1 : 2).
void StrokeDrawing(std::string& out, const SvgDrawing& drawing, std::int64_t narrowNum,
                   std::int64_t narrowDen) {
    const std::int64_t wideNum = narrowNum * kOutlineWidth / kWireWidth;
    // Square caps cover the end pixels whole, as the raster does; SVG's mitre limit.
    out += "2 J 0 j 4 M " + Length(narrowNum, narrowDen) + " w\n";
    Strokes strokes(out);
    const std::vector<DrawnPath>& paths = drawing.Paths();
    strokes.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::Curves; });
    if (drawing.Styled()) {
        strokes.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::Visible; });
        // Hidden lines are narrow, the outline's too, each run in its own dashes.
        out += "q\n";
        Strokes hidden(out);
        if (drawing.HiddenDashed()) {
            out += "0 J\n";
            hidden.Dash(narrowNum, narrowDen);
        }
        hidden.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::Hidden; });
        hidden.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::HiddenOutline; });
        out += "Q\n" + Length(wideNum, narrowDen) + " w\n";
        Strokes outline(out); // after Q the colour is the saved state's: set it again
        outline.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::Outline; });
    }
    if (drawing.CentreLines()) {
        std::string pattern;
        for (const int widths : kLongDashDotWidths)
            pattern += (pattern.empty() ? "" : " ") + Length(widths * narrowNum, narrowDen);
        out += "q\n0 J [" + pattern + "] " + Length(narrowNum, 2 * narrowDen) + " d " +
               Length(narrowNum, narrowDen) + " w\n";
        Strokes lines(out);
        lines.Draw(paths, [](const DrawnPath& p) { return GroupOf(p) == StrokeGroup::CentreLines; });
        out += "Q\n";
    }
    if (const auto& mark = drawing.PointMark()) {
        out += Length(narrowNum, narrowDen) + " w 0 0 0 RG\n";
        for (const MarkSegment& s : MarkSegments(mark->image.pixel, mark->look))
            AppendPath(out, {true, PartKind::Visible, 0, 0, 0, {s.from, s.to}});
        // The text matrix turns the rows back up, so that the letter stands upright.
        const TPixel origin = LabelOrigin(mark->image.pixel);
        out += "BT /F1 " + std::to_string(kLabelFontSize) + " Tf 0 g 1 0 0 -1 " + std::to_string(origin.X) +
               ' ' + std::to_string(origin.Y) + " Tm (P) Tj ET\n";
    }
}

std::string Content(const SvgDrawing& drawing) {
    const int width = drawing.Width(), height = drawing.Height();
    const int pageHeight = height + kPdfNoteStripPixels;
    std::string out = "1 1 1 rg\n0 0 " + Points(width) + ' ' + Points(pageHeight) + " re f\n";
    // Canvas pixels from here on: the origin at the canvas's top left, rows growing down.
    const std::string scale = DecimalText(kPointsPerPixelNumerator, kPointsPerPixelDenominator, 9);
    out += "q\n" + scale + " 0 0 -" + scale + " 0 " + Points(pageHeight) + " cm\n";
    StrokeDrawing(out, drawing, kWireWidth, 1);
    out += "Q\n";
    const std::string note = "Canvas " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels at " + Millimetres(1) + " mm: " + Millimetres(width) + " x " +
                             Millimetres(height) + " mm; lines " + Millimetres(kWireWidth) + " and " +
                             Millimetres(kOutlineWidth) + " mm";
    out += "BT /F1 7 Tf 0.35 g " + Points(8) + ' ' + Points(9) + " Td (" + note + ") Tj ET\n";
    return out;
}

// The file of one page of width x height points drawn by content, Helvetica its font: a
// fixed order of objects, no date and no identifier.
std::string PdfFile(const std::string& content, const std::string& pageWidth, const std::string& pageHeight) {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageWidth + ' ' + pageHeight +
            "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    // A binary comment after the header marks the file as binary for transfer programs.
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        out += entry;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// Tenths of a millimetre in points: 72 / 254 = 36 / 127 of them.
std::string TenthsInPoints(std::int64_t tenths) {
    return DecimalText(tenths * 36, 127, 4);
}

} // namespace

std::string DecimalText(std::int64_t num, std::int64_t den, int digits) {
    const bool negative = num < 0;
    if (negative) num = -num;
    std::int64_t unit = 1;
    for (int i = 0; i < digits; ++i)
        unit *= 10;
    // num / den scaled by unit, rounded half away from zero.
    const std::int64_t scaled = (num * unit * 2 + den) / (den * 2);
    std::string text = std::to_string(scaled / unit);
    std::string fraction = std::to_string(scaled % unit);
    if (fraction.size() < static_cast<std::size_t>(digits))
        fraction = std::string(static_cast<std::size_t>(digits) - fraction.size(), '0') + fraction;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) text += '.' + fraction;
    if (negative && scaled != 0) text.insert(0, 1, '-');
    return text;
}

StrokeGroup GroupOf(const DrawnPath& path) {
    if (!path.part) return StrokeGroup::Curves;
    switch (path.kind) {
    case PartKind::Visible:
        return StrokeGroup::Visible;
    case PartKind::Hidden:
        return StrokeGroup::Hidden;
    case PartKind::HiddenOutline:
        return StrokeGroup::HiddenOutline;
    case PartKind::CentreLine:
        return StrokeGroup::CentreLines;
    default:
        return StrokeGroup::Outline;
    }
}

GroupPen PenOf(StrokeGroup group, bool hiddenDashed) {
    switch (group) {
    case StrokeGroup::Curves:
    case StrokeGroup::Visible:
        return {false, false, true};
    case StrokeGroup::Hidden:
        return {false, hiddenDashed, !hiddenDashed};
    case StrokeGroup::HiddenOutline:
        return {false, hiddenDashed, !hiddenDashed};
    case StrokeGroup::CentreLines:
        return {false, false, false, true};
    default:
        return {true, false, true};
    }
}

PdfPage PicturePage(const SvgDrawing& drawing) {
    // 0.25 mm a pixel: 4 pixels a millimetre; the page's tenths of a millimetre round up.
    PdfPage page((drawing.Width() * 5 + 1) / 2, ((drawing.Height() + kPdfNoteStripPixels) * 5 + 1) / 2);
    page.Drawing(drawing, {0, 0}, 4, 25);
    const std::string note = "Canvas " + std::to_string(drawing.Width()) + " x " +
                             std::to_string(drawing.Height()) + " pixels at " + Millimetres(1) +
                             " mm: " + Millimetres(drawing.Width()) + " x " + Millimetres(drawing.Height()) +
                             " mm; lines " + Millimetres(kWireWidth) + " and " + Millimetres(kOutlineWidth) +
                             " mm";
    page.Text({20, page.Height() - 22}, 7, note);
    return page;
}

std::string PdfDocument(const SvgDrawing& drawing) {
    return PdfFile(Content(drawing), Points(drawing.Width()), Points(drawing.Height() + kPdfNoteStripPixels));
}

std::string PdfText(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        if (c >= 0x80) { // two-byte sequences reach Latin-1, which WinAnsi holds from 0xA0
            const bool pair = (c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
                              (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
            code = pair ? ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) : '?';
            if (pair)
                ++i;
            else
                while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                    ++i; // the rest of a longer sequence
            if (code < 0xA0) code = '?';
        }
        if (code < 0x20) code = ' ';
        if (code == '(' || code == ')' || code == '\\') out += '\\';
        if (code >= 0x80) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", code);
            out += octal;
        } else {
            out += static_cast<char>(code);
        }
    }
    return out;
}

PdfPage::PdfPage(int width, int height) : width_(width), height_(height) {
    content_ = "1 1 1 rg\n0 0 " + TenthsInPoints(width) + ' ' + TenthsInPoints(height) + " re f\n";
}

std::string PdfPage::At(PdfPoint p) const {
    return TenthsInPoints(p.x) + ' ' + TenthsInPoints(height_ - p.y);
}

void PdfPage::Polyline(const std::vector<PdfPoint>& points, int width, bool closed) {
    content_ += "0 g 0 G 0 J 0 j 4 M " + DecimalText(width * 72, 2540, 4) + " w\n";
    for (std::size_t i = 0; i < points.size(); ++i)
        content_ += At(points[i]) + (i == 0 ? " m " : " l ");
    content_ += closed ? "h S\n" : "S\n";
    PdfPageItem item;
    item.kind = PdfPageItem::Kind::Lines;
    item.points = points;
    item.width = width;
    item.closed = closed;
    items_.push_back(std::move(item));
}

void PdfPage::Drawing(const SvgDrawing& drawing, PdfPoint corner, int pixelsPerMm, int narrow) {
    // Points per pixel: 72 / 25.4 / pixelsPerMm.
    const std::string scale = DecimalText(720, 254 * static_cast<std::int64_t>(pixelsPerMm), 9);
    content_ += "q\n" + scale + " 0 0 -" + scale + ' ' + At(corner) + " cm\n";
    // narrow hundredths of a millimetre in pixels.
    StrokeDrawing(content_, drawing, static_cast<std::int64_t>(narrow) * pixelsPerMm, 100);
    content_ += "Q\n";
    PdfPageItem item;
    item.kind = PdfPageItem::Kind::Drawing;
    item.points = {corner};
    item.width = narrow;
    item.paths = drawing.Paths();
    item.styled = drawing.Styled();
    item.hiddenDashed = drawing.HiddenDashed();
    item.pixelsPerMm = pixelsPerMm;
    items_.push_back(std::move(item));
}

void PdfPage::Text(PdfPoint at, int size, std::string_view utf8) {
    content_ +=
        "BT /F1 " + std::to_string(size) + " Tf 0 g " + At(at) + " Td (" + PdfText(utf8) + ") Tj ET\n";
    PdfPageItem item;
    item.kind = PdfPageItem::Kind::Text;
    item.points = {at};
    item.size = size;
    item.text = utf8;
    items_.push_back(std::move(item));
}

std::string PdfPage::Document() const {
    return PdfFile(content_, TenthsInPoints(width_), TenthsInPoints(height_));
}
