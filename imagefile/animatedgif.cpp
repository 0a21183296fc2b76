#include "animatedgif.h"

#include <gif_lib.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

std::string GifMessage(const char* what, int error) {
    const char* reason = GifErrorString(error);
    return std::string("cannot encode the GIF picture: ") + what + ": " + (reason ? reason : "unknown error");
}

// giflib writes through this into a std::string; an exception must not cross its C code.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    try {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
        return length;
    } catch (...) {
        return 0; // giflib reports a write error
    }
}

// An encoder writing into out, closed (and freed) at the end of the scope. Close() reports
// the error of the last step, which giflib only knows once it has flushed its buffers.
class GifWriter {
  public:
    explicit GifWriter(std::string& out) {
        int error = 0;
        gif_ = EGifOpen(&out, AppendBytes, &error);
        if (!gif_) throw GifEncodeError(GifMessage("opening", error));
        EGifSetGifVersion(gif_, true); // the extensions are GIF89a's
    }
    ~GifWriter() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Throws when a step failed.
    void Check(int result, const char* what) const {
        if (result != GIF_OK) throw GifEncodeError(GifMessage(what, gif_->Error));
    }
    void Close() {
        int error = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) throw GifEncodeError(GifMessage("closing", error));
    }

    // The screen with a global table of 1 << bits colours (the palette's, if any, the rest
    // black).
    void PutScreen(int width, int height, int bits, const Palette* palette) {
        ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
        if (!map) throw GifEncodeError("cannot encode the GIF picture: out of memory");
        for (int i = 0; palette && i < palette->Size(); ++i) {
            const std::uint32_t colour = palette->Colour(i);
            map->Colors[i] = {static_cast<GifByteType>(colour >> 16), static_cast<GifByteType>(colour >> 8),
                              static_cast<GifByteType>(colour)};
        }
        const int result = EGifPutScreenDesc(gif_, width, height, bits, 0, map);
        GifFreeMapObject(map); // giflib keeps a copy
        Check(result, "screen");
    }

    GifFileType* Gif() const { return gif_; }

  private:
    GifFileType* gif_ = nullptr;
};

constexpr std::size_t kHeaderSize = 6 + 7; // "GIF89a" and the logical screen descriptor

} // namespace

AnimatedGif::AnimatedGif(int threads)
    : threads_(threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {}

AnimatedGif::~AnimatedGif() {
    // A frame being compressed refers to nothing here, but its thread must end before we do.
    for (auto& frame : pending_)
        frame.wait();
}

void AnimatedGif::AddFrame(const Bitmap& frame, int delayMs) {
    if (frames_ == 0) {
        width_ = frame.Width();
        height_ = frame.Height();
        if (width_ < 1 || height_ < 1 || width_ > 0xFFFF || height_ > 0xFFFF)
            throw GifEncodeError("cannot encode the GIF picture: a frame of " + std::to_string(width_) +
                                 " x " + std::to_string(height_) + " pixels");
    } else if (frame.Width() != width_ || frame.Height() != height_) {
        throw GifEncodeError("cannot encode the GIF picture: frame " + std::to_string(frames_ + 1) + " is " +
                             std::to_string(frame.Width()) + " x " + std::to_string(frame.Height()) +
                             " pixels, the first " + std::to_string(width_) + " x " +
                             std::to_string(height_));
    }
    auto indexed = std::make_shared<GifFrame>(IndexGifFrame(palette_, frame, delayMs, frames_ + 1));
    const int width = width_;
    const int height = height_;
    if (threads_ > 1) {
        // At most one frame a thread waits or is compressed: the memory stays a few frames.
        while (static_cast<int>(pending_.size()) >= threads_)
            TakeOldest();
        try {
            pending_.push_back(std::async(
                std::launch::async, [indexed, width, height] { return Compress(*indexed, width, height); }));
        } catch (const std::system_error&) {
            // No thread to be had (threads or address space ran out): this frame and the
            // ones after are compressed here, after those already handed out.
            threads_ = 1;
            while (!pending_.empty())
                TakeOldest();
        }
    }
    if (threads_ == 1) images_ += Compress(*indexed, width, height);
    ++frames_;
}

void AnimatedGif::TakeOldest() {
    std::future<std::string> oldest = std::move(pending_.front());
    pending_.pop_front();
    images_ += oldest.get();
}

std::string AnimatedGif::Finish() {
    while (!pending_.empty())
        TakeOldest();
    if (frames_ == 0) throw GifEncodeError("cannot encode the GIF picture: no frames");
    std::string out;
    out.reserve(kHeaderSize + 3 * 256 + 19 + images_.size() + 1);
    {
        GifWriter writer(out);
        writer.PutScreen(width_, height_, palette_.Depth(), &palette_);
        // The application extension, then a sub-block 1 with the count of repeats.
        static const GifByteType kLoop[] = {1, kGifLoops & 0xFF, kGifLoops >> 8};
        writer.Check(EGifPutExtensionLeader(writer.Gif(), APPLICATION_EXT_FUNC_CODE), "loop");
        writer.Check(EGifPutExtensionBlock(writer.Gif(), 11, "NETSCAPE2.0"), "loop");
        writer.Check(EGifPutExtensionBlock(writer.Gif(), 3, kLoop), "loop");
        writer.Check(EGifPutExtensionTrailer(writer.Gif()), "loop");
        writer.Close();
    }
    out.pop_back(); // the trailer: the frames come before it
    out += images_;
    out += ';';
    images_.clear();
    return out;
}

// The frame as a file of its own through giflib, with an empty table of the size its indices
// need; the part from its control block to before the trailer is the frame's part of the
// whole file. Its own code size is that table's, which a reader takes from the image data,
// not from the global table.
std::string AnimatedGif::Compress(const GifFrame& frame, int width, int height) {
    std::string out;
    out.reserve(frame.indices.size() / 2);
    GifWriter writer(out);
    writer.PutScreen(width, height, frame.bits, nullptr);
    GraphicsControlBlock control{};
    control.DisposalMode = kGifDisposal;
    control.UserInputFlag = false;
    control.DelayTime = frame.delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const int length = static_cast<int>(EGifGCBToExtension(&control, extension));
    writer.Check(EGifPutExtension(writer.Gif(), GRAPHICS_EXT_FUNC_CODE, length, extension), "frame delay");
    writer.Check(EGifPutImageDesc(writer.Gif(), 0, 0, width, height, false, nullptr), "frame");
    GifPixelType* row = const_cast<GifPixelType*>(frame.indices.data()); // giflib only reads it
    for (int y = 0; y < height; ++y, row += width)
        writer.Check(EGifPutLine(writer.Gif(), row, width), "frame");
    writer.Close();
    out.pop_back(); // the trailer
    return out.substr(kHeaderSize + 3 * (std::size_t{1} << frame.bits));
}
