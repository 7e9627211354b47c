// SPDX-License-Identifier: MIT
// Drives the real zovryn.exe from outside, as a player would: it starts the
// program, clicks and types through SendInput into the foreground window, and
// reads every field back from the controls themselves. Each scenario prints
// what went wrong and exits non-zero on the first fault.
//
//   drive_zovryn duels   GAME.exe FOLDER whole_duel.tsv
//   drive_zovryn keys    GAME.exe FOLDER
//   drive_zovryn sounds  GAME.exe FOLDER whole_duel.tsv
//   drive_zovryn starts  GAME.exe FOLDER            (the window shows, then Ctrl+X)
//   drive_zovryn fault   GAME.exe FOLDER            (start-up must fail with a message box)
//   drive_zovryn play    GAME.exe FOLDER            (an action a line in, the state a line out)
#include "battle_view.h"
#include "form_table.h"
#include "message_box_text.h"
#include "transcript.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string narrow(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring widen(const std::string &text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

void check(bool condition, const std::string &what)
{
    if (!condition)
        throw Failure(what);
}

// Polls until the condition holds; every wait has its own limit.
bool waitFor(const std::function<bool()> &done, DWORD timeoutMs = 15000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline)
            return false;
        Sleep(5);
    }
    return true;
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[4096] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 2000,
                        &result);
    return buffer;
}

void setText(HWND window, const wchar_t *text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000, &result);
}

LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, 2000, &result);
    return static_cast<LRESULT>(result);
}

// Real input, as the keyboard and mouse give it.
void keys(const std::vector<WORD> &pressed)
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

void key(WORD vk) { keys({vk}); }

// The pointer to a place of the screen, as an absolute move; returns the
// move's input, for a press or a release there.
INPUT moveTo(int x, int y)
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

void clickAt(int x, int y)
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

