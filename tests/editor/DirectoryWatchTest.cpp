// The watch on the project's folder with the real file system: the
// directory watch's reports, and the reload question it leads to, which an
// outside rewrite raises once and the editor's own save never.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "editor/DirectoryWatch.h"
#include "editor/EditorStrings.h"
#include "editor/ProjectWatch.h"
#include "foundation/Exceptions.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Longer than a burst and the system's delivery, on a loaded machine.
constexpr int SettleMs = 600;
// How long a report that should not come is waited for.
constexpr int QuietMs = 1500;

// Truncates and writes the same file, so its directory entry stays the one being watched.
// ASSERT_TRUE in a void helper only returns from the helper on failure; the calling test runs on,
// and its report count then fails.
void RewriteInPlace(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes the new bytes to a sibling ".part" file and renames it over the old name, so the watched
// name ends up on a different file than before.
void ReplaceByRename(const QString &fileName, const QByteArray &bytes)
{
    const QString part = fileName + u".part"_s;
    WriteBytes(part, bytes);
    // Removed first because QFile::rename does not overwrite an existing target and would return
    // false.
    QFile::remove(fileName);
    ASSERT_TRUE(QFile::rename(part, fileName));
}

} // namespace

// Scratch folder holding "watched.txt" with "one", and a TDirectoryWatch whose OnChange only
// counts reports.
class DirectoryWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(u"watched.txt"_s);
        WriteBytes(file, "one");
        // A 50 ms burst keeps SettleMs (600 ms) well above it, so any burst has closed before the
        // count is read.
        watch.BurstMs = 50;
        // Set before any test activates the watch, so every report from a test body is counted.
        watch.OnChange = [this] { ++reports; };
    }

    // Waits for the expected report, then a while more to see no other.
    int ReportsAfter(int expected)
    {
        // Skips the wait when the report is already in. qWaitFor gives up after 5000 ms without
        // failing, and the caller's EXPECT on the count catches the miss. The SettleMs wait still
        // follows, so a duplicate shows up: with expected 1 and two reports, 2 comes back.
        if (reports < expected)
            (void)QTest::qWaitFor([&] { return reports >= expected; }, 5000);
        QTest::qWait(SettleMs);
        return reports;
    }
    // Always waits the full QuietMs, for checks whose right outcome is that nothing arrives.
    int ReportsAfterQuiet()
    {
        QTest::qWait(QuietMs);
        return reports;
    }

    QTemporaryDir dir;
    QString file;
    TDirectoryWatch watch;
    int reports = 0;
};

TEST_F(DirectoryWatch, AMissingDirectoryIsRefusedAndNothingChanges)
{
    const QString missing = dir.filePath(u"missing"_s);
    try {
        // A folder that does not exist makes SetDirectory throw; the message shows the path with
        // "/" appended.
        watch.SetDirectory(missing);
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), u"Invalid Directory: "_s + missing + u"/"_s);
    }
    // After the refusal there is no directory, so activating throws too and the watch stays off.
    EXPECT_EQ(watch.Directory(), QString());
    EXPECT_THROW(watch.SetActive(true), Exception);
    EXPECT_FALSE(watch.Active());

    watch.SetDirectory(dir.path());
    // A valid directory is kept with a trailing slash.
    EXPECT_EQ(watch.Directory(), dir.path() + u"/"_s);
    watch.SetActive(true);
    EXPECT_TRUE(watch.Active());
    // Clearing the directory also turns an active watch off.
    watch.SetDirectory(QString());
    EXPECT_FALSE(watch.Active());
    EXPECT_EQ(watch.Directory(), QString());
}

TEST_F(DirectoryWatch, ARewriteInPlaceAndAReplaceByRenameEachReportOnce)
{
    watch.SetDirectory(dir.path());
    watch.SetFiles({u"watched.txt"_s});
    watch.SetActive(true);

    // Two rewrites with no pause between them fall in one burst and must give a single report.
    RewriteInPlace(file, "two");
    RewriteInPlace(file, "three");
    EXPECT_EQ(ReportsAfter(1), 1);

    // The rename counts as a second change, taking the count from 1 to 2.
    ReplaceByRename(file, "four");
    EXPECT_EQ(ReportsAfter(2), 2);
    // The file that took the old one's place is watched in its turn.
    RewriteInPlace(file, "five");
    EXPECT_EQ(ReportsAfter(3), 3);

    // Once inactive, a change to the watched file adds nothing; the count stays at 3 through the
    // quiet wait.
    watch.SetActive(false);
    RewriteInPlace(file, "six");
    EXPECT_EQ(ReportsAfterQuiet(), 3);
}

