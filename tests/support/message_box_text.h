// SPDX-License-Identifier: MIT
// What a Windows message box says: the text of its static controls, read from
// another thread or process while the box holds its own.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

inline std::wstring messageBoxText(HWND box)
{
    std::wstring text;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (std::wstring_view(name) == L"Static") {
                wchar_t said[4096] = {};
                DWORD_PTR got = 0;
                SendMessageTimeoutW(child, WM_GETTEXT, std::size(said), reinterpret_cast<LPARAM>(said), SMTO_BLOCK,
                                    2000, &got);
                *reinterpret_cast<std::wstring *>(data) += said;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}
