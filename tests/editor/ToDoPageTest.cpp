// The to-do page over a to-do list: entries per to-do and field, the
// commands, grouping, and edits and deletes that reach exactly the to-do
// chosen, also below elements the editor does not know.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/ToDoPage.h"
#include "inspector/PvItemList.h"
#include "inspector/PvItemListEditor.h"
#include "todo/QMTToDo.h"

#include <QAction>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Three to-dos: the first two carry an Extra element, one the page does not know, placed before
// Text; the third has a status and a priority outside the pick lists.
const QByteArray NestedXml = "<?xml version=\"1.0\"?>\n<ToDos>"
                             "<ToDo Status=\"ToDo\" Priority=\"High\"><Extra><Note>first</Note></Extra>"
                             "<Text>one</Text></ToDo>"
                             "<ToDo Status=\"Done\" Priority=\"Low\"><Extra><Note>second</Note></Extra>"
                             "<Text>two</Text></ToDo>"
                             "<ToDo Status=\"Odd\" Priority=\"Urgent\"><Text>three</Text></ToDo>"
                             "</ToDos>\n";

// One name per row: category headings in brackets, any other row by its value, which for a to-do
// entry is its text.
QStringList RowNames(const TPvItemList &list)
{
    QStringList names;
    for (const TPvItemProp *row : list.Rows())
        names << (row->Category() ? u"["_s + row->Name() + u"]"_s : row->Value());
    return names;
}

} // namespace

class ToDoPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = ParseToDoList(NestedXml, u"test"_s);
        page.OnToDosModified = [this] { ++modified; };
        // The page edits this same list object, so the tests read their results from list.
        page.RefreshToDos(list);
    }

    TPvItemList &Items() { return *page.oiTodos()->List(); }

    TXMLToDoListType list;
    TToDoPage page;
    // Counts the calls of OnToDosModified.
    int modified = 0;
};

TEST_F(ToDoPage, OneEntryPerToDoWithItsFields)
{
    // One top entry per to-do, with the to-do's Text as its value.
    ASSERT_EQ(Items().Items()->Count(), 3);
    const TPvItemProp *first = Items().Items()->Items(0);
    EXPECT_EQ(first->Name(), u"ToDo"_s);
    EXPECT_EQ(first->Value(), u"one"_s);
    EXPECT_EQ(first->Tag(), 1);
    EXPECT_EQ(Items().FindItem(u"ToDo.Status"_s)->EditStyle(), esPickList);
    // The grid asks for a drop-down by the entry's path, not its name.
    EXPECT_EQ(Items().PickListOf(Items().FindItem(u"ToDo.Status"_s)), (QStringList{u"ToDo"_s, u"Done"_s}));
    // Extra.Note comes from an unknown element and has no pick list.
    EXPECT_EQ(Items().PickListOf(Items().FindItem(u"ToDo.Extra.Note"_s)), QStringList());
    EXPECT_EQ(Items().FindItem(u"ToDo.Extra.Note"_s)->Value(), u"first"_s);
    EXPECT_EQ(TToDoEntries::PickList(u"Priority"_s),
              (QStringList{u"None"_s, u"Low"_s, u"Normal"_s, u"High"_s, u"Very High"_s}));
}

TEST_F(ToDoPage, AnEditBelowAnUnknownElementChangesThatToDoOnly)
{
    // The Note under Extra of the second to-do; the first to-do has an entry with the same path,
    // so the edit must reach its to-do through the entry and not through the path.
    TPvItemProp *secondNote = Items().Items()->Items(1)->Items()->Find(u"Extra"_s)->Items()->Find(u"Note"_s);
    ASSERT_NE(secondNote, nullptr);
    ASSERT_TRUE(Items().CommitValue(secondNote, 0, u"changed"_s));
    EXPECT_EQ(modified, 1);
    // Only the second to-do's Extra changed; the first keeps "first" and its text.
    EXPECT_EQ(list.Item(0).Element().firstChildElement(u"Extra"_s).text(), u"first"_s);
    EXPECT_EQ(list.Item(1).Element().firstChildElement(u"Extra"_s).text(), u"changed"_s);
    EXPECT_EQ(list.Item(0).Text(), u"one"_s);

    TPvItemProp *secondText = Items().Items()->Items(1)->Items()->Find(u"Text"_s);
    ASSERT_TRUE(Items().CommitValue(secondText, 0, u"two!"_s));
    EXPECT_EQ(list.Item(1).Text(), u"two!"_s);
    // A change of Text also updates the to-do's top entry.
    EXPECT_EQ(Items().Items()->Items(1)->Value(), u"two!"_s);
}

