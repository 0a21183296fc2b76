#pragma once

// Many pictures in one run (--views FILE): a line of the file holds one picture's options.
// The lines are read and parsed as the workers need them, on the calling thread (getopt_long
// keeps global state): a few lines a worker are held at a time, so a run's memory does not
// grow with its lines, and a pipe is drawn as its lines come. The pictures are drawn and
// encoded by -j workers, each on a view of its own; the files are written, and the messages
// and summaries printed, by the calling thread in input order, so that a run's output does
// not depend on the number of workers (nor on how many of them could be started).

#include "renderoptions.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The name that a line's messages give standard input ("<stdin>:3: ...").
inline constexpr const char* kStandardInputName = "<stdin>";

// The longest line a list of views may hold, its line end not counted: far beyond any
// picture's options; a longer line is refused and skipped, so that input without line ends
// cannot fill the memory.
inline constexpr std::size_t kMaxViewsLineBytes = std::size_t{1} << 20;

// Draws the pictures of options.views with options.jobs workers (0: one a core), a summary
// line each with options.stats. A UTF-8 byte-order mark at the start of the input is
// skipped. A line that cannot be used, a drawing error, a failed write or a picture that
// runs out of memory is reported as "FILE:LINE: message" when the writing reaches its line,
// and the other lines still go on. A picture that ran out on a worker is first drawn again
// alone, so that the fault is only ever that line's own.
// A worker that cannot be started leaves its share to the others (to the calling thread
// when none starts). Returns the worst exit status of the lines (render.h's ExitStatus), or
// BadInput when the file cannot be opened or a read fails (the lines before are done).
int RunBatch(const RenderOptions& options);
