// The main window on the offscreen platform: its menus and pages, the Save
// rule, closing with the question about unsaved changes, the recent files,
// dropping a project, the preferences through a restart, and Help.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "editor/window/ContentsPage.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/ToDoPage.h"
#include "editor/window/TopicsPage.h"
#include "inspector/PvItemListEditor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Turns a menu's entries into their captions in menu order, with "-" for each separator, so a
// whole menu can be compared with one list. Captions keep their "&" accelerator marks.
QStringList MenuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? u"-"_s : action->text());
    return texts;
}

} // namespace

// Each test gets its own temporary folder, a copy of Lib.qmp in it, and a window whose three
// dialogs are replaced by callbacks. The callbacks record what was asked and reply from queues the
// test fills.
class AppMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
        // The preferences file lives in the temporary folder, so tests never touch the user's
        // preferences. A second window made with the same path reads what the first one wrote,
        // which the restart test relies on.
        preferences = dir.filePath(u"QMTPreferences.txt"_s);
        project = CopyProject(dir, u"Lib.qmp"_s);
        // Created last because NewWindow reads the preferences member set just above.
        window = NewWindow();
    }

    // Builds a window on the fixture's preferences file and wires its hooks to the fixture's
    // lists. Tests call it again for a fresh window; errors, questions and the queues are kept
    // across that.
    std::unique_ptr<TfrmQuillmarkAppMain> NewWindow()
    {
        auto created = std::make_unique<TfrmQuillmarkAppMain>(preferences);
        // Messages are collected instead of shown, so tests can assert on the exact text or on an
        // empty list.
        created->OnShowError = [this](const QString &message) { errors << message; };
        created->OnAskYesNoCancel = [this](const QString &message) {
            questions << message;
            // Replies with the next queued answer, or Cancel once the queue is empty, so an extra
            // question keeps the current project. For example, answers = {No} replies No to the
            // first question and Cancel to any later one.
            const TQuerySaveAnswer answer = answers.empty() ? TQuerySaveAnswer::Cancel : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return answer;
        };
        // Both parameters are ignored; the reply is the next queued name, or an empty QString when
        // none is queued.
        created->OnAskFileName = [this](bool, const QString &) {
            const QString name = fileNames.empty() ? QString() : fileNames.front();
            if (!fileNames.empty())
                fileNames.pop_front();
            return name;
        };
        return created;
    }

    // Looks the action up by object name through the window; tests compare it with nullptr where
    // it may be missing.
    QAction *Action(const char16_t *name) const { return window->Action(QString::fromUtf16(name)); }

    QTemporaryDir dir;
    QString preferences;
    QString project;
    // Members are destroyed in reverse order, so window goes before dir and can still write its
    // preferences into the folder.
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    QStringList errors;
    QStringList questions;
    // Consumed front first by OnAskYesNoCancel, one answer per question.
    std::deque<TQuerySaveAnswer> answers;
    // Consumed front first by OnAskFileName, one name per prompt.
    std::deque<QString> fileNames;
};

