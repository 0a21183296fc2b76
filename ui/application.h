#pragma once

// The life of the program as a whole: its title, the pixel model it runs in and
// how it ends at once.

#include <QString>

inline constexpr char kProgramName[] = "torusplot";

// The title of the program whose file is programFile: the file name without its
// directory and without everything from its first ".", every character after the
// first in lower case. It captions the error report.
QString applicationTitle(const QString& programFile);
// The title of this process's program file.
QString applicationTitle();

// From here until the QApplication exists, a window system that cannot be reached ends the
// program with one line on standard error saying what to do, and status 1, in place of Qt's
// abort. The returned object restores Qt's own message handling when it goes.
class DisplayFailureReport {
  public:
    DisplayFailureReport();
    ~DisplayFailureReport();
    DisplayFailureReport(const DisplayFailureReport&) = delete;
    DisplayFailureReport& operator=(const DisplayFailureReport&) = delete;
};

// Positions, sizes and font heights are device-independent pixels, which Qt's scale
// factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, the screen's resolution) turns into
// screen pixels: at 2 everything is twice as large. Call before the QApplication is created.
void useScaleFactor();

// Ends the process at once with status 0: nothing of the program runs afterwards,
// not even the rest of a drawing that is in progress.
[[noreturn]] void endProgramNow();

// Tests watch the ending through this seam (the real one ends the test too): the
// replacement runs first, and when it returns the process still ends as above.
// Returns the previous function.
using ProgramEnd = void (*)();
ProgramEnd setProgramEnd(ProgramEnd end);
