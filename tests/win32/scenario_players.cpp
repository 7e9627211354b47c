// SPDX-License-Identifier: MIT
// The random player's hands and eyes: it is told an action a line, does it
// through real input, and answers with everything a player can see, as JSON.
#include "driver.h"
#include "scenarios.h"

namespace drive {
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

namespace {

std::string rectText(const RECT &r)
{
    char text[64];
    std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return text;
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

} // namespace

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

namespace {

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

} // namespace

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

namespace {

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
            geometry += i ? "," : "";
            geometry += rectText(item);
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
        char text[32];
        std::snprintf(text, sizeof text, "[%ld,%ld]", at.x, at.y);
        return std::string(text);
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

} // namespace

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

} // namespace drive