// A real TAppMainModel answered by the scripted view, a TProjectWatch on that model, and a copy of
// the example project opened from the scratch folder.
class ProjectWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<TAppMainModel>(view);
        // The view gets its pointer to the model only after the model is built around the view.
        view.Model = model.get();
        model->Start(dir.filePath(u"QMTPreferences.txt"_s));
        // The watch exists before OpenFile, so opening the project is what turns the directory
        // watch on.
        watch = std::make_unique<TProjectWatch>(*model);
        watch->DirectoryWatch().BurstMs = 50;
        // Stands in for the reload question: it records each message and answers reloadAnswer,
        // which is false unless a test sets it.
        watch->AskReload = [this](const QString &message) {
            questions << message;
            return reloadAnswer;
        };
        project = CopyProject(dir, u"Lib.qmp"_s);
        ASSERT_TRUE(model->OpenFile(project));
    }

    // Unlike ReportsAfter it always waits, up to 5000 ms, then settles.
    int QuestionsAfter(int expected)
    {
        (void)QTest::qWaitFor([&] { return questions.size() >= expected; }, 5000);
        QTest::qWait(SettleMs);
        return int(questions.size());
    }
    int QuestionsAfterQuiet()
    {
        QTest::qWait(QuietMs);
        return int(questions.size());
    }

    QTemporaryDir dir;
    TScriptedView view;
    std::unique_ptr<TAppMainModel> model;
    std::unique_ptr<TProjectWatch> watch;
    QString project;
    QStringList questions;
    bool reloadAnswer = false;
};

TEST_F(ProjectWatch, AnOutsideRewriteAsksOnceAndCancelLeavesWatchingOff)
{
    ASSERT_TRUE(watch->DirectoryWatch().Active());
    // Appending "\r\n" changes size and time and keeps the project readable.
    RewriteInPlace(project, ReadBytes(project) + "\r\n");
    ASSERT_EQ(QuestionsAfter(1), 1);
    EXPECT_EQ(questions.first(),
              u"Quillmark Tandem has detected that "_s + project + u"'s date/time has changed.  Reload?"_s);
    // Answering no turns the watch off, so the next outside rewrite asks nothing.
    EXPECT_FALSE(watch->DirectoryWatch().Active());

    RewriteInPlace(project, ReadBytes(project) + "\r\n");
    EXPECT_EQ(QuestionsAfterQuiet(), 1);
}

TEST_F(ProjectWatch, TheEditorsOwnSavesAndOtherFilesAskNothing)
{
    model->Doc()->Topics()->Items(0)->SetTitle(u"Edited"_s);
    // Two saves in a row, both the editor's own writes, must not count as outside changes.
    ASSERT_TRUE(model->Save());
    ASSERT_TRUE(model->Save());
    // A new file in the same folder is not the project and must be ignored.
    WriteBytes(dir.filePath(u"other.txt"_s), "other");
    EXPECT_EQ(QuestionsAfterQuiet(), 0);
    EXPECT_TRUE(watch->DirectoryWatch().Active());

    // Still watching after all that.
    ReplaceByRename(project, ReadBytes(project) + "\r\n");
    EXPECT_EQ(QuestionsAfter(1), 1);
}

TEST_F(ProjectWatch, AChangeWithinTheSameTwoSecondStepAndSizeIsNoticed)
{
    // The file as opened sits at the start of a two-second step; the outside
    // rewrite keeps its size and lands half a second later.
    const QDateTime step = QDateTime::currentDateTime().addSecs(-3600);
    // The whole hour an hour back, an even second on a two-second boundary. For example, now
    // 14:37:12 gives step 13:37:12 and start 13:00:00.
    const QDateTime start = QDateTime(step.date(), QTime(step.time().hour(), 0, 0));
    {
        QFile file(project);
        // ReadWrite is needed for setFileTime; the scope closes the file before the model reads
        // it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(start, QFileDevice::FileModificationTime);
    }
    // Reopened so the backdated time is the one the model knows; the wait and clear drop anything
    // the reopen itself raised.
    ASSERT_TRUE(model->OpenFile(project));
    QTest::qWait(SettleMs);
    questions.clear();

    QByteArray bytes = ReadBytes(project);
    // Swaps the third byte from the end between 'x' and 'y': the content changes but the size does
    // not.
    bytes[bytes.size() - 3] = bytes[bytes.size() - 3] == 'x' ? 'y' : 'x';
    RewriteInPlace(project, bytes);
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Half a second after start, inside the same two-second step: a two-second stamp and the
        // size both match the opened file, yet one question is expected.
        file.setFileTime(start.addMSecs(500), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(QuestionsAfter(1), 1);
}

TEST_F(ProjectWatch, OkReopensAndWatchesAgain)
{
    // A yes answer reopens; FileNames holds the project in case the reopen asks the view for a
    // name.
    reloadAnswer = true;
    view.FileNames = {project};
    RewriteInPlace(project, ReadBytes(project) + "\r\n");
    ASSERT_EQ(QuestionsAfter(1), 1);
    // After the reload, both watch flags are on again and the changed-on-disk flag is cleared.
    EXPECT_TRUE(model->WatchActive());
    EXPECT_TRUE(watch->DirectoryWatch().Active());
    EXPECT_FALSE(model->ProjectFileChangedOnDisk());
}

TEST_F(ProjectWatch, AnUntitledProjectIsNotWatched)
{
    // New leaves an untitled project with no file, so the watch goes off and the old file's
    // rewrite asks nothing.
    ASSERT_TRUE(model->New());
    EXPECT_FALSE(watch->DirectoryWatch().Active());
    RewriteInPlace(project, ReadBytes(project) + "\r\n");
    EXPECT_EQ(QuestionsAfterQuiet(), 0);
}