TEST_F(AppMainWindow, MenusHoldEveryEntryInOrder)
{
    // One action per top-level menu; its menu() is the submenu checked below.
    const QList<QAction *> menus = window->menuBar()->actions();
    QStringList titles;
    for (const QAction *menu : menus)
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{u"&File"_s, u"&Edit"_s, u"&Search"_s, u"Top&ic"_s, u"For&mat"_s,
                                   u"To &Do"_s, u"&Wizards"_s, u"&Help"_s}));
    // One list per top-level menu, in the same order as the titles, with "-" for separators as
    // MenuTexts writes them. "Fix Delphi Links" is expected in two menus.
    const QList<QStringList> expected = {
        {u"&New..."_s, u"-"_s, u"&Open..."_s, u"Open &Recent"_s, u"-"_s, u"&Save"_s, u"Save &As..."_s, u"-"_s,
         u"&Print..."_s, u"Print Set&up..."_s, u"-"_s, u"E&xit"_s},
        {u"&Undo"_s, u"Undo Topic Change"_s, u"-"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s, u"-"_s, u"&Link"_s,
         u"-"_s, u"Select &All"_s, u"-"_s, u"&Preferences"_s},
        {u"Find Link..."_s, u"-"_s, u"&Find..."_s, u"Find Next"_s, u"Replace..."_s,
         u"Replace in Current Topic..."_s},
        {u"Insert Topic"_s, u"Delete Topic(s)"_s, u"-"_s, u"Insert TOC Item"_s, u"Delete TOC Item(s)"_s,
         u"-"_s, u"Copy Topic"_s, u"Copy Topics"_s, u"Copy TOC Items"_s, u"Paste Topic(s)"_s, u"Paste TOC"_s,
         u"-"_s, u"First Topic (Ctrl-Alt-Home)"_s, u"Previous Topic (Ctrl-Alt-Up)"_s,
         u"Next Topic (Ctrl-Alt-Down)"_s, u"Last Topic (Ctrl-Alt-End)"_s, u"-"_s, u"Copy Links to See Also"_s,
         u"Fix Delphi Links"_s},
        {u"&Font..."_s, u"-"_s, u"&Bold"_s, u"&Italic"_s, u"&Underline"_s, u"&Strikeout"_s, u"-"_s,
         u"Align Lef&t"_s, u"Align &Center"_s, u"Align &Right"_s, u"-"_s, u"Sort, &Ascending"_s,
         u"Sort, &Descending"_s, u"&Bullets"_s},
        {u"New ToDo"_s, u"New Topic ToDo"_s, u"-"_s, u"Delete ToDo"_s, u"Clear ToDos"_s},
        {u"Create New Class Member Topic"_s, u"Copy Class/Interface Topic Texts"_s, u"Sort Topic Text"_s,
         u"Class Hierarchy"_s, u"Move Topics"_s, u"Fix Delphi Links"_s},
        {u"&Contents"_s, u"&Search for Help On..."_s, u"-"_s, u"&About..."_s},
    };
    // Stops the test before the indexed loop could read past either list.
    ASSERT_EQ(menus.size(), expected.size());
    for (qsizetype i = 0; i < menus.size(); ++i)
        EXPECT_EQ(MenuTexts(menus.at(i)->menu()), expected.at(i));

    // Every entry has a hint for the status line.
    for (const QAction *menu : menus) {
        for (const QAction *action : menu->menu()->actions()) {
            // Separators carry no status tip, so they are skipped.
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
            }
        }
    }
}

