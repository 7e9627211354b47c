// SPDX-License-Identifier: MIT
// Owners for the system's handles, so that each is released on every path,
// a failed start-up included.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

template <typename Handle, auto release> struct HandleRelease {
    void operator()(Handle handle) const
    {
        if (handle)
            release(handle);
    }
};

template <typename Handle, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, HandleRelease<Handle, release>>;

using OwnedFont = Owned<HFONT, DeleteObject>;
using OwnedBrush = Owned<HBRUSH, DeleteObject>;
using OwnedBitmap = Owned<HBITMAP, DeleteObject>;
using OwnedIcon = Owned<HICON, DestroyIcon>;
using OwnedMenu = Owned<HMENU, DestroyMenu>;
using OwnedAccelerators = Owned<HACCEL, DestroyAcceleratorTable>;
using OwnedModule = Owned<HMODULE, FreeLibrary>;
