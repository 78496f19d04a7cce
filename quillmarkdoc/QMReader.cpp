/*
 * Reads a project or a settings file from a text stream, one value per line, in a fixed order:
 * each Read call consumes exactly one line, and counts and integers that do not parse raise
 * EConvertError naming the line. ReadProject takes the header, the topics, three string lists, the
 * contents and the text macros; ReadSettings takes the same header, the recent files and then
 * optional trailing groups, stopping quietly wherever the data ends. Short body lines that repeat
 * are handed out as one shared string through a small hash table that pauses itself when it rarely
 * hits. LoadFromStream clears the document's modified flag after a full read, while
 * LoadSettingsFromStream leaves the flag as it found it.
 */
#include "quillmarkdoc/QMReader.h"

#include "foundation/Convert.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationStrings.h"
#include "quillmarkdoc/QMFileStrings.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The versions the reader knows; the last one is also what new options carry.
constexpr std::array<int, 7> AcceptedVersions = {
    10, 11, 12, 13, 14, 15, TQMProjectOptions::NewestFileVersion};

// Every code unit below 33 counts: the space, tab, CR, LF and all other control characters.
bool IsBlank(QChar c)
{
    return c.unicode() < 33;
}

// Blanks are the characters below 33 and nothing else: QString::trimmed()
// would also take a no-break space or an ideographic space that an author
// typed at the end of a title, and keep a control character such as U+0001.
QStringView TrimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// m_line counts the lines read so far, starting from firstLine; ReadString raises it before each
// read.
TQMReader::TQMReader(TGTextStream &stream, int firstLine)
    : m_stream(stream)
    , m_line(firstLine)
{}

// ---------------------------------------------------------------- values

void TQMReader::ThrowConvertError(const QString &text, int line) const
{
    // The offending text and the line number both go into the message, so a failed read points at
    // its line.
    throw EConvertError(FoundationStrings::ConvertError().arg(text) + QMFileStrings::AtLine().arg(line));
}

void TQMReader::ThrowDataEnded() const
{
    // Reports an empty text at the line last read, for a count that promised more lines than the
    // stream holds.
    ThrowConvertError(QString(), m_line);
}

// The line is passed in because callers note m_line before the read that produced the text.
int32_t TQMReader::ToInteger(const QString &text, int line) const
{
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value)
        ThrowConvertError(text, line);
    return *value;
}

QString TQMReader::ReadString()
{
    // Raised before the read, so the counter always includes the line just returned.
    ++m_line;
    // Comes without spare room, as the document keeps it.
    return m_stream.ReadLine();
}

int32_t TQMReader::ReadInteger()
{
    // Reports m_line as it stood before the read; with lines counted from zero, that is the index
    // of the line that failed.
    const int line = m_line;
    return ToInteger(ReadString(), line);
}

bool TQMReader::ReadBoolean()
{
    // Only the exact text "TRUE" is true; "true", "1" or an empty line read as false.
    return ReadString() == QLatin1String("TRUE");
}

QStringList TQMReader::ReadStringList()
{
    // A count line followed by that many lines; a count of zero or below gives an empty list, and
    // a short stream raises instead of inventing lines.
    const int count = ReadInteger();
    QStringList list;
    for (int i = 0; i < count; ++i) {
        if (AtEnd())
            ThrowDataEnded();
        list.append(ReadString());
    }
    return list;
}

// Lines that are empty or longer than SharedLineLength pass through untouched; equal short lines
// come back as the string already stored, so their storage is shared.
QString TQMReader::Shared(QString line)
{
    if (line.isEmpty() || line.size() > SharedLineLength)
        return line;
    // While paused, each sharable line only counts the pause down, and nothing is hashed.
    if (m_sharingPaused > 0) {
        --m_sharingPaused;
        return line;
    }
    // The table is allocated on the first sharable line; the mask below needs SharedSlots to be a
    // power of two.
    if (m_shared.empty())
        m_shared.resize(SharedSlots);
    // Where short lines hardly repeat, looking costs more than it saves (each
    // miss touches a line long out of the cache): the looking pauses for a
    // while and then tries again.
    if (++m_sharingTries == SharingWindow) {
        // Every SharingWindow tries, fewer than a quarter of them hitting starts a pause of 16
        // windows' worth of sharable lines; the counters then start over.
        if (m_sharingHits < SharingWindow / 4)
            m_sharingPaused = 16 * SharingWindow;
        m_sharingTries = 0;
        m_sharingHits = 0;
    }
    // FNV-1a: for a few dozen characters cheaper than the library's hash,
    // and spread well enough for a table that may forget.
    uint32_t hash = 2166136261u;
    for (const QChar c : line)
        hash = (hash ^ c.unicode()) * 16777619u;
    SharedLine &slot = m_shared[hash & (SharedSlots - 1)];
    // A hit needs both the hash and the text to match, so a collision never returns a different
    // line.
    if (slot.hash == hash && slot.line == line) {
        ++m_sharingHits;
        return slot.line;
    }
    // A miss overwrites the slot, which keeps only the most recent line for each hash bucket.
    slot.hash = hash;
    slot.line = line;
    return line;
}

