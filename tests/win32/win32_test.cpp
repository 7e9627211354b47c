// SPDX-License-Identifier: MIT
// The Windows front end's own helpers, under Wine: the DPI calls newer Windows
// has and older Windows lacks, paths of any length, the error box, and the
// forms' neutral names in Windows' codes.
#include "dpi.h"
#include "application_title.h"
#include "error_box.h"
#include "form_codes.h"
#include "message_box_text.h"
#include "system_paths.h"
#include "text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Finds no function for any name asked, so a DpiFunctions built on it has to manage with its
// fallbacks alone.
FARPROC nothing(const wchar_t *, const char *)
{
    return nullptr;
}

// The fakes answer 144 and 120, two different figures, so a result shows which of them was asked.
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
    // Both the module and the name must match, so a call looked up in the wrong DLL counts as
    // absent.
    if (std::wstring_view(module) == L"shcore.dll" && std::strcmp(name, "GetDpiForMonitor") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&monitorAt120));
    return nullptr;
}

// Adds the window's call and passes other names on to windows81, so both DPI calls can be found
// here and a result of 144 shows that the window's own is preferred.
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

    // Both rectangles start as the same 400 by 300 client area, since each call below overwrites
    // its own with the outer frame.
    RECT frame{0, 0, 400, 300}, expected = frame;
    ASSERT_TRUE(windows7.adjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi));
    ASSERT_TRUE(AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, TRUE, 0));
    EXPECT_TRUE(EqualRect(&frame, &expected));

    EXPECT_EQ(windows7.systemMetric(SM_CYEDGE, dpi), GetSystemMetrics(SM_CYEDGE));
    // With no per-DPI metric to ask, the system's figure is scaled by the ratio of the DPIs: a bar
    // of 17 pixels at 96 has to be 34 at 192.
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
    // A std::wstring can hold null characters, so buffer space left uncut after the path would
    // show up here.
    EXPECT_EQ(path.find(L'\0'), std::wstring::npos);
    EXPECT_EQ(applicationTitle(), L"win32_tests");
    // The length is checked only when the variable is set, because it depends on the folder the
    // tests are run from.
    if (std::getenv("ZOVRYN_LONG_PATH")) {
        EXPECT_GT(path.size(), std::size_t(MAX_PATH)) << "run from a short folder";
    }

    wchar_t here[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, here);
    EXPECT_EQ(currentDirectory(), here);
    // The closing backslash stays, so a file name can be added directly.
    EXPECT_EQ(folderOf(L"C:\\Games\\Zovryn\\zovryn.exe"), L"C:\\Games\\Zovryn\\");
}

namespace {

// What the first error box of this program says, and the box closed: read by
// another thread while the box holds this one.
std::future<std::wstring> readErrorBox()
{
    // Needs a thread of its own: a deferred task would start only at get(), which is not reached
    // while the box is open.
    return std::async(std::launch::async, [] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        HWND box = nullptr;
        // #32770 is the window class of Windows dialogs, message boxes included; the title narrows
        // the search to this program's box.
        while (!(box = FindWindowW(L"#32770", applicationTitle().c_str()))) {
            if (std::chrono::steady_clock::now() > limit)
                return std::wstring(L"(no error box)");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The text is read before the box is told to close, while its window still exists.
        const std::wstring text = messageBoxText(box);
        // Acts as a click on OK, which lets showError return.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return text;
    });
}

} // namespace

TEST(ErrorBox, SaysTheErrorAsASentence)
{
    const std::pair<const char *, const wchar_t *> cases[] = {
        {"Звук не відкрився!", L"Звук не відкрився!."},
        {"Звук не відкрився.", L"Звук не відкрився."},
    };
    for (const auto &[error, said] : cases) {
        SCOPED_TRACE(error);
        // The reader must be started before showError, which holds this thread until the box is
        // closed.
        std::future<std::wstring> box = readErrorBox();
        showError(nullptr, error);
        EXPECT_EQ(box.get(), said);
    }
}

TEST(FormCodes, TheShortcutsAndColourRolesInWindowsTerms)
{
    const struct {
        form::Shortcut shortcut;
        BYTE flags;
        WORD key;
    } keys[] = {
        {{"F1", false, L"F1"}, FVIRTKEY, VK_F1},
        {{"F2", false, L"F2"}, FVIRTKEY, VK_F2},
        {{"X", true, L"Ctrl+X"}, FVIRTKEY | FCONTROL, 'X'},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.shortcut.key);
        const ACCEL a = accelerator(k.shortcut, 2001);
        EXPECT_EQ(a.fVirt, k.flags);
        EXPECT_EQ(a.key, k.key);
        EXPECT_EQ(a.cmd, 2001);
    }
    // A key with no known code throws, so a mistyped shortcut can't turn into a dead accelerator.
    EXPECT_THROW(accelerator({"Q1", false, L"Q1"}, 2001), std::logic_error);

    EXPECT_EQ(systemColour(form::Role::active_border), COLOR_ACTIVEBORDER);
    EXPECT_EQ(systemColour(form::Role::active_caption_gradient), COLOR_GRADIENTACTIVECAPTION);
    EXPECT_EQ(systemColour(form::Role::face), COLOR_BTNFACE);
    EXPECT_EQ(systemColour(form::Role::light), COLOR_3DLIGHT);
}
