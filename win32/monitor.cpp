// SPDX-License-Identifier: MIT
#include "monitor.h"

// Looks the monitor up anew on each call; cbSize must be set before GetMonitorInfoW.
MONITORINFO monitorOf(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor;
}
