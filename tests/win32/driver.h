// SPDX-License-Identifier: MIT
// The driver's hands and eyes on the real zovryn.exe: the game's process and
// its windows, real input through SendInput, and the controls read back.
// UTF-8 and UTF-16 as the program itself converts them (win32/text.h).
#pragma once

#include "battle_view.h"
#include "form_table.h"
#include "message_box_text.h"
#include "text.h"
#include "transcript.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace drive {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};


inline void check(bool condition, const std::string &what)
{
    if (!condition)
        throw Failure(what);
}

// Polls until the condition holds; every wait has its own limit.
inline bool waitFor(const std::function<bool()> &done, DWORD timeoutMs = 15000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline)
            return false;
        Sleep(5);
    }
    return true;
}

inline std::wstring textOf(HWND window)
{
    wchar_t buffer[4096] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 2000,
                        &result);
    return buffer;
}

inline void setText(HWND window, const wchar_t *text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000, &result);
}

inline LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, 2000, &result);
    return static_cast<LRESULT>(result);
}

// Real input, as the keyboard and mouse give it.
inline void keys(const std::vector<WORD> &pressed)
{
    std::vector<INPUT> inputs;
    for (WORD key : pressed) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(pressed); key != std::rend(pressed); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline void key(WORD vk) { keys({vk}); }

// The pointer to a place of the screen, as an absolute move; returns the
// move's input, for a press or a release there.
inline INPUT moveTo(int x, int y)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // The system takes a normalized place to pixels as dx * width / 65536,
    // rounding down: the smallest dx that lands on x, or the pointer falls a
    // pixel short.
    input.mi.dx = (x * 65536 + width - 1) / width;
    input.mi.dy = (y * 65536 + height - 1) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
    POINT at{};
    check(waitFor([&] { return GetCursorPos(&at) && at.x == x && at.y == y; }, 2000),
          "the pointer went to " + std::to_string(at.x) + "," + std::to_string(at.y) + ", not to " +
              std::to_string(x) + "," + std::to_string(y));
    return input;
}

