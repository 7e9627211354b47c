// SPDX-License-Identifier: MIT
// Opening the sound cues: finding the files as the game names them, and a clear
// error, never a crash, for every file that is no sound.
#include "cue_player.h"
#include "sound_cue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Opens sound files through CuePlayer and looks them up through findSoundFile(), using the game's
// own sounds, the crafted files of the test data folder and throwaway folders. A good file is
// judged by its rate, channels and frame count; a bad one must raise SoundError. Each test builds
// its own CuePlayer, so none depends on another having run. The two _data() slots fill the rows
// that Qt Test feeds, one at a time, to the slot of the same name.
class SoundCueTest : public QObject {
    Q_OBJECT

private slots:
    void opensEveryCueOfTheGame_data();
    void opensEveryCueOfTheGame();
    void opensAnyWavTheDecoderReads();
    void refusesWhatIsNoSound_data();
    void refusesWhatIsNoSound();
    void refusesAFolderAndAnUnreadableFile();
    void everyFileOfTheCorpusOpensOrFailsClearly();
    void findsNamesWithBackslashesRegardlessOfCase();
    void searchesTheFoldersInOrder();
    void withoutAnOutputDeviceARequestIsSilentAndQuick();
};

void SoundCueTest::opensEveryCueOfTheGame_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the game's own table, so a cue added there is tested with no change here.
    for (const duel::CueFile &each : duel::cue_files) {
        const QString file = QString::fromLatin1(each.file.data(), static_cast<qsizetype>(each.file.size()));
        QTest::newRow(file.toLatin1().constData()) << file;
    }
}

void SoundCueTest::opensEveryCueOfTheGame()
{
    QFETCH(QString, name);
    CuePlayer cue(QStringLiteral("Media1"));
    cue.open(name, {QStringLiteral(SOURCE_DIR)});
    QVERIFY(cue.isOpen());
    QCOMPARE(cue.sampleRate(), 44100);
    QCOMPARE(cue.channels(), 1);
    // Short cues: under a second and a half each.
    QVERIFY(cue.frames() > 44100 / 10);
    // Both bounds are exclusive and counted in frames: 4410 is a tenth of a second, 66150 a second
    // and a half.
    QVERIFY(cue.frames() < 44100 * 3 / 2);
}

void SoundCueTest::opensAnyWavTheDecoderReads()
{
    CuePlayer cue(QStringLiteral("media4"));
    cue.open(QStringLiteral("stereo-48k.wav"), {QStringLiteral(TEST_DATA_DIR)});
    QCOMPARE(cue.sampleRate(), 48000);
    QCOMPARE(cue.channels(), 2);
    QCOMPARE(cue.frames(), 9600);
    cue.open(QStringLiteral("eight-channels.wav"), {QStringLiteral(TEST_DATA_DIR)});
    QCOMPARE(cue.channels(), 8); // as many as a sound may have

    // A header that promises more than the file holds keeps what is there.
    cue.open(QStringLiteral("data-past-the-end.wav"), {QStringLiteral(TEST_DATA_DIR)});
    QCOMPARE(cue.frames(), 2205);
    // So does one the decoder loses its way in, part way through (of 8,820 frames).
    cue.open(QStringLiteral("damaged-midway.flac"), {QStringLiteral(TEST_DATA_DIR)});
    QVERIFY(cue.isOpen());
    QVERIFY2(cue.frames() > 0 && cue.frames() < 8820, qPrintable(QString::number(cue.frames())));
}

void SoundCueTest::refusesWhatIsNoSound_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "no-such-file.wav" << "такого файлу немає";
    // From here on the reason is just the file name, which the message must hold anyway: the
    // decoder's wording stays free, and only the missing file's reason is pinned.
    QTest::newRow("zero bytes") << "empty.wav" << "empty.wav";
    QTest::newRow("text") << "not-a-sound.wav" << "not-a-sound.wav";
    QTest::newRow("truncated header") << "truncated-header.wav" << "truncated-header.wav";
    QTest::newRow("RIFF then garbage") << "riff-then-garbage.wav" << "riff-then-garbage.wav";
    QTest::newRow("no frames") << "no-frames.wav" << "no-frames.wav";
    QTest::newRow("zero channels") << "zero-channels.wav" << "zero-channels.wav";
}

void SoundCueTest::refusesWhatIsNoSound()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    CuePlayer cue(QStringLiteral("Media2"));
    try {
        cue.open(QStringLiteral("data\\") + file, {QStringLiteral(TEST_DATA_DIR "/..")});
        QFAIL("opened a file that is no sound");
    } catch (const SoundError &error) {
        const QString text = QString::fromUtf8(error.what());
        QVERIFY2(text.contains(QStringLiteral("Не вдалося відкрити звук «data\\") + file + QStringLiteral("»")),
                 qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        // The folder looked in, then the decoder's or our own reason.
        QVERIFY2(text.contains(QDir::toNativeSeparators(QStringLiteral(TEST_DATA_DIR "/.."))), qPrintable(text));
        const qsizetype reasonAt = text.indexOf(QStringLiteral("Причина: "));
        // indexOf() gives -1 when the label is missing. The label itself takes 9 characters, so
        // more than 12 from its start means at least 4 characters of reason.
        QVERIFY2(reasonAt > 0 && text.size() - reasonAt > 12, qPrintable(text));
    }
    QVERIFY(!cue.isOpen());
    cue.play(); // an unopened cue is silent, not a crash
}

