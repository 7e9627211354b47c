// SPDX-License-Identifier: MIT
// The per-monitor DPI functions of newer Windows, looked up at run time so that
// the program also loads on Windows 7 and 8.1, where older calls stand in.
#pragma once

#include <windows.h>

class DpiFunctions {
public:
    // Finds a function in a system DLL, or null; a test gives one that fails.
    using Lookup = FARPROC (*)(const wchar_t *module, const char *name);
    static FARPROC systemLookup(const wchar_t *module, const char *name);

    explicit DpiFunctions(Lookup lookup = systemLookup);

    // Windows 10 1607 asks the window; 8.1 its monitor; 7 has one DPI for all.
    UINT forWindow(HWND window) const;
    BOOL adjustWindowRect(RECT *rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) const;
    int systemMetric(int index, UINT dpi) const;

private:
    using ForWindow = UINT(WINAPI *)(HWND);
    using ForMonitor = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    using AdjustRect = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    using Metric = int(WINAPI *)(int, UINT);

    ForWindow forWindow_ = nullptr;
    ForMonitor forMonitor_ = nullptr;
    AdjustRect adjustRect_ = nullptr;
    Metric metric_ = nullptr;
};

// The one the program uses, looked up once.
const DpiFunctions &dpiFunctions();
// The DPI of the whole screen, which is every window's before Windows 8.1.
UINT systemDpi();
