// Compile Help and View Help File: the help compiler is a recording tool
// written here, so the test sees the exact argument list the editor passed,
// and a project path full of shell syntax shows it never met a shell.

#include "RecordingTool.h"

#include "QtPrinters.h"
#include "editor/EditorStrings.h"
#include "editor/HelpCommands.h"
#include "helpcompiler/HelpSite.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// setFileTime needs the file open for writing; failures return from this helper only.
void SetTime(const QString &fileName, const QDateTime &time)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// The project sits in a folder whose name and file name hold quotes, $(), backticks, ";" and "&".
// Its QMLocation points at the recording tool, so Compile Help runs that tool.
class HelpCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<TAppMainModel>(view);
        view.Model = model.get();
        model->Start(dir.filePath(u"QMTPreferences.txt"_s));
        tool = WriteRecordingTool(dir);
        // The file RecordedArguments reads the tool's arguments back from.
        record = dir.filePath(u"args.rec"_s);
        // Every character a shell would act on.
        ASSERT_TRUE(QDir(dir.path()).mkpath(u"my \"help\" $(touch pwned); `touch pwned2` & x"_s));
        project = CopyProject(dir, u"my \"help\" $(touch pwned); `touch pwned2` & x/Lib 'one'.qmp"_s);
        ASSERT_TRUE(model->OpenFile(project));
        model->Doc()->SetQMLocation(tool);
        previousDir = QDir::currentPath();
        // With the scratch folder as current directory, a shell-run touch would create its file
        // where the tests look; TearDown restores the old one.
        QDir::setCurrent(dir.path());
    }
    void TearDown() override { QDir::setCurrent(previousDir); }

    QTemporaryDir dir;
    TScriptedView view;
    std::unique_ptr<TAppMainModel> model;
    QString tool;
    QString record;
    QString project;
    QString previousDir;
};

TEST_F(HelpCommands, CompileWithoutChangesPassesTheProjectAsOneArgumentAndRunsNothingElse)
{
    const QByteArray saved = ReadBytes(project);
    // An empty string means success; otherwise it is the message to show.
    EXPECT_EQ(CompileHelp(*model), QString());
    // The whole path, spaces and quotes included, is one first argument, followed by "/c" and
    // "/q".
    EXPECT_EQ(RecordedArguments(record), (QStringList{project, u"/c"_s, u"/q"_s}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"pwned"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"pwned2"_s)));
    // With nothing modified, no temporary project is written and the saved file is untouched.
    EXPECT_FALSE(QFileInfo::exists(ChangeFileExtension(project, u".tmp.qmp"_s)));
    EXPECT_EQ(ReadBytes(project), saved);
}

TEST_F(HelpCommands, CompileWithUnsavedChangesPassesTheTemporaryProjectAndStaysUnsaved)
{
    const QByteArray saved = ReadBytes(project);
    model->Doc()->Topics()->Items(0)->SetTitle(u"Edited title"_s);
    ASSERT_TRUE(model->IsModified());

    EXPECT_EQ(CompileHelp(*model), QString());
    // Same folder and name, with ".tmp.qmp" in place of ".qmp".
    const QString temporary = QFileInfo(project).absolutePath() + u"/Lib 'one'.tmp.qmp"_s;
    EXPECT_EQ(RecordedArguments(record), (QStringList{temporary, u"/c"_s, u"/q"_s}));
    // Compiling from the copy leaves the model modified and the saved file as it was.
    EXPECT_TRUE(model->IsModified());
    EXPECT_EQ(ReadBytes(project), saved);

    TQuillmarkDoc copy;
    // Loading the copy back shows it carries the unsaved title.
    copy.LoadFromFile(temporary);
    EXPECT_EQ(copy.Topics()->Items(0)->Title(), u"Edited title"_s);
    // The copy is no project of the user's.
    const TRecentFiles &recent = *model->Doc()->RecentFiles();
    // The temporary copy must not appear among the recent files.
    for (int i = 0; i < recent.Count(); ++i)
        EXPECT_NE(recent.Strings(i), temporary);
}

TEST_F(HelpCommands, ATypedTopicTextIsCommittedIntoTheTemporaryProject)
{
    // Text typed but not yet committed: the compile commits it once and passes the temporary
    // project.
    view.TextModified = true;
    EXPECT_EQ(CompileHelp(*model), QString());
    EXPECT_EQ(view.TopicCommits, 1);
    EXPECT_EQ(RecordedArguments(record).value(0), ChangeFileExtension(project, u".tmp.qmp"_s));
}