void SoundCueTest::refusesAFolderAndAnUnreadableFile()
{
    QTemporaryDir dir;
    // mkpath() makes error.WAV itself a folder, so the name matches but there is no file to read.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sounds/error.WAV")));
    CuePlayer cue(QStringLiteral("media4"));
    QVERIFY_THROWS_EXCEPTION(SoundError, cue.open(QStringLiteral("sounds\\error.WAV"), {dir.path()}));

    if (geteuid() == 0)
        QSKIP("root reads any file; the unreadable case needs an ordinary user");
    const QString locked = dir.filePath(QStringLiteral("locked.wav"));
    QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/sounds/error.WAV"), locked));
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    try {
        cue.open(QStringLiteral("locked.wav"), {dir.path()});
        QFAIL("opened an unreadable file");
    } catch (const SoundError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("locked.wav")), error.what());
    }
}

// The crafted files of tests/data: broken headers, impossible formats, sizes
// that lie. Each opens and plays, or fails with the file's name and a reason;
// none may crash, hang or hold more than a minute of sound.
void SoundCueTest::everyFileOfTheCorpusOpensOrFailsClearly()
{
    const QStringList files = QDir(QStringLiteral(TEST_DATA_DIR)).entryList({QStringLiteral("*.wav")}, QDir::Files);
    // Guards against a wrong folder: with no files the loop below would check nothing.
    QVERIFY(files.size() >= 15);
    int opened = 0;
    for (const QString &file : files) {
        CuePlayer cue(QStringLiteral("media4"));
        try {
            cue.open(file, {QStringLiteral(TEST_DATA_DIR)});
        } catch (const SoundError &error) {
            const QString text = QString::fromUtf8(error.what());
            // Over 30 characters must remain besides the name: for empty.wav, 9 characters long,
            // the message needs at least 40.
            QVERIFY2(text.contains(file) && text.size() > 30 + file.size(), qPrintable(text));
            continue;
        }
        ++opened;
        // Widened before the product: in 32 bits, a lying header's rate above about 35.8 million
        // would overflow when multiplied by 60.
        QVERIFY2(cue.frames() > 0 && cue.frames() <= 60 * qint64(cue.sampleRate()), qPrintable(file));
        QVERIFY2(cue.channels() >= 1 && cue.channels() <= 8, qPrintable(file));
        cue.prepareOutput();
        cue.play(); // silent here: the test has no output device
    }
    QVERIFY(opened >= 3); // the good ones among them
}

void SoundCueTest::findsNamesWithBackslashesRegardlessOfCase()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("SOUNDS")));
    QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/sounds/Lose.wav"), dir.filePath(QStringLiteral("SOUNDS/lose.WAV"))));
    QCOMPARE(findSoundFile(QStringLiteral("sounds\\Lose.wav"), {dir.path()}),
             dir.filePath(QStringLiteral("SOUNDS/lose.WAV")));
    QCOMPARE(findSoundFile(QStringLiteral("sounds/LOSE.wav"), {dir.path()}),
             dir.filePath(QStringLiteral("SOUNDS/lose.WAV")));
    // A sound that is nowhere gives an empty string; the lookup itself does not throw.
    QCOMPARE(findSoundFile(QStringLiteral("sounds\\win_game.WAV"), {dir.path()}), QString());
}

void SoundCueTest::searchesTheFoldersInOrder()
{
    QTemporaryDir first, second;
    for (QTemporaryDir *dir : {&first, &second}) {
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("sounds")));
        QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/sounds/error.WAV"),
                            dir->filePath(QStringLiteral("sounds/error.WAV"))));
    }
    const QString empty = QDir::tempPath() + QStringLiteral("/zovryn-no-such-folder");
    // Both folders hold the same file, so only the order decides: the folder that does not exist
    // is passed over, and second wins although it was made after first.
    QCOMPARE(findSoundFile(QStringLiteral("sounds\\error.WAV"), {empty, second.path(), first.path()}),
             second.filePath(QStringLiteral("sounds/error.WAV")));
    QCOMPARE(soundFolders().first(), QDir::currentPath());
}

void SoundCueTest::withoutAnOutputDeviceARequestIsSilentAndQuick()
{
    // The test runs with PULSE_SERVER pointing nowhere: no output device at all.
    CuePlayer cue(QStringLiteral("Media3"));
    cue.open(QStringLiteral("sounds\\win_game.WAV"), {QStringLiteral(SOURCE_DIR)});
    cue.prepareOutput();
    cue.play();
    cue.play();
    QVERIFY(!cue.isSounding());
}

QTEST_MAIN(SoundCueTest)
#include "cue_player_test.moc"