// Checks shortcuts and enabled states on a fresh window, before any project is opened.
TEST_F(AppMainWindow, KeysAndTheCommandsAvailableNow)
{
    struct Case
    {
        const char16_t *action;
        const char16_t *key;
        bool enabled;
    };
    // With no project, Save, Undo Topic Change and Last Topic are expected to be off. An empty key
    // string gives an empty QKeySequence, so FileSaveAs1 and HelpAbout1 must have no shortcut.
    const Case cases[] = {
        {u"FileNew1", u"Ctrl+N", true},
        {u"FileOpen1", u"Ctrl+O", true},
        {u"FileSave1", u"Ctrl+S", false},
        {u"FilePrint1", u"Ctrl+P", true},
        {u"FileSaveAs1", u"", true},
        {u"EditPreferences1", u"Ctrl+Alt+P", true},
        {u"InsertTopic1", u"F4", true},
        {u"UndoTopicChange1", u"Ctrl+Alt+Z", false},
        {u"LastTopic1", u"Ctrl+Alt+End", false},
        {u"HelpAbout1", u"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.action).toStdString());
        QAction *action = Action(c.action);
        // A missing action ends the test here, before it would be dereferenced.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf16(c.key)));
        EXPECT_EQ(action->isEnabled(), c.enabled);
    }
    // The preferences file is new, so there are no recent files and the submenu is off.
    EXPECT_FALSE(window->OpenRecentMenu()->menuAction()->isEnabled());
}

TEST_F(AppMainWindow, PagesSitInTabsAtTheBottom)
{
    QTabWidget *pages = window->PageControl();
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    EXPECT_EQ(tabs, (QStringList{u"T&opics"_s, u"Table of &Contents"_s, u"Wi&zards"_s, u"To-Do &List"_s}));
    EXPECT_EQ(pages->currentIndex(), 0);
    // The fixed minimum size is 640 by 480.
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    EXPECT_EQ(window->windowTitle(), u"Untitled - "_s + TAppMainModel::VersionCaption());
}

TEST_F(AppMainWindow, TheCommandLineOpensTheProjectIntoEveryPage)
{
    // A to-do file with one item is written before the project is opened; the To-Do page must then
    // show exactly that item.
    WriteBytes(ToDoFileName(project), ToDoXml(u"Check the gauges"_s));
    // Without CLOSE, the line ends in Done and the window stays open.
    EXPECT_EQ(window->ProcessCommandLine({project}), TAppMainModel::TCommandLineResult::Done);
    EXPECT_EQ(window->windowTitle(), project + u" - "_s + TAppMainModel::VersionCaption());
    // The example project holds 20 topics, so every page's count below comes from that copy.
    EXPECT_EQ(window->TopicsPage()->lbTopics()->count(), 20);
    EXPECT_GT(window->ContentsPage()->tvContents()->topLevelItemCount(), 0);
    EXPECT_EQ(window->ToDoPage()->oiTodos()->Items()->Count(), 1);
    EXPECT_GT(window->cbTextMacros()->count(), 0);
    EXPECT_TRUE(window->OpenRecentMenu()->menuAction()->isEnabled());
    // A freshly loaded project counts as unchanged, so Save stays off.
    EXPECT_FALSE(Action(u"FileSave1")->isEnabled());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(AppMainWindow, AFileThatFailsToOpenLeavesThePagesShowingTheProject)
{
    window->ProcessCommandLine({project});
    const QString broken = dir.filePath(u"Broken.qmp"_s);
    const QByteArray whole = ReadBytes(project);
    // The first half of the project's bytes gives a truncated file that cannot be loaded.
    WriteBytes(broken, whole.left(whole.size() / 2));
    // The failed open ends the line with Failed, so the CLOSE after it takes no effect.
    EXPECT_EQ(window->ProcessCommandLine({broken, u"CLOSE"_s}), TAppMainModel::TCommandLineResult::Failed);
    EXPECT_EQ(errors.size(), 1);
    // The earlier project stays on every page and in the caption.
    EXPECT_EQ(window->TopicsPage()->lbTopics()->count(), 20);
    EXPECT_EQ(window->windowTitle(), project + u" - "_s + TAppMainModel::VersionCaption());
}

TEST_F(AppMainWindow, SaveIsAvailableExactlyWhileThereAreChanges)
{
    window->ProcessCommandLine({project});
    // Renames the second topic straight through the document, not through a page.
    window->Doc()->Topics()->Items(1)->SetTitle(u"Renamed"_s);
    // Gives queued events a turn, so anything the window schedules for the change has run before
    // Save's state is read.
    QApplication::processEvents();
    EXPECT_TRUE(Action(u"FileSave1")->isEnabled());

    Action(u"FileSave1")->trigger();
    // Triggering saves at once; Save is off again right after.
    EXPECT_FALSE(Action(u"FileSave1")->isEnabled());
    // A separate document read from disk shows that the new title reached the file.
    TQuillmarkDoc saved;
    saved.LoadFromFile(project);
    EXPECT_EQ(saved.Topics()->Items(1)->Title(), u"Renamed"_s);
}

TEST_F(AppMainWindow, ClosingAsksAndFollowsTheAnswer)
{
    struct Case
    {
        const char *name;
        TQuerySaveAnswer answer;
        bool closes;
        bool saved;
    };
    // Cancel keeps the window open and the file unchanged; No closes without writing; Yes writes
    // and then closes.
    const Case cases[] = {
        {"cancel", TQuerySaveAnswer::Cancel, false, false},
        {"no", TQuerySaveAnswer::No, true, false},
        {"yes", TQuerySaveAnswer::Yes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new copy and a new window, so nothing from the previous case
        // carries over.
        const QString file = CopyProject(dir, u"close.qmp"_s);
        window = NewWindow();
        window->show();
        window->ProcessCommandLine({file});
        window->Doc()->Options()->SetTitle(u"Changed"_s);
        // Clears earlier questions so that only the question from close() is counted, and queues
        // the single answer for it.
        questions.clear();
        answers = {c.answer};
        // QWidget::close returns false when the close event is ignored, which is how Cancel shows
        // here.
        EXPECT_EQ(window->close(), c.closes);
        // The same single question is asked in all three cases.
        EXPECT_EQ(questions, QStringList{u"Help File has changed.  Do you wish to save your work?"_s});
        TQuillmarkDoc onDisk;
        onDisk.LoadFromFile(file);
        EXPECT_EQ(onDisk.Options()->Title() == u"Changed"_s, c.saved);
    }
}

TEST_F(AppMainWindow, RecentFilesFillTheSubmenuAndOpenAfterTheQuestion)
{
    // A second project, copied from a different example, so the two entries can be told apart.
    const QString other = CopyProject(dir, u"Other.qmp"_s, OlderExampleProject());
    window->ProcessCommandLine({other});
    window->ProcessCommandLine({project});
    const QList<QAction *> entries = window->OpenRecentMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    // The project opened last comes first, numbered from &0.
    EXPECT_EQ(entries.at(0)->text(), u"&0 "_s + project);
    EXPECT_EQ(entries.at(1)->text(), u"&1 "_s + other);

    window->Doc()->Options()->SetTitle(u"Changed"_s);
    answers = {TQuerySaveAnswer::Cancel};
    // With an unsaved change, choosing a recent file first asks the question; Cancel leaves the
    // current project open.
    entries.at(1)->trigger();
    EXPECT_EQ(window->Model().ProjectFileName(), project);

    answers = {TQuerySaveAnswer::No};
    // No drops the change, opens the other file and moves it to the top of the list.
    entries.at(1)->trigger();
    EXPECT_EQ(window->Model().ProjectFileName(), other);
    EXPECT_EQ(window->OpenRecentMenu()->actions().at(0)->text(), u"&0 "_s + other);
}

TEST_F(AppMainWindow, NewEmptiesEveryPage)
{
    window->ProcessCommandLine({project});
    Action(u"FileNew1")->trigger();
    EXPECT_EQ(window->TopicsPage()->lbTopics()->count(), 0);
    EXPECT_EQ(window->ContentsPage()->tvContents()->topLevelItemCount(), 0);
    EXPECT_EQ(window->windowTitle(), u"Untitled - "_s + TAppMainModel::VersionCaption());
    // The project was only opened, so New has nothing to ask about.
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(AppMainWindow, ADroppedProjectIsOpened)
{
    window->show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(project)});
    // The drop event is built by hand and sent straight to the window, with one local file URL as
    // its data.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    // Keeps processing events for up to 2000 ms until the name matches, so the open may happen
    // after the drop handler returns.
    QTRY_COMPARE_WITH_TIMEOUT(window->Model().ProjectFileName(), project, 2000);
    EXPECT_EQ(window->TopicsPage()->lbTopics()->count(), 20);
}

TEST_F(AppMainWindow, PreferencesComeBackAfterARestart)
{
    window->show();
    window->ProcessCommandLine({project});
    window->resize(900, 700);
    // The topic increment must come back after the restart, so it has to be kept with the
    // preferences.
    window->Doc()->SetTopicIncrement(7);
    // Destroying the window is when the preferences are written.
    window.reset();

    // The new window opens no project; everything checked below comes from the preferences file
    // alone.
    window = NewWindow();
    EXPECT_EQ(window->size(), QSize(900, 700));
    EXPECT_EQ(window->Doc()->RecentFiles()->ToQStringList(), QStringList{project});
    EXPECT_EQ(window->Doc()->TopicIncrement(), 7);
    EXPECT_TRUE(window->OpenRecentMenu()->menuAction()->isEnabled());
    // The collected errors are joined into the failure message.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(AppMainWindow, HelpOpensTheManualOrSaysWhereItWasLookedFor)
{
    QStringList opened;
    // Records the path instead of opening the manual, and reports success.
    window->OnOpenHelp = [&opened](const QString &fileName) {
        opened << fileName;
        return true;
    };
    const QString missing = dir.filePath(u"nowhere"_s);
    // With only a missing folder, the error names the index.html that was looked for, with native
    // separators.
    window->HelpFolders = {missing};
    Action(u"HelpContents1")->trigger();
    EXPECT_EQ(errors, QStringList{u"Help File ("_s + QDir::toNativeSeparators(missing + u"/index.html"_s) +
                                  u") could not be found."_s});
    EXPECT_TRUE(opened.isEmpty());

    errors.clear();
    // The first folder is missing, so the lookup must go on to the second. QDir::cleanPath removes
    // the "..".
    window->HelpFolders = {missing, QDir::cleanPath(QStringLiteral(QM_EXAMPLES_DIR "/../docs/manual"))};
    Action(u"HelpContents1")->trigger();
    // Search opens keywords.html from the same folder in which Contents found index.html.
    Action(u"HelpSearch1")->trigger();
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.at(0).endsWith(u"/docs/manual/index.html"_s));
    EXPECT_TRUE(opened.at(1).endsWith(u"/docs/manual/keywords.html"_s));
}
