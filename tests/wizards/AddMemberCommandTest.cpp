// qmtool add-member, driven the way a script drives it, and read back with
// class-members.

#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;

// An unreadable or missing file gives an empty array, so a file that vanished compares equal to an
// empty one; it is only used here on files that exist.
QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AddMemberCommand : public testing::Test
{
protected:
    AddMemberCommand()
    {
        TQuillmarkDoc doc;
        AddTopics(doc, {100, 200});
        doc.Topics()->FindTopic(100)->SetTitle(QStringLiteral("TWidget class"));
        // The escaped braces leave a literal {keepn} in the text; the class topic's header ends
        // there, and the section link the command adds goes before it.
        doc.Topics()->FindTopic(100)->Text()->AssignStrings(
            {QStringLiteral("{\\rtf1 TWidget class\\par \\{keepn\\}\\par }")});
        TQMContentsItem *entry = doc.Contents()->Add();
        entry->SetTitle(QStringLiteral("TWidget"));
        entry->SetTopic(doc.Topics()->FindTopic(100));
        project = dir.filePath(QStringLiteral("Help.qmp"));
        doc.SaveToFile(project);
        // Kept so each test can prove that add-member writes only to the -o path and leaves the
        // source project byte for byte as saved.
        projectBytes = FileBytes(project);
        // Deliberately not created, so a refused command can be checked by the file's absence.
        out = dir.filePath(QStringLiteral("Added.qmp"));
    }

    // Removed with the fixture, so each test starts with its own directory and no Added.qmp.
    QTemporaryDir dir;
    QString project;
    QString out;
    QByteArray projectBytes;
};

TEST_F(AddMemberCommand, TheNewMemberIsListedWithItsDeclaration)
{
    // --see-also and --toc ask for a See Also topic and contents entries; no example is requested,
    // so no Example topic appears in the report.
    const QmtoolResult added =
        RunQmtool({QStringLiteral("add-member"), project, QStringLiteral("--class"), QStringLiteral("100"),
                   QStringLiteral("--decl"), QStringLiteral("procedure Paint(Canvas: TCanvas);"),
                   QStringLiteral("--kind"), QStringLiteral("method"), QStringLiteral("--see-also"),
                   QStringLiteral("--toc"), QStringLiteral("-o"), out});
    ASSERT_EQ(0, added.exitCode) << added.err.toStdString();
    // Each report line is a six-digit topic number, a tab, created or changed, a tab and the
    // title. The new topics take 101, 102 and 103, the first free numbers after class topic 100:
    // the member, its See Also topic and the "Methods" section topic. Topic 100 is listed last as
    // changed because it gains the section link.
    EXPECT_EQ(QByteArray("000101\tcreated\tPaint method\n"
                         "000102\tcreated\tPaint - See Also\n"
                         "000103\tcreated\tTWidget - Methods\n"
                         "000100\tchanged\tTWidget class\n"),
              added.out);
    EXPECT_EQ(projectBytes, FileBytes(project));

    const QmtoolResult members = RunQmtool({QStringLiteral("class-members"), out, QStringLiteral("100")});
    ASSERT_EQ(0, members.exitCode) << members.err.toStdString();
    // class-members prints the section label, the member's topic number and its declaration, tab
    // separated, one member per line.
    EXPECT_EQ(QByteArray("Methods\t000101\tprocedure Paint(Canvas: TCanvas);\n"), members.out);

    TQuillmarkDoc result;
    result.LoadFromFile(out);
    // One entry before, three after: the "Methods" book at index 1 and, under it at index 2, the
    // entry for member topic 101.
    ASSERT_EQ(3, result.Contents()->Count());
    EXPECT_EQ(QStringLiteral("Methods"), result.Contents()->Items(1)->Title());
    EXPECT_EQ(result.Topics()->FindTopic(101), result.Contents()->Items(2)->Topic());
}

TEST_F(AddMemberCommand, RefusesWhatTheDialogWouldNotOffer)
{
    // Each case pairs options that must be refused with a piece of text the error output has to
    // contain: 200 is not a class topic, " ; " has no member name and "field" is not a kind.
    const struct
    {
        QStringList options;
        const char *message;
    } cases[] = {
        {{QStringLiteral("--class"), QStringLiteral("200"), QStringLiteral("--decl"),
          QStringLiteral("property A;")},
         "not a class topic"},
        {{QStringLiteral("--class"), QStringLiteral("100"), QStringLiteral("--decl"), QStringLiteral(" ; ")},
         "names no member"},
        {{QStringLiteral("--class"), QStringLiteral("100"), QStringLiteral("--decl"),
          QStringLiteral("property A;"), QStringLiteral("--kind"), QStringLiteral("field")},
         "unknown kind"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Source path and -o output wrap each case's options, so only --class, --decl and --kind
        // differ between the cases.
        const QmtoolResult result = RunQmtool(QStringList({QStringLiteral("add-member"), project}) +
                                              c.options + QStringList({QStringLiteral("-o"), out}));
        EXPECT_NE(0, result.exitCode);
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        // Holds for every case because a refused run writes nothing, so an earlier case cannot
        // leave a file behind for a later one.
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
