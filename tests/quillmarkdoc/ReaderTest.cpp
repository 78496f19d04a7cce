// Reading project files and settings blocks: the header groups of each
// version, topic order, the record syntax, encodings, and damaged input.

#include "FileTestSupport.h"
#include "QtPrinters.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMReader.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace FileTest;

namespace {

// Writes the topic count exactly as given, not derived from the records. The tail defaults to
// empty lists.
QStringList Project(const QStringList &topics, int topicCount, const QStringList &tail = EmptyTail())
{
    return Header() + QStringList{QString::number(topicCount)} + topics + tail;
}

// Returns the loader's message, or the marker "(no error)" when the load succeeds, so tables can
// compare results as plain strings.
QString ErrorOf(const QByteArray &bytes)
{
    TQuillmarkDoc doc;
    try {
        Load(doc, bytes);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no error)");
}

// The options are preset before each load. A field keeps its preset value in every version older
// than the one that first writes its group. In newer versions it takes the value from Header: for
// example, the window left edge keeps 7 up to version 15 and reads 150 at 16.
TEST(ReaderTest, OlderVersionsOmitTheirGroupsAndKeepThoseFields)
{
    for (int version = 10; version <= 16; ++version) {
        SCOPED_TRACE(version);
        TQuillmarkDoc doc;
        TQMProjectOptions &options = *doc.Options();
        options.SetHTMLPngImages(false);
        options.SetIncludeSearchInfo(true);
        options.SetAutoCollapseTOC(true);
        options.HelpWindowPosition()->SetLeft(7);
        options.SetConvertPopupLinks(true);
        options.WebExportOptions()->SetOutputFormat(ofContents);

        // The file holds only the header for the given version, a topic count of 0 and empty
        // lists.
        Load(doc, Lines(Header(version) + QStringList{QStringLiteral("0")} + EmptyTail()));
        EXPECT_EQ(options.FileVersion(), version);
        EXPECT_EQ(options.HTMLPngImages(), version <= 10 ? false : true);
        EXPECT_EQ(options.HTMLActiveColor(), version <= 10 ? 255 : 5);
        EXPECT_EQ(options.IncludeSearchInfo(), version <= 11);
        EXPECT_EQ(options.AutoCollapseTOC(), version <= 13);
        EXPECT_EQ(options.HelpWindowPosition()->Left(), version <= 15 ? 7 : 150);
        EXPECT_EQ(options.ConvertPopupLinks(), version <= 14);
        EXPECT_EQ(options.WebExportOptions()->OutputFormat(),
                  version <= 12 ? ofContents : ofSimpleNavigation);
        EXPECT_EQ(doc.Topics()->Count(), 0);
    }
}

TEST(ReaderTest, Version16GroupsStandInFileOrder)
{
    // Index 27 is the file's 28th line. Indices 27 to 30 hold left, top, width and height, then
    // persistence and popup conversion, then the web output format at 33 and the contents at 36.
    QStringList lines = Header(16);
    // Line 28 on: window position, persistence, popup links, then web export.
    const int at = 27;
    lines[at] = QStringLiteral("11");
    lines[at + 1] = QStringLiteral("22");
    lines[at + 2] = QStringLiteral("333");
    lines[at + 3] = QStringLiteral("444");
    lines[at + 4] = QStringLiteral("FALSE");
    lines[at + 5] = QStringLiteral("TRUE");
    // The number 2 on this line is read as ofContents.
    lines[at + 6] = QStringLiteral("2");
    lines[at + 9] = QStringLiteral("Inhalt");
    lines.last() = QStringLiteral("web.htm");
    TQuillmarkDoc doc;
    Load(doc, Lines(lines + QStringList{QStringLiteral("0")} + EmptyTail()));
    const THelpWindowPosition &position = *doc.Options()->HelpWindowPosition();
    EXPECT_EQ(position.Left(), 11);
    EXPECT_EQ(position.Top(), 22);
    EXPECT_EQ(position.Width(), 333);
    EXPECT_EQ(position.Height(), 444);
    EXPECT_FALSE(position.Persistent());
    EXPECT_TRUE(doc.Options()->ConvertPopupLinks());
    EXPECT_EQ(doc.Options()->WebExportOptions()->OutputFormat(), ofContents);
    EXPECT_EQ(doc.Options()->WebExportOptions()->Contents(), QStringLiteral("Inhalt"));
    EXPECT_EQ(doc.Options()->WebExportOptions()->WebFilename(), QStringLiteral("web.htm"));
}

// Only the exact text "TRUE" is true, so "TRUE " with a trailing blank is false. Index 16 stores
// the negation of IncludeImages, so each text sets the two options to opposite values.
TEST(ReaderTest, BooleansAreTrueOnlyForUpperCaseTrue)
{
    const struct
    {
        const char *line;
        bool compress;
        bool includeImages; // line 17 is the negation
    } cases[] = {{"TRUE", true, false},  {"true", false, true}, {"True", false, true},
                 {"TRUE ", false, true}, {"", false, true},     {"1", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        QStringList lines = Header();
        // Index 9 is the compress line.
        lines[9] = QString::fromLatin1(c.line);
        lines[16] = QString::fromLatin1(c.line);
        TQuillmarkDoc doc;
        Load(doc, Lines(lines + QStringList{QStringLiteral("0")} + EmptyTail()));
        EXPECT_EQ(doc.Options()->Compress(), c.compress);
        EXPECT_EQ(doc.Options()->IncludeImages(), c.includeImages);
    }
}

// Topics are sorted by ascending number. The two topics numbered 10 keep their file order, "ten a"
// before "ten b". Loading leaves the document unmodified.
TEST(ReaderTest, TopicsComeOutAscendingWithDuplicatesInFileOrder)
{
    TQuillmarkDoc doc;
    Load(doc, Lines(Project(
                  TopicRecord(30, QStringLiteral("thirty")) + TopicRecord(10, QStringLiteral("ten a")) +
                      TopicRecord(20, QStringLiteral("twenty")) + TopicRecord(10, QStringLiteral("ten b")),
                  4)));
    ASSERT_EQ(doc.Topics()->Count(), 4);
    QStringList titles;
    for (int i = 0; i < 4; ++i)
        titles << doc.Topics()->Items(i)->Title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("ten a"), QStringLiteral("ten b"), QStringLiteral("twenty"),
                                   QStringLiteral("thirty")}));
    EXPECT_EQ(doc.Topics()->Items(0)->TopicID(), 10);
    EXPECT_EQ(doc.Topics()->Items(1)->TopicID(), 10);
    EXPECT_EQ(doc.Topics()->Items(0)->Text()->ToQStringList(), QStringList{QStringLiteral("{\\rtf1 ten a}")});
    EXPECT_FALSE(doc.Modified());
}

