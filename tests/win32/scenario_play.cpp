// SPDX-License-Identifier: MIT
// The scenarios a player plays: whole duels, the keyboard's ways and the cues.
#include "driver.h"
#include "scenarios.h"

namespace drive {
namespace {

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

} // namespace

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

namespace {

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


} // namespace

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

namespace {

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

} // namespace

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

} // namespace drive
