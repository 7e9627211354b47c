// SPDX-License-Identifier: MIT
#include "text.h"

#include <windows.h>

// Converts between UTF-8 and UTF-16 in two passes: the first call measures, the second fills a
// string of that size.
std::wstring widen(std::string_view utf8)
{
    // The API rejects a zero length, so empty text returns early.
    if (utf8.empty())
        return {};
    // With the size passed explicitly no terminator is counted: the two bytes of "é" give 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}
