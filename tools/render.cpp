#include "render.h"

#include "batch.h"
#include "drawstats.h"
#include "renderoptions.h"
#include "standardstreams.h"

#include "animatedgif.h"
#include "drawnpicture.h"
#include "drawobserver.h"
#include "floatmath.h"
#include "headlessplatform.h"
#include "imagefile.h"
#include "messages.h"
#include "numbertext.h"
#include "parameters.h"
#include "svgdrawing.h"
#include "turntable.h"

#include <algorithm>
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

// Every frame drawn and written as SaveTurntable does; the status is the worst of the frames'.
int RenderTurntable(const RenderOptions& options) {
    int status = Complete;
    bool printing = options.stats; // a summary that cannot be printed is reported once
    TurntableCallbacks callbacks;
    callbacks.tally = options.stats;
    callbacks.frameDrawn = [&](const TurntableFrame& frame) {
        const DrawnPicture& picture = frame.picture;
        if (picture.Error()) {
            Report("frame " + std::to_string(frame.index) + ": " + ReportText(*picture.Error()));
            status = std::max<int>(status, DrawingError);
        }
        if (printing && Print(FrameStatsJson(frame.index, frame.texts, picture.Tally(), picture.Draw3d(),
                                             picture.Error())) != Complete) {
            printing = false;
            status = WriteFailed;
        }
    };
    try {
        SaveTurntable(options.texts, *options.turntable, options.output, options.format, callbacks,
                      FieldNames::RendererOptions, options.style);
    } catch (const NumberFormatError& e) {
        Report(e.what()); // a frame's turned projection beyond what a field holds
        return BadInput;
    } catch (const ImageWriteError& e) {
        Report(e.what());
        return WriteFailed;
    }
    return status;
}

// The sheet of views; a view's arithmetic error is reported, and the sheet still written.
int RenderSheet(const RenderOptions& options, const ParameterValues& values) {
    std::optional<std::string> error;
    int status = Complete;
    std::string bytes;
    try {
        bytes = SheetBytes(values, *options.sheet, options.format, &error, options.sheetSettings);
    } catch (const GifEncodeError& e) {
        Report(e.what());
        return WriteFailed;
    }
    if (error) {
        Report(ReportText(*error));
        status = DrawingError;
    }
    try {
        WriteBytes(options.output, bytes);
    } catch (const ImageWriteError& e) {
        Report(e.what());
        status = WriteFailed;
    }
    return status;
}

} // namespace

int RunRenderer(const std::vector<std::string_view>& args) {
    RenderOptions options;
    ParameterValues values{};
    try {
        options = ParseRenderOptions(args);
        if (options.action == RenderAction::Render) values = ConvertValues(options.texts);
    } catch (const UsageError& e) {
        WriteStandardError(std::string(kToolName) + ": " + e.what() + '\n' + UsageLine());
        return BadInput;
    } catch (const ValueError& e) {
        Report(e.what());
        return BadInput;
    }
    if (options.action == RenderAction::Help) return Print(HelpText());
    if (options.action == RenderAction::Version) return Print(VersionLine(kToolName));

    if (!options.views.empty()) return RunBatch(options);
    if (options.turntable) return RenderTurntable(options);
    if (options.sheet) return RenderSheet(options, values);

    // The view as the program sets it up at start-up, then one Start.
    const DrawnPicture picture(values, options.stats, FormatInfo(options.format).fromSegments, options.style);
    int status = Complete;
    if (picture.Error()) {
        // The partial picture is what the window would show: it is still written.
        Report(ReportText(*picture.Error()));
        status = DrawingError;
    }
    try {
        WriteBytes(options.output, picture.Bytes(options.format));
    } catch (const ImageWriteError& e) {
        Report(e.what());
        status = WriteFailed;
    }
    if (options.stats && Print(StatsJson(picture.Tally(), picture.Draw3d(), picture.Error())) != Complete)
        status = WriteFailed;
    return status;
}
