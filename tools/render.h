#pragma once

// One run of torusplot-render, callable in process: the options parsed and checked, the
// picture that Start draws, written to its target, the summary printed, every failure
// reported on standard error, and the exit status.

#include "renderoptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum ExitStatus { Complete = 0, DrawingError = 1, BadInput = 2, WriteFailed = 3 };

// args are the arguments after the program's name; returns the exit status.
int RunRenderer(const std::vector<std::string_view>& args);

// One picture as Start draws it on a fresh view: the file's bytes in the options' format,
// the message of an arithmetic error that ended the drawing (the partial picture is
// still encoded), and with --stats the summary line. Safe to call on many threads at once.
struct DrawnPicture {
    std::string bytes;
    std::optional<std::string> error;
    std::string stats;
};
DrawnPicture DrawPicture(const RenderOptions& options, const ParameterValues& values);
