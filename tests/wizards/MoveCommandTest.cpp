// qmtool move, driven the way a script drives it.

#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "todo/QMTToDo.h"

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MoveCommand : public testing::Test
{
protected:
    // Builds the input project and saves it next to a to-do file. Topic 10 links to 105, %120>main
    // and an unreadable "bad"; topic 200 links to 100; one contents entry points to Quill105; the
    // to-dos name 120 and 10 in that order. The saved bytes are kept so the tests can check the
    // input is never rewritten.
    MoveCommand()
    {
        TQuillmarkDoc doc;
        AddTopics(doc, {10, 100, 105, 120, 200});
        doc.Topics()->FindTopic(10)->Text()->AssignStrings(
            {QStringLiteral("{\\rtf1 \\{linkID=105\\} \\{linkID=%120>main\\} \\{linkID=bad\\}}")});
        doc.Topics()->FindTopic(200)->Text()->AssignStrings({QStringLiteral("{\\rtf1 \\{linkID=100\\}}")});
        doc.Contents()->Add()->SetLink(QStringLiteral("Quill105"));
        project = dir.filePath(QStringLiteral("Help.qmp"));
        doc.SaveToFile(project);
        TXMLToDoListType toDos = NewToDoList();
        toDos.AddNewToDo(120);
        toDos.AddNewToDo(10);
        WriteToDoFile(toDos, ToDoFileName(project));
        projectBytes = FileBytes(project);
        toDoBytes = FileBytes(ToDoFileName(project));
        out = dir.filePath(QStringLiteral("Moved.qmp"));
    }

    QmtoolResult Move(const QStringList &options)
    {
        // Runs qmtool as a separate process: "move <project>" followed by the given options.
        return RunQmtool(QStringList({QStringLiteral("move"), project}) + options);
    }

    void ExpectInputUntouched()
    {
        EXPECT_EQ(projectBytes, FileBytes(project));
        EXPECT_EQ(toDoBytes, FileBytes(ToDoFileName(project)));
    }

    QTemporaryDir dir;
    QString project;
    QString out;
    QByteArray projectBytes;
    QByteArray toDoBytes;
};

TEST_F(MoveCommand, MovesWritesTheResultAndReportsEachRenumberedTopic)
{
    // The range 100-105 picks the existing topics 100 and 105. With no option the spacing is kept:
    // 100, 105 and 120 go to 500, 505 and 520.
    const QmtoolResult result =
        Move({QStringLiteral("--topics"), QStringLiteral("120,100-105"), QStringLiteral("--to"),
              QStringLiteral("500"), QStringLiteral("-o"), out});
    EXPECT_EQ(0, result.exitCode);
    // Links rewritten: 105 and 120 in topic 10, and 100 in topic 200, which makes 3 links in 2
    // topics. Besides these, one contents entry changes and one to-do (120).
    EXPECT_EQ(QByteArray("100 -> 500\n105 -> 505\n120 -> 520\n"
                         "3 topics moved, 3 links in 2 topics, 1 contents entries, 1 to-dos\n"),
              result.out);
    // The damaged link is reported and left as it is.
    EXPECT_EQ(QByteArray("qmtool: topic 10: 'bad' is not a valid integer value\n"), result.err);
    ExpectInputUntouched();

    TQuillmarkDoc moved;
    moved.LoadFromFile(out);
    EXPECT_EQ(QList<int>({10, 200, 500, 505, 520}), TopicNumbers(moved));
    EXPECT_EQ(QStringLiteral("{\\rtf1 \\{linkID=505\\} \\{linkID=%520>main\\} \\{linkID=bad\\}}"),
              moved.Topics()->FindTopic(10)->Text()->Strings(0));
    EXPECT_EQ(QStringLiteral("Quill505"), moved.Contents()->Items(0)->Link());
    const TXMLToDoListType toDos = ReadToDoFile(ToDoFileName(out));
    // The to-dos keep their order; only 120 becomes 520.
    EXPECT_EQ(QStringLiteral("520"), toDos.Item(0).TopicText());
    EXPECT_EQ(QStringLiteral("10"), toDos.Item(1).TopicText());
}

// The number defaults to the project's grid, which a project file read on its
// own leaves at 10.
TEST_F(MoveCommand, OptionsAndTheDefaultNumber)
{
    struct Case
    {
        QStringList options;
        QByteArray lines;
    };
    // Grid with its default of 10 puts 105 at 1020, two multiples above 1000, and --number 20
    // makes that 1040. Increment 3 gives 1003, and no option keeps the gap of 5. Only the report's
    // first lines are compared.
    const Case cases[] = {
        {{QStringLiteral("--option"), QStringLiteral("grid")}, "100 -> 1000\n105 -> 1020\n"},
        {{QStringLiteral("--option"), QStringLiteral("grid"), QStringLiteral("--number"),
          QStringLiteral("20")},
         "100 -> 1000\n105 -> 1040\n"},
        {{QStringLiteral("--option"), QStringLiteral("increment"), QStringLiteral("--number"),
          QStringLiteral("3")},
         "100 -> 1000\n105 -> 1003\n"},
        {{}, "100 -> 1000\n105 -> 1005\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QmtoolResult result =
            Move(QStringList({QStringLiteral("--topics"), QStringLiteral("100,105"), QStringLiteral("--to"),
                              QStringLiteral("1000"), QStringLiteral("-o"), out}) +
                 c.options);
        EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.out.startsWith(c.lines)) << result.out.toStdString();
    }
}

