/*
 * Turns one argument list, from the command line or from a line of --views, into a RenderOptions
 * or a UsageError that says what is wrong. ParseRenderOptions walks getopt_long over a private
 * copy of the arguments; each code passes CheckScope first and then ReadOption, which stores the
 * value and marks in a Given which kinds of option were seen. CheckCombination runs once after the
 * loop, so the order of typing does not matter to its rules. It also settles the format, the
 * turntable and the final output name. The option table and the help text draw on the same codes,
 * limits and defaults.
 */
#include "renderoptions.h"

#include "floatmath.h"
#include "messages.h"
#include "numbertext.h"
#include "views.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// getopt_long's codes for the options without a letter; a shared option's code is
// kFirstValueOption + its index (viewoptions.h).
enum OptionCode {
    // Starts above every character code, so that no long-only option can be mistaken for 'h', 'o',
    // 'j' or getopt_long's ':' and '?'.
    kFormatOption = 256,
    kStatsOption,
    kVersionOption,
    kFramesOption,
    kTurnOption,
    kTiltOption,
    kDelayOption,
    kViewsOption,
    kSheetOption,
    kPaperOption,
    kTitleOption,
    kDrawnByOption,
    kDateOption,
    // Must stay last: every code from here up belongs to a shared option. It is 269 now, so code
    // 271 is the shared option with index 2.
    kFirstValueOption
};

// -j's value: a whole number from 1 to kMaxJobs.
int JobCount(std::string_view text) {
    int jobs = 0;
    // from_chars skips no spaces and takes no "+". Empty text and overflow come back as an error,
    // "4x" stops before the end, and "-2" parses but fails the range. 0, which RunBatch takes as
    // one worker a core, cannot be typed.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxJobs)
        throw UsageError("-j: " + QuotedText(text) + " is not a number of workers (1 to " +
                         std::to_string(kMaxJobs) + ")");
    return jobs;
}

