#pragma once

// The options that set field texts, shared by the renderer and the program: --i1 ... --psi2 TEXT,
// --view NAME (the six projection texts of a standard view, then Fit), --fit, --axonometry
// (angles and scales, then Fit), --convention (which Side --view means); applied in the order
// given, so that "--view isometric --fit" and "--view dimetric --x1=-6" do what they say.

#include "imagefile.h"

#include "parameters.h"
#include "usageerror.h"
#include "views.h"

#include <getopt.h>

#include <string>
#include <string_view>
#include <vector>

// The fourteen fields (in reading order), then --view, --fit, --axonometry and --convention.
inline constexpr int kValueOptionCount = kParameterCount + 4;
inline constexpr int kViewOptionIndex = kParameterCount;
inline constexpr int kFitOptionIndex = kParameterCount + 1;
inline constexpr int kAxonometryOptionIndex = kParameterCount + 2;
inline constexpr int kConventionOptionIndex = kParameterCount + 3;

// Appends the value options to a getopt_long table (before its terminating entry); their
// codes are firstCode .. firstCode + kValueOptionCount - 1, in the order of the indices above.
void AddValueOptions(std::vector<option>& table, int firstCode);

// Applies option number index (code - firstCode) with getopt's optarg (nullptr for --fit) to
// texts, fitting on the kCanvasWidth x kCanvasHeight canvas. An unknown view is a UsageError
// ("unknown view "x" (isometric, dimetric, ...)"); a field that --fit or --view cannot read,
// or a torus that cannot be fitted, is a ValueError worded as for a bad value ("--x1: "a" is
// not a number"). On an error the texts are unchanged.
void ApplyValueOption(ParameterTexts& texts, int index, const char* value);

// What an option leaves for those after it: --convention decides which view --view side is.
struct ValueOptionState {
    Convention convention = Convention::FirstAngle;
};
// The same in a run of options that share state. --axonometry ALPHA,BETA[,SX,SY,SZ] (or
// ALPHA,BETA,orthographic for the true reduction) writes the six projection texts, then fits;
// a value it cannot read is a UsageError. --convention first-angle|third-angle sets the state.
void ApplyValueOption(ParameterTexts& texts, int index, const char* value, ValueOptionState& state);

// -h/--help (code 'h') and --version (code versionCode), which both programs answer at once:
// appended to a getopt_long table.
void AddAnswerOptions(std::vector<option>& table, int versionCode);

// What --version prints: "<program> <version>" and a newline.
std::string VersionLine(std::string_view program);

// The long option of table that "--name" (or "--name=value") names exactly or as its only
// prefix, as getopt_long finds it; nullptr for none.
const option* LongOptionNamed(const std::vector<option>& table, std::string_view typed);

// getopt_long's report of a bad option, worded alike by both programs: code is what it
// returned (':' for a missing value, '?' otherwise), argument is argv[optind - 1]. The
// option at fault is named as typed ("-x" of "-xo", "--z1" of "--z1=3"). Always throws
// UsageError: "needs a value", "takes no value", "ambiguous option", "unknown option".
[[noreturn]] void ThrowOptionError(int code, const char* argument, int optopt,
                                   const std::vector<option>& table);

// Converts every text as the control panel converts it, named by its option; throws
// ValueError for the first bad one ("--x1: "a" is not a number"), before anything is drawn.
ParameterValues ConvertValues(const ParameterTexts& texts);

// The format that the output name's extension names (any letter case). A name without an
// extension, or with one of no format, is a UsageError that lists the extensions, hint
// ("; or use --format") added to the list.
ImageFormat FormatOfName(const std::string& output, std::string_view hint = {});

// The help lines for the value options, the views listed (shared by both programs' --help).
std::string ValueOptionsHelp();

// The initial texts as both --help list them ("  --i1 -0.5 --i2 -0.5 ..."), a line a field
// group, each line ending in a newline.
std::string InitialTextsHelp();

// "isometric, dimetric, ...": the keys of the standard views.
std::string ViewNames();