inline void clickAt(int x, int y)
{
    // The pointer arrives before it presses, as a hand's does. The press and
    // the release carry the place too: under Wine a late motion from the X
    // server can move the pointer back between them and the move.
    INPUT inputs[2] = {moveTo(x, y), {}};
    inputs[1] = inputs[0];
    inputs[0].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

inline void click(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline const wchar_t *const sentinel = L"(the driver waits for this line to change)";


class Game {
public:
    Game(const std::wstring &exe, const std::wstring &folder)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + exe + L"\"";
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                            &startup, &process_))
            throw Failure("cannot start " + narrow(exe));
    }
    ~Game()
    {
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    DWORD pid() const { return process_.dwProcessId; }

    // The visible top-level window of the program with that class, or null.
    HWND window(const wchar_t *className) const
    {
        struct Search {
            DWORD pid;
            const wchar_t *className;
            HWND found;
        } search{process_.dwProcessId, className, nullptr};
        EnumWindows(
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                wchar_t name[64] = {};
                GetClassNameW(hwnd, name, 64);
                if (pid == s->pid && IsWindowVisible(hwnd) && std::wstring(name) == s->className) {
                    s->found = hwnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND waitWindow(const wchar_t *className, DWORD timeoutMs = 60000) const
    {
        HWND found = nullptr;
        waitFor([&] { return (found = window(className)) != nullptr; }, timeoutMs);
        check(found != nullptr, "no " + narrow(className) + " window appeared");
        return found;
    }

    bool exited(DWORD timeoutMs) const { return WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0; }
    DWORD exitCode() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }
    DWORD thread() const { return process_.dwThreadId; }
    HANDLE process() const { return process_.hProcess; }

    // The program's windows that get a taskbar button by the Windows rule:
    // visible and unowned, or marked as an application window; never a tool window.
    std::vector<HWND> taskbarWindows() const
    {
        struct Search {
            DWORD pid;
            std::vector<HWND> found;
        } search{process_.dwProcessId, {}};
        EnumWindows(
            [](HWND hwnd, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                DWORD pid = 0;
                GetWindowThreadProcessId(hwnd, &pid);
                const LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
                const bool button = IsWindowVisible(hwnd) && (!GetWindow(hwnd, GW_OWNER) || (ex & WS_EX_APPWINDOW))
                    && !(ex & WS_EX_TOOLWINDOW);
                if (pid == s->pid && button)
                    s->found.push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND focus() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }
    HWND active() const
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndActive : nullptr;
    }

private:
    PROCESS_INFORMATION process_{};
};

class Battle {
public:
    explicit Battle(Game &game) : game_(game), main_(game.waitWindow(L"Tindex"))
    {
        // The first frame is up once the window answers; give it the input.
        SetForegroundWindow(main_);
        check(waitFor([&] { return game_.active() == main_; }), "the battle window is not active");
    }

    HWND main() const { return main_; }
    HWND control(const char *name) const { return GetDlgItem(main_, form::control_id(form::index, name)); }
    HWND about() const { return game_.window(L"TAboutBox"); }
    HWND inAbout(const char *name) const
    {
        return GetDlgItem(about(), form::control_id(form::AboutBox, name));
    }

    std::string focusName() const
    {
        HWND focus = game_.focus();
        for (const form::Form *f : {&form::index, &form::AboutBox}) {
            HWND top = f == &form::index ? main_ : about();
            for (std::size_t i = 0; top && i < f->control_count; ++i) {
                if (GetDlgItem(top, form::first_control_id + int(i)) == focus)
                    return f->controls[i].name;
            }
        }
        return "(none)";
    }

    void expectFocus(const std::string &name)
    {
        // A limit for a loaded machine, where the window manager may take seconds.
        const bool there = waitFor([&] { return focusName() == name; }, 15000);
        check(there, "focus on " + focusName() + ", not " + name);
    }

    // Until the press or command has run: every one of them writes user_log.
    void whileUserLogChanges(const std::function<void()> &action)
    {
        HWND log = control("user_log");
        setText(log, sentinel);
        action();
        check(waitFor([&] { return textOf(log) != sentinel; }), "user_log did not change");
    }

    void choose(const char *selector, int index)
    {
        HWND box = control(selector);
        if (ask(box, CB_GETCURSEL) == index)
            return;
        check(index >= 0, std::string("a choice in ") + selector + " cannot be taken back");
        click(box);
        if (!waitFor([&] { return ask(box, CB_GETDROPPEDSTATE) != 0; })) {
            wchar_t active[64] = {};
            GetClassNameW(game_.active(), active, 64);
            throw Failure(std::string(selector) + " did not open; the active window is " + narrow(active)
                          + ", the focus on " + focusName());
        }
        key(VK_HOME);
        for (int i = 0; i < index; ++i)
            key(VK_DOWN);
        key(VK_RETURN);
        check(waitFor([&] { return ask(box, CB_GETCURSEL) == index && !ask(box, CB_GETDROPPEDSTATE); }),
              std::string(selector) + " did not take item " + std::to_string(index));
    }

    void press() { whileUserLogChanges([&] { click(control("Ok")); }); }

    // The one taskbar button's window: the application's, captioned by the
    // program file's name; both windows are owned by it.
    HWND application(const std::string &caption = "zovryn") const
    {
        const std::vector<HWND> buttons = game_.taskbarWindows();
        check(buttons.size() == 1, std::to_string(buttons.size()) + " windows get a taskbar button, not one");
        const std::string shown = narrow(textOf(buttons[0]));
        check(shown == caption, "the taskbar button says \"" + shown + "\", not \"" + caption + "\"");
        check(GetWindow(main_, GW_OWNER) == buttons[0], "the battle window is not the application's");
        RECT r;
        GetWindowRect(buttons[0], &r);
        check(r.right == r.left && r.bottom == r.top, "the application window has a size");
        return buttons[0];
    }

private:
    Game &game_;
    HWND main_;
};


} // namespace drive
