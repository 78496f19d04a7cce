// The main window's command logic without a window: start-up defaults, the
// question about unsaved changes, open, new, save and save as, the to-do
// side file, backups, and the preferences file.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "editor/EditorStrings.h"
#include "editor/ProjectFiles.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each test gets a fresh temporary folder, a preferences path inside it, a scripted view, a model
// started against that view, and a copy of the example project.
class AppMainModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Nothing has been written at this path yet, so the fixture's model starts from defaults.
        preferences = dir.filePath(u"QMTPreferences.txt"_s);
        model = StartModel(view);
        project = CopyProject(dir, u"Lib.qmp"_s);
    }

    // The view's Model pointer is set before Start, so the view can reach the model during
    // start-up. The window bounds that Start reads are handed back only when the caller asks for
    // them.
    std::unique_ptr<TAppMainModel> StartModel(TScriptedView &on, TWindowBounds *bounds = nullptr)
    {
        auto started = std::make_unique<TAppMainModel>(on);
        on.Model = started.get();
        const TWindowBounds read = started->Start(preferences);
        if (bounds)
            *bounds = read;
        return started;
    }

    // Makes the open project look edited, as typing into a topic would.
    void Edit() { model->Doc()->Topics()->Items(0)->SetTitle(u"Edited title"_s); }

    QTemporaryDir dir;
    QString preferences;
    TScriptedView view;
    std::unique_ptr<TAppMainModel> model;
    QString project;
};

TEST_F(AppMainModel, AFirstStartHasTheDesignedStatusesAndDefaults)
{
    const TQMStatuses &statuses = *model->Doc()->Statuses();
    struct Expected
    {
        QString text;
        TColor color;
        bool italic;
    };
    // The four statuses must appear in this order, with these TColor values and with italics only
    // on the last.
    const Expected expected[] = {
        {QuillmarkDocStrings::StatusToDo(), 0x800000, false},
        {QuillmarkDocStrings::StatusDone(), 0x000000, false},
        {QuillmarkDocStrings::StatusWriting(), 0x000080, false},
        {QuillmarkDocStrings::StatusMerged(), 0xFF00FF, true},
    };
    ASSERT_EQ(statuses.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(statuses.Items(i)->Text(), expected[i].text);
        EXPECT_EQ(statuses.Items(i)->Font()->Color(), expected[i].color);
        EXPECT_EQ(statuses.Items(i)->Font()->Style().testFlag(TFont::fsItalic), expected[i].italic);
    }
    EXPECT_EQ(model->Doc()->RecentFiles()->Count(), 0);
    EXPECT_EQ(model->DefaultOptions()->FileVersion(), 16);
    EXPECT_EQ(model->DefaultOptions()->HelpFileType(), ft32Bit);
    EXPECT_EQ(model->Doc()->Font()->Name(), u"MS Sans Serif"_s);
    EXPECT_EQ(model->Doc()->Font()->Height(), -13);
    EXPECT_EQ(model->Doc()->QMLocation(), u"QuillmarkHelpCompiler"_s);
    // An untitled project shows "Untitled" followed by the version caption.
    EXPECT_EQ(view.Caption, u"Untitled - "_s + TAppMainModel::VersionCaption());
    EXPECT_FALSE(model->IsModified());
    EXPECT_TRUE(view.Errors.isEmpty());
}

