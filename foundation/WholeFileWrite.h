#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes as the file's whole new content: into a temporary file
// beside it that replaces the file only once every byte is written, so a
// failure half-way leaves the old file as it was. Throws EFCreateError when
// the file cannot be created and EWriteError when writing fails.
void WriteWholeFile(const QString &fileName, const QByteArray &bytes);
