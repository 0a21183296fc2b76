#include "batch.h"

#include "drawstats.h"
#include "render.h"
#include "standardstreams.h"

#include "imagefile.h"
#include "messages.h"
#include "outputfile.h"
#include "shellwords.h"
#include "turntable.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Refused lines held behind a picture that is still being drawn, beyond the pictures' own
// window: enough that a list with many refusals between its pictures keeps every worker busy.
constexpr std::size_t kMostWaitingRefusals = 256;

// One line with a picture (or a fault) and what became of it.
struct Entry {
    long long line = 0;
    RenderOptions options;
    ParameterValues values{};
    std::string refusal; // why the line cannot be drawn; empty for a picture
    // The picture as it was drawn: the file's bytes, the drawing's error, the summary.
    std::string bytes;
    std::optional<std::string> error;
    std::string stats;
    bool outOfMemory = false;   // the drawing ran out of memory
    std::exception_ptr failure; // anything else the drawing could not handle
    bool drawn = false;         // guarded by Workers::mutex_ once a worker has it
};

// Draws and encodes the entry's picture, on whichever thread; a failure is kept for the writer.
void DrawEntry(Entry& entry) {
    entry.outOfMemory = false;
    try {
        const RenderOptions& options = entry.options;
        const DrawnPicture picture(entry.values, options.stats, FormatInfo(options.format).fromSegments,
                                   options.style);
        entry.bytes = picture.Bytes(options.format);
        entry.error = picture.Error();
        if (options.stats) entry.stats = StatsJson(picture.Tally(), picture.Draw3d(), picture.Error());
    } catch (const std::bad_alloc&) {
        entry.outOfMemory = true; // what the picture held is freed by now
    } catch (...) {
        entry.failure = std::current_exception();
    }
}

// The line as a picture's options, converted, or the refusal; nullopt for a blank line or a comment.
std::optional<Entry> ParseLine(std::string_view line, long long number, bool stats) {
    Entry entry;
    entry.line = number;
    try {
        if (line.find('\0') != std::string_view::npos) throw UsageError("a line cannot hold a NUL byte");
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) return std::nullopt;
        entry.options = ParseRenderOptions({words.begin(), words.end()}, OptionScope::ViewsLine);
        if (entry.options.turntable)
            throw UsageError("a line of --views draws one picture, not a turntable (" +
                             QuotedText(entry.options.output) + ")");
        entry.values = ConvertValues(entry.options.texts);
        entry.options.stats = stats;        // the command line's, for every picture
    } catch (const std::runtime_error& e) { // UsageError, ValueError
        entry.refusal = e.what();
    }
    return entry;
}

// One line of the input, without its line end.
struct Line {
    std::string text;
    bool tooLong = false; // beyond kMaxViewsLineBytes: the text is dropped
};

// The input's lines, read as they are asked for. Read() reads once, so the caller can wait
// for the descriptor (poll) between reads and never blocks on a pipe while it has work.
class LineReader {
  public:
    explicit LineReader(int fd) : fd_(fd) {}

    int Descriptor() const { return fd_; }
    // The next whole line in what was read; nullopt when Read() must bring more (or Done()).
    std::optional<Line> Take();
    // Reads what the descriptor has (at most a block): call when poll says it is readable.
    void Read();
    // Every line was taken: the input ended or a read failed (Error()).
    bool Done() const { return ended_ && start_ == buffer_.size(); }
    int Error() const { return error_; } // errno of the failed read, or 0

  private:
    static constexpr std::size_t kBlock = 1 << 16;

    int fd_;
    std::string buffer_;
    std::size_t start_ = 0; // the first byte not yet taken
    bool ended_ = false;    // nothing more to read
    bool skipping_ = false; // inside a line too long to keep, until its line end
    bool firstLine_ = true; // its byte-order mark is skipped
    int error_ = 0;
};

std::optional<Line> LineReader::Take() {
    if (skipping_) {
        const std::size_t end = buffer_.find('\n', start_);
        start_ = end == std::string::npos ? buffer_.size() : end + 1;
        if (end == std::string::npos) return std::nullopt;
        skipping_ = false;
    }
    std::size_t end = buffer_.find('\n', start_);
    const bool last = end == std::string::npos && ended_ && start_ < buffer_.size(); // without a line end
    if (end == std::string::npos && !last) {
        if (buffer_.size() - start_ <= kMaxViewsLineBytes) return std::nullopt;
        // Longer than any line may be, and no end in sight: refused now, the rest skipped.
        start_ = buffer_.size();
        skipping_ = true;
        firstLine_ = false;
        return Line{{}, true};
    }
    if (last) end = buffer_.size();
    std::string_view text(buffer_.data() + start_, end - start_);
    start_ = std::min(end + 1, buffer_.size());
    if (firstLine_ && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    firstLine_ = false;
    if (text.size() > kMaxViewsLineBytes) return Line{{}, true};
    if (text.ends_with('\r')) text.remove_suffix(1); // a file saved with CR LF line ends
    return Line{std::string(text), false};
}

void LineReader::Read() {
    if (ended_) return;
    buffer_.erase(0, start_); // what was taken goes: the buffer stays about a line and a block
    start_ = 0;
    const std::size_t size = buffer_.size();
    buffer_.resize(size + kBlock);
    ssize_t got;
    do {
        got = read(fd_, buffer_.data() + size, kBlock);
    } while (got < 0 && errno == EINTR);
    buffer_.resize(size + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0 && errno == EAGAIN) return; // a descriptor someone else made non-blocking
    if (got < 0) {
        error_ = errno;
        const std::size_t lastEnd = buffer_.rfind('\n');
        buffer_.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1); // an unfinished line is dropped
    }
    if (got <= 0) ended_ = true;
}

