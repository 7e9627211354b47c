// SPDX-License-Identifier: MIT
// Loaded into the game by the driver's message hook: it tells the driver, by a
// named event, that the game's thread has taken the driver's fence key from its
// queue, and so every input sent before it. First it writes where the menu bar's
// items are, which menu is open and where its entries are, into a mapping the
// driver made: the system keeps a menu in its own process, out of another's
// reach.
#include <windows.h>

#include <string>

namespace {

void addRect(std::string &out, bool first, const RECT &r)
{
    out += first ? "[" : ",[";
    for (const LONG v : {r.left, r.top, r.right - r.left, r.bottom - r.top}) {
        out += std::to_string(v);
        out += ',';
    }
    out.back() = ']';
}

BOOL CALLBACK findMenuWindow(HWND hwnd, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    if (IsWindowVisible(hwnd) && std::wstring(name) == L"#32768") {
        *reinterpret_cast<HWND *>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Two lines of a JSON object's members: the layout's, "tops":[...] and, with
// a menu of the bar open, "entries_N":[...], in the screen's pixels; then the
// state's, which menu is open (N or -1) and what is lit in the bar and in it.
std::string menuGeometry()
{
    static HWND main = nullptr;
    if (!IsWindow(main))
        main = FindWindowW(L"Tindex", nullptr);
    HMENU bar = main ? GetMenu(main) : nullptr;
    const int tops = bar ? GetMenuItemCount(bar) : 0;
    std::string out = "\"tops\":[";
    for (int i = 0; i < tops; ++i) {
        RECT r{};
        GetMenuItemRect(main, bar, UINT(i), &r);
        addRect(out, i == 0, r);
    }
    out += ']';
    HWND popup = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findMenuWindow, reinterpret_cast<LPARAM>(&popup));
    const HMENU shown = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    int open = -1;
    for (int i = 0; i < tops && shown; ++i)
        if (GetSubMenu(bar, i) == shown)
            open = i;
    if (open >= 0) {
        out += ",\"entries_";
        out += std::to_string(open);
        out += "\":[";
        const int entries = GetMenuItemCount(shown);
        for (int i = 0; i < entries; ++i) {
            RECT r{};
            GetMenuItemRect(nullptr, shown, UINT(i), &r);
            addRect(out, i == 0, r);
        }
        out += ']';
    }
    // What the menu loop lights: an item of the bar, an entry of the open menu.
    const auto lit = [](HMENU menu) {
        const int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i)
            if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_HILITE)
                return i;
        return -1;
    };
    out += "\n\"menu_open\":";
    out += std::to_string(open);
    out += ",\"menu_lit\":[";
    out += std::to_string(lit(bar));
    out += ',';
    out += std::to_string(open >= 0 ? lit(shown) : -1);
    out += ']';
    return out;
}

void publish(const std::string &text)
{
    // Mapped once: a fence comes after every action of the driver's.
    static char *const view = [] {
        HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, L"zovryn-driver-menu");
        return mapping ? static_cast<char *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    }();
    if (!view)
        return;
    const std::size_t room = 4095;
    const std::size_t n = text.size() < room ? text.size() : 0; // all or nothing
    CopyMemory(view, text.data(), n);
    view[n] = '\0';
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK fenceHook(int code, WPARAM removed, LPARAM message)
{
    const MSG *msg = reinterpret_cast<const MSG *>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_KEYUP && msg->wParam == VK_F24) {
        publish(menuGeometry());
        if (HANDLE taken = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"zovryn-driver-fence")) {
            SetEvent(taken);
            CloseHandle(taken);
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}
