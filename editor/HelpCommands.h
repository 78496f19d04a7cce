#pragma once

// Compile Help and View Help File without a window. The help compiler is a
// program started with an argument list, never through a shell, so a
// project path holding blanks, quotes or shell syntax reaches it as one
// argument; the window shows every failure these return.

#include <QString>
#include <QStringList>

#include <functional>

class TAppMainModel;
class TQuillmarkDoc;

// Starts the program detached; the error text is set on failure.
using TStartProgram =
    std::function<bool(const QString &program, const QStringList &arguments, QString &error)>;
// Opens a file with the desktop's viewer.
using TOpenDocument = std::function<bool(const QString &fileName)>;

bool StartDetachedProgram(const QString &program, const QStringList &arguments, QString &error);

// The file name with its last extension replaced ("a/b.qmp", ".tmp.qmp" ->
// "a/b.tmp.qmp"); a name without one gets the extension appended.
QString ChangeFileExtension(const QString &fileName, const QString &extension);

// The program the tool's location names: a path (must be a file), the
// help compiler of this installation by its default name, or another name
// on the search path. Empty when there is none.
QString HelpCompilerProgram(const QString &location);

// Compile is offered while the project is a file on disk.
bool CanCompileHelp(const TAppMainModel &model);

// Starts the help compiler on the project, or on "name.tmp.qmp" written
// beside it when there are unsaved changes (the project then still counts
// as unsaved), with the arguments PROJECT "/c" "/q". Returns the message
// to show, empty on success.
QString CompileHelp(TAppMainModel &model, const TStartProgram &start = StartDetachedProgram);

// ".chm" for HTML help, ".hlp" for the older kinds.
QString HelpFileExtension(const TQuillmarkDoc &doc);

// Promotes a newer "name.tmp.EXT" over "name.EXT" with one replacing rename
// (the old help file stays until the new one takes its place), then opens
// "name.EXT"; where neither exists, the compiled site's start page. Returns
// the message to show, empty on success.
QString ViewHelpFile(const TQuillmarkDoc &doc, const QString &projectFileName, const TOpenDocument &open);
