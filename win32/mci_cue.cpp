// SPDX-License-Identifier: MIT
#include "mci_cue.h"

#include "form_window.h"

namespace {

std::wstring errorText(MCIERROR code)
{
    wchar_t text[256] = {};
    if (!mciGetErrorStringW(code, text, static_cast<UINT>(std::size(text))) || !text[0])
        return L"Unknown error code";
    return text;
}

std::wstring folderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::wstring findSoundFile(const std::wstring &name)
{
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring here = cwd;
    if (!here.empty() && here.back() != L'\\')
        here += L'\\';
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    for (const std::wstring &folder : {here, folderOf(program)}) {
        if (isFile(folder + name))
            return folder + name;
    }
    return here + name;
}

MciCue::~MciCue()
{
    if (!device_)
        return;
    MCI_GENERIC_PARMS close{};
    mciSendCommandW(device_, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&close));
}

void MciCue::open(const std::wstring &name)
{
    const std::wstring path = findSoundFile(name);
    MCI_OPEN_PARMSW parameters{};
    parameters.lpstrDeviceType = L"waveaudio";
    parameters.lpstrElementName = path.c_str();
    lastResult_ = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&parameters));
    if (lastResult_)
        throw SoundError(narrow(L"Cannot open the sound \"" + name + L"\": " + path + L": " + errorText(lastResult_)));
    device_ = parameters.wDeviceID;
    MCI_SET_PARMS format{};
    format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommandW(device_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&format));
}

DWORD_PTR MciCue::status(DWORD item)
{
    MCI_STATUS_PARMS parameters{};
    parameters.dwItem = item;
    lastResult_ = mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                  reinterpret_cast<DWORD_PTR>(&parameters));
    return parameters.dwReturn;
}

void MciCue::play()
{
    if (!device_)
        throw SoundError("No MCI device open");
    // A cue still sounding goes on from where it is.
    if (status(MCI_STATUS_MODE) == MCI_MODE_PLAY)
        return;
    // One that has played to its end starts again from the beginning; the
    // seek's result does not matter. Its parameter block is not optional.
    if (status(MCI_STATUS_POSITION) == status(MCI_STATUS_LENGTH)) {
        MCI_SEEK_PARMS seek{};
        mciSendCommandW(device_, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&seek));
    }
    MCI_PLAY_PARMS parameters{};
    parameters.dwCallback = reinterpret_cast<DWORD_PTR>(notify_);
    // Without MCI_WAIT: the sound goes on in the system's media service.
    lastResult_ = mciSendCommandW(device_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&parameters));
}