TEST(ReaderTest, EmptyContextStringKeepsTheOneGivenOnCreation)
{
    TQuillmarkDoc doc;
    Load(doc, Lines(Project(TopicRecord(500, QStringLiteral("a"), QStringLiteral("Intro")) +
                                TopicRecord(700, QStringLiteral("b")),
                            2)));
    // The first record gives its context string explicitly.
    EXPECT_EQ(doc.Topics()->Items(0)->ContextString(), QStringLiteral("Intro"));
    // The second topic was created after 500, so it was numbered 501.
    EXPECT_EQ(doc.Topics()->Items(1)->TopicID(), 700);
    EXPECT_EQ(doc.Topics()->Items(1)->ContextString(), QStringLiteral("Quill501"));
}

// Each record's last two lines are replaced by a line count of 4 and four body lines. The short
// "\par" and "}" lines repeat within and across topics, while the long line appears once in each
// topic.
TEST(ReaderTest, RepeatedShortBodyLinesShareOneStringUntilOneChanges)
{
    const QString longLine =
        QStringLiteral("\\pard\\f0\\fs20 A paragraph long enough to be worth no sharing.");
    QStringList topics;
    for (int number : {10, 20}) {
        QStringList record = TopicRecord(number, QStringLiteral("t%1").arg(number));
        record.removeLast();
        record.removeLast();
        record << QStringLiteral("4") << QStringLiteral("\\par") << longLine << QStringLiteral("\\par")
               << QStringLiteral("}");
        topics += record;
    }
    TQuillmarkDoc doc;
    Load(doc, Lines(Project(topics, 2)));
    TStringList &first = *doc.Topics()->Items(0)->Text();
    const TStringList &second = *doc.Topics()->Items(1)->Text();
    // Equal data pointers mean the same string storage. The repeated short lines share it; the
    // long lines in the two topics do not.
    EXPECT_EQ(first.Strings(0).constData(), first.Strings(2).constData());
    EXPECT_EQ(first.Strings(0).constData(), second.Strings(0).constData());
    EXPECT_EQ(first.Strings(3).constData(), second.Strings(3).constData());
    EXPECT_NE(first.Strings(1).constData(), second.Strings(1).constData());

    // Changing a line of one topic leaves the other topic's shared line as it was.
    first.SetStrings(0, QStringLiteral("\\par\\par"));
    EXPECT_EQ(first.ToQStringList(), (QStringList{QStringLiteral("\\par\\par"), longLine,
                                                  QStringLiteral("\\par"), QStringLiteral("}")}));
    EXPECT_EQ(second.ToQStringList(),
              (QStringList{QStringLiteral("\\par"), longLine, QStringLiteral("\\par"), QStringLiteral("}")}));
}

