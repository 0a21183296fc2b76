#include "batch.h"

#include "drawstats.h"
#include "render.h"
#include "standardstreams.h"

#include "imagefile.h"
#include "messages.h"
#include "shellwords.h"
#include "turntable.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Far beyond any list of views; stops a runaway input (a device, a pipe that never ends).
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

// One line with a picture (or a fault) and what became of it.
struct Entry {
    int line = 0;
    RenderOptions options;
    ParameterValues values{};
    std::string refusal; // why the line cannot be drawn; empty for a picture
    // The picture as the worker left it: the file's bytes, the drawing's error, the summary.
    std::string bytes;
    std::optional<std::string> error;
    std::string stats;
    std::exception_ptr failure; // what a worker could not handle (out of memory)
    bool drawn = false;         // guarded by Batch::mutex
};

// The whole input, or the errno value of the failure.
int ReadInput(const std::string& path, std::string& text) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        if (text.size() + static_cast<std::size_t>(got) > kMaxInputBytes) {
            error = EFBIG;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput) close(fd);
    return error;
}

// The lines of the input that hold words, each parsed and converted; a fault is kept as its message.
std::vector<Entry> ParseLines(std::string_view text, bool stats) {
    std::vector<Entry> entries;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1); // a file saved with CR LF line ends
        Entry entry;
        entry.line = number;
        try {
            if (line.find('\0') != std::string_view::npos) throw UsageError("a line cannot hold a NUL byte");
            const std::vector<std::string> words = SplitWords(line);
            if (words.empty()) continue; // blank or a comment
            entry.options = ParseRenderOptions({words.begin(), words.end()}, OptionScope::ViewsLine);
            if (entry.options.turntable)
                throw UsageError("a line of --views draws one picture, not a turntable (" +
                                 QuotedText(entry.options.output) + ")");
            entry.values = ConvertValues(entry.options.texts);
            entry.options.stats = stats;        // the command line's, for every picture
        } catch (const std::runtime_error& e) { // UsageError, ValueError
            entry.refusal = e.what();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The workers and the writer share the entries through this: a worker takes the next picture
// unless it runs too far ahead of the writer (the encoded files wait in memory until written).
class Batch {
  public:
    Batch(std::vector<Entry>& entries, int workers) : entries_(entries), window_(2 * workers + 2) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].refusal.empty()) pictures_.push_back(i);
    }

    void Work() {
        for (;;) {
            std::size_t next;
            {
                std::unique_lock lock(mutex_);
                taken_.wait(lock, [&] { return next_ == pictures_.size() || next_ < written_ + window_; });
                if (next_ == pictures_.size()) return;
                next = pictures_[next_++];
            }
            Entry& entry = entries_[next];
            try {
                const RenderOptions& options = entry.options;
                const DrawnPicture picture(entry.values, options.stats, options.format == ImageFormat::Svg);
                entry.bytes = picture.Bytes(options.format);
                entry.error = picture.Error();
                if (options.stats)
                    entry.stats = StatsJson(picture.Tally(), picture.Draw3d(), picture.Error());
            } catch (...) {
                entry.failure = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                entry.drawn = true;
            }
            done_.notify_all();
        }
    }

    // Waits for the entry's picture (if it has one) and lets the workers go on.
    Entry& Next(std::size_t index) {
        Entry& entry = entries_[index];
        if (entry.refusal.empty()) {
            {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [&] { return entry.drawn; });
                ++written_;
            }
            taken_.notify_all();
            if (entry.failure) std::rethrow_exception(entry.failure);
        }
        return entry;
    }

    // No more pictures are taken: the writer gives up (out of memory).
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            next_ = pictures_.size();
        }
        taken_.notify_all();
    }

  private:
    std::vector<Entry>& entries_;
    std::size_t window_;
    std::vector<std::size_t> pictures_; // the entries to draw, in input order
    std::mutex mutex_;
    std::condition_variable taken_, done_;
    std::size_t next_ = 0;    // into pictures_
    std::size_t written_ = 0; // pictures handed to the writer
};

// The signals on which a file being written removes its temporary name (outputfile.h) are
// left to the writing thread: it holds them back while it renames, which would not keep a
// worker's handler from running meanwhile.
class WorkerSignalMask {
  public:
    WorkerSignalMask() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &saved_);
    }
    ~WorkerSignalMask() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    WorkerSignalMask(const WorkerSignalMask&) = delete;
    WorkerSignalMask& operator=(const WorkerSignalMask&) = delete;

  private:
    sigset_t saved_;
};

// Writes the files and prints the messages and summaries of the entries in input order;
// returns the worst status.
int WriteInOrder(std::vector<Entry>& entries, Batch& batch, bool stats, const std::string& name) {
    int worst = Complete;
    bool standardOutputFailed = false; // reported once
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = batch.Next(i);
        const std::string where = name + ':' + std::to_string(entry.line) + ": ";
        if (!entry.refusal.empty()) {
            WriteStandardError(where + entry.refusal + '\n');
            worst = std::max<int>(worst, BadInput);
            continue;
        }
        int status = Complete;
        std::string messages;
        if (entry.error) {
            messages += where + ReportText(*entry.error) + '\n';
            status = DrawingError;
        }
        try {
            WriteBytes(entry.options.output, entry.bytes);
        } catch (const ImageWriteError& e) {
            messages += where + e.what() + '\n';
            status = WriteFailed;
        }
        if (!messages.empty()) WriteStandardError(messages);
        if (stats && !standardOutputFailed) {
            // The line first, then the summary as a single picture prints it.
            try {
                WriteBytes(kStandardOutput,
                           "{\"line\":" + std::to_string(entry.line) + ',' + entry.stats.substr(1));
            } catch (const ImageWriteError& e) {
                WriteStandardError(std::string(kToolName) + ": " + e.what() + '\n');
                standardOutputFailed = true;
            }
        }
        if (standardOutputFailed) status = WriteFailed;
        worst = std::max(worst, status);
        entry.bytes = entry.stats = {}; // written: its memory goes back
    }
    return worst;
}

} // namespace

int RunBatch(const RenderOptions& options) {
    const bool standardInput = options.views == "-";
    const std::string name =
        standardInput ? kStandardInputName : EscapedText(options.views); // not cut: it begins every message
    std::string text;
    if (const int error = ReadInput(options.views, text)) {
        WriteStandardError(std::string(kToolName) + ": cannot read " +
                           (standardInput ? std::string("standard input") : QuotedText(options.views)) +
                           ": " + std::strerror(error) + '\n');
        return BadInput;
    }
    std::vector<Entry> entries = ParseLines(text, options.stats);

    const std::size_t pictures = static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.refusal.empty(); }));
    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int workerCount = static_cast<int>(std::min<std::size_t>(jobs, pictures));
    Batch batch(entries, workerCount);
    std::vector<std::jthread> workers;
    {
        const WorkerSignalMask mask; // inherited by the workers
        for (int i = 0; i < workerCount; ++i)
            workers.emplace_back([&batch] { batch.Work(); });
    }

    try {
        return WriteInOrder(entries, batch, options.stats, name);
    } catch (...) {
        batch.Stop(); // the workers finish their pictures and end
        throw;
    }
}
