#include "outputfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kMaxLinkHops = 40;              // the kernel's own limit for a path
constexpr std::size_t kMaxLinkText = 1 << 16; // far beyond any path the kernel accepts
constexpr char kTemporaryPrefix[] = ".torusplot-";
constexpr int kRandomLetters = 6;
using TemporaryName = char[sizeof kTemporaryPrefix + kRandomLetters];

void Reached(WriteMoment moment) {
    if (writeMomentHook) writeMomentHook(moment);
}

// ReplaceFile's named temporary file, which the signal handler removes: a folder descriptor
// and a short name in it, valid while temporaryExists is set. One replacement at a time.
std::mutex replaceTurn;
int temporaryFolder = -1;
TemporaryName temporaryName;
volatile sig_atomic_t temporaryExists = 0;

// A file staged by StagedFiles. The handler reads the list from stagedNames; it is changed
// only while the cleanup signals are held, and its nodes stay until they have left it.
struct StagedName {
    std::string temporary; // the path of the file under its temporary name
    std::string target;    // the path it is renamed to: links followed
    std::string given;     // the path Stage was given, for messages
    std::atomic<bool> renamed = false;
    StagedName* next = nullptr;
};
std::atomic<StagedName*> stagedNames{nullptr};
static_assert(std::atomic<StagedName*>::is_always_lock_free, "read by a signal handler");
std::mutex stagingTurn; // one StagedFiles at a time: the list is its
// Handlers that have begun to read the list. A handler never returns (it ends the process),
// so a node taken off the list may be freed once this is 0 after the take: a handler running
// on another thread then either saw the shorter list or is counted here.
std::atomic<int> handlersReading{0};
static_assert(std::atomic<int>::is_always_lock_free, "changed by a signal handler");

void WaitForHandlersReading() {
    while (handlersReading.load() != 0)
        std::this_thread::yield(); // the process is ending
}

// The thread that stages files, while stagingThreadNoted is set. Only it holds the signals
// back while it makes a file and notes it; a handler on any other thread (a program's main
// thread while a worker saves) could run in between and miss the file, so it passes the
// signal on to the staging thread and returns.
std::atomic<pthread_t> stagingThread{};
std::atomic<bool> stagingThreadNoted{false};
static_assert(std::atomic<pthread_t>::is_always_lock_free, "read by a signal handler");

extern "C" void RemoveTemporariesAndEnd(int signal) {
    handlersReading.fetch_add(1);
    if (stagingThreadNoted.load()) {
        const pthread_t staging = stagingThread.load();
        if (!pthread_equal(staging, pthread_self())) {
            pthread_kill(staging, signal);
            handlersReading.fetch_sub(1);
            return;
        }
    }
    if (temporaryExists) unlinkat(temporaryFolder, temporaryName, 0);
    for (const StagedName* n = stagedNames.load(); n; n = n->next)
        if (!n->renamed) unlink(n->temporary.c_str());
    // The default action once the handler returns: the process ends as if never caught.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Catches the cleanup signals while any object of it lives, where nobody else does: a
// signal that is ignored (nohup) or has a handler of the program's own is left as it is.
// Counted, so that a replacement that ends while files are staged leaves them covered.
class CleanupHandlers {
  public:
    CleanupHandlers() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (users_++ > 0) return;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        for (int s : kCleanupSignals)
            sigaddset(&action.sa_mask, s);
        for (int i = 0; i < kCount; ++i) {
            installed_[i] = sigaction(kCleanupSignals[i], nullptr, &saved_[i]) == 0 &&
                            saved_[i].sa_handler == SIG_DFL && !(saved_[i].sa_flags & SA_SIGINFO) &&
                            sigaction(kCleanupSignals[i], &action, nullptr) == 0;
        }
    }
    ~CleanupHandlers() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (--users_ > 0) return;
        for (int i = 0; i < kCount; ++i)
            if (installed_[i]) sigaction(kCleanupSignals[i], &saved_[i], nullptr);
    }
    CleanupHandlers(const CleanupHandlers&) = delete;
    CleanupHandlers& operator=(const CleanupHandlers&) = delete;

  private:
    static constexpr int kCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];
    static inline std::mutex mutex_;
    static inline int users_ = 0;
    static inline struct sigaction saved_[kCount];
    static inline bool installed_[kCount] = {};
};

// A fresh random name for a temporary file.
void ChooseTemporaryName(TemporaryName& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kRandomLetters] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet (early boot): the clock and the process id still make a clash
        // unlikely, and a clash only costs another try.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(getpid())
                                                                          << 32;
        for (unsigned char& r : random) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            r = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::memcpy(name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1);
    for (int i = 0; i < kRandomLetters; ++i)
        name[sizeof kTemporaryPrefix - 1 + i] = letters[random[i] % (sizeof letters - 1)];
    name[sizeof name - 1] = '\0';
}

