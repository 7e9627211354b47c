// SPDX-License-Identifier: MIT
#include "sink_listener.h"

#include <pulse/pulseaudio.h>

#include <cmath>

namespace {

// Below this a peak is silence: -45 dBFS, as the recordings' reader takes it.
const float silence = std::pow(10.0f, -45.0f / 20.0f);
// The server's peaks, each over 5 ms of the stream.
constexpr uint32_t peaksPerSecond = 200;

// One new playback stream, on its way from the event to a recording of it.
struct Watch {
    // Not owned: the callbacks reach the listener through it, on the loop's thread.
    SinkListener *listener;
    unsigned sinkInput;
    QString name;
    // Decides who frees the watch: while false, sinkFound does on its last call; once true,
    // recordingChanged does when the stream ends.
    bool recording = false;
    // Latched at the first loud peak, so one stream is noted at most once.
    bool heard = false;
};

} // namespace

// Returns before the server has answered; ready() tells when the subscription stands. If the
// connect is refused here, the loop never starts and ready() stays false.
SinkListener::SinkListener()
{
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "zovryn test sink listener");
    pa_context_set_state_callback(context_, &SinkListener::changed, this);
    // The loop's thread needs this lock to run, so no callback comes before the set-up is
    // finished.
    pa_threaded_mainloop_lock(loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0)
        pa_threaded_mainloop_start(loop_);
    pa_threaded_mainloop_unlock(loop_);
}

SinkListener::~SinkListener()
{
    // Stopping joins the loop's thread, so it must be called without the lock. After it no
    // callback runs beside this thread, and the context can be taken down unlocked. The loop goes
    // last because the context uses its API.
    pa_threaded_mainloop_stop(loop_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

bool SinkListener::ready() const
{
    // ready_ is written on the loop's thread, where callbacks run with this lock held.
    pa_threaded_mainloop_lock(loop_);
    const bool ready = ready_;
    pa_threaded_mainloop_unlock(loop_);
    return ready;
}

std::vector<QString> SinkListener::take()
{
    pa_threaded_mainloop_lock(loop_);
    std::vector<QString> heard;
    // The swap leaves heard_ empty, so a name is handed out once, and the lock is held only
    // briefly.
    heard.swap(heard_);
    pa_threaded_mainloop_unlock(loop_);
    return heard;
}

void SinkListener::changed(pa_context *context, void *self)
{
    if (pa_context_get_state(context) != PA_CONTEXT_READY)
        return;
    // The handler is set before the subscription is asked for, so the first event finds it. The
    // lambda turns the library's enum into the int that event() takes.
    pa_context_set_subscribe_callback(context, [](pa_context *c, pa_subscription_event_type_t type, uint32_t index,
                                                  void *me) { event(c, type, index, me); }, self);
    // Subscribed before it counts as ready: no stream made after ready() is missed.
    pa_operation *subscribed = pa_context_subscribe(
        context, PA_SUBSCRIPTION_MASK_SINK_INPUT,
        [](pa_context *, int, void *me) { static_cast<SinkListener *>(me)->ready_ = true; }, self);
    // Drops only this reference; the request still runs to its reply.
    if (subscribed)
        pa_operation_unref(subscribed);
}

void SinkListener::event(pa_context *context, int type, unsigned index, void *self)
{
    // The type packs the kind of object and what happened to it. Only the second part needs a
    // look, as sink inputs are all that was subscribed to.
    if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW)
        return;
    pa_operation *asked = pa_context_get_sink_input_info(
        context, index,
        [](pa_context *, const pa_sink_input_info *info, int eol, void *me) {
            // The reply comes once with the info and eol 0, then once more with eol set and no
            // info. A stream gone before the reply gives only an error call, and is passed over.
            if (eol == 0 && info)
                static_cast<SinkListener *>(me)->listen(info->index, info->name, info->sink);
        },
        self);
    if (asked)
        pa_operation_unref(asked);
}

// Takes no lock: the caller is on the loop's thread, which already holds it and may not lock
// again.
void SinkListener::heard(const QString &name)
{
    heard_.push_back(name);
}

namespace {

void peaksRead(pa_stream *stream, size_t, void *w)
{
    auto *watch = static_cast<Watch *>(w);
    const void *data = nullptr;
    size_t bytes = 0;
    // Peek shows the same fragment until it is dropped. A hole has a length but null data, and
    // must be dropped too or the loop would never get past it.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const auto *peaks = static_cast<const float *>(data); // null over a hole in the stream
        // A fragment of 8 bytes holds two peaks. A peak of 0.005 is silence and 0.006 is sound,
        // the limit being about 0.0056. Once heard, fragments are still dropped but no longer
        // searched.
        for (size_t i = 0; data && !watch->heard && i < bytes / sizeof(float); ++i)
            if (peaks[i] > silence) {
                watch->heard = true;
                watch->listener->heard(watch->name);
            }
        pa_stream_drop(stream);
    }
}

void recordingChanged(pa_stream *stream, void *w)
{
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        // The stream it recorded has gone, and so has this recording.
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        // Both callbacks are cleared before the watch is deleted, since they carry a pointer to
        // it.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        delete static_cast<Watch *>(w);
    }
}

// The recording is of that one stream, from its sink's monitor.
void sinkFound(pa_context *context, const pa_sink_info *info, int eol, void *w)
{
    auto *watch = static_cast<Watch *>(w);
    if (eol != 0) { // the last call: a recording, once made, owns the watch
        if (!watch->recording)
            delete watch;
        return;
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, peaksPerSecond, 1};
    // Leaving early, here or below, keeps recording false, so the last call frees the watch.
    pa_stream *stream = info ? pa_stream_new(context, "zovryn test sink listener", &spec, nullptr) : nullptr;
    if (!stream)
        return;
    // Must come before the connect; without it the monitor would give the sink's whole mix, other
    // streams included.
    pa_stream_set_monitor_stream(stream, watch->sinkInput);
    pa_stream_set_read_callback(stream, &peaksRead, watch);
    pa_stream_set_state_callback(stream, &recordingChanged, watch);
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    // One peak of four bytes per fragment, so a sound is reported soon after it starts instead of
    // in large batches.
    buffer.fragsize = sizeof(float);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_record(stream, info->monitor_source_name, &buffer, flags) < 0) {
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return;
    }
    watch->recording = true;
}

} // namespace

void SinkListener::listen(unsigned sinkInput, const char *name, unsigned sink)
{
    auto *watch = new Watch{this, sinkInput, QString::fromUtf8(name ? name : "")};
    // Without an operation sinkFound is never called, so the watch is freed here.
    if (pa_operation *asked = pa_context_get_sink_info_by_index(context_, sink, &sinkFound, watch))
        pa_operation_unref(asked);
    else
        delete watch;
}
