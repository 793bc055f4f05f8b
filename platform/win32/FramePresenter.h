#pragma once

// Shows 32-bit BGRA frames in one window: through a shared-memory image when
// the server offers MIT-SHM on this machine, through XPutImage otherwise. The
// image is kept while the frame size stays the same.

#include <cstdint>
#include <memory>
#include <vector>

struct _XDisplay;
struct _XImage;
struct _XGC;

namespace win32
{
    class FramePresenter
    {
    public:
        FramePresenter();
        ~FramePresenter();   // release() must have run while the display was open

        FramePresenter(const FramePresenter&) = delete;
        FramePresenter& operator=(const FramePresenter&) = delete;

        // Puts the frame at the window's top-left corner (clipped to the
        // window). `pitch` is the byte distance between rows.
        bool present(_XDisplay* display, unsigned long window, const void* pixels, unsigned width,
                     unsigned height, unsigned pitch);

        // Frees the image, the shared segment and the graphics context.
        void release(_XDisplay* display);

        // Whether the last frame went through shared memory.
        bool usedSharedMemory() const { return shared_ != nullptr; }

        // Allows or forbids shared memory for frames shown from now on (tests
        // use it to reach the plain path).
        static void setSharedMemoryAllowed(bool allowed);

    private:
        bool createImage_(_XDisplay* display, unsigned width, unsigned height);
        bool createSharedImage_(_XDisplay* display, unsigned width, unsigned height);
        void copyPixels_(const void* pixels, unsigned pitch);

        // The segment the shared image lives in; the image points at it, so it
        // lives exactly as long as the image.
        struct SharedSegment;

        _XImage* image_ = nullptr;
        _XGC* gc_ = nullptr;
        std::vector<std::uint8_t> buffer_;       // the plain image's pixels
        std::unique_ptr<SharedSegment> shared_;  // null for a plain image
        bool sharedFailed_ = false;              // no shared memory here: do not retry
        unsigned width_ = 0;
        unsigned height_ = 0;
    };
}
