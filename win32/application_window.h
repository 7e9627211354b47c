// SPDX-License-Identifier: MIT
// The program's own window, as the Windows desktop knows an application: it
// holds the one taskbar button and Alt+Tab entry, captioned by the program
// file's name with the program's icon, and owns the battle window and the
// About box. It is never seen itself: zero size, off the screen.
#pragma once

#include "program_icons.h"
#include "handles.h"

#include <windows.h>

#include <vector>

class ApplicationWindow {
public:
    explicit ApplicationWindow(HINSTANCE instance);
    ApplicationWindow(const ApplicationWindow &) = delete;
    ApplicationWindow &operator=(const ApplicationWindow &) = delete;
    ~ApplicationWindow();

    HWND hwnd() const { return hwnd_; }
    // The window that the taskbar's close and the thumbnail stand for.
    void setMainWindow(HWND main) { main_ = main; }
    // Shows the taskbar button; the program's windows show themselves.
    void show();
    // The whole program goes to the taskbar, and comes back as it was.
    void minimize();

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void restore();
    void sendThumbnail(int maxWidth, int maxHeight);
    void sendLivePreview();

    HWND hwnd_ = nullptr;
    HWND main_ = nullptr;
    ProgramIcons icons_;
    OwnedModule dwm_;
    std::vector<HWND> hidden_; // what minimizing hid, to show again
};
