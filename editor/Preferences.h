#pragma once

// The preferences file "QMTPreferences.txt": the main window's top, left,
// width and height, one number a line, then the document's settings block
// (default options, recent files, numbering, fonts, statuses, the help
// compiler's location).

#include <QString>

#include <optional>

class TQuillmarkDoc;

struct TWindowBounds
{
    std::optional<int> Top;
    std::optional<int> Left;
    std::optional<int> Width;
    std::optional<int> Height;
};

// Beside the executable while that folder is writable (one file per
// installation); otherwise in the user's configuration folder.
QString PreferencesFilePath(const QString &executableDir);

// Reads the file into the bounds and the document's settings. A file that
// does not exist reads nothing. A bad line stops the reading with its
// EConvertError (or a stream error); what came before it stays applied.
// Never marks the document modified.
void ReadPreferences(const QString &fileName, TQuillmarkDoc &doc, TWindowBounds &bounds);

// Replaces the file as a whole: the bounds, then the document's settings
// block. In the ANSI code page when every text fits it, otherwise in UTF-8
// with a byte-order mark. EFCreateError or EWriteError on failure, and the
// old file stays.
void WritePreferences(const QString &fileName, TQuillmarkDoc &doc, int top, int left, int width, int height);