void click(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

const wchar_t *const sentinel = L"(the driver waits for this line to change)";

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

std::vector<duel::transcript::Row> readTranscript(const std::wstring &path)
{
    std::ifstream file(path.c_str());
    check(file.good(), "cannot read " + narrow(path));
    try {
        return duel::transcript::read(file);
    } catch (const std::runtime_error &error) {
        throw Failure(error.what());
    }
}

// Where the text stands in the selector's items, as the form gives them; -1 for none.
int itemIndex(const char *selector, const std::string &text)
{
    const form::Control &c = form::index.controls[form::control_id(form::index, selector) - form::first_control_id];
    for (std::size_t i = 0; i < c.item_count; ++i) {
        if (widen(text) == c.items[i])
            return int(i);
    }
    return -1;
}

// One transcript row through the real controls; the fields checked afterwards.
void playRow(Battle &battle, const duel::transcript::Row &row)
{
    if (row.new_game) {
        battle.whileUserLogChanges([] { key(VK_F2); });
    } else {
        battle.choose("udar", itemIndex("udar", row.udar));
        battle.choose("zahist", itemIndex("zahist", row.zahist));
        battle.press();
    }
    for (const duel::Field field : duel::all_fields) {
        const std::string name(duel::control_name(field));
        const std::string shown = narrow(textOf(battle.control(name.c_str())));
        check(shown == row.field(field), "transcript line " + std::to_string(row.line) + ": " + name + " shows \""
                                             + shown + "\", not \"" + row.field(field) + "\"");
    }
}

void endWithCtrlX(Game &game)
{
    keys({VK_CONTROL, 'X'});
    check(game.exited(10000), "the program did not end");
    check(game.exitCode() == 0, "the program ended with " + std::to_string(game.exitCode()));
}

void duels(Game &game, const std::wstring &transcript)
{
    Battle battle(game);
    const auto rows = readTranscript(transcript);
    for (const duel::transcript::Row &row : rows)
        playRow(battle, row);
    std::printf("ok: %zu presses and new games match the transcript field by field\n", rows.size());
    // Ctrl+X in a log line closes the game rather than cutting the text.
    click(battle.control("user_log"));
    battle.expectFocus("user_log");
    endWithCtrlX(game);
    std::printf("ok: Ctrl+X in user_log ends the program with 0\n");
}

bool hasDefaultBorder(HWND button)
{
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void expectDefaultBorder(Battle &battle, const char *button)
{
    for (const char *each : {"Button1", "Button2", "Button3", "Button5", "OKButton"}) {
        const bool wanted = std::string(each) == button;
        check(waitFor([&] { return hasDefaultBorder(battle.inAbout(each)) == wanted; }),
              std::string(each) + (wanted ? " lacks" : " shows") + " the default border");
    }
}

// The top-level window a point of the screen shows.
HWND topAt(POINT point)
{
    HWND at = WindowFromPoint(point);
    return at ? GetAncestor(at, GA_ROOT) : nullptr;
}

// Every named control tells a screen reader its name through Active Accessibility.
void accessibleNames(const Battle &battle)
{
    int named = 0;
    for (std::size_t i = 0; i < form::index.control_count; ++i) {
        const form::Control &c = form::index.controls[i];
        if (!c.accessible_name)
            continue;
        IAccessible *object = nullptr;
        const HRESULT found = AccessibleObjectFromWindow(battle.control(c.name), DWORD(OBJID_CLIENT),
                                                         __uuidof(IAccessible), reinterpret_cast<void **>(&object));
        check(SUCCEEDED(found) && object, std::string("no accessible object for ") + c.name + ": error "
                                              + std::to_string(static_cast<unsigned long>(found)));
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        const HRESULT asked = object->get_accName(self, &name);
        const std::wstring said = SUCCEEDED(asked) && name ? std::wstring(name, SysStringLen(name)) : L"";
        SysFreeString(name);
        object->Release();
        check(said == c.accessible_name, std::string(c.name) + " is named \"" + narrow(said) + "\", not \""
                                             + narrow(c.accessible_name) + "\"");
        ++named;
    }
    check(named >= 10, "only " + std::to_string(named) + " controls have a name of their own"); // fields, selectors
    std::printf("ok: every edit box and selector tells a screen reader its own name\n");
}

bool fence(Game &game);

// Until the window manager has answered everything the game asked of it so far
// (a box shown or hidden, a state), and the game has taken those answers: the
// test that runs the driver makes the window manager's round trip when told.
void settle(Game &game)
{
    std::printf("zovryn-driver: settle\n");
    std::fflush(stdout);
    char line[64];
    check(std::fgets(line, sizeof line, stdin) && std::string(line).rfind("settled", 0) == 0,
          "no answer from the window manager's round trip");
    fence(game);
}

void keyboard(Game &game)
{
    Battle battle(game);
    accessibleNames(battle);
    const char *const order[] = {"Health_user_text", "health_user_boi_text", "user_udar_text", "udar_user_text",
                                 "health_comp_text", "health_comp_boi_text", "comp_udar_text", "udar_comp_text",
                                 "udar", "zahist", "Ok", "user_log", "comp_log"};
    battle.expectFocus(order[0]);
    for (std::size_t i = 1; i <= std::size(order); ++i) {
        key(VK_TAB);
        battle.expectFocus(order[i % std::size(order)]);
        // An edit box Tab comes to has its text selected, as a dialog's has.
        HWND now = battle.control(order[i % std::size(order)]);
        wchar_t kind[16] = {};
        GetClassNameW(now, kind, 16);
        const LRESULT selected = ask(now, EM_GETSEL), length = ask(now, WM_GETTEXTLENGTH);
        check(std::wstring(kind) != L"Edit" || (LOWORD(selected) == 0 && HIWORD(selected) == length),
              std::string("Tab to ") + order[i % std::size(order)] + " selected " + std::to_string(LOWORD(selected)) +
                  " to " + std::to_string(HIWORD(selected)) + " of its " + std::to_string(length) + " characters");
    }
    keys({VK_SHIFT, VK_TAB});
    battle.expectFocus("comp_log");
    std::printf("ok: Tab and Shift+Tab walk the design's order\n");

    // Enter in an edit box presses nothing; the Tab after it shows it was handled.
    HWND log = battle.control("user_log");
    setText(log, sentinel);
    key(VK_RETURN);
    key(VK_TAB);
    battle.expectFocus("Health_user_text");
    check(textOf(log) == sentinel, "Enter in comp_log pressed \"Ок!\"");
    for (int i = 0; i < 3; ++i)
        keys({VK_SHIFT, VK_TAB});
    battle.expectFocus("Ok");
    battle.whileUserLogChanges([] { key(VK_RETURN); });
    std::printf("ok: Enter presses \"Ок!\" only while it has the focus\n");

    // A second click on a button within the double-click time, made long here
    // for this session only, is a press of its own, which takes the focus too.
    const UINT doubleClick = GetDoubleClickTime();
    SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, 60000, nullptr, 0);
    battle.press();
    key(VK_TAB);
    battle.expectFocus("user_log");
    battle.press();
    battle.expectFocus("Ok");
    SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, doubleClick, nullptr, 0);
    std::printf("ok: a quick second click on \"Ок!\" presses it again and takes the focus\n");

    click(log);
    battle.expectFocus("user_log");
    battle.whileUserLogChanges([] { key(VK_F2); });
    check(textOf(log) == L"Ви розпочали нову гру. Приємної гри. :)", "F2 in user_log did not start a new game");

    key(VK_F1);
    HWND about = game.waitWindow(L"TAboutBox");
    check(waitFor([&] { return game.active() == about; }), "the About box is not active");
    battle.expectFocus("Button1");
    expectDefaultBorder(battle, "Button1");
    battle.application();
    std::printf("ok: F2 and F1 from an edit box; the About box opens with the focus on \"Автор\", which shows "
                "the default border; still one taskbar button\n");

    // The panes name what this build is made of, and nothing else.
    const std::wstring madeOf = textOf(battle.inAbout("avtor")) + textOf(battle.inAbout("thanks"));
    for (const wchar_t *used : {L"Win32 API", L"MCI", L"MinGW-w64", L"Wine", L"NSIS"})
        check(madeOf.find(used) != std::wstring::npos, "the About box does not name " + narrow(used));
    for (const wchar_t *notHere : {L"Qt", L"libsndfile", L"PulseAudio", L"Liberation", L"SoX", L"[win32]", L"[qt]"})
        check(madeOf.find(notHere) == std::wstring::npos, "the About box names " + narrow(notHere));

    // All four panes show at first, the author's on top.
    for (const char *pane : {"game", "help", "thanks", "avtor"})
        check(IsWindowVisible(battle.inAbout(pane)), std::string(pane) + " is hidden at the first opening");
    RECT paneArea;
    GetWindowRect(battle.inAbout("avtor"), &paneArea);
    const POINT middle{(paneArea.left + paneArea.right) / 2, (paneArea.top + paneArea.bottom) / 2};
    check(WindowFromPoint(middle) == battle.inAbout("avtor"), "avtor is not the pane on top");

    const auto onlyPane = [&](const char *shown) {
        for (const char *pane : {"game", "help", "thanks", "avtor"}) {
            const bool wanted = std::string(pane) == shown;
            check(waitFor([&] { return bool(IsWindowVisible(battle.inAbout(pane))) == wanted; }),
                  std::string(pane) + (wanted ? " is hidden" : " is shown") + " after choosing " + shown);
        }
    };
    key(VK_RETURN); // on "Автор"
    onlyPane("avtor");
    check(IsWindowVisible(about), "Enter on \"Автор\" closed the box");
    setText(log, sentinel);
    battle.whileUserLogChanges([] { key(VK_F2); });
    check(game.active() == about, "F2 took the About box out of the front");
    for (const char *button : {"Button2", "Button3", "Button5", "Button5"}) {
        click(battle.inAbout(button));
        onlyPane(button == std::string("Button2") ? "game" : button == std::string("Button3") ? "help" : "thanks");
    }
    key(VK_TAB); // from "Подяка!" past the hidden help pane
    battle.expectFocus("thanks");
    expectDefaultBorder(battle, "OKButton"); // no button has the focus
    std::printf("ok: the pane buttons leave one pane each, F2 works from the box, Tab skips hidden panes\n");

    // Where the box lies over the battle window, a click on the battle window
    // brings that in front; F1 brings the box back. Checked once the box has
    // been worked in, so that the window manager has long finished mapping it.
    RECT boxArea, mainArea, both;
    GetWindowRect(about, &boxArea);
    GetWindowRect(battle.main(), &mainArea);
    check(IntersectRect(&both, &boxArea, &mainArea), "the About box does not overlap the battle window here");
    const POINT overlap{(both.left + both.right) / 2, (both.top + both.bottom) / 2};
    check(topAt(overlap) == about, "the opened About box is not in front");
    click(battle.control("Health_user_text"));
    const bool raised = waitFor([&] { return topAt(overlap) == battle.main() && game.active() == battle.main(); });
    check(raised, "a click on the battle window leaves the About box in front of it");
    battle.expectFocus("Health_user_text");
    key(VK_F1);
    check(waitFor([&] { return topAt(overlap) == about && game.active() == about; }),
          "F1 did not bring the About box in front again");
    battle.expectFocus("thanks");
    std::printf("ok: a click on the battle window brings it in front of the box, F1 the box again\n");

    click(battle.inAbout("OKButton"));
    check(waitFor([&] { return !IsWindowVisible(about); }), "OK did not close the box");
    check(waitFor([&] { return game.active() == battle.main(); }), "the battle window is not active again");
    // The window manager's focus for the box it unmapped, late, would take the front from the box shown again.
    settle(game);
    key(VK_F1);
    check(waitFor([&] { return IsWindowVisible(about) && game.active() == about; }), "F1 did not reopen the box");
    settle(game);
    battle.expectFocus("OKButton");
    expectDefaultBorder(battle, "OKButton");
    onlyPane("thanks");
    key(VK_RETURN);
    check(waitFor([&] { return !IsWindowVisible(about); }), "Enter on OK did not close the box");
    std::printf("ok: reopened, the box keeps its pane and gives the focus back to OK\n");

    key(VK_F1);
    check(waitFor([&] { return game.active() == about; }), "F1 did not reopen the box");
    endWithCtrlX(game);
    std::printf("ok: Ctrl+X in the About box ends the program with 0\n");
}