void TQMReader::ReadBody(TStringList &text)
{
    // The body is collected here first, so a truncated body raises before the topic's text is
    // cleared.
    m_lines.resize(0);
    const int count = ReadInteger();
    for (int i = 0; i < count; ++i) {
        if (AtEnd())
            ThrowDataEnded();
        m_lines.append(Shared(ReadString()));
    }
    TUpdateScope<TStringList> bracket(text);
    text.Clear();
    text.SetCapacity(int(m_lines.size()));
    text.AddStrings(m_lines);
    // Emptied again so the reader holds no references to the lines once they are in the list.
    m_lines.resize(0);
}

void TQMReader::ReadStrings(TStringList &list)
{
    // Cleared before reading, so the list is left empty when the count or a line fails.
    list.Clear();
    const QStringList entries = ReadStringList();
    if (!entries.isEmpty())
        list.AddStrings(entries);
}

// One character per style, in the order bold, italic, underline, strikeout: "." leaves a style off
// and anything else turns it on. Missing characters leave the rest off, and extra ones are
// ignored, so "B.U." means bold and underline.
TFontStyles TQMReader::ParseStyle(QStringView line)
{
    static constexpr std::array<TFontStyle, 4> styles = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    TFontStyles result;
    for (qsizetype i = 0; i < qsizetype(styles.size()) && i < line.size(); ++i) {
        if (line[i] != QLatin1Char('.'))
            result |= styles[size_t(i)];
    }
    return result;
}

void TQMReader::ReadFont(TFont &font)
{
    // Six lines in this order: colour, name, charset, size, height, style.
    font.SetColor(ReadInteger());
    font.SetName(ReadString());
    font.SetCharset(static_cast<TFontCharset>(ReadInteger()));
    font.SetSize(ReadInteger());
    font.SetHeight(ReadInteger());
    font.SetStyle(ReadStyle());
}

// ---------------------------------------------------------------- records

void TQMReader::ReadHeader(TQMProjectOptions &options)
{
    // The identifier must match exactly and the version must be one of AcceptedVersions; otherwise
    // EQMException is raised before any option changes.
    if (ReadString() != QMFileStrings::Identifier())
        throw EQMException(QMFileStrings::MissingIdentifier());
    const int version = ReadInteger();
    if (std::find(AcceptedVersions.begin(), AcceptedVersions.end(), version) == AcceptedVersions.end())
        throw EQMException(QMFileStrings::UnknownVersion());

    options.SetFileVersion(version);
    options.SetUnknown1(ReadString());
    options.SetHelpFileKind(ReadInteger());
    options.SetHelpFileType(static_cast<THelpFileType>(ReadInteger()));
    options.SetTitle(ReadString());
    options.SetBuildTag(ReadString());
    options.SetCitation(ReadString());
    options.SetCopyright(ReadString());
    options.SetCompress(ReadBoolean());
    options.SetLocaleID(ReadString());
    options.SetBitmapPaths(ReadString());
    ReadStrings(*options.Configuration());
    ReadStrings(*options.Baggage());
    options.SetGenerateCFile(ReadBoolean());
    options.SetOutput(ReadString());
    // The file stores the opposite flag: TRUE means images are left out.
    options.SetIncludeImages(!ReadBoolean());

    // The groups came with different versions but sit in this order.
    if (version > 10) {
        options.SetHTMLPngImages(ReadBoolean());
        for (int i = 0; i < TQMProjectOptions::HTMLColorCount; ++i)
            options.SetHTMLColor(i, ReadInteger());
    }
    if (version > 11) {
        options.SetIncludeSearchInfo(ReadBoolean());
        options.SetEnableAdvancedSearch(ReadBoolean());
        options.SetFavoritesTabVisible(ReadBoolean());
    }
    if (version > 13)
        options.SetAutoCollapseTOC(ReadBoolean());
    if (version > 15) {
        THelpWindowPosition *position = options.HelpWindowPosition();
        // Left first: it moves the left edge, the extents follow.
        position->SetLeft(ReadInteger());
        position->SetTop(ReadInteger());
        position->SetWidth(ReadInteger());
        position->SetHeight(ReadInteger());
        position->SetPersistent(ReadBoolean());
    }
    if (version > 14)
        options.SetConvertPopupLinks(ReadBoolean());
    if (version > 12) {
        TQMWebExportOptions *web = options.WebExportOptions();
        web->SetOutputFormat(static_cast<TWebExportOutputFormat>(ReadInteger()));
        web->SetUseStyleAttributesIndent(ReadBoolean());
        web->SetLargeFontSizes(ReadBoolean());
        web->SetContents(ReadString());
        web->SetContentsTitle(ReadString());
        web->SetIndex(ReadString());
        web->SetIndexTitle(ReadString());
        web->SetPrevious(ReadString());
        web->SetNext(ReadString());
        web->SetUseBuildTagsFromProject(ReadBoolean());
        web->SetWebFilename(ReadString());
    }
}

