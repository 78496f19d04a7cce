// qmtool textconv: the layout git shows, escapes for what a terminal would
// obey, and that a change in one topic's text touches only its block.

#include "QmtoolProcess.h"
#include "QtPrinters.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Rtf(const QString &paragraphs)
{
    // Same RTF wrapper as in the report test: a one-font header, a paragraph start with the text,
    // and the closing brace.
    return {u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"_s, u"\\pard\\f0\\fs20 "_s + paragraphs,
            u"}"_s};
}

// Returns the topic so that callers can set the optional fields.
TQMTopic *AddTopic(TQuillmarkDoc &doc, int number, const QString &title, const QString &paragraphs)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    topic->Text()->AssignStrings(Rtf(paragraphs));
    return topic;
}

class Textconv : public testing::Test
{
protected:
    // Saves the document to the same file in the temporary folder on every call, runs textconv on
    // it, checks the exit code and returns stdout.
    QByteArray Run(const TQuillmarkDoc &doc)
    {
        const QString path = dir.filePath(u"project.qmp"_s);
        // SaveToFile is reached through const_cast because Run takes the document by const
        // reference.
        const_cast<TQuillmarkDoc &>(doc).SaveToFile(path);
        const QmtoolResult result = RunQmtool({u"textconv"_s, path});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }

    // Only the first topic gets keywords, a status and a browse sequence. The contents run at
    // levels 1, 2, 1, and the last item has no link.
    static void Fill(TQuillmarkDoc &doc)
    {
        TQMTopic *intro = AddTopic(doc, 10, u"Intro"_s, u"Intro\\par First line\\par Second line"_s);
        intro->SetKeywords(u"start"_s);
        intro->SetStatus(u"Done"_s);
        intro->SetBrowseSequence(u"main"_s);
        intro->SetBrowseSequenceNum(2);
        AddTopic(doc, 20, u"Setup"_s, u"Setup\\par Run it"_s);
        AddTopic(doc, 30, u"Usage"_s, u"Usage\\par Call it"_s);
        for (auto [level, title, link] : {std::tuple{1, u"Intro"_s, u"Quill10"_s},
                                          {2, u"Setup"_s, u"Quill20"_s},
                                          {1, u"Notes"_s, QString()}}) {
            TQMContentsItem *item = doc.Contents()->Add();
            item->SetLevel(level);
            item->SetTitle(title);
            item->SetLink(link);
        }
        doc.WindowDefinitions()->AssignStrings({u"main=,,,,"_s});
    }

    QTemporaryDir dir;
};

TEST_F(Textconv, TopicsThenContentsThenListsMacrosAndOptions)
{
    TQuillmarkDoc doc;
    Fill(doc);
    const QByteArray out = Run(doc);
    // Each topic starts with its ID as six digits. Its fields are indented two spaces and its text
    // lines four, and a blank line closes the block. Contents items indent two spaces per level.
    // Empty sections still print their heading and a blank line.
    EXPECT_TRUE(out.startsWith("Topic 000010: Intro\n"
                               "  Keywords: start\n"
                               "  BrowseSequence: main:2\n"
                               "  Status: Done\n"
                               "    Intro\n"
                               "    First line\n"
                               "    Second line\n"
                               "\n"
                               "Topic 000020: Setup\n"
                               "    Setup\n"
                               "    Run it\n"
                               "\n"
                               "Topic 000030: Usage\n"
                               "    Usage\n"
                               "    Call it\n"
                               "\n"
                               "Contents\n"
                               "  Intro -> Quill10\n"
                               "    Setup -> Quill20\n"
                               "  Notes\n"
                               "\n"
                               "Window definitions\n"
                               "  main=,,,,\n"
                               "\n"
                               "Contents links\n"
                               "\n"
                               "Contents indices\n"
                               "\n"
                               "Text macros\n"))
        << out.toStdString();
    // The Options section is required, but the FileVersion value is left unpinned.
    EXPECT_TRUE(out.contains("\nOptions\n  FileVersion: ")) << out.toStdString();
    EXPECT_TRUE(out.endsWith('\n'));
    // A second run on the same document must give identical bytes.
    EXPECT_EQ(Run(doc), out);
}

TEST_F(Textconv, AChangedTextTouchesOnlyItsTopicsBlock)
{
    TQuillmarkDoc doc;
    Fill(doc);
    const QList<QByteArray> before = Run(doc).split('\n');
    doc.Topics()->FindTopic(20)->Text()->AssignStrings(
        Rtf(u"Setup\\par Run the installer\\par Then restart"_s));
    const QList<QByteArray> after = Run(doc).split('\n');

    // head becomes the length of the common leading run of lines.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Bounding tail by size minus head keeps the common suffix from overlapping the prefix, so a
    // block that did not change is never counted twice.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype blockStart = after.indexOf("Topic 000020: Setup");
    const qsizetype blockEnd = after.indexOf("Topic 000030: Usage");
    ASSERT_GE(blockStart, 0);
    // The first differing line lies after the Setup heading, and the last lies before the Usage
    // heading.
    EXPECT_GT(head, blockStart);
    EXPECT_LT(after.size() - tail, blockEnd);
    // The shared "    Setup" line falls into the prefix, so exactly the two new text lines remain
    // in between.
    EXPECT_EQ(after.mid(head, after.size() - tail - head),
              (QList<QByteArray>{"    Run the installer", "    Then restart"}));
}

TEST_F(Textconv, ControlCharactersAreShownNotObeyed)
{
    TQuillmarkDoc doc;
    // The title carries ESC and BEL. In the text, the RTF \tab becomes a real tab character.
    TQMTopic *topic = AddTopic(doc, 10, u"\x1b[31mRed\x07"_s, u"Bell here\\tab tab"_s);
    // The literal is split after \x9b so that the b is not taken into the hex escape. 0x9B is a C1
    // control character.
    topic->SetKeywords(u"a\x9b"
                       u"b"_s);
    const QByteArray out = Run(doc);
    // Control characters appear as \x followed by two upper-case hex digits. The tab inside the
    // text passes through unchanged.
    EXPECT_TRUE(out.startsWith("Topic 000010: \\x1B[31mRed\\x07\n"
                               "  Keywords: a\\x9Bb\n"
                               "    Bell here\ttab\n"))
        << out.toStdString();
    EXPECT_FALSE(out.contains('\x1b'));
}

TEST_F(Textconv, AFileThatCannotBeReadIsRefused)
{
    // The bytes are not a project, so reading fails and nothing may reach stdout.
    const QString path = WriteInput(dir, u"broken.qmp"_s, "not a project\r\n");
    const QmtoolResult result = RunQmtool({u"textconv"_s, path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("qmtool: ")) << result.err.toStdString();
    EXPECT_EQ(result.out, "");
}

} // namespace
