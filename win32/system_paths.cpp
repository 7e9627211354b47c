// SPDX-License-Identifier: MIT
#include "system_paths.h"

#include <windows.h>

std::wstring programPath()
{
    // The call cuts a path that does not fit and says so only by filling the
    // buffer: grow it until the path fits with room to spare.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring currentDirectory()
{
    // Asked with too small a buffer, the call answers the size it needs.
    std::wstring path;
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    while (needed > path.size()) {
        path.resize(needed);
        needed = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
        if (needed == 0)
            return {};
    }
    path.resize(needed);
    return path;
}

std::wstring folderOf(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}
