// SPDX-License-Identifier: MIT
// Zovryn on Windows: start-up, the main loop and the end.
#include "win_about_box.h"
#include "win_battle_window.h"

#include <commctrl.h>

#include <memory>

namespace {

// Every key press is first offered to the menu's shortcuts, then to the window
// it belongs to, and only then to the focused control.
int runMainLoop(Tindex &index)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsWindow(index.hwnd()) && TranslateAcceleratorW(index.hwnd(), index.accelerators(), &message))
            continue;
        if (FormWindow *window = FormWindow::owning(message.hwnd); window && window->preTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    std::unique_ptr<Tindex> index;
    try {
        index = std::make_unique<Tindex>(instance);
    } catch (const std::exception &error) {
        // No window can be shown without its sounds: say why and stop.
        showError(nullptr, error.what());
        return 1;
    }
    TAboutBox aboutBox(instance, index->hwnd());
    index->setAboutBox(&aboutBox);
    index->show();
    return runMainLoop(*index);
}
