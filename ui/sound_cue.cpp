// SPDX-License-Identifier: MIT
#include "sound_cue.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <sndfile.h>

#include <limits>

namespace {

// A cue of a few seconds is the whole point; anything far longer is no cue
// and would hold memory for nothing.
constexpr sf_count_t maxFrames = 10 * 60 * 192000;

// Long enough that the first request after a restart is heard (below about
// 20 ms Qt 6.4's PulseAudio sink plays nothing), short enough to start at once.
constexpr int bufferMilliseconds = 40;

QString findEntry(const QDir &dir, const QString &entry)
{
    if (dir.exists(entry))
        return dir.filePath(entry);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.compare(entry, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

} // namespace

QString findSoundFile(const QString &name, const QStringList &folders)
{
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        QString path = folder;
        for (const QString &part : parts) {
            path = findEntry(QDir(path), part);
            if (path.isEmpty())
                break;
        }
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QStringList soundFolders()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList folders = {QDir::currentPath()};
#ifdef ZOVRYN_DATA_DIR
    folders << QStringLiteral(ZOVRYN_DATA_DIR);
#endif
    // An installed tree moved as a whole keeps its data beside bin/.
    folders << QDir(exeDir).filePath(QStringLiteral("../share/zovryn")) << exeDir;
    folders.removeDuplicates();
    return folders;
}

SoundCue::SoundCue(const QString &objectName, QObject *parent) : QObject(parent)
{
    setObjectName(objectName);
}

SoundCue::~SoundCue()
{
    if (sink_)
        sink_->stop();
}

void SoundCue::open(const QString &name, const QStringList &folders)
{
    const auto fail = [&](const QString &reason) {
        throw SoundError(QStringLiteral("Cannot open the sound \"%1\": %2").arg(name, reason).toStdString());
    };
    const QString path = findSoundFile(name, folders);
    if (path.isEmpty())
        fail(QStringLiteral("no such file in %1").arg(folders.join(QStringLiteral(", "))));
    if (QFileInfo(path).isDir())
        fail(QStringLiteral("%1 is a folder, not a file").arg(path));

    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(sf_strerror(nullptr))));
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> closer(file, sf_close);

    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000)
        fail(QStringLiteral("%1: %2 channels at %3 Hz is not a sound this game plays")
                 .arg(path).arg(info.channels).arg(info.samplerate));
    if (info.frames <= 0)
        fail(QStringLiteral("%1 holds no sound").arg(path));
    if (info.frames > maxFrames)
        fail(QStringLiteral("%1 is too long for a sound cue").arg(path));

    QByteArray pcm(static_cast<qsizetype>(info.frames * info.channels) * qsizetype(sizeof(short)),
                   Qt::Uninitialized);
    const sf_count_t read = sf_readf_short(file, reinterpret_cast<short *>(pcm.data()), info.frames);
    if (read <= 0)
        fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(sf_strerror(file))));
    // A header that promises more than the file holds: keep what is there.
    pcm.truncate(static_cast<qsizetype>(read * info.channels) * qsizetype(sizeof(short)));

    if (sink_)
        sink_->stop();
    sink_.reset();
    outputPrepared_ = false;
    source_.close();
    pcm_ = std::move(pcm);
    source_.setBuffer(&pcm_);
    source_.open(QIODevice::ReadOnly);
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = read;
    open_ = true;
}

void SoundCue::prepareOutput()
{
    if (!open_ || outputPrepared_)
        return;
    outputPrepared_ = true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return; // no output: every request stays silent
    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(channels_);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(device, format);
}

bool SoundCue::isSounding() const
{
    return sink_ && sink_->state() == QAudio::ActiveState;
}

void SoundCue::play()
{
    emit requested();
    if (!open_)
        return;
    prepareOutput();
    // A cue still sounding goes on; one that has played out starts again.
    if (!sink_ || isSounding())
        return;
    sink_->stop();
    source_.seek(0);
    // Qt 6.4 shrinks the granted buffer at every restart unless it is asked for again.
    sink_->setBufferSize(sink_->format().bytesForDuration(bufferMilliseconds * 1000));
    sink_->start(&source_);
}
