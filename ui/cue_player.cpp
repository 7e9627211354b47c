// SPDX-License-Identifier: MIT
#include "cue_player.h"

#include "sound_server.h"

#include <pulse/context.h>
#include <pulse/operation.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

namespace {

// How much the server holds ahead of what it plays: a low latency, as the raw
// client of the benchmark asks for; the sound thread keeps it filled.
constexpr pa_usec_t targetLatency = 20 * PA_USEC_PER_MSEC;

} // namespace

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
    DecodedSound sound = decodeSound(name, folders);
    stop();
    pcm_ = std::move(sound.pcm);
    sampleRate_ = sound.sampleRate;
    channels_ = sound.channels;
    frames_ = sound.frames;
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

qint64 CuePlayer::bytesSent() const
{
    if (!server_)
        return 0;
    const SoundServer::Lock lock(*server_);
    return playback_->written;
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
