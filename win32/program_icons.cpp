// SPDX-License-Identifier: MIT
#include "program_icons.h"

// Loads the MAINICON resource twice, at the system's large and small icon sizes, and lends both
// handles to a window.
ProgramIcons::ProgramIcons(HINSTANCE instance)
    : large(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                          GetSystemMetrics(SM_CYICON), 0))),
      small(static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                          GetSystemMetrics(SM_CYSMICON), 0)))
{
}

void ProgramIcons::setOn(HWND window) const
{
    // WM_SETICON hands over no ownership, so this object must outlive the window's use of them.
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
}
