// Sort Topic Text: the lines of each topic in order with their formatting,
// the protected head, blank ends and tables left in place, topics already in
// order left untouched; and qmtool sort-text, driven as a script drives it.

#include "wizards/SortTopicText.h"

#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextBuffer.h"

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using namespace WizardTest;

// Wraps an RTF body in a minimal document with a one-font table, as three strings; the body is
// read as Latin-1.
QStringList TopicRtf(const QByteArray &body)
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"), QString::fromLatin1(body),
            QStringLiteral("}")};
}

// A line as the tests compare it: its text, and whether it starts bold and
// is centred.
struct TLineLook
{
    // Line text as the buffer returns it.
    QString text;
    // Bold at the line's first character; an empty line is never bold.
    bool bold = false;
    // Paragraph alignment is centre.
    bool centred = false;
    bool operator==(const TLineLook &) const = default;
};

// Lets gtest print a TLineLook in failure messages.
void PrintTo(const TLineLook &l, std::ostream *os)
{
    *os << '"' << l.text.toStdString() << '"' << (l.bold ? " bold" : "") << (l.centred ? " centred" : "");
}

// Shorthand for an expected line, plain and left-aligned unless told otherwise.
TLineLook L(const char *text, bool bold = false, bool centred = false)
{
    return {QString::fromUtf8(text), bold, centred};
}

// Reloads the topic's stored text into a fresh buffer and reads each line back, so the check sees
// the text as saved, not any in-memory state.
std::vector<TLineLook> Looks(const TQMTopic &topic)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    std::vector<TLineLook> looks;
    for (int line = 0; line < buffer.LineCount(); ++line) {
        TLineLook look{buffer.Line(line)};
        // Selecting the first character makes both attribute reads reflect that line's start and
        // its paragraph.
        buffer.SetSelection(buffer.LineStart(line), 1);
        look.bold = !look.text.isEmpty() && buffer.SelAttributes().style.testFlag(TFont::fsBold);
        look.centred = buffer.ParaAttributes().alignment == TParaAlignment::Center;
        looks.push_back(look);
    }
    return looks;
}

// The texts of every table's cells, row by row.
QStringList TableCells(const TQMTopic &topic)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    QStringList cells;
    // Only top-level tables in the root frame are visited; a table nested inside another frame is
    // not.
    for (QTextFrame *frame : buffer.Document()->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                // Selects from the cell's first to its last position, so the selected text is the
                // whole cell.
                QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(table->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
                cells.append(cursor.selectedText());
            }
        }
    }
    return cells;
}

// Opens a two-cell table row with cell edges at 2000 and 5000 twips; \intbl puts the following
// text in the row.
const QByteArray Row2 = "\\trowd\\trgaph108\\cellx2000\\cellx5000\\pard\\intbl ";

// pear (bold), apple, fig (centred), apple (bold), kiwi (centred, the last
// line, without a break of its own).
const QByteArray Fruit = "\\b pear\\b0\\par apple\\par\\qc fig\\par\\ql\\b apple\\b0\\par\\qc kiwi";

struct TSortCase
{
    // Label shown by SCOPED_TRACE.
    const char *what;
    QByteArray body;
    // Keyword marking the end of the protected head; empty protects nothing.
    const char *protectUntil;
    // true sorts ascending, false descending.
    bool ascending;
    // Empty: the topic is left exactly as it was.
    std::vector<TLineLook> expected;
};