// The harness records the sink and says when what the driver asked for has
// been heard: a line on standard input after each line the driver writes.
void tellAndWait(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    char answer[64];
    check(std::fgets(answer, sizeof answer, stdin) != nullptr, "the harness did not answer " + line);
}

// A cue asked for by the action, heard whole before the next.
void cue(const std::string &name, const std::function<void()> &action)
{
    tellAndWait("before: " + name);
    action();
    tellAndWait("cue: " + name);
}

void sounds(Game &game, const std::wstring &transcript)
{
    Battle battle(game);
    cue("Media1", [&] { battle.whileUserLogChanges([] { key(VK_F2); }); });
    const auto rows = readTranscript(transcript);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string &asked = rows[i].cues;
        if (asked.empty()) {
            playRow(battle, rows[i]);
            continue;
        }
        if (i + 2 == rows.size()) {
            // The last win is pressed again while its cue still sounds.
            tellAndWait("before: " + asked);
            playRow(battle, rows[i]);
            tellAndWait("sounding: " + asked);
            playRow(battle, rows[i + 1]);
            tellAndWait("cue: " + asked);
            ++i;
            continue;
        }
        cue(asked, [&] { playRow(battle, rows[i]); });
    }
    cue("Media3", [&] { battle.press(); }); // after it had played out
    endWithCtrlX(game);
}

// Across the top of the work area, as wide as it, the client area as tall as the
// controls reach; maximize and restore from the system menu change neither.
void checkPlacement(const Battle &battle, Game &game)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(battle.main(), MONITOR_DEFAULTTONEAREST), &monitor);
    RECT fitted, client;
    GetWindowRect(battle.main(), &fitted);
    GetClientRect(battle.main(), &client);
    const auto text = [](const RECT &r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x"
            + std::to_string(r.bottom - r.top);
    };
    check(client.bottom == 477, "the client area is " + text(client) + ", not 477 px tall, in a window at " + text(fitted));
    check(fitted.top == monitor.rcWork.top && fitted.left <= monitor.rcWork.left
              && fitted.right >= monitor.rcWork.right,
          "the window lies at " + text(fitted) + ", not across the top of " + text(monitor.rcWork));
    for (WPARAM command : {WPARAM(SC_RESTORE), WPARAM(SC_MAXIMIZE), WPARAM(SC_RESTORE)}) {
        // The window manager's answer to the state before, late, would take it back.
        settle(game);
        PostMessageW(battle.main(), WM_SYSCOMMAND, command, 0);
        // The state first: the unchanged place alone could be read too early.
        check(waitFor([&] { return bool(IsZoomed(battle.main())) == (command == SC_MAXIMIZE); }),
              "the window did not take the state asked for");
        RECT now;
        check(waitFor([&] { return GetWindowRect(battle.main(), &now) && EqualRect(&now, &fitted); }),
              "after a restore or maximize the window lies at " + text(now) + ", not " + text(fitted));
    }
    std::printf("ok: the window spans the top of the work area, 477 px of client area, through maximize and restore\n");
}

