#pragma once

// Standard output and standard error as careful tools use them (standard output is
// written through WriteBytes, imagefile.h): every write is checked,
// and a descriptor that was closed when the program started stays unusable instead of
// being handed to the next file opened (which would then receive what was meant for it).

#include <string_view>

// Call first thing in main: takes every closed descriptor of 0, 1 and 2 with /dev/null
// opened for reading, so that a write to it fails (EBADF) as to a closed one.
void HoldStandardDescriptors();

// Writes a message to standard error. A failure is not reported: there is nowhere left to.
void WriteStandardError(std::string_view text);