void TQMReader::ReadTopicRecord(TQMTopic &topic)
{
    topic.StoreTopicID(ReadInteger());
    topic.SetContextString(ReadString());
    topic.SetTitle(ReadString());
    topic.SetKeywords(ReadString());
    topic.SetDelphiKeywords(ReadString());
    topic.SetBuildTag(ReadString());

    // "name:number" splits at the first colon. "intro:3" gives "intro" and 3, "a:b:2" raises at
    // this line because "b:2" is not an integer, and a value with no colon gives number 0.
    const int browseLine = m_line;
    const QString browse = ReadString();
    const qsizetype colon = browse.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        topic.SetBrowseSequence(browse.left(colon));
        topic.SetBrowseSequenceNum(ToInteger(browse.mid(colon + 1), browseLine));
    } else {
        topic.SetBrowseSequence(browse);
        topic.SetBrowseSequenceNum(0);
    }

    topic.SetStatus(ReadString());
    topic.SetWindow(ReadString());
    topic.SetEntryMacro(ReadString());
    topic.SetAKeywords(ReadString());
    topic.SetBookmark(ReadBoolean());
    // The body comes last in every topic record.
    ReadBody(*topic.Text());
}

void TQMReader::ReadTopics(TQMTopics &topics)
{
    // One update scope covers the clear and the whole load.
    TUpdateScope<TCollection> bracket(topics);
    topics.Clear();
    const int count = ReadInteger();
    for (int i = 0; i < count; ++i) {
        TQMTopic *topic = topics.Add();
        ReadTopicRecord(*topic);
        // A stable insertion: past every topic with a greater number, so
        // equal numbers keep file order. Files the writer made are already
        // ascending and never get here.
        const int last = topics.Count() - 1;
        const int number = topic->TopicID();
        // The new topic moves only when it is smaller than its predecessor. It then goes to the
        // first index whose number is greater: with 10, 30 and a new 20, the search ends at low 1
        // and the order becomes 10, 20, 30.
        if (last > 0 && topics.Items(last - 1)->TopicID() > number) {
            int low = 0;
            int high = last - 1;
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (topics.Items(middle)->TopicID() > number)
                    high = middle;
                else
                    low = middle + 1;
            }
            topics.Move(last, low);
        }
    }
}

// The level token may be preceded by whole blank lines, which are skipped, and it ends only at a
// space or tab. The rest is split at its first "=": "2 Intro=10" gives level 2, title "Intro" and
// link "10", and a line without "=" gives an empty link.
void TQMReader::ReadContentsLine(TQMContentsItem &item)
{
    // The level is a token: blanks, line ends included, come before it.
    int line = m_line;
    QString text = ReadString();
    qsizetype start = 0;
    for (;;) {
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        if (start < text.size())
            break;
        // Running out of lines while looking for the token raises at the last line that was read.
        if (AtEnd())
            ThrowConvertError(QString(), line);
        line = m_line;
        text = ReadString();
        start = 0;
    }
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('\t'))
        ++end;
    const int level = ToInteger(text.mid(start, end - start), line);

    // The rest starts at the separating blank; TrimBlanks removes it from the title, but the link
    // keeps its characters as they are.
    const QStringView rest = QStringView(text).mid(end);
    const qsizetype equals = rest.indexOf(QLatin1Char('='));
    item.SetLevel(level);
    if (equals >= 0) {
        item.SetTitle(TrimBlanks(rest.left(equals)).toString());
        item.SetLink(rest.mid(equals + 1).toString());
    } else {
        item.SetTitle(TrimBlanks(rest).toString());
        item.SetLink(QString());
    }
}

void TQMReader::ReadContents(TQMContentsItems &contents)
{
    TUpdateScope<TCollection> bracket(contents);
    contents.Clear();
    const int count = ReadInteger();
    for (int i = 0; i < count; ++i)
        ReadContentsLine(*contents.Add());
}