TEST(ReaderTest, BrowseSequenceLine)
{
    const struct
    {
        const char *line;
        const char *name;
        int number;
    } cases[] = {
        {":000005", "", 5}, {"main", "main", 0}, {"main:000012", "main", 12}, {"a:b:7", "", -1}, {"", "", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TQuillmarkDoc doc;
        const QByteArray bytes =
            Lines(Project(TopicRecord(1, QStringLiteral("t"), QString(), QString::fromLatin1(c.line)), 1));
        if (c.number < 0) {
            // The text after the first colon must be a number.
            EXPECT_EQ(ErrorOf(bytes), QStringLiteral("'b:7' is not a valid integer value (line 52)"));
            continue;
        }
        Load(doc, bytes);
        EXPECT_EQ(doc.Topics()->Items(0)->BrowseSequence(), QString::fromLatin1(c.name));
        EXPECT_EQ(doc.Topics()->Items(0)->BrowseSequenceNum(), c.number);
    }
}

TEST(ReaderTest, ContentsLines)
{
    const struct
    {
        const char16_t *line;
        int level;
        const char16_t *title;
        const char16_t *link;
        int topic; // 0: unresolved
        const char16_t *window;
    } cases[] = {
        {u"2 Getting started=Quill20>Main", 2, u"Getting started", u"Quill20>Main", 20, u"Main"},
        {u"1 Heading", 1, u"Heading", u"", 0, u""},
        {u"3\t  Spaced title  = Intro", 3, u"Spaced title", u" Intro", 0, u""},
        {u"  4 Context=intro", 4, u"Context", u"intro", 10, u""},
        {u"-1 a=b=c", -1, u"a", u"b=c", 0, u""},
        // Blanks are the characters below code 33, no more and no fewer: the
        // Unicode spaces an author typed stay, every control character goes.
        {u"1 \u00A0Topic\u00A0", 1, u"\u00A0Topic\u00A0", u"", 0, u""},
        {u"1 \u0085Topic\u0085=Intro", 1, u"\u0085Topic\u0085", u"Intro", 10, u""},
        {u"1 \u2028Topic\u3000", 1, u"\u2028Topic\u3000", u"", 0, u""},
        {u"1 \u3000\u00A0 Topic \u2028=x", 1, u"\u3000\u00A0 Topic \u2028", u"x", 0, u""},
        {u"1 \u0001\u000B\t Topic\u0001 \t\u000B=Intro", 1, u"Topic", u"Intro", 10, u""},
        {u"1 \u001F\u000CTo\u0001pic\u0002\u001F", 1, u"To\u0001pic", u"", 0, u""},
        {u"1 \u00A0", 1, u"\u00A0", u"", 0, u""},
        {u"1 \u0001\t ", 1, u"", u"", 0, u""},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        // Three empty lists, then a contents count of 1, the line under test, and a macro count of
        // 0.
        QStringList tail = {
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), line,
            QStringLiteral("0")};
        TQuillmarkDoc doc;
        // UTF-8: the Windows-1252 code page lacks most of these characters.
        const QStringList lines = Project(TopicRecord(10, QStringLiteral("ten"), QStringLiteral("Intro")) +
                                              TopicRecord(20, QStringLiteral("twenty")),
                                          2, tail);
        // The file starts with a UTF-8 byte order mark, and lines are joined by CR LF.
        Load(doc, QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        ASSERT_EQ(doc.Contents()->Count(), 1);
        const TQMContentsItem &item = *doc.Contents()->Items(0);
        EXPECT_EQ(item.Level(), c.level);
        EXPECT_EQ(item.Title(), QString::fromUtf16(c.title));
        EXPECT_EQ(item.Link(), QString::fromUtf16(c.link));
        // An unresolved link has no topic, which is compared as 0.
        EXPECT_EQ(item.Topic() ? item.Topic()->TopicID() : 0, c.topic);
        EXPECT_EQ(item.WindowName(), QString::fromUtf16(c.window));
    }
}

TEST(ReaderTest, ContentsLevelMayFollowBlankLines)
{
    // The blank and empty lines ahead of "5 Late" are passed over before the level is read.
    QStringList tail = {QStringLiteral("0"),      QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("1"),      QString(),           QStringLiteral("  "),
                        QStringLiteral("5 Late"), QStringLiteral("0")};
    TQuillmarkDoc doc;
    Load(doc, Lines(Project({}, 0, tail)));
    ASSERT_EQ(doc.Contents()->Count(), 1);
    EXPECT_EQ(doc.Contents()->Items(0)->Level(), 5);
    EXPECT_EQ(doc.Contents()->Items(0)->Title(), QStringLiteral("Late"));
}

TEST(ReaderTest, TextMacroFieldsAndStandardMacros)
{
    QStringList tail = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("2")};
    // Fields in order: name, color, typeface, Unknown1, size, Unknown2, style, alignment, bullet,
    // left margin, right margin, indent, tab count and tabs. Each style place other than "." sets
    // its flag, so "x" sets bold and "xI.S" gives bold, italic and strike-out. Alignment 2 is
    // taCenter.
    tail << QStringLiteral("Note") << QStringLiteral("-16777208") << QStringLiteral("Verdana")
         << QStringLiteral("3") << QStringLiteral("12") << QStringLiteral("4") << QStringLiteral("xI.S")
         << QStringLiteral("2") << QStringLiteral("1") << QStringLiteral("5") << QStringLiteral("6")
         << QStringLiteral("-7") << QStringLiteral("2") << QStringLiteral("720") << QStringLiteral("1440");
    // A syntax macro by its reserved name; the bullet line is "1" only.
    tail << TQMTextMacro::SyntaxMacroName(stSQL) << QStringLiteral("0") << QString() << QStringLiteral("0")
         << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("B") << QStringLiteral("0")
         << QStringLiteral("TRUE") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0")
         << QStringLiteral("0");
    TQuillmarkDoc doc;
    Load(doc, Lines(Project({}, 0, tail)));
    // The two from the file, then the twelve standard ones that were missing.
    ASSERT_EQ(doc.TextMacros()->Count(), 2 + 12 - 1);
    const TQMTextMacro &note = *doc.TextMacros()->Items(0);
    EXPECT_EQ(note.Name(), QStringLiteral("Note"));
    EXPECT_EQ(note.Color(), -16777208);
    EXPECT_EQ(note.TypeFace(), QStringLiteral("Verdana"));
    EXPECT_EQ(note.Unknown1(), 3);
    EXPECT_EQ(note.Size(), 12);
    EXPECT_EQ(note.Unknown2(), 4);
    EXPECT_EQ(note.Style(), TFontStyles(fsBold | fsItalic | fsStrikeOut));
    EXPECT_EQ(note.Alignment(), taCenter);
    EXPECT_TRUE(note.Bullet());
    EXPECT_EQ(note.LeftMargin(), 5);
    EXPECT_EQ(note.RightMargin(), 6);
    EXPECT_EQ(note.Indent(), -7);
    EXPECT_EQ(note.Tabs()->ToQStringList(), (QStringList{QStringLiteral("720"), QStringLiteral("1440")}));
    // The Note macro names no syntax type and gets stDelphi.
    EXPECT_EQ(note.SyntaxType(), stDelphi);
    EXPECT_FALSE(note.IsSyntaxMacro());

    const TQMTextMacro &sql = *doc.TextMacros()->Items(1);
    EXPECT_EQ(sql.SyntaxType(), stSQL);
    EXPECT_TRUE(sql.IsSyntaxMacro());
    // A style shorter than four places still reads, so "B" gives bold only.
    EXPECT_EQ(sql.Style(), TFontStyles(fsBold));
    EXPECT_FALSE(sql.Bullet());
}

