#include "renderoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"

namespace {

std::string OptionName(int field) {
    return std::string("--") + kParameterFields[field].key;
}

} // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args) {
    RenderOptions options;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.action = RenderAction::Help;
            return options;
        }
        if (arg == "--version") {
            options.action = RenderAction::Version;
            return options;
        }
        if (arg == "--stats") {
            options.stats = true;
            continue;
        }
        if (arg.size() < 2 || arg[0] != '-' || (arg != "-o" && arg[1] != '-'))
            throw UsageError("unexpected argument \"" + std::string(arg) + "\"");

        // An option that takes a value: "--name value", "--name=value" or "-o value".
        std::string_view name = arg;
        std::string_view value;
        bool inlineValue = false;
        if (const std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const bool isOutput = name == "-o" || name == "--output";
        const int field = isOutput ? -1 : FieldIndex(name.substr(2));
        if (!isOutput && field < 0) throw UsageError("unknown option " + std::string(name));
        if (!inlineValue) {
            if (i + 1 == args.size()) throw UsageError("option " + std::string(name) + " needs a value");
            value = args[++i];
        }
        if (isOutput) {
            options.output = value;
            haveOutput = true;
        } else {
            options.texts[field] = value;
        }
    }

    if (!haveOutput) throw UsageError("no output file given (-o FILE)");
    const std::optional<ImageFormat> format = FormatForPath(options.output);
    if (!format)
        throw UsageError("\"" + options.output + "\": the output file must end in .png, .bmp or .ppm");
    options.format = *format;
    return options;
}

void CheckValues(const ParameterTexts& texts) {
    for (int i = 0; i < kParameterCount; ++i) {
        const std::string option = OptionName(i);
        try {
            ConvertEntry(texts[i], option);
        } catch (const NumberFormatError& e) {
            throw ValueError(e.what()); // names the option and quotes the text
        } catch (const MathError& e) {
            // The same quoting as for a text that is not a number, with the overflow's message.
            throw ValueError(QuotedEntry(texts[i], option) + ": " + e.what());
        }
    }
}

std::string UsageLine() {
    return std::string("usage: ") + kToolName + " [options] -o FILE  (--help for the options)\n";
}

std::string HelpText() {
    std::string text = std::string("usage: ") + kToolName + " [options] -o FILE\n";
    text += R"(Draws the torus picture that Start draws, without a display, and writes it to FILE.

  --i1 TEXT --i2 TEXT --j1 TEXT --j2 TEXT --k1 TEXT --k2 TEXT   the images of the unit vectors
  --x1 TEXT --x2 TEXT --y1 TEXT --y2 TEXT                       the drawing window
  --fi1 TEXT --fi2 TEXT --psi1 TEXT --psi2 TEXT                 the parameter bounds
  -o, --output FILE   the picture: .png, .bmp or .ppm, chosen by the extension
  --stats             print a summary of the drawing as one JSON object
  -h, --help          this text
  --version           the program's version

A value is converted as the control panel converts it ("--x1 -5" or "--x1=-5").
A value left out takes the panel's initial text:
 )";
    for (int i = 0; i < kParameterCount; ++i) {
        text += std::string(" --") + kParameterFields[i].key + " " + kParameterFields[i].initialText;
        if (i == 5 || i == 9) text += "\n ";
    }
    text += R"(
Exit status: 0 complete picture; 1 arithmetic error while drawing (the partial
picture is written); 2 bad value or usage; 3 the file could not be written.
)";
    return text;
}
