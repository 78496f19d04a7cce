// Find, replace and topic-number links in the main window on the offscreen
// platform, through the real dialogs and the editor: where a search lands,
// that the wrap question comes once, what Replace and Replace All write into
// the saved file, and that the link underline never reaches the topic.

#include "EditorTestSupport.h"
#include "TopicTextSupport.h"

#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkNavigator.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/SearchCommands.h"
#include "editor/window/TopicsPage.h"
#include "richtext/RichTextBuffer.h"
#include "richtext/RichTextView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Topic texts the searches run over: "gauge" sits at 16 in topic 100; "Gauge" is at 4 and "gauge"
// at 24 in 200; in 250 it sits inside "TGauge" at 12 and alone at the end; 150 has none. Topic 100
// also names 200, an existing topic, and 300, which is none, for the link tests.
const std::pair<int, const char16_t *> ProjectTopics[] = {
    {100, u"Overview of the gauge: see 200 for details, not 300."},
    {150, u"Nothing to look for here."},
    {200, u"The Gauge scale draws a gauge."},
    {250, u"Start with TGauge component{linkID=100} and a gauge"},
};

} // namespace

// Each test gets a fresh project, saved to a temporary folder and opened in a shown main window,
// with topic 100 current. The search commands' questions and messages are caught in lists instead
// of dialogs.
class SearchWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = dir.filePath(u"Search.qmp"_s);
        {
            // The document lives only in this block; the window opens the file it saved, not this
            // object.
            TQuillmarkDoc doc;
            for (const auto &[number, text] : ProjectTopics) {
                TQMTopic *topic = doc.Topics()->Add();
                topic->SetTopicID(number);
                topic->SetTitle(u"Topic %1"_s.arg(number));
                topic->Text()->AssignStrings(RtfOf(QString::fromUtf16(text)));
            }
            doc.SaveToFile(project);
        }
        // The texts as saved, by topic number, so later checks can show that untouched topics come
        // back from a save line for line.
        original = TopicTexts(project);
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        // Any error shown is kept, and TearDown fails the test on it.
        window->OnShowError = [this](const QString &message) { errors << message; };
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::Cancel; };
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(window->ProcessCommandLine({project}), TAppMainModel::TCommandLineResult::Done);
        // Gives the undo stack room for steps; the Replace All tests count them and take one back.
        window->Doc()->SetUndoStackSize(10);
        search = window->SearchCommands();
        // Each wrap question is recorded and answered with answerYes, which is true unless a test
        // sets it false.
        search->OnAskContinue = [this](const QString &question) {
            questions << question;
            return answerYes;
        };
        search->OnShowMessage = [this](const QString &message) { messages << message; };
        page = window->TopicsPage();
        editor = page->reTopicText();
        Go(100);
    }

    void TearDown() override
    {
        // The modified flag is cleared before the editor's pending edits are committed; after
        // that, every error caught during the test fails it.
        window->Doc()->SetModified(false);
        window->Model().CommitPendingEdits();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    void Run(const char16_t *name)
    {
        window->UpdateActions();
        QAction *action = window->Action(QString::fromUtf16(name));
        // A disabled command fails the test here with its name, rather than the trigger passing
        // without effect.
        ASSERT_TRUE(action->isEnabled()) << QString::fromUtf16(name).toStdString();
        action->trigger();
    }
    void Go(int topicID) { page->GoToTopic(window->Doc()->Topics()->IndexOfTopicID(topicID)); }
    int CurrentID() const
    {
        const TQuillmarkDoc &doc = *window->Doc();
        // -1 when no topic is current; otherwise the number of the topic at the document's index.
        return doc.TopicIndex() < 0 ? -1 : doc.Topics()->Items(doc.TopicIndex())->TopicID();
    }
    QString Text(int topicID) const
    {
        // Reads the topic as stored in the document rather than the editor, so a test sees what a
        // save would write.
        return PlainText(window->Doc()->Topics()->FindTopic(topicID)->Text()->ToQStringList());
    }
    // Opens the dialog of the command and fills it in.
    TFindReplaceDialog *Open(const char16_t *command, const QString &find, TFindOptions options = {},
                             bool up = false)
    {
        Run(command);
        // Only Find has its own dialog; both replace commands fill in the replace dialog.
        TFindReplaceDialog *dialog =
            std::u16string_view(command) == u"SearchFind1" ? search->FindDialog() : search->ReplaceDialog();
        EXPECT_TRUE(dialog->isVisible());
        dialog->edFindText()->setText(find);
        // Every option is set both ways, so a choice from an earlier call does not carry over.
        dialog->cbWholeWord()->setChecked(options.testFlag(TFindOption::WholeWord));
        dialog->cbMatchCase()->setChecked(options.testFlag(TFindOption::MatchCase));
        (up ? dialog->rbUp() : dialog->rbDown())->setChecked(true);
        return dialog;
    }
    void ExpectSelection(int topicID, int start, int length)
    {
        EXPECT_EQ(CurrentID(), topicID);
        EXPECT_EQ(editor->Buffer().SelStart(), start);
        EXPECT_EQ(editor->Buffer().SelLength(), length);
    }
    void Save()
    {
        Run(u"FileSave1");
        ASSERT_FALSE(window->Model().IsModified());
    }
    // The centre of the character at an offset of the editor's text.
    QPoint CharCentre(int offset) const
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(offset);
        const QRect left = editor->cursorRect(cursor);
        cursor.setPosition(offset + 1);
        const QRect right = editor->cursorRect(cursor);
        // x is halfway between the caret positions before and after the character, and y is the
        // middle of its line. For offset 28 in topic 100, that is the middle digit of "200".
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }
    void MoveMouse(const QPoint &point, Qt::KeyboardModifiers modifiers)
    {
        QWidget *viewport = editor->viewport();
        // A hover with no button held; only the modifiers say whether Ctrl is down.
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QApplication::sendEvent(viewport, &move);
    }
    QList<QTextEdit::ExtraSelection> Underlined() const
    {
        QList<QTextEdit::ExtraSelection> underlined = editor->extraSelections();
        // Keeps just the underlined extra selections, the form the link highlight takes in the
        // editor.
        underlined.removeIf([](const QTextEdit::ExtraSelection &s) { return !s.format.fontUnderline(); });
        return underlined;
    }

    QTemporaryDir dir;
    QString project;
    QMap<int, QStringList> original;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TSearchCommands *search = nullptr;
    TTopicsPage *page = nullptr;
    TRichTextView *editor = nullptr;
    QStringList errors;
    QStringList questions;
    QStringList messages;
    bool answerYes = true;
};

