// The Topics page on the offscreen platform, through its real widgets:
// typing reaches the topic it was typed in and the saved file, and nothing
// else changes; several topics at once, insert, delete, copy and paste,
// navigation, search and undo.

#include "EditorTestSupport.h"
#include "TopicTextSupport.h"

#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicsPage.h"
#include "inspector/PvObjectInspector.h"
#include "richtext/RichTextBuffer.h"
#include "richtext/RichTextView.h"
#include "richtext/RtfWriter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class TopicsPage : public ::testing::Test
{
public:
    // The project is copied into a temporary folder, and its texts are read before the window
    // opens, so each test compares the saved file against this untouched copy.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = CopyProject(dir, u"Lib.qmp"_s);
        original = TopicTexts(project);
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        // Errors are collected instead of shown and are checked in TearDown. Any yes/no/cancel
        // question is answered Cancel.
        window->OnShowError = [this](const QString &message) { errors << message; };
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::Cancel; };
        window->show();
        // The window is made active, since the tests move focus between the list and the editor
        // and send key presses to the focused widget.
        QApplication::setActiveWindow(window.get());
        // The project is opened the way a command-line argument would open it.
        ASSERT_EQ(window->ProcessCommandLine({project}), TAppMainModel::TCommandLineResult::Done);
        page = window->TopicsPage();
        list = page->lbTopics();
        editor = page->reTopicText();
    }

    void TearDown() override
    {
        // The document is marked unmodified before the fixture ends, so destroying the window
        // raises no save question about this test's changes.
        window->Doc()->SetModified(false);
        window->Model().CommitPendingEdits();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    QAction *Action(const char16_t *name) const { return window->Action(QString::fromUtf16(name)); }
    // UpdateActions runs first, so the enabled state reflects the current selection and editor. An
    // ASSERT here leaves only this helper, so a disabled command is reported and skipped while the
    // test goes on.
    void Run(const char16_t *name)
    {
        window->UpdateActions();
        QAction *action = Action(name);
        ASSERT_TRUE(action->isEnabled()) << QString::fromUtf16(name).toStdString();
        action->trigger();
    }

    void Click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = list->visualItemRect(list->item(row));
        // A real mouse click at the row's centre, so selection, modifiers and the topic switch all
        // go through the list's own handling.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    int RowOf(int topicID) const
    {
        for (int i = 0; i < list->count(); ++i) {
            // Rows begin with the topic number zero-padded to six digits and a space, so topic 42
            // matches "000042 ". The result is -1 when the topic is not listed.
            if (list->item(i)->text().startsWith(QString::asprintf("%6.6d ", topicID)))
                return i;
        }
        return -1;
    }
    TQMTopic *TopicAt(int row) const
    {
        // Each list item carries its topic's address as a quintptr under Qt::UserRole.
        return reinterpret_cast<TQMTopic *>(list->item(row)->data(Qt::UserRole).value<quintptr>());
    }
    TQMTopic *Current() const
    {
        const TQuillmarkDoc &doc = *window->Doc();
        // A negative TopicIndex means no current topic.
        return doc.TopicIndex() < 0 ? nullptr : doc.Topics()->Items(doc.TopicIndex());
    }
    void Type(const QString &text)
    {
        editor->setFocus();
        // Ctrl+End puts the caret at the end, so typed text is always appended; this is why the
        // tests check endsWith.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
    void Save()
    {
        Run(u"FileSave1");
        ASSERT_FALSE(window->Model().IsModified());
    }
    // Every topic of the saved file as it was, except the ones named.
    void ExpectOthersUnchanged(const QMap<int, QStringList> &saved, std::initializer_list<int> changed)
    {
        for (auto it = original.begin(); it != original.end(); ++it) {
            if (std::find(changed.begin(), changed.end(), it.key()) != changed.end())
                continue;
            // QMap::value gives an empty list for a missing key, so a topic absent from the saved
            // file also fails here.
            EXPECT_EQ(saved.value(it.key()), it.value()) << "topic " << it.key();
        }
    }

    QTemporaryDir dir;
    QString project;
    QMap<int, QStringList> original;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TTopicsPage *page = nullptr;
    QListWidget *list = nullptr;
    TRichTextView *editor = nullptr;
    QStringList errors;
};

TEST_F(TopicsPage, TheControlsAndTheirNames)
{
    // Every named control must be found as a child of the page by its object name.
    for (const char *name :
         {"edSearch", "cbSortByID", "lbTopics", "piTopic", "reTopicText", "edProtectKeyword", "cbProtectAll"})
        EXPECT_NE(page->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(page->edProtectKeyword()->text(), u"Description"_s);
    EXPECT_TRUE(page->cbSortByID()->isChecked());
    // The copied project lists 20 topics, and each entry contains " (" after its number.
    EXPECT_EQ(list->count(), 20);
    EXPECT_TRUE(list->item(0)->text().contains(u" ("_s));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(TopicsPage, TypedTextReachesThatTopicAloneInTheSavedFile)
{
    Click(3);
    TQMTopic *typedIn = Current();
    ASSERT_NE(typedIn, nullptr);
    EXPECT_TRUE(editor->isEnabled());
    // The editor shows the clicked topic's text, and the inspector holds that topic alone.
    EXPECT_EQ(PlainText(typedIn->Text()->ToQStringList()), editor->Buffer().Text());
    ASSERT_EQ(page->TopicInspector()->Inspector()->Objects().size(), 1u);
    EXPECT_EQ(page->TopicInspector()->Inspector()->Objects().front(), typedIn);
    Type(u" typed here"_s);
    EXPECT_TRUE(window->Model().IsModified());

    // Switching topics writes the text into the topic it was typed in.
    Click(7);
    EXPECT_NE(Current(), typedIn);
    // The topic typed in holds the text only after the switch, and the newly shown topic gets none
    // of it.
    EXPECT_TRUE(PlainText(typedIn->Text()->ToQStringList()).endsWith(u" typed here"_s));
    EXPECT_FALSE(PlainText(Current()->Text()->ToQStringList()).contains(u"typed here"_s));
    Save();
    const QMap<int, QStringList> saved = TopicTexts(project);
    EXPECT_TRUE(PlainText(saved.value(typedIn->TopicID())).endsWith(u" typed here"_s));
    ExpectOthersUnchanged(saved, {typedIn->TopicID()});

    // Typed and saved without leaving the topic.
    Type(u" and here"_s);
    // The topic now shown is the one from row 7. Its text is saved without a topic switch, so Save
    // itself must take the editor's text.
    const int second = Current()->TopicID();
    Save();
    EXPECT_TRUE(PlainText(TopicTexts(project).value(second)).endsWith(u" and here"_s));
}

TEST_F(TopicsPage, ATopicWithATableSavesWithTheTableIntactAfterTypingInACell)
{
    // One row prefix shared by both table rows: row defaults, a bottom border on the cell, and two
    // cell edges at 2400 and 6000 twips.
    const QByteArray row =
        "\\trowd\\trgaph108\\trleft-108\\clbrdrb\\brdrs\\brdrw10\\cellx2400\\cellx6000\\pard\\intbl ";
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 "
        "Properties:\\par " +
        row + "\\b Name\\b0\\cell Type\\cell\\row " + row +
        "Caption\\cell string\\cell\\row\\pard After.\\par}";
    // Row 5 is shown first, so row 3's topic is not in the editor while its RTF is replaced
    // directly; clicking row 3 then loads the new text.
    Click(5);
    TQMTopic *topic = TopicAt(3);
    topic->Text()->AssignStrings(TRtfWriter::SplitLines(rtf));
    Click(3);
    ASSERT_EQ(Current(), topic);
    ASSERT_TRUE(editor->Buffer().Text().contains(u"string"_s));
    if (const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"topic-with-table.png"_s)));
    }

    // Typed with the keyboard at the start of the cell that says "string".
    QTextCursor cursor = editor->textCursor();
    // The offset of "string" in the buffer's plain text puts the caret at the start of the second
    // row's second cell, so the saved cell should read "Qstring".
    cursor.setPosition(int(editor->Buffer().Text().indexOf(u"string"_s)));
    editor->setTextCursor(cursor);
    editor->setFocus();
    QTest::keyClicks(editor, u"Q"_s);
    Save();

    TRichTextBuffer saved;
    saved.LoadLines(TopicTexts(project).value(topic->TopicID()));
    const QTextDocument &document = *saved.Document();
    QTextTable *table = nullptr;
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(frame);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().block().text(), u"Name"_s);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), u"Qstring"_s);
    const QByteArray written = saved.Rtf();
    // The row's definition, its border and both cell widths, is expected to survive the round trip
    // through the editor.
    EXPECT_TRUE(
        written.contains("\\trowd\\trgaph108\\trleft-108\\clbrdrb\\brdrs\\brdrw10\\cellx2400\\cellx6000"))
        << written.constData();
}

