#pragma once

// Putting finished bytes where they belong, as careful command-line tools do. The
// functions return 0 or the errno value of the first failure; WriteBytes (imagefile.h)
// words the message.

#include <memory>
#include <string>
#include <string_view>

#include <signal.h>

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

// Files that change together or not at all (a turntable's numbered frames): Stage writes
// each one under a temporary name in its target's folder, with the target's mode as
// ReplaceFile gives it, and Commit renames them all onto their targets in the order staged.
// Until Commit no target changes, and only the bytes being staged are in memory. An object
// dropped without a successful Commit removes every temporary file, and so do the caught
// signals (as for ReplaceFile), on the thread that stages: a signal another thread takes is
// passed on to it, so that its holding the signals back keeps every file noted and every
// rename of a Commit done; SIGKILL leaves them. A device, pipe or socket as a target
// is written at once, in place, as ReplaceFile writes it. One object at a time: a second
// waits until the first is dropped.
class StagedFiles {
  public:
    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    int Stage(const std::string& path, std::string_view bytes);
    // The renames, with the caught signals held until the last: a signal then comes too late to
    // undo any. A rename that fails (it needs no room, so hardly ever) stops there: failedPath
    // is the path Stage was given, the targets before it are replaced, the others removed.
    int Commit(std::string& failedPath);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Holds back, on the calling thread and for the object's lifetime, the signals on which the
// temporary files above are removed (SIGINT, SIGTERM, SIGHUP, SIGPIPE). The writing holds
// them while it makes, renames or notes a temporary file; a thread started meanwhile keeps
// them held for good, which leaves them to the writing thread.
class CleanupSignalsHeld {
  public:
    CleanupSignalsHeld();
    ~CleanupSignalsHeld();
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

// Writes all bytes to an open descriptor, going on after short writes and EINTR.
int WriteAll(int fd, std::string_view bytes);

// The moments of the work above at which a test stops the process, to kill it right there.
enum class WriteMoment {
    BytesWritten,   // ReplaceFile: the bytes are in the temporary file, no target changed
    LinkedAtTarget, // ReplaceFile: a new target's unnamed file has just got its name
    BeforeRename,   // a complete file under its temporary name is renamed next (ReplaceFile, Commit)
    Staged,         // StagedFiles::Stage: one more complete file under its temporary name
};
// Called at each moment when set; the programs leave it null.
inline void (*writeMomentHook)(WriteMoment) = nullptr;
