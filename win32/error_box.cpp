// SPDX-License-Identifier: MIT
#include "error_box.h"

#include "front_end_rules.h"
#include "system_paths.h"
#include "text.h"

std::wstring applicationTitle()
{
    const auto lower = [](std::string_view text) {
        std::wstring wide = widen(text);
        if (!wide.empty())
            CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
        return narrow(wide);
    };
    return widen(duel::program_title(narrow(programPath()), lower));
}

void showError(HWND owner, std::string_view utf8)
{
    MessageBoxW(owner, widen(duel::error_sentence(utf8)).c_str(), applicationTitle().c_str(), MB_OK | MB_ICONERROR);
}
