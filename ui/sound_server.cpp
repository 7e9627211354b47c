// SPDX-License-Identifier: MIT
#include "sound_server.h"

#include <pulse/context.h>
#include <pulse/mainloop-api.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <mutex>

namespace {

// How soon a lost or missing server is tried again.
constexpr pa_usec_t retryMicroseconds = 500 * PA_USEC_PER_MSEC;

} // namespace

std::shared_ptr<SoundServer> SoundServer::shared()
{
    static std::mutex guard;
    static std::weak_ptr<SoundServer> current;
    const std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<SoundServer> server = current.lock();
    if (!server) {
        server = std::make_shared<SoundServer>();
        current = server;
    }
    return server;
}

SoundServer::SoundServer() : loop_(pa_threaded_mainloop_new())
{
    if (!loop_)
        return;
    pa_threaded_mainloop_set_name(loop_, "zovryn-sound");
    const Lock lock(*this);
    if (pa_threaded_mainloop_start(loop_) < 0)
        return;
    connect();
}

SoundServer::~SoundServer()
{
    if (!loop_)
        return;
    {
        const Lock lock(*this);
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
        if (retry_)
            api->time_free(retry_);
        retry_ = nullptr;
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    // The loop thread ends before anything it could still touch is freed.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

SoundServer::Lock::Lock(SoundServer &server) : loop_(server.loop_)
{
    if (loop_)
        pa_threaded_mainloop_lock(loop_);
}

SoundServer::Lock::~Lock()
{
    if (loop_)
        pa_threaded_mainloop_unlock(loop_);
}

pa_context *SoundServer::readyContext() const
{
    return ready_ ? context_ : nullptr;
}

// Under the lock, or on the loop thread.
void SoundServer::connect()
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    context_ = pa_context_new(api, "Zovryn");
    if (!context_)
        return;
    pa_context_set_state_callback(context_, &SoundServer::contextChanged, this);
    // No autospawn: the game uses the desktop's server or none.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        scheduleRetry();
}

void SoundServer::scheduleRetry()
{
    if (retry_)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), retryMicroseconds);
    retry_ = api->time_new(api, &when, &SoundServer::retry, this);
}

void SoundServer::contextChanged(pa_context *context, void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        server->ready_ = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server is gone, or was never there: requests are silent until a
        // new connection is ready. The old context is let go on a later turn of
        // the loop, not from inside its own callback.
        server->ready_ = false;
        server->scheduleRetry();
        break;
    default:
        break;
    }
}

void SoundServer::retry(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self)
{
    auto *server = static_cast<SoundServer *>(self);
    api->time_free(event);
    server->retry_ = nullptr;
    if (server->context_) {
        pa_context_set_state_callback(server->context_, nullptr, nullptr);
        pa_context_disconnect(server->context_);
        pa_context_unref(server->context_);
        server->context_ = nullptr;
    }
    server->connect();
}