// The -j workers. A worker is started with each of the first pictures, up to the most asked
// for; one that cannot be started (no threads or no memory left for its stack) leaves the
// work to those running, and with none the calling thread draws each picture as it is handed
// over. A worker signals a drawn picture on a descriptor the writer can wait for beside the input.
// A picture that ran out of memory on a worker may have run out through the pictures drawn
// beside it, or through what they left in the worker's heap: DrawAlone draws it again on
// the calling thread with the workers held, and only if it runs out there is it the line's.
class Workers {
  public:
    explicit Workers(int most);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Draws the entry's picture: on a worker, or here when there is none.
    void Draw(Entry& entry);
    bool Drawn(const Entry& entry);
    bool Running() const { return !threads_.empty(); } // then every picture goes to a worker
    // Draws a drawn entry again here once the workers are idle; they take nothing meanwhile.
    void DrawAlone(Entry& entry);
    // Readable while a picture was drawn since the last Drain(); -1 with no workers.
    int Signal() const { return signal_; }
    void Drain();
    // No more pictures are taken; the workers finish the ones they draw and end.
    void Stop();

  private:
    void Work();
    void Start();

    std::size_t most_;
    int signal_ = -1; // an eventfd
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable idle_; // no picture is being drawn
    std::deque<Entry*> queue_;
    bool stopping_ = false;
    bool holding_ = false;              // the workers take no picture from the queue
    int drawing_ = 0;                   // pictures being drawn now
    std::vector<std::jthread> threads_; // last: joined before the rest goes
};

Workers::Workers(int most) : most_(static_cast<std::size_t>(most)) {
    signal_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signal_ < 0) most_ = 0; // no descriptor to spare: the calling thread draws
    threads_.reserve(most_);
}

Workers::~Workers() {
    Stop();
    for (std::jthread& thread : threads_)
        thread.join();
    if (signal_ >= 0) close(signal_);
}

void Workers::Start() {
    try {
        // The cleanup signals are left to the writing thread: it holds them back while it
        // renames, which would not keep a worker's handler from running meanwhile.
        const CleanupSignalsHeld mask; // inherited by the worker
        threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) { // EAGAIN: threads or address space ran out
        most_ = threads_.size();
    } catch (const std::bad_alloc&) {
        most_ = threads_.size();
    }
}

void Workers::Draw(Entry& entry) {
    if (threads_.size() < most_) Start();
    if (threads_.empty()) {
        DrawEntry(entry);
        entry.drawn = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&entry);
    }
    queued_.notify_one();
}

bool Workers::Drawn(const Entry& entry) {
    std::lock_guard lock(mutex_);
    return entry.drawn;
}

