// SPDX-License-Identifier: MIT
#include "dpi.h"

namespace {

template <typename Function> Function find(DpiFunctions::Lookup lookup, const wchar_t *module, const char *name)
{
    // A function pointer from GetProcAddress is called through its real type.
    return reinterpret_cast<Function>(reinterpret_cast<void *>(lookup(module, name)));
}

constexpr int effectiveDpi = 0; // MDT_EFFECTIVE_DPI

} // namespace

FARPROC DpiFunctions::systemLookup(const wchar_t *module, const char *name)
{
    // user32 is loaded already; shcore is loaded on first need and stays for
    // the process's life, as a system DLL does.
    HMODULE library = GetModuleHandleW(module);
    if (!library)
        library = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return library ? GetProcAddress(library, name) : nullptr;
}

DpiFunctions::DpiFunctions(Lookup lookup)
    : forWindow_(find<ForWindow>(lookup, L"user32.dll", "GetDpiForWindow")),
      forMonitor_(find<ForMonitor>(lookup, L"shcore.dll", "GetDpiForMonitor")),
      adjustRect_(find<AdjustRect>(lookup, L"user32.dll", "AdjustWindowRectExForDpi")),
      metric_(find<Metric>(lookup, L"user32.dll", "GetSystemMetricsForDpi"))
{
}

UINT DpiFunctions::forWindow(HWND window) const
{
    if (forWindow_)
        return forWindow_(window);
    UINT x = 0, y = 0;
    if (forMonitor_ && SUCCEEDED(forMonitor_(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), effectiveDpi, &x, &y)))
        return x;
    return systemDpi();
}

BOOL DpiFunctions::adjustWindowRect(RECT *rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) const
{
    if (adjustRect_)
        return adjustRect_(rect, style, menu, exStyle, dpi);
    // Before Windows 10 the frame is the system DPI's whatever the monitor.
    return AdjustWindowRectEx(rect, style, menu, exStyle);
}

int DpiFunctions::systemMetric(int index, UINT dpi) const
{
    if (metric_)
        return metric_(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

const DpiFunctions &dpiFunctions()
{
    static const DpiFunctions functions;
    return functions;
}

UINT systemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}
