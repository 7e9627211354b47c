// SPDX-License-Identifier: MIT
// Loaded into the game by the driver's message hook: it tells the driver, by a
// named event, that the game's thread has taken the driver's fence key from its
// queue, and so every input sent before it.
#include <windows.h>

extern "C" __declspec(dllexport) LRESULT CALLBACK fenceHook(int code, WPARAM removed, LPARAM message)
{
    const MSG *msg = reinterpret_cast<const MSG *>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_KEYUP && msg->wParam == VK_F24) {
        if (HANDLE taken = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"zovryn-driver-fence")) {
            SetEvent(taken);
            CloseHandle(taken);
        }
    }
    return CallNextHookEx(nullptr, code, removed, message);
}
