#pragma once

// What both programs' command lines share beyond the table of options (viewoptions.h):
// --version's line, the conversion of the texts, the format an output name names, and the
// help lines of the shared options.

#include "imagefile.h"

#include "parameters.h"
#include "usageerror.h"
#include "viewoptions.h"

#include <string>
#include <string_view>

// What --version prints: "<program> <version>" and a newline.
std::string VersionLine(std::string_view program);

// Converts every text as the control panel converts it, named by its option; throws
// ValueError for the first bad one ("--x1: "a" is not a number"), before anything is drawn.
ParameterValues ConvertValues(const ParameterTexts& texts);

// The format that the output name's extension names (any letter case). A name without an
// extension, or with one of no format, is a UsageError that lists the extensions, hint
// ("; or use --format") added to the list.
ImageFormat FormatOfName(const std::string& output, std::string_view hint = {});

// The help lines for the shared options, the views listed (both programs' --help).
std::string ValueOptionsHelp();

// The initial texts as both --help list them ("  --i1 -0.5 --i2 -0.5 ..."), a line a field
// group, each line ending in a newline.
std::string InitialTextsHelp();
