// SPDX-License-Identifier: MIT
// One connection to the desktop's sound server (PulseAudio, or PipeWire serving
// its protocol) for all the cues, run by libpulse on a thread of its own so that
// nothing the server does can hold up the window. When the server goes away the
// connection is tried again until it is back.
#pragma once

#include <memory>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

class SoundServer {
public:
    // The connection the cues share: made by the first cue that asks for it and
    // closed when the last one lets it go.
    static std::shared_ptr<SoundServer> shared();

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Everything that touches the connection or a stream holds this lock.
    // libpulse runs every callback (the context's, the streams', a drain's,
    // the retry timer's) on its own thread with this lock already held: a
    // callback never takes it, and whoever holds it never waits for one.
    class Lock {
    public:
        explicit Lock(SoundServer &server);
        ~Lock();
        Lock(const Lock &) = delete;
        Lock &operator=(const Lock &) = delete;

    private:
        pa_threaded_mainloop *loop_;
    };

    // Under the lock: the context, when it is ready for streams; otherwise null.
    pa_context *readyContext() const;

private:
    static void contextChanged(pa_context *context, void *self);
    static void retry(pa_mainloop_api *api, pa_time_event *event, const timeval *when, void *self);
    void connect();
    void scheduleRetry();

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_time_event *retry_ = nullptr;
    bool ready_ = false;
};