// A whole number from low to high, digits only.
int WholeNumber(const char* option, const char* text, int low, int high) {
    const std::string_view typed = text;
    int value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    // The digit test is there for "-0": from_chars reads it as 0, which --delay's range would let
    // through. The empty test must come first, because typed[0] is read right after it.
    if (typed.empty() || !std::isdigit(static_cast<unsigned char>(typed[0])) || error != std::errc() ||
        end != typed.data() + typed.size() || value < low || value > high)
        throw UsageError(QuotedEntry(typed, option) + " is not a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high));
    return value;
}

// Degrees a frame, read as a field reads a number; a turn beyond a whole one a frame is refused.
double Degrees(const char* option, const char* text) {
    // Stays empty when ParseDecimal throws a MathError, so a number too large to hold gets the
    // same message as 361.
    std::optional<Extended> value;
    try {
        value = ParseDecimal(text);
    } catch (const MathError&) { // beyond the extended range
    }
    // The negated <= also refuses a value that fails every comparison, as a NaN does; "> 360"
    // would let it pass. Both -360 and 360 are accepted.
    if (!value || !(Abs(*value) <= 360))
        throw UsageError(QuotedEntry(text, option) + " is not a number of degrees from -360 to 360");
    return static_cast<double>(*value);
}

// Stores one turntable value, with the limits for its option. The default case is --delay, so a
// further code that ReadOption sends here needs a case of its own, or its value is read as
// milliseconds.
void SetTurntableOption(TurntableSettings& settings, int code, const char* text) {
    switch (code) {
    case kFramesOption:
        settings.frames = WholeNumber("--frames", text, 1, kMaxTurntableFrames);
        break;
    case kTurnOption:
        settings.turnDegrees = Degrees("--turn", text);
        break;
    case kTiltOption:
        settings.tiltDegrees = Degrees("--tilt", text);
        break;
    default:
        settings.delayMs = WholeNumber("--delay", text, 0, kLongestDelayMs);
    }
}

// What the loop over getopt_long gathers besides the options themselves, for the checks after it.
struct Given {
    // Kept apart from the values because an empty name is still a given option: --views "" sets
    // views here but leaves options.views empty, and CheckCombination tells the two apart.
    bool output = false, views = false, jobs = false;
    bool pictureOption = false; // -o, --format or a value: what a --views line holds instead
    bool turntableOption = false;
    bool paperOption = false; // --paper, --title, --drawn-by, --date: for a sheet
    // Empty until --format is read; the output's extension then decides.
    std::optional<ImageFormat> format;
    // Gathered here and copied to options.turntable only for an output that is a turntable, since
    // RunRenderer takes a filled options.turntable as the order to draw one.
    TurntableSettings turntable;
    ViewOptions view; // the texts, the style and the convention of the shared options
};

// Refuses on a --views line what is for the whole run.
void CheckScope(int code, bool typedLong, const OptionTable& table, OptionScope scope) {
    // The output, the format, the values and the turntable options are not in this list, so a line
    // may hold them. getopt_long's error codes pass as well and are reported by the caller.
    const bool forTheWholeRun = code == 'h' || code == kVersionOption || code == kStatsOption ||
                                code == kViewsOption || code == 'j' || code == kSheetOption ||
                                code == kPaperOption || code == kTitleOption || code == kDrawnByOption ||
                                code == kDateOption;
    if (scope != OptionScope::ViewsLine || !forTheWholeRun) return;
    // Named whole, however it was typed.
    std::string name = std::string("-") + static_cast<char>(code);
    // A long-only code does not fit in a char, so the name comes from the table; "--jobs" shares
    // the code 'j' but is named as the long option that was typed. The search result is used
    // unchecked, so the code must have an entry.
    if (typedLong) name = "--" + std::string(std::ranges::find(table, code, &LongOption::code)->name);
    throw UsageError("option " + name + " is for the command line, not for a line of --views");
}

// One option as getopt_long returned it; false for -h and --version, which end the parsing.
bool ReadOption(int code, const char* value, RenderOptions& options, Given& given) {
    switch (code) {
    case 'h':
        options.action = RenderAction::Help;
        // The caller returns at once on false, without CheckCombination: -h therefore works
        // without -o, and whatever follows it is not read. An error before it has already been
        // thrown.
        return false;
    case kVersionOption:
        options.action = RenderAction::Version;
        return false;
    case kStatsOption:
        options.stats = true;
        break;
    case kSheetOption:
        options.sheet = FindConvention(value);
        if (!options.sheet)
            throw UsageError("--sheet: " + QuotedText(value) + " is not first-angle or third-angle");
        // Counts as a picture's option, so that --sheet beside --views on the command line is
        // refused.
        given.pictureOption = true;
        break;
    case kPaperOption: {
        const std::optional<Paper> paper = FindPaper(value);
        if (!paper) throw UsageError("--paper: " + QuotedText(value) + " is not a4 or a3");
        options.sheetSettings.paper = *paper;
        given.paperOption = true;
        break;
    }
    case kTitleOption:
        options.sheetSettings.title = value;
        given.paperOption = true;
        break;
    case kDrawnByOption:
        options.sheetSettings.drawnBy = value;
        given.paperOption = true;
        break;
    case kDateOption:
        options.sheetSettings.date = value;
        given.paperOption = true;
        break;
    case kViewsOption:
        options.views = value;
        given.views = true;
        break;
    case 'j':
        options.jobs = JobCount(value);
        given.jobs = true;
        break;
    case kFramesOption:
    case kTurnOption:
    case kTiltOption:
    case kDelayOption:
        SetTurntableOption(given.turntable, code, value);
        given.turntableOption = true;
        break;
    case 'o':
        options.output = value;
        // Two marks for two rules: output meets the demand for -o, pictureOption clashes with
        // --views.
        given.output = given.pictureOption = true;
        break;
    case kFormatOption:
        given.pictureOption = true;
        given.format = FormatNamed(value);
        if (!given.format)
            throw UsageError("unknown format " + QuotedText(value) + " (" + FormatNames() + ")");
        break;
    default:
        // Any code without a case above lands here and is taken for a shared option's index. An
        // error code must not get this far: '?' is 63 and would give 63 - 269 = -206.
        ApplyViewOption(given.view, code - kFirstValueOption, value);
        options.texts = given.view.texts;
        options.style = given.view.style;
        given.pictureOption = true;
    }
    return true;
}

// The options that go together, once all are read: --views apart, then the output, its
// format and whether it is a turntable.
void CheckCombination(RenderOptions& options, const Given& given, OptionScope scope) {
    if (given.views) {
        if (options.views.empty()) throw UsageError("no file name given (--views FILE)");
        if (given.pictureOption || given.turntableOption || given.paperOption)
            throw UsageError("with --views every picture's options are on its line, not on the command line");
        // The output, format and turntable stay unsettled here, because RunBatch takes them from
        // each line. --stats and -j remain allowed.
        return;
    }
    if (given.jobs) throw UsageError("-j is for --views");

    if (!given.output) throw UsageError("no output file given (-o FILE)");
    if (options.output.empty()) throw UsageError("no file name given (-o FILE)");
    if (options.output == "-") {
        if (scope == OptionScope::ViewsLine)
            throw UsageError("-o -: a line of --views writes to a file, not to standard output");
        if (options.stats) throw UsageError("--stats and -o - would both write to standard output");
        // "-" has no extension to choose a format by.
        if (!given.format) throw UsageError("-o - writes to standard output and needs --format");
    }
    // Has to come before the checks below, which read options.format. --format wins over the name:
    // -o a.png --format bmp gives BMP data in a.png.
    options.format = given.format ? *given.format : FormatOfName(options.output, "; or use --format");

    const bool numbered = NumberedTarget(options.output).has_value();
    if (options.sheet) {
        if (numbered || given.turntableOption) throw UsageError("--sheet makes one picture, not a turntable");
        if (FormatInfo(options.format).animation)
            throw UsageError("--sheet is written as pdf (on paper), png, bmp, ppm or svg, not as " +
                             std::string(FormatInfo(options.format).name));
        if (options.stats) throw UsageError("--sheet draws four views: --stats describes one");
        // The sheet's views always have their outline; their hidden lines dashed, or left out.
        if (options.style.clip) throw UsageError("--sheet draws every view whole: --clip has nothing to cut");
        // RenderSheet hands over sheetSettings but not the style, so what a sheet uses of the
        // style is copied across here.
        options.sheetSettings.hideHidden = options.style.hidden == HiddenLines::Hide;
        options.sheetSettings.point = options.style.point;
        if (given.paperOption && options.format != ImageFormat::Pdf && options.format != ImageFormat::Svg)
            throw UsageError("--paper, --title, --drawn-by and --date are for a sheet written as pdf or svg");
    } else if (given.paperOption) {
        throw UsageError("--paper, --title, --drawn-by and --date are for --sheet");
    }
    // The name or the format alone makes a turntable: -o a.gif without --frames gets the default
    // settings. A sheet has had both cases refused above and goes on to the plain name.
    if (numbered || FormatInfo(options.format).animation)
        options.turntable = given.turntable; // the save reads the name
    else if (given.turntableOption)
        throw UsageError("--frames, --turn, --tilt and --delay make a turntable: write it to a .gif or to "
                         "numbered files (-o 'frame-%03d.png')");
    else if (options.output != kStandardOutput)
        options.output = UnnumberedName(options.output); // "%%" is one percent sign
}

} // namespace

