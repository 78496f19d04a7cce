// The link commands on the offscreen platform, through their real widgets:
// the link editor's kinds and topic box, Link on the editor's selection, Fix
// Delphi Links and Copy Links to See Also on the current topic, and the
// link definitions dialog with its inspector.

#include "EditorTestSupport.h"
#include "QtPrinters.h"

#include "editor/LinkCommands.h"
#include "editor/window/DefLinksDialog.h"
#include "editor/window/EditLinkDialog.h"
#include "editor/window/LinkDialogs.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicsPage.h"
#include "editor/window/WizardsPage.h"
#include "inspector/PvObjectInspector.h"
#include "richtext/RichTextBuffer.h"
#include "richtext/RichTextView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Loads the topic's stored lines into a rich text buffer and keeps only its non-empty plain text
// lines. Tests can then compare what a reader sees, with no markup and no blank lines.
QStringList PlainLines(const TQMTopic &topic)
{
    TRichTextBuffer buffer;
    buffer.LoadLines(topic.Text()->ToQStringList());
    QStringList lines;
    for (int i = 0; i < buffer.LineCount(); ++i) {
        if (!buffer.Line(i).isEmpty())
            lines << buffer.Line(i);
    }
    return lines;
}

QPushButton *Ok(QDialogButtonBox *buttons)
{
    return buttons->button(QDialogButtonBox::Ok);
}

// Clicks the radio button at the index LinkKindIndex gives for the type, as a user would, so the
// frame's own click handling decides which fields show.
void ChooseKind(TFrameLink &frame, TLinkType type)
{
    frame.rgLink->button(LinkKindIndex(type))->click();
}

} // namespace

