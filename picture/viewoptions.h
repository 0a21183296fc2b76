#pragma once

// The options that both programs and the page's link take, read by one table: the fourteen
// field texts (--i1 ... --psi2 TEXT), --view NAME (the six projection texts of a standard
// view, then Fit), --fit, --axonometry (angles and scales, then Fit), --convention (which
// Side --view means), and the style: --outline, --hidden STYLE, --clip, --curves N,M,
// --point FI,PSI, --centre-lines. They apply in the
// order given, so that "--view isometric --fit" and "--view dimetric --x1=-6" do what they
// say. Each program adds its own options to a table of the same kind, and every command
// line and link names its options by the same rule. A word value is read in any letter case.

#include "drawstyle.h"
#include "parameters.h"
#include "usageerror.h"
#include "views.h"

#include <getopt.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The steps in which the command lines gained long options, oldest first. An abbreviation
// names the option it named when it first named one: of the options it begins, those of the
// oldest step; when that is one option, the abbreviation is it, else it is ambiguous. So an
// option that comes later never takes an abbreviation that worked ("--out" stays --output,
// "--h" --help, "--s" --stats), and one that came with its rivals stays ambiguous ("--t").
// Only whole names are promised: the manual pages say so.
enum class OptionStep {
    First = 1,        // the fields, -o/--output, --format, --stats, -h/--help, --version
    ViewAndTurntable, // --view, --fit, --frames, --turn, --tilt, --delay; the program's own command line
    Batch,            // --views, -j/--jobs
    Axonometry,       // --axonometry, --convention
    Style,            // --outline, --hidden, --clip, --sheet
    Paper,            // --paper, --title, --drawn-by, --date
    Drawing,          // --curves
    Point,            // --point
    CentreLines,      // --centre-lines
};

// An option of a command line: as getopt_long takes it, with the step that brought it.
struct LongOption {
    const char* name; // without "--"
    int hasArg;       // no_argument or required_argument
    int code;         // what getopt_long returns for it
    OptionStep since;
};
using OptionTable = std::vector<LongOption>;

// What the shared options set.
struct ViewOptions {
    ParameterTexts texts = DefaultParameterTexts();
    DrawStyle style;
    Convention convention = Convention::FirstAngle; // for the --view options after it
    bool viewGiven = false;                         // any but --convention: a view to draw at once
    bool conventionGiven = false;
};

// The shared options by index: the fourteen fields in reading order, then these.
inline constexpr int kViewOptionIndex = kParameterCount;
inline constexpr int kFitOptionIndex = kParameterCount + 1;
inline constexpr int kAxonometryOptionIndex = kParameterCount + 2;
inline constexpr int kConventionOptionIndex = kParameterCount + 3;
inline constexpr int kOutlineOptionIndex = kParameterCount + 4;
inline constexpr int kHiddenOptionIndex = kParameterCount + 5;
inline constexpr int kClipOptionIndex = kParameterCount + 6;
inline constexpr int kCurvesOptionIndex = kParameterCount + 7;
inline constexpr int kPointOptionIndex = kParameterCount + 8;
inline constexpr int kCentreLinesOptionIndex = kParameterCount + 9;
inline constexpr int kViewOptionCount = kParameterCount + 10;

// Appends the shared options to table, codes firstCode .. firstCode + kViewOptionCount - 1
// in the order of the indices above.
void AddViewOptions(OptionTable& table, int firstCode);

// Applies option number index (code - firstCode) with its value (nullptr for --fit,
// --outline, --clip, --centre-lines), fitting on the kCanvasWidth x kCanvasHeight canvas. An unknown word
// (view, convention, style of hidden lines) or an axonometry that cannot be read is a
// UsageError ("unknown view "x" (isometric, dimetric, ...)"); a field that --fit, --view or
// --axonometry cannot read, or a torus that cannot be fitted, is a ValueError worded as for
// a bad value ("--x1: "a" is not a number"). On an error the options are unchanged.
void ApplyViewOption(ViewOptions& options, int index, const char* value);

// The page's link: words as the command line has them, an option's value after "=" or as
// the next word, names whole or abbreviated by the same rule, refused with the same
// messages (UsageError, ValueError). Only the shared options are known. On an error the
// options are unchanged.
void ApplyOptionWords(ViewOptions& options, const std::vector<std::string>& words);

// -h/--help (code 'h') and --version (code versionCode), which both programs answer at once:
// appended to a table; since: the step in which the command line got them.
void AddAnswerOptions(OptionTable& table, int versionCode, OptionStep since = OptionStep::First);

// getopt_long's table for table, ended by its null entry: the options, then each abbreviation
// that names one of them by the rule above while it begins several, as a name of its own
// with that option's code (getopt_long would call it ambiguous).
class GetoptTable {
  public:
    explicit GetoptTable(const OptionTable& table);
    GetoptTable(const GetoptTable&) = delete; // entries_ points into abbreviations_
    GetoptTable& operator=(const GetoptTable&) = delete;
    const option* data() const { return entries_.data(); }

  private:
    std::vector<std::string> abbreviations_; // filled before entries_ points into it
    std::vector<option> entries_;
};

// The option of table that "--name" (or "--name=value") names whole or abbreviated by the
// rule above; nullptr for none, or for an ambiguous abbreviation.
const LongOption* LongOptionNamed(const OptionTable& table, std::string_view typed);

// getopt_long's report of a bad option, worded alike by both programs: code is what it
// returned (':' for a missing value, '?' otherwise), argument is argv[optind - 1]. The
// option at fault is named as typed ("-x" of "-xo", "--z1" of "--z1=3"). Always throws
// UsageError: "needs a value", "takes no value", "ambiguous option", "unknown option".
[[noreturn]] void ThrowOptionError(int code, const char* argument, int optopt, const OptionTable& table);

// "isometric, dimetric, ...": the keys of the standard views.
std::string ViewNames();

// The style's dialogs of both faces, Curves... and Mark Point...: their words, the texts they
// open with, and what they read, by the rule and with the refusal of --curves and --point.
inline constexpr const char* kCurvesLabels[2] = {"Curves of constant fi:", "Curves of constant psi:"};
inline constexpr const char* kPointLabels[2] = {"fi, radians:", "psi, radians:"};
using StyleFields = std::array<std::string, 2>;
// The counts of the style; its point's angles exactly, or 0 and 0 without one.
StyleFields CurvesFieldTexts(const DrawStyle& style);
StyleFields PointFieldTexts(const DrawStyle& style);
// The style with the typed counts, or the typed point, as "--curves N,M" or "--point FI,PSI"
// would set them; nullopt with the option's message in why when the option refuses them.
std::optional<DrawStyle> WithTypedCurves(const DrawStyle& style, const StyleFields& typed, std::string& why);
std::optional<DrawStyle> WithTypedPoint(const DrawStyle& style, const StyleFields& typed, std::string& why);
