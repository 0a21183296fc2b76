#include "renderoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>

namespace {

// getopt_long's codes for the options without a letter; a value option's code is
// kFirstValueOption + its index (valueoptions.h).
enum OptionCode { kFormatOption = 256, kStatsOption, kVersionOption, kFirstValueOption };

// The code of the long option that a name ("--he") names exactly or as the only prefix; 0 for none.
int LongOptionCode(const std::vector<option>& options, std::string_view typed) {
    typed.remove_prefix(2);
    int code = 0, matches = 0;
    for (const option& o : options) {
        if (!o.name || !std::string_view(o.name).starts_with(typed)) continue;
        if (typed == o.name) return o.val;
        code = o.val;
        ++matches;
    }
    return matches == 1 ? code : 0;
}

// The option at fault as typed, without an attached value: "--z1" for "--z1=3", "-x" for the
// x of "-xo". getopt_long leaves optind on a cluster of short options until its end, so the
// argument before it may be an earlier long option: a long one is at fault only if its code
// is the one reported.
std::string OptionAtFault(const char* argument, int code, const std::vector<option>& options) {
    std::string_view text = argument;
    if (text.starts_with("--")) {
        const std::string name(text.substr(0, text.find('=')));
        if (code == 0 || code >= 256 || LongOptionCode(options, name) == code) return name;
    }
    return std::string("-") + static_cast<char>(code);
}

// How many long options begin with the typed name: more than one makes it ambiguous.
int PrefixMatches(const std::vector<option>& options, std::string_view typed) {
    if (!typed.starts_with("--")) return 0;
    typed.remove_prefix(2);
    return static_cast<int>(std::count_if(options.begin(), options.end(), [typed](const option& o) {
        return o.name && std::string_view(o.name).starts_with(typed);
    }));
}

} // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args) {
    // getopt_long permutes a writable argv: a copy with the program's name in front.
    std::vector<std::string> texts(args.begin(), args.end());
    std::vector<char*> argv{const_cast<char*>(kToolName)};
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    std::vector<option> longOptions;
    AddValueOptions(longOptions, kFirstValueOption);
    longOptions.push_back({"output", required_argument, nullptr, 'o'});
    longOptions.push_back({"format", required_argument, nullptr, kFormatOption});
    longOptions.push_back({"stats", no_argument, nullptr, kStatsOption});
    longOptions.push_back({"help", no_argument, nullptr, 'h'});
    longOptions.push_back({"version", no_argument, nullptr, kVersionOption});
    longOptions.push_back({nullptr, 0, nullptr, 0});

    RenderOptions options;
    bool haveOutput = false;
    std::optional<ImageFormat> namedFormat;
    opterr = 0; // the messages are ours, with the usage line
    optind = 0; // a full restart: the tests parse many command lines in one process
    for (int code; (code = getopt_long(argc, argv.data(), ":ho:", longOptions.data(), nullptr)) != -1;) {
        switch (code) {
        case 'h':
            options.action = RenderAction::Help;
            return options;
        case kVersionOption:
            options.action = RenderAction::Version;
            return options;
        case kStatsOption:
            options.stats = true;
            break;
        case 'o':
            options.output = optarg;
            haveOutput = true;
            break;
        case kFormatOption:
            namedFormat = FormatNamed(optarg);
            if (!namedFormat)
                throw UsageError("unknown format " + QuotedText(optarg) + " (" + FormatNames() + ")");
            break;
        case ':':
            throw UsageError("option " + OptionAtFault(argv[optind - 1], optopt, longOptions) +
                             " needs a value");
        case '?': {
            const std::string typed = OptionAtFault(argv[optind - 1], optopt, longOptions);
            // A known long option given a value (--help=x, --stats=yes); an unknown one has no code.
            if (optopt != 0 && typed.starts_with("--"))
                throw UsageError("option " + typed + " takes no value");
            if (PrefixMatches(longOptions, typed) > 1) throw UsageError("ambiguous option " + typed);
            throw UsageError("unknown option " + QuotedText(typed));
        }
        default:
            ApplyValueOption(options.texts, code - kFirstValueOption, optarg);
        }
    }
    if (optind < argc) throw UsageError("unexpected argument " + QuotedText(argv[optind]));

    if (!haveOutput) throw UsageError("no output file given (-o FILE)");
    if (options.output.empty()) throw UsageError("no file name given (-o FILE)");
    if (options.output == "-") {
        if (options.stats) throw UsageError("--stats and -o - would both write to standard output");
        if (!namedFormat) throw UsageError("-o - writes to standard output and needs --format");
    }
    if (namedFormat) {
        options.format = *namedFormat;
        return options;
    }
    const std::string_view extension = FileExtension(options.output);
    if (extension.empty())
        throw UsageError(QuotedText(options.output) + " has no extension (" + FormatNames(".") +
                         "; or use --format)");
    const std::optional<ImageFormat> format = FormatNamed(extension);
    if (!format)
        throw UsageError(QuotedText(options.output) + ": unknown extension ." + ShortenedText(extension) +
                         " (" + FormatNames(".") + "; or use --format)");
    options.format = *format;
    return options;
}

ParameterValues ConvertValues(const ParameterTexts& texts) {
    try {
        return ConvertParameters(texts, FieldNames::RendererOptions);
    } catch (const NumberFormatError& e) {
        throw ValueError(e.what()); // names the option and quotes the text
    }
}

std::string UsageLine() {
    return std::string("usage: ") + kToolName + " [options] -o FILE  (--help for the options)\n";
}

std::string HelpText() {
    std::string text = std::string("usage: ") + kToolName + " [options] -o FILE\n";
    text += "Draws the torus picture that Start draws, without a display, and writes it to FILE.\n\n";
    text += ValueOptionsHelp() + "\n";
    text += R"(  -o, --output FILE   the picture: )" + FormatNames(".") + R"(, chosen by the extension;
                      - for standard output (then --format is needed)
  --format FORMAT     )" +
            FormatNames() + R"(, whatever the extension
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
