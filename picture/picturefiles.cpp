// A picture's file in a format: the encoders (libpng, giflib) are the picture library's, so
// that the drawings themselves (drawnpicture.cpp, sheet.cpp) build for the page too.

#include "drawnpicture.h"
#include "sheet.h"

#include "animatedgif.h"
#include "pdfdrawing.h"

std::string PictureBytes(const Bitmap& canvas, ImageFormat format,
                         const std::function<std::string(ImageFormat)>& segments,
                         PngCompression compression) {
    if (FormatInfo(format).fromCanvas) return EncodeImage(canvas, format, compression);
    if (FormatInfo(format).fromSegments) return segments(format);
    AnimatedGif gif(1);
    gif.AddFrame(canvas, 0); // a single frame: shown for good
    return gif.Finish();
}

std::string DrawnPicture::Bytes(ImageFormat format, PngCompression compression) const {
    return PictureBytes(
        Canvas(), format,
        [this](ImageFormat f) { return f == ImageFormat::Pdf ? PdfDocument(Svg()) : Svg().Document(); },
        compression);
}

std::string SheetBytes(const ParameterValues& values, Convention convention, ImageFormat format,
                       std::optional<std::string>* error, const SheetSettings& settings) {
    if (format == ImageFormat::Pdf) return SheetPage(values, convention, error, settings).Document();
    if (format == ImageFormat::Svg) return SheetSvg(values, convention, error, settings);
    const CellSheet sheet = DrawCellSheet(values, convention, false, error, settings);
    return PictureBytes(sheet.pixels, format, [&](ImageFormat) { return sheet.svg; });
}
