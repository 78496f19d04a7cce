#pragma once

// A help compiler stand-in written by the tests: a program that records the
// arguments it was started with, so a test sees the exact argument list.

#include "EditorTestSupport.h"

#include <QFileInfo>
#include <QTest>

// A tool that writes each argument it got, NUL-terminated, to args.rec
// beside itself, and does nothing else.
inline QString WriteRecordingTool(const QTemporaryDir &dir)
{
    const QString tool = dir.filePath(QStringLiteral("recording-tool"));
    WriteBytes(tool, "#!/bin/sh\n"
                     "out=\"$(dirname \"$0\")/args.rec\"\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.part\"\n"
                     "mv \"$out.part\" \"$out\"\n");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return tool;
}

// What the tool recorded, once it has run; the record is taken away so the
// next run can be told apart.
inline QStringList RecordedArguments(const QString &record)
{
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 10000))
        return {QStringLiteral("<the tool never ran>")};
    QStringList arguments = QString::fromUtf8(ReadBytes(record)).split(QChar(0));
    arguments.removeLast();
    QFile::remove(record);
    return arguments;
}
