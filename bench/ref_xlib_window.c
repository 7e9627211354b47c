// SPDX-License-Identifier: MIT
// Reference (3): a bare Xlib window, the floor for a first frame. With --sound,
// reference (4): a fresh raw PulseAudio stream plays the error cue on each
// click, the floor for the time from a click to sound.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pulse/simple.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Opens one X window, prints when its first frame is painted, then serves events until the process
// is killed, as the loop has no exit. With --sound the whole cue is decoded before the window
// exists, so a click pays only for opening and playing a stream. Playback runs inside the event
// loop, so repaints and further clicks wait in the queue until the cue has drained.
static double since_t0_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const char *t0 = getenv("BENCH_T0_MS");
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6 - (t0 ? atof(t0) : 0);
}

static void play(const short *pcm, sf_count_t frames, const SF_INFO *info)
{
    const pa_sample_spec spec = {.format = PA_SAMPLE_S16LE, .rate = (uint32_t)info->samplerate,
                                 .channels = (uint8_t)info->channels};
    // Only the target length is set, the -1 fields are left to the server: 20 ms of 44100 Hz mono
    // 16-bit sound is 882 frames, 1764 bytes.
    const pa_buffer_attr attr = {.maxlength = (uint32_t)-1, .tlength = (uint32_t)pa_usec_to_bytes(20000, &spec),
                                 .prebuf = (uint32_t)-1, .minreq = (uint32_t)-1, .fragsize = (uint32_t)-1};
    pa_simple *stream = pa_simple_new(NULL, "ref", PA_STREAM_PLAYBACK, NULL, "cue", &spec, NULL, &attr, NULL);
    if (!stream)
        return;
    pa_simple_write(stream, pcm, (size_t)(frames * info->channels) * sizeof(short), NULL);
    // Blocks until the server has played what was written; freeing the stream straight away could
    // cut the cue short.
    pa_simple_drain(stream, NULL);
    pa_simple_free(stream);
}

int main(int argc, char **argv)
{
    const int sound = argc > 1 && !strcmp(argv[1], "--sound");
    SF_INFO info = {0};
    short *pcm = NULL;
    if (sound) {
        SNDFILE *file = sf_open("sounds/error.WAV", SFM_READ, &info);
        if (!file)
            return 1;
        pcm = malloc((size_t)(info.frames * info.channels) * sizeof(short));
        sf_readf_short(file, pcm, info.frames);
        sf_close(file);
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    // With no background the server paints nothing itself, so the first pixels come from the
    // Expose branch.
    XSetWindowAttributes attrs = {.background_pixmap = None, .event_mask = ExposureMask | ButtonReleaseMask};
    // As big as the battle window: the width of the screen.
    const int width = DisplayWidth(dpy, DefaultScreen(dpy));
    Window w = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, (unsigned)width, 500, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixmap | CWEventMask, &attrs);
    // Xlib takes format-32 property data as C longs, even where those are 64 bits wide, hence not
    // a pid_t. The probe accepts only a window carrying its child's pid, so this is set before
    // mapping.
    const unsigned long pid = (unsigned long)getpid();
    XChangeProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char *)&pid, 1);
    XStoreName(dpy, w, "bench");
    XMapWindow(dpy, w);
    GC gc = XCreateGC(dpy, w, 0, NULL);
    int painted = 0;
    for (;;) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == Expose) {
            XSetForeground(dpy, gc, 0xb4b4b4);
            XFillRectangle(dpy, w, gc, 0, 0, (unsigned)width, 500);
            // Waits until the server has processed the fill, so the stamp covers more than queuing
            // the request.
            XSync(dpy, False);
            if (!painted++) {
                printf("first-paint %.3f\n", since_t0_ms());
                fflush(stdout);
            }
        } else if (event.type == ButtonRelease && sound) {
            play(pcm, info.frames, &info);
        }
    }
}
