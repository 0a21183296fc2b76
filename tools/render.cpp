#include "render.h"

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

    // The view as the program sets it up at start-up, then one Start.
    auto drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D& draw3d = drawing->draw3d;
    DrawTally tally;
    SvgDrawing svg(draw3d);
    ObserverPair observers(options.stats ? &tally : nullptr,
                           options.format == ImageFormat::Svg ? &svg : nullptr);
    draw3d.Observer = &observers;
    StoreParameters(draw3d, values);

    int status = Complete;
    std::optional<std::string> error;
    try {
        draw3d.DrawSurface();
    } catch (const MathError& e) {
        // The partial picture is what the window would show: it is still written.
        error = e.what();
        Report(ReportText(*error));
        status = DrawingError;
    }
    try {
        if (FormatInfo(options.format).fromCanvas)
            WriteImage(drawing->Canvas(), options.output, options.format);
        else
            WriteBytes(options.output, svg.Document());
    } catch (const ImageWriteError& e) {
        Report(e.what());
        status = WriteFailed;
    }
    if (options.stats && Print(StatsJson(tally, draw3d, error)) != Complete) status = WriteFailed;
    return status;
}
