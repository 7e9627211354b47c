// SPDX-License-Identifier: MIT
#include "win_about_box.h"

#include "accessible_name.h"

#include "dpi.h"
#include "form_handler_names.h"
#include "monitor.h"

#include <stdexcept>
#include <string>

namespace {

constexpr DWORD boxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD boxExStyle = WS_EX_DLGMODALFRAME;

constexpr form::Handler<TAboutBox> ownHandlers[] = {{"OKButtonClick", &TAboutBox::OKButtonClick}};
static_assert(form::bindsEvery(form::handlers::AboutBox, ownHandlers),
              "a handler the About box's form names is not the box's own, nor a pane button's");

} // namespace

TAboutBox::TAboutBox(HINSTANCE instance, HWND application, HWND battleWindow)
    : FormWindow(instance, form::AboutBox, boxStyle, boxExStyle, application), battleWindow_(battleWindow)
{
    bindHandlers();
    SetWindowTextW(control("Version"), widen(ZOVRYN_VERSION).c_str());
    layout(); // the version label takes its text's width
    focusBeforeDeactivation_ = firstTabStop();
}

std::function<void()> TAboutBox::handler(std::string_view name)
{
    return form::handlerNamed(this, ownHandlers, name);
}

LRESULT TAboutBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW:
        // Centred on its monitor's work area the first time; later wherever it was left.
        if (wParam && !shownBefore_) {
            shownBefore_ = true;
            RECT client{0, 0, scaled(form_.width), scaled(form_.height)};
            dpiFunctions().adjustWindowRect(&client, boxStyle, FALSE, boxExStyle, dpi());
            const RECT area = monitorOf(battleWindow_).rcWork;
            const int width = client.right - client.left;
            const int height = client.bottom - client.top;
            SetWindowPos(hwnd(), nullptr, area.left + (area.right - area.left - width) / 2,
                         area.top + (area.bottom - area.top - height) / 2, width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_CLOSE:
        // The box is hidden, never destroyed, and keeps its pane and its focus.
        ShowWindow(hwnd(), SW_HIDE);
        return 0;
    default:
        break;
    }
    return defaultHandling(message, wParam, lParam);
}

// A pane button shows the pane its form names and hides the others the form's buttons show.
void TAboutBox::showPane(const char *shown)
{
    for (std::size_t i = 0; i < form_.control_count; ++i) {
        if (const char *pane = form_.controls[i].shows_pane)
            ShowWindow(control(pane), std::string_view(shown) == pane ? SW_SHOW : SW_HIDE);
    }
    // The focus stays on the button: the pane is read out where it shows.
    announceChanged(control(shown));
}

void TAboutBox::OKButtonClick()
{
    SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}
