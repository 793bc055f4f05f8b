/*
 * Copies a caller's frame into an XImage that matches the display's pixel format and sends it to a
 * window. present drives the rest: it drops an image that no longer fits, has createImage_ build a
 * new one (shared memory first, private buffer as the fallback), fills it with copyPixels_ and
 * puts it on the window. Image, buffer or segment, and graphics context are kept between frames
 * and go away together in release, which needs the display still open.
 */
#include "platform/win32/FramePresenter.h"

#include "platform/win32/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace win32
{
    namespace
    {
        // Shared by every presenter; a change takes effect at each one's next present.
        bool s_sharedMemoryAllowed = true;

        // The frame's BGRA bytes are a little-endian 0xAARRGGBB: rows copy
        // straight into an image of that layout.
        bool isDirectLayout(const XImage& image)
        {
            return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xFF0000 &&
                   image.green_mask == 0x00FF00 && image.blue_mask == 0x0000FF;
        }

        // Fits an 8-bit channel into the bit field that the mask describes. For value 255 and mask
        // 0xF800 the shift is 11 and the width 5 bits: 255 >> 3 is 31, and 31 << 11 is 0xF800.
        unsigned long placeChannel(unsigned value, unsigned long mask)
        {
            // An empty mask has no lowest set bit, and the search below would never find one.
            if (mask == 0)
                return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            int bits = 0;
            while (((mask >> (shift + bits)) & 1) != 0)
                ++bits;
            // Narrow fields keep the channel's top bits; wider ones are filled from the top, so
            // 255 in a 10-bit field becomes 1020.
            const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
            return (scaled << shift) & mask;
        }
    }

    struct FramePresenter::SharedSegment
    {
        XShmSegmentInfo info{};
    };

    FramePresenter::FramePresenter() = default;
    FramePresenter::~FramePresenter() = default;

    void FramePresenter::setSharedMemoryAllowed(bool allowed)
    {
        s_sharedMemoryAllowed = allowed;
    }

    bool FramePresenter::present(_XDisplay* display, unsigned long window, const void* pixels, unsigned width,
                                 unsigned height, unsigned pitch)
    {
        // A row has to hold four bytes for each pixel; with a shorter pitch the copy would read
        // past the end of the last row.
        if (display == nullptr || window == 0 || pixels == nullptr || width == 0 || height == 0 || pitch < width * 4)
            return false;

        // The image is rebuilt on a size change and also when its kind no longer matches what is
        // wanted. After a failed attempt wantShared is false and shared_ is null, so the plain
        // image is kept from frame to frame.
        const bool wantShared = s_sharedMemoryAllowed && !sharedFailed_;
        if (image_ != nullptr && (width != width_ || height != height_ || wantShared != (shared_ != nullptr)))
            release(display);
        if (image_ == nullptr && !createImage_(display, width, height))
            return false;

        // Created after the release above, which frees the graphics context along with the image.
        if (gc_ == nullptr)
            gc_ = XCreateGC(display, window, 0, nullptr);

        copyPixels_(pixels, pitch);
        if (shared_ != nullptr)
        {
            XShmPutImage(display, window, gc_, image_, 0, 0, 0, 0, width, height, False);
            // The server reads the segment later; the next frame may only be
            // written into it once this one has been drawn.
            XSync(display, False);
        }
        else
        {
            XPutImage(display, window, gc_, image_, 0, 0, 0, 0, width, height);
            XFlush(display);
        }
        return true;
    }

    void FramePresenter::release(_XDisplay* display)
    {
        if (image_ != nullptr)
        {
            if (shared_ != nullptr)
            {
                // The sync makes the server process the detach before the segment is unmapped on
                // this side.
                XShmDetach(display, &shared_->info);
                XSync(display, False);
            }
            // The pixels are ours (buffer_ or the segment), not Xlib's to free.
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
        }
        // Unmapped before shared_ is reset, because the address is stored in that record. The
        // record itself outlives the image, which points at it.
        if (shared_ != nullptr)
            shmdt(shared_->info.shmaddr);
        shared_.reset();
        buffer_.clear();
        if (gc_ != nullptr && display != nullptr)
            XFreeGC(display, gc_);
        gc_ = nullptr;
        width_ = height_ = 0;
    }

    bool FramePresenter::createImage_(_XDisplay* display, unsigned width, unsigned height)
    {
        // Recorded before either image is built because copyPixels_ takes its row and column
        // counts from here. If creation fails image_ stays null, so the next present tries again
        // whatever the size.
        width_ = width;
        height_ = height;
        if (s_sharedMemoryAllowed && !sharedFailed_)
        {
            if (createSharedImage_(display, width, height))
                return true;
            // release leaves this flag set, so the presenter stays on the plain path for the rest
            // of its life.
            sharedFailed_ = true;   // no MIT-SHM here: do not ask again every frame
        }

        const int screen = DefaultScreen(display);
        image_ = XCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                              ZPixmap, 0, nullptr, width, height, 32, 0);
        if (image_ == nullptr)
            return false;
        // Xlib works out the row size, padded to 32 bits, so the buffer can only be sized once the
        // image exists. At 16 bits per pixel a row 101 pixels wide takes 202 bytes and is padded
        // to 204.
        buffer_.assign(std::size_t(image_->bytes_per_line) * height, 0);
        image_->data = reinterpret_cast<char*>(buffer_.data());
        return true;
    }

    bool FramePresenter::createSharedImage_(_XDisplay* display, unsigned width, unsigned height)
    {
        if (!XShmQueryExtension(display))
            return false;
        const int screen = DefaultScreen(display);
        // Xlib keeps a pointer to the segment record in the image.
        auto shared = std::make_unique<SharedSegment>();
        XShmSegmentInfo& info = shared->info;
        XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                                        ZPixmap, nullptr, &info, width, height);
        if (image == nullptr)
            return false;

        // The segment is sized from the image's own row length, which may differ from width * 4.
        // Each failure from here on has to undo what was acquired before it: image, segment, then
        // mapping.
        info.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (info.shmid < 0)
        {
            XDestroyImage(image);
            return false;
        }
        info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        if (info.shmaddr == reinterpret_cast<char*>(-1))
        {
            shmctl(info.shmid, IPC_RMID, nullptr);
            XDestroyImage(image);
            return false;
        }
        info.readOnly = False;
        image->data = info.shmaddr;

        // A server on another machine refuses the attach with an error.
        int error = 0;
        {
            XErrorTrap trap(display);
            XShmAttach(display, &info);
            // The attach is only a queued request until this sync, so its error has to be
            // collected while the trap is still in place, and before the segment is marked for
            // removal.
            error = trap.sync();
        }
        // Marked for removal now, the segment disappears once both sides detach,
        // even if this process dies.
        shmctl(info.shmid, IPC_RMID, nullptr);
        if (error != 0)
        {
            // The image's data pointer refers to the mapping just removed, so it is cleared before
            // Xlib destroys the image.
            shmdt(info.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            return false;
        }

        // The members are set only after the attach has succeeded, so a failed attempt leaves the
        // presenter without an image and createImage_ can go on to the plain one.
        image_ = image;
        shared_ = std::move(shared);
        return true;
    }

    void FramePresenter::copyPixels_(const void* pixels, unsigned pitch)
    {
        const auto* source = static_cast<const std::uint8_t*>(pixels);
        if (isDirectLayout(*image_))
        {
            // Copied row by row because the caller's pitch and the image's row length can differ.
            for (unsigned row = 0; row < height_; ++row)
                std::memcpy(image_->data + std::size_t(row) * image_->bytes_per_line, source + std::size_t(row) * pitch,
                            std::size_t(width_) * 4);
            return;
        }
        // The slow path for other layouts: source bytes are blue, green, red, alpha, and the alpha
        // byte is not used. XPutPixel takes care of the image's depth and byte order.
        for (unsigned row = 0; row < height_; ++row)
        {
            const std::uint8_t* pixel = source + std::size_t(row) * pitch;
            for (unsigned column = 0; column < width_; ++column, pixel += 4)
            {
                const unsigned long value = placeChannel(pixel[2], image_->red_mask) |
                                            placeChannel(pixel[1], image_->green_mask) |
                                            placeChannel(pixel[0], image_->blue_mask);
                XPutPixel(image_, int(column), int(row), value);
            }
        }
    }
}
