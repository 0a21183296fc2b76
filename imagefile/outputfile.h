#pragma once

// Putting finished bytes where they belong, as careful command-line tools do. Both
// functions return 0 or the errno value of the first failure; WriteBytes (imagefile.h)
// words the message.

#include <string>
#include <string_view>

// Replaces the file at path with bytes so that the name shows either the old file or
// the complete new one, and no temporary file outlives the call:
// - the bytes go to an unnamed file in the target's folder (O_TMPFILE); a new target is
//   that file linked straight to its name, so it never has another; an existing one is
//   replaced by a rename, for which the file first gets a short fixed-length name (any
//   valid target name works). Where the file system has no unnamed files, a named one is
//   made instead. A temporary name is removed if SIGINT, SIGTERM, SIGHUP or SIGPIPE
//   arrives, before the process ends with that signal as it would have without the handler;
//   SIGKILL cannot be caught: it leaves the temporary file if it comes between the link and
//   the rename (two system calls), or at any moment while a named one is written;
// - an existing target keeps its permission bits (and its owner, where allowed); a new
//   one gets 0666 less the umask;
// - a symbolic link as the target is followed: the file it names is replaced, the link stays.
// No fsync: the rename alone keeps readers from a partial file, and a flush to disk
// would cost more than a whole drawing.
// Calls from several threads take turns.
// how = Named skips the unnamed file: for the tests of the fallback.
enum class TemporaryFile { UnnamedWherePossible, Named };
int ReplaceFile(const std::string& path, std::string_view bytes,
                TemporaryFile how = TemporaryFile::UnnamedWherePossible);

// Writes all bytes to an open descriptor, going on after short writes and EINTR.
int WriteAll(int fd, std::string_view bytes);
