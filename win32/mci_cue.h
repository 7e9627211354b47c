// SPDX-License-Identifier: MIT
// One sound cue of the battle window: its own MCI waveaudio device, opened once
// at start-up and played without waiting, so a request never holds up a handler.
#pragma once

#include <windows.h>

#include <mmsystem.h>

#include <stdexcept>
#include <string>

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a cue's file is, given as the game names it ("sounds\Lose.wav"): in the
// working directory, else beside the program; the first when it is in neither.
std::wstring findSoundFile(const std::wstring &name);

class MciCue {
public:
    // `notify` receives the device's completion notices.
    explicit MciCue(HWND notify) : notify_(notify) {}
    MciCue(const MciCue &) = delete;
    MciCue &operator=(const MciCue &) = delete;
    ~MciCue();

    // Opens the file on a device of its own; throws SoundError with the file's
    // name, its path and the system's reason.
    void open(const std::wstring &name);
    // Starts the cue from the beginning once it has played out; while it still
    // sounds it goes on. Returns at once.
    void play();

    bool isOpen() const { return device_ != 0; }
    MCIERROR lastResult() const { return lastResult_; }

private:
    DWORD_PTR status(DWORD item);

    HWND notify_;
    MCIDEVICEID device_ = 0;
    MCIERROR lastResult_ = 0;
};
