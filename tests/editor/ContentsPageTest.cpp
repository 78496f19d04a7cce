// The "Table of Contents" page on the offscreen platform, through its real
// widgets: the tree built from the example project, the tree's edits and
// the side panel reaching the saved file, and edits made only in the tree
// surviving every rebuild of the views.

#include "EditorTestSupport.h"
#include "QtPrinters.h"

#include "editor/window/ContentsItemPanel.h"
#include "editor/window/ContentsPage.h"
#include "editor/window/DDTreeView.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicListDelegate.h"
#include "editor/window/TopicsPage.h"
#include "foundation/Exceptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The contents lines of a file: "level title=link" as the file holds them.
QStringList ContentsOf(const QString &fileName)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    QStringList lines;
    const TQMContentsItems &contents = *doc.Contents();
    for (int i = 0; i < contents.Count(); ++i) {
        const TQMContentsItem &item = *contents.Items(i);
        // For example, level 3, title "Getting Started" and link "Quill20" give "3 Getting
        // Started=Quill20"; an entry without a link gives "1 API Reference" with no "=".
        lines << u"%1 %2"_s.arg(item.Level()).arg(item.Title()) +
                     (item.Link().isEmpty() ? QString() : u"="_s + item.Link());
    }
    return lines;
}

} // namespace

// Opens the copied example project in a shown window with the contents page current. Errors are
// collected and must be empty again by TearDown; every question is answered No.
class ContentsPage : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = CopyProject(dir, u"Lib.qmp"_s);
        original = ContentsOf(project);
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        window->OnShowError = [this](const QString &message) { errors << message; };
        // Answering No means that actions which ask about unsaved changes, such as New, drop them
        // without saving.
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
        window->show();
        // Makes the window active so that mouse clicks and typed keys reach its widgets as they
        // would for a user.
        QApplication::setActiveWindow(window.get());
        ASSERT_EQ(window->ProcessCommandLine({project}), TAppMainModel::TCommandLineResult::Done);
        // The undo stack is given room for ten steps, which the undo tests rely on.
        window->Doc()->SetUndoStackSize(10);
        page = window->ContentsPage();
        tree = page->tvContents();
        window->PageControl()->setCurrentWidget(page);
        // Action states depend on the current page, so they are refreshed after switching to it.
        window->UpdateActions();
    }

    // A test that expects an error clears the list itself, so the check here only catches
    // unexpected messages.
    void TearDown() override { EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString(); }

    // Refreshes action states, looks the name up on the window and then on the page, and requires
    // the action to be enabled. An ASSERT failure returns from Run only, although gtest still
    // marks the test as failed.
    void Run(const char16_t *name)
    {
        window->UpdateActions();
        QAction *action = window->Action(QString::fromUtf16(name));
        if (!action)
            action = page->Action(QString::fromUtf16(name));
        ASSERT_NE(action, nullptr) << QString::fromUtf16(name).toStdString();
        ASSERT_TRUE(action->isEnabled()) << QString::fromUtf16(name).toStdString();
        action->trigger();
    }

    // The tree's item with that text, in tree order.
    QTreeWidgetItem *Item(const QString &text, int occurrence = 0) const
    {
        // Walks every item in tree order, collapsed ones included. occurrence is counted down only
        // on a match, so occurrence 1 skips the first match and returns the second.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->text(0) == text && occurrence-- == 0)
                return *it;
        }
        return nullptr;
    }
    // Clicks a node as the user would; Ctrl adds it to the selection.
    void Click(const QString &text, Qt::KeyboardModifiers modifiers = {}, int occurrence = 0)
    {
        QTreeWidgetItem *item = Item(text, occurrence);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // Scrolls the item into view so that the click at the centre of its rectangle lands on it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualItemRect(item).center());
    }
    QStringList TreeLines() const
    {
        QStringList lines;
        for (const TContentsNode *node : page->Tree().Nodes())
            lines << QString(node->Depth(), u'.') + (node->IsFiller() ? u"_"_s : node->Text);
        return lines;
    }
    void Save()
    {
        Run(u"FileSave1");
        // Saving writes the tree back into the document and then to disk; afterwards nothing
        // should be left modified.
        ASSERT_FALSE(window->Model().IsModified());
    }

    QTemporaryDir dir;
    QString project;
    QStringList original;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TContentsPage *page = nullptr;
    // page and tree belong to the window and are only borrowed here.
    TDDTreeView *tree = nullptr;
    QStringList errors;
};

