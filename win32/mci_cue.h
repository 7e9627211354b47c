// SPDX-License-Identifier: MIT
// One sound cue of the battle window: its own MCI waveaudio device, opened once
// at start-up and played without waiting, so a request never holds up a handler.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <stdexcept>
#include <string>
#include <vector>

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a cue's file is, given as the game names it ("sounds\Lose.wav"): in the
// working directory, else beside the program.
struct SoundLookup {
    std::wstring path;                // the first folder's when it is in neither
    std::vector<std::wstring> folders; // where it was looked for, in order
    bool folderFound = false;          // whether any of them has the "sounds" folder
};
SoundLookup findSoundFile(const std::wstring &name);

class MciCue {
public:
    // `notify` receives the device's completion notices (MM_MCINOTIFY).
    explicit MciCue(HWND notify) : notify_(notify) {}
    MciCue(const MciCue &) = delete;
    MciCue &operator=(const MciCue &) = delete;
    ~MciCue();

    // Opens the file on a device of its own; throws SoundError with the file's
    // name, the folders it was looked for in and the system's reason.
    void open(const std::wstring &name);
    // Starts the cue from the beginning once it has played out; while it still
    // sounds it goes on. Returns at once; a play that fails is silent.
    void play();

private:
    DWORD_PTR status(DWORD item);

    HWND notify_;
    MCIDEVICEID device_ = 0;
};