TEST_F(SearchWindow, TheCommandsFollowTheirRules)
{
    window->UpdateActions();
    for (const char16_t *name :
         {u"SearchFind1", u"SearchReplace1", u"SearchReplaceCurrent1", u"SearchFindLink1"})
        EXPECT_TRUE(window->Action(QString::fromUtf16(name))->isEnabled());
    // Find Next needs a text in the find dialog.
    EXPECT_FALSE(window->Action(u"SearchFindNext1"_s)->isEnabled());
    // Text in the find dialog alone enables Find Next, without any search having run.
    search->FindDialog()->edFindText()->setText(u"gauge"_s);
    window->UpdateActions();
    EXPECT_TRUE(window->Action(u"SearchFindNext1"_s)->isEnabled());
    EXPECT_EQ(window->Action(u"SearchReplace1"_s)->shortcut(), QKeySequence(u"Ctrl+R"_s));

    // Only on the Topics page.
    window->PageControl()->setCurrentIndex(1);
    // On any other page the four commands are off.
    window->UpdateActions();
    for (const char16_t *name :
         {u"SearchFind1", u"SearchReplace1", u"SearchReplaceCurrent1", u"SearchFindLink1"})
        EXPECT_FALSE(window->Action(QString::fromUtf16(name))->isEnabled());
    window->PageControl()->setCurrentIndex(0);
    // With the Topics page back but no topic shown or current, Find stays on, while Replace in
    // Current Topic and Find Link, which need a topic, are off.
    page->ShowTopic(-1);
    window->Doc()->SetTopicIndex(-1);
    window->UpdateActions();
    EXPECT_TRUE(window->Action(u"SearchFind1"_s)->isEnabled());
    EXPECT_FALSE(window->Action(u"SearchReplaceCurrent1"_s)->isEnabled());
    EXPECT_FALSE(window->Action(u"SearchFindLink1"_s)->isEnabled());
}

