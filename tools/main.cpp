// torusplot-render: the picture that Start draws, without a display, written to a file
// or to standard output.

#include "drawstats.h"
#include "hugeheap.h"
#include "imagefile.h"
#include "outputfile.h"
#include "renderoptions.h"
#include "standardstreams.h"
#include "svgdrawing.h"

#include "draw3d.h"
#include "floatmath.h"
#include "headless.h"
#include "messages.h"
#include "parameters.h"

#include <csignal>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include <unistd.h>

namespace {

enum ExitStatus { Complete = 0, DrawingError = 1, BadInput = 2, WriteFailed = 3 };

void Report(const std::string& message) {
    WriteStandardError(std::string(kToolName) + ": " + message + '\n');
}

// Help, version or summary to standard output; a failed write is a failed run.
int Print(const std::string& text) {
    if (const int error = WriteStandardOutput(text)) {
        Report(std::string("cannot write standard output: ") + std::strerror(error));
        return WriteFailed;
    }
    return Complete;
}

// The picture to its file or to standard output. Throws ImageWriteError.
void WritePicture(const RenderOptions& options, const Bitmap& canvas, const SvgDrawing& svg) {
    const bool toStandardOutput = options.output == "-";
    if (const std::optional<ImageFormat> raster = RasterFormat(options.format)) {
        if (toStandardOutput)
            WriteImage(canvas, STDOUT_FILENO, "standard output", *raster);
        else
            WriteImage(canvas, options.output, *raster);
        return;
    }
    const std::string document = svg.Document();
    const int error =
        toStandardOutput ? WriteStandardOutput(document) : ReplaceFile(options.output, document);
    if (error != 0)
        throw ImageWriteError(
            "cannot write " +
            (toStandardOutput ? std::string("standard output") : QuotedText(options.output)) + ": " +
            std::strerror(error));
}

} // namespace

int main(int argc, char* argv[]) try {
    // Beyond a file size limit (ulimit -f) a write then fails with EFBIG and is reported and
    // cleaned up like any failed write, instead of the signal ending the process mid-file.
    std::signal(SIGXFSZ, SIG_IGN);
    PutTheHeapOnAHugePage();
    HoldStandardDescriptors();
    RenderOptions options;
    try {
        options = ParseRenderOptions({argv + 1, argv + argc});
        if (options.action == RenderAction::Render) CheckValues(options.texts);
    } catch (const UsageError& e) {
        WriteStandardError(std::string(kToolName) + ": " + e.what() + '\n' + UsageLine());
        return BadInput;
    } catch (const ValueError& e) {
        Report(e.what());
        return BadInput;
    }
    if (options.action == RenderAction::Help) return Print(HelpText());
    if (options.action == RenderAction::Version)
        return Print(std::string(kToolName) + ' ' + TORUSPLOT_VERSION + '\n');

    // The view as the program sets it up at start-up, then one Start.
    auto drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D* draw = &drawing->draw;
    DrawStats stats;
    SvgDrawing svg(*draw);
    ObserverPair observers(options.stats ? &stats : nullptr,
                           options.format == OutputFormat::Svg ? &svg : nullptr);
    draw->Observer = &observers;
    StoreParameters(*draw, options.texts); // cannot fail: CheckValues has converted every text

    int status = Complete;
    std::optional<std::string> error;
    try {
        draw->DrawSurface();
    } catch (const MathError& e) {
        // The partial picture is what the window would show: it is still written.
        error = e.what();
        Report(ReportText(*error));
        status = DrawingError;
    }
    try {
        WritePicture(options, drawing->platform.image.Picture(), svg);
    } catch (const ImageWriteError& e) {
        Report(e.what());
        status = WriteFailed;
    }
    if (options.stats && Print(StatsJson(stats, *draw, error)) != Complete) status = WriteFailed;
    return status;
} catch (const std::bad_alloc&) {
    WriteStandardError("torusplot-render: out of memory\n"); // no allocation: there may be none left
    return WriteFailed;
}
