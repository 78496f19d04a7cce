/*
 * Manages the numbered backup copies of a project in a history folder beside it, and computes a
 * packed modification stamp for a file. ExistingBackups lists only the backups whose names match
 * exactly, ordered by number. BackupProjectFile relies on that order to drop the oldest backups,
 * renumber the rest from 0 and copy the project in as the next number. FileAgeStamp does not
 * depend on the backups.
 */
#include "editor/ProjectFiles.h"

#include "editor/EditorStrings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString BackupName(const QString &projectFileName, int number)
{
    const QFileInfo project(projectFileName);
    // For "dir/proj.qmp" and 3 this gives "dir/__history/proj.qmp.~3~".
    return QDir(HistoryFolderOf(projectFileName))
        .filePath(project.fileName() + QStringLiteral(".~%1~").arg(number));
}

} // namespace

QString HistoryFolderOf(const QString &projectFileName)
{
    return QFileInfo(projectFileName).dir().filePath(EditorStrings::HistoryFolder());
}

QStringList ExistingBackups(const QString &projectFileName)
{
    const QString base = QFileInfo(projectFileName).fileName() + QStringLiteral(".~");
    const QDir folder(HistoryFolderOf(projectFileName));
    std::vector<std::pair<int, QString>> numbered;
    const QStringList names = folder.entryList({base + QStringLiteral("*~")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!name.startsWith(base))
            continue;
        // This is the part between the prefix and the trailing "~": "proj.qmp.~12~" yields "12".
        // Names such as "~~" and "~1a~", non-ASCII digits, and numbers too large for an int are
        // skipped.
        const QStringView digits = QStringView(name).mid(base.size(), name.size() - base.size() - 1);
        bool ok = !digits.isEmpty();
        for (const QChar c : digits)
            ok = ok && c.isDigit() && c.unicode() < 128;
        const int number = ok ? digits.toInt(&ok) : -1;
        if (ok)
            numbered.emplace_back(number, folder.filePath(name));
    }
    // The pairs sort by number first, so "~2~" comes before "~10~" even though it sorts after it
    // as text.
    std::sort(numbered.begin(), numbered.end());
    QStringList result;
    for (const auto &entry : numbered)
        result << entry.second;
    return result;
}

QString BackupProjectFile(const QString &projectFileName)
{
    if (!QFileInfo(projectFileName).isFile())
        return {};
    const QString folder = HistoryFolderOf(projectFileName);
    if (!QDir().mkpath(folder))
        return {};

    QStringList backups = ExistingBackups(projectFileName);
    // Removing backups until fewer than MaxBackupCount remain leaves room for the new copy. With
    // 10 backups, one goes, the other nine are renumbered 0 to 8, and the copy becomes 9.
    while (backups.size() >= MaxBackupCount) {
        if (!QFile::remove(backups.takeFirst()))
            return {};
    }
    // Ascending, each backup moves to a number no higher than its own, and
    // every lower number has already been vacated or taken by its new owner.
    for (int i = 0; i < backups.size(); ++i) {
        // For example, backups numbered 3, 5 and 7 become 0, 1 and 2, and the new copy gets 3.
        const QString target = BackupName(projectFileName, i);
        if (backups.at(i) == target)
            continue;
        if (!QFile::rename(backups.at(i), target))
            return {};
        backups[i] = target;
    }
    const QString backup = BackupName(projectFileName, int(backups.size()));
    // A copy, not a move: if the save that follows fails, the project file
    // is still where the user left it.
    if (!QFile::copy(projectFileName, backup))
        return {};
    return backup;
}

int32_t FileAgeStamp(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return -1;
    const QDateTime local = info.lastModified().toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const uint32_t packedDate =
        (uint32_t(date.year() - 1980) << 9) | (uint32_t(date.month()) << 5) | uint32_t(date.day());
    const uint32_t packedTime =
        (uint32_t(time.hour()) << 11) | (uint32_t(time.minute()) << 5) | uint32_t(time.second() / 2);
    return static_cast<int32_t>((packedDate << 16) | packedTime);
}
