// SPDX-License-Identifier: MIT
// One sound cue of the battle window: its file decoded whole at open
// (sound_file.h) and played on a stream of the sound server's, fed from the
// sound thread, so a request never waits on the file or the server.
#pragma once

#include "sound_file.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SoundServer;

class CuePlayer : public QObject {
    Q_OBJECT

public:
    explicit CuePlayer(const QString &objectName, QObject *parent = nullptr);
    ~CuePlayer() override;

    // Decodes the whole file; throws SoundError naming the file and the reason.
    void open(const QString &name, const QStringList &folders = soundFolders());
    // Connects to the sound server ahead of the first request, without waiting
    // for it; with no server every request stays silent.
    void prepareOutput();
    // Starts the cue from the beginning unless it is still sounding; returns at once.
    void play();

    bool isOpen() const { return open_; }
    // Until the server has played the whole cue out.
    bool isSounding() const;
    // Whether the sound server is there to play to.
    bool isConnected() const;
    // How many times the server has played the cue to its end.
    int timesPlayedOut() const;
    // How much of the current playing the server has taken, in bytes.
    qint64 bytesSent() const;
    qint64 frames() const { return frames_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

signals:
    // Every request, heard or not; lets tests and tools see what the duel asked for.
    void requested();
    // A request that started the cue from its beginning.
    void started();

private:
    struct Playback;
    void stop();

    bool open_ = false;
    QByteArray pcm_; // 16-bit interleaved samples, never changed while a stream plays them
    int sampleRate_ = 0;
    int channels_ = 0;
    qint64 frames_ = 0;
    std::shared_ptr<SoundServer> server_;
    std::unique_ptr<Playback> playback_; // shared with the sound thread, under the server's lock
};