TEST_F(TopicsPage, NothingIsWrittenWhenNothingWasTyped)
{
    // With an undo stack enabled, any write back to a topic would leave an entry, so the empty
    // stack below shows that nothing was written.
    window->Doc()->SetUndoStackSize(10);
    Click(2);
    // Focus passes through the editor and back to the list without typing, which must not count as
    // an edit.
    editor->setFocus();
    list->setFocus();
    Click(5);
    Run(u"NextTopic1");
    EXPECT_TRUE(window->Model().UndoStack().IsEmpty());
    EXPECT_FALSE(window->Model().IsModified());
    EXPECT_FALSE(Action(u"FileSave1")->isEnabled());
}

TEST_F(TopicsPage, AfterEachCommandTheEditLandsInTheTopicShown)
{
    struct Case
    {
        const char *name;
        std::function<void(TopicsPage &)> command;
    };
    // Each command moves the page to another topic, or, for delete, removes the one typed in.
    // After each one the old text must not show in the editor, and new typing must go to the topic
    // shown now.
    const Case cases[] = {
        {"insert", [](TopicsPage &t) { t.Run(u"InsertTopic1"); }},
        {"delete", [](TopicsPage &t) { t.Run(u"DeleteTopics1"); }},
        {"next", [](TopicsPage &t) { t.Run(u"NextTopic1"); }},
        {"last", [](TopicsPage &t) { t.Run(u"LastTopic1"); }},
        {"search", [](TopicsPage &t) { t.page->edSearch()->setText(u"1"_s); }},
        {"back",
         [](TopicsPage &t) {
             // The history is cleared, then one entry for row 8's topic is pushed, so Back has
             // exactly that target.
             t.page->History().Clear();
             t.page->History().Push(t.TopicAt(8)->TopicID(), 0);
             t.Run(u"Back1");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases insert and delete topics, so row 4 need not be the same topic in every
        // case.
        Click(4);
        const int first = Current()->TopicID();
        Type(u" before the command"_s);
        c.command(*this);
        ASSERT_NE(Current(), nullptr);
        const int second = Current()->TopicID();
        // Delete removes the topic typed in, so FindTopic returns null for it instead of its text.
        if (std::string_view(c.name) != "delete")
            EXPECT_TRUE(PlainText(window->Doc()->Topics()->FindTopic(first)->Text()->ToQStringList())
                            .endsWith(u" before the command"_s));
        else
            EXPECT_EQ(window->Doc()->Topics()->FindTopic(first), nullptr);
        EXPECT_NE(first, second);
        EXPECT_FALSE(editor->Buffer().Text().contains(u"before the command"_s));
        // Each case types its own text, so one left over from an earlier case cannot pass the
        // check on the other topics.
        const QString after = u" after "_s + QString::fromLatin1(c.name);
        Type(after);
        Save();
        const QMap<int, QStringList> saved = TopicTexts(project);
        EXPECT_TRUE(PlainText(saved.value(second)).endsWith(after));
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            if (it.key() != second) {
                EXPECT_FALSE(PlainText(it.value()).contains(after)) << it.key();
            }
        }
    }
}

TEST_F(TopicsPage, InsertAndDeleteKeepListAndDocumentInStep)
{
    // Row 19 is the last of the 20 topics. The inserted topic gets a higher number, becomes
    // current and is the only one selected.
    Click(19);
    const int last = Current()->TopicID();
    Run(u"InsertTopic1");
    EXPECT_EQ(list->count(), 21);
    EXPECT_GT(Current()->TopicID(), last);
    EXPECT_EQ(list->currentRow(), RowOf(Current()->TopicID()));
    EXPECT_EQ(window->Doc()->Topics()->SelectedCount(), 1);

    // Deleting the two last topics makes the nearest earlier one current.
    Click(19, Qt::ControlModifier);
    EXPECT_EQ(window->Doc()->Topics()->SelectedCount(), 2);
    Run(u"DeleteTopics1");
    EXPECT_EQ(list->count(), 19);
    EXPECT_EQ(window->Doc()->Topics()->Count(), 19);
    ASSERT_NE(Current(), nullptr);
    // Of the 19 topics left, the one at index 18 becomes current and its row is selected.
    EXPECT_EQ(Current()->Index(), 18);
    EXPECT_TRUE(list->item(18)->isSelected());
}

TEST_F(TopicsPage, SeveralTopicsProtectTheirStartAndTakeTheEdit)
{
    // Protect-all is on, and with two topics selected the editor starts empty. The typed text is
    // appended to each topic, and clicking row 9 writes it.
    page->cbProtectAll()->setChecked(true);
    Click(2);
    Click(5, Qt::ControlModifier);
    EXPECT_EQ(window->Doc()->Topics()->SelectedCount(), 2);
    EXPECT_EQ(page->TopicInspector()->Inspector()->Objects().size(), 2u);
    EXPECT_TRUE(editor->Buffer().Text().isEmpty());
    Type(u"Appended to both"_s);
    list->setFocus();
    Click(9);
    Save();
    const QMap<int, QStringList> saved = TopicTexts(project);
    int appended = 0;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        const QString text = PlainText(it.value());
        if (text.endsWith(u"Appended to both"_s)) {
            ++appended;
            // What the topic had stays ahead of it.
            EXPECT_TRUE(text.startsWith(PlainText(original.value(it.key())).trimmed().left(10)));
        }
    }
    EXPECT_EQ(appended, 2);
    // The clipboard is expected to stay empty after editing several topics.
    EXPECT_EQ(QApplication::clipboard()->text(), QString());
}

