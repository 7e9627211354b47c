// SPDX-License-Identifier: MIT
// The About box `AboutBox` on Win32: the program's name and version and four
// text panes that share one place, switched by four buttons. Hidden, never
// destroyed, when closed; it does not keep the battle window waiting.
#pragma once

#include "form_window.h"

class TAboutBox : public FormWindow {
public:
    // Owned by the application window, beside the battle window: either can
    // be in front. It opens centred on the battle window's monitor.
    TAboutBox(HINSTANCE instance, HWND application, HWND battleWindow);

    // The box's one handler of its own: its pane buttons show the panes their form names.
    void OKButtonClick();

protected:
    std::function<void()> handler(std::string_view name) override;
    void showPane(const char *pane) override;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND battleWindow_;
    bool shownBefore_ = false;
};