// In the Fruit cases the two "apple" lines keep their original relative order ascending (plain
// first) and swap in descending, and "kiwi" keeps its centring though it had no break. In the
// table case each run of lines sorts on its own: "zeta, yak" gives "yak, zeta" and "delta, gamma,
// beta" gives "beta, delta, gamma"; cell text never moves. "See Also" matches the keyword "see
// also" regardless of case.
const TSortCase g_sortCases[] = {
    {"ascending, each line with its formatting",
     Fruit,
     "",
     true,
     {L("apple"), L("apple", true), L("fig", false, true), L("kiwi", false, true), L("pear", true)}},
    {"descending is ascending reversed, equal lines included",
     Fruit,
     "",
     false,
     {L("pear", true), L("kiwi", false, true), L("fig", false, true), L("apple", true), L("apple")}},
    {"the protected head stays, blank lines after it too",
     "\\b See Also\\b0\\par\\par TZeta\\par TAlpha\\par\\b TAlpha\\b0",
     "see also",
     true,
     {L("See Also", true), L(""), L("TAlpha"), L("TAlpha", true), L("TZeta")}},
    {"the keyword counts only as a whole word; not found, nothing is protected",
     "seeing\\par pear\\par apple",
     "see",
     true,
     {L("apple"), L("pear"), L("seeing")}},
    {"blank lines at either end stay, a blank line within goes first",
     "\\par pear\\par\\par apple\\par\\par",
     "",
     true,
     {L(""), L(""), L("apple"), L("pear"), L("")}},
    {"a table stays whole, the lines on either side are sorted apart with their formatting",
     "zeta\\par\\qc yak\\par\\ql " + Row2 +
         "b\\cell a\\cell\\row\\pard\\b delta\\b0\\par\\qc gamma\\par\\ql beta\\par " + Row2 +
         "d\\cell c\\cell\\row\\pard\\qc z\\par\\ql y",
     "",
     true,
     {L("yak", false, true), L("zeta"), L("b"), L("a"), L("beta"), L("delta", true), L("gamma", false, true),
      L("d"), L("c"), L("y"), L("z", false, true)}},
    {"a single line after the protected head", "Head\\par\\par only\\par", "head", true, {}},
    {"a single line", "\\b only\\b0", "", true, {}},
    {"lines already in order", "apple\\par\\b fig\\b0\\par pear", "", true, {}},
    {"lines already in descending order", "pear\\par fig\\par apple", "", false, {}},
    {"equal lines of one look that would only change places", "pear\\par apple\\par apple", "", false, {}},
    {"only a table", Row2 + "b\\cell a\\cell\\row " + Row2 + "d\\cell c\\cell\\row", "", true, {}},
    {"the protecting keyword on the last line", "pear\\par apple\\par See Also", "see also", true, {}},
};

// Each case runs as the wizard page runs it, through the frame with an undo
// stack; a topic that needs no change must not even look edited.
TEST(SortTopicText, SortsTheLinesOfEachTopic)
{
    // A fresh project per case keeps each one's modified flag and undo stack separate.
    for (const TSortCase &c : g_sortCases) {
        SCOPED_TRACE(c.what);
        TQuillmarkDoc doc;
        AddTopics(doc, {10});
        TQMTopic *topic = doc.Topics()->FindTopic(10);
        topic->Text()->AssignStrings(TopicRtf(c.body));
        doc.SetModified(false);
        const QStringList before = topic->Text()->ToQStringList();
        const QStringList cellsBefore = TableCells(*topic);

        // Settings are the protecting keyword and the direction.
        TSortTopicTextWizard wizard({QString::fromUtf8(c.protectUntil), c.ascending});
        TQuillmarkDocStack stack;
        TTestView view;
        const TWizardRunResult result = TWizardRunFrame(doc, &stack).Run(wizard, {topic}, view);

        EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
        // The summary counts every topic processed, including one left as it was.
        EXPECT_EQ(QStringLiteral("1 topics sorted"), result.Summary);
        EXPECT_EQ(QStringList(), result.Warnings);
        // An empty expectation requires identical strings, an unmodified project and no change
        // counted.
        if (c.expected.empty()) {
            EXPECT_EQ(before, topic->Text()->ToQStringList());
            EXPECT_FALSE(doc.Modified());
            EXPECT_EQ(0, wizard.ChangedCount());
        } else {
            EXPECT_EQ(c.expected, Looks(*topic));
            EXPECT_TRUE(doc.Modified());
            EXPECT_EQ(1, wizard.ChangedCount());
        }
        // Table cell texts must match before and after in every case.
        EXPECT_EQ(cellsBefore, TableCells(*topic));
    }
}

class SortTopicTextRun : public testing::Test
{
protected:
    SortTopicTextRun()
    {
        // Topics 10 and 30 are out of order; topic 20 is already sorted.
        AddTopics(doc, {10, 20, 30});
        doc.Topics()->FindTopic(10)->Text()->AssignStrings(TopicRtf("pear\\par apple\\par fig"));
        doc.Topics()->FindTopic(20)->Text()->AssignStrings(TopicRtf("apple\\par fig\\par pear"));
        doc.Topics()->FindTopic(30)->Text()->AssignStrings(TopicRtf("kiwi\\par apple"));
        doc.SetModified(false);
    }

    TQuillmarkDoc doc;
    TQuillmarkDocStack stack;
};

