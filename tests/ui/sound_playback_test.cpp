// SPDX-License-Identifier: MIT
// Playing the cues on a real sound server (a private null sink under CTest):
// a sounding cue goes on, a finished one starts again, and restarts keep working.
#include "cue_player.h"
#include "startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class SoundPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aRequestWhileSoundingLetsTheCueGoOn();
    void aFinishedCueStartsAgainFromTheBeginning();
    void everyRestartPlaysTheWholeCue();
    void aRequestReturnsAtOnce();
    void theServerHoldsAFewMillisecondsAhead();

private:
    void openCue(CuePlayer &cue, const char *name);
};

void SoundPlaybackTest::initTestCase()
{
    // CTest gives this test a private server of its own (with_pulse.py).
    if (!qEnvironmentVariableIsSet("PULSE_SERVER")
        && !QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native")))
        QSKIP("no sound server");
}

void SoundPlaybackTest::openCue(CuePlayer &cue, const char *name)
{
    cue.open(QString::fromLatin1(name), {QStringLiteral(SOURCE_DIR)});
    cue.prepareOutput();
    QTRY_VERIFY(cue.isConnected());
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
    // Asked for again once the server is playing it.
    QTRY_VERIFY_WITH_TIMEOUT(cue.bytesSent() > 0, 10000);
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

void SoundPlaybackTest::everyRestartPlaysTheWholeCue()
{
    // Each playing is a stream of its own, drained: the server says when it has
    // played all of it.
    CuePlayer cue(QStringLiteral("media4"));
    openCue(cue, "sounds\\error.WAV");
    for (int round = 1; round <= 8; ++round) {
        cue.play();
        QVERIFY2(cue.isSounding(), qPrintable(QStringLiteral("round %1").arg(round)));
        QTRY_VERIFY_WITH_TIMEOUT(!cue.isSounding(), 3000);
        QCOMPARE(cue.timesPlayedOut(), round);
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

void SoundPlaybackTest::theServerHoldsAFewMillisecondsAhead()
{
    // Enough in hand to ride out a busy moment, not the server's default of
    // seconds nor the least it can. The sink takes its latency from its
    // stream's request: some 5 ms for the 20 ms asked for, 0.5 for nothing.
    CuePlayer cue(QStringLiteral("Media2"));
    openCue(cue, "sounds\\Lose.wav");
    cue.play();
    QTRY_VERIFY_WITH_TIMEOUT(cue.bytesSent() > 0, 10000);
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
    QVERIFY(pactl.waitForFinished(30000));
    QVERIFY2(cue.isSounding(), "read while the cue still sounded");
    const QString sinks = QString::fromUtf8(pactl.readAllStandardOutput());
    const auto found = QRegularExpression(QStringLiteral("configured (\\d+) usec")).match(sinks);
    QVERIFY2(found.hasMatch(), qPrintable(sinks));
    const int configured = found.captured(1).toInt();
    QVERIFY2(configured > 2000 && configured < 15000, qPrintable(QString::number(configured)));
}

QTEST_MAIN(SoundPlaybackTest)
#include "sound_playback_test.moc"
