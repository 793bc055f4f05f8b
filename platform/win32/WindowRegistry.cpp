/*
 * Owns the window records in one list and looks them up by handle or X window with a linear
 * search. A caller takes a new handle, fills a record and adds it; removal destroys it. The list
 * and the handle counter have no lock, so calls must stay on one thread.
 */
#include "platform/win32/WindowRegistry.h"

#include <algorithm>
#include <cstdint>

namespace win32
{
    namespace
    {
        // Each record has its own allocation, so pointers to it survive growth of the list, until
        // its removal.
        std::vector<std::unique_ptr<WindowRecord>> s_windows;
        std::uintptr_t s_lastHandle = 0;
    }

    namespace registry
    {
        WindowRecord* find(HWND window)
        {
            if (window == nullptr)
                return nullptr;
            for (auto& record : s_windows)
                if (record->handle == window)
                    return record.get();
            return nullptr;
        }

        WindowRecord* findByXWindow(::Window xWindow)
        {
            for (auto& record : s_windows)
                if (record->xWindow == xWindow)
                    return record.get();
            return nullptr;
        }

        WindowRecord& add(std::unique_ptr<WindowRecord> record)
        {
            s_windows.push_back(std::move(record));
            return *s_windows.back();
        }

        void remove(HWND window)
        {
            // Frees the record, so pointers from earlier lookups dangle; an unknown handle changes
            // nothing.
            s_windows.erase(std::remove_if(s_windows.begin(), s_windows.end(),
                                           [window](const std::unique_ptr<WindowRecord>& record)
                                           { return record->handle == window; }),
                            s_windows.end());
        }

        std::vector<HWND> handles()
        {
            // Returns a copy, so closeDisplay can destroy windows while looping over it.
            std::vector<HWND> result;
            for (auto& record : s_windows)
                result.push_back(record->handle);
            return result;
        }

        HWND newHandle()
        {
            // Handles count up and are never reused, so a stale one finds nothing.
            return reinterpret_cast<HWND>(++s_lastHandle);
        }

        long eventMask(bool forwardMouse, bool forwardKeys)
        {
            // These events stay selected even with both flags off, so size, expose and focus
            // changes are still reported.
            long mask = StructureNotifyMask | ExposureMask | FocusChangeMask;
            if (forwardKeys)
                mask |= KeyPressMask | KeyReleaseMask;
            if (forwardMouse)
                mask |= ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
            return mask;
        }
    }
}