void TQMReader::ReadTextMacro(TQMTextMacro &macro)
{
    macro.SetName(ReadString());
    macro.SetColor(ReadInteger());
    macro.SetTypeFace(ReadString());
    macro.SetUnknown1(ReadInteger());
    macro.SetSize(ReadInteger());
    macro.SetUnknown2(ReadInteger());
    macro.SetStyle(ReadStyle());
    macro.SetAlignment(static_cast<TAlignment>(ReadInteger()));
    // Only the text "1" turns the bullet on.
    macro.SetBullet(ReadString() == QLatin1String("1"));
    macro.SetLeftMargin(ReadInteger());
    macro.SetRightMargin(ReadInteger());
    macro.SetIndent(ReadInteger());
    macro.Tabs()->AssignStrings(ReadStringList());
}

void TQMReader::ReadTextMacros(TQuillmarkDoc &doc)
{
    {
        TQMTextMacros &macros = *doc.TextMacros();
        TUpdateScope<TCollection> bracket(macros);
        macros.Clear();
        const int count = ReadInteger();
        for (int i = 0; i < count; ++i)
            ReadTextMacro(*macros.Add());
    }
    // The inner block closes the update scope first, so the default macros are added to the
    // finished list outside it.
    doc.EnsureDefaultMacros();
}

void TQMReader::ReadProject(TQuillmarkDoc &doc)
{
    ReadHeader(*doc.Options());
    ReadTopics(*doc.Topics());
    ReadStrings(*doc.WindowDefinitions());
    ReadStrings(*doc.ContentsLinks());
    ReadStrings(*doc.ContentsIndices());
    ReadContents(*doc.Contents());
    ReadTextMacros(doc);
}

void TQMReader::ReadSettings(TQuillmarkDoc &doc)
{
    ReadHeader(*doc.Options());

    const int recentCount = ReadInteger();
    for (int i = 0; i < recentCount; ++i) {
        if (AtEnd())
            ThrowDataEnded();
        // Adds to whatever the recent files list already holds; it is not cleared here.
        doc.RecentFiles()->Add(ReadString());
    }

    // Older programs wrote shorter blocks: whatever is missing stays.
    if (AtEnd())
        return;
    doc.SetTopicIncrement(ReadInteger());
    if (AtEnd())
        return;
    doc.SetTopicGrid(ReadInteger());
    if (AtEnd())
        return;
    doc.SetTopicGridEnabled(ReadBoolean());
    if (AtEnd())
        return;
    {
        // One change of the editor font, so the statuses rebase once.
        TFont font;
        font.Assign(doc.Font());
        ReadFont(font);
        doc.SetFont(&font);
    }

    if (AtEnd())
        return;
    TQMStatuses &statuses = *doc.Statuses();
    const int writing = statuses.IndexOfText(QuillmarkDocStrings::StatusWriting());
    if (writing >= 0) {
        ReadFont(*statuses.Items(writing)->Font());
    } else {
        // Without a status of that text, the font is read into a throwaway so the following lines
        // stay in step.
        TFont discarded;
        ReadFont(discarded);
    }

    if (AtEnd())
        return;
    // The count is read first; then every status except the done and writing ones (compared in any
    // letter case) is deleted, going backwards so the deletions do not shift indexes not yet
    // visited, and the read statuses are appended.
    const int statusCount = ReadInteger();
    for (int i = statuses.Count() - 1; i >= 0; --i) {
        const QString &text = statuses.Items(i)->Text();
        if (text.compare(QuillmarkDocStrings::StatusDone(), Qt::CaseInsensitive) != 0 &&
            text.compare(QuillmarkDocStrings::StatusWriting(), Qt::CaseInsensitive) != 0)
            statuses.Delete(i);
    }
    for (int i = 0; i < statusCount; ++i) {
        if (AtEnd())
            ThrowDataEnded();
        TQMStatus *status = statuses.Add();
        status->SetText(ReadString());
        ReadFont(*status->Font());
    }

    if (AtEnd())
        return;
    doc.SetQMLocation(ReadString());
}

// ---------------------------------------------------------------- document

void TQuillmarkDoc::LoadFromFile(const QString &fileName, const TEncoding *encoding)
{
    {
        // The file is closed when the block ends; a load that raises never reaches AddFile, so a
        // failed file is not recorded.
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        LoadFromStream(file, encoding);
    }
    m_recentFiles->AddFile(fileName);
}

void TQuillmarkDoc::LoadFromStream(TStream &stream, const TEncoding *encoding)
{
    TGTextStream text(stream, encoding);
    TQMReader(text).ReadProject(*this);
    // Reached only after the whole project has been read.
    m_modified = false;
}

void TQuillmarkDoc::LoadSettingsFromStream(TStream &stream, const TEncoding *encoding)
{
    // Settings are presentation: reading them never makes the project look
    // edited, also when they fail half-way.
    struct Restore
    {
        bool &flag;
        bool saved;
        // Runs on return and on an exception alike, so the flag always returns to its saved value.
        ~Restore() { flag = saved; }
    } restore{m_modified, m_modified};
    TGTextStream text(stream, encoding);
    TQMReader(text).ReadSettings(*this);
}