// One application: minimizing the battle window takes the program, the About
// box with it, to its taskbar button; restoring brings both back as they were,
// and the button's "Close window" ends the game.
// Every control of the form's description is a window of its own in the form's window.
void checkEveryControl(const form::Form &f, HWND top)
{
    for (std::size_t i = 0; i < f.control_count; ++i)
        check(GetDlgItem(top, form::control_id(f, f.controls[i].name)) != nullptr,
              std::string(f.name) + " has no " + f.controls[i].name);
}

void checkApplication(Battle &battle, Game &game)
{
    HWND app = battle.application();
    key(VK_F1);
    HWND about = game.waitWindow(L"TAboutBox");
    check(waitFor([&] { return game.active() == about; }), "the About box is not active");
    checkEveryControl(form::AboutBox, about);
    RECT placed;
    GetWindowRect(battle.main(), &placed);
    PostMessageW(battle.main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    check(waitFor([&] { return IsIconic(app) && !IsWindowVisible(battle.main()) && !IsWindowVisible(about); }),
          "minimizing the battle window did not minimize the program");
    PostMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT now{};
    check(waitFor([&] {
              return !IsIconic(app) && IsWindowVisible(battle.main()) && IsWindowVisible(about)
                  && GetWindowRect(battle.main(), &now) && EqualRect(&now, &placed) && game.active() == about;
          }),
          "restored, the program did not come back as it was");
    battle.application();
    std::printf("ok: one taskbar button, \"zovryn\"; minimized and restored as one program, placement kept\n");
    PostMessageW(app, WM_SYSCOMMAND, SC_CLOSE, 0);
    check(game.exited(10000), "the taskbar's close did not end the program");
    check(game.exitCode() == 0, "the program ended with " + std::to_string(game.exitCode()));
    std::printf("ok: the taskbar button's close ends the game with 0\n");
}

// A part of a window as it is on the screen now, by colour: how many pixels
// of each. (The screen's, as another process's window shows there.)
std::map<COLORREF, int> colours(HWND window, RECT part)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&part), 2);
    HDC screen = GetDC(nullptr);
    std::map<COLORREF, int> counts;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x)
            ++counts[GetPixel(screen, x, y)];
    ReleaseDC(nullptr, screen);
    return counts;
}

COLORREF commonest(const std::map<COLORREF, int> &colours)
{
    auto most = colours.begin();
    for (auto c = colours.begin(); c != colours.end(); ++c)
        if (c->second > most->second)
            most = c;
    return most->first;
}

// The rightmost column of a label's pixels on the screen that is not its
// background (its commonest colour), from its left edge; -1 for none.
int inkRight(HDC screen, HWND label, int width)
{
    RECT r;
    GetWindowRect(label, &r);
    const int height = r.bottom - r.top;
    const COLORREF background = commonest(colours(label, RECT{0, 0, width, height}));
    for (int x = width - 1; x >= 0; --x)
        for (int y = 0; y < height; ++y)
            if (GetPixel(screen, r.left + x, r.top + y) != background)
                return x;
    return -1;
}