TEST(ReaderTest, NumbersWithoutANameAreKeptAndWrittenBack)
{
    // The help file type, the web output format and a macro's alignment, each
    // a number the format has no name for, as a damaged or newer file has.
    QStringList header = Header();
    // Index 4 holds the help file type. Index size - 11 holds the web output format.
    header[4] = QStringLiteral("150");
    header[header.size() - 11] = QStringLiteral("-3");
    QStringList tail = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("1")};
    tail << QStringLiteral("Note") << QStringLiteral("0") << QString() << QStringLiteral("0")
         << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("....")
         << QStringLiteral("2147483647") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0")
         << QStringLiteral("0") << QStringLiteral("0");
    const QByteArray bytes = Lines(header + QStringList{QStringLiteral("0")} + tail);
    TQuillmarkDoc doc;
    Load(doc, bytes);
    EXPECT_EQ(int(doc.Options()->HelpFileType()), 150);
    EXPECT_EQ(int(doc.Options()->WebExportOptions()->OutputFormat()), -3);
    EXPECT_EQ(int(doc.TextMacros()->Items(0)->Alignment()), 2147483647);
    const QByteArray saved = Save(doc);
    // The saved file must repeat the header exactly and keep the macro's style and alignment
    // lines.
    EXPECT_TRUE(saved.startsWith(Lines(header)));
    EXPECT_TRUE(saved.contains("\r\n....\r\n2147483647\r\n"));
}
TEST(ReaderTest, EncodingsAreDetectedOrGiven)
{
    const QString title = QStringLiteral("Caf\u00e9 \u20ac");
    const QStringList lines = Project(TopicRecord(1, title), 1);
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");

    // With a byte order mark the encoding is taken from the mark. Without one, the given encoding
    // is used.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const TEncoding *given;
    } cases[] = {
        {"ansi", TEncoding::Ansi()->Encode(text), nullptr},
        {"utf8 mark", QByteArray("\xEF\xBB\xBF") + TEncoding::Utf8()->Encode(text), nullptr},
        {"utf16le mark", QByteArray("\xFF\xFE") + TEncoding::Utf16LE()->Encode(text), nullptr},
        {"utf16be mark", QByteArray("\xFE\xFF") + TEncoding::Utf16BE()->Encode(text), nullptr},
        {"utf8 given", TEncoding::Utf8()->Encode(text), TEncoding::Utf8()},
        {"utf16le given", TEncoding::Utf16LE()->Encode(text), TEncoding::Utf16LE()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TQuillmarkDoc doc;
        Load(doc, c.bytes, c.given);
        ASSERT_EQ(doc.Topics()->Count(), 1);
        EXPECT_EQ(doc.Topics()->Items(0)->Title(), title);
    }

    // Without a mark, UTF-8 bytes are Windows-1252 characters.
    TQuillmarkDoc doc;
    Load(doc, TEncoding::Utf8()->Encode(text));
    // Each UTF-8 byte becomes its own Windows-1252 character. So "é", which is C3 A9, turns into
    // two characters, and "€", which is E2 82 AC, into three.
    EXPECT_EQ(doc.Topics()->Items(0)->Title(), QStringLiteral("Caf\u00c3\u00a9 \u00e2\u201a\u00ac"));
}