TEST_F(ToDoPage, DeletingWithANestedSubEntryCurrentDeletesThatToDo)
{
    // The current entry sits two levels below the second to-do.
    Items().SetCurrentItem(Items().Items()->Items(1)->Items()->Find(u"Extra"_s)->Items()->Find(u"Note"_s), 0);
    ASSERT_TRUE(page.CanDeleteToDo());
    page.DeleteToDo();
    // The second to-do is gone, the entries follow, and one modification is reported.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(0).Text(), u"one"_s);
    EXPECT_EQ(list.Item(1).Text(), u"three"_s);
    EXPECT_EQ(Items().Items()->Count(), 2);
    EXPECT_EQ(modified, 1);
}

TEST_F(ToDoPage, NewAndClear)
{
    // One to-do without a topic, then one with topic 42; new to-dos take priority Normal.
    page.NewToDo(std::nullopt);
    page.NewToDo(42);
    ASSERT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.Item(3).HasTopic());
    EXPECT_EQ(list.Item(4).Topic(), 42);
    EXPECT_EQ(list.Item(4).Priority(), u"Normal"_s);
    EXPECT_EQ(Items().Items()->Count(), 5);
    page.ClearToDos();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Items().Items()->Count(), 0);
    // Two new to-dos and one clear make three notifications.
    EXPECT_EQ(modified, 3);
}

TEST_F(ToDoPage, GroupingPutsTheFixedHeadingsFirstAndFollowsEdits)
{
    page.SetCategorizeBy(TToDoPage::cbPriority);
    // The five pick-list priorities come first and in that order, even with no to-dos under them;
    // Urgent, which is not in the list, gets its heading after them.
    EXPECT_EQ(RowNames(Items()), (QStringList{u"[None]"_s, u"[Low]"_s, u"two"_s, u"[Normal]"_s, u"[High]"_s,
                                              u"one"_s, u"[Very High]"_s, u"[Urgent]"_s, u"three"_s}));
    TPvItemProp *priority = Items().FindItem(u"ToDo.Priority"_s);
    ASSERT_NE(priority, nullptr);
    const QString text = priority->Parent()->Value();
    ASSERT_TRUE(Items().CommitValue(priority, 0, u"None"_s));
    // After the commit the rows are regrouped, and that to-do now stands under None.
    EXPECT_EQ(RowNames(Items()).mid(0, 2), (QStringList{u"[None]"_s, text}));

    page.SetCategorizeBy(TToDoPage::cbStatus);
    EXPECT_EQ(RowNames(Items()).mid(0, 4), (QStringList{u"[Done]"_s, u"two"_s, u"[ToDo]"_s, u"one"_s}));
    page.SetCategorizeBy(TToDoPage::cbNone);
    // Ungrouped, the to-dos appear in list order.
    EXPECT_EQ(RowNames(Items()), (QStringList{u"one"_s, u"two"_s, u"three"_s}));
}

TEST(ToDoWindow, ClearedToDosStayClearedAfterSave)
{
    QTemporaryDir dir;
    const QString project = CopyProject(dir, u"Lib.qmp"_s);
    // A to-do file with one entry beside the project.
    WriteBytes(ToDoFileName(project), ToDoXml(u"old"_s));
    TfrmQuillmarkAppMain window(dir.filePath(u"QMTPreferences.txt"_s));
    window.OnShowError = [](const QString &message) { ADD_FAILURE() << message.toStdString(); };
    ASSERT_TRUE(window.Model().OpenFile(project));
    window.UpdateActions();
    ASSERT_TRUE(window.Action(u"ClearToDos1"_s)->isEnabled());
    window.Action(u"ClearToDos1"_s)->trigger();
    window.UpdateActions();
    // Clearing makes Save available and leaves nothing to clear.
    EXPECT_TRUE(window.Action(u"FileSave1"_s)->isEnabled());
    EXPECT_FALSE(window.Action(u"ClearToDos1"_s)->isEnabled());
    window.Action(u"FileSave1"_s)->trigger();
    // The file written by the save holds no to-dos.
    EXPECT_EQ(ReadToDoFile(ToDoFileName(project)).Count(), 0);
}