TEST_F(AppMainModel, QuerySaveFollowsTheAnswer)
{
    struct Case
    {
        const char *name;
        bool edited;
        TQuerySaveAnswer answer;
        bool expected;
        bool saved;
    };
    // An unmodified project is never questioned and counts as accepted even with Cancel queued.
    // Yes saves the file, No leaves it as it was, and Cancel refuses.
    const Case cases[] = {
        {"unmodified", false, TQuerySaveAnswer::Cancel, true, false},
        {"yes", true, TQuerySaveAnswer::Yes, true, true},
        {"no", true, TQuerySaveAnswer::No, true, false},
        {"cancel", true, TQuerySaveAnswer::Cancel, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate view per case makes Questions count only this case's question.
        TScriptedView on;
        auto m = StartModel(on);
        const QString file = CopyProject(dir, u"query.qmp"_s);
        ASSERT_TRUE(m->OpenFile(file));
        const QByteArray before = ReadBytes(file);
        if (c.edited)
            m->Doc()->Topics()->Items(0)->SetTitle(u"Edited title"_s);
        // Each question consumes the next queued answer.
        on.Answers = {c.answer};
        EXPECT_EQ(m->QuerySave(), c.expected);
        EXPECT_EQ(on.Questions.size(), c.edited ? 1 : 0);
        if (c.edited) {
            EXPECT_EQ(on.Questions.first(), u"Help File has changed.  Do you wish to save your work?"_s);
        }
        // A save is detected by the file's bytes changing.
        EXPECT_EQ(ReadBytes(file) != before, c.saved);
        EXPECT_EQ(m->IsModified(), c.edited && !c.saved);
    }
}

TEST_F(AppMainModel, QuerySaveSaysNoWhenTheSaveDidNotHappen)
{
    // Untitled, and the Save As dialog is cancelled.
    model->Doc()->Changed();
    view.Answers = {TQuerySaveAnswer::Yes};
    EXPECT_FALSE(model->QuerySave());
    // SaveCancelled tells a cancelled dialog apart from a failed save.
    EXPECT_TRUE(model->SaveCancelled());

    // Named after a folder that does not exist: the save fails, and New must
    // not throw the work away.
    ASSERT_TRUE(model->OpenFile(project));
    bool close = false;
    // ApplyParameter with NEWFILENAME= sets the target to a path whose folders do not exist.
    model->ApplyParameter(u"NEWFILENAME="_s + dir.filePath(u"no/such/folder/x.qmp"_s), close);
    view.Answers = {TQuerySaveAnswer::Yes};
    // The save fails with one error shown. New then refuses, so the topics and the modified state
    // survive.
    EXPECT_FALSE(model->New());
    EXPECT_EQ(view.Errors.size(), 1);
    EXPECT_TRUE(model->IsModified());
    EXPECT_GT(model->Doc()->Topics()->Count(), 0);
}

TEST_F(AppMainModel, OpenTakesOverTheProjectAndItsFileName)
{
    view.FileNames = {project};
    // Open takes its file name from the scripted dialog answer.
    ASSERT_TRUE(model->Open());
    EXPECT_EQ(model->ProjectFileName(), project);
    EXPECT_EQ(model->Doc()->Topics()->Count(), 20);
    EXPECT_FALSE(model->IsModified());
    EXPECT_EQ(view.Caption, project + u" - "_s + TAppMainModel::VersionCaption());
    EXPECT_EQ(model->Doc()->RecentFiles()->Strings(0), project);
    // The stored age must equal the file's packed modification time, the same stamp FileAgeStamp
    // computes.
    EXPECT_EQ(model->ProjectFileAge(), FileAgeStamp(project));
    EXPECT_TRUE(model->WatchActive());
    EXPECT_EQ(model->WatchDirectory(), QFileInfo(project).absolutePath());
    EXPECT_FALSE(model->DocEventsDetached());
    // A BusyDepth of 0 shows that every busy mark set during the open was cleared.
    EXPECT_EQ(view.BusyDepth, 0);
}

TEST_F(AppMainModel, AProjectThatFailsHalfWayLeavesTheOpenOneAsItWas)
{
    ASSERT_TRUE(model->OpenFile(project));
    Edit();
    const int topics = model->Doc()->Topics()->Count();
    const QByteArray whole = ReadBytes(project);
    const QString broken = dir.filePath(u"Broken.qmp"_s);
    // Half the bytes of a valid project make a file that fails partway through loading.
    WriteBytes(broken, whole.left(whole.size() / 2));

    // The test expects the failed load to leave every visible part of the current project
    // untouched: name, topics, edited title, modified state and recent files.
    EXPECT_FALSE(model->OpenFile(broken));
    EXPECT_EQ(view.Errors.size(), 1);
    EXPECT_EQ(model->ProjectFileName(), project);
    EXPECT_EQ(model->Doc()->Topics()->Count(), topics);
    EXPECT_EQ(model->Doc()->Topics()->Items(0)->Title(), u"Edited title"_s);
    EXPECT_TRUE(model->IsModified());
    EXPECT_EQ(model->Doc()->RecentFiles()->IndexOf(broken), -1);
    EXPECT_FALSE(model->DocEventsDetached());
    EXPECT_EQ(view.BusyDepth, 0);
}

TEST_F(AppMainModel, EveryProjectStartsWithItsOwnToDos)
{
    WriteBytes(ToDoFileName(project), ToDoXml(u"Check the gauges"_s));
    ASSERT_TRUE(model->OpenFile(project));
    ASSERT_EQ(model->ToDoList().Count(), 1);
    EXPECT_EQ(model->ToDoList().Item(0).Text(), u"Check the gauges"_s);

    const QString other = CopyProject(dir, u"Other.qmp"_s, OlderExampleProject());
    ASSERT_TRUE(model->OpenFile(other));
    // Opening another project must not carry over the previous project's to-dos.
    EXPECT_EQ(model->ToDoList().Count(), 0);

    ASSERT_TRUE(model->OpenFile(project));
    ASSERT_EQ(model->ToDoList().Count(), 1);
    // New empties the list, drops the file name, stops watching the folder and restores the
    // untitled caption.
    ASSERT_TRUE(model->New());
    EXPECT_EQ(model->ToDoList().Count(), 0);
    EXPECT_TRUE(model->ProjectFileName().isEmpty());
    EXPECT_FALSE(model->WatchActive());
    EXPECT_EQ(model->Doc()->Topics()->Count(), 0);
    EXPECT_EQ(view.Caption, u"Untitled - "_s + TAppMainModel::VersionCaption());
}

TEST_F(AppMainModel, AnUnreadableToDoFileIsReportedAndKept)
{
    // An unclosed XML fragment that cannot be read as to-dos.
    const QByteArray garbage = "<ToDos><ToDo>";
    WriteBytes(ToDoFileName(project), garbage);
    ASSERT_TRUE(model->OpenFile(project));
    EXPECT_EQ(view.Errors.size(), 1);
    EXPECT_EQ(model->ToDoList().Count(), 0);
    model->ToDoList().AddNewToDo();
    Edit();
    ASSERT_TRUE(model->Save());
    // The unreadable side file must survive a later save byte for byte, even with a new to-do in
    // the list.
    EXPECT_EQ(ReadBytes(ToDoFileName(project)), garbage);
}

TEST_F(AppMainModel, TheToDoSideFileFollowsTheList)
{
    ASSERT_TRUE(model->OpenFile(project));
    Edit();
    ASSERT_TRUE(model->Save());
    // No to-dos and no side file: nothing is written.
    EXPECT_FALSE(QFileInfo::exists(ToDoFileName(project)));

    model->ToDoList().AddNewToDo(10).SetText(u"Write the overview"_s);
    // A change to the to-do list counts towards IsModified only once it is flagged with
    // SetToDosModified.
    model->SetToDosModified(true);
    EXPECT_TRUE(model->IsModified());
    ASSERT_TRUE(model->Save());
    EXPECT_FALSE(model->ToDosModified());
    EXPECT_EQ(ReadToDoFile(ToDoFileName(project)).Count(), 1);

    // Cleared to-dos stay cleared when the project is opened again.
    model->ToDoList().Clear();
    model->SetToDosModified(true);
    ASSERT_TRUE(model->Save());
    ASSERT_TRUE(model->OpenFile(project));
    EXPECT_EQ(model->ToDoList().Count(), 0);
}

TEST_F(AppMainModel, SaveCommitsPendingEditsFirst)
{
    ASSERT_TRUE(model->OpenFile(project));
    // TextModified stands for topic text not yet committed to the document. Save must have the
    // view commit that text and the contents once each before writing.
    view.TextModified = true;
    model->SetContentsModified(true);
    EXPECT_TRUE(model->IsModified());
    ASSERT_TRUE(model->Save());
    EXPECT_EQ(view.TopicCommits, 1);
    EXPECT_EQ(view.ContentsCommits, 1);
    EXPECT_FALSE(model->IsModified());
}

TEST_F(AppMainModel, SaveAsMovesTheTargetAndCancelKeepsEverything)
{
    // An empty name from the dialog means Save As was cancelled, so the untitled state stays as it
    // was.
    view.FileNames = {QString()};
    model->Doc()->Changed();
    EXPECT_FALSE(model->SaveAs());
    EXPECT_TRUE(model->SaveCancelled());
    EXPECT_FALSE(model->WatchActive());
    EXPECT_TRUE(model->ProjectFileName().isEmpty());

    ASSERT_TRUE(model->OpenFile(project));
    WriteBytes(ToDoFileName(project), ToDoXml(u"Old"_s));
    const QString copy = dir.filePath(u"Copy.qmp"_s);
    model->ToDoList().AddNewToDo().SetText(u"New"_s);
    view.FileNames = {copy};
    ASSERT_TRUE(model->SaveAs());
    // The dialog is offered the current project's name as its starting name.
    EXPECT_EQ(view.SaveDialogInitialNames.last(), project);
    EXPECT_EQ(model->ProjectFileName(), copy);
    EXPECT_EQ(model->Doc()->RecentFiles()->Strings(0), copy);
    // The to-do list is written beside the new file name.
    EXPECT_EQ(ReadToDoFile(ToDoFileName(copy)).Item(0).Text(), u"New"_s);
    // The old side file stays where it was.
    EXPECT_EQ(ReadBytes(ToDoFileName(project)), ToDoXml(u"Old"_s));
}

TEST_F(AppMainModel, OpenRecentAsksFirstAndCancelKeepsTheProject)
{
    const QString other = CopyProject(dir, u"Other.qmp"_s, OlderExampleProject());
    ASSERT_TRUE(model->OpenFile(other));
    ASSERT_TRUE(model->OpenFile(project));
    // The most recent file comes first, so the earlier project sits at index 1.
    ASSERT_EQ(model->Doc()->RecentFiles()->Strings(1), other);
    Edit();
    view.Answers = {TQuerySaveAnswer::Cancel};
    // Cancel keeps the edited project open and unsaved.
    EXPECT_FALSE(model->OpenRecent(1));
    EXPECT_EQ(model->ProjectFileName(), project);
    EXPECT_TRUE(model->IsModified());

    view.Answers = {TQuerySaveAnswer::No};
    // No opens the other project without saving, after a second question.
    EXPECT_TRUE(model->OpenRecent(1));
    EXPECT_EQ(model->ProjectFileName(), other);
    EXPECT_EQ(view.Questions.size(), 2);
}

TEST_F(AppMainModel, ElevenSavesKeepTheTenNewestBackups)
{
    ASSERT_TRUE(model->OpenFile(project));
    QList<QByteArray> saved;
    for (int i = 0; i < 11; ++i) {
        // saved[i] holds the file as it was before save i, which is what that save's backup
        // copies.
        saved << ReadBytes(project);
        // A new title on every save makes each saved file differ from the one before.
        model->Doc()->Options()->SetTitle(u"Save %1"_s.arg(i));
        ASSERT_TRUE(model->Save());
    }
    const QStringList backups = ExistingBackups(project);
    ASSERT_EQ(backups.size(), 10);
    for (int i = 0; i < 10; ++i) {
        // Backups are numbered 0 to 9, oldest first. After eleven saves the copy made by the first
        // save has gone, so backup i holds saved[i + 1].
        EXPECT_TRUE(backups.at(i).endsWith(u"Lib.qmp.~%1~"_s.arg(i)));
        // Oldest first: the first save's backup has gone.
        EXPECT_EQ(ReadBytes(backups.at(i)), saved.at(i + 1));
    }
}

TEST(ProjectBackups, GapsCloseAndForeignFilesStay)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(u"p.qmp"_s);
    WriteBytes(project, "current");
    // Backups live in HistoryFolderOf the project. Here ~0~ and ~2~ leave a gap at 1, and ~old~ is
    // not numbered.
    const QString history = HistoryFolderOf(project);
    QDir().mkpath(history);
    WriteBytes(history + u"/p.qmp.~0~"_s, "zero");
    WriteBytes(history + u"/p.qmp.~2~"_s, "two");
    WriteBytes(history + u"/p.qmp.~old~"_s, "foreign");

    // The numbered backups close ranks, so ~2~ moves down to ~1~. The current file is then copied
    // to the next number, ~2~, and that path is returned. The file with the non-numeric name is
    // left alone.
    const QString backup = BackupProjectFile(project);
    EXPECT_TRUE(backup.endsWith(u"p.qmp.~2~"_s));
    EXPECT_EQ(ReadBytes(history + u"/p.qmp.~0~"_s), "zero");
    EXPECT_EQ(ReadBytes(history + u"/p.qmp.~1~"_s), "two");
    EXPECT_EQ(ReadBytes(history + u"/p.qmp.~2~"_s), "current");
    EXPECT_EQ(ReadBytes(history + u"/p.qmp.~old~"_s), "foreign");
    // A copy: the project file is still there if the save after it fails.
    EXPECT_EQ(ReadBytes(project), "current");

    // With no project file there is nothing to back up, and the result is an empty path.
    EXPECT_TRUE(BackupProjectFile(dir.filePath(u"missing.qmp"_s)).isEmpty());
}

