#pragma once

// The renderer's command line: fourteen value texts, the output and the switches,
// in the GNU convention (getopt_long). Parsing only collects texts; ConvertValues
// converts them as the control panel would, so that a bad value is reported before
// anything is drawn.

#include "imagefile.h"
#include "turntable.h"

#include "parameters.h"
#include "rendercommand.h"
#include "sheet.h"
#include "valueoptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kToolName = kRendererName;

enum class RenderAction { Render, Help, Version };

struct RenderOptions {
    RenderAction action = RenderAction::Render;
    ParameterTexts texts = DefaultParameterTexts(); // a value left out keeps the panel's initial text
    std::string output;                             // "-" for standard output
    ImageFormat format = ImageFormat::Png;
    bool stats = false;
    DrawStyle style;                 // --outline, --hidden, --clip
    std::optional<Convention> sheet; // --sheet: the sheet of views instead of the picture
    SheetSettings sheetSettings;     // --paper, --title, --drawn-by, --date; --hidden hide
    std::string views; // --views FILE ("-" standard input): one picture a line instead of the above
    int jobs = 0;      // -j N with --views; 0 for one worker a core
    // Set for a turntable: an output ending in .gif (or --format gif), or a numbered name.
    std::optional<TurntableSettings> turntable;
};

// Where the arguments come from: the command line, or one line of a --views file, which
// holds one picture's options only (no --views, -j, --stats, --help, --version, -o -).
enum class OptionScope { CommandLine, ViewsLine };

// The most workers -j accepts.
inline constexpr int kMaxJobs = 1024;

// Parses the arguments after the program name. An option's value is always the next
// argument (so "--x1 -5" works) or follows "=" ("--x1=-5"); the last of repeated options wins.
// The shared options (viewoptions.h) are applied to the texts and the style in the order
// given (a field that --view or --fit cannot read throws ValueError). An option is named by
// its whole name or an abbreviation, by the rule of OptionStep.
// -h/--help and --version end the parsing at once. The format is --format's, else the
// output name's extension; "-o -" needs --format and excludes --stats. A single picture's
// output is the file named, each "%%" read as one percent sign. A GIF or a numbered
// output name ("frame-%03d.png") makes a turntable, with the defaults of TurntableSettings
// unless --frames, --turn, --tilt or --delay say otherwise; these with a single picture's
// output are a usage error. --views takes -j and --stats beside it and nothing of a
// picture; -j needs --views. Throws UsageError (or ValueError, above).
RenderOptions ParseRenderOptions(const std::vector<std::string_view>& args,
                                 OptionScope scope = OptionScope::CommandLine);

// The renderer's options: the shared ones (viewoptions.h), then its own.
OptionTable RenderOptionTable();

// The full help text, and the one line shown after a usage error.
std::string HelpText();
std::string UsageLine();