// Each test opens a copy of Lib.qmp through the command line in a shown, active main window.
// Errors are collected rather than shown, and yes/no/cancel questions are answered Cancel.
// TearDown fails the test if any error was reported.
class LinkCommandsWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        window->OnShowError = [this](const QString &message) { errors << message; };
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::Cancel; };
        window->show();
        // The window is made active so that focus checks, such as the editor getting focus back
        // after a dialog closes, can hold.
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(window->ProcessCommandLine({CopyProject(dir, u"Lib.qmp"_s)}),
                  TAppMainModel::TCommandLineResult::Done);
        page = window->TopicsPage();
        editor = page->reTopicText();
        // A sized undo stack lets tests count the steps a command adds and run Undo Topic Change.
        window->Doc()->SetUndoStackSize(10);
    }

    void TearDown() override
    {
        // The Edit Link hook is cleared because test lambdas capture locals by reference. Modified
        // is cleared before the window goes away, and the collected errors are checked last.
        window->LinkDialogs().OnShowEditLink = nullptr;
        window->Doc()->SetModified(false);
        window->Model().CommitPendingEdits();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    // Takes a TopicID, not a list position. It looks up the topic's index, moves the topics page
    // there and checks that the topic really became current.
    void Show(int topicID)
    {
        page->GoToTopic(window->Doc()->Topics()->IndexOfTopicID(topicID));
        ASSERT_EQ(topicID, Current()->TopicID());
    }
    TQMTopic *Current() const
    {
        const TQuillmarkDoc &doc = *window->Doc();
        // Returns null when the document has no current topic, that is when TopicIndex is
        // negative.
        return doc.TopicIndex() < 0 ? nullptr : doc.Topics()->Items(doc.TopicIndex());
    }
    void Select(const QString &text)
    {
        TRichTextBuffer &buffer = editor->Buffer();
        // Finds the text in the editor's buffer and selects exactly that many characters from
        // where it was found. The test fails at once if the text is absent.
        const int at = buffer.Find(text, 0, -1, {});
        ASSERT_GE(at, 0) << text.toStdString();
        buffer.SetSelection(at, int(text.size()));
    }
    void Run(const char16_t *name)
    {
        // Action states are recomputed only by UpdateActions, so it runs first. A disabled command
        // then fails the test instead of silently doing nothing.
        window->UpdateActions();
        QAction *action = window->Action(QString::fromUtf16(name));
        ASSERT_TRUE(action->isEnabled()) << QString::fromUtf16(name).toStdString();
        action->trigger();
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TTopicsPage *page = nullptr;
    TRichTextView *editor = nullptr;
    QStringList errors;
};

TEST_F(LinkCommandsWindow, LinkTurnsTheSelectionIntoTheChosenKind)
{
    Show(20);
    // Each case selects a word, picks a link kind in the dialog, types the field and presses OK.
    // The link markup is then expected right after the word. For instance, the Internet URL's
    // quotes come out as %22 inside ExecFile("…").
    const struct
    {
        TLinkType type;
        const char16_t *selected;
        const char16_t *typed;
        const char16_t *expected;
    } cases[] = {
        {ltTarget, u"TGauge", u"t1", u"TGauge{linkTarget=t1}"},
        {ltInternet, u"form", u"http://a.example/\"x\"",
         u"form{link=*! ExecFile(\"http://a.example/%22x%22\")}"},
    };
    for (const auto &c : cases) {
        Select(QString::fromUtf16(c.selected));
        // The hook runs with the dialog once Edit Link shows it. It captures c by reference, so it
        // must not outlive this loop iteration.
        window->LinkDialogs().OnShowEditLink = [&c](TfrmEditLink &dialog) {
            TFrameLink &frame = *dialog.Frame();
            ChooseKind(frame, c.type);
            EXPECT_TRUE(frame.eTopicTitle->isVisible());
            // What the field held from the last link is selected, so typing replaces it.
            EXPECT_EQ(frame.eTopicTitle->text(), frame.eTopicTitle->selectedText());
            QTest::keyClicks(frame.eTopicTitle, QString::fromUtf16(c.typed));
            ASSERT_TRUE(Ok(dialog.Buttons())->isEnabled());
            QTest::mouseClick(Ok(dialog.Buttons()), Qt::LeftButton);
        };
        Run(u"EditLink1");
        EXPECT_TRUE(editor->Buffer().Text().contains(QString::fromUtf16(c.expected)))
            << editor->Buffer().Text().toStdString();
    }
    // The link is an edit of the topic like any other.
    window->Model().CommitPendingEdits();
    // After pending edits are committed, the link appears in the topic's stored text, not only in
    // the editor.
    EXPECT_TRUE(PlainLines(*Current()).join(u'\n').contains(u"TGauge{linkTarget=t1}"_s));
}

// For a normal link the topic box must hold a number or one of its list entries. The typed title
// "Getting Started" keeps OK disabled, "110" enables it and an empty box disables it again.
// Picking "Getting Started (20)" from the list yields the target "20".
TEST_F(LinkCommandsWindow, TheTopicBoxTakesANumberOrAnEntryAndNothingElse)
{
    Show(20);
    Select(u"TGauge"_s);
    const QString before = editor->Buffer().Text();
    window->LinkDialogs().OnShowEditLink = [](TfrmEditLink &dialog) {
        TFrameLink &frame = *dialog.Frame();
        ChooseKind(frame, ltNormal);
        ASSERT_TRUE(frame.cbTopic->isVisible());
        EXPECT_EQ(u"&Topic:"_s, frame.lblTopic->text());
        QLineEdit *box = frame.cbTopic->lineEdit();
        box->clear();
        QTest::keyClicks(box, u"Getting Started"_s);
        EXPECT_FALSE(Ok(dialog.Buttons())->isEnabled());
        box->clear();
        QTest::keyClicks(box, u"110"_s);
        EXPECT_TRUE(Ok(dialog.Buttons())->isEnabled());
        box->clear();
        EXPECT_FALSE(Ok(dialog.Buttons())->isEnabled());
        frame.cbTopic->setCurrentIndex(frame.cbTopic->findText(u"Getting Started (20)"_s));
        EXPECT_TRUE(Ok(dialog.Buttons())->isEnabled());
        EXPECT_EQ(u"20"_s, LinkTarget(frame.Values()));
        // Cancel leaves the editor text untouched and returns focus to the editor.
        QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    };
    Run(u"EditLink1");
    EXPECT_EQ(before, editor->Buffer().Text());
    EXPECT_EQ(editor, QApplication::focusWidget());

    // Accepted by other means than OK, values OK refuses make no link.
    window->LinkDialogs().OnShowEditLink = [](TfrmEditLink &dialog) {
        dialog.Frame()->cbTopic->lineEdit()->setText(u"Getting Started"_s);
        ASSERT_FALSE(Ok(dialog.Buttons())->isEnabled());
        dialog.accept();
    };
    // EditLink reports false, and the buffer stays as it was.
    EXPECT_FALSE(window->LinkCommands().EditLink());
    EXPECT_EQ(before, editor->Buffer().Text());
}

// For every entry in the LinkKinds table, choosing it sets the frame's link type and label. It
// also shows exactly the fields the entry's flags call for, with the topic list and its sort
// button showing together.
TEST(LinkEditorFrame, EachKindShowsItsOwnFields)
{
    TfrmEditLink dialog;
    // The dialog is shown because isVisible is false for every widget of a hidden window.
    dialog.show();
    TFrameLink &frame = *dialog.Frame();
    for (const TLinkKind &kind : LinkKinds()) {
        SCOPED_TRACE(kind.DisplayName.toStdString());
        ChooseKind(frame, kind.Type);
        EXPECT_EQ(kind.Type, frame.Values().Type);
        EXPECT_EQ(kind.TopicLabel, frame.lblTopic->text());
        EXPECT_EQ(kind.TopicField == TLinkTopicField::TopicList, frame.cbTopic->isVisible());
        EXPECT_EQ(kind.TopicField == TLinkTopicField::TopicList, frame.btnIDorTopic->isVisible());
        EXPECT_EQ(kind.TopicField == TLinkTopicField::TopicNumber, frame.seTopicID->isVisible());
        EXPECT_EQ(kind.TopicField == TLinkTopicField::TopicText, frame.eTopicTitle->isVisible());
        EXPECT_EQ(kind.UsesMember, frame.eDelphiPME->isVisible());
        EXPECT_EQ(kind.UsesFile, frame.eFilename->isVisible());
        EXPECT_EQ(kind.UsesWindow, frame.cbWindow->isVisible());
        if (kind.UsesMember) {
            EXPECT_EQ(kind.MemberLabel, frame.lblMember->text());
        }
        if (kind.UsesFile) {
            EXPECT_EQ(kind.FileLabel(), frame.lblFile->text());
        }
    }
}

// List entries read "title (number)". By default they are ordered by title regardless of case:
// apple, Mango, Zebra. The sort button switches to number order 5, 7, 9 and keeps Mango chosen.
TEST(LinkEditorFrame, TheTopicListIsSortedByTitleOrByNumber)
{
    TQuillmarkDoc doc;
    for (const auto &[number, title] : {std::pair{5, u"Zebra"_s}, {7, u"apple"_s}, {9, u"Mango"_s}}) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetTitle(title);
    }
    TfrmEditLink dialog;
    TFrameLink &frame = *dialog.Frame();
    frame.SetTopics(doc.Topics());
    const auto entries = [&frame] {
        QStringList texts;
        for (int i = 0; i < frame.cbTopic->count(); ++i)
            texts << frame.cbTopic->itemText(i);
        return texts;
    };
    EXPECT_EQ((QStringList{u"apple (7)"_s, u"Mango (9)"_s, u"Zebra (5)"_s}), entries());
    frame.cbTopic->setCurrentIndex(1);
    QTest::mouseClick(frame.btnIDorTopic, Qt::LeftButton);
    EXPECT_EQ((QStringList{u"Zebra (5)"_s, u"apple (7)"_s, u"Mango (9)"_s}), entries());
    EXPECT_EQ(u"Mango (9)"_s, frame.cbTopic->currentText());

    // The window list keeps its empty first entry and the choice made.
    frame.SetWindows({u"main=\"Main\""_s, u"pop=\"Pop\""_s});
    // Index 2 is "pop", because index 0 is the empty entry.
    frame.cbWindow->setCurrentIndex(2);
    // The new list drops "main", yet the chosen window survives. Its name is taken from the text
    // before "=".
    frame.SetWindows({u"other"_s, u"pop=\"Pop\""_s});
    EXPECT_EQ(u""_s, frame.cbWindow->itemText(0));
    EXPECT_EQ(u"pop"_s, LinkWindowName(frame.Values()));
}