TEST(ProjectFileAge, PacksTheLocalModificationTimeAsDosDateAndTime)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"stamp.qmp"_s);
    // A file that does not exist yields -1.
    EXPECT_EQ(FileAgeStamp(file), -1);
    WriteBytes(file, "x");
    QFile handle(file);
    ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
    ASSERT_TRUE(handle.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(14, 37, 59)),
                                   QFileDevice::FileModificationTime));
    handle.close();
    // DOS date layout: the year as an offset from 1980 in bits 9 and up, the month in bits 5 to 8,
    // and the day in bits 0 to 4.
    const uint32_t date = (46u << 9) | (12u << 5) | 13u;
    // DOS time layout: the hour in bits 11 and up, the minute in bits 5 to 10, and the seconds
    // halved in bits 0 to 4. So 59 seconds are stored as 29.
    const uint32_t time = (14u << 11) | (37u << 5) | 29u;
    // The date fills the upper 16 bits and the time the lower 16.
    EXPECT_EQ(uint32_t(FileAgeStamp(file)), (date << 16) | time);
}

TEST_F(AppMainModel, PreferencesSurviveAClose)
{
    ASSERT_TRUE(model->OpenFile(project));
    TQuillmarkDoc &doc = *model->Doc();
    doc.SetTopicIncrement(5);
    doc.SetTopicGrid(20);
    doc.SetTopicGridEnabled(true);
    doc.SetQMLocation(u"/opt/quillmark/qmhelpc"_s);
    TFont font;
    font.Assign(doc.Font());
    font.SetName(u"DejaVu Sans"_s);
    font.SetHeight(-16);
    doc.SetFont(&font);
    doc.Statuses()->Items(2)->Font()->SetColor(0x00FF00);
    TQMStatus *added = doc.Statuses()->Add();
    added->SetText(u"Review"_s);
    added->Font()->SetStyle(TFont::fsBold);
    // The project's own title must not become a default.
    doc.Options()->SetTitle(u"Project title"_s);
    // The arguments are top, left, width and height, as the checks on the bounds read back below
    // confirm.
    ASSERT_TRUE(model->WritePreferencesFile(preferences, 10, 20, 900, 700));

    TScriptedView again;
    TWindowBounds bounds;
    auto restarted = StartModel(again, &bounds);
    EXPECT_TRUE(again.Errors.isEmpty()) << again.Errors.join(u'\n').toStdString();
    EXPECT_EQ(bounds.Top, 10);
    EXPECT_EQ(bounds.Left, 20);
    EXPECT_EQ(bounds.Width, 900);
    EXPECT_EQ(bounds.Height, 700);
    const TQuillmarkDoc &read = *restarted->Doc();
    EXPECT_EQ(read.RecentFiles()->ToQStringList(), QStringList{project});
    EXPECT_EQ(read.TopicIncrement(), 5);
    EXPECT_EQ(read.TopicGrid(), 20);
    EXPECT_TRUE(read.TopicGridEnabled());
    EXPECT_EQ(read.QMLocation(), u"/opt/quillmark/qmhelpc"_s);
    EXPECT_EQ(read.Font()->Name(), u"DejaVu Sans"_s);
    EXPECT_EQ(read.Font()->Height(), -16);
    ASSERT_EQ(read.Statuses()->Count(), 5);
    // The edited status is looked up by its text, not by its position.
    EXPECT_EQ(read.Statuses()
                  ->Items(read.Statuses()->IndexOfText(QuillmarkDocStrings::StatusWriting()))
                  ->Font()
                  ->Color(),
              0x00FF00);
    const int review = read.Statuses()->IndexOfText(u"Review"_s);
    ASSERT_GE(review, 0);
    EXPECT_TRUE(read.Statuses()->Items(review)->Font()->Style().testFlag(TFont::fsBold));
    EXPECT_TRUE(read.Options()->Title().isEmpty());
    EXPECT_FALSE(restarted->IsModified());
}

