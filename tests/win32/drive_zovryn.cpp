// SPDX-License-Identifier: MIT
// Drives the real zovryn.exe from outside, as a player would: it starts the
// program, clicks and types through SendInput into the foreground window, and
// reads every field back from the controls themselves. Each scenario prints
// what went wrong and exits non-zero on the first fault.
//
//   drive_zovryn duels   GAME.exe FOLDER whole_duel.tsv
//   drive_zovryn keys    GAME.exe FOLDER
//   drive_zovryn sounds  GAME.exe FOLDER whole_duel.tsv
//   drive_zovryn starts  GAME.exe FOLDER            (the window shows, then Ctrl+X)
//   drive_zovryn fault   GAME.exe FOLDER            (start-up must fail with a message box)
//   drive_zovryn play    GAME.exe FOLDER            (an action a line in, the state a line out)
#include "driver.h"
#include "scenarios.h"

int wmain(int argc, wchar_t **argv)
{
    using namespace drive;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc < 4) {
        std::fprintf(stderr, "usage: drive_zovryn duels|keys|sounds|starts|fault|play|events GAME.exe FOLDER [TRANSCRIPT]\n");
        return 2;
    }
    const std::wstring scenario = argv[1];
    try {
        Game game(argv[2], argv[3]);
        if (scenario == L"duels" && argc > 4)
            duels(game, argv[4]);
        else if (scenario == L"keys")
            keyboard(game);
        else if (scenario == L"sounds" && argc > 4)
            sounds(game, argv[4]);
        else if (scenario == L"starts")
            starts(game);
        else if (scenario == L"fault")
            fault(game);
        else if (scenario == L"play")
            play(game);
        else if (scenario == L"events")
            screenReaderEvents(game);
        else
            throw Failure("no such scenario");
    } catch (const Failure &failure) {
        std::printf("FAIL: %s\n", failure.what());
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
