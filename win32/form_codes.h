// SPDX-License-Identifier: MIT
// The forms' neutral names in Windows' own terms: a colour role as a system
// colour, a shortcut as an accelerator.
#pragma once

#include "form_table.h"

#include <windows.h>

// The system colour (COLOR_...) that draws the role in the user's scheme.
int systemColour(form::Role role);
// The accelerator for a menu command's shortcut; throws for a key it cannot name.
ACCEL accelerator(const form::Shortcut &shortcut, WORD command);