// Without --yes a warning refuses the move and nothing is written.
TEST_F(MoveCommand, WarningsRefuseWithoutYes)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(project);
    // A Contents Indices entry triggers the warning. Saving here replaces the fixture's input, so
    // ExpectInputUntouched does not apply to this test.
    doc.ContentsIndices()->Add(QStringLiteral(":Index other=other.hlp"));
    doc.SaveToFile(project);
    const QStringList options = {QStringLiteral("--topics"), QStringLiteral("105"), QStringLiteral("--to"),
                                 QStringLiteral("700"),      QStringLiteral("-o"),  out};

    // The refusal exits with 1, prints only the warning to stderr, and writes neither the project
    // nor its to-dos.
    QmtoolResult result = Move(options);
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(
        QByteArray("qmtool: Warning, the Contents Indices section of this help file is non-empty.  Since I "
                   "have never had a help file with something in this section, I don't know if it will be "
                   "affected by the move.  Continue?\n"),
        result.err);
    EXPECT_EQ(QByteArray(), result.out);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(ToDoFileName(out)));

    result = Move(options + QStringList({QStringLiteral("--yes")}));
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith("105 -> 700\n"));
    EXPECT_TRUE(QFileInfo::exists(out));
    // The to-dos did not change, so none are written beside the result.
    EXPECT_FALSE(QFileInfo::exists(ToDoFileName(out)));
}

TEST_F(MoveCommand, UsageErrors)
{
    // Every row is a usage error. In order: 101 is not a topic; 300-400 holds no topics; ';' is
    // not a separator; destination 0; an unknown option; a negative number; no -o; no --topics.
    // Each must exit with 2 and leave the output absent.
    const QStringList cases[] = {
        {QStringLiteral("--topics"), QStringLiteral("101"), QStringLiteral("--to"), QStringLiteral("5"),
         QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("300-400"), QStringLiteral("--to"), QStringLiteral("5"),
         QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10;20"), QStringLiteral("--to"), QStringLiteral("5"),
         QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("0"),
         QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("5"),
         QStringLiteral("--option"), QStringLiteral("diagonal"), QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("5"),
         QStringLiteral("--number"), QStringLiteral("-3"), QStringLiteral("-o"), out},
        {QStringLiteral("--topics"), QStringLiteral("10"), QStringLiteral("--to"), QStringLiteral("5")},
        {QStringLiteral("--to"), QStringLiteral("5"), QStringLiteral("-o"), out},
    };
    for (const QStringList &options : cases) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const QmtoolResult result = Move(options);
        EXPECT_EQ(2, result.exitCode);
        EXPECT_TRUE(result.err.startsWith("qmtool: ")) << result.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    ExpectInputUntouched();
}

TEST_F(MoveCommand, ARefusedPlanWritesNothing)
{
    // With increment 1 from 2147483647, the second topic would need 2147483648, which is past the
    // int32 range, so the plan is refused before anything is written.
    const QmtoolResult result =
        Move({QStringLiteral("--topics"), QStringLiteral("10,100"), QStringLiteral("--to"),
              QStringLiteral("2147483647"), QStringLiteral("--option"), QStringLiteral("increment"),
              QStringLiteral("-o"), out});
    EXPECT_EQ(1, result.exitCode);
    EXPECT_EQ(QByteArray("qmtool: Cannot move the topics to 2147483647: they would need topic numbers beyond "
                         "2147483647\n"),
              result.err);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// A project kept in UTF-8 is written back in UTF-8.
TEST_F(MoveCommand, TheResultKeepsTheProjectsEncoding)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(project);
    // A non-ASCII title makes the choice of encoding visible, and saving as UTF-8 starts the file
    // with the UTF-8 byte order mark.
    doc.Topics()->FindTopic(200)->SetTitle(QStringLiteral("\u65e5\u672c"));
    doc.SaveToFile(project, TEncoding::Utf8());
    ASSERT_TRUE(FileBytes(project).startsWith("\xEF\xBB\xBF"));
    const QmtoolResult result =
        Move({QStringLiteral("--topics"), QStringLiteral("200"), QStringLiteral("--to"),
              QStringLiteral("300"), QStringLiteral("-o"), out});
    EXPECT_EQ(0, result.exitCode) << result.err.toStdString();
    EXPECT_TRUE(FileBytes(out).startsWith("\xEF\xBB\xBF"));
    TQuillmarkDoc moved;
    moved.LoadFromFile(out);
    EXPECT_EQ(QStringLiteral("\u65e5\u672c"), moved.Topics()->FindTopic(300)->Title());
}

} // namespace