TEST_F(ContentsPage, TheTreeShowsTheContentsWithHeadingsInBold)
{
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_NE(Item(u"Gauges Library"_s), nullptr);
    EXPECT_TRUE(Item(u"Gauges Library"_s)->font(0).bold());
    EXPECT_FALSE(Item(u"Introduction"_s)->font(0).bold());
    EXPECT_EQ(Item(u"Introduction"_s)->parent(), Item(u"Gauges Library"_s));
    // There is one node per contents entry: twenty.
    EXPECT_EQ(page->Tree().Nodes().size(), size_t(20));
    // Each named control must have an accessible name.
    for (const char *name : {"edSearch", "tvContents", "edTitle", "cbTopic", "cbID", "cbWindow"}) {
        QWidget *widget = page->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << name;
    }
    // Unchanged, the tree writes back what the file holds.
    window->Doc()->SetModified(true);
    Save();
    EXPECT_EQ(ContentsOf(project), original);
}

TEST_F(ContentsPage, AnEntryLinkedToNoTopicIsDrawnInTheWritingFont)
{
    // The second entry is linked to a topic ID that the project does not have.
    window->Doc()->Contents()->Items(1)->SetLink(u"Quill999"_s);
    const TQMStatuses &statuses = *window->Doc()->Statuses();
    const TFont &writing = *statuses.Items(statuses.IndexOfText(u"Writing"_s))->Font();
    // The expected colour is the Writing status font's colour, with black as the fallback.
    const QColor expected = TTopicListDelegate::ToQColor(writing.Color(), Qt::black);
    EXPECT_EQ(Item(u"Introduction"_s)->foreground(0).color(), expected);
    EXPECT_NE(Item(u"Getting Started"_s)->foreground(0).color(), expected);
    EXPECT_TRUE(window->Model().ContentsModified());
}

TEST_F(ContentsPage, TreeEditsReachTheSavedFile)
{
    // Demote "Getting Started" below "Introduction", promote "Value
    // property" (two levels up), rename "Reference" in place.
    Click(u"Getting Started"_s);
    Run(u"Demote1");
    // After demoting, the node's new parent is an item without data, not a real entry.
    EXPECT_FALSE(Item(u"Getting Started"_s)->parent()->data(0, TDDTreeView::HasDataRole).toBool());
    Click(u"Value property"_s);
    Run(u"Promote1");
    // What the item's editor does when it is closed with a new text.
    QTreeWidgetItem *reference = Item(u"Reference"_s);
    ASSERT_TRUE(reference->flags().testFlag(Qt::ItemIsEditable));
    // Setting the text directly stands in for the inline editor closing with a new text.
    reference->setText(0, u"API Reference"_s);
    EXPECT_TRUE(window->Model().IsModified());
    Save();

    // Promoting goes two levels up: from below "Properties" to the end of
    // "Reference".
    QStringList expected = original;
    // Traced on the original lines: index 2 becomes level 3, index 3 is renamed at level 1, index
    // 6 is removed, and Value property goes to the end at level 2.
    expected.replace(2, u"3 Getting Started=Quill20"_s);
    expected.replace(3, u"1 API Reference"_s);
    expected.removeAt(6);
    expected.append(u"2 Value property=Quill110"_s);
    EXPECT_EQ(ContentsOf(project), expected);
    // The tree is built again from what was written.
    EXPECT_EQ(Item(u"Value property"_s)->parent(), Item(u"API Reference"_s));
}