TEST_F(TopicsPage, CopyAndPasteThroughTheClipboard)
{
    Click(1);
    const QString title = Current()->Title();
    // Copy takes row 1's topic, and Paste adds a second topic with the same title, making 21.
    Run(u"CopyTopics1");
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    window->UpdateActions();
    Type(u" typed before paste"_s);
    Run(u"PasteTopics1");
    EXPECT_EQ(window->Doc()->Topics()->Count(), 21);
    EXPECT_EQ(list->count(), 21);
    int copies = 0;
    for (int i = 0; i < window->Doc()->Topics()->Count(); ++i)
        copies += window->Doc()->Topics()->Items(i)->Title() == title;
    EXPECT_EQ(copies, 2);
    Save();
    int typed = 0;
    for (const QStringList &text : TopicTexts(project))
        typed += PlainText(text).contains(u"typed before paste"_s);
    // In the topic it was typed in; the copy was taken before.
    EXPECT_EQ(typed, 1);
}

TEST_F(TopicsPage, NavigationAndTheHistory)
{
    Click(5);
    Run(u"FirstTopic1");
    // Row 0 disables Previous, and the last row, 19, disables Next.
    EXPECT_EQ(list->currentRow(), 0);
    window->UpdateActions();
    EXPECT_FALSE(Action(u"PreviousTopic1")->isEnabled());
    Run(u"NextTopic1");
    EXPECT_EQ(list->currentRow(), 1);
    Run(u"LastTopic1");
    EXPECT_EQ(list->currentRow(), 19);
    window->UpdateActions();
    EXPECT_FALSE(Action(u"NextTopic1")->isEnabled());
    Run(u"PreviousTopic1");
    EXPECT_EQ(list->currentRow(), 18);

    // As a followed link records it: from topic at row 3 to row 10.
    Click(3);
    const int from = Current()->TopicID();
    // The entry records topic and caret position 2, and Back restores both.
    page->History().Push(from, 2);
    Click(10);
    const int to = Current()->TopicID();
    // A topic before both goes away: Back still finds the topic by number.
    Click(0);
    Click(10);
    ASSERT_EQ(Current()->TopicID(), to);
    window->Doc()->Topics()->Items(0)->SetSelected(false);
    Run(u"Back1");
    EXPECT_EQ(Current()->TopicID(), from);
    EXPECT_EQ(editor->textCursor().position(), 2);
    Run(u"Forward1");
    EXPECT_EQ(Current()->TopicID(), to);
    window->UpdateActions();
    // Forward is disabled again once the newest entry is reached.
    EXPECT_FALSE(Action(u"Forward1")->isEnabled());
}

