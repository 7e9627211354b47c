// SPDX-License-Identifier: MIT
// libFuzzer target on the open path of a sound cue: whatever bytes sit in a
// cue's file, opening it decodes it or fails with a SoundError, nothing else.
#include "cue_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "sound_open_fuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // In memory, so that writing the file does not dominate the run.
    static QTemporaryDir dir(QStringLiteral("/dev/shm/zovryn-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("cue.wav"));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    CuePlayer cue(QStringLiteral("media4"));
    try {
        cue.open(QStringLiteral("cue.wav"), {dir.path()});
    } catch (const SoundError &) {
        // a clear refusal is a good answer
    }
    return 0;
}
