/*
 * Gives the image tests a way to read written pictures back, canvases to write, a folder of their
 * own and a way to kill a writer midway. Files are decoded to packed red-green-blue rows, or to
 * giflib's indexed frames, and compared pixel by pixel with a canvas, whose pixels lie blue,
 * green, red. For the kill tests a forked child runs the write with a hook that stops it at a
 * chosen moment; the parent waits for that stop, sends the signal and checks how the child ended.
 */
#include "picturefiles.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace picturetest {

namespace {

// giflib reads the file through this.
struct Reader {
    const std::string* bytes;
    // Never passes bytes->size(), so the subtraction in ReadBytes cannot wrap.
    std::size_t at = 0;
};

// Near the end of the data it hands over fewer bytes than asked, and at the end 0; the short count
// is how giflib learns that a file is cut off.
int ReadBytes(GifFileType* gif, GifByteType* to, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(length, reader->bytes->size() - reader->at);
    std::memcpy(to, reader->bytes->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

} // namespace

DecodedGif DecodeGif(const std::string& bytes) {
    // The open gif keeps a pointer to this local, so DGifSlurp must read the whole file before the
    // return; callers may use the decoded frames but must not read on from the gif.
    Reader reader{&bytes};
    int error = 0;
    DecodedGif gif(DGifOpen(&reader, ReadBytes, &error));
    if (!gif) {
        ADD_FAILURE() << "DGifOpen: " << GifErrorString(error);
        return nullptr;
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        ADD_FAILURE() << "DGifSlurp: " << GifErrorString(gif->Error);
        return nullptr;
    }
    return gif;
}

testing::AssertionResult SameGifFrame(const GifFileType& gif, int i, const Bitmap& canvas) {
    const SavedImage& image = gif.SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // A frame has to cover the whole canvas in plain row order and use the shared colour table.
    // The pixel loop relies on this: it looks up the global map and steps through the raster by
    // d.Width.
    if (d.Left != 0 || d.Top != 0 || d.Width != canvas.Width() || d.Height != canvas.Height() ||
        d.Interlace || d.ColorMap)
        return testing::AssertionFailure()
               << "frame " << i << " is " << d.Width << " x " << d.Height << " at " << d.Left << ", " << d.Top
               << (d.ColorMap ? " with a local table" : "");
    const ColorMapObject& map = *gif.SColorMap;
    int differences = 0;
    std::string first;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
            const std::uint8_t* want = canvas.ScanLine(y) + 3 * x; // blue, green, red
            // An index beyond the table counts as a difference instead of being looked up.
            const bool same = index < map.ColorCount && map.Colors[index].Red == want[2] &&
                              map.Colors[index].Green == want[1] && map.Colors[index].Blue == want[0];
            if (!same && differences++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
        }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "frame " << i << ": " << differences << " pixels differ, the first at (" << first << ")";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::optional<RgbImage> ReadPng(const fs::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    // Has to be set before PNG_IMAGE_SIZE, which computes the buffer from it. libpng expands
    // palette pictures to this format too, so both PNG colour types compare alike.
    image.format = PNG_FORMAT_RGB;
    RgbImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

// Reads count bytes, least significant first: 2C 01 gives 0x012C, 300. The cast keeps a byte from
// 80 up from being sign-extended into the higher bits. The caller makes sure the bytes are there.
std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// 24-bit, uncompressed, bottom-up: all the renderer writes.
std::optional<RgbImage> ReadBmp(const std::string& bytes) {
    // The two headers take 14 + 40 bytes; checking for them first keeps the fixed offsets below
    // inside the string.
    if (bytes.size() < 54 || Little(bytes, 28, 2) != 24 || Little(bytes, 30, 4) != 0) return std::nullopt;
    RgbImage image;
    image.width = static_cast<int>(Little(bytes, 18, 4));
    image.height = static_cast<int>(Little(bytes, 22, 4));
    const std::size_t offset = Little(bytes, 10, 4);
    // Rows are padded to a multiple of four bytes: 601 pixels take 1803 bytes, stored as 1804.
    const std::size_t rowSize = (3 * static_cast<std::size_t>(image.width) + 3) & ~std::size_t{3};
    if (bytes.size() < offset + rowSize * image.height) return std::nullopt;
    for (int y = 0; y < image.height; ++y) {
        const char* row = bytes.data() + offset + rowSize * (image.height - 1 - y);
        for (int x = 0; x < image.width; ++x)
            for (int c = 2; c >= 0; --c)
                image.rgb.push_back(static_cast<std::uint8_t>(row[3 * x + c]));
    }
    return image;
}

std::optional<RgbImage> ReadPpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    RgbImage image;
    in >> magic >> image.width >> image.height >> maximum;
    // Takes exactly one character after the maximum: a pixel byte may itself look like white
    // space, so nothing more may be skipped.
    if (magic != "P6" || maximum != 255 || in.get() != '\n') return std::nullopt;
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    // Bytes left over fail the picture just as missing ones do.
    if (bytes.size() - start != 3 * static_cast<std::size_t>(image.width) * image.height) return std::nullopt;
    image.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return image;
}

} // namespace

// Goes by the first bytes, not the extension, so a test can write every format to one name. A
// missing file reads as empty and matches none.
std::optional<RgbImage> ReadImage(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    if (bytes.starts_with("\x89PNG")) return ReadPng(file);
    if (bytes.starts_with("BM")) return ReadBmp(bytes);
    if (bytes.starts_with("P6")) return ReadPpm(bytes);
    return std::nullopt;
}

testing::AssertionResult SamePicture(const fs::path& file, const Bitmap& canvas) {
    const std::optional<RgbImage> image = ReadImage(file);
    if (!image) return testing::AssertionFailure() << file << " is not a picture";
    // Checked before the pixels, since the loop indexes both pictures by the canvas's size.
    if (image->width != canvas.Width() || image->height != canvas.Height())
        return testing::AssertionFailure() << file << " is " << image->width << " x " << image->height;
    int differences = 0;
    std::string first;
    for (int y = 0; y < canvas.Height(); ++y) {
        const std::uint8_t* got = image->rgb.data() + 3 * static_cast<std::size_t>(y) * image->width;
        const std::uint8_t* want = canvas.ScanLine(y);
        for (int x = 0; x < canvas.Width(); ++x) {
            const std::uint8_t* g = got + 3 * x;
            const std::uint8_t* w = want + 3 * x; // blue, green, red
            if (g[0] != w[2] || g[1] != w[1] || g[2] != w[0]) {
                if (differences++ == 0) first = std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    if (differences == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differences << " pixels differ, the first at (" << first << ")";
}

void TemporaryFolder::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "picture-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    out_ = root_ / "out";
    fs::create_directory(out_);
}

void TemporaryFolder::TearDown() {
    fs::remove_all(root_);
}

std::vector<std::string> TemporaryFolder::OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out_))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorted names can be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the raw status for the WIF macros, or nothing after recording a test failure. With
// WUNTRACED in options a stop is reported as well as an end.
std::optional<int> WaitForChild(pid_t pid, int options, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    // Polled: a stop (WUNTRACED) wakes no descriptor, and a short pause costs a test nothing.
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, options | WNOHANG);
        if (got == pid) return status;
        if (got < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid " << pid << ": " << std::strerror(errno);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << "process " << pid << " still running after " << deadline.count() << " s: killed";
            kill(pid, SIGKILL);
            // Reaps the child, so none outlives the test; the wait is short because SIGKILL ends
            // even a stopped process.
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(pause);
        // Doubles from 100 microseconds to 6400, then stays at 10 milliseconds.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
}

namespace {

// The child's stop, as KillAtMoment sets it.
WriteMoment stopAt{};
int stopsLeft = 0;

// Other moments do not count down. With a count of 2 the second matching moment stops the child;
// after that the counter is below zero, so once continued the child is not stopped again.
void StopAtMoment(WriteMoment moment) {
    if (moment == stopAt && --stopsLeft == 0) raise(SIGSTOP);
}

} // namespace

testing::AssertionResult KillAtMoment(WriteMoment moment, int signal, const std::function<void()>& write,
                                      int count) {
    const pid_t pid = fork();
    if (pid < 0) return testing::AssertionFailure() << "fork: " << std::strerror(errno);
    if (pid == 0) {
        // Set after the fork, so the parent's copies and its hook stay untouched.
        stopAt = moment;
        stopsLeft = count;
        writeMomentHook = StopAtMoment;
        write();
        // Leaves without the exit handlers and stream flushing inherited from the test program. If
        // the moment never came, the parent sees this exit in place of a stop.
        _exit(0);
    }
    std::optional<int> status = WaitForChild(pid, WUNTRACED);
    if (!status) return testing::AssertionFailure() << "the child never stopped";
    if (!WIFSTOPPED(*status)) {
        return testing::AssertionFailure() << "the child ended before the moment: status " << *status;
    }
    // A caught signal held back meanwhile (SignalsHeld) is delivered once the child goes on.
    kill(pid, signal);
    // Sent second, so the signal is already pending when the child resumes and no further step of
    // the write gets ahead of it. After SIGKILL it does no harm: the child is not yet reaped, so
    // the pid is still its own.
    kill(pid, SIGCONT);
    status = WaitForChild(pid);
    if (!status) return testing::AssertionFailure() << "the child did not end after signal " << signal;
    // An exit does not count, whatever its code: a child that catches the signal to clean up must
    // still die by it.
    if (!WIFSIGNALED(*status) || WTERMSIG(*status) != signal)
        return testing::AssertionFailure()
               << "the child did not end by signal " << signal << ": status " << *status;
    return testing::AssertionSuccess();
}

// Colours follow one another in reading order, so a canvas of at least that many pixels shows them
// all. Colours 0 and 256 agree in blue (0) and red (255) and differ in green, 0 against 85, which
// keeps 257 and 300 colours distinct.
Bitmap Gradient(int width, int height, int colours) {
    Bitmap canvas;
    canvas.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = (y * width + x) % colours;
            std::uint8_t* p = canvas.ScanLine(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(i * 7);
            p[1] = static_cast<std::uint8_t>(i / 3);
            p[2] = static_cast<std::uint8_t>(255 - i);
        }
    return canvas;
}

// Runs are 1 to 7 pixels long, in row 0 1, 6, 4, 2, 7, 5, 3 and over again; y shifts the pattern
// from row to row, and the row's end cuts the last run. Colour 0 is white, the others white with
// one byte lowered: colour 5 has green 254 - 4 / 3 = 253.
Bitmap NearWhiteRuns(int width, int height, int colours) {
    Bitmap canvas;
    canvas.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = canvas.ScanLine(y);
        for (int x = 0, run = 0; x < width; ++run) {
            const int colour = (run * 3 + y) % colours;
            for (int end = std::min(width, x + 1 + (run * 5 + y) % 7); x < end; ++x, p += 3) {
                p[0] = p[1] = p[2] = 255;
                if (colour > 0) p[(colour - 1) % 3] = static_cast<std::uint8_t>(254 - (colour - 1) / 3);
            }
        }
    }
    return canvas;
}

} // namespace picturetest
