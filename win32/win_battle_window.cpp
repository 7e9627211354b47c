// SPDX-License-Identifier: MIT
#include "win_battle_window.h"

#include "accessible_name.h"
#include "commands.h"

#include "dpi.h"
#include "form_codes.h"
#include "form_handler_names.h"
#include "monitor.h"

#include <algorithm>
#include <vector>

namespace {

// The window's own commands; the engine has the duel's.
constexpr form::Handler<Tindex> ownHandlers[] = {{"N2Click", &Tindex::N2Click}, {"N4Click", &Tindex::N4Click}};
static_assert(form::bindsEvery(form::handlers::index, duel::commands, ownHandlers),
              "a handler the battle window's form names is neither an engine command nor the window's own");

} // namespace

Tindex::Tindex(HINSTANCE instance, ApplicationWindow &application)
    : FormWindow(instance, form::index, WS_OVERLAPPEDWINDOW, 0, application.hwnd()), application_(application)
{
    bindHandlers();
    // The engine's controls are looked up once, so a form without one fails here.
    for (const duel::Field each : duel::all_fields)
        fields_[static_cast<std::size_t>(each)] = control(duel::control_name(each));
    for (const duel::Selector each : duel::all_selectors)
        selectors_[static_cast<std::size_t>(each)] = control(duel::control_name(each));

    std::vector<ACCEL> keys;
    for (std::size_t i = 0; i < form_.menu_count; ++i) {
        if (form_.menu[i].shortcut.key)
            keys.push_back(accelerator(form_.menu[i].shortcut,
                                       static_cast<WORD>(form::first_command_id + static_cast<int>(i))));
    }
    accelerators_.reset(CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size())));
    if (!accelerators_)
        throw std::runtime_error("cannot make the menu's shortcuts");

    for (const duel::SoundCue each : duel::all_cues) {
        auto cue = std::make_unique<MciCue>(hwnd());
        cue->open(widen(duel::cue_file(each)));
        cues_[static_cast<std::size_t>(each)] = std::move(cue);
    }
    SetFocus(firstTabStop());
}

std::function<void()> Tindex::handler(std::string_view name)
{
    return duel::handler_of(name, duel_, *this, ownHandlers);
}

void Tindex::show()
{
    ShowWindow(hwnd(), SW_SHOWMAXIMIZED);
    UpdateWindow(hwnd());
    SetFocus(firstTabStop());
}

// The frame lies across the top of the monitor's work area, as wide as it, with
// a client area only as tall as the controls reach.
RECT Tindex::fittedFrame() const
{
    const RECT area = monitorOf(hwnd()).rcWork;
    RECT frame{0, 0, 0, fittedClient().cy};
    dpiFunctions().adjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi());
    return {area.left, area.top, area.right, area.top + (frame.bottom - frame.top)};
}

LRESULT Tindex::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETMINMAXINFO: {
        // Maximized is the fitted frame, not the whole work area.
        auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
        const RECT frame = fittedFrame();
        const RECT screen = monitorOf(hwnd()).rcMonitor;
        limits->ptMaxPosition = {frame.left - screen.left, frame.top - screen.top};
        limits->ptMaxSize = {frame.right - frame.left, frame.bottom - frame.top};
        limits->ptMaxTrackSize = limits->ptMaxSize;
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // Restored or maximized, the window keeps its fitted place and size.
        auto *position = reinterpret_cast<WINDOWPOS *>(lParam);
        if (!IsIconic(hwnd()) && !(position->flags & SWP_NOSIZE && position->flags & SWP_NOMOVE)) {
            const RECT frame = fittedFrame();
            position->x = frame.left;
            position->y = frame.top;
            position->cx = frame.right - frame.left;
            position->cy = frame.bottom - frame.top;
            position->flags &= ~static_cast<UINT>(SWP_NOSIZE | SWP_NOMOVE);
        }
        break;
    }
    case WM_SYSCOMMAND:
        // Minimizing the battle window minimizes the program, the About box
        // with it; the window keeps its place for when it comes back.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.minimize();
            return 0;
        }
        break;
    case MM_MCINOTIFY:
        // A cue's end needs nothing done: the next request asks the device
        // whether it still plays and where it stands.
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

std::string Tindex::selector_text(duel::Selector selector) const
{
    HWND box = selectors_[static_cast<std::size_t>(selector)];
    const LRESULT chosen = SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (chosen == CB_ERR)
        return {};
    std::vector<wchar_t> buffer(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, chosen, 0)) + 1);
    SendMessageW(box, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(buffer.data()));
    return narrow(buffer.data());
}

std::string Tindex::field_text(duel::Field field) const
{
    HWND edit = fields_[static_cast<std::size_t>(field)];
    std::vector<wchar_t> buffer(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1);
    GetWindowTextW(edit, buffer.data(), static_cast<int>(buffer.size()));
    return narrow(buffer.data());
}

void Tindex::set_field_text(duel::Field field, std::string_view text)
{
    // Every press rewrites "100" and often a repeated line: skip what would not change.
    if (field_text(field) == text)
        return;
    SetWindowTextW(fields_[static_cast<std::size_t>(field)], widen(text).c_str());
}

void Tindex::announce(std::string_view text)
{
    // A screen reader reads a live region's own text as its event comes. The
    // announcement's lines are result lines' whole texts, in reading order (a
    // line both hold comes once): each one's control is told, once.
    std::size_t from = 0;
    for (const duel::Field line : duel::result_lines) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (from < text.size() && field_text(line) == text.substr(from, end - from)) {
            announceChanged(fields_[static_cast<std::size_t>(line)]);
            from = end + 1;
        }
    }
}

void Tindex::play(duel::SoundCue cue)
{
    cues_[static_cast<std::size_t>(cue)]->play();
}

void Tindex::N2Click()
{
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void Tindex::N4Click()
{
    if (!aboutBox_)
        return;
    HWND box = aboutBox_->hwnd();
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
}