TEST_F(SearchWindow, FindNextGoesThroughTheTopicsInEitherDirection)
{
    TFindReplaceDialog *dialog = Open(u"SearchFind1", u"gauge"_s);
    // The find dialog is modeless, so Find Next from the menu works while it stays open.
    EXPECT_EQ(dialog->windowTitle(), u"Find"_s);
    EXPECT_FALSE(dialog->isModal());
    // Downwards from the caret at the start of topic 100: "gauge" at 16, length 5.
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    ExpectSelection(100, 16, 5);
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    // Topic 150 has none; the list follows to 200 alone.
    ExpectSelection(200, 4, 5);
    // Moving to the found topic selects that topic alone, both in the document's flags and in the
    // list.
    EXPECT_EQ(window->Doc()->Topics()->SelectedCount(), 1);
    EXPECT_EQ(page->lbTopics()->selectedItems().size(), 1);
    EXPECT_TRUE(page->lbTopics()->currentItem()->isSelected());
    Run(u"SearchFindNext1");
    // Next comes the lower-case "gauge" at 24 in the same topic, then "Gauge" inside "TGauge" at
    // 12 of topic 250, as whole word is off.
    ExpectSelection(200, 24, 5);
    Run(u"SearchFindNext1");
    ExpectSelection(250, 12, 5);

    // Whole word and match case, upwards: the nearest earlier match.
    dialog->cbWholeWord()->setChecked(true);
    dialog->rbUp()->setChecked(true);
    // Upwards from 12 in topic 250 with whole word on, "TGauge" no longer counts, so the nearest
    // earlier whole word is at 24 in topic 200.
    Run(u"SearchFindNext1");
    ExpectSelection(200, 24, 5);
    dialog->cbMatchCase()->setChecked(true);
    dialog->edFindText()->setText(u"Gauge"_s);
    // With match case, upwards from 24 in topic 200, only "Gauge" at 4 fits.
    Run(u"SearchFindNext1");
    ExpectSelection(200, 4, 5);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(window->Model().IsModified());
}

TEST_F(SearchWindow, TheContinueQuestionComesOncePerWrap)
{
    Go(250);
    // Downwards from topic 250, the last one, the end comes before "overview", which is only in
    // topic 100.
    TFindReplaceDialog *dialog = Open(u"SearchFind1", u"overview"_s);
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{u"\"overview\" not found.  Continue searching from beginning/end?"_s});
    // Yes searched the first topic too.
    ExpectSelection(100, 0, 8);

    // A text nowhere: asked once, then told, and the topic stays.
    questions.clear();
    dialog->edFindText()->setText(u"absent"_s);
    // The question comes once at the end; yes searches round from the start back to the start
    // point, and only then does the not-found message come.
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(messages, QStringList{u"\"absent\" not found"_s});
    EXPECT_EQ(CurrentID(), 100);

    // No leaves it at that.
    answerYes = false;
    questions.clear();
    messages.clear();
    dialog->rbUp()->setChecked(true);
    dialog->edFindText()->setText(u"scale"_s);
    // Upwards from offset 0 of topic 100 there is nothing before it, so the question comes at
    // once. No ends the search without a message, and the selection of "Overview" stays, though
    // "scale" is in topic 200.
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    ExpectSelection(100, 0, 8);
}

