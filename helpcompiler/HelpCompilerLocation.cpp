/*
 * Looks for the compiler program beside the running program, then in a sibling helpcompiler
 * folder, and takes the first that is an executable file; otherwise it searches the executable
 * path.
 */
#include "helpcompiler/HelpCompilerLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString HelpCompilerExecutable()
{
    const QString name = QString::fromLatin1(HelpCompilerProgramName);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {here.filePath(name), here.filePath(QStringLiteral("../helpcompiler/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QStandardPaths::findExecutable(name);
}
