// Compile Help and View Help File as the window runs them: the tool
// buttons' rules, the recorded argument list with and without unsaved
// changes, and failures shown as messages.

#include "RecordingTool.h"

#include "QtPrinters.h"
#include "editor/EditorStrings.h"
#include "editor/HelpCommands.h"
#include "editor/window/QuillmarkAppMain.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Compile Help and View Help File are run through the main window's actions against a recording
// tool that writes the arguments it receives to args.rec. That record shows which file the window
// handed over.
TEST(HelpWindow, CompileHelpPassesTheProjectOrItsUnsavedCopy)
{
    QTemporaryDir dir;
    const QString project = CopyProject(dir, u"Lib.qmp"_s);
    const QString tool = WriteRecordingTool(dir);
    const QString record = dir.filePath(u"args.rec"_s);
    QStringList errors;
    TfrmQuillmarkAppMain window(dir.filePath(u"QMTPreferences.txt"_s));
    window.OnShowError = [&](const QString &message) { errors << message; };
    QAction *compile = window.Action(u"CompileHelp1"_s);
    // With no project open, Compile Help starts disabled while View Help File is already enabled.
    EXPECT_FALSE(compile->isEnabled());
    EXPECT_TRUE(window.Action(u"ViewHelp1"_s)->isEnabled());

    ASSERT_TRUE(window.Model().OpenFile(project));
    window.Doc()->SetQMLocation(tool);
    // The modified flag is cleared and the actions refreshed, so the first compile sees a saved
    // project and passes the project file itself with /c /q.
    window.Doc()->SetModified(false);
    window.UpdateActions();
    ASSERT_TRUE(compile->isEnabled());
    compile->trigger();
    EXPECT_EQ(RecordedArguments(record), (QStringList{project, u"/c"_s, u"/q"_s}));

    // Editing a title leaves unsaved changes, so the compile gets Lib.tmp.qmp beside the project
    // instead. Save stays enabled afterwards, so compiling did not save the project.
    window.Doc()->Topics()->Items(0)->SetTitle(u"Edited"_s);
    compile->trigger();
    EXPECT_EQ(RecordedArguments(record), (QStringList{dir.filePath(u"Lib.tmp.qmp"_s), u"/c"_s, u"/q"_s}));
    EXPECT_TRUE(window.Action(u"FileSave1"_s)->isEnabled());
    EXPECT_TRUE(errors.isEmpty());

    // A compiler path that does not exist makes Compile Help report NoHelpCompiler. View Help File
    // then reports the project path with its extension swapped for the document's help file
    // extension.
    window.Doc()->SetQMLocation(dir.filePath(u"missing"_s));
    compile->trigger();
    window.Action(u"ViewHelp1"_s)->trigger();
    EXPECT_EQ(errors, (QStringList{EditorStrings::NoHelpCompiler(),
                                   EditorStrings::CannotFindHelpFile().arg(
                                       ChangeFileExtension(project, HelpFileExtension(*window.Doc())))}));
}
