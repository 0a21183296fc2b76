#include "render.h"

#include "batch.h"
#include "drawstats.h"
#include "renderoptions.h"
#include "standardstreams.h"

#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "imagefile.h"
#include "messages.h"
#include "parameters.h"
#include "svgdrawing.h"
#include "version.h"

#include <memory>
#include <optional>
#include <string>

namespace {

void Report(const std::string& message) {
    WriteStandardError(std::string(kToolName) + ": " + message + '\n');
}

// Help, version or summary to standard output; a failed write is a failed run.
int Print(const std::string& text) {
    try {
        WriteBytes(kStandardOutput, text);
    } catch (const ImageWriteError& e) {
        Report(e.what());
        return WriteFailed;
    }
    return Complete;
}

} // namespace

int RunRenderer(const std::vector<std::string_view>& args) {
    RenderOptions options;
    ParameterValues values{};
    try {
        options = ParseRenderOptions(args);
        // Until the renderer writes turntables: GIF is an animation only.
        if (options.action == RenderAction::Render && FormatInfo(options.format).animation)
            throw UsageError("GIF output is not available yet");
        if (options.action == RenderAction::Render) values = ConvertValues(options.texts);
    } catch (const UsageError& e) {
        WriteStandardError(std::string(kToolName) + ": " + e.what() + '\n' + UsageLine());
        return BadInput;
    } catch (const ValueError& e) {
        Report(e.what());
        return BadInput;
    }
    if (options.action == RenderAction::Help) return Print(HelpText());
    if (options.action == RenderAction::Version) return Print(std::string(kToolName) + ' ' + kVersion + '\n');

    if (!options.views.empty()) return RunBatch(options);

    const DrawnPicture picture = DrawPicture(options, values);
    int status = Complete;
    if (picture.error) {
        Report(ReportText(*picture.error));
        status = DrawingError;
    }
    try {
        WriteBytes(options.output, picture.bytes);
    } catch (const ImageWriteError& e) {
        Report(e.what());
        status = WriteFailed;
    }
    if (options.stats && Print(picture.stats) != Complete) status = WriteFailed;
    return status;
}

DrawnPicture DrawPicture(const RenderOptions& options, const ParameterValues& values) {
    // The view as the program sets it up at start-up, then one Start.
    auto drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D& draw3d = drawing->draw3d;
    DrawTally tally;
    SvgDrawing svg(draw3d);
    ObserverPair observers(options.stats ? &tally : nullptr,
                           options.format == ImageFormat::Svg ? &svg : nullptr);
    draw3d.Observer = &observers;
    StoreParameters(draw3d, values);

    DrawnPicture picture;
    try {
        draw3d.DrawSurface();
    } catch (const MathError& e) {
        // The partial picture is what the window would show: it is still written.
        picture.error = e.what();
    }
    // Encoded in memory first, so that nothing touches the disk unless encoding succeeded.
    picture.bytes = FormatInfo(options.format).fromCanvas ? EncodeImage(drawing->Canvas(), options.format)
                                                          : svg.Document();
    if (options.stats) picture.stats = StatsJson(tally, draw3d, picture.error);
    return picture;
}
