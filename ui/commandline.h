#pragma once

// The program's command line, read before Qt sees it, so that none of it needs a display:
// the options shared with the renderer (viewoptions.h) give the fields their texts and the
// View menu its style and convention, --help and --version answer, Qt's standard options
// (-platform, -style, -geometry, ...) are left to QApplication, and anything else is refused
// as the renderer refuses it.

#include "drawstyle.h"
#include "parameters.h"
#include "viewoptions.h"
#include "views.h"

#include <getopt.h>

#include <optional>
#include <string_view>
#include <vector>

enum class ProgramAction { Run, Help, Version };

struct ProgramOptions {
    ProgramAction action = ProgramAction::Run;
    // The start-up texts after the value options, applied in the order given; nullopt when
    // none was given.
    std::optional<ParameterTexts> texts;
    // The style (--outline, --hidden, --clip), with the texts: the View menu's at start.
    DrawStyle style;
    // --convention: the View menu's choice at start; nullopt when not given.
    std::optional<Convention> convention;
};

// Parses the arguments after the program's name, skipping Qt's options with their values.
// Throws UsageError (unknown option, missing value, unknown view) or ValueError (a text that
// is not a number or is too large, named as its option), worded as the renderer words them.
ProgramOptions parseCommandLine(const std::vector<std::string_view>& args);

// The program's options: the shared ones, --help, --version.
OptionTable programOptionTable();

// The help text and the line shown after a usage error.
std::string programHelp();
std::string programUsageLine();

// parseCommandLine on main's arguments, answering at once: --help and --version on standard
// output (status 0, or 3 when it cannot be written), a refused command line on standard
// error (status 2). Returns the exit status when the program is to end now.
struct CommandLine {
    std::optional<int> exitStatus;
    std::optional<ParameterTexts> texts;
    DrawStyle style;
    std::optional<Convention> convention;
};
CommandLine readCommandLine(int argc, char* argv[]);