TEST(ReaderTest, DamagedFilesFailWithTheirMessage)
{
    // The identifier must match exactly, in case and without a trailing blank. The version must
    // lie between 10 and 16. Conversion messages give the 1-based line where a number failed, and
    // a missing line fails as the empty text ''.
    const QStringList header = Header();
    QStringList badVersion = header;
    badVersion[1] = QStringLiteral("17");
    QStringList version9 = header;
    version9[1] = QStringLiteral("9");
    QStringList textVersion = header;
    textVersion[1] = QStringLiteral("x16");
    QStringList wideColor = header;
    // 2147483648 is one beyond the largest 32-bit signed value, so it is rejected.
    wideColor[18] = QStringLiteral("2147483648");
    QStringList badIdentifier = header;
    badIdentifier[0] = QStringLiteral("Quillmark project file. ");
    QStringList lowerIdentifier = header;
    lowerIdentifier[0] = QStringLiteral("quillmark project file.");

    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"empty", QByteArray(), "Missing Quillmark Identifier, not a Quillmark File"},
        {"trailing blank", Lines(badIdentifier), "Missing Quillmark Identifier, not a Quillmark File"},
        {"lower case", Lines(lowerIdentifier), "Missing Quillmark Identifier, not a Quillmark File"},
        {"version 17", Lines(badVersion), "Unknown Quillmark File Version, not a Quillmark File"},
        {"version 9", Lines(version9), "Unknown Quillmark File Version, not a Quillmark File"},
        {"version text", Lines(textVersion), "'x16' is not a valid integer value (line 2)"},
        {"beyond 32 bits", Lines(wideColor), "'2147483648' is not a valid integer value (line 19)"},
        {"ends after header", Lines(header), "'' is not a valid integer value (line 45)"},
        {"ends inside a topic", Lines(header + QStringList{QStringLiteral("1"), QStringLiteral("10")}),
         "'' is not a valid integer value (line 58)"},
        {"ends inside a list",
         Lines(header + QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("a")}),
         "'' is not a valid integer value (line 48)"},
        {"topic count", Lines(header + QStringList{QStringLiteral("many")}),
         "'many' is not a valid integer value (line 45)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.bytes), QString::fromLatin1(c.message));
    }
}

