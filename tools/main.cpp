// torusplot-render: the picture that Start draws, without a display, written to a file.

#include "drawstats.h"
#include "imagefile.h"
#include "renderoptions.h"

#include "draw3d.h"
#include "floatmath.h"
#include "headless.h"
#include "messages.h"
#include "parameters.h"

#include <iostream>
#include <memory>
#include <optional>

namespace {

enum ExitStatus { Complete = 0, DrawingError = 1, BadInput = 2, WriteFailed = 3 };

} // namespace

int main(int argc, char* argv[]) {
    RenderOptions options;
    try {
        options = ParseRenderOptions({argv + 1, argv + argc});
        if (options.action == RenderAction::Render) CheckValues(options.texts);
    } catch (const UsageError& e) {
        std::cerr << kToolName << ": " << e.what() << '\n' << UsageLine();
        return BadInput;
    } catch (const ValueError& e) {
        std::cerr << kToolName << ": " << e.what() << '\n';
        return BadInput;
    }
    if (options.action == RenderAction::Help) {
        std::cout << HelpText();
        return Complete;
    }
    if (options.action == RenderAction::Version) {
        std::cout << kToolName << ' ' << TORUSPLOT_VERSION << '\n';
        return Complete;
    }

    // The view as the program sets it up at start-up, then one Start.
    auto drawing = std::make_unique<HeadlessDrawing>();
    TDraw3D* draw = &drawing->draw;
    DrawStats stats;
    if (options.stats) draw->Observer = &stats;
    StoreParameters(*draw, options.texts); // cannot fail: CheckValues has converted every text

    int status = Complete;
    std::optional<std::string> error;
    try {
        draw->DrawSurface();
    } catch (const MathError& e) {
        // The partial picture is what the window would show: it is still written.
        error = e.what();
        std::cerr << kToolName << ": " << ReportText(*error) << '\n';
        status = DrawingError;
    }
    try {
        WriteImage(drawing->platform.image.Picture(), options.output, options.format);
    } catch (const ImageWriteError& e) {
        std::cerr << kToolName << ": " << e.what() << '\n';
        status = WriteFailed;
    }
    if (options.stats) std::cout << StatsJson(stats, *draw, error);
    return status;
}
