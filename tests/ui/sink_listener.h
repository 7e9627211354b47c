// SPDX-License-Identifier: MIT
// What reaches the sound server's sink, stream by stream: a connection of its
// own to the server the environment names, which records from each new
// playback stream (its sink input) and notes when the first samples that are
// not silence arrive there, by the stream's media name. The program's word
// that it started a cue is not taken for the sound itself.
#pragma once
#include <QString>

#include <vector>

struct pa_context;
struct pa_threaded_mainloop;

class SinkListener {
public:
    SinkListener();
    ~SinkListener();
    SinkListener(const SinkListener &) = delete;
    SinkListener &operator=(const SinkListener &) = delete;

    bool ready() const;
    // The media names (the cues' controls) of the streams heard since the
    // last call, in the order their sound came.
    std::vector<QString> take();
    // From the loop's thread, under its lock: a stream's first loud samples have come.
    void heard(const QString &name);

private:
    static void changed(pa_context *context, void *self);
    static void event(pa_context *context, int type, unsigned index, void *self);
    void listen(unsigned sinkInput, const char *name, unsigned sink);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    bool ready_ = false;
    std::vector<QString> heard_;
};