// The title is read before the header runs out. Topics are cleared, the update count is back at 0,
// and the modified flag set before the load survives.
TEST(ReaderTest, FailedLoadKeepsWhatWasReadAndStaysModified)
{
    TQuillmarkDoc doc;
    doc.Topics()->Add();
    doc.SetModified(true);
    QStringList header = Header();
    header[5] = QStringLiteral("Half read");
    EXPECT_THROW(Load(doc, Lines(header)), EConvertError);
    EXPECT_EQ(doc.Options()->Title(), QStringLiteral("Half read"));
    EXPECT_EQ(doc.Topics()->Count(), 0);
    EXPECT_EQ(doc.Topics()->UpdateCount(), 0);
    EXPECT_TRUE(doc.Modified());
}

TEST(ReaderTest, HugeCountsWithShortDataFailAtOnce)
{
    // A count of two billion with almost no data behind it must fail within two seconds. Each row
    // puts the count in a different list: configuration, topics, topic text, contents and macros.
    const QString huge = QStringLiteral("2000000000");
    const QStringList header = Header();
    QStringList configuration = header.mid(0, 12);
    configuration << huge << QStringLiteral("one entry");
    // This row adds raw bytes containing character 0 after the count, with no line end between
    // them.
    QStringList withNul = header.mid(0, 12);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"configuration", Lines(configuration)},
        {"configuration then a character 0", Lines(withNul) + huge.toLatin1() + "\r\nx\0y\0z"},
        {"topics", Lines(header + QStringList{huge})},
        {"topic text", Lines(header + QStringList{QStringLiteral("1")} +
                             TopicRecord(1, QStringLiteral("t")).mid(0, 12) + QStringList{huge})},
        {"contents", Lines(header + QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("0"), huge})},
        {"macros",
         Lines(header + QStringList{QStringLiteral("0")} + EmptyTail().mid(0, 4) + QStringList{huge})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        TQuillmarkDoc doc;
        EXPECT_THROW(Load(doc, c.bytes), EConvertError);
        EXPECT_LT(timer.elapsed(), 2000);
    }
}