TEST_F(TopicsPage, SearchFocusesTheTopicFound)
{
    // A filter matching no topic leaves no current topic, so the editor is disabled and the
    // inspector has no objects.
    page->edSearch()->setText(u"99999999"_s);
    EXPECT_FALSE(editor->isEnabled());
    EXPECT_TRUE(page->TopicInspector()->Inspector()->Objects().empty());
    page->edSearch()->setText(u"0"_s);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(editor->isEnabled());
    // Clicking the check box switches to title order. After "z" and then "a", the document's
    // current topic must be the one the list marks current.
    page->cbSortByID()->click();
    EXPECT_EQ(page->SortMode(), TTopicSortMode::ByTitle);
    page->edSearch()->setText(u"z"_s);
    page->edSearch()->setText(u"a"_s);
    ASSERT_GE(list->currentRow(), 0);
    EXPECT_EQ(Current(),
              reinterpret_cast<TQMTopic *>(list->currentItem()->data(Qt::UserRole).value<quintptr>()));
}

TEST_F(TopicsPage, UndoTopicChangeTakesBackTheTypedText)
{
    window->Doc()->SetUndoStackSize(10);
    Click(6);
    const int typedIn = Current()->TopicID();
    const QStringList before = Current()->Text()->ToQStringList();
    // Undo must take back this typing, which the editor has not yet written, and keep the same
    // topic shown.
    Type(u" to be undone"_s);
    // Undo writes the text first, then takes that step back.
    Run(u"UndoTopicChange1");
    EXPECT_EQ(window->Doc()->Topics()->FindTopic(typedIn)->Text()->ToQStringList(), before);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->TopicID(), typedIn);
    EXPECT_FALSE(editor->Buffer().Text().contains(u"to be undone"_s));

    Run(u"DeleteTopics1");
    EXPECT_EQ(window->Doc()->Topics()->Count(), 19);
    // Undoing a delete brings the topic back to both the document and the list.
    Run(u"UndoTopicChange1");
    EXPECT_EQ(window->Doc()->Topics()->Count(), 20);
    EXPECT_EQ(list->count(), 20);
}

