// SPDX-License-Identifier: MIT
// The scenarios of how the program looks and starts: its place, its colours and
// faces, its labels whole, and a start-up that fails.
#include "driver.h"
#include "scenarios.h"

namespace drive {
namespace {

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

} // namespace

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

} // namespace drive
