// SPDX-License-Identifier: MIT
#include "sound_file.h"

#include "startup_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A cue lasts a second or two. Decoding stops at a minute of sound, whatever a
// header claims, so a broken or hostile file cannot make the game hold gigabytes.
constexpr sf_count_t maxSeconds = 60;
constexpr sf_count_t blockFrames = 4096;

QString findEntry(const QDir &dir, const QString &entry)
{
    if (dir.exists(entry))
        return dir.filePath(entry);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.compare(entry, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

// Where the file is, or, when it is nowhere, the first folder on its way that
// exists but cannot be read: the likelier cause, and the one to tell the user.
struct Lookup {
    QString file;
    QString unreadableFolder;
};

Lookup lookUp(const QString &name, const QStringList &folders)
{
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Lookup result;
    for (const QString &folder : folders) {
        QString path = folder;
        for (qsizetype i = 0; i < parts.size() && !path.isEmpty(); ++i) {
            path = findEntry(QDir(path), parts[i]);
            if (path.isEmpty() || i + 1 == parts.size() || !result.unreadableFolder.isEmpty())
                continue;
            const QFileInfo info(path);
            if (info.isDir() && (!info.isReadable() || !info.isExecutable()))
                result.unreadableFolder = path;
        }
        if (!path.isEmpty()) {
            result.file = path;
            return result;
        }
    }
    return result;
}

// Whether any of the folders holds the folder the file's name starts with
// ("sounds"): without it the game was most likely taken out of its folder.
bool hasFolderOf(const QString &name, const QStringList &folders)
{
    const QString first = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), 0, 0);
    for (const QString &folder : folders) {
        const QString entry = findEntry(QDir(folder), first);
        if (!entry.isEmpty() && QFileInfo(entry).isDir())
            return true;
    }
    return false;
}

} // namespace

QString findSoundFile(const QString &name, const QStringList &folders)
{
    return lookUp(name, folders).file;
}

QStringList soundFolders()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList folders = {QDir::currentPath()};
#ifdef ZOVRYN_DATA_DIR
    folders << QStringLiteral(ZOVRYN_DATA_DIR);
#endif
    // An installed tree moved as a whole keeps its data beside bin/.
    folders << QDir::cleanPath(exeDir + QStringLiteral("/../share/zovryn")) << exeDir;
    folders.removeDuplicates();
    return folders;
}

DecodedSound decodeSound(const QString &name, const QStringList &folders)
{
    std::vector<std::string> searched;
    for (const QString &folder : folders)
        searched.push_back(QDir::toNativeSeparators(folder).toStdString());
    const auto fail = [&](const std::string &reason) {
        throw SoundError(duel::startup::sound_failure(name.toStdString(), searched, reason));
    };
    const auto failWith = [&](const QString &reason) { fail(reason.toStdString()); };
    const Lookup found = lookUp(name, folders);
    const QString &path = found.file;
    if (path.isEmpty()) {
        if (!found.unreadableFolder.isEmpty())
            fail(duel::startup::reason::unreadable_folder(
                QDir::toNativeSeparators(found.unreadableFolder).toStdString()));
        if (!hasFolderOf(name, folders))
            throw SoundError(duel::startup::no_sounds_folder(searched));
        fail(std::string(duel::startup::reason::no_such_file));
    }
    if (QFileInfo(path).isDir())
        fail(std::string(duel::startup::reason::is_folder));

    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        failWith(QString::fromLocal8Bit(sf_strerror(nullptr)));
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> closer(file, sf_close);

    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000)
        fail(duel::startup::reason::unplayable_format(info.channels, info.samplerate));

    // Read block by block: a header may promise more, or less, than the file holds.
    const sf_count_t limit = maxSeconds * info.samplerate;
    QByteArray pcm;
    sf_count_t read = 0;
    while (read < limit) {
        const sf_count_t frames = std::min(blockFrames, limit - read);
        const auto needed = static_cast<qsizetype>((read + frames) * info.channels) * qsizetype(sizeof(short));
        if (needed > pcm.capacity())
            pcm.reserve(std::max(needed, 2 * pcm.capacity()));
        pcm.resize(needed);
        auto *samples = reinterpret_cast<short *>(pcm.data()) + read * info.channels;
        const sf_count_t got = sf_readf_short(file, samples, frames);
        if (got <= 0)
            break;
        read += got;
    }
    if (sf_error(file) != SF_ERR_NO_ERROR && read == 0)
        failWith(QString::fromLocal8Bit(sf_strerror(file)));
    if (read == 0)
        fail(std::string(duel::startup::reason::no_sound));
    if (read >= limit)
        fail(std::string(duel::startup::reason::too_long));
    pcm.truncate(static_cast<qsizetype>(read * info.channels) * qsizetype(sizeof(short)));
    pcm.squeeze();

    return {std::move(pcm), info.samplerate, info.channels, read};
}