TEST_F(TopicsPage, ANewStatusJoinsTheProject)
{
    Click(2);
    TPvInspector *inspector = page->TopicInspector()->Inspector();
    const int statuses = window->Doc()->Statuses()->Count();
    ASSERT_TRUE(inspector->OnValidate);
    TPvItemProp *status = inspector->FindItem(u"Status"_s);
    ASSERT_NE(status, nullptr);
    // A new status is added once. "reviewed", which differs only in case, adds no second entry.
    inspector->OnValidate(inspector, status, 0, u"Reviewed"_s);
    EXPECT_EQ(window->Doc()->Statuses()->Count(), statuses + 1);
    inspector->OnValidate(inspector, status, 0, u"reviewed"_s);
    EXPECT_EQ(window->Doc()->Statuses()->Count(), statuses + 1);
}

TEST_F(TopicsPage, SortingTheSelectedLinesIsAnEditOfTheTopic)
{
    window->Doc()->SetUndoStackSize(10);
    Click(2);
    const int typedIn = Current()->TopicID();
    editor->setFocus();
    // Selecting all and typing replaces the text, and each Return starts a paragraph that the
    // buffer's text separates with "\r".
    editor->selectAll();
    QTest::keyClicks(editor, u"pear"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, u"apple"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, u"fig"_s);
    window->UpdateActions();
    // With only a caret and no selection, sorting is disabled.
    EXPECT_FALSE(Action(u"SortAscending1")->isEnabled());
    editor->selectAll();
    Run(u"SortAscending1");
    EXPECT_EQ(editor->Buffer().Text(), u"apple\rfig\rpear"_s);
    Run(u"SortDescending1");
    EXPECT_EQ(editor->Buffer().Text(), u"pear\rfig\rapple"_s);
    // Leaving the topic writes the sorted lines into it.
    Click(3);
    EXPECT_EQ(PlainText(window->Doc()->Topics()->FindTopic(typedIn)->Text()->ToQStringList()),
              u"pear\rfig\rapple"_s);
}

