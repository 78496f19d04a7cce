#pragma once

// The hierarchy generator's files. A hierarchy file (".chf") holds the class
// tree, one node a line in tree order, indented by one TAB per level, written
// as UTF-16LE with its byte-order mark. A source list (".sls") holds one unit
// path a line, written as UTF-8 with its byte-order mark so that every path
// survives. The default hierarchy holds Name=Ancestor lines. All are CR LF
// text; reading goes by the byte-order mark (UTF-8 when the bytes are valid
// UTF-8 without one, the ANSI code page otherwise) and skips blank lines.
//
// A reader builds its result apart and hands it over whole, so a malformed
// file leaves whatever the caller had untouched.

#include "wizards/ClassTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDefaultHierarchy;

namespace HierarchyFiles {

// The tree as a hierarchy file's text and bytes.
QString HierarchyText(const TClassTree &tree);
QByteArray HierarchyBytes(const TClassTree &tree);
// The tree a hierarchy file's text describes; a line nested deeper than one
// level below the line before raises EQMException "Invalid level ...".
TClassTree ReadHierarchyText(const QString &text);
TClassTree ReadHierarchyBytes(QByteArrayView bytes);
TClassTree LoadHierarchyFile(const QString &fileName);
void SaveHierarchyFile(const QString &fileName, const TClassTree &tree);

QStringList ReadSourceListText(const QString &text);
QByteArray SourceListBytes(const QStringList &sourceFiles);
QStringList LoadSourceList(const QString &fileName);
void SaveSourceList(const QString &fileName, const QStringList &sourceFiles);

// The default hierarchy beside the program: in the executable's folder, else
// in the per-user configuration folder where the program keeps its settings
// when its own folder cannot be written.
QString DefaultHierarchyPath(const QString &executableDir);
// Reads the default hierarchy. A file that cannot be read leaves it empty
// and comes back as the warning to show once; empty when all went well.
QString LoadDefaultHierarchy(const QString &fileName, TDefaultHierarchy &defaults);

} // namespace HierarchyFiles
