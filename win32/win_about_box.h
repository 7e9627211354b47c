// SPDX-License-Identifier: MIT
// The About box `AboutBox` on Win32: the program's name and version and four
// text panes that share one place, switched by four buttons. Hidden, never
// destroyed, when closed; it does not keep the battle window waiting.
#pragma once

#include "form_window.h"

class TAboutBox : public FormWindow {
public:
    TAboutBox(HINSTANCE instance, HWND battleWindow);

    void OKButtonClick();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button5Click();

protected:
    std::function<void()> handler(std::string_view name) override;
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void showOnly(const char *pane);

    bool shownBefore_ = false;
};
