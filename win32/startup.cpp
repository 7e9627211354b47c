// SPDX-License-Identifier: MIT
#include "startup.h"

#include "application_window.h"
#include "error_box.h"
#include "form_window.h"
#include "startup_messages.h"
#include "win_about_box.h"
#include "win_battle_window.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <string>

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

// Screen readers reach the controls' accessible objects through COM.
struct ComApartment {
    ComApartment() : ready(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment()
    {
        if (ready)
            CoUninitialize();
    }
    bool ready;
};

} // namespace

int runGame(HINSTANCE instance, const std::function<void()> &afterBattleWindow)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const ComApartment com;

    std::string failure;
    {
        std::unique_ptr<ApplicationWindow> application;
        std::unique_ptr<Tindex> index;
        std::unique_ptr<TAboutBox> aboutBox;
        try {
            application = std::make_unique<ApplicationWindow>(instance);
            index = std::make_unique<Tindex>(instance, *application);
            application->setMainWindow(index->hwnd());
            if (afterBattleWindow)
                afterBattleWindow();
            aboutBox = std::make_unique<TAboutBox>(instance, application->hwnd(), index->hwnd());
        } catch (const SoundError &error) {
            failure = error.what();
        } catch (const std::exception &error) {
            failure = duel::startup::failure(error.what());
        }
        if (failure.empty()) {
            index->setAboutBox(aboutBox.get());
            application->show();
            index->show();
            return runMainLoop(*index);
        }
    }
    // No window is shown when the game cannot be whole: say why and stop. A
    // quit that the windows' end may have posted would close the box unseen.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    showError(nullptr, failure);
    return 1;
}
