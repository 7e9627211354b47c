// SPDX-License-Identifier: MIT
// What a screen reader is told of a control beyond what Windows tells: its own
// name (the labels cannot give it: both group boxes say "Здоров'я:" and the
// labels come first in creation order), and news in its text.
#pragma once

#include <windows.h>

#include <string>

// Tells a screen reader that the control's text is news to be read out where
// it stands, the focus staying put: Windows 8's live-region event, which the
// headers name from then on (EVENT_OBJECT_LIVEREGIONCHANGED); Windows 7's
// screen readers pass it by.
void announceChanged(HWND control);

// The control answers Active Accessibility's request for its object with the
// standard one, but named `name`. The name must outlive the control.
bool setAccessibleName(HWND control, const wchar_t *name);
