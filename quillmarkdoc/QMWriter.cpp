/*
 * Turns a document into the line-based project and settings formats and saves it. TQMWriter sends
 * every value through Line: with a text stream it writes the value and a line break; without one
 * it only checks whether each string fits code page 1252, which is how FitsAnsi decides the
 * encoding before SaveToFile writes. WriteProject and WriteSettings fix the order of the records,
 * and a reader has to expect exactly that order. SaveToFile writes into a QSaveFile through
 * TDeviceStream and restores the modified flag when writing or committing fails.
 */
#include "quillmarkdoc/QMWriter.h"

#include "foundation/CodePage.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationStrings.h"
#include "quillmarkdoc/QMFileStrings.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <QSaveFile>

#include <array>

namespace {

// A byte stream over a Qt device, for the file a save writes beside its
// target.
class TDeviceStream : public TStream
{
public:
    explicit TDeviceStream(QIODevice &device)
        : m_device(device)
    {}

    // A negative count from the device means an error and is reported as 0 bytes, so callers only
    // ever see a count from 0 up.
    int64_t Read(void *buffer, int64_t count) override
    {
        const qint64 n = m_device.read(static_cast<char *>(buffer), count);
        return n < 0 ? 0 : n;
    }
    int64_t Write(const void *buffer, int64_t count) override
    {
        const qint64 n = m_device.write(static_cast<const char *>(buffer), count);
        return n < 0 ? 0 : n;
    }
    // The origin is turned into an absolute position first, and the device is seeked only when
    // that position differs. The result is where the device actually ends up, which stays the old
    // position if the seek fails.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override
    {
        int64_t target = offset;
        if (origin == soCurrent)
            target = m_device.pos() + offset;
        else if (origin == soEnd)
            target = m_device.size() + offset;
        if (target != m_device.pos())
            m_device.seek(target);
        return m_device.pos();
    }
    int64_t Size() override { return m_device.size(); }

private:
    QIODevice &m_device;
};

// Six digits at least, zero-padded, and the sign in front of them: Qt's
// padded arg() would put the zeros before a minus sign.
QString BrowseNumber(int32_t number)
{
    // The int64 cast keeps qAbs from overflowing on the lowest int32. -42 gives "-000042", 42
    // gives "000042", and 1234567 keeps all seven digits.
    const QString digits = QString::number(qAbs(int64_t(number))).rightJustified(6, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Both status names are compared case-insensitively, so "done" matches as well.
bool IsDoneOrWriting(const QString &text)
{
    return text.compare(QuillmarkDocStrings::StatusDone(), Qt::CaseInsensitive) == 0 ||
           text.compare(QuillmarkDocStrings::StatusWriting(), Qt::CaseInsensitive) == 0;
}

} // namespace

// The writer keeps the stream's address and does not own it; the stream has to outlive the writer.
TQMWriter::TQMWriter(TGTextStream &stream)
    : m_stream(&stream)
{}

// A dry run with no stream: the whole project goes through Line, and any string outside code page
// 1252 sets m_beyondAnsi.
bool TQMWriter::FitsAnsi(const TQuillmarkDoc &doc)
{
    TQMWriter probe;
    probe.WriteProject(doc);
    return !probe.m_beyondAnsi;
}

// ---------------------------------------------------------------- values

void TQMWriter::Line(QStringView value)
{
    // In a dry run nothing is written. The check stops after the first string that cannot be
    // encoded.
    if (m_stream) {
        m_stream->WriteStr(value);
        m_stream->WriteLn();
    } else if (!m_beyondAnsi && !CodePage1252::CanEncode(value)) {
        m_beyondAnsi = true;
    }
}

void TQMWriter::WriteString(QStringView value)
{
    Line(value);
}

// Digits always encode, so a dry run skips them.
void TQMWriter::WriteInteger(int32_t value)
{
    if (m_stream)
        Line(QString::number(value));
}

// In a dry run this is skipped, since "TRUE" and "FALSE" always encode.
void TQMWriter::WriteBoolean(bool value)
{
    if (m_stream)
        Line(value ? u"TRUE" : u"FALSE");
}

// A count line, then one line per string; a reader takes the count to know how many lines follow.
void TQMWriter::WriteStrings(const TStringList &list)
{
    WriteInteger(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        Line(list.Strings(i));
}

// Four positions, each holding a letter when its style is set and a dot when it is not: bold plus
// underline gives "B.U.".
QString TQMWriter::StyleLine(TFontStyles style)
{
    QString line(4, QLatin1Char('.'));
    if (style.testFlag(fsBold))
        line[0] = QLatin1Char('B');
    if (style.testFlag(fsItalic))
        line[1] = QLatin1Char('I');
    if (style.testFlag(fsUnderline))
        line[2] = QLatin1Char('U');
    if (style.testFlag(fsStrikeOut))
        line[3] = QLatin1Char('S');
    return line;
}

// Six lines in this order; a font is always read back as exactly these six.
void TQMWriter::WriteFont(const TFont &font)
{
    WriteInteger(font.Color());
    WriteString(font.Name());
    WriteInteger(font.Charset());
    WriteInteger(font.Size());
    WriteInteger(font.Height());
    WriteString(StyleLine(font.Style()));
}

// ---------------------------------------------------------------- records

void TQMWriter::WriteHeader(const TQMProjectOptions &options)
{
    // Every block after the fixed fields depends on the version the options declare, so a file
    // claiming version 12 carries the image, color and search blocks but nothing later.
    const int version = options.FileVersion();
    WriteString(QMFileStrings::Identifier());
    WriteInteger(version);
    WriteString(options.Unknown1());
    WriteInteger(options.HelpFileKind());
    WriteInteger(options.HelpFileType());
    WriteString(options.Title());
    WriteString(options.BuildTag());
    WriteString(options.Citation());
    WriteString(options.Copyright());
    WriteBoolean(options.Compress());
    WriteString(options.LocaleID());
    WriteString(options.BitmapPaths());
    WriteStrings(*options.Configuration());
    WriteStrings(*options.Baggage());
    WriteBoolean(options.GenerateCFile());
    WriteString(options.Output());
    // Stored inverted: true means images are left out.
    WriteBoolean(!options.IncludeImages());

    if (version > 10) {
        WriteBoolean(options.HTMLPngImages());
        for (int i = 0; i < TQMProjectOptions::HTMLColorCount; ++i)
            WriteInteger(options.HTMLColor(i));
    }
    if (version > 11) {
        WriteBoolean(options.IncludeSearchInfo());
        WriteBoolean(options.EnableAdvancedSearch());
        WriteBoolean(options.FavoritesTabVisible());
    }
    if (version > 13)
        WriteBoolean(options.AutoCollapseTOC());
    // The blocks are written in this order, not in version order: the window position (above 15)
    // comes before the popup-link flag (above 14), and the web export block (above 12) comes last.
    if (version > 15) {
        const THelpWindowPosition *position = options.HelpWindowPosition();
        WriteInteger(position->Left());
        WriteInteger(position->Top());
        WriteInteger(position->Width());
        WriteInteger(position->Height());
        WriteBoolean(position->Persistent());
    }
    if (version > 14)
        WriteBoolean(options.ConvertPopupLinks());
    if (version > 12) {
        const TQMWebExportOptions *web = options.WebExportOptions();
        WriteInteger(web->OutputFormat());
        WriteBoolean(web->UseStyleAttributesIndent());
        WriteBoolean(web->LargeFontSizes());
        WriteString(web->Contents());
        WriteString(web->ContentsTitle());
        WriteString(web->Index());
        WriteString(web->IndexTitle());
        WriteString(web->Previous());
        WriteString(web->Next());
        WriteBoolean(web->UseBuildTagsFromProject());
        WriteString(web->WebFilename());
    }
}

void TQMWriter::WriteTopicRecord(const TQMTopic &topic)
{
    WriteInteger(topic.TopicID());
    WriteString(topic.ContextString());
    WriteString(topic.Title());
    WriteString(topic.Keywords());
    WriteString(topic.DelphiKeywords());
    WriteString(topic.BuildTag());
    // The browse sequence and its number share one line, "name:number", for example
    // "Intro:000003". With no sequence name the line is empty and the number is not written.
    if (topic.BrowseSequence().isEmpty())
        WriteString(QString());
    else
        WriteString(topic.BrowseSequence() + QLatin1Char(':') + BrowseNumber(topic.BrowseSequenceNum()));
    WriteString(topic.Status());
    WriteString(topic.Window());
    WriteString(topic.EntryMacro());
    WriteString(topic.AKeywords());
    WriteBoolean(topic.Bookmark());
    WriteStrings(*topic.Text());
}

// The level, a space, the title, and "=link" only when there is a link: level 2 "Setup" linked to
// "Intro" gives "2 Setup=Intro".
void TQMWriter::WriteContentsLine(const TQMContentsItem &item)
{
    QString line = QString::number(item.Level()) + QLatin1Char(' ') + item.Title();
    if (!item.Link().isEmpty())
        line += QLatin1Char('=') + item.Link();
    WriteString(line);
}

void TQMWriter::WriteTextMacro(const TQMTextMacro &macro)
{
    WriteString(macro.Name());
    WriteInteger(macro.Color());
    WriteString(macro.TypeFace());
    WriteInteger(macro.Unknown1());
    WriteInteger(macro.Size());
    WriteInteger(macro.Unknown2());
    WriteString(StyleLine(macro.Style()));
    WriteInteger(macro.Alignment());
    // A macro's bullet is written as "1" or "0", not as TRUE or FALSE.
    WriteString(macro.Bullet() ? u"1" : u"0");
    WriteInteger(macro.LeftMargin());
    WriteInteger(macro.RightMargin());
    WriteInteger(macro.Indent());
    WriteStrings(*macro.Tabs());
}

// Header, the topic count and records, the window definitions, contents links and contents
// indices, then the contents entries and the text macros, each collection preceded by its count.
void TQMWriter::WriteProject(const TQuillmarkDoc &doc)
{
    WriteHeader(*doc.Options());

    const TQMTopics &topics = *doc.Topics();
    WriteInteger(topics.Count());
    for (int i = 0; i < topics.Count(); ++i)
        WriteTopicRecord(*topics.Items(i));

    WriteStrings(*doc.WindowDefinitions());
    WriteStrings(*doc.ContentsLinks());
    WriteStrings(*doc.ContentsIndices());

    const TQMContentsItems &contents = *doc.Contents();
    WriteInteger(contents.Count());
    for (int i = 0; i < contents.Count(); ++i)
        WriteContentsLine(*contents.Items(i));

    const TQMTextMacros &macros = *doc.TextMacros();
    WriteInteger(macros.Count());
    for (int i = 0; i < macros.Count(); ++i)
        WriteTextMacro(*macros.Items(i));
}

void TQMWriter::WriteSettings(const TQuillmarkDoc &doc)
{
    WriteHeader(*doc.Options());
    WriteStrings(*doc.RecentFiles());
    WriteInteger(doc.TopicIncrement());
    WriteInteger(doc.TopicGrid());
    WriteBoolean(doc.TopicGridEnabled());
    WriteFont(*doc.Font());

    const TQMStatuses &statuses = *doc.Statuses();
    // When no status is named Writing, the document font is written in its place, so this slot
    // always holds six font lines.
    const int writing = statuses.IndexOfText(QuillmarkDocStrings::StatusWriting());
    WriteFont(writing >= 0 ? *statuses.Items(writing)->Font() : *doc.Font());

    // The Done and Writing statuses are left out of the list; Writing's font has already gone into
    // its own slot above. The count is worked out first because it comes before the entries.
    int others = 0;
    for (int i = 0; i < statuses.Count(); ++i) {
        if (!IsDoneOrWriting(statuses.Items(i)->Text()))
            ++others;
    }
    WriteInteger(others);
    for (int i = 0; i < statuses.Count(); ++i) {
        const TQMStatus *status = statuses.Items(i);
        if (IsDoneOrWriting(status->Text()))
            continue;
        WriteString(status->Text());
        WriteFont(*status->Font());
    }
    WriteString(doc.QMLocation());
}

// ---------------------------------------------------------------- document

void TQuillmarkDoc::SaveToStream(TStream &stream, const TEncoding *encoding)
{
    // The guard clears the modified flag whenever the method is left, even by an exception;
    // SaveToFile puts the flag back when it fails.
    struct ClearModified
    {
        bool &flag;
        ~ClearModified() { flag = false; }
    } clear{m_modified};
    // The encoding preamble goes straight to the byte stream, before the text stream starts
    // writing.
    WriteEncodingPreamble(stream, encoding);
    TGTextStream text(stream, encoding);
    TQMWriter(text).WriteProject(*this);
    // Without this flush, text still in the buffer would never reach the stream.
    text.FlushBuffer();
}

void TQuillmarkDoc::SaveToFile(const QString &fileName, const TEncoding *encoding)
{
    // The ANSI code page would turn a character it lacks into "?"; such a
    // document goes out as UTF-8 with its mark, which the reader detects.
    if (encoding == nullptr && !TQMWriter::FitsAnsi(*this))
        encoding = TEncoding::Utf8();

    // The new file is written beside the target and replaces it only once
    // complete, so a failed save leaves the previous file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(FoundationStrings::FileCreateError().arg(fileName, file.errorString()));
    // The file joins the recent files as soon as it opens, before anything is written.
    m_recentFiles->AddFile(fileName);

    // SaveToStream always clears the flag, so the value from before the save is kept here to be
    // put back on failure.
    const bool modified = m_modified;
    try {
        TDeviceStream out(file);
        SaveToStream(out, encoding);
    } catch (...) {
        m_modified = modified;
        throw;
    }
    if (!file.commit()) {
        m_modified = modified;
        throw EWriteError(QMFileStrings::FileWriteError().arg(fileName, file.errorString()));
    }
    // Cleared only after commit has replaced the target.
    m_modified = false;
}

// Unlike SaveToStream, this leaves the modified flag as it is.
void TQuillmarkDoc::SaveSettingsToStream(TStream &stream, const TEncoding *encoding)
{
    WriteEncodingPreamble(stream, encoding);
    TGTextStream text(stream, encoding);
    TQMWriter(text).WriteSettings(*this);
    text.FlushBuffer();
}
