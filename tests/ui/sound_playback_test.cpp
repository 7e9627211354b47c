// SPDX-License-Identifier: MIT
// Playing the cues on a real output device (a private null sink under CTest):
// a sounding cue goes on, a finished one starts again, and restarts keep working.
#include "cue_player.h"
#include "startup.h"

#include <QApplication>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>

class SoundPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aRequestWhileSoundingLetsTheCueGoOn();
    void aFinishedCueStartsAgainFromTheBeginning();
    void restartsKeepABufferThatPlays();
    void aRequestReturnsAtOnce();

private:
    void openCue(CuePlayer &cue, const char *name);
};

void SoundPlaybackTest::initTestCase()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("no audio output device");
}

void SoundPlaybackTest::openCue(CuePlayer &cue, const char *name)
{
    cue.open(QString::fromLatin1(name), {QStringLiteral(SOURCE_DIR)});
    cue.prepareOutput();
    QVERIFY(cue.output());
}

void SoundPlaybackTest::aRequestWhileSoundingLetsTheCueGoOn()
{
    CuePlayer cue(QStringLiteral("media4"));
    openCue(cue, "sounds\\error.WAV");
    QSignalSpy started(&cue, &CuePlayer::started);
    // The error cue is asked for twice by one press.
    cue.play();
    cue.play();
    QVERIFY(cue.isSounding());
    QCOMPARE(started.count(), 1);
    QTest::qWait(100);
    cue.play();
    QCOMPARE(started.count(), 1);
    QVERIFY(cue.isSounding());
}

void SoundPlaybackTest::aFinishedCueStartsAgainFromTheBeginning()
{
    CuePlayer cue(QStringLiteral("Media3"));
    openCue(cue, "sounds\\win_game.WAV");
    QSignalSpy started(&cue, &CuePlayer::started);
    cue.play();
    QTRY_VERIFY_WITH_TIMEOUT(!cue.isSounding(), 3000);
    cue.play();
    QCOMPARE(started.count(), 2);
    QVERIFY(cue.isSounding());
}

void SoundPlaybackTest::restartsKeepABufferThatPlays()
{
    // Qt 6.4 has been seen to shrink the buffer at every restart until nothing plays.
    CuePlayer cue(QStringLiteral("media4"));
    openCue(cue, "sounds\\error.WAV");
    const qsizetype twentyMs = cue.output()->format().bytesForDuration(20000);
    for (int round = 1; round <= 8; ++round) {
        cue.play();
        QVERIFY2(cue.isSounding(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(cue.output()->bufferSize() >= 2 * twentyMs,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(cue.output()->bufferSize())));
        QVERIFY(cue.output()->error() == QAudio::NoError || cue.output()->error() == QAudio::UnderrunError);
        // The output plays the whole cue, every round.
        const qint64 whole = cue.frames() * 1000000 / cue.sampleRate() - 1000;
        QTRY_VERIFY_WITH_TIMEOUT(cue.output()->processedUSecs() >= whole, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!cue.isSounding(), 2000);
    }
}

void SoundPlaybackTest::aRequestReturnsAtOnce()
{
    // Not a latency measurement (that is bench/'s job), only that a request does
    // not wait for the sound: it returns long before the cue could have played.
    CuePlayer cue(QStringLiteral("Media2"));
    openCue(cue, "sounds\\Lose.wav");
    QElapsedTimer clock;
    clock.start();
    cue.play();
    QVERIFY(clock.elapsed() < cue.frames() * 1000 / cue.sampleRate() / 2);
    QVERIFY(cue.isSounding());
}

// As QTEST_MAIN, but this test holds a real sound-server connection and so
// leaves the way the game does.
int main(int argc, char *argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        SoundPlaybackTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        code = QTest::qExec(&test, argc, argv);
    }
    endProcess(code);
}
#include "sound_playback_test.moc"