// The path with every symbolic link at its end followed; a link's relative text is read
// from the link's own folder. Links in the folders above are the kernel's to follow. A path
// that cannot be examined is an error: taken for "no link", its link would be replaced.
int FollowLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hops == kMaxLinkHops) return ELOOP;
        // The size a link reports is not always its length (/proc's links say 64), so the
        // buffer grows until the text fits with room to spare.
        std::string text(256, '\0');
        ssize_t length;
        while ((length = readlink(path.c_str(), text.data(), text.size())) >= 0 &&
               static_cast<std::size_t>(length) == text.size()) {
            if (text.size() > kMaxLinkText) return ENAMETOOLONG;
            text.resize(2 * text.size());
        }
        if (length < 0) return errno;
        text.resize(static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (text.front() == '/' || slash == std::string::npos)
            path = text;
        else
            path = path.substr(0, slash + 1) + text;
    }
}

// Gives the unnamed file opened with O_TMPFILE a name in the folder; EEXIST when taken.
int LinkUnnamed(int fd, int folder, const char* name) {
    char procPath[32];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, procPath, folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives the unnamed file the temporary name.
int LinkUnnamedTemporary(int fd, int folder) {
    for (int tries = 0; tries < 100; ++tries) {
        ChooseTemporaryName(temporaryName);
        const int error = LinkUnnamed(fd, folder, temporaryName);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// Makes a named temporary file; signals are held so that it is noted before any can arrive.
int CreateNamed(int folder, mode_t mode, int& fd) {
    for (int tries = 0; tries < 100; ++tries) {
        ChooseTemporaryName(temporaryName);
        CleanupSignalsHeld held;
        fd = openat(folder, temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporaryFolder = folder;
            temporaryExists = 1;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Where a file's bytes go: the folder that holds the target (open), the target's name in
// it, and the regular file there now, if any.
struct Destination {
    std::string folderPath;
    std::string name;
    int folder = -1;
    bool replacing = false;
    struct stat existing {};

    Destination() = default;
    ~Destination() {
        if (folder >= 0) close(folder);
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    // A replacement is private until it gets the old file's owner and mode, once the bytes are
    // in; a new file's mode comes from the umask (and a default ACL) as for any file made.
    mode_t CreateMode() const { return replacing ? 0600 : 0666; }
};

// A device, pipe or socket (/dev/null, /dev/stdout, a fifo) is written in place: a rename
// would put a regular file in its stead.
int WriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = WriteAll(fd, bytes);
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Finds where path's bytes go, links followed; a target that is no regular file is written at
// once (inPlace). 0 or the errno value.
int FindDestination(const std::string& path, std::string_view bytes, Destination& d, bool& inPlace) {
    struct stat st;
    const bool exists = stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        inPlace = true;
        return WriteInPlace(path, bytes);
    }
    std::string target = path;
    if (int error = FollowLinks(target)) return error;
    const std::size_t slash = target.rfind('/');
    d.folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    d.name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (d.name.empty()) return EISDIR;
    d.folder = open(d.folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (d.folder < 0) return errno;
    d.replacing = fstatat(d.folder, d.name.c_str(), &d.existing, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISREG(d.existing.st_mode);
    return 0;
}

// The bytes, then the old file's owner and mode for a replacement.
int FillFile(int fd, std::string_view bytes, const Destination& d) {
    if (int error = WriteAll(fd, bytes)) return error;
    if (!d.replacing) return 0;
    const struct stat& old = d.existing;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        // Only a privileged user may give the file away; an owner may still pass on the group.
        const bool ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, -1, old.st_gid) == 0;
        (void)ownerKept; // otherwise the file stays the writer's, as a new one would
    }
    return fchmod(fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

// ReplaceFile's first phase: the bytes in a file of the target's folder, unnamed where
// possible, else under a temporary name (named). A named file is closed here; an unnamed
// one stays open (fd) until it has a name.
int WriteTemporary(const Destination& d, std::string_view bytes, TemporaryFile how, int& fd, bool& named) {
    // An unnamed file gets its name through /proc; without /proc only a named one will do.
    const bool unnamed = how == TemporaryFile::UnnamedWherePossible && access("/proc/self/fd", X_OK) == 0;
    fd = unnamed ? openat(d.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, d.CreateMode()) : -1;
    int error = 0;
    if (fd < 0) {
        error = CreateNamed(d.folder, d.CreateMode(), fd);
        named = error == 0;
    }
    if (error == 0) error = FillFile(fd, bytes, d);
    if (error == 0 && !named) {
        // An unnamed file is closed only once it has a name; closing a duplicate reports now
        // what that close would (a network file system's late write errors), before any name.
        const int copy = dup(fd);
        if (copy < 0 || close(copy) != 0) error = errno;
    }
    if (named && close(fd) != 0 && error == 0) error = errno; // before the rename: never a bad target
    return error;
}

// ReplaceFile's second phase: the written file takes the target's name, straight away for a
// new target's unnamed file (atTarget), else by a rename from a temporary name. error is the
// first phase's: after a failure only the temporary name is removed. Returns the error.
int NameAtTarget(int fd, const Destination& d, bool named, int error, bool& atTarget) {
    bool temporary = named;
    CleanupSignalsHeld held; // from naming to renaming, a signal waits until the target is complete
    if (error == 0 && !named && !d.replacing) {
        // A new target gets its name straight away: with no other name ever, even a kill that
        // cannot be caught (SIGKILL) leaves nothing behind. A name made meanwhile is replaced.
        error = LinkUnnamed(fd, d.folder, d.name.c_str());
        atTarget = error == 0;
        if (error == EEXIST) error = 0;
        if (atTarget) Reached(WriteMoment::LinkedAtTarget);
    }
    if (error == 0 && !named && !atTarget) {
        // rename() alone can put a file over an existing one, and it needs a name to move.
        // FIXME: a SIGKILL between this link and the rename leaves the complete file under
        // the temporary name; the window is two system calls long.
        error = LinkUnnamedTemporary(fd, d.folder);
        if (error == 0) {
            temporary = true;
            temporaryFolder = d.folder;
            temporaryExists = 1;
        }
    }
    if (error == 0 && temporary) {
        Reached(WriteMoment::BeforeRename);
        if (renameat(d.folder, temporaryName, d.folder, d.name.c_str()) != 0) error = errno;
    }
    if (temporary && error != 0) unlinkat(d.folder, temporaryName, 0);
    temporaryExists = 0;
    return error;
}

} // namespace

// What happens while they are held (creating or renaming a temporary file and noting it)
// cannot be cut in half by the handler.
CleanupSignalsHeld::CleanupSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kCleanupSignals)
        sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int ReplaceFile(const std::string& path, std::string_view bytes, TemporaryFile how) {
    // One temporary name is noted for the signal handler: calls from several threads (a
    // turntable saved on a worker while a picture is saved) take turns.
    const std::lock_guard<std::mutex> turn(replaceTurn);
    Destination d;
    bool inPlace = false;
    if (int error = FindDestination(path, bytes, d, inPlace); error != 0 || inPlace) return error;

    CleanupHandlers handlers;
    int fd = -1;
    bool named = false; // the file has had a name from the start (no unnamed files here)
    int error = WriteTemporary(d, bytes, how, fd, named);
    if (error == 0) Reached(WriteMoment::BytesWritten);
    bool atTarget = false; // a new target that the unnamed file became directly
    error = NameAtTarget(fd, d, named, error, atTarget);
    if (!named && fd >= 0 && close(fd) != 0 && error == 0) {
        error = errno;
        if (atTarget) unlinkat(d.folder, d.name.c_str(), 0); // a new file only: nothing old is lost
    }
    return error;
}

struct StagedFiles::State {
    std::unique_lock<std::mutex> turn{stagingTurn};
    CleanupHandlers handlers;
    std::vector<std::unique_ptr<StagedName>> staged; // in the order staged; newest first in stagedNames

    // Takes every file off the handler's list, removing those not renamed. A signal passed on
    // to this thread meanwhile waits until the signals are no longer held, then ends the
    // process here.
    void Clear() {
        CleanupSignalsHeld held;
        stagedNames.store(nullptr);
        stagingThreadNoted.store(false);
        WaitForHandlersReading();
        for (const auto& s : staged)
            if (!s->renamed) unlink(s->temporary.c_str());
        staged.clear();
    }
};

StagedFiles::StagedFiles() : state_(std::make_unique<State>()) {}

StagedFiles::~StagedFiles() {
    state_->Clear();
}

int StagedFiles::Stage(const std::string& path, std::string_view bytes) {
    Destination d;
    bool inPlace = false;
    if (int error = FindDestination(path, bytes, d, inPlace); error != 0 || inPlace) return error;

    auto file = std::make_unique<StagedName>();
    file->target = d.folderPath + "/" + d.name;
    file->given = path;
    TemporaryName name;
    int fd = -1;
    state_->staged.reserve(state_->staged.size() + 1); // no allocation once the file is made
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        ChooseTemporaryName(name);
        file->temporary = d.folderPath + "/" + name;
        CleanupSignalsHeld held; // noted on the handler's list before any signal can arrive
        stagingThread.store(pthread_self());
        stagingThreadNoted.store(true);
        fd = openat(d.folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, d.CreateMode());
        if (fd >= 0) {
            file->next = stagedNames.load();
            stagedNames.store(file.get());
            state_->staged.push_back(std::move(file));
        } else if (errno != EEXIST) {
            return errno;
        }
    }
    if (fd < 0) return EEXIST;
    int error = FillFile(fd, bytes, d);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        CleanupSignalsHeld held;
        stagedNames.store(stagedNames.load()->next);
        WaitForHandlersReading();
        unlinkat(d.folder, name, 0);
        state_->staged.pop_back();
        return error;
    }
    Reached(WriteMoment::Staged);
    return 0;
}

int StagedFiles::Commit(std::string& failedPath) {
    int error = 0;
    {
        CleanupSignalsHeld held;
        for (const auto& s : state_->staged) {
            Reached(WriteMoment::BeforeRename);
            if (rename(s->temporary.c_str(), s->target.c_str()) != 0) {
                error = errno;
                failedPath = s->given;
                break;
            }
            s->renamed = true;
        }
    }
    state_->Clear();
    return error;
}
