// SPDX-License-Identifier: MIT
// Zovryn: a duel of blows against the computer.
#include "startup.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool set(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

// In a Wayland session the protocol lets no program place its window. Where an
// X server is at hand there (XWayland) the game goes through it, so that its
// window lies at the top of the work area as on X11; a platform the user chose
// (QT_QPA_PLATFORM, -platform) stands, and without XWayland Qt goes native.
bool throughXWayland(int argc, char *argv[])
{
    if (set("QT_QPA_PLATFORM") || !set("DISPLAY"))
        return false;
    const char *session = std::getenv("XDG_SESSION_TYPE");
    if (!set("WAYLAND_DISPLAY") && !(session && std::strcmp(session, "wayland") == 0))
        return false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> args(argv, argv + argc);
    // Native Wayland still, should the X server refuse the connection.
    char platform[] = "-platform", choice[] = "xcb;wayland";
    if (throughXWayland(argc, argv)) {
        args.push_back(platform);
        args.push_back(choice);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication app(count, args.data());
    return runGame(app);
}
