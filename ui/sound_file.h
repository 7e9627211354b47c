// SPDX-License-Identifier: MIT
// A cue's sound file: found as the game names it and decoded whole into 16-bit
// samples (libsndfile), before any of it is played. Nothing here touches the
// sound server or its thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds a cue's file given as the game names it ("sounds\Lose.wav"): the backslash
// separates folders and letters match regardless of case, tried in each folder in turn.
QString findSoundFile(const QString &name, const QStringList &folders);
// The working directory, the installed data folder, the installed tree's own
// data folder beside bin/ (../share/zovryn), then the executable's folder.
QStringList soundFolders();

struct DecodedSound {
    QByteArray pcm; // 16-bit interleaved samples
    int sampleRate = 0;
    int channels = 0;
    qint64 frames = 0;
};

// The whole file decoded; throws SoundError naming the file, the folders and the reason.
DecodedSound decodeSound(const QString &name, const QStringList &folders = soundFolders());