TEST_F(ContentsPage, MovingSeveralAdjacentNodesKeepsTheirOrder)
{
    Click(u"Value property"_s);
    Click(u"Min property"_s, Qt::ControlModifier);
    // Both selected nodes move one place down, past Max property, in the same relative order.
    Run(u"MoveDown1");
    QTreeWidgetItem *properties = Item(u"Properties"_s);
    ASSERT_EQ(properties->childCount(), 3);
    EXPECT_EQ(properties->child(0)->text(0), u"Max property"_s);
    EXPECT_EQ(properties->child(1)->text(0), u"Value property"_s);
    EXPECT_EQ(properties->child(2)->text(0), u"Min property"_s);
    // The same nodes stay selected.
    EXPECT_TRUE(properties->child(1)->isSelected());
    EXPECT_TRUE(properties->child(2)->isSelected());
    // The selection survived the move, so MoveUp acts on the same two nodes.
    Run(u"MoveUp1");
    // The view is filled again after every edit.
    properties = Item(u"Properties"_s);
    EXPECT_EQ(properties->child(0)->text(0), u"Value property"_s);
    EXPECT_EQ(properties->child(1)->text(0), u"Min property"_s);
}

TEST_F(ContentsPage, DraggingSeveralNodesDropsThemWhereTheMouseIs)
{
    Click(u"Reset method"_s);
    Click(u"SetRange method"_s, Qt::ControlModifier);
    QTreeWidgetItem *events = Item(u"Events"_s);
    const QRect label = tree->visualItemRect(events);
    // A point 4 px inside the left edge of Events's label drops the selection into Events, after
    // its existing child, in the order selected.
    ASSERT_TRUE(tree->DropAt(QPoint(label.left() + 4, label.center().y())));
    events = Item(u"Events"_s);
    ASSERT_EQ(events->childCount(), 3);
    EXPECT_EQ(events->child(1)->text(0), u"Reset method"_s);
    EXPECT_EQ(events->child(2)->text(0), u"SetRange method"_s);
    EXPECT_EQ(Item(u"Methods"_s)->childCount(), 0);

    // Left of a node: before it.
    Click(u"Format method"_s);
    QTreeWidgetItem *introduction = Item(u"Introduction"_s);
    const QRect rect = tree->visualItemRect(introduction);
    // A point 4 px left of the label drops the node before Introduction, as the first child of
    // Gauges Library.
    ASSERT_TRUE(tree->DropAt(QPoint(rect.left() - 4, rect.center().y())));
    EXPECT_EQ(Item(u"Gauges Library"_s)->child(0)->text(0), u"Format method"_s);
    // Never into its own subtree.
    Click(u"Reference"_s);
    const QRect inside = tree->visualItemRect(Item(u"Properties"_s));
    // The return value is not checked; what matters is that Reference stays at the top level.
    tree->DropAt(QPoint(inside.left() + 4, inside.center().y()));
    EXPECT_EQ(Item(u"Reference"_s)->parent(), nullptr);
    EXPECT_TRUE(window->Model().ContentsModified());
}