// Two linkDelphi markers in topic 20 are rewritten as search links on ExecFile. The whole rewrite
// is one undo step, and undoing it restores the stored lines exactly.
TEST_F(LinkCommandsWindow, FixDelphiLinksRewritesTheCurrentTopicAsOneUndoStep)
{
    TQMTopic *topic = window->Doc()->Topics()->FindTopic(20);
    // The text is stored before Show, so the editor loads it when the topic becomes current.
    topic->Text()->AssignStrings(
        {u"{\\rtf1\\ansi \\pard See \\cf2 TStrings\\cf3\\{linkDelphi=TStrings_Object\\}\\cf0 "
         u"and \\cf2 Add\\cf3\\{linkDelphi=TStrings.Add_Method\\}\\cf0 .\\par}"_s});
    Show(20);
    const QStringList before = topic->Text()->ToQStringList();
    const int undoSteps = window->Model().UndoStack().Count();
    Run(u"FixDelphiLinks1");
    const QString fixed = editor->Buffer().Text();
    EXPECT_FALSE(fixed.contains(u"linkDelphi"_s)) << fixed.toStdString();
    EXPECT_TRUE(fixed.contains(u"TStrings{link=*! ExecFile(\"http://search.example.com/search?q=TStrings+"_s))
        << fixed.toStdString();
    EXPECT_EQ(undoSteps + 1, window->Model().UndoStack().Count());
    Run(u"UndoTopicChange1");
    EXPECT_EQ(before, window->Doc()->Topics()->FindTopic(20)->Text()->ToQStringList());
}

