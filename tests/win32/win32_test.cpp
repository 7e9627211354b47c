// SPDX-License-Identifier: MIT
// The Windows front end's own helpers, under Wine: the DPI calls newer Windows
// has and older Windows lacks, and paths of any length.
#include "dpi.h"
#include "form_window.h"
#include "system_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

FARPROC nothing(const wchar_t *, const char *)
{
    return nullptr;
}

UINT WINAPI windowAt144(HWND)
{
    return 144;
}

HRESULT WINAPI monitorAt120(HMONITOR, int, UINT *x, UINT *y)
{
    *x = *y = 120;
    return S_OK;
}

// Windows 8.1: the monitor's DPI, but nothing that asks the window.
FARPROC windows81(const wchar_t *module, const char *name)
{
    if (std::wstring_view(module) == L"shcore.dll" && std::strcmp(name, "GetDpiForMonitor") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&monitorAt120));
    return nullptr;
}

FARPROC windows10(const wchar_t *module, const char *name)
{
    if (std::wstring_view(module) == L"user32.dll" && std::strcmp(name, "GetDpiForWindow") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&windowAt144));
    return windows81(module, name);
}

} // namespace

TEST(Dpi, WithoutTheNewerCallsTheSystemDpiServesEveryWindow)
{
    const DpiFunctions windows7(&nothing);
    const UINT dpi = systemDpi();
    EXPECT_EQ(windows7.forWindow(GetDesktopWindow()), dpi);

    RECT frame{0, 0, 400, 300}, expected = frame;
    ASSERT_TRUE(windows7.adjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi));
    ASSERT_TRUE(AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, 0));
    EXPECT_TRUE(EqualRect(&frame, &expected));

    EXPECT_EQ(windows7.systemMetric(SM_CYEDGE, dpi), GetSystemMetrics(SM_CYEDGE));
    EXPECT_EQ(windows7.systemMetric(SM_CXVSCROLL, 2 * dpi), 2 * GetSystemMetrics(SM_CXVSCROLL));
}

TEST(Dpi, EachVersionAsksWhatItHas)
{
    EXPECT_EQ(DpiFunctions(&windows81).forWindow(GetDesktopWindow()), 120u);
    EXPECT_EQ(DpiFunctions(&windows10).forWindow(GetDesktopWindow()), 144u);
    // Wine has every call, as Windows 10 does: the program's own lookup finds them.
    EXPECT_GT(dpiFunctions().forWindow(GetDesktopWindow()), 0u);
}

TEST(Paths, TheProgramsPathAndTitleWhateverTheirLength)
{
    const std::wstring path = programPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.size() - std::wcslen(L"\\win32_tests.exe")), L"\\win32_tests.exe");
    EXPECT_EQ(path.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(applicationTitle(), L"win32_tests");
    if (std::getenv("ZOVRYN_LONG_PATH")) {
        EXPECT_GT(path.size(), std::size_t(MAX_PATH)) << "run from a short folder";
    }

    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    EXPECT_EQ(currentDirectory(), here);
    EXPECT_EQ(folderOf(L"C:\\Games\\Zovryn\\zovryn.exe"), L"C:\\Games\\Zovryn\\");
}