TEST_F(SearchWindow, ReplaceHonoursTheOptionsAndChangesTheCurrentTopicAlone)
{
    Go(200);
    // Topic 100 joins the selection; 200 stays current.
    page->lbTopics()->item(0)->setSelected(true);
    ASSERT_EQ(window->Doc()->Topics()->SelectedCount(), 2);
    ASSERT_EQ(CurrentID(), 200);
    TFindReplaceDialog *dialog = Open(u"SearchReplace1", u"gauge"_s, TFindOption::MatchCase);
    EXPECT_EQ(dialog->windowTitle(), u"Replace"_s);
    dialog->edReplaceText()->setText(u"dial"_s);
    // With match case, "Gauge" at 4 is passed over and only "gauge" at 24 becomes "dial"; topic
    // 100, though also selected, is not touched.
    QTest::mouseClick(dialog->btnReplace(), Qt::LeftButton);
    EXPECT_EQ(Text(200), u"The Gauge scale draws a dial."_s);
    EXPECT_EQ(Text(100), QString::fromUtf16(ProjectTopics[0].second));
    // A selection that differs in case is no match with Match case.
    editor->Buffer().SetSelection(4, 5);
    dialog->edFindText()->setText(u"gAUGE"_s);
    dialog->cbMatchCase()->setChecked(false);
    dialog->cbWholeWord()->setChecked(true);
    // Without match case and with whole word, the selected "Gauge" matches "gAUGE" and is replaced
    // where it stands.
    QTest::mouseClick(dialog->btnReplace(), Qt::LeftButton);
    EXPECT_EQ(Text(200), u"The dial scale draws a dial."_s);
    Save();
    // Reads the saved file back; only topic 200 may differ from the texts saved in SetUp.
    const QMap<int, QStringList> saved = TopicTexts(project);
    EXPECT_EQ(PlainText(saved.value(200)), u"The dial scale draws a dial."_s);
    for (int other : {100, 150, 250})
        EXPECT_EQ(saved.value(other), original.value(other)) << other;
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SearchWindow, ReplaceAllIsOneUndoStepAndCountsRight)
{
    // Whole word, any case: one match in 100, "Gauge" and "gauge" in 200, and only the last one in
    // 250, where "TGauge" is no whole word.
    TFindReplaceDialog *dialog = Open(u"SearchReplace1", u"gauge"_s, TFindOption::WholeWord);
    dialog->edReplaceText()->setText(u"gauge gauge"_s);
    const int undoSteps = window->Model().UndoStack().Count();
    QTest::mouseClick(dialog->btnReplaceAll(), Qt::LeftButton);
    // Four, though the replacement holds the search text twice: replaced text is not searched
    // again.
    EXPECT_EQ(messages, QStringList{u"4 strings found and replaced"_s});
    EXPECT_EQ(window->Model().UndoStack().Count(), undoSteps + 1);
    // The last replacement is shown.
    EXPECT_EQ(CurrentID(), 250);
    EXPECT_EQ(editor->Buffer().SelText(), u"gauge gauge"_s);
    Save();
    const QMap<int, QStringList> saved = TopicTexts(project);
    EXPECT_EQ(PlainText(saved.value(100)), u"Overview of the gauge gauge: see 200 for details, not 300."_s);
    // The capitalised "Gauge" gives way to the replacement exactly as typed, in lower case.
    EXPECT_EQ(PlainText(saved.value(200)), u"The gauge gauge scale draws a gauge gauge."_s);
    EXPECT_EQ(PlainText(saved.value(250)), u"Start with TGauge component{linkID=100} and a gauge gauge"_s);
    EXPECT_EQ(saved.value(150), original.value(150));

    // One undo brings back every topic's stored lines as first saved.
    Run(u"UndoTopicChange1");
    for (auto it = original.begin(); it != original.end(); ++it)
        EXPECT_EQ(window->Doc()->Topics()->FindTopic(it.key())->Text()->ToQStringList(), it.value())
            << it.key();
}