// From topic 10, the command adds one topic titled "Gauges - See Also" and shows it. That topic
// holds a See Also heading and one line per link. Back returns to topic 10, and undo removes the
// added topic.
TEST_F(LinkCommandsWindow, CopyLinksToSeeAlsoShowsTheSeeAlsoTopicWithTheWayBack)
{
    Show(10);
    const int topics = window->Doc()->Topics()->Count();
    Run(u"CopyLinksToSeeAlso1");
    ASSERT_EQ(topics + 1, window->Doc()->Topics()->Count());
    EXPECT_EQ(u"Gauges - See Also"_s, Current()->Title());
    EXPECT_EQ(
        (QStringList{u"See Also"_s, u"TGauge component{linkID=100}"_s, u"TGaugeScale class{linkID=200}"_s}),
        PlainLines(*Current()));
    Run(u"Back1");
    EXPECT_EQ(10, Current()->TopicID());
    Run(u"UndoTopicChange1");
    EXPECT_EQ(topics, window->Doc()->Topics()->Count());
}

TEST_F(LinkCommandsWindow, TheLinkCommandsWaitForACurrentTopicOnTheTopicsPage)
{
    // Right after opening, no topic is current, so all three link commands are disabled.
    window->UpdateActions();
    for (const char16_t *name : {u"EditLink1", u"FixDelphiLinks1", u"CopyLinksToSeeAlso1"})
        EXPECT_FALSE(window->Action(QString::fromUtf16(name))->isEnabled())
            << QString::fromUtf16(name).toStdString();
    Show(20);
    window->UpdateActions();
    for (const char16_t *name : {u"EditLink1", u"FixDelphiLinks1", u"CopyLinksToSeeAlso1"})
        EXPECT_TRUE(window->Action(QString::fromUtf16(name))->isEnabled())
            << QString::fromUtf16(name).toStdString();
    // On the wizards page the same commands are disabled again, and Edit Link is hidden as well.
    window->PageControl()->setCurrentWidget(window->WizardsPage());
    window->UpdateActions();
    for (const char16_t *name : {u"EditLink1", u"FixDelphiLinks1", u"CopyLinksToSeeAlso1"})
        EXPECT_FALSE(window->Action(QString::fromUtf16(name))->isEnabled())
            << QString::fromUtf16(name).toStdString();
    EXPECT_FALSE(window->Action(u"EditLink1"_s)->isVisible());
}

