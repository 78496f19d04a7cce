#pragma once

// What the editor does to the files around a project: the numbered backup
// copies in the "__history" folder beside it and the packed modification
// stamp it compares to notice changes made by others.

#include <QString>
#include <QStringList>

#include <cstdint>

// At most this many backups of one project are kept.
inline constexpr int MaxBackupCount = 10;

// The folder that holds the backups of a project file.
QString HistoryFolderOf(const QString &projectFileName);

// The backups of a project file in its history folder, oldest first:
// file name + ".~N~" with N a decimal number, ordered by N. Other files,
// also ones that only look like a backup, are not the editor's to touch.
QStringList ExistingBackups(const QString &projectFileName);

// Copies the project file into its history folder as the newest backup,
// before a save replaces it. The existing backups are renumbered 0, 1, ...
// oldest first (so gaps close), the oldest going when there are already
// MaxBackupCount; the copy becomes the next number. The project file itself
// stays where it is. Returns the backup's path, or an empty string when
// there was no file to back up or the folder or the copy could not be made;
// a save goes on without a backup rather than not at all.
QString BackupProjectFile(const QString &projectFileName);

// The file's last-write time in local time packed as a DOS date and time
// (date in the high 16 bits, time in the low 16, two-second steps); -1 for a
// missing file.
int32_t FileAgeStamp(const QString &fileName);
