/*
 * Turns the program's arguments into start-up texts, a style and a convention, or into an answer
 * with an exit status. parseCommandLine first copies the words that are not Qt's into a list of
 * its own, then runs getopt_long over that list with the table from programOptionTable, and lastly
 * test-converts the texts. It refuses by throwing; readCommandLine catches both kinds of error,
 * prints them and sets exitStatus, which stays empty when the program is to go on. getopt_long
 * keeps its place in global variables, so two parses must not run at the same time.
 */
#include "commandline.h"

#include "application.h"
#include "messages.h"
#include "valueoptions.h"

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// getopt_long's codes for the options without a letter; the value options follow.
enum OptionCode { kVersionOption = 256, kFirstValueOption };

// Qt's standard options as QCoreApplication, QGuiApplication, QApplication and the X11
// platform read them, with one leading "-" or two. One that takes a value takes the next
// argument, whatever it looks like.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"style", true},
    {"stylesheet", true},      {"session", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};
// These also take their value after "=": -style=fusion.
constexpr std::string_view kQtOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger"};

// How many arguments from args[i] on are one of Qt's options and its value; 0 for none.
std::size_t QtArguments(const std::vector<std::string_view>& args, std::size_t i) {
    std::string_view name = args[i];
    if (!name.starts_with('-')) return 0;
    name.remove_prefix(name.starts_with("--") ? 2 : 1);
    // The value sits in the same word, so one argument is counted. The "=" must follow the name
    // directly: "-style=fusion" matches, "-styles=fusion" does not.
    for (const std::string_view option : kQtOptionsWithEquals)
        if (name.starts_with(option) && name.substr(option.size()).starts_with('=')) return 1;
    // Here the whole name must match. "-platform offscreen" counts 2; a final "-platform" with
    // nothing after it counts 1, so the caller's index never passes the end of args.
    for (const QtOption& option : kQtOptions)
        if (name == option.name) return option.takesValue && i + 1 < args.size() ? 2 : 1;
    return 0;
}

// Output to a file or pipe is buffered, so a failed write, on a full disk for instance, may show
// only at the flush. Both results are needed to know that the text went out.
bool WriteOut(const std::string& text) {
    return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

} // namespace

OptionTable programOptionTable() {
    OptionTable table;
    // The value options get their codes from kFirstValueOption on; parseCommandLine subtracts it
    // again before it calls ApplyViewOption, so both places must use the same base.
    AddViewOptions(table, kFirstValueOption);
    // The program's command line came with --view and --fit.
    AddAnswerOptions(table, kVersionOption, OptionStep::ViewAndTurntable);
    return table;
}

ProgramOptions parseCommandLine(const std::vector<std::string_view>& args) {
    const OptionTable table = programOptionTable();
    const GetoptTable longOptions(table);

    // Ours for getopt_long, Qt's left out. A word with one "-" that is not Qt's is refused
    // whole ("-platfrom", not its "-p"), once everything before it has been read.
    std::vector<std::string> ours{kProgramName};
    std::string_view unknownWord;
    for (std::size_t i = 0; i < args.size();) {
        // A Qt option is skipped together with its value, so that "offscreen" in "-platform
        // offscreen" is not taken for a stray word.
        if (const std::size_t qt = QtArguments(args, i)) {
            i += qt;
            continue;
        }
        const std::string_view word = args[i];
        // "-h" has two characters and passes; "-hx" is refused here, so letters cannot be run
        // together. A negative number such as "-15" gets past only as an option's value, which is
        // copied with its option below.
        if (word.size() > 2 && word[0] == '-' && word[1] != '-') {
            unknownWord = word;
            // The words after this one are not looked at. The refusal itself waits until
            // getopt_long has read those before it, so "--help -platfrom" still shows the help.
            break;
        }
        const LongOption* named = LongOptionNamed(table, word);
        // An option and its separate value are copied in one step, so the value is never tested as
        // an option: "--x1 -15" moves i by 2, "--x1=-15" by 1. When the value is missing at the
        // end of the line, the option goes in alone and getopt_long reports it.
        const bool valueFollows = named && named->hasArg == required_argument &&
                                  word.find('=') == std::string_view::npos && i + 1 < args.size();
        ours.emplace_back(word);
        if (valueFollows) ours.emplace_back(args[i + 1]);
        i += valueFollows ? 2 : 1;
    }
    // getopt_long takes writable pointers and may reorder them. They point into the strings of
    // ours, so they are gathered only once that list has stopped growing: a later emplace_back
    // could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : ours)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(ours.size());

    ProgramOptions options;
    ViewOptions view;
    opterr = 0; // the messages are ours, with the usage line
    optind = 0; // a full restart: tests parse many command lines in one process
    // The leading ":" in ":h" makes a missing value come back as ':', apart from the '?' of an
    // unknown option.
    for (int code; (code = getopt_long(argc, argv.data(), ":h", longOptions.data(), nullptr)) != -1;) {
        switch (code) {
        case 'h':
            // The first --help or --version ends the reading: a bad option before it has already
            // thrown, and what follows is not checked.
            options.action = ProgramAction::Help;
            return options;
        case kVersionOption:
            options.action = ProgramAction::Version;
            return options;
        case ':':
        case '?':
            // As run-together letters were stopped above, each refused option is a word of its
            // own, and optind already stands just past it.
            ThrowOptionError(code, argv[optind - 1], optopt, table);
        default:
            ApplyViewOption(view, code - kFirstValueOption, optarg);
        }
    }
    // The convention alone draws nothing: it is the View menu's choice. The style is the
    // View menu's too, and draws the start view in it.
    if (view.conventionGiven) options.convention = view.convention;
    if (view.viewGiven) {
        options.texts = view.texts;
        options.style = view.style;
    }
    // Stray words come before unknownWord on the command line, since copying stopped there, so
    // they are reported first: "foo -platfrom" names foo.
    if (optind < argc) throw UsageError("unexpected argument " + QuotedText(argv[optind]));
    if (!unknownWord.empty()) throw UsageError("unknown option " + QuotedText(unknownWord));
    // The converted values are dropped; the call is made only for the ValueError it may throw.
    if (options.texts) {
        // Refused here, as the renderer refuses it, rather than in an error box after start-up.
        ConvertValues(*options.texts);
    }
    return options;
}