TEST_F(ContentsPage, TreeEditsSurviveAPasteAndAnUndo)
{
    Click(u"Getting Started"_s);
    page->ItemPanel()->edTitle()->setFocus();
    page->ItemPanel()->edTitle()->selectAll();
    // Typing renames the tree node at once, but the document entry keeps its old title until the
    // tree is written back.
    QTest::keyClicks(page->ItemPanel()->edTitle(), u"First Steps"_s);
    EXPECT_NE(Item(u"First Steps"_s), nullptr);
    EXPECT_EQ(window->Doc()->Contents()->Items(2)->Title(), u"Getting Started"_s);

    // Copying and pasting topics rebuilds every view from the document.
    window->PageControl()->setCurrentWidget(window->TopicsPage());
    QListWidget *list = window->TopicsPage()->lbTopics();
    // Clicking the first topic selects it; copying and pasting it makes 21 topics, and the rename
    // has reached the document by then.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    Run(u"CopyTopics1");
    Run(u"PasteTopics1");
    EXPECT_EQ(window->Doc()->Topics()->Count(), 21);
    EXPECT_EQ(window->Doc()->Contents()->Items(2)->Title(), u"First Steps"_s);
    ASSERT_NE(Item(u"First Steps"_s), nullptr);

    // Undoing the paste keeps the rename; undoing once more takes it back.
    Run(u"UndoTopicChange1");
    EXPECT_EQ(window->Doc()->Topics()->Count(), 20);
    EXPECT_NE(Item(u"First Steps"_s), nullptr);
    Run(u"UndoTopicChange1");
    EXPECT_NE(Item(u"Getting Started"_s), nullptr);
    EXPECT_EQ(Item(u"First Steps"_s), nullptr);
}

TEST_F(ContentsPage, UndoTakesBackTreeEditsNotYetWritten)
{
    Click(u"Events"_s);
    Run(u"Promote1");
    Run(u"Demote1");
    // The tree edits never reached the document, so its undo stack is empty, yet Undo Topic Change
    // must be enabled.
    ASSERT_TRUE(window->Model().UndoStack().IsEmpty());
    Run(u"UndoTopicChange1");
    EXPECT_FALSE(window->Model().ContentsModified());
    // Undo restores Events under TGauge component, at index 12 and level 3 in the document.
    EXPECT_EQ(Item(u"Events"_s)->parent(), Item(u"TGauge component"_s));
    EXPECT_EQ(window->Doc()->Contents()->Items(12)->Title(), u"Events"_s);
    EXPECT_EQ(window->Doc()->Contents()->Items(12)->Level(), 3);
}

TEST_F(ContentsPage, ClearAndDeleteParentOnlyCanBeUndone)
{
    Click(u"Reference"_s);
    Run(u"DeleteParentOnly1");
    // Deleting the parent only leaves an entry with an empty title at index 3, and its children
    // stay under it.
    EXPECT_EQ(window->Doc()->Contents()->Items(3)->Title(), QString());
    EXPECT_EQ(Item(u"TGauge component"_s)->parent()->text(0), QString());
    Run(u"Clear1");
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(window->Doc()->Contents()->Count(), 0);
    EXPECT_TRUE(window->Model().IsModified());

    window->PageControl()->setCurrentWidget(window->TopicsPage());
    // Undo is run from the Topics page. The first undo brings back all 20 entries with the blank
    // title; the second brings back Reference.
    Run(u"UndoTopicChange1");
    EXPECT_EQ(window->Doc()->Contents()->Count(), 20);
    EXPECT_EQ(window->Doc()->Contents()->Items(3)->Title(), QString());
    Run(u"UndoTopicChange1");
    EXPECT_EQ(window->Doc()->Contents()->Items(3)->Title(), u"Reference"_s);
    ASSERT_NE(Item(u"Reference"_s), nullptr);
}

TEST_F(ContentsPage, DeleteRemovesTheSelectedSubtreesOnceTheTreeIsWritten)
{
    Click(u"Properties"_s);
    Click(u"Min property"_s, Qt::ControlModifier);
    Run(u"DeleteTOCItems1");
    // Min property lies inside Properties, so the two selections remove four entries, not five:
    // the file goes from 20 lines to 16.
    EXPECT_EQ(Item(u"Min property"_s), nullptr);
    // The entries stay in the document until the tree is written back.
    EXPECT_EQ(window->Doc()->Contents()->Count(), 20);
    Save();
    EXPECT_EQ(ContentsOf(project).size(), 16);
    EXPECT_FALSE(ContentsOf(project).contains(u"4 Max property=Quill112"_s));
}

