#include "pdfdrawing.h"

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
        out += std::to_string(path.points[i].X);
        out += ".5 ";
        out += std::to_string(path.points[i].Y);
        out += i == 0 ? ".5 m " : ".5 l ";
    }
    out += "S\n";
}

// Strokes the paths that member takes, setting the pen's colour only where it changes.
class Strokes {
  public:
    explicit Strokes(std::string& out) : out_(out) {}
    void Draw(const std::vector<DrawnPath>& paths, bool (*member)(const DrawnPath&)) {
        for (const DrawnPath& path : paths) {
            if (!member(path)) continue;
            const std::string colour = StrokeColour(path);
            if (colour != colour_) out_ += colour;
            colour_ = colour;
            AppendPath(out_, path);
        }
    }

  private:
    std::string& out_;
    std::string colour_;
};

std::string DashPattern(int width) {
    return '[' + std::to_string(kDashWidths * width) + ' ' + std::to_string(kGapWidths * width) + "] 0 d\n";
}

std::string Content(const SvgDrawing& drawing) {
    const int width = drawing.Width(), height = drawing.Height();
    const int pageHeight = height + kPdfNoteStripPixels;
    std::string out = "1 1 1 rg\n0 0 " + Points(width) + ' ' + Points(pageHeight) + " re f\n";
    // Canvas pixels from here on: the origin at the canvas's top left, rows growing down.
    const std::string scale = DecimalText(kPointsPerPixelNumerator, kPointsPerPixelDenominator, 9);
    out += "q\n" + scale + " 0 0 -" + scale + " 0 " + Points(pageHeight) + " cm\n";
    // Square caps cover the end pixels whole, as the raster does; SVG's mitre limit.
    out += "2 J 0 j 4 M " + std::to_string(kWireWidth) + " w\n";
    Strokes strokes(out);
    const std::vector<DrawnPath>& paths = drawing.Paths();
    strokes.Draw(paths, [](const DrawnPath& p) { return !p.part; });
    if (drawing.Styled()) {
        strokes.Draw(paths, [](const DrawnPath& p) { return p.part && p.kind == PartKind::Visible; });
        out += "q\n";
        if (drawing.HiddenDashed()) out += "0 J " + DashPattern(kWireWidth);
        strokes.Draw(paths, [](const DrawnPath& p) { return p.part && p.kind == PartKind::Hidden; });
        out += std::to_string(kOutlineWidth) + " w " + DashPattern(kOutlineWidth);
        strokes.Draw(paths, [](const DrawnPath& p) { return p.part && p.kind == PartKind::HiddenOutline; });
        out += "Q\n" + std::to_string(kOutlineWidth) + " w\n";
        Strokes outline(out); // after Q the colour is the saved state's: set it again
        outline.Draw(paths, [](const DrawnPath& p) { return p.part && p.kind == PartKind::Outline; });
    }
    out += "Q\n";
    const std::string note = "Canvas " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels at " + Millimetres(1) + " mm: " + Millimetres(width) + " x " +
                             Millimetres(height) + " mm; lines " + Millimetres(kWireWidth) + " and " +
                             Millimetres(kOutlineWidth) + " mm";
    out += "BT /F1 7 Tf 0.35 g " + Points(8) + ' ' + Points(9) + " Td (" + note + ") Tj ET\n";
    return out;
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

std::string PdfDocument(const SvgDrawing& drawing) {
    const std::string content = Content(drawing);
    const std::string pageWidth = Points(drawing.Width());
    const std::string pageHeight = Points(drawing.Height() + kPdfNoteStripPixels);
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