// Each code here needs its case in ReadOption; one without would fall to the default there and be
// applied as a shared option. --output and --jobs carry the codes of -o and -j, so both spellings
// reach the same case.
OptionTable RenderOptionTable() {
    OptionTable table;
    AddViewOptions(table, kFirstValueOption);
    table.insert(table.end(), {
                                  {"output", required_argument, 'o', OptionStep::First},
                                  {"format", required_argument, kFormatOption, OptionStep::First},
                                  {"stats", no_argument, kStatsOption, OptionStep::First},
                                  {"sheet", required_argument, kSheetOption, OptionStep::Style},
                                  {"paper", required_argument, kPaperOption, OptionStep::Paper},
                                  {"title", required_argument, kTitleOption, OptionStep::Paper},
                                  {"drawn-by", required_argument, kDrawnByOption, OptionStep::Paper},
                                  {"date", required_argument, kDateOption, OptionStep::Paper},
                                  {"frames", required_argument, kFramesOption, OptionStep::ViewAndTurntable},
                                  {"turn", required_argument, kTurnOption, OptionStep::ViewAndTurntable},
                                  {"tilt", required_argument, kTiltOption, OptionStep::ViewAndTurntable},
                                  {"delay", required_argument, kDelayOption, OptionStep::ViewAndTurntable},
                              });
    AddAnswerOptions(table, kVersionOption);
    table.insert(table.end(), {
                                  {"views", required_argument, kViewsOption, OptionStep::Batch},
                                  {"jobs", required_argument, 'j', OptionStep::Batch},
                              });
    return table;
}

RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args, OptionScope scope) {
    // getopt_long permutes a writable argv: a copy with the program's name in front.
    std::vector<std::string> texts(args.begin(), args.end());
    // The pointers lead into texts, which must not grow or change its strings from here on. The
    // copies also supply the terminating zero that a string_view need not have. getopt_long
    // reorders the pointers, not the characters, hence the const_cast on the name.
    std::vector<char*> argv{const_cast<char*>(kToolName)};
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    // Built once: finding the abbreviations getopt_long needs costs far more than reading a line.
    static const OptionTable table = RenderOptionTable();
    static const GetoptTable longOptions(table);

    RenderOptions options;
    Given given;
    opterr = 0;         // the messages are ours, with the usage line
    // Zero rather than one also drops what getopt_long remembers inside a group of letters: "-hx"
    // returns at h with x still unread, and the next call would otherwise begin there.
    optind = 0;         // a full restart: the tests parse many command lines in one process
    int longIndex = -1; // set by getopt_long for a long option only
    // The leading ":" makes a missing value come back as ':' instead of '?'. longIndex is reset
    // after each option because a short one leaves it alone: in "--x1 1 -j 2" on a --views line,
    // -j would otherwise be reported as --jobs.
    for (int code; (code = getopt_long(argc, argv.data(), ":ho:j:", longOptions.data(), &longIndex)) != -1;
         longIndex = -1) {
        // Comes before ReadOption, so that -h on a --views line is refused instead of ending the
        // parsing as a request for help.
        CheckScope(code, longIndex >= 0, table, scope);
        if (code == ':' || code == '?') ThrowOptionError(code, argv[optind - 1], optopt, table);
        if (!ReadOption(code, optarg, options, given)) return options;
    }
    // getopt_long has moved the arguments that are not options to the end, so this names the first
    // of them even when options followed it.
    if (optind < argc) throw UsageError("unexpected argument " + QuotedText(argv[optind]));
    CheckCombination(options, given, scope);
    return options;
}

std::string UsageLine() {
    // Ends its own line, since RunRenderer prints it directly after the error message.
    return std::string("usage: ") + kToolName + " [options] -o FILE  (--help for the options)\n";
}

std::string HelpText() {
    // Default-constructed like the settings in Given, so the help shows the values that a left-out
    // option really takes.
    const TurntableSettings defaults;
    std::string text = std::string("usage: ") + kToolName + " [options] -o FILE\n" + "       " + kToolName +
                       " --views FILE [-j N] [--stats]\n";
    text += "Draws the torus picture that Start draws, without a display, and writes it to FILE.\n\n";
    text += ValueOptionsHelp() + "\n";
    // Spaces and line breaks in the raw strings are printed as they stand. Where a number is put
    // in, the next raw string opens with the ")" that closes its bracket. A ")" followed directly
    // by a double quote would end the text early.
    text += R"(  -o, --output FILE   the picture: )" + FormatNames(".") + R"(, chosen by the extension;
                      - for standard output (then --format is needed)
  --format FORMAT     )" +
            FormatNames() + R"(, whatever the extension
  --sheet first-angle|third-angle
                      a sheet instead: front, from above and from the side at
                      one scale by the convention, the view given beside them,
                      each with its outline, hidden lines dashed (or left out
                      with --hidden hide), --point marked in each with the
                      folding and recall lines; as pdf or svg on paper with a
                      border and a title block, at a standard scale; not as gif
  --paper a4|a3       the sheet's paper, landscape (a4)
  --title TEXT        the sheet's title (Torus)
  --drawn-by NAME     the title block's drawer (empty)
  --date TEXT         the title block's date (empty, never the clock)
  --stats             print a summary of the drawing as one JSON object
                      (a turntable: one a frame, a line each, with its fields)
  --views FILE        draw many pictures: each line of FILE (- for standard
                      input) holds one picture's options, -o FILE included
  -j, --jobs N        draw --views on N cores at once (default: all)
  -h, --help          this text
  --version           the program's version

A turntable: an output ending in .gif (or --format gif) is an animated GIF of
the model turning, frame k turned by k x --turn and tilted by k x --tilt; an
output with a frame number, as in -o 'frame-%03d.png', is one file a frame in
any format (%d, %3d or %03d; %% for a percent sign).
  --frames N          how many frames, 1 to )" +
            std::to_string(kMaxTurntableFrames) + " (" + std::to_string(defaults.frames) + R"()
  --turn DEG          degrees about the vertical axis a frame, -360 to 360 ()" +
            ProjectionText(defaults.turnDegrees) + R"()
  --tilt DEG          degrees about the axis across the screen a frame, top
                      toward the viewer ()" +
            ProjectionText(defaults.tiltDegrees) + R"()
  --delay MS          how long the GIF shows each frame ()" +
            std::to_string(defaults.delayMs) + R"( ms)

A value is converted as the control panel converts it ("--x1 -5" or "--x1=-5").
A value left out takes the panel's initial text:
)";
    text += InitialTextsHelp();
    // The status numbers are typed out, so they must be kept equal to ExitStatus in render.h.
    text += R"(Exit status: 0 complete picture; 1 arithmetic error while drawing (the partial
picture is written); 2 bad value or usage; 3 the file could not be written.
A turntable's status is the worst of its frames'.
)";
    return text;
}