TEST_F(SearchWindow, ReplaceAllWithNothingToReplaceSaysSo)
{
    TFindReplaceDialog *dialog = Open(u"SearchReplace1", u"absent"_s);
    dialog->edReplaceText()->setText(u"x"_s);
    const int undoSteps = window->Model().UndoStack().Count();
    // Nothing found gives a message, no undo step and no change.
    QTest::mouseClick(dialog->btnReplaceAll(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"\"absent\" not found"_s});
    EXPECT_EQ(window->Model().UndoStack().Count(), undoSteps);
    EXPECT_FALSE(window->Model().IsModified());

    // The same texts are pointed out, and the replacing goes on.
    messages.clear();
    dialog->edFindText()->setText(u"see"_s);
    dialog->edReplaceText()->setText(u"see"_s);
    // Identical find and replace texts give a notice, then the replacing still runs and counts the
    // single "see" in topic 100.
    QTest::mouseClick(dialog->btnReplaceAll(), Qt::LeftButton);
    EXPECT_EQ(messages,
              (QStringList{u"Find and Replace texts are same"_s, u"1 strings found and replaced"_s}));
}

TEST_F(SearchWindow, ReplaceInCurrentTopicStaysThere)
{
    Go(200);
    TFindReplaceDialog *dialog = Open(u"SearchReplaceCurrent1", u"gauge"_s);
    EXPECT_EQ(dialog->windowTitle(), u"Replace in Current Topic"_s);
    dialog->edReplaceText()->setText(u"dial"_s);
    // Both "Gauge" and "gauge" in topic 200 are replaced, as match case is off.
    QTest::mouseClick(dialog->btnReplaceAll(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{u"2 strings found and replaced"_s});
    EXPECT_EQ(Text(200), u"The dial scale draws a dial."_s);
    // Find Next in that dialog does not leave the topic either.
    messages.clear();
    answerYes = true;
    // No "gauge" is left in topic 200, so the search wraps within the topic, asks once, and
    // reports the text missing without moving.
    QTest::mouseClick(dialog->btnFindNext(), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(messages, QStringList{u"\"gauge\" not found"_s});
    EXPECT_EQ(CurrentID(), 200);
    Save();
    const QMap<int, QStringList> saved = TopicTexts(project);
    for (int other : {100, 150, 250})
        EXPECT_EQ(saved.value(other), original.value(other)) << other;
}

TEST_F(SearchWindow, CtrlUnderlinesATopicNumberWithoutTouchingTheText)
{
    const QString text = editor->Buffer().Text();
    // 27 in topic 100, the start of "200", an existing topic.
    const int number = int(text.indexOf(u"200"_s));
    // A hover with Ctrl over the middle digit underlines the whole number, offsets 27 to 30, as an
    // extra selection rather than a format change of the text.
    MoveMouse(CharCentre(number + 1), Qt::ControlModifier);
    ASSERT_TRUE(search->LinkNavigator().LinkHighlighted());
    QList<QTextEdit::ExtraSelection> underlined = Underlined();
    ASSERT_EQ(underlined.size(), 1);
    EXPECT_EQ(underlined.front().cursor.selectionStart(), number);
    EXPECT_EQ(underlined.front().cursor.selectionEnd(), number + 3);
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(window->Model().IsModified());

    // Copying while it shows copies the text as it is.
    editor->Buffer().SetSelection(number - 4, 7);
    // Selects "see 200", offsets 23 to 30, while the underline shows, and copies it.
    editor->copy();
    const QByteArray copied = QApplication::clipboard()->mimeData()->data(u"text/rtf"_s);
    EXPECT_FALSE(copied.contains("\\ul")) << copied.constData();

    // No topic 300; without Ctrl nothing; off the text nothing.
    MoveMouse(CharCentre(int(text.indexOf(u"300"_s))), Qt::ControlModifier);
    // 300 is no topic, so nothing is underlined.
    EXPECT_TRUE(Underlined().isEmpty());
    MoveMouse(CharCentre(number), Qt::ControlModifier);
    EXPECT_EQ(Underlined().size(), 1);
    // The same position without Ctrl clears the underline again.
    MoveMouse(CharCentre(number), Qt::NoModifier);
    EXPECT_TRUE(Underlined().isEmpty());

    // A keystroke while it shows types plain text; the saved topic has no
    // underline anywhere.
    editor->setFocus();
    // Caret right after "200"; the underline is then shown again before typing.
    editor->Buffer().SetSelection(number + 3, 0);
    MoveMouse(CharCentre(number + 2), Qt::ControlModifier);
    ASSERT_EQ(Underlined().size(), 1);
    // Typing clears the underline, and the "!" goes in without it.
    QTest::keyClicks(editor, u"!"_s);
    EXPECT_TRUE(Underlined().isEmpty());
    Save();
    const QStringList saved = TopicTexts(project).value(100);
    EXPECT_EQ(PlainText(saved), u"Overview of the gauge: see 200! for details, not 300."_s);
    // The saved topic has the typed "!" and no underline control word.
    EXPECT_FALSE(saved.join(u'\n').contains(u"\\ul"_s));
}

TEST_F(SearchWindow, CtrlClickFollowsTheNumberAndBackReturns)
{
    const int number = int(editor->Buffer().Text().indexOf(u"200"_s));
    // Caret at 5, so it can be seen that Back returns there.
    editor->Buffer().SetSelection(5, 0);
    // A click on a number that is no topic stays.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      CharCentre(int(editor->Buffer().Text().indexOf(u"300"_s))));
    EXPECT_EQ(CurrentID(), 100);
    editor->Buffer().SetSelection(5, 0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, CharCentre(number + 2));
    EXPECT_EQ(CurrentID(), 200);
    Run(u"Back1");
    EXPECT_EQ(CurrentID(), 100);
    // Back restores both the topic and the caret position it left.
    EXPECT_EQ(editor->textCursor().position(), 5);
    Run(u"Forward1");
    EXPECT_EQ(CurrentID(), 200);
}

TEST_F(SearchWindow, FindLinkSelectsTheTextWithItsLink)
{
    Go(250);
    QStringList asked;
    // Each asked string is answered from this optional; reset stands for Cancel.
    std::optional<QString> answer = u"COMPONENT"_s;
    search->OnAskString = [&](const QString &title, const QString &prompt, const QString &text) {
        asked << title << prompt << text;
        return answer;
    };
    Run(u"SearchFindLink1");
    EXPECT_EQ(asked, (QStringList{u"Find Link..."_s, u"Enter string"_s, QString()}));
    const QString text = editor->Buffer().Text();
    // Found without regard to case, and the selection takes in the link markup that follows the
    // word.
    EXPECT_EQ(editor->Buffer().SelText(), u"component{linkID=100}"_s);
    EXPECT_EQ(editor->Buffer().SelStart(), text.indexOf(u"component"_s));

    // The answer is offered next time; a text no link follows moves nothing;
    // Cancel does nothing.
    asked.clear();
    answer = u"gauge"_s;
    const int selStart = editor->Buffer().SelStart();
    Run(u"SearchFindLink1");
    // The previous answer is offered as the starting text.
    EXPECT_EQ(asked.value(2), u"COMPONENT"_s);
    // The "gauge" at the end of topic 250 has no link after it, so the selection stays.
    EXPECT_EQ(editor->Buffer().SelStart(), selStart);
    answer.reset();
    Run(u"SearchFindLink1");
    // Cancel keeps the last answer, "gauge", though that search found nothing.
    EXPECT_EQ(search->FindLinkText(), u"gauge"_s);
    EXPECT_FALSE(window->Model().IsModified());
}