TEST(ReaderTest, LoadFromFileAddsTheNameOnlyOnSuccess)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.qmp"));
    const QString bad = dir.filePath(QStringLiteral("bad.qmp"));
    // Each QFile closes at the end of its loop pass, so both files are complete before they are
    // loaded.
    for (const auto &[path, bytes] :
         {std::pair{good, Lines(Project({}, 0))}, std::pair{bad, QByteArray("x\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TQuillmarkDoc doc;
    // A damaged file and a missing file throw different exceptions. Neither adds its name to the
    // recent files.
    EXPECT_THROW(doc.LoadFromFile(bad), EQMException);
    EXPECT_THROW(doc.LoadFromFile(dir.filePath(QStringLiteral("missing.qmp"))), EFOpenError);
    EXPECT_EQ(doc.RecentFiles()->Count(), 0);
    doc.LoadFromFile(good);
    EXPECT_EQ(doc.RecentFiles()->ToQStringList(), QStringList{good});
}

// ---------------------------------------------------------------- settings

QStringList FontRecord(int color, const char *name, int size, const char *style)
{
    // Six lines per font. The fifth is derived as -size * 4 / 3, truncated toward zero: -12 for 9,
    // -13 for 10.
    return {QString::number(color), QString::fromLatin1(name),      QStringLiteral("0"),
            QString::number(size),  QString::number(-size * 4 / 3), QString::fromLatin1(style)};
}

class SettingsTest : public ::testing::Test
{
protected:
    void Read(const QStringList &lines)
    {
        // Wraps the lines in a memory stream and reads them as a settings block.
        TMemoryStream stream(Lines(lines));
        doc.LoadSettingsFromStream(stream);
    }

    QStringList StatusTexts() const
    {
        QStringList texts;
        for (int i = 0; i < doc.Statuses()->Count(); ++i)
            texts << doc.Statuses()->Items(i)->Text();
        return texts;
    }

    TQuillmarkDoc doc;
};

TEST_F(SettingsTest, WholeBlock)
{
    doc.SetModified(false);
    // After the header come the recent-file count and paths, the topic increment, grid and grid
    // switch, and the editor font. Next is the Writing status font. Then comes a count of further
    // statuses, each a name and a font. The settings end with the install location.
    QStringList lines = Header();
    lines << QStringLiteral("2") << QStringLiteral("/p/a.qmp") << QStringLiteral("/p/b.qmp")
          << QStringLiteral("5") << QStringLiteral("100") << QStringLiteral("TRUE");
    lines << FontRecord(0, "Tahoma", 9, "....") << FontRecord(255, "Tahoma", 9, ".I..");
    lines << QStringLiteral("1") << QStringLiteral("Review") << FontRecord(65280, "Tahoma", 9, "B...");
    lines << QStringLiteral("/opt/quillmark");
    Read(lines);

    EXPECT_EQ(doc.RecentFiles()->ToQStringList(),
              (QStringList{QStringLiteral("/p/a.qmp"), QStringLiteral("/p/b.qmp")}));
    EXPECT_EQ(doc.TopicIncrement(), 5);
    EXPECT_EQ(doc.TopicGrid(), 100);
    EXPECT_TRUE(doc.TopicGridEnabled());
    EXPECT_EQ(doc.Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(doc.Font()->Size(), 9);
    // To Do and Merged went; Done and Writing stay, the new one follows.
    EXPECT_EQ(StatusTexts(),
              (QStringList{QStringLiteral("Done"), QStringLiteral("Writing"), QStringLiteral("Review")}));
    const TFont &writing = *doc.Statuses()->Items(1)->Font();
    EXPECT_EQ(writing.Color(), 255);
    EXPECT_EQ(writing.Style(), TFontStyles(fsItalic));
    EXPECT_EQ(doc.Statuses()->Items(2)->Font()->Color(), 65280);
    EXPECT_EQ(doc.QMLocation(), QStringLiteral("/opt/quillmark"));
    // Reading settings leaves the document unmodified.
    EXPECT_FALSE(doc.Modified());
}

TEST_F(SettingsTest, BlockEndingEarlyLeavesTheRest)
{
    // The block stops after the recent files without an error. Every later setting, the font and
    // the statuses keep their values, and so does the modified flag.
    const QStringList before = StatusTexts();
    const QString fontName = doc.Font()->Name();
    doc.SetModified(true);
    Read(Header() + QStringList{QStringLiteral("1"), QStringLiteral("/p/a.qmp")});
    EXPECT_EQ(doc.RecentFiles()->Count(), 1);
    EXPECT_EQ(doc.TopicIncrement(), 1);
    EXPECT_EQ(doc.TopicGrid(), 10);
    EXPECT_EQ(doc.Font()->Name(), fontName);
    EXPECT_EQ(StatusTexts(), before);
    EXPECT_TRUE(doc.Modified());

    // Ending after the numbering: the font and statuses stay too.
    Read(Header() +
         QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("TRUE")});
    EXPECT_EQ(doc.TopicIncrement(), 3);
    EXPECT_EQ(doc.TopicGrid(), 10); // 0 is ignored
    EXPECT_EQ(doc.Font()->Name(), fontName);
    EXPECT_EQ(StatusTexts(), before);
}

TEST_F(SettingsTest, WritingFontIsConsumedWithoutAStatus)
{
    // With the Writing status deleted, its font record is still read, so the lines after it stay
    // aligned and "Ghost" is applied to nothing.
    doc.Statuses()->Delete(doc.Statuses()->IndexOfText(QStringLiteral("Writing")));
    QStringList lines = Header();
    lines << QStringLiteral("0") << QStringLiteral("1") << QStringLiteral("10") << QStringLiteral("FALSE");
    lines << FontRecord(0, "Arial", 10, "....") << FontRecord(255, "Ghost", 10, "....");
    lines << QStringLiteral("1") << QStringLiteral("Merged") << FontRecord(1, "Arial", 10, "....");
    lines << QStringLiteral("qm");
    Read(lines);
    EXPECT_EQ(StatusTexts(), (QStringList{QStringLiteral("Done"), QStringLiteral("Merged")}));
    EXPECT_EQ(doc.QMLocation(), QStringLiteral("qm"));
}

TEST_F(SettingsTest, TooManyRecentFilesAndErrorsKeepModified)
{
    doc.SetModified(true);
    QStringList lines = Header();
    lines << QStringLiteral("5");
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("/p/%1.qmp").arg(i);
    // Five recent-file entries raise EStringListError. The modified flag stays as it was.
    EXPECT_THROW(Read(lines), EStringListError);
    EXPECT_TRUE(doc.Modified());

    doc.SetModified(false);
    // A header cut to its first 20 lines fails as a number conversion, and a cleared modified flag
    // stays cleared.
    EXPECT_THROW(Read(Header().mid(0, 20)), EConvertError);
    EXPECT_FALSE(doc.Modified());
}

TEST_F(SettingsTest, ReadsThroughATextStreamAfterOtherLines)
{
    QByteArray bytes =
        "window line 1\r\nwindow line 2\r\n" + Lines(Header() + QStringList{QStringLiteral("0")});
    TMemoryStream memory(bytes);
    // The outer stream has already taken two lines. The settings read must go on from where it
    // stopped, not from the start of the bytes.
    TGTextStream outer(memory);
    EXPECT_EQ(outer.ReadLine(), QStringLiteral("window line 1"));
    EXPECT_EQ(outer.ReadLine(), QStringLiteral("window line 2"));
    doc.LoadSettingsFromStream(outer);
    EXPECT_EQ(doc.Options()->Title(), QStringLiteral("Title"));
}

} // namespace
