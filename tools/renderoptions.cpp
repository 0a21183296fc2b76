#include "renderoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// getopt_long's codes for the options without a letter; a value option's code is
// kFirstValueOption + its index (valueoptions.h).
enum OptionCode { kFormatOption = 256, kStatsOption, kVersionOption, kViewsOption, kFirstValueOption };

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

// -j's value: a whole number from 1 to kMaxJobs.
int JobCount(std::string_view text) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs)
        throw UsageError("-j: " + QuotedText(text) + " is not a number of workers (1 to " +
                         std::to_string(kMaxJobs) + ")");
    return jobs;
}

} // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args, OptionScope scope) {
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
    longOptions.push_back({"views", required_argument, nullptr, kViewsOption});
    longOptions.push_back({"jobs", required_argument, nullptr, 'j'});
    longOptions.push_back({nullptr, 0, nullptr, 0});

    RenderOptions options;
    bool haveOutput = false, haveViews = false, haveJobs = false;
    bool pictureOption = false; // -o, --format or a value: what a --views line holds instead
    std::optional<ImageFormat> namedFormat;
    opterr = 0;         // the messages are ours, with the usage line
    optind = 0;         // a full restart: the tests parse many command lines in one process
    int longIndex = -1; // set by getopt_long for a long option only
    for (int code; (code = getopt_long(argc, argv.data(), ":ho:j:", longOptions.data(), &longIndex)) != -1;
         longIndex = -1) {
        const bool forTheWholeRun = code == 'h' || code == kVersionOption || code == kStatsOption ||
                                    code == kViewsOption || code == 'j';
        if (scope == OptionScope::ViewsLine && forTheWholeRun)
            throw UsageError("option " +
                             (longIndex >= 0 ? std::string("--") + longOptions[longIndex].name
                                             : std::string("-") + static_cast<char>(code)) +
                             " is for the command line, not for a line of --views");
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
        case kViewsOption:
            options.views = optarg;
            haveViews = true;
            break;
        case 'j':
            options.jobs = JobCount(optarg);
            haveJobs = true;
            break;
        case 'o':
            options.output = optarg;
            haveOutput = pictureOption = true;
            break;
        case kFormatOption:
            pictureOption = true;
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
            pictureOption = true;
        }
    }
    if (optind < argc) throw UsageError("unexpected argument " + QuotedText(argv[optind]));

    if (haveViews) {
        if (options.views.empty()) throw UsageError("no file name given (--views FILE)");
        if (pictureOption)
            throw UsageError("with --views every picture's options are on its line, not on the command line");
        return options;
    }
    if (haveJobs) throw UsageError("-j is for --views");

    if (!haveOutput) throw UsageError("no output file given (-o FILE)");
    if (options.output.empty()) throw UsageError("no file name given (-o FILE)");
    if (options.output == "-") {
        if (scope == OptionScope::ViewsLine)
            throw UsageError("-o -: a line of --views writes to a file, not to standard output");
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
  --views FILE        draw many pictures: each line of FILE (- for standard
                      input) holds one picture's options, -o FILE included
  -j, --jobs N        draw --views on N cores at once (default: all)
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