// Every topic counts, also one already in order; the whole run is one undo
// step that gives back the project byte for byte.
TEST_F(SortTopicTextRun, OneUndoStepAndEveryTopicCounted)
{
    const QByteArray before = ProjectBytes(doc);
    const QStringList inOrder = doc.Topics()->FindTopic(20)->Text()->ToQStringList();
    TSortTopicTextWizard wizard({});
    TTestView view;
    // Checked in the order 30, 10, 20; Processed comes back in that same order.
    const QList<TQMTopic *> checked = TopicsNumbered(doc, {30, 10, 20});
    const TWizardRunResult result = TWizardRunFrame(doc, &stack).Run(wizard, checked, view);

    EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
    EXPECT_EQ(QStringLiteral("3 topics sorted"), result.Summary);
    EXPECT_EQ(checked, result.Processed);
    // Only topics 10 and 30 needed changes.
    EXPECT_EQ(2, wizard.ChangedCount());
    EXPECT_EQ(3, view.last);
    EXPECT_EQ(std::vector<TLineLook>({L("apple"), L("fig"), L("pear")}), Looks(*doc.Topics()->FindTopic(10)));
    EXPECT_EQ(std::vector<TLineLook>({L("apple"), L("kiwi")}), Looks(*doc.Topics()->FindTopic(30)));
    // The sorted topic keeps its exact strings, not a re-encoding of the same lines.
    EXPECT_EQ(inOrder, doc.Topics()->FindTopic(20)->Text()->ToQStringList());

    ASSERT_EQ(1, stack.Count());
    // Restoring the one popped snapshot returns the project to its original bytes.
    doc.Restore(*stack.Pop());
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
}

TEST_F(SortTopicTextRun, CancelLeavesEveryTopicAsItWas)
{
    const QByteArray before = ProjectBytes(doc);
    TSortTopicTextWizard wizard({});
    // With these view arguments the run ends cancelled, and every topic stays as it was.
    TTestView view(true, 2);
    const TWizardRunResult result =
        TWizardRunFrame(doc, &stack).Run(wizard, TopicsNumbered(doc, {10, 20, 30}), view);
    EXPECT_EQ(TWizardRunResult::roCancelled, result.Outcome);
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
    EXPECT_EQ(0, stack.Count());
}

// Text the engine could only read with repairs is not replaced by what it
// made of it: the topic is reported and left alone, and the others are sorted.
TEST_F(SortTopicTextRun, TextReadOnlyWithRepairsIsLeftAndReported)
{
    // Two groups, {\rtf1 and {\b, are never closed, so reading the text needs repairs.
    const QStringList damaged = {QStringLiteral("{\\rtf1 pear\\par apple\\par {\\b fig\\par")};
    doc.Topics()->FindTopic(20)->Text()->AssignStrings(damaged);
    TSortTopicTextWizard wizard({});
    TTestView view;
    const TWizardRunResult result =
        TWizardRunFrame(doc, &stack).Run(wizard, TopicsNumbered(doc, {10, 20}), view);

    EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
    // The damaged topic is not counted as sorted, unlike a topic already in order, so only topic
    // 10 counts.
    EXPECT_EQ(QStringLiteral("1 topics sorted"), result.Summary);
    EXPECT_EQ(QStringList({QStringLiteral("topic 20: the text is left unsorted because it could not be read "
                                          "without repairs (Unbalanced braces: 2 group(s) not closed)")}),
              result.Warnings);
    EXPECT_EQ(damaged, doc.Topics()->FindTopic(20)->Text()->ToQStringList());
    EXPECT_EQ(std::vector<TLineLook>({L("apple"), L("fig"), L("pear")}), Looks(*doc.Topics()->FindTopic(10)));
}

// ---------------------------------------------------------------- qmtool sort-text

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    // Returns an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SortTextCommand : public testing::Test
{
protected:
    // Builds a four-topic project in a temporary directory and saves it as UTF-8. Topic 40 has a
    // title outside Latin-1 and is never listed, so it checks the encoding and that unlisted
    // topics are left alone.
    SortTextCommand()
    {
        // A local document; only the saved file is shared with the tests.
        TQuillmarkDoc doc;
        AddTopics(doc, {10, 20, 30, 40});
        doc.Topics()->FindTopic(10)->Text()->AssignStrings(TopicRtf("pear\\par apple\\par fig"));
        doc.Topics()->FindTopic(20)->Text()->AssignStrings(TopicRtf("apple\\par fig\\par pear"));
        doc.Topics()->FindTopic(30)->Text()->AssignStrings(TopicRtf("kiwi\\par apple"));
        doc.Topics()->FindTopic(40)->SetTitle(QStringLiteral("\u65e5\u672c"));
        doc.Topics()->FindTopic(40)->Text()->AssignStrings(TopicRtf("zeta\\par beta"));
        project = dir.filePath(QStringLiteral("Help.qmp"));
        doc.SaveToFile(project, TEncoding::Utf8());
        // Kept so tests can prove the input file is never rewritten.
        projectBytes = FileBytes(project);
        // Only a path; the file does not exist until a run writes it.
        out = dir.filePath(QStringLiteral("Sorted.qmp"));
    }

    QmtoolResult SortText(const QStringList &options)
    {
        // Puts the command and the project path before the options.
        return RunQmtool(QStringList({QStringLiteral("sort-text"), project}) + options);
    }

    std::vector<TLineLook> LooksOut(int number)
    {
        TQuillmarkDoc sorted;
        sorted.LoadFromFile(out);
        const TQMTopic *topic = sorted.Topics()->FindTopic(number);
        // An empty vector when the output has no topic with that number.
        return topic ? Looks(*topic) : std::vector<TLineLook>();
    }

    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dir;
    QString project;
    QString out;
    QByteArray projectBytes;
};

