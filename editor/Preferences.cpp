/*
 * Reads and writes the preferences file: the main window's bounds and the document's settings,
 * through the same reader and writer used for project files. WritePreferences builds the whole
 * file in memory, chooses its encoding from the content, and then replaces the file in one write.
 * ReadPreferences reads the values back in the same order and then puts the document's modified
 * flag back as it was.
 */
#include "editor/Preferences.h"

#include "editor/EditorStrings.h"
#include "foundation/CodePage.h"
#include "foundation/GStreams.h"
#include "foundation/Stream.h"
#include "foundation/TextEncoding.h"
#include "foundation/WholeFileWrite.h"
#include "quillmarkdoc/QMReader.h"
#include "quillmarkdoc/QMWriter.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool IsWritableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QByteArray PreferencesBytes(TQuillmarkDoc &doc, const TEncoding *encoding, int top, int left, int width,
                            int height)
{
    TMemoryStream memory;
    WriteEncodingPreamble(memory, encoding);
    TGTextStream text(memory, encoding);
    TQMWriter writer(text);
    writer.WriteInteger(top);
    writer.WriteInteger(left);
    writer.WriteInteger(width);
    writer.WriteInteger(height);
    writer.WriteSettings(doc);
    // Flushed so that text still held by the text stream reaches the memory stream before its
    // bytes are taken.
    text.FlushBuffer();
    return memory.Bytes();
}

} // namespace

QString PreferencesFilePath(const QString &executableDir)
{
    if (IsWritableFolder(executableDir))
        return QDir(executableDir).filePath(EditorStrings::PreferencesFileName());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The folder is made if it is missing, so that a later write can create the file there.
    QDir().mkpath(config);
    return QDir(config).filePath(EditorStrings::PreferencesFileName());
}

void ReadPreferences(const QString &fileName, TQuillmarkDoc &doc, TWindowBounds &bounds)
{
    if (!QFileInfo(fileName).isFile())
        return;
    const bool modified = doc.Modified();
    // The destructor puts the flag back even when a bad line throws part way, whatever the reading
    // of the settings did to it.
    struct Restore
    {
        TQuillmarkDoc &doc;
        bool modified;
        ~Restore() { doc.SetModified(modified); }
    } restore{doc, modified};

    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    TGTextStream text(file, nullptr);
    TQMReader reader(text);
    bounds.Top = reader.ReadInteger();
    bounds.Left = reader.ReadInteger();
    bounds.Width = reader.ReadInteger();
    bounds.Height = reader.ReadInteger();
    reader.ReadSettings(doc);
}

void WritePreferences(const QString &fileName, TQuillmarkDoc &doc, int top, int left, int width, int height)
{
    // The ANSI code page would turn a path it lacks into question marks; such
    // a file goes out as UTF-8, whose mark the reader detects.
    QByteArray bytes = PreferencesBytes(doc, TEncoding::Utf8(), top, left, width, height);
    // The first decoded character is the UTF-8 byte-order mark. It is dropped so that only the
    // file's own text is tested against the code page.
    const QString probe = QString::fromUtf8(bytes).mid(1);
    if (CodePage1252::CanEncode(probe))
        bytes = PreferencesBytes(doc, nullptr, top, left, width, height);

    WriteWholeFile(fileName, bytes);
}