TEST_F(HelpCommands, ToolProblemsAreShownNeverSilent)
{
    const QString notExecutable = dir.filePath(u"plain-file"_s);
    WriteBytes(notExecutable, "text");
    struct Case
    {
        QString location;
        QString messageStart;
    };
    // A missing path, an empty location and a name not found on the path each give NoHelpCompiler;
    // an existing plain file gives "could not be started".
    const Case cases[] = {
        {dir.filePath(u"missing-tool"_s), EditorStrings::NoHelpCompiler()},
        {u""_s, EditorStrings::NoHelpCompiler()},
        {u"no-such-program-on-the-path"_s, EditorStrings::NoHelpCompiler()},
        {notExecutable, notExecutable + u" could not be started"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        model->Doc()->SetQMLocation(c.location);
        const QString message = CompileHelp(*model);
        EXPECT_TRUE(message.startsWith(c.messageStart)) << message.toStdString();
    }
    // No case ran the tool, so no record was written.
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST_F(HelpCommands, CompileIsOfferedOnlyForAProjectOnDisk)
{
    EXPECT_TRUE(CanCompileHelp(*model));
    // After New the project has no file, so compiling is no longer offered.
    ASSERT_TRUE(model->New());
    EXPECT_FALSE(CanCompileHelp(*model));
}

TEST(HelpFileNames, ChangeFileExtension)
{
    struct Case
    {
        QString name, extension, expected;
    };
    // Only the last extension of the file name is replaced. A dot in a folder name is ignored, and
    // a name that is only ".qmp" keeps it and gets ".chm" appended.
    const Case cases[] = {
        {u"/a/b.qmp"_s, u".tmp.qmp"_s, u"/a/b.tmp.qmp"_s},
        {u"/a/b.c.qmp"_s, u".chm"_s, u"/a/b.c.chm"_s},
        {u"/a.d/b"_s, u".chm"_s, u"/a.d/b.chm"_s},
        {u"/a/.qmp"_s, u".chm"_s, u"/a/.qmp.chm"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChangeFileExtension(c.name, c.extension), c.expected) << c.name.toStdString();
}

// HTML help for "name.qmp": the help file is "name.chm" and a temporary build is "name.tmp.chm".
class ViewHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.Options()->SetHelpFileType(ftHTML);
        project = dir.filePath(u"name.qmp"_s);
        help = dir.filePath(u"name.chm"_s);
        temporary = dir.filePath(u"name.tmp.chm"_s);
    }

    QString View()
    {
        // The opener is a callback that records each file and returns openSucceeds, so no real
        // viewer starts.
        return ViewHelpFile(doc, project, [this](const QString &fileName) {
            opened << fileName;
            return openSucceeds;
        });
    }

    QTemporaryDir dir;
    TQuillmarkDoc doc;
    QString project, help, temporary;
    QStringList opened;
    bool openSucceeds = true;
};

TEST_F(ViewHelp, PromotesANewerTemporaryBuildAndOpensTheHelpFile)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case
    {
        const char *name;
        const char *helpBytes; // nullptr: no help file
        int helpAgeMs;
        const char *temporaryBytes;
        int temporaryAgeMs;
        QByteArray expected;
        bool temporaryLeft;
    };
    // Within one second, so a stamp of two-second steps would not tell them apart.
    const Case cases[] = {
        {"newer temporary replaces", "old", 900, "new", 100, "new", false},
        {"only the temporary", nullptr, 0, "new", 100, "new", false},
        {"older temporary stays", "old", 100, "new", 900, "old", true},
        {"no temporary", "old", 100, nullptr, 0, "old", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed first so that no case leaks into the next; the ages are
        // milliseconds before now.
        QFile::remove(help);
        QFile::remove(temporary);
        opened.clear();
        if (c.helpBytes) {
            WriteBytes(help, c.helpBytes);
            SetTime(help, now.addMSecs(-c.helpAgeMs));
        }
        if (c.temporaryBytes) {
            WriteBytes(temporary, c.temporaryBytes);
            SetTime(temporary, now.addMSecs(-c.temporaryAgeMs));
        }
        // In every case the help file is the one opened, never the temporary.
        EXPECT_EQ(View(), QString());
        EXPECT_EQ(ReadBytes(help), c.expected);
        EXPECT_EQ(QFileInfo::exists(temporary), c.temporaryLeft);
        EXPECT_EQ(opened, QStringList{help});
    }
}

TEST_F(ViewHelp, FailuresAreShownAndKeepTheHelpFile)
{
    // With neither file present nothing is opened, and the message names the help path.
    EXPECT_EQ(View(), EditorStrings::CannotFindHelpFile().arg(help));
    EXPECT_TRUE(opened.isEmpty());

    // A temporary build that cannot take the help file's place leaves the
    // help file as it was.
    WriteBytes(help, "old");
    SetTime(help, QDateTime::currentDateTime().addSecs(-60));
    // A folder named like the temporary and newer than the 60-second-old help file makes the
    // promotion fail; the help file keeps "old" and nothing opens.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"name.tmp.chm"_s));
    EXPECT_TRUE(View().startsWith(temporary + u" could not replace "_s));
    EXPECT_EQ(ReadBytes(help), "old");
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).rmdir(u"name.tmp.chm"_s));
    // With the folder gone, a failing opener gives CannotOpenHelpFile.
    openSucceeds = false;
    EXPECT_EQ(View(), EditorStrings::CannotOpenHelpFile().arg(help));
}

TEST_F(ViewHelp, TheOlderKindsLookForTheHlpFile)
{
    // ft32Bit looks for "name.hlp" instead of "name.chm".
    doc.Options()->SetHelpFileType(ft32Bit);
    EXPECT_EQ(View(), EditorStrings::CannotFindHelpFile().arg(dir.filePath(u"name.hlp"_s)));
}

namespace {

TEST_F(ViewHelp, WithoutAHelpFileTheCompiledSiteOpens)
{
    doc.Options()->SetHelpFileType(ft32Bit);
    // With no .hlp file, the compiled site's start page is opened once its folder and file exist.
    const QString start = THelpSite::CompiledStartPage(doc, project);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(start).path()));
    WriteBytes(start, "<html></html>");
    EXPECT_EQ(View(), QString());
    EXPECT_EQ(opened, QStringList{start});
}

} // namespace
