// SPDX-License-Identifier: MIT
#include "application_window.h"

#include "application_title.h"
#include "error_box.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

const wchar_t *const className = L"ZovrynApplication";
constexpr UINT activateLastWindow = WM_APP;

// The desktop window manager's calls, there from Windows 7 on, looked up so
// that a system without them still runs the game.
constexpr DWORD forceIconicRepresentation = 7; // DWMWA_FORCE_ICONIC_REPRESENTATION
constexpr DWORD hasIconicBitmap = 10;          // DWMWA_HAS_ICONIC_BITMAP
constexpr UINT sendIconicThumbnail = 0x0323;   // WM_DWMSENDICONICTHUMBNAIL
using SetAttribute = HRESULT(WINAPI *)(HWND, DWORD, const void *, DWORD);
using SetThumbnail = HRESULT(WINAPI *)(HWND, HBITMAP, DWORD);

template <typename Function> Function dwmFunction(HMODULE dwm, const char *name)
{
    return dwm ? reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(dwm, name))) : nullptr;
}

std::vector<HWND> visibleOwnedBy(HWND owner)
{
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{owner, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            if (GetWindow(hwnd, GW_OWNER) == s->owner && IsWindowVisible(hwnd))
                s->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

ApplicationWindow::ApplicationWindow(HINSTANCE instance) : icons_(instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &ApplicationWindow::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    // A window of no size left of the whole desktop: it has a taskbar button
    // and a system menu, and nothing of it is ever drawn.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) - 100;
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) - 100;
    hwnd_ = CreateWindowExW(0, className, applicationTitle().c_str(), WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, left,
                            top, 0, 0, nullptr, nullptr, instance, this);
    if (!hwnd_)
        throw std::runtime_error("the application window cannot be created");
    icons_.setOn(hwnd_);

    // The taskbar's thumbnail of a window of no size would be empty: it shows
    // a picture of the battle window instead, made when the taskbar asks.
    dwm_.reset(LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (auto setAttribute = dwmFunction<SetAttribute>(dwm_.get(), "DwmSetWindowAttribute")) {
        const BOOL on = TRUE;
        setAttribute(hwnd_, forceIconicRepresentation, &on, sizeof on);
        setAttribute(hwnd_, hasIconicBitmap, &on, sizeof on);
    }
}

ApplicationWindow::~ApplicationWindow()
{
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void ApplicationWindow::show()
{
    ShowWindow(hwnd_, SW_SHOWNA);
}

void ApplicationWindow::minimize()
{
    hidden_ = visibleOwnedBy(hwnd_);
    for (HWND each : hidden_)
        ShowWindow(each, SW_HIDE);
    ShowWindow(hwnd_, SW_MINIMIZE);
}

void ApplicationWindow::restore()
{
    for (HWND each : hidden_) {
        if (IsWindow(each))
            ShowWindow(each, SW_SHOWNA);
    }
    hidden_.clear();
    PostMessageW(hwnd_, activateLastWindow, 0, 0);
}

LRESULT CALLBACK ApplicationWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self = static_cast<ApplicationWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<ApplicationWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT ApplicationWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            minimize();
            return 0;
        case SC_RESTORE: {
            const LRESULT result = DefWindowProcW(hwnd_, message, wParam, lParam);
            restore();
            return result;
        }
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // The taskbar's "Close window" ends the game as the battle window's close box does.
        if (main_)
            PostMessageW(main_, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        // Alt+Tab and the taskbar bring the program forward: the window the
        // user last worked in takes the activation.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd_))
            PostMessageW(hwnd_, activateLastWindow, 0, 0);
        return 0;
    case activateLastWindow: {
        if (GetForegroundWindow() != hwnd_ && GetActiveWindow() != hwnd_)
            return 0;
        HWND last = GetLastActivePopup(hwnd_);
        if (last == hwnd_ || !IsWindowVisible(last))
            last = main_;
        if (last && IsWindowVisible(last))
            SetForegroundWindow(last);
        return 0;
    }
    case sendIconicThumbnail:
        sendThumbnail(HIWORD(lParam), LOWORD(lParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// The battle window as it is now, scaled into the size the taskbar allows.
void ApplicationWindow::sendThumbnail(int maxWidth, int maxHeight)
{
    auto setThumbnail = dwmFunction<SetThumbnail>(dwm_.get(), "DwmSetIconicThumbnail");
    RECT frame{};
    if (!setThumbnail || !main_ || !GetWindowRect(main_, &frame) || maxWidth <= 0 || maxHeight <= 0)
        return;
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (width <= 0 || height <= 0)
        return;
    const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
    const int thumbWidth = std::max(1, int(width * scale)), thumbHeight = std::max(1, int(height * scale));

    HDC screen = GetDC(nullptr);
    HDC full = CreateCompatibleDC(screen);
    HDC small = CreateCompatibleDC(screen);
    OwnedBitmap picture(CreateCompatibleBitmap(screen, width, height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = thumbWidth;
    info.bmiHeader.biHeight = -thumbHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    OwnedBitmap thumbnail(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (picture && thumbnail && bits) {
        const HGDIOBJ oldFull = SelectObject(full, picture.get());
        const HGDIOBJ oldSmall = SelectObject(small, thumbnail.get());
        PrintWindow(main_, full, 0);
        SetStretchBltMode(small, HALFTONE);
        StretchBlt(small, 0, 0, thumbWidth, thumbHeight, full, 0, 0, width, height, SRCCOPY);
        GdiFlush();
        // GDI leaves the alpha at zero, which the window manager would show as clear.
        auto *pixel = static_cast<std::uint32_t *>(bits);
        for (int i = 0; i < thumbWidth * thumbHeight; ++i)
            pixel[i] |= 0xFF000000u;
        SelectObject(small, oldSmall);
        SelectObject(full, oldFull);
        setThumbnail(hwnd_, thumbnail.get(), 0);
    }
    DeleteDC(small);
    DeleteDC(full);
    ReleaseDC(nullptr, screen);
}