TEST_F(TopicsPage, TheHistoryDropDowns)
{
    for (int row : {1, 4, 8}) {
        Click(row);
        page->History().Push(Current()->TopicID(), 0);
    }
    Click(12);
    const int last = Current()->TopicID();
    // The menus are filled when about to show, so the signal is emitted by hand. Entries are
    // nearest first, so entry 2 is row 1's topic.
    emit page->BackMenu()->aboutToShow();
    // Nearest first: the three recorded topics.
    ASSERT_EQ(page->BackMenu()->actions().size(), 3);
    EXPECT_EQ(page->BackMenu()->actions().at(2)->text(), window->Doc()->Topics()->Items(1)->Title());
    page->BackMenu()->actions().at(2)->trigger();
    EXPECT_EQ(list->currentRow(), 1);
    emit page->ForwardMenu()->aboutToShow();
    ASSERT_EQ(page->ForwardMenu()->actions().size(), 3);
    // After going back to row 1, the forward menu lists rows 4, 8 and 12 nearest first, so entry 2
    // returns to the last topic.
    page->ForwardMenu()->actions().at(2)->trigger();
    EXPECT_EQ(Current()->TopicID(), last);
}

TEST_F(TopicsPage, WithNoTopicSelectedTheEditGoesToTheCurrentTopic)
{
    Click(6);
    const int current = Current()->TopicID();
    // Ctrl-click takes the only selected entry out of the selection.
    Click(6, Qt::ControlModifier);
    EXPECT_EQ(window->Doc()->Topics()->SelectedCount(), 0);
    ASSERT_NE(Current(), nullptr);
    // With nothing selected, the editor stays enabled, and its text is written to the current
    // topic when row 9 is clicked.
    EXPECT_TRUE(editor->isEnabled());
    Type(u" with nothing selected"_s);
    Click(9);
    Save();
    const QMap<int, QStringList> saved = TopicTexts(project);
    EXPECT_TRUE(PlainText(saved.value(current)).endsWith(u" with nothing selected"_s));
    ExpectOthersUnchanged(saved, {current});
}

TEST_F(TopicsPage, AnInspectorChangeIsAnUndoableTopicChange)
{
    window->Doc()->SetUndoStackSize(10);
    Click(4);
    TQMTopic *topic = Current();
    const QString before = topic->Title();
    TPvInspector *inspector = page->TopicInspector()->Inspector();
    TPvItemProp *title = inspector->FindItem(u"Title"_s);
    ASSERT_NE(title, nullptr);
    // A committed inspector value renames the topic and its list row, and afterwards the
    // document's events are attached again. Undo then restores the title and keeps row 4 current.
    inspector->CommitValue(title, 0, u"Renamed in the grid"_s);
    EXPECT_EQ(Current()->Title(), u"Renamed in the grid"_s);
    EXPECT_TRUE(list->item(4)->text().contains(u"Renamed in the grid"_s));
    EXPECT_FALSE(window->Model().DocEventsDetached());
    Run(u"UndoTopicChange1");
    EXPECT_EQ(Current()->Title(), before);
    EXPECT_TRUE(list->item(4)->text().contains(before));
    EXPECT_EQ(list->currentRow(), 4);
}
