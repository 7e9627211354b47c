// SPDX-License-Identifier: MIT
// What Windows' screen readers listen for: the game's accessibility events, as a
// hook out of its process receives them on this thread's message loop.
#include "driver.h"
#include "scenarios.h"

namespace drive {
namespace {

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

} // namespace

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

} // namespace drive
