// SPDX-License-Identifier: MIT
// One sound cue of the battle window: a WAV decoded whole at open and pushed
// through its own QAudioSink, so a request never waits on the file or the device.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <stdexcept>

class QAudioSink;

class SoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Finds a cue's file given as the game names it ("sounds\Lose.wav"): the backslash
// separates folders and letters match regardless of case, tried in each folder in turn.
QString findSoundFile(const QString &name, const QStringList &folders);
// The working directory, the installed data folder, then the executable's folder.
QStringList soundFolders();

class CuePlayer : public QObject {
    Q_OBJECT

public:
    explicit CuePlayer(const QString &objectName, QObject *parent = nullptr);
    ~CuePlayer() override;

    // Decodes the whole file; throws SoundError naming the file and the reason.
    void open(const QString &name, const QStringList &folders = soundFolders());
    // Connects to the default output ahead of the first request; with no output
    // device every request stays silent.
    void prepareOutput();
    // Starts the cue from the beginning unless it is still sounding; returns at once.
    void play();

    bool isOpen() const { return open_; }
    bool isSounding() const;
    qint64 frames() const { return frames_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // The output the cue plays through; null until prepared, or with no device.
    const QAudioSink *output() const { return sink_.get(); }

signals:
    // Every request, heard or not; lets tests and tools see what the duel asked for.
    void requested();
    // A request that started the cue from its beginning.
    void started();

private:
    void feed();
    void finish();

    bool open_ = false;
    QByteArray pcm_; // 16-bit interleaved samples
    qsizetype written_ = 0; // of pcm_, in the current playing
    QIODevice *stream_ = nullptr; // owned by sink_
    QTimer feeder_;
    QElapsedTimer sounding_;
    qint64 durationMs_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    qint64 frames_ = 0;
    std::unique_ptr<QAudioSink> sink_;
    bool outputPrepared_ = false;
};