void Workers::DrawAlone(Entry& entry) {
    {
        std::unique_lock lock(mutex_);
        holding_ = true;
        idle_.wait(lock, [&] { return drawing_ == 0; });
    }
    DrawEntry(entry);
    {
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    queued_.notify_all();
}

void Workers::Drain() {
    std::uint64_t count;
    while (read(signal_, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

void Workers::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    queued_.notify_all();
}

void Workers::Work() {
    for (;;) {
        Entry* entry;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || (!holding_ && !queue_.empty()); });
            if (stopping_) return;
            entry = queue_.front();
            queue_.pop_front();
            ++drawing_;
        }
        DrawEntry(*entry);
        {
            std::lock_guard lock(mutex_);
            entry->drawn = true;
            if (--drawing_ == 0) idle_.notify_all();
        }
        const std::uint64_t one = 1;
        while (write(signal_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

// One run of a list of views: the calling thread reads and parses lines while the window
// has room, hands the pictures to the workers, and writes the entries at the front of the
// window as they are done; meanwhile it waits for whichever comes first, input or a picture.
class Batch {
  public:
    Batch(int fd, std::string name, const RenderOptions& options, int jobs)
        : reader_(fd), name_(std::move(name)), stats_(options.stats),
          mostPictures_(2 * static_cast<std::size_t>(jobs) + 2), workers_(jobs) {}

    // Returns the worst status of the lines.
    int Run();
    int ReadError() const { return reader_.Error(); }

  private:
    bool HasRoom() const {
        return pictures_ < mostPictures_ && window_.size() < mostPictures_ + kMostWaitingRefusals;
    }
    void Add(const Line& line);
    void WriteDone();
    void Write(const Entry& entry);
    void Wait(bool forInput);

    LineReader reader_;
    std::string name_;
    bool stats_;
    std::size_t mostPictures_; // drawn or waiting to be written, at a time
    long long lines_ = 0;
    std::size_t pictures_ = 0; // in the window
    std::deque<std::unique_ptr<Entry>> window_;
    int worst_ = Complete;
    bool standardOutputFailed_ = false; // reported once
    Workers workers_;                   // after the window: stopped while its entries still exist
};

int Batch::Run() {
    try {
        for (;;) {
            WriteDone();
            const bool wantInput = HasRoom() && !reader_.Done();
            if (wantInput) {
                if (const std::optional<Line> line = reader_.Take()) {
                    Add(*line);
                    continue;
                }
                if (reader_.Done()) continue;
            }
            if (!wantInput && window_.empty()) break;
            Wait(wantInput);
        }
    } catch (...) {
        workers_.Stop(); // the workers finish their pictures and end
        throw;
    }
    return worst_;
}

void Batch::Add(const Line& line) {
    ++lines_;
    std::optional<Entry> parsed;
    if (line.tooLong) {
        parsed.emplace();
        parsed->line = lines_;
        parsed->refusal = "the line is longer than " + std::to_string(kMaxViewsLineBytes) + " bytes";
    } else {
        parsed = ParseLine(line.text, lines_, stats_);
        if (!parsed) return; // blank or a comment
    }
    window_.push_back(std::make_unique<Entry>(std::move(*parsed)));
    Entry& entry = *window_.back();
    if (!entry.refusal.empty()) {
        entry.drawn = true; // nothing to draw: written when its turn comes
        return;
    }
    ++pictures_;
    workers_.Draw(entry);
}

// Writes the entries at the front of the window that are done, and lets them go.
void Batch::WriteDone() {
    while (!window_.empty() && workers_.Drawn(*window_.front())) {
        const std::unique_ptr<Entry> entry = std::move(window_.front());
        window_.pop_front();
        if (entry->refusal.empty()) --pictures_;
        if (entry->failure) std::rethrow_exception(entry->failure);
        if (entry->outOfMemory && workers_.Running()) workers_.DrawAlone(*entry);
        Write(*entry);
    } // the entry's picture goes with it
}

void Batch::Write(const Entry& entry) {
    const std::string where = name_ + ':' + std::to_string(entry.line) + ": ";
    if (!entry.refusal.empty()) {
        WriteStandardError(where + entry.refusal + '\n');
        worst_ = std::max<int>(worst_, BadInput);
        return;
    }
    if (entry.outOfMemory) { // as a single picture that runs out reports it, with its line
        WriteStandardError(where + "out of memory\n");
        worst_ = std::max<int>(worst_, WriteFailed);
        return;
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
    if (stats_ && !standardOutputFailed_) {
        // The line first, then the summary as a single picture prints it.
        try {
            WriteBytes(kStandardOutput,
                       "{\"line\":" + std::to_string(entry.line) + ',' + entry.stats.substr(1));
        } catch (const ImageWriteError& e) {
            WriteStandardError(std::string(kToolName) + ": " + e.what() + '\n');
            standardOutputFailed_ = true;
        }
    }
    if (standardOutputFailed_) status = WriteFailed;
    worst_ = std::max(worst_, status);
}

// Waits until the input can be read (forInput) or a worker has drawn a picture.
void Batch::Wait(bool forInput) {
    pollfd fds[2];
    nfds_t count = 0;
    if (forInput) fds[count++] = {reader_.Descriptor(), POLLIN, 0};
    const bool drawing = !window_.empty() && workers_.Signal() >= 0;
    if (drawing) fds[count++] = {workers_.Signal(), POLLIN, 0};
    if (count == 0 || poll(fds, count, -1) < 0) return; // EINTR: the caller looks again
    if (forInput && fds[0].revents != 0) reader_.Read();
    if (drawing && fds[count - 1].revents != 0) workers_.Drain();
}

// Closes a descriptor the batch opened.
class InputFile {
  public:
    explicit InputFile(const std::string& path)
        : fd_(path == "-" ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC)), own_(path != "-") {}
    ~InputFile() {
        if (own_ && fd_ >= 0) close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int Descriptor() const { return fd_; }

  private:
    int fd_;
    bool own_;
};

} // namespace

int RunBatch(const RenderOptions& options) {
    const bool standardInput = options.views == "-";
    const std::string name =
        standardInput ? kStandardInputName : EscapedText(options.views); // not cut: it begins every message
    const auto cannotRead = [&](int error) -> int {
        WriteStandardError(std::string(kToolName) + ": cannot read " +
                           (standardInput ? std::string("standard input") : QuotedText(options.views)) +
                           ": " + std::strerror(error) + '\n');
        return BadInput;
    };
    const InputFile input(options.views);
    if (input.Descriptor() < 0) return cannotRead(errno);

    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Batch batch(input.Descriptor(), name, options, jobs);
    const int worst = batch.Run();
    if (batch.ReadError() != 0) return std::max(worst, cannotRead(batch.ReadError()));
    return worst;
}