// Three topics get a Delphi link, but only the first two list rows are checked. One wizard run
// fixes those two, reports "2 Delphi links fixed" and adds a single undo step. Topic 100 keeps its
// text unchanged.
TEST_F(LinkCommandsWindow, TheWizardTabFixesTheCheckedTopicsAsOneRun)
{
    const QString text =
        u"{\\rtf1\\ansi \\pard \\cf2 TStrings\\cf3\\{linkDelphi=TStrings_Object\\}\\cf0 .\\par}"_s;
    for (int number : {10, 20, 100})
        window->Doc()->Topics()->FindTopic(number)->Text()->AssignStrings({text});
    TWizardsPage *wizards = window->WizardsPage();
    QStringList messages;
    wizards->OnInformation = [&messages](const QString &message) { messages << message; };
    window->Action(u"WizardFixDelphiLinks1"_s)->trigger();
    ASSERT_EQ(wizards, window->PageControl()->currentWidget());
    QAbstractItemModel *items = wizards->cklbItems()->model();
    for (int row : {0, 1})
        items->setData(items->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    const int undoSteps = window->Model().UndoStack().Count();
    wizards->RunWizard();
    EXPECT_EQ(QStringList{u"2 Delphi links fixed"_s}, messages);
    EXPECT_EQ(undoSteps + 1, window->Model().UndoStack().Count());
    for (int number : {10, 20})
        EXPECT_FALSE(window->Doc()->Topics()->FindTopic(number)->Text()->ToQStringList().join(u' ').contains(
            u"linkDelphi"_s));
    EXPECT_EQ(QStringList{text}, window->Doc()->Topics()->FindTopic(100)->Text()->ToQStringList());
}

// ---------------------------------------------------------------- Define Links

class DefineLinks : public LinkCommandsWindow
{
public:
    // Two definitions: TGauge points at topic "100", and TScale at "12a", which is not a number.
    void SetUp() override
    {
        LinkCommandsWindow::SetUp();
        TQMLink *gauge = links.Add();
        gauge->SetText(u"TGauge"_s);
        gauge->SetTopic(u"100"_s);
        TQMLink *scale = links.Add();
        scale->SetText(u"TScale"_s);
        scale->SetTopic(u"12a"_s);
    }

    // Returns the first list item whose text starts with the given prefix, or null if none does.
    QListWidgetItem *Entry(QListWidget *list, const QString &start) const
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(start))
                return list->item(i);
        }
        return nullptr;
    }

    TQMLinks links;
};

