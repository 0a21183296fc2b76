#pragma once

// One run of torusplot-render, callable in process: the options parsed and checked, the
// picture that Start draws, written to its target, the summary printed, every failure
// reported on standard error, and the exit status.

#include <string_view>
#include <vector>

enum ExitStatus { Complete = 0, DrawingError = 1, BadInput = 2, WriteFailed = 3 };

// args are the arguments after the program's name; returns the exit status.
int RunRenderer(const std::vector<std::string_view>& args);
