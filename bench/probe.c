// SPDX-License-Identifier: MIT
// Measures one run of a program from outside it: when its window's first frame
// reaches the X server, its peak memory once shown, and for each synthetic click
// how long until its sound reaches the PulseAudio sink's monitor.
//
// probe [--presses N] [--click X,UP] [--monitor SOURCE] -- PROGRAM [ARGS...]
//   --click X,UP   click X pixels from the window's left and UP pixels above its bottom
// Prints one JSON object on standard output.
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <pthread.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { RATE = 44100, CHUNK = 64, LOUD = 328 /* -40 dBFS */, QUIET_MS = 150 };

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The recorder thread: timestamps the first loud sample after each arming and
// how long the sound lasts until a pause.
static pa_simple *recorder;
static atomic_int armed;
static _Atomic double onset_ms, last_loud_ms;
static atomic_int stop_recording;

static void *record_loop(void *unused)
{
    (void)unused;
    short buffer[CHUNK];
    int error;
    while (!atomic_load(&stop_recording)) {
        if (pa_simple_read(recorder, buffer, sizeof buffer, &error) < 0)
            break;
        const double end = now_ms() - pa_simple_get_latency(recorder, &error) / 1e3;
        for (int i = 0; i < CHUNK; ++i) {
            if (abs(buffer[i]) < LOUD)
                continue;
            const double at = end - (CHUNK - i) * 1e3 / RATE;
            if (atomic_load(&armed) && onset_ms == 0)
                onset_ms = at;
            last_loud_ms = at;
        }
    }
    return NULL;
}

// Recording wakes the sound server and this probe every few milliseconds: it
// starts only once the first frame is in, so every subject starts up alike.
static int start_recording(const char *monitor, pthread_t *thread)
{
    const pa_sample_spec spec = {.format = PA_SAMPLE_S16LE, .rate = RATE, .channels = 1};
    const pa_buffer_attr attr = {.maxlength = (uint32_t)-1, .fragsize = CHUNK * 2};
    int error;
    recorder = pa_simple_new(NULL, "probe", PA_STREAM_RECORD, monitor, "probe", &spec, NULL, &attr, &error);
    if (!recorder) {
        fprintf(stderr, "probe: cannot record %s: %s\n", monitor ? monitor : "(default)", pa_strerror(error));
        return 0;
    }
    pthread_create(thread, NULL, record_loop, NULL);
    usleep(300 * 1000); // let the recording settle before anything sounds
    return 1;
}

static long peak_rss_kib(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE *f = fopen(path, "r");
    long kib = -1;
    while (f && fgets(line, sizeof line, f))
        if (sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    if (f)
        fclose(f);
    return kib;
}

static pid_t window_pid(Display *dpy, Window w)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    pid_t pid = 0;
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) == Success && data && items == 1)
        pid = (pid_t) * (unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

static int ignore_errors(Display *dpy, XErrorEvent *e)
{
    (void)dpy;
    (void)e;
    return 0; // windows come and go while we watch
}

int main(int argc, char **argv)
{
    int presses = 0, click_x = 0, click_up = 0;
    const char *monitor = NULL;
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--"); ++i) {
        if (!strcmp(argv[i], "--presses") && i + 1 < argc)
            presses = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--click") && i + 1 < argc)
            sscanf(argv[++i], "%d,%d", &click_x, &click_up);
        else if (!strcmp(argv[i], "--monitor") && i + 1 < argc)
            monitor = argv[++i];
    }
    if (i + 1 >= argc) {
        fprintf(stderr, "usage: probe [--presses N] [--click X,UP] [--monitor SOURCE] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    char **command = argv + i + 1;

    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "probe: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    int damage_event, damage_error;
    if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
        fprintf(stderr, "probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    int out[2];
    if (pipe(out) != 0)
        return 1;
    char t0[32];
    const double start = now_ms();
    snprintf(t0, sizeof t0, "%.3f", start);
    setenv("BENCH_T0_MS", t0, 1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execvp(command[0], command);
        _exit(127);
    }
    close(out[1]);

    // The first damage to a big window of this process is its first frame.
    double first_frame = -1;
    Window shown = 0;
    while (first_frame < 0 && now_ms() - start < 10000) {
        if (!XPending(dpy)) {
            usleep(200);
            continue;
        }
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type == CreateNotify) {
            XDamageCreate(dpy, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == damage_event + XDamageNotify) {
            const XDamageNotifyEvent *d = (const XDamageNotifyEvent *)&event;
            const double at = now_ms();
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, d->drawable, &attrs) && attrs.width >= 200 && attrs.height >= 100
                && window_pid(dpy, d->drawable) == pid) {
                first_frame = at - start;
                shown = d->drawable;
            }
            XDamageSubtract(dpy, d->damage, None, None);
        }
    }

    // What the program itself says about its first paint.
    char line[128] = "";
    FILE *said = fdopen(out[0], "r");
    double in_process = -1;
    while (first_frame >= 0 && fgets(line, sizeof line, said))
        if (sscanf(line, "first-paint %lf", &in_process) == 1)
            break;
    usleep(300 * 1000);
    const long rss = peak_rss_kib(pid);

    pthread_t thread;
    if (presses > 0 && first_frame >= 0 && !start_recording(monitor, &thread)) {
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
        return 1;
    }

    printf("{\"first_frame_ms\": %.3f, \"in_process_ms\": %.3f, \"peak_rss_kib\": %ld, \"latency_ms\": [",
           first_frame, in_process, rss);
    for (int p = 0; p < presses && shown; ++p) {
        Window child;
        int x, y;
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy, shown, &attrs);
        XTranslateCoordinates(dpy, shown, root, click_x, attrs.height - click_up, &x, &y, &child);
        XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XSync(dpy, False);
        onset_ms = 0;
        last_loud_ms = 0;
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XSync(dpy, False);
        const double released = now_ms();
        atomic_store(&armed, 1);
        while (now_ms() - released < 2000 && (onset_ms == 0 || now_ms() - last_loud_ms < QUIET_MS))
            usleep(1000);
        atomic_store(&armed, 0);
        const double heard = onset_ms ? last_loud_ms - onset_ms : 0;
        printf("%s{\"press_to_sound\": %.3f, \"heard\": %.3f}", p ? ", " : "",
               onset_ms ? onset_ms - released : -1.0, heard);
        fflush(stdout);
        usleep(200 * 1000);
    }
    printf("]}\n");

    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    if (recorder) {
        atomic_store(&stop_recording, 1);
        pthread_join(thread, NULL);
        pa_simple_free(recorder);
    }
    XCloseDisplay(dpy);
    return first_frame < 0;
}