// Each entry reads "Text{linkID=topic}", and TScale is drawn red while its topic is not a number.
// Selecting entries loads them into the inspector, where Text is read-only. Setting Topic to "12"
// turns TScale's entry normal. With both selected, one WindowName change reaches each, shown as
// ">main". Accepting empties the inspector.
TEST_F(DefineLinks, TheInspectorEditsTheSelectedDefinitionsAndOkHandsThemBack)
{
    window->LinkDialogs().OnShowDefLinks = [this](TfrmDefLinks &dialog) {
        QListWidget *list = dialog.lbLinks();
        ASSERT_EQ(2, list->count());
        QListWidgetItem *gauge = Entry(list, u"TGauge"_s);
        QListWidgetItem *scale = Entry(list, u"TScale"_s);
        ASSERT_TRUE(gauge && scale);
        EXPECT_EQ(u"TGauge{linkID=100}"_s, gauge->text());
        EXPECT_EQ(QBrush(Qt::red), scale->foreground());
        EXPECT_NE(QBrush(Qt::red), gauge->foreground());

        scale->setSelected(true);
        TPvInspector *inspector = dialog.piLinks()->Inspector();
        ASSERT_EQ(1u, inspector->Objects().size());
        ASSERT_TRUE(inspector->FindItem(u"Text"_s));
        EXPECT_TRUE(inspector->FindItem(u"Text"_s)->ReadOnly());
        inspector->CommitValue(inspector->FindItem(u"Topic"_s), 0, u"12"_s);
        EXPECT_EQ(u"TScale{linkID=12}"_s, scale->text());
        EXPECT_NE(QBrush(Qt::red), scale->foreground());
        EXPECT_TRUE(scale->isSelected());

        // Both together: one change reaches each.
        gauge->setSelected(true);
        ASSERT_EQ(2u, inspector->Objects().size());
        inspector->CommitValue(inspector->FindItem(u"WindowName"_s), 0, u"main"_s);
        EXPECT_EQ(u"TGauge{linkID=100>main}"_s, gauge->text());
        EXPECT_EQ(u"TScale{linkID=12>main}"_s, scale->text());
        dialog.accept();
        EXPECT_TRUE(inspector->Objects().empty());
    };
    EXPECT_TRUE(window->LinkCommands().DefineLinks(links));
    ASSERT_EQ(2, links.Count());
    // Looking up "tscale" finds "TScale", so IndexOfText ignores case.
    EXPECT_EQ(u"12"_s, links.Items(links.IndexOfText(u"tscale"_s))->Topic());
    EXPECT_EQ(u"main"_s, links.Items(links.IndexOfText(u"TGauge"_s))->WindowName());
}

// The dialog edits its own copies. After reject, DefineLinks returns false and the definition
// passed in keeps "12a".
TEST_F(DefineLinks, CancelLeavesTheDefinitionsAsTheyWere)
{
    window->LinkDialogs().OnShowDefLinks = [this](TfrmDefLinks &dialog) {
        QListWidgetItem *scale = Entry(dialog.lbLinks(), u"TScale"_s);
        ASSERT_TRUE(scale);
        scale->setSelected(true);
        TPvInspector *inspector = dialog.piLinks()->Inspector();
        inspector->CommitValue(inspector->FindItem(u"Topic"_s), 0, u"12"_s);
        dialog.reject();
    };
    EXPECT_FALSE(window->LinkCommands().DefineLinks(links));
    EXPECT_EQ(u"12a"_s, links.Items(1)->Topic());
}

// Runs only when QM_SCREENSHOT_DIR is set. It saves images of both dialogs into that folder.
TEST_F(DefineLinks, Screenshot)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    window->LinkDialogs().OnShowDefLinks = [&folder](TfrmDefLinks &dialog) {
        dialog.lbLinks()->item(1)->setSelected(true);
        // Pending events are processed so the selection and field changes are painted before grab.
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(u"define-links.png"_s)));
        dialog.reject();
    };
    window->LinkCommands().DefineLinks(links);
    Show(20);
    Select(u"TGauge"_s);
    window->LinkDialogs().OnShowEditLink = [&folder](TfrmEditLink &dialog) {
        dialog.Frame()->rgLink->button(LinkKindIndex(ltDelphiProperty))->click();
        QTest::keyClicks(dialog.Frame()->eTopicTitle, u"TGauge"_s);
        QTest::keyClicks(dialog.Frame()->eDelphiPME, u"Value"_s);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(u"edit-link.png"_s)));
        dialog.reject();
    };
    Run(u"EditLink1");
}
