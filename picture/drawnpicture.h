#pragma once

// One picture drawn from its values as Start draws it, and its file in any format: the
// renderer's single picture, every frame of a turntable.

#include "imagefile.h"

#include "drawobserver.h"
#include "headlessplatform.h"
#include "parameters.h"
#include "svgdrawing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// PictureBytes and DrawnPicture::Bytes go through the encoders, and so are the picture
// library's alone (picturefiles.cpp); the drawing itself is the page's too.

// A picture's whole file in the format: encoded from the canvas, the document that segments
// writes from the segments kept while drawing (asked for SVG or PDF alone), or a GIF of this
// one frame. Throws GifEncodeError for a GIF that cannot be made.
std::string PictureBytes(const Bitmap& canvas, ImageFormat format,
                         const std::function<std::string(ImageFormat)>& segments,
                         PngCompression compression = {});

// One picture drawn as Start draws it, on a fresh headless drawing set up as at start-up:
// the renderer's single picture and every frame of a turntable. An arithmetic error ends
// the drawing, as in the program: the partial picture stays and error holds its message.
class DrawnPicture {
  public:
    // tally: count what the drawing does; svg: keep the segments for an SVG or PDF document; style:
    // the outline, hidden lines and clipping (the default draws the wire frame alone); width
    // and height: the canvas, the start-up one unless given.
    DrawnPicture(const ParameterValues& values, bool tally, bool svg, const DrawStyle& style = {},
                 int width = kCanvasWidth, int height = kCanvasHeight);
    DrawnPicture(const DrawnPicture&) = delete;
    DrawnPicture& operator=(const DrawnPicture&) = delete;

    const Bitmap& Canvas() const { return drawing_->Canvas(); }
    const TDraw3D& Draw3d() const { return drawing_->draw3d; }
    const DrawTally& Tally() const { return tally_; } // empty unless asked for
    const std::optional<std::string>& Error() const { return error_; }
    // The whole file in the format: encoded from the canvas, the SVG or PDF document (when asked
    // for), or a GIF of this one frame. Throws GifEncodeError for a GIF that cannot be made.
    std::string Bytes(ImageFormat format, PngCompression compression = {}) const;
    // The writer that kept the segments; throws std::logic_error when they were not kept.
    const SvgDrawing& Svg() const;

  private:
    std::unique_ptr<HeadlessDrawing> drawing_ = std::make_unique<HeadlessDrawing>();
    DrawTally tally_;
    std::unique_ptr<SvgDrawing> svg_;
    std::unique_ptr<ObserverPair> observers_;
    std::optional<std::string> error_;
};
