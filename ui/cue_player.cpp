// SPDX-License-Identifier: MIT
#include "cue_player.h"

#include "sound_server.h"
#include "startup_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <sndfile.h>

namespace {

// A cue lasts a second or two. Decoding stops at a minute of sound, whatever a
// header claims, so a broken or hostile file cannot make the game hold gigabytes.
constexpr sf_count_t maxSeconds = 60;
constexpr sf_count_t blockFrames = 4096;

// How much the server holds ahead of what it plays: a low latency, as the raw
// client of the benchmark asks for; the sound thread keeps it filled.
constexpr pa_usec_t targetLatency = 20 * PA_USEC_PER_MSEC;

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

// Whether any of the folders holds the folder the file's name starts with
// ("sounds"): without it the game was most likely taken out of its folder.
bool hasFolderOf(const QString &name, const QStringList &folders)
{
    const QString first = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), 0, 0);
    for (const QString &folder : folders) {
        const QString entry = findEntry(QDir(folder), first);
        if (!entry.isEmpty() && QFileInfo(entry).isDir())
            return true;
    }
    return false;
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

// One playing of the cue, shared with the sound thread: a stream fed from the
// decoded samples and drained, so that it counts as sounding until the server
// has really played it out, whatever the clock says.
struct CuePlayer::Playback {
    const QByteArray *pcm = nullptr;
    pa_stream *stream = nullptr;
    pa_operation *drain = nullptr;
    qsizetype written = 0;
    bool sounding = false;
    int playedOut = 0;

    static void writable(pa_stream *stream, size_t bytes, void *self)
    {
        auto *playback = static_cast<Playback *>(self);
        const qsizetype left = playback->pcm->size() - playback->written;
        const auto chunk = std::min<qsizetype>(left, static_cast<qsizetype>(bytes));
        if (chunk > 0) {
            pa_stream_write(stream, playback->pcm->constData() + playback->written, static_cast<size_t>(chunk),
                            nullptr, 0, PA_SEEK_RELATIVE);
            playback->written += chunk;
        }
        if (playback->written >= playback->pcm->size() && !playback->drain) {
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            playback->drain = pa_stream_drain(stream, &Playback::drained, playback);
        }
    }

    static void drained(pa_stream *, int success, void *self)
    {
        auto *playback = static_cast<Playback *>(self);
        if (playback->drain)
            pa_operation_unref(playback->drain);
        playback->drain = nullptr;
        playback->sounding = false;
        if (success)
            ++playback->playedOut;
    }

    static void changed(pa_stream *stream, void *self)
    {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<Playback *>(self)->sounding = false; // the server went away
    }

    // Under the lock: lets the stream go, with every callback that could still
    // reach this playing.
    void release()
    {
        if (drain) {
            pa_operation_cancel(drain);
            pa_operation_unref(drain);
            drain = nullptr;
        }
        if (stream) {
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        sounding = false;
    }
};

CuePlayer::CuePlayer(const QString &objectName, QObject *parent)
    : QObject(parent), playback_(std::make_unique<Playback>())
{
    setObjectName(objectName);
    playback_->pcm = &pcm_;
}

CuePlayer::~CuePlayer()
{
    stop();
}

void CuePlayer::stop()
{
    if (!server_)
        return;
    const SoundServer::Lock lock(*server_);
    playback_->release();
}

void CuePlayer::open(const QString &name, const QStringList &folders)
{
    std::vector<std::string> searched;
    for (const QString &folder : folders)
        searched.push_back(QDir::toNativeSeparators(folder).toStdString());
    const auto fail = [&](const std::string &reason) {
        throw SoundError(duel::startup::sound_failure(name.toStdString(), searched, reason));
    };
    const auto failWith = [&](const QString &reason) { fail(reason.toStdString()); };
    const Lookup found = lookUp(name, folders);
    const QString &path = found.file;
    if (path.isEmpty()) {
        if (!found.unreadableFolder.isEmpty())
            fail(duel::startup::reason::unreadable_folder(
                QDir::toNativeSeparators(found.unreadableFolder).toStdString()));
        if (!hasFolderOf(name, folders))
            throw SoundError(duel::startup::no_sounds_folder(searched));
        fail(std::string(duel::startup::reason::no_such_file));
    }
    if (QFileInfo(path).isDir())
        fail(std::string(duel::startup::reason::is_folder));

    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        failWith(QString::fromLocal8Bit(sf_strerror(nullptr)));
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> closer(file, sf_close);

    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000)
        fail(duel::startup::reason::unplayable_format(info.channels, info.samplerate));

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
        failWith(QString::fromLocal8Bit(sf_strerror(file)));
    if (read == 0)
        fail(std::string(duel::startup::reason::no_sound));
    if (read >= limit)
        fail(std::string(duel::startup::reason::too_long));
    pcm.truncate(static_cast<qsizetype>(read * info.channels) * qsizetype(sizeof(short)));
    pcm.squeeze();

    stop();
    pcm_ = std::move(pcm);
    sampleRate_ = info.samplerate;
    channels_ = info.channels;
    frames_ = read;
    open_ = true;
}

void CuePlayer::prepareOutput()
{
    if (open_ && !server_)
        server_ = SoundServer::shared();
}

bool CuePlayer::isConnected() const
{
    if (!server_)
        return false;
    const SoundServer::Lock lock(*server_);
    return server_->readyContext() != nullptr;
}

bool CuePlayer::isSounding() const
{
    if (!server_)
        return false;
    const SoundServer::Lock lock(*server_);
    return playback_->sounding;
}

int CuePlayer::timesPlayedOut() const
{
    if (!server_)
        return 0;
    const SoundServer::Lock lock(*server_);
    return playback_->playedOut;
}

void CuePlayer::play()
{
    emit requested();
    if (!open_)
        return;
    prepareOutput();
    {
        const SoundServer::Lock lock(*server_);
        // A cue still sounding goes on; one that has played out starts again.
        if (playback_->sounding)
            return;
        pa_context *context = server_->readyContext();
        if (!context)
            return; // no server now: this request stays silent
        playback_->release();
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16NE;
        spec.rate = static_cast<uint32_t>(sampleRate_);
        spec.channels = static_cast<uint8_t>(channels_);
        pa_stream *stream = pa_stream_new(context, qPrintable(objectName()), &spec, nullptr);
        if (!stream)
            return;
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(targetLatency, &spec));
        buffer.prebuf = static_cast<uint32_t>(-1);
        buffer.minreq = static_cast<uint32_t>(-1);
        buffer.fragsize = static_cast<uint32_t>(-1);
        playback_->stream = stream;
        playback_->written = 0;
        playback_->sounding = true;
        pa_stream_set_state_callback(stream, &Playback::changed, playback_.get());
        pa_stream_set_write_callback(stream, &Playback::writable, playback_.get());
        if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            playback_->release();
            return;
        }
    }
    emit started();
}
