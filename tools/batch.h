#pragma once

// Many pictures in one run (--views FILE): a line of the file holds one picture's options.
// Every line is parsed first, on the calling thread (getopt_long keeps global state); the
// pictures are drawn and encoded by -j workers, each on a view of its own; the files are
// written, and the messages and summaries printed, by the calling thread in input order, so
// that a run's output does not depend on the number of workers.

#include "renderoptions.h"

#include <string>
#include <string_view>
#include <vector>

// The name that a line's messages give standard input ("<stdin>:3: ...").
inline constexpr const char* kStandardInputName = "<stdin>";

// Draws the pictures of options.views with options.jobs workers (0: one a core), a summary
// line each with options.stats. A line that cannot be used, a drawing error or a failed
// write is reported as "FILE:LINE: message" and the other lines still go on. Returns the
// worst exit status of the lines (render.h's ExitStatus), or BadInput when the file cannot be read.
int RunBatch(const RenderOptions& options);
