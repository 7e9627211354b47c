// SPDX-License-Identifier: MIT
// Gives a control the name a screen reader speaks for it. The labels cannot:
// both group boxes say "Здоров'я:" and the labels come first in creation order.
#pragma once

#include <windows.h>

#include <string>

// The control answers Active Accessibility's request for its object with the
// standard one, but named `name`. The name must outlive the control.
bool setAccessibleName(HWND control, const wchar_t *name);