// Only the listed topics change; the result keeps the project's encoding and
// the input is never touched.
TEST_F(SortTextCommand, SortsTheListedTopicsAndPrintsTheSummary)
{
    const QmtoolResult result =
        SortText({QStringLiteral("--topics"), QStringLiteral("10,20-30"), QStringLiteral("-o"), out});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_EQ(QByteArray("3 topics sorted\n"), result.out);
    EXPECT_EQ(QByteArray(), result.err);
    EXPECT_EQ(projectBytes, FileBytes(project));
    // The output begins with a UTF-8 byte order mark, matching the project's encoding.
    EXPECT_TRUE(FileBytes(out).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(std::vector<TLineLook>({L("apple"), L("fig"), L("pear")}), LooksOut(10));
    EXPECT_EQ(std::vector<TLineLook>({L("apple"), L("kiwi")}), LooksOut(30));
    // Topic 40 was not listed, so its lines stay unsorted.
    EXPECT_EQ(std::vector<TLineLook>({L("zeta"), L("beta")}), LooksOut(40));

    TQuillmarkDoc input;
    input.LoadFromFile(project);
    TQuillmarkDoc sorted;
    sorted.LoadFromFile(out);
    // A topic in order already keeps its text as the author's tool wrote it.
    EXPECT_EQ(input.Topics()->FindTopic(20)->Text()->ToQStringList(),
              sorted.Topics()->FindTopic(20)->Text()->ToQStringList());
    EXPECT_EQ(QStringLiteral("\u65e5\u672c"), sorted.Topics()->FindTopic(40)->Title());
}

TEST_F(SortTextCommand, Descending)
{
    const QmtoolResult result = SortText({QStringLiteral("--topics"), QStringLiteral("10"),
                                          QStringLiteral("--descending"), QStringLiteral("-o"), out});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_EQ(QByteArray("1 topics sorted\n"), result.out);
    EXPECT_EQ(std::vector<TLineLook>({L("pear"), L("fig"), L("apple")}), LooksOut(10));
}

TEST_F(SortTextCommand, ATopicThatCannotBeReadCleanlyIsReported)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(project);
    // The rewritten topic 30 has one unclosed group. The command still exits 0, sorts topic 10 and
    // writes the warning to standard error.
    doc.Topics()->FindTopic(30)->Text()->AssignStrings({QStringLiteral("{\\rtf1 kiwi\\par apple")});
    doc.SaveToFile(project, TEncoding::Utf8());
    const QmtoolResult result =
        SortText({QStringLiteral("--topics"), QStringLiteral("10,30"), QStringLiteral("-o"), out});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_EQ(QByteArray("1 topics sorted\n"), result.out);
    EXPECT_EQ(QByteArray("qmtool: topic 30: the text is left unsorted because it could not be read without "
                         "repairs (Unbalanced braces: 1 group(s) not closed)\n"),
              result.err);
    // Topic 30 keeps its lines in their original order.
    EXPECT_EQ(std::vector<TLineLook>({L("kiwi"), L("apple")}), LooksOut(30));
}

TEST_F(SortTextCommand, UsageErrors)
{
    // A number no topic has, a range holding no topic, a semicolon separator, no -o, no --topics,
    // and an --ascending flag.
    const QStringList cases[] = {
        {QStringLiteral("--topics"), QStringLiteral("11"), QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("50-60"), QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10;20"), QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10")},
        {QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("--ascending"),
         QStringLiteral("-o"), out},
    };
    for (const QStringList &options : cases) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const QmtoolResult result = SortText(options);
        // Exit code 2 marks a usage error, and no output file may be created.
        EXPECT_EQ(2, result.exitCode);
        EXPECT_TRUE(result.err.startsWith("qmtool: ")) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // After every rejected call the input project is still byte-for-byte the same.
    EXPECT_EQ(projectBytes, FileBytes(project));
}

TEST_F(SortTextCommand, AFileThatCannotBeReadIsRefused)
{
    // A project that cannot be read exits with 1, apart from the usage code 2, and writes no
    // output.
    const QmtoolResult result =
        RunQmtool({QStringLiteral("sort-text"), dir.filePath(QStringLiteral("missing.qmp")),
                   QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("-o"), out});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_TRUE(result.err.startsWith("qmtool: ")) << result.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