// Every label's text is drawn whole at the width the program gave it: made
// wider, the label shows no more of it.
void checkLabelsWhole(const Battle &battle)
{
    HDC screen = GetDC(nullptr);
    int labels = 0;
    for (std::size_t i = 0; i < form::index.control_count; ++i) {
        const form::Control &c = form::index.controls[i];
        HWND label = battle.control(c.name);
        if (c.kind != form::Kind::label || !label || GetWindowTextLengthW(label) == 0)
            continue;
        RECT r;
        GetWindowRect(label, &r);
        const int width = r.right - r.left, height = r.bottom - r.top, wider = width + 64;
        // On top of its neighbours, widened and not, then back in its place among them.
        HWND above = GetWindow(label, GW_HWNDPREV);
        const auto drawnAt = [&](int w, HWND after) {
            SetWindowPos(label, after, 0, 0, w, height, SWP_NOMOVE | SWP_NOACTIVATE);
            RedrawWindow(battle.main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            GdiFlush();
            return inkRight(screen, label, w);
        };
        const int whole = drawnAt(wider, HWND_TOP), own = drawnAt(width, HWND_TOP);
        drawnAt(width, above ? above : HWND_TOP);
        check(own >= 0, std::string("the label ") + c.name + " shows no text");
        check(whole == own, std::string("the label ") + c.name + "'s text is cut: its ink ends at " +
                                std::to_string(own) + " px of " + std::to_string(width) + ", wider at " +
                                std::to_string(whole));
        ++labels;
    }
    ReleaseDC(nullptr, screen);
    check(labels > 0, "no label with text");
    std::printf("ok: %d labels draw their text whole\n", labels);
}

HWND droppedList(Game &game);

// A selector's zone, the first too, is lit when chosen: on its face while it
// has the focus, and in its dropped list, its text drawn on the highlight
// alone: no more pixels of the highlight's text colour than the same item
// shows of the text colour once another is lit.
void checkSelectorLit(Battle &battle, Game &game)
{
    HWND udar = battle.control("udar");
    battle.choose("udar", 0);
    battle.expectFocus("udar");
    // The face left of the button, inside the border (GetComboBoxInfo would
    // hand the other process a pointer of ours).
    RECT face{};
    GetClientRect(udar, &face);
    InflateRect(&face, -3, -3);
    face.right -= GetSystemMetrics(SM_CXVSCROLL);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    check(commonest(colours(udar, face)) == highlight, "a focused selector's first zone is not lit");
    key(VK_F4);
    check(waitFor([&] { return ask(udar, CB_GETDROPPEDSTATE) != 0 && droppedList(game); }), "udar's list did not drop");
    HWND list = droppedList(game);
    RECT first{};
    ask(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    std::map<COLORREF, int> lit = colours(list, first);
    key(VK_DOWN);
    check(waitFor([&] { return ask(udar, CB_GETCURSEL) == 1; }), "udar's list did not light its second zone");
    std::map<COLORREF, int> unlit = colours(list, first);
    key(VK_ESCAPE);
    check(waitFor([&] { return ask(udar, CB_GETDROPPEDSTATE) == 0; }), "udar's list did not close");
    const int shown = lit[GetSysColor(COLOR_HIGHLIGHTTEXT)], unlitText = unlit[GetSysColor(COLOR_WINDOWTEXT)];
    check(commonest(lit) == highlight, "the lit first zone of a dropped list is not on the highlight");
    check(shown > 0 && shown <= unlitText, "a lit zone shows " + std::to_string(shown) +
                                               " px of the highlight's text colour, the same unlit " +
                                               std::to_string(unlitText) + " px of the text colour");
    std::printf("ok: a selector's first zone is lit on its face and in its list, its text on the highlight\n");
}

// The window's face between its controls is painted in the colour its labels
// stand on: a corner of the client area far from every control, after a
// redraw that erases it.
void checkFace(const Battle &battle)
{
    HWND label = nullptr;
    for (std::size_t i = 0; i < form::index.control_count && !label; ++i)
        if (form::index.controls[i].kind == form::Kind::label)
            label = battle.control(form::index.controls[i].name);
    check(label != nullptr, "no label");
    RECT area{}, corner{};
    GetClientRect(label, &area);
    const COLORREF stands = commonest(colours(label, area));
    GetClientRect(battle.main(), &corner);
    corner.left = corner.right - 8;
    corner.top = corner.bottom - 8;
    RedrawWindow(battle.main(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const COLORREF face = commonest(colours(battle.main(), corner));
    check(face == stands, "the window's face is " + std::to_string(face) + ", its labels stand on " +
                              std::to_string(stands));
    std::printf("ok: the window's face is the colour its labels stand on\n");
}

void starts(Game &game)
{
    Battle battle(game);
    std::printf("ok: the window is up\n");
    checkEveryControl(form::index, battle.main());
    checkPlacement(battle, game);
    checkLabelsWhole(battle);
    checkSelectorLit(battle, game);
    checkFace(battle);
    checkApplication(battle, game);
}

// Start-up must fail: a message box, no battle window, a non-zero exit.
void fault(Game &game)
{
    HWND box = game.waitWindow(L"#32770");
    check(game.window(L"Tindex") == nullptr, "the battle window is shown");
    const std::wstring text = messageBoxText(box);
    std::printf("caption: %s\nmessage: %s\n", narrow(textOf(box)).c_str(), narrow(text).c_str());
    SetForegroundWindow(box);
    waitFor([&] { return game.active() == box; });
    key(VK_RETURN);
    check(game.exited(10000), "the program did not end after its message");
    check(game.window(L"Tindex") == nullptr, "a battle window was shown");
    std::printf("exit: %lu\n", game.exitCode());
}

// -- The random player's hands and eyes: it is told an action a line, does it
// through real input, and answers with everything a player can see, as JSON.

std::string quoted(const std::wstring &text)
{
    std::string out = "\"";
    for (const char c : narrow(text)) {
        if (c == '"' || c == '\\')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

std::string rectText(const RECT &r)
{
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + ","
        + std::to_string(r.bottom - r.top) + "]";
}

// The game's thread has taken every input sent so far: a key no control knows
// is sent last, and a message hook in the game's thread (fence_hook.dll, beside
// the driver) signals once that thread takes the key's release from its queue.
// False when the game ended instead.
// Where the hook in the game's thread writes, at each fence, where the menus
// are and which is open (see fence_hook.cpp); nothing before the first fence.
HANDLE menuMapping()
{
    static HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                               L"zovryn-driver-menu");
    return mapping;
}

std::string menuGeometry()
{
    static const char *const view = static_cast<const char *>(MapViewOfFile(menuMapping(), FILE_MAP_READ, 0, 0, 0));
    return view ? std::string(view, strnlen(view, 4096)) : std::string();
}

bool fence(Game &game)
{
    check(menuMapping() != nullptr, "cannot make the menus' mapping: error " + std::to_string(GetLastError()));
    static HANDLE taken = CreateEventW(nullptr, FALSE, FALSE, L"zovryn-driver-fence");
    static HHOOK hook = [&] {
        HMODULE module = LoadLibraryW(L"fence_hook.dll");
        // Through void *: a FARPROC's type is not the hook's.
        const auto proc = module ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void *>(
                                       GetProcAddress(module, "fenceHook"))) : nullptr;
        return proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, module, game.thread()) : nullptr;
    }();
    check(taken && hook, "cannot hook the game's messages: error " + std::to_string(GetLastError()));
    ResetEvent(taken);
    keys({VK_F24});
    const HANDLE either[] = {taken, game.process()};
    const DWORD woke = WaitForMultipleObjects(2, either, FALSE, 15000);
    check(woke == WAIT_OBJECT_0 || woke == WAIT_OBJECT_0 + 1, "the game did not take its input");
    return woke == WAIT_OBJECT_0;
}

void namedKey(const std::string &name)
{
    static const std::pair<const char *, std::vector<WORD>> table[] = {
        {"Tab", {VK_TAB}}, {"Shift+Tab", {VK_SHIFT, VK_TAB}}, {"Up", {VK_UP}}, {"Down", {VK_DOWN}},
        {"Left", {VK_LEFT}}, {"Right", {VK_RIGHT}}, {"Home", {VK_HOME}}, {"End", {VK_END}},
        {"Enter", {VK_RETURN}}, {"Space", {VK_SPACE}}, {"Escape", {VK_ESCAPE}}, {"F1", {VK_F1}}, {"F2", {VK_F2}},
        {"F10", {VK_F10}}, {"Alt", {VK_MENU}}, {"Ctrl+X", {VK_CONTROL, 'X'}}, {"a", {'A'}},
        {"Backspace", {VK_BACK}}, {"Delete", {VK_DELETE}}, {"F4", {VK_F4}}, {"Alt+Down", {VK_MENU, VK_DOWN}},
    };
    for (const auto &[known, pressed] : table) {
        if (name == known) {
            keys(pressed);
            return;
        }
    }
    throw Failure("no key " + name);
}

// The dropped list of a selector: a popup of the game's thread. Asked of the
// selector (GetComboBoxInfo), Wine would hand its pointer to the other process.
HWND droppedList(Game &game)
{
    HWND found = nullptr;
    EnumThreadWindows(
        game.thread(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(hwnd, name, 32);
            if (IsWindowVisible(hwnd) && std::wstring(name) == L"ComboLBox") {
                *reinterpret_cast<HWND *>(data) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string stateOf(Battle &battle, Game &game)
{
    std::string out = "{\"fields\":{";
    const char *const fields[] = {"Health_user_text", "health_user_boi_text", "udar_user_text", "health_comp_text",
                                  "health_comp_boi_text", "udar_comp_text", "user_log", "comp_log"};
    // The texts as last read: a field's first visible character is asked only
    // of those written since, which are all the player checks, and each
    // question is a round trip to the game's thread.
    static std::map<std::string, std::wstring> before;
    std::string scrolled;
    const auto add = [](std::string &to, const char *name) { to += (to.empty() ? "\"" : ",\"") + std::string(name) + "\""; };
    for (const char *name : fields) {
        const HWND field = battle.control(name);
        const std::wstring text = textOf(field);
        out += std::string(name == fields[0] ? "" : ",") + "\"" + name + "\":" + quoted(text);
        if (before[name] != text && ask(field, EM_GETFIRSTVISIBLELINE) > 0)
            add(scrolled, name);
        before[name] = text;
    }
    out += "}";
    std::string list = "null", lit = "null", geometry;
    for (const char *selector : {"udar", "zahist"}) {
        HWND box = battle.control(selector);
        out += ",\"" + std::string(selector) + "\":" + std::to_string(static_cast<int>(ask(box, CB_GETCURSEL)));
        if (!ask(box, CB_GETDROPPEDSTATE))
            continue;
        list = "\"" + std::string(selector) + "\"";
        const HWND dropped = droppedList(game);
        lit = std::to_string(static_cast<int>(ask(dropped, LB_GETCURSEL)));
        geometry += ",\"items_" + std::string(selector) + "\":[";
        const int count = static_cast<int>(ask(box, CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            RECT item{};
            ask(dropped, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            MapWindowPoints(dropped, nullptr, reinterpret_cast<POINT *>(&item), 2);
            geometry += (i ? "," : "") + rectText(item);
        }
        RECT whole;
        GetWindowRect(dropped, &whole);
        geometry += "],\"list_" + std::string(selector) + "\":" + rectText(whole);
    }
    out += ",\"list\":" + list + ",\"lit\":" + lit;
    // The buttons drawn with the default border.
    std::string defaults;
    for (const form::Form *f : {&form::index, &form::AboutBox}) {
        HWND top = f == &form::index ? battle.main() : battle.about();
        if (!top || !IsWindowVisible(top))
            continue;
        for (std::size_t i = 0; i < f->control_count; ++i) {
            // Only the buttons are looked up: under Wine each lookup walks the window's children.
            if (f->controls[i].kind != form::Kind::push_button)
                continue;
            HWND control = GetDlgItem(top, form::first_control_id + int(i));
            if (IsWindowVisible(control) && hasDefaultBorder(control))
                add(defaults, f->controls[i].name);
        }
    }
    out += ",\"default\":[" + defaults + "],\"scrolled\":[" + scrolled + "]";
    HWND about = battle.about();
    const bool shown = about && IsWindowVisible(about);
    out += std::string(",\"about\":") + (shown ? "true" : "false");
    // The box's X window, whose WM_STATE says when the window manager has
    // taken its showing or hiding (and given the focus with it).
    if (about)
        out += ",\"x_about\":" + std::to_string(reinterpret_cast<uintptr_t>(GetPropW(about, L"__wine_x11_whole_window")));
    HWND active = game.active();
    out += ",\"front\":" + std::string(active == battle.main() ? "\"index\"" : active && active == about ? "\"AboutBox\"" : "null");
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(game.thread(), &thread);
    out += std::string(",\"menu\":") + ((thread.flags & GUI_POPUPMENUMODE) ? "\"popup\""
                                          : (thread.flags & GUI_INMENUMODE) ? "\"bar\"" : "null");
    const std::string focus = battle.focusName();
    out += ",\"focus\":\"" + (focus == "(none)" ? std::string() : focus) + "\"";
    if (shown) {
        out += ",\"panes\":[";
        bool first = true;
        for (const char *pane : {"game", "help", "thanks", "avtor"}) {
            if (IsWindowVisible(battle.inAbout(pane))) {
                out += std::string(first ? "" : ",") + "\"" + pane + "\"";
                first = false;
            }
        }
        out += "]";
    } else {
        out += ",\"panes\":null";
    }
    const auto origin = [](HWND window) {
        POINT at{0, 0};
        ClientToScreen(window, &at);
        return "[" + std::to_string(at.x) + "," + std::to_string(at.y) + "]";
    };
    RECT mainArea;
    GetWindowRect(battle.main(), &mainArea);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(battle.main(), MONITOR_DEFAULTTONEAREST), &monitor);
    // A window's caption, as the system lays it out, clear of its buttons,
    // and its close box, the button at its right end.
    const auto caption = [](HWND window, const std::string &name) {
        TITLEBARINFO bar{};
        bar.cbSize = sizeof bar;
        GetTitleBarInfo(window, &bar);
        const int button = GetSystemMetricsForDpi(SM_CXSIZE, GetDpiForWindow(window));
        int buttons = 0;
        for (int i = 2; i <= 5; ++i) // minimize, maximize, help, close
            buttons += !(bar.rgstate[i] & STATE_SYSTEM_INVISIBLE);
        RECT clear = bar.rcTitleBar, close = bar.rcTitleBar;
        clear.right -= buttons * button;
        close.left = close.right - button;
        return ",\"" + name + "_caption\":" + rectText(clear) + ",\"" + name + "_close\":" + rectText(close);
    };
    geometry = "\"client\":" + origin(battle.main()) + ",\"battle\":" + rectText(mainArea)
        + ",\"scale\":" + std::to_string(GetDpiForWindow(battle.main()) / 96.0)
        + ",\"work_area\":" + rectText(monitor.rcWork) + caption(battle.main(), "battle") + geometry;
    if (const std::string menus = menuGeometry(); !menus.empty()) {
        const std::size_t end = menus.find('\n');
        geometry += "," + menus.substr(0, end);
        if (end != std::string::npos)
            out += "," + menus.substr(end + 1);
    }
    if (shown) {
        RECT box;
        GetWindowRect(about, &box);
        geometry += ",\"about_client\":" + origin(about) + ",\"about_box\":" + rectText(box) + caption(about, "about");
        out += ",\"about_at\":[" + std::to_string(box.left) + "," + std::to_string(box.top) + "]";
    }
    out += ",\"geometry\":{" + geometry + "}";
    out += ",\"time\":" + std::to_string(static_cast<double>(GetTickCount64()) / 1000.0) + "}";
    return out;
}

void play(Game &game)
{
    Battle battle(game);
    fence(game); // where the menus are, for the first state
    std::printf("%s\n", stateOf(battle, game).c_str());
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string action(line);
        while (!action.empty() && (action.back() == '\n' || action.back() == '\r'))
            action.pop_back();
        if (action.rfind("key ", 0) == 0) {
            namedKey(action.substr(4));
        } else if (action.rfind("click ", 0) == 0) {
            int x = 0, y = 0;
            check(std::sscanf(action.c_str() + 6, "%d %d", &x, &y) == 2, "a click needs a place: " + action);
            clickAt(x, y);
        } else if (action.rfind("hover ", 0) == 0) {
            int x = 0, y = 0;
            check(std::sscanf(action.c_str() + 6, "%d %d", &x, &y) == 2, "a hover needs a place: " + action);
            moveTo(x, y);
        } else if (action == "fence") {
            // No input: the game takes what has come since (the X server's
            // events for a window it mapped), and the state follows.
        } else if (action == "look") { // the state again, with no input
            std::fprintf(stderr, "zovryn-driver: state\n");
            std::fflush(stderr);
            std::printf("%s\n", stateOf(battle, game).c_str());
            std::fflush(stdout);
            continue;
        } else {
            throw Failure("no such action: " + action);
        }
        // Ctrl+X or a command of the menu ("Вихід") ends the game; Ctrl+X
        // under a dropped list's capture does not, and the game goes on.
        if (!fence(game)) {
            check(game.exited(15000), "the game took no input and did not end");
            std::printf("{\"ended\":{\"exited\":true,\"code\":%lu}}\n", game.exitCode());
            std::fflush(stdout);
            return;
        }
        // Under X the window manager's answer to an activation comes on its own
        // time: Wine deactivates on the focus leaving for the frame and activates
        // again when it comes back. The player sees the settled state.
        waitFor([&] { return game.active() != nullptr; });
        // What the game wrote to the standard error before this line (Wine's
        // trace of its MCI calls) has reached the harness once it reads the line.
        std::fprintf(stderr, "zovryn-driver: state\n");
        std::fflush(stderr);
        std::printf("%s\n", stateOf(battle, game).c_str());
        std::fflush(stdout);
    }
}

} // namespace

// What Windows' screen readers listen for: the game's accessibility events, as a
// hook out of its process receives them on this thread's message loop.
struct Heard {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
    std::wstring text; // the window's text as the event came
};
std::vector<Heard> heard;

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    heard.push_back({event, window, object, child, window ? textOf(window) : L""});
}

// Waits as waitFor does, handing the hook what has come meanwhile.
bool hearUntil(const std::function<bool()> &done, DWORD timeoutMs = 15000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (done())
            return true;
        if (GetTickCount64() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

std::string eventsText(std::size_t from)
{
    std::string out;
    for (std::size_t i = from; i < heard.size(); ++i) {
        wchar_t kind[32] = {};
        if (heard[i].window)
            GetClassNameW(heard[i].window, kind, 32);
        char code[16];
        std::snprintf(code, sizeof code, "0x%04lx", static_cast<unsigned long>(heard[i].event));
        out += std::string(i > from ? "; " : "") + code + " " + narrow(kind) + " " +
               std::to_string(heard[i].object) + "/" + std::to_string(heard[i].child) + " \"" +
               narrow(heard[i].text.substr(0, 40)) + "\"";
    }
    return out;
}

// An event a step must raise, on that window, with the text the window holds
// once the step is done.
struct Expected {
    DWORD event;
    HWND window;
};

constexpr DWORD live_region_changed = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED

// Runs the step and waits until its events have come, in order; fails with
// what did come when they do not.
void expectEvents(const std::string &what, const std::function<void()> &action,
                  const std::vector<Expected> &expected, std::size_t from = SIZE_MAX)
{
    if (from == SIZE_MAX)
        from = heard.size();
    action();
    std::size_t matched = 0, at = from;
    const bool raised = hearUntil([&] {
        for (; at < heard.size() && matched < expected.size(); ++at) {
            const Expected &e = expected[matched];
            if (heard[at].event != e.event || heard[at].window != e.window)
                continue;
            const std::wstring text = textOf(e.window);
            check(heard[at].text == text, what + ": the event came with \"" + narrow(heard[at].text) +
                                              "\", where the window shows \"" + narrow(text) + "\"");
            ++matched;
        }
        return matched == expected.size();
    });
    check(raised, what + ": " + std::to_string(expected.size() - matched) + " of its events not raised; came: " +
                      eventsText(from));
    std::printf("%s: %s\n", what.c_str(), eventsText(from).c_str());
}

void screenReaderEvents(Game &game)
{
    Battle battle(game);
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, onWinEvent, game.pid(), 0,
                                               WINEVENT_OUTOFCONTEXT);
    check(hook != nullptr, "no event hook");
    int announced = 0; // the live-region events the steps ask for; no other may come
    const auto focus = [&](const char *name, HWND window) {
        expectEvents(std::string("Tab to ") + name, [] { key(VK_TAB); }, {{EVENT_OBJECT_FOCUS, window}});
    };
    const auto press = [&](const std::string &what, const std::function<void()> &action, bool bothLines) {
        std::vector<Expected> lines{{live_region_changed, battle.control("user_log")}};
        if (bothLines)
            lines.push_back({live_region_changed, battle.control("comp_log")});
        announced += static_cast<int>(lines.size());
        expectEvents(what, action, lines);
    };
    // The fields walked: each focus on its field, with its whole text.
    const char *const fields[] = {"health_user_boi_text", "user_udar_text", "udar_user_text", "health_comp_text",
                                  "health_comp_boi_text", "comp_udar_text", "udar_comp_text"};
    for (const char *name : fields)
        focus(name, battle.control(name));
    focus("udar", battle.control("udar"));
    // A zone chosen on the closed list: the system's combo box tells it on
    // Windows (a value change); Wine's raises nothing, which is said, not failed.
    const std::size_t chose = heard.size();
    key(VK_DOWN);
    check(waitFor([&] { return textOf(battle.control("udar")) == L"В голову!"; }), "Down chose no zone");
    hearUntil([&] { return false; }, 0);
    const bool valueTold = std::any_of(heard.begin() + static_cast<std::ptrdiff_t>(chose), heard.end(),
                                       [](const Heard &h) { return h.event == EVENT_OBJECT_VALUECHANGE; });
    std::printf("info: the closed selector's new zone %s\n",
                valueTold ? "raised a value change" : "raised no value change under this system");
    focus("zahist", battle.control("zahist"));
    focus("Ok", battle.control("Ok"));
    // No guard: the reminder, on both lines and told once.
    press("Enter with no guard", [] { key(VK_RETURN); }, false);
    keys({VK_SHIFT, VK_TAB});
    battle.expectFocus("zahist");
    key(VK_DOWN);
    check(waitFor([&] { return textOf(battle.control("zahist")) == L"Голову"; }), "Down chose no guard");
    key(VK_TAB);
    battle.expectFocus("Ok");
    // Exchanges: both lines told, in reading order, each with its new text.
    for (int i = 0; i < 6; ++i)
        press(i % 2 ? "Space" : "Enter", [i] { key(i % 2 ? VK_SPACE : VK_RETURN); }, true);
    press("F2", [] { key(VK_F2); }, true);
    battle.expectFocus("Ok");
    // The About box: the focus in it, and each pane told as it shows.
    const std::size_t opened = heard.size();
    key(VK_F1);
    check(hearUntil([&] { return battle.about() != nullptr; }), "F1 showed no About box");
    expectEvents("F1", [] {}, {{EVENT_OBJECT_FOCUS, battle.inAbout("Button1")}}, opened);
    expectEvents("Tab in the About box", [] { key(VK_TAB); }, {{EVENT_OBJECT_FOCUS, battle.inAbout("Button2")}});
    ++announced;
    expectEvents("Space on its pane button", [] { key(VK_SPACE); }, {{live_region_changed, battle.inAbout("game")}});
    UnhookWinEvent(hook);
    const int told = static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                                    [](const Heard &h) { return h.event == live_region_changed; }));
    check(told == announced, std::to_string(told) + " live-region events, where the steps told " +
                                 std::to_string(announced) + ": one was raised twice or out of turn");
    std::printf("ok: every field's focus, every result line and every reminder raised its event\n");
}

int wmain(int argc, wchar_t **argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc < 4) {
        std::fprintf(stderr, "usage: drive_zovryn duels|keys|sounds|starts|fault|play|events GAME.exe FOLDER [TRANSCRIPT]\n");
        return 2;
    }
    const std::wstring scenario = argv[1];
    try {
        Game game(argv[2], argv[3]);
        if (scenario == L"duels" && argc > 4)
            duels(game, argv[4]);
        else if (scenario == L"keys")
            keyboard(game);
        else if (scenario == L"sounds" && argc > 4)
            sounds(game, argv[4]);
        else if (scenario == L"starts")
            starts(game);
        else if (scenario == L"fault")
            fault(game);
        else if (scenario == L"play")
            play(game);
        else if (scenario == L"events")
            screenReaderEvents(game);
        else
            throw Failure("no such scenario");
    } catch (const Failure &failure) {
        std::printf("FAIL: %s\n", failure.what());
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