TEST_F(ContentsPage, AFailedWriteBackKeepsTheTreeModified)
{
    Click(u"Introduction"_s);
    Run(u"Promote1");
    TQuillmarkDoc &doc = *window->Doc();
    // The original handler is kept so that it can be restored for the second save.
    const auto handler = doc.OnAddContents;
    // Every add during the write-back throws, so the save stops with this message.
    doc.OnAddContents = [](TObject *, TQMContentsItem *) { throw Exception(u"no room"_s); };
    window->UpdateActions();
    window->Action(u"FileSave1"_s)->trigger();
    ASSERT_EQ(errors, QStringList{u"no room"_s});
    errors.clear();
    EXPECT_TRUE(window->Model().ContentsModified());
    // The tree keeps its edit: Introduction is still at the top level.
    EXPECT_EQ(Item(u"Introduction"_s)->parent(), nullptr);

    doc.OnAddContents = handler;
    Save();
    // After the handler is restored, the promoted Introduction is written last, at level 1.
    EXPECT_EQ(ContentsOf(project).last(), u"1 Introduction=Quill10"_s);
}

TEST_F(ContentsPage, InsertWorksOnAnEmptyTableOfContents)
{
    Run(u"FileNew1");
    window->PageControl()->setCurrentWidget(page);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    Run(u"InsertTOCItem1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"<new item>"_s);
    Run(u"InsertTOCItem1");
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    // An untitled project asks for a name on Save, and the hook returns New.qmp.
    window->OnAskFileName = [this](bool, const QString &) { return dir.filePath(u"New.qmp"_s); };
    Save();
    // Both inserted entries are level 1 with the "<new item>" text and no link.
    EXPECT_EQ(ContentsOf(dir.filePath(u"New.qmp"_s)), (QStringList{u"1 <new item>"_s, u"1 <new item>"_s}));
}

TEST_F(ContentsPage, SearchFocusesTheFirstMatchInTreeOrder)
{
    // Matching ignores case, so "PROP" finds Properties before any later "property" entry in tree
    // order.
    QTest::keyClicks(page->edSearch(), u"PROP"_s);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem(), Item(u"Properties"_s));
    // "PROPx" matches nothing, so no item is current.
    QTest::keyClicks(page->edSearch(), u"x"_s);
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(ContentsPage, TheSidePanelShowsAndSetsTopicAndWindow)
{
    TQuillmarkDoc &doc = *window->Doc();
    doc.WindowDefinitions()->Add(u"main=\"Main\",(0,0,100,100)"_s);
    doc.WindowDefinitions()->Add(u"side=\"Side\",(0,0,50,50)"_s);
    window->PageControl()->setCurrentWidget(window->TopicsPage());
    // Switching away and back refreshes the page, so the window list now has three entries for the
    // two definitions.
    window->PageControl()->setCurrentWidget(page);
    ASSERT_EQ(page->ItemPanel()->cbWindow()->count(), 3);

    Click(u"Introduction"_s);
    EXPECT_EQ(page->ItemPanel()->edTitle()->text(), u"Introduction"_s);
    EXPECT_EQ(page->ItemPanel()->cbTopic()->currentText(), u"Gauges Library (10)"_s);
    EXPECT_EQ(page->ItemPanel()->cbWindow()->currentIndex(), 0);
    // Clicking an entry also sets the document's ContentIndex to that entry's index, 1.
    EXPECT_EQ(doc.ContentIndex(), 1);

    const int gettingStarted = page->ItemPanel()->cbTopic()->findText(u"Getting Started (20)"_s);
    ASSERT_GE(gettingStarted, 0);
    page->ItemPanel()->cbTopic()->setCurrentIndex(gettingStarted);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would emit it.
    emit page->ItemPanel()->cbTopic()->activated(gettingStarted);
    page->ItemPanel()->cbWindow()->setCurrentIndex(2);
    emit page->ItemPanel()->cbWindow()->activated(2);
    // The link becomes the topic ID, then ">" and the window name: "Quill20>side".
    EXPECT_EQ(doc.Contents()->Items(1)->Link(), u"Quill20>side"_s);

    // Title order when "ID" is off.
    page->ItemPanel()->cbID()->setChecked(false);
    QStringList entries;
    for (int i = 0; i < page->ItemPanel()->cbTopic()->count(); ++i)
        entries << page->ItemPanel()->cbTopic()->itemText(i);
    QStringList sorted = entries;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(entries, sorted);
    EXPECT_NE(entries.first(), u"Gauges Library (10)"_s);
    Save();
    // The saved line keeps both the new topic and the window.
    EXPECT_EQ(ContentsOf(project).value(1), u"2 Introduction=Quill20>side"_s);
}

TEST_F(ContentsPage, CopiedEntriesPasteAfterTheChosenOne)
{
    Click(u"Min property"_s);
    Click(u"Max property"_s, Qt::ControlModifier);
    Run(u"CopyTOCItems1");
    // Copying alone does not mark the document as changed.
    EXPECT_FALSE(window->Doc()->Modified());
    Click(u"Events"_s);
    Run(u"PasteTOC1");
    // The two copies are added: 20 entries become 22, and both go under Events after its existing
    // child.
    EXPECT_EQ(window->Doc()->Contents()->Count(), 22);
    ASSERT_EQ(Item(u"Events"_s)->childCount(), 3);
    EXPECT_NE(Item(u"Min property"_s, 1), nullptr);
    EXPECT_NE(Item(u"Max property"_s, 1), nullptr);
}

TEST_F(ContentsPage, SortAndTheContextMenu)
{
    Click(u"Properties"_s);
    Run(u"SortChildren1");
    QTreeWidgetItem *properties = Item(u"Properties"_s);
    EXPECT_EQ(properties->child(0)->text(0), u"Max property"_s);
    EXPECT_EQ(properties->child(1)->text(0), u"Min property"_s);
    EXPECT_EQ(properties->child(2)->text(0), u"Value property"_s);
    Click(u"Reference"_s);
    // Sorts every level below Reference, not only its direct children.
    Run(u"SortDescendants1");
    EXPECT_EQ(Item(u"TGauge component"_s)->child(0)->text(0), u"Events"_s);
    EXPECT_EQ(Item(u"TGaugeScale class"_s)->child(0)->text(0), u"Methods"_s);
    Run(u"Collapse1");
    EXPECT_FALSE(Item(u"Reference"_s)->isExpanded());
    Run(u"Expand1");
    EXPECT_TRUE(Item(u"Reference"_s)->isExpanded());
    QStringList captions;
    for (QAction *action : page->ContextMenu()->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_EQ(captions,
              (QStringList{u"&Expand"_s, u"&Collapse"_s, u"E&xpand All"_s, u"C&ollapse All"_s, u"&Delete"_s,
                           u"Delete &Parent Only"_s, u"Clear"_s, u"Sort Children"_s, u"Sort Descendants"_s}));
}

TEST_F(ContentsPage, AnEntryDeletedBehindThePagesBackIsNotWrittenThroughTheTree)
{
    Click(u"Getting Started"_s);
    Run(u"Promote1");
    // Deletes Introduction from the document directly, while the promoted tree edit is still
    // pending.
    window->Doc()->Contents()->Delete(1);
    Save();
    QStringList expected = original;
    // Removing index 1 twice drops the deleted Introduction and the old place of Getting Started.
    // The promoted Getting Started goes to the end at level 1, and the deleted entry is not
    // written again.
    expected.removeAt(1);
    expected.removeAt(1);
    expected.append(u"1 Getting Started=Quill20"_s);
    EXPECT_EQ(ContentsOf(project), expected);
}
