// SPDX-License-Identifier: MIT
#include "cue_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

#include <sndfile.h>

#include <vector>

namespace {

// A cue lasts a second or two. Decoding stops at a minute of sound, whatever a
// header claims, so a broken or hostile file cannot make the game hold gigabytes.
constexpr sf_count_t maxSeconds = 60;
constexpr sf_count_t blockFrames = 4096;

// The stream is filled whole at the start, so its length adds no delay; it only
// has to outlast a busy moment of the main thread between two feeds.
constexpr int bufferMilliseconds = 100;
constexpr int feedMilliseconds = 10;
// What the output adds after the last sample is written before it is heard out.
constexpr int tailMilliseconds = 60;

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

// Where the file is, or, when it is nowhere, the first folder on its way that
// exists but cannot be read: the likelier cause, and the one to tell the user.
struct Lookup {
    QString file;
    QString unreadableFolder;
};

Lookup lookUp(const QString &name, const QStringList &folders)
{
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Lookup result;
    for (const QString &folder : folders) {
        QString path = folder;
        for (qsizetype i = 0; i < parts.size() && !path.isEmpty(); ++i) {
            path = findEntry(QDir(path), parts[i]);
            if (path.isEmpty() || i + 1 == parts.size() || !result.unreadableFolder.isEmpty())
                continue;
            const QFileInfo info(path);
            if (info.isDir() && (!info.isReadable() || !info.isExecutable()))
                result.unreadableFolder = path;
        }
        if (!path.isEmpty()) {
            result.file = path;
            return result;
        }
    }
    return result;
}

// Qt 6.4 drains a stream that runs dry with the sink itself as the callback's
// data, and stopping the sink does not cancel that drain: freeing a sink soon
// after its cue ended lets the sound server's late reply write into freed
// memory. A stopped sink holds no stream, only a little memory, so it is kept
// until the process ends; the game has four at most.
void retire(std::unique_ptr<QAudioSink> sink)
{
    if (!sink)
        return;
    sink->stop();
    static auto *const retired = new std::vector<QAudioSink *>; // never freed, on purpose
    retired->push_back(sink.release());
}

} // namespace

QString findSoundFile(const QString &name, const QStringList &folders)
{
    return lookUp(name, folders).file;
}

QStringList soundFolders()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList folders = {QDir::currentPath()};
#ifdef ZOVRYN_DATA_DIR
    folders << QStringLiteral(ZOVRYN_DATA_DIR);
#endif
    // An installed tree moved as a whole keeps its data beside bin/.
    folders << QDir::cleanPath(exeDir + QStringLiteral("/../share/zovryn")) << exeDir;
    folders.removeDuplicates();
    return folders;
}

CuePlayer::CuePlayer(const QString &objectName, QObject *parent) : QObject(parent)
{
    setObjectName(objectName);
    feeder_.setTimerType(Qt::PreciseTimer);
    feeder_.setInterval(feedMilliseconds);
    connect(&feeder_, &QTimer::timeout, this, &CuePlayer::feed);
}

CuePlayer::~CuePlayer()
{
    finish();
    retire(std::move(sink_));
}

void CuePlayer::open(const QString &name, const QStringList &folders)
{
    const auto fail = [&](const QString &reason) {
        throw SoundError(QStringLiteral("Cannot open the sound \"%1\": %2").arg(name, reason).toStdString());
    };
    const Lookup found = lookUp(name, folders);
    const QString &path = found.file;
    if (path.isEmpty()) {
        fail(found.unreadableFolder.isEmpty()
                 ? QStringLiteral("no such file in %1").arg(folders.join(QStringLiteral(", ")))
                 : QStringLiteral("the folder %1 cannot be read").arg(found.unreadableFolder));
    }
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

    // Read block by block: a header may promise more, or less, than the file holds.
    const sf_count_t limit = maxSeconds * info.samplerate;
    QByteArray pcm;
    sf_count_t read = 0;
    while (read < limit) {
        const sf_count_t frames = std::min(blockFrames, limit - read);
        const auto needed = static_cast<qsizetype>((read + frames) * info.channels) * qsizetype(sizeof(short));
        if (needed > pcm.capacity())
            pcm.reserve(std::max(needed, 2 * pcm.capacity()));
        pcm.resize(needed);
        auto *samples = reinterpret_cast<short *>(pcm.data()) + read * info.channels;
        const sf_count_t got = sf_readf_short(file, samples, frames);
        if (got <= 0)
            break;
        read += got;
    }
    if (sf_error(file) != SF_ERR_NO_ERROR && read == 0)
        fail(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(sf_strerror(file))));
    if (read == 0)
        fail(QStringLiteral("%1 holds no sound").arg(path));
    if (read >= limit)
        fail(QStringLiteral("%1 is longer than a minute, too long for a sound cue").arg(path));
    pcm.truncate(static_cast<qsizetype>(read * info.channels) * qsizetype(sizeof(short)));
    pcm.squeeze();

    finish();
    retire(std::move(sink_));
    outputPrepared_ = false;
    pcm_ = std::move(pcm);
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = read;
    durationMs_ = frames_ * 1000 / sampleRate_;
    open_ = true;
}

void CuePlayer::prepareOutput()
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

bool CuePlayer::isSounding() const
{
    return stream_ && sounding_.isValid() && sounding_.elapsed() < durationMs_ + tailMilliseconds;
}

void CuePlayer::play()
{
    emit requested();
    if (!open_)
        return;
    prepareOutput();
    // A cue still sounding goes on; one that has played out starts again.
    if (!sink_ || isSounding())
        return;
    finish();
    // Qt 6.4 shrinks the granted buffer at every restart unless it is asked for again.
    sink_->setBufferSize(static_cast<qsizetype>(sink_->format().bytesForDuration(bufferMilliseconds * 1000)));
    stream_ = sink_->start();
    if (!stream_)
        return; // the output failed: this request stays silent
    written_ = 0;
    sounding_.start();
    feed();
    feeder_.start();
    emit started();
}

// Pushes as much of the cue as the stream takes now; the timer brings the rest.
void CuePlayer::feed()
{
    if (!stream_)
        return;
    const qsizetype free = std::min<qsizetype>(sink_->bytesFree(), pcm_.size() - written_);
    if (free > 0) {
        const qint64 taken = stream_->write(pcm_.constData() + written_, free);
        if (taken > 0)
            written_ += static_cast<qsizetype>(taken);
    }
    // Everything is queued: the stream plays it out and then idles until the next
    // request restarts it. Closing it here could cut the last of the cue.
    if (written_ >= pcm_.size())
        feeder_.stop();
}

void CuePlayer::finish()
{
    feeder_.stop();
    if (sink_ && stream_)
        sink_->stop();
    stream_ = nullptr;
}
