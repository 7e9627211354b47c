// SPDX-License-Identifier: MIT
#include "mci_cue.h"

#include "text.h"
#include "startup_messages.h"
#include "system_paths.h"

namespace {

std::wstring errorText(MCIERROR code)
{
    wchar_t text[256] = {};
    // The text falls back when the code is unknown to MCI, and also when the call succeeds but
    // leaves the buffer empty.
    if (!mciGetErrorStringW(code, text, static_cast<UINT>(std::size(text))) || !text[0])
        return L"Unknown error code";
    return text;
}

DWORD attributesOf(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str());
}

bool isFile(const std::wstring &path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFolder(const std::wstring &path)
{
    const DWORD attributes = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> narrowed(const std::vector<std::wstring> &texts)
{
    std::vector<std::string> out;
    for (const std::wstring &each : texts)
        out.push_back(narrow(each));
    return out;
}

} // namespace

// Tries the current directory first, then the program's own folder. The path comes back filled
// even when no file was found, so that opening it yields an MCI error to report.
SoundLookup findSoundFile(const std::wstring &name)
{
    SoundLookup found;
    std::wstring here = currentDirectory();
    // Names are appended to a folder as they stand, hence the closing backslash. An empty folder
    // stays empty, since a lone backslash would mean the drive's root.
    if (!here.empty() && here.back() != L'\\')
        here += L'\\';
    found.folders.push_back(here);
    const std::wstring beside = folderOf(programPath());
    if (!beside.empty() && CompareStringOrdinal(beside.c_str(), -1, here.c_str(), -1, TRUE) != CSTR_EQUAL)
        found.folders.push_back(beside);
    // For "a\b.wav" this is "a". A name without a backslash is taken whole, so the folder test
    // below then looks for a folder of that very name.
    const std::wstring folderName = name.substr(0, name.find(L'\\'));
    for (const std::wstring &folder : found.folders) {
        // Either place may supply the folder, while the path keeps the first file found, so the
        // current directory wins when both have one.
        found.folderFound = found.folderFound || isFolder(folder + folderName);
        if (found.path.empty() && isFile(folder + name))
            found.path = folder + name;
    }
    if (found.path.empty())
        found.path = here + name;
    return found;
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
    const SoundLookup found = findSoundFile(name);
    const std::vector<std::string> folders = narrowed(found.folders);
    if (!found.folderFound)
        throw SoundError(duel::startup::no_sounds_folder(folders));
    MCI_OPEN_PARMSW parameters{};
    parameters.lpstrDeviceType = L"waveaudio";
    parameters.lpstrElementName = found.path.c_str();
    const MCIERROR result = mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT,
                                            reinterpret_cast<DWORD_PTR>(&parameters));
    if (result)
        throw SoundError(duel::startup::sound_failure(narrow(name), folders, narrow(errorText(result))));
    // Set only once the open has succeeded: after a throw a new cue still has no device, and the
    // destructor closes nothing.
    device_ = parameters.wDeviceID;
    MCI_SET_PARMS format{};
    format.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    mciSendCommandW(device_, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&format));
}

DWORD_PTR MciCue::status(DWORD item)
{
    MCI_STATUS_PARMS parameters{};
    parameters.dwItem = item;
    mciSendCommandW(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parameters));
    return parameters.dwReturn;
}

// Playing starts at the current position: a 1500 ms cue stopped at 700 resumes there, and one at
// 1500 is rewound first.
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
    // With MCI_NOTIFY, this window is sent MM_MCINOTIFY when the playing ends.
    parameters.dwCallback = reinterpret_cast<DWORD_PTR>(notify_);
    // Without MCI_WAIT: the sound goes on in the system's media service.
    mciSendCommandW(device_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&parameters));
}