TEST_F(AppMainModel, ABadPreferencesLineIsShownAndStartUpGoesOn)
{
    // The first four lines are top, left, width and height. "wide" is not an integer, so width
    // stays unset while the lines before it still apply.
    WriteBytes(preferences, "5\r\n6\r\nwide\r\n700\r\n");
    TScriptedView again;
    TWindowBounds bounds;
    auto restarted = StartModel(again, &bounds);
    ASSERT_EQ(again.Errors.size(), 1);
    EXPECT_TRUE(again.Errors.first().contains(u"'wide' is not a valid integer value"_s))
        << again.Errors.first().toStdString();
    EXPECT_EQ(bounds.Top, 5);
    EXPECT_EQ(bounds.Left, 6);
    EXPECT_FALSE(bounds.Width.has_value());
    // Start-up goes on with the default statuses and caption after showing the one error.
    EXPECT_EQ(restarted->Doc()->Statuses()->Count(), 4);
    EXPECT_EQ(again.Caption, u"Untitled - "_s + TAppMainModel::VersionCaption());
}

TEST_F(AppMainModel, APreferencesFileThatEndsAfterTheRecentFilesLoads)
{
    ASSERT_TRUE(model->OpenFile(project));
    ASSERT_TRUE(model->WritePreferencesFile(preferences, 1, 2, 800, 600));
    // Cut the file right after the recent files: header, count, one entry.
    QByteArray bytes = ReadBytes(preferences);
    // The cut falls just after the project's line and its CR LF, which is two bytes.
    const qsizetype end = bytes.indexOf(project.toUtf8() + "\r\n") + project.toUtf8().size() + 2;
    WriteBytes(preferences, bytes.left(end));

    TScriptedView again;
    auto restarted = StartModel(again);
    EXPECT_TRUE(again.Errors.isEmpty()) << again.Errors.join(u'\n').toStdString();
    EXPECT_EQ(restarted->Doc()->RecentFiles()->ToQStringList(), QStringList{project});
    // Settings that would have followed the cut fall back to their defaults without any error.
    EXPECT_EQ(restarted->Doc()->TopicIncrement(), 1);
    EXPECT_EQ(restarted->Doc()->Font()->Name(), u"MS Sans Serif"_s);
}

TEST_F(AppMainModel, BulkChangesRunWithTheWindowsHandlersDetached)
{
    int changes = 0;
    int topicEvents = 0;
    int recentChanges = 0;
    TQuillmarkDoc &doc = *model->Doc();
    doc.OnChange = [&](TObject *) { ++changes; };
    doc.OnAddTopic = [&](TObject *, TQMTopic *) { ++topicEvents; };
    doc.OnRecentFilesChange = [&](TObject *) { ++recentChanges; };

    ASSERT_TRUE(model->OpenFile(project));
    // During the open the document's change and topic events do not reach these handlers.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(topicEvents, 0);
    // The recent files stay attached: the menu follows the open.
    EXPECT_EQ(recentChanges, 1);
    doc.Changed();
    EXPECT_EQ(changes, 1);

    // A second detach while detached does nothing; one attach restores.
    model->DetachDocEvents(true);
    model->DetachDocEvents(true);
    EXPECT_EQ(view.Clears, 2);
    doc.Changed();
    // While detached, Changed does not reach the handler.
    EXPECT_EQ(changes, 1);
    model->AttachDocEvents();
    doc.Changed();
    // A single AttachDocEvents restores the handler even after two detach calls.
    EXPECT_EQ(changes, 2);
}
