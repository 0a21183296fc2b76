#pragma once

// An animated GIF built frame by frame through giflib, kept in memory so that the caller
// replaces the file only when it is complete (ReplaceFile in outputfile.h).
//
// One global colour table for all frames, 2 bits when the frames have at most 4 colours
// (a drawing has three), 4 bits up to 16, 8 bits up to 256. Every frame is the whole
// canvas, left in place for the next ("do not dispose"), without transparency; the file
// loops forever (the NETSCAPE2.0 extension). A colour keeps the index it was given when it
// was first met, so a frame is compressed as soon as it arrives, on a worker thread, while
// the caller draws the next; only a few frames are ever held.

#include "bitmap.h"
#include "gifframe.h"
#include "palette.h"

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class AnimatedGif {
  public:
    // threads: how many frames are compressed at once; 0 for the machine's cores, 1 to
    // compress each frame in AddFrame itself (as it does from the first thread that cannot
    // be started on). The file is the same whatever the number.
    explicit AnimatedGif(int threads = 0);
    ~AnimatedGif();
    AnimatedGif(const AnimatedGif&) = delete;
    AnimatedGif& operator=(const AnimatedGif&) = delete;

    // Adds the frame shown for delayMs milliseconds (stored in hundredths of a second,
    // rounded: 40 ms is 4, 45 ms is 5; 1 to 14 ms is 1, as 0 would be the viewer's own
    // pace). Every frame has the first one's size. Throws GifEncodeError; the frames added
    // before stay.
    void AddFrame(const Bitmap& frame, int delayMs);

    int FrameCount() const { return frames_; }
    // The colours met so far (at most 256).
    int ColourCount() const { return palette_.Size(); }

    // The whole file, once: the frames are handed over (or lost, when it throws). At least
    // one frame must have been added. Throws GifEncodeError.
    std::string Finish();

  private:
    static std::string Compress(const GifFrame& frame, int width, int height);
    void TakeOldest();
    int threads_ = 1;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    Palette palette_; // the global colour table
    std::deque<std::future<std::string>> pending_;
    std::string images_; // the compressed frames in order, each with its control block
};
