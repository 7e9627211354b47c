// SPDX-License-Identifier: MIT
// Reference (1): a bare Qt Widgets window with the battle window's kinds and
// number of widgets at the same places, and of its size. With --cues, reference (2): four cues
// decoded with libsndfile and prepared on QAudioSink before the window shows,
// the error cue played on a click of the button.
#include "first_paint.h"
#include "reference_window.h"

#include <QApplication>
#include <QAudioSink>
#include <QMainWindow>
#include <QMediaDevices>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

#include <sndfile.h>

#include <memory>
#include <vector>

struct Cue {
    QByteArray pcm;
    std::unique_ptr<QAudioSink> sink;
};

static Cue openCue(const char *path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path, SFM_READ, &info);
    Cue cue;
    if (!file)
        return cue;
    cue.pcm.resize(static_cast<qsizetype>(info.frames * info.channels) * 2);
    sf_readf_short(file, reinterpret_cast<short *>(cue.pcm.data()), info.frames);
    sf_close(file);
    QAudioFormat format;
    format.setSampleRate(info.samplerate);
    format.setChannelCount(info.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    cue.sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    return cue;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    new FirstPaintStamp(&app);
    const bool withCues = argc > 1 && QByteArray(argv[1]) == "--cues";

    QMainWindow window;
    QPushButton *ok = buildReferenceWindow(window);

    std::vector<Cue> cues;
    if (withCues) {
        for (const char *file : {"sounds/new_game.WAV", "sounds/Lose.wav", "sounds/win_game.WAV", "sounds/error.WAV"})
            cues.push_back(openCue(file));
        QObject::connect(ok, &QPushButton::clicked, [&cues] {
            Cue &cue = cues.back();
            if (!cue.sink)
                return;
            cue.sink->stop();
            cue.sink->setBufferSize(cue.pcm.size());
            if (QIODevice *out = cue.sink->start())
                out->write(cue.pcm);
        });
    }
    // As big as the battle window: the width of the screen, the same height.
    const QRect area = window.screen()->availableGeometry();
    window.setGeometry(area.x(), area.y(), area.width(), window.menuBar()->sizeHint().height() + 477);
    window.show();
    return app.exec();
}