std::string programUsageLine() {
    return std::string("usage: ") + kProgramName + " [options] [Qt options]  (--help for the options)\n";
}

// The option lines and the initial texts are fetched from their own functions, while the table of
// keys and menus is literal text and has to be edited by hand when a key or menu entry changes.
std::string programHelp() {
    std::string text = std::string("usage: ") + kProgramName + " [options] [Qt options]\n";
    text += R"(Draws a wire-frame torus in the parallel projection typed into the control panel.

  Start, or Return in a field   draw the picture of the fourteen values
  drag with the left button     turn (across) and tilt (up, down) the model
  arrow keys, Shift+arrows      turn and tilt by 15 or 1 degrees (writes i', j', k')
  wheel, + and -, middle drag   zoom and move the window (writes x and y); zooming
                                stops, with a line in the view saying why, where no
                                line of the torus would be left or where it would be
                                under 8 pixels wide
  1 to 8                        standard views: isometric, dimetric, cavalier,
                                cabinet, planometric, front, top, side (from
                                the left); in third angle side (from the right);
                                Top and Side as the View menu's convention lays
                                them out
  F or Shift+F, Home            fit the window to the torus, reset to the start view
  T, X                          Turn By: a typed turn and tilt in degrees;
                                Axonometry: the angles of the x and y axes to the
                                horizontal and the three scales (a preset, or the
                                true reduction of the projection)
  A                             Show Axes: the tripod in a free corner of the view
  Alt+Left, Alt+Right           back and forward, a step per drag, burst of keys,
                                menu action or Start (also Ctrl+Z, Ctrl+Shift+Z
                                outside the fields)
  O, H, L                       outline on or off; hidden lines: show, dashed,
                                hide in turn; centre lines on or off (the View
                                menu also has clip at the edge: lines with an
                                end off the picture)
  right button on the picture   Save Picture As (Ctrl+S),
                                Save Turntable As (Ctrl+Shift+S),
                                Save Sheet As (first- or third-angle views, the
                                paper and the title block),
                                Print (Ctrl+P: the view or a sheet, at scale),
                                Copy Picture (Ctrl+C), Copy View as Command
                                (Ctrl+Shift+C), Copy Fields as Command, View (with
                                the choice of first-angle projection or third-angle
                                projection, and curves and mark point: the counts of
                                --curves and the point of --point, and clear point),
                                Turn By, Axonometry, Fit, Reset View,
                                Back, Forward, Show Axes, Axes in Saved Pictures
                                (the tripod written into Save Picture As's PNG, BMP,
                                PPM or SVG; off at start),
                                Show Control Panel (Ctrl+Shift+P)
  in the control panel          the keys with Ctrl or Alt work as in the view;
                                a field keeps its own (Ctrl+C, Ctrl+Z, ...)

Options, as torusplot-render takes them: given any but --convention, the fields
start with the texts they give and the view is drawn at once, in the style given
(the View menu's Outline, Hidden Lines, Clip at the Edge and Centre Lines).
)";
    text += ValueOptionsHelp();
    text += R"(
  -h, --help     this text
  --version      the program's version

A value is read as the control panel reads it ("--x1 -5" or "--x1=-5"); one that is
not a number is refused before any window opens. A value left out takes the panel's
initial text:
)";
    text += InitialTextsHelp();
    text += R"(Qt's standard options work as usual, for example -platform offscreen or -style fusion.
Without a display, torusplot-render draws the same pictures to files.
Exit status: 2 for a bad option or value; 1 when no display can be opened.
)";
    return text;
}

// Needs argc to be at least 1, because argv[0] is skipped. Exceptions other than UsageError and
// ValueError pass through to the caller.
CommandLine readCommandLine(int argc, char* argv[]) {
    CommandLine line;
    try {
        const ProgramOptions options = parseCommandLine({argv + 1, argv + argc});
        line.texts = options.texts;
        line.style = options.style;
        line.convention = options.convention;
        if (options.action == ProgramAction::Help) line.exitStatus = WriteOut(programHelp()) ? 0 : 3;
        if (options.action == ProgramAction::Version)
            line.exitStatus = WriteOut(VersionLine(kProgramName)) ? 0 : 3;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "%s: %s\n%s", kProgramName, e.what(), programUsageLine().c_str());
        line.exitStatus = 2;
    } catch (const ValueError& e) {
        // The options themselves were well formed here, so the message stands without the usage
        // line.
        std::fprintf(stderr, "%s: %s\n", kProgramName, e.what());
        line.exitStatus = 2;
    }
    // After a refusal the texts, style and convention still have their defaults, because the
    // parser threw before they were assigned.
    return line;
}
