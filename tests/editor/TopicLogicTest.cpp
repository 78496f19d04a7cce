// The topic list, the history, the write-back and the topic commands' work
// on the document, without a window.

#include "EditorTestSupport.h"
#include "TopicTextSupport.h"

#include "editor/TopicEdits.h"
#include "editor/TopicHistory.h"
#include "editor/TopicList.h"
#include "richtext/RichTextBuffer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString PlainOf(const TQMTopic &topic)
{
    // Turns the \r in the plain text into \n, so expected texts can be written with \n.
    return PlainText(topic.Text()->ToQStringList()).replace(u'\r', u'\n');
}

// Adds a topic with a number and, when one is given, a title.
TQMTopic *AddTopic(TQuillmarkDoc &doc, int number, const QString &title = {})
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    if (!title.isEmpty())
        topic->SetTitle(title);
    return topic;
}

class TopicLogic : public ::testing::Test
{
protected:
    TQuillmarkDoc doc;
};

} // namespace

TEST_F(TopicLogic, EntryTextAndOrder)
{
    TQMTopic *big = AddTopic(doc, 1000000, u"Big"_s);
    TQMTopic *small = AddTopic(doc, 200000, u"alpha"_s);
    TQMTopic *tiny = AddTopic(doc, 7, u"Beta"_s);
    tiny->SetStatus(u"Writing"_s);
    // Numbers are padded to six digits; the status follows in parentheses only when asked for.
    EXPECT_EQ(TopicListText(*tiny, true), u"000007 Beta (Writing)"_s);
    EXPECT_EQ(TopicListText(*tiny, false), u"000007 Beta"_s);
    // A seven-digit number is shown in full.
    EXPECT_EQ(TopicListText(*big, false), u"1000000 Big"_s);

    // Seven digits follow six, although their text sorts first.
    EXPECT_EQ(SortedTopicList(*doc.Topics(), TTopicSortMode::ByID),
              (std::vector<TQMTopic *>{tiny, small, big}));
    // By title without regard to case: alpha, Beta, Big.
    EXPECT_EQ(SortedTopicList(*doc.Topics(), TTopicSortMode::ByTitle),
              (std::vector<TQMTopic *>{small, tiny, big}));

    const std::vector<TQMTopic *> byID{tiny, small};
    // Big, 1000000, goes after both entries in a list sorted by number.
    EXPECT_EQ(TopicListInsertPosition(byID, big, TTopicSortMode::ByID), 2);
    // 7 goes before 200000.
    EXPECT_EQ(TopicListInsertPosition({small, big}, tiny, TTopicSortMode::ByID), 0);
    EXPECT_EQ(TopicListInsertPosition({small, big}, tiny, TTopicSortMode::ByTitle), 2);
}

TEST_F(TopicLogic, Search)
{
    const std::vector<TQMTopic *> byID{AddTopic(doc, 10, u"Apple"_s), AddTopic(doc, 20, u"banana"_s),
                                       AddTopic(doc, 30, u"Cherry"_s)};
    struct Case
    {
        QString text;
        TTopicSortMode mode;
        int expected;
    };
    // By number, the trimmed search text is read as a number and the first entry at or above it is
    // found; -1 comes when the number is above all entries or the text is no number. By title, "b"
    // and "CH" reach banana and Cherry regardless of case, "d" goes past every title, and empty
    // text gives the first entry.
    const Case cases[] = {
        {u"15"_s, TTopicSortMode::ByID, 1},    {u" 20 "_s, TTopicSortMode::ByID, 1},
        {u"0"_s, TTopicSortMode::ByID, 0},     {u"31"_s, TTopicSortMode::ByID, -1},
        {u"2x"_s, TTopicSortMode::ByID, -1},   {u""_s, TTopicSortMode::ByID, -1},
        {u"b"_s, TTopicSortMode::ByTitle, 1},  {u"CH"_s, TTopicSortMode::ByTitle, 2},
        {u"d"_s, TTopicSortMode::ByTitle, -1}, {u""_s, TTopicSortMode::ByTitle, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(SearchTopicList(byID, c.text, c.mode), c.expected);
    }
}

TEST_F(TopicLogic, ListSelectionReachesTheFlagsWithoutCountingAsAnEdit)
{
    const std::vector<TQMTopic *> entries{AddTopic(doc, 10), AddTopic(doc, 20), AddTopic(doc, 30)};
    // Cleared so the last check can show that selecting does not mark the document modified.
    doc.SetModified(false);
    // A plain click on the second entry.
    EXPECT_EQ(ApplyListSelection(doc, entries, {false, true, false}, 1), 1);
    EXPECT_TRUE(entries[1]->Selected());
    EXPECT_EQ(doc.Topics()->SelectedCount(), 1);
    // Shift-click moving a selection of two: the counts agree, the topics
    // differ, and no flag may be left behind (Delete would delete it).
    entries[0]->SetSelected(true);
    doc.SetModified(false);
    // Rows 1 and 2 now; topic 10's flag, set by hand above, must be cleared, though the selected
    // count is 2 either way.
    EXPECT_EQ(ApplyListSelection(doc, entries, {false, true, true}, 2), 2);
    EXPECT_FALSE(entries[0]->Selected());
    EXPECT_TRUE(entries[2]->Selected());
    // Ctrl-click deselecting the focused entry: the first selected is the target.
    EXPECT_EQ(ApplyListSelection(doc, entries, {false, false, true}, 1), 2);
    EXPECT_EQ(doc.Topics()->SelectedCount(), 1);
    EXPECT_FALSE(entries[0]->Selected());
    EXPECT_FALSE(entries[1]->Selected());
    EXPECT_TRUE(entries[2]->Selected());
    // With nothing selected the result is -1 and no flag is left.
    EXPECT_EQ(ApplyListSelection(doc, entries, {false, false, false}, 2), -1);
    EXPECT_EQ(doc.Topics()->SelectedCount(), 0);
    EXPECT_FALSE(doc.Modified());
}

TEST(TopicHistory, BackAndForwardAroundAFollowedLink)
{
    TTopicHistory history;
    EXPECT_FALSE(history.CanBack());
    // In topic 10 at caret 5 a link to 20 is followed.
    history.Push(10, 5);
    EXPECT_TRUE(history.CanBack());
    // Back is given the current topic and caret, so Forward can return to them.
    const TTopicHistoryItem *back = history.Back(20, 7);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TopicID, 10);
    EXPECT_EQ(back->SelStart, 5);
    EXPECT_TRUE(history.CanForward());
    TTopicHistoryItem forward;
    ASSERT_TRUE(history.Forward(forward));
    EXPECT_EQ(forward.TopicID, 20);
    EXPECT_EQ(forward.SelStart, 7);
    EXPECT_FALSE(history.CanForward());
    EXPECT_EQ(history.Count(), 1);

    // Following a link from a topic reached by Back drops what lay ahead.
    history.Back(20, 7);
    // A Push after Back clears the forward part.
    history.Push(10, 1);
    EXPECT_FALSE(history.CanForward());
    EXPECT_EQ(history.Count(), 1);

    // The only entry is the current topic: Back has nowhere to go.
    TTopicHistory single;
    single.Add(10, 0);
    EXPECT_TRUE(single.CanBack());
    // Back from topic 10, when the only entry is topic 10 itself, gives nothing, though CanBack is
    // true.
    EXPECT_EQ(single.Back(10, 0), nullptr);

    // The index is clamped to the last entry; deleting the only entry leaves -1.
    single.SetItemIndex(5);
    EXPECT_EQ(single.ItemIndex(), 0);
    single.Delete(0);
    EXPECT_EQ(single.ItemIndex(), -1);
}

TEST(TopicHistory, DropDownListsAndChoices)
{
    TTopicHistory history;
    history.Push(10, 0);
    history.Push(20, 0);
    history.Push(30, 0);
    // Current topic 40, beyond the history.
    EXPECT_EQ(history.BackList(40), (std::vector<int>{2, 1, 0}));
    // When the current topic is the last entry, that entry is left out.
    EXPECT_EQ(history.BackList(30), (std::vector<int>{1, 0}));
    // Choosing entry 0 from topic 40 at caret 3 jumps to topic 10 and adds 40 at the end, which
    // the forward list then offers along with 20 and 30.
    const TTopicHistoryItem *chosen = history.Choose(0, 40, 3);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->TopicID, 10);
    EXPECT_EQ(history.ForwardList(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(history.Items(3).TopicID, 40);
}

TEST_F(TopicLogic, HistoryRemembersNumbersAcrossADelete)
{
    AddTopic(doc, 10, u"Ten"_s);
    AddTopic(doc, 20, u"Twenty"_s);
    AddTopic(doc, 30, u"Thirty"_s);
    TTopicHistory history;
    history.Push(30, 0);
    // Deletes topic 10, so topic 30 moves from index 2 to index 1.
    doc.Topics()->Delete(0);
    const TTopicHistoryItem *back = history.Back(20, 0);
    ASSERT_TRUE(back);
    // The history keeps topic numbers, so it still finds 30 at its new index.
    EXPECT_EQ(doc.Topics()->IndexOfTopicID(back->TopicID), 1);
    EXPECT_EQ(TTopicHistory::DisplayName(&doc, *back), u"Thirty"_s);
    // Without a document only the number can be shown.
    EXPECT_EQ(TTopicHistory::DisplayName(nullptr, *back), u"30"_s);
}

TEST_F(TopicLogic, InsertNumbers)
{
    TQuillmarkDoc empty;
    // The first topic of an empty document gets number 0.
    EXPECT_EQ(InsertTopic(empty)->TopicID(), 0);

    AddTopic(doc, 10);
    AddTopic(doc, 20);
    AddTopic(doc, 30);
    doc.SetTopicIncrement(10);
    doc.SetTopicIndex(1);
    TQMTopic *inserted = InsertTopic(doc);
    // With increment 10 after 10, 20 and 30, the new topic is 40 and goes at the end, though topic
    // 20 is current.
    EXPECT_EQ(inserted->TopicID(), 40);
    EXPECT_EQ(inserted->Index(), 3);
    doc.Topics()->Delete(3);
    doc.SetTopicGridEnabled(true);
    doc.SetTopicGrid(25);
    doc.SetTopicIndex(2);
    // With the grid on at 25 and topic 30 both current and highest, the number is 50, the next
    // multiple of 25 above 30.
    EXPECT_EQ(InsertTopic(doc)->TopicID(), 50);
}

TEST_F(TopicLogic, DeleteChoosesTheNextUnselectedTopic)
{
    for (int number : {10, 20, 30, 40})
        AddTopic(doc, number);
    // Selects exactly the given indexes and clears all the others.
    const auto select = [this](std::initializer_list<int> indexes) {
        for (int i = 0; i < doc.Topics()->Count(); ++i)
            doc.Topics()->Items(i)->SetSelected(std::find(indexes.begin(), indexes.end(), i) !=
                                                indexes.end());
    };
    select({1});
    doc.SetTopicIndex(1);
    // Deleting topic 20 moves on to 30, the next unselected topic after it.
    EXPECT_EQ(TopicAfterDelete(doc)->TopicID(), 30);
    // The last topics: the nearest earlier one.
    select({2, 3});
    doc.SetTopicIndex(3);
    // With the last two selected there is none after them, so the nearest earlier unselected
    // topic, 20, is chosen.
    EXPECT_EQ(TopicAfterDelete(doc)->TopicID(), 20);
    // Deletes the two selected topics and returns their count.
    EXPECT_EQ(DeleteSelectedTopics(doc), 2);
    EXPECT_EQ(doc.Topics()->Count(), 2);
    select({0, 1});
    doc.SetTopicIndex(0);
    // With every topic selected there is nothing to move to.
    EXPECT_EQ(TopicAfterDelete(doc), nullptr);
}

TEST_F(TopicLogic, WriteBackToSeveralTopicsKeepsWhatIsBeforeTheKeyword)
{
    TQMTopic *a = AddTopic(doc, 10);
    TQMTopic *b = AddTopic(doc, 20);
    TQMTopic *plain = AddTopic(doc, 30);
    a->Text()->AssignStrings(RtfOf(u"Intro A\nDescription old A"_s));
    b->Text()->AssignStrings(RtfOf(u"Intro B\nDescription old B"_s));
    plain->Text()->AssignStrings(RtfOf(u"No marker here"_s));

    TRichTextBuffer editor;
    TRichTextBuffer scratch;
    editor.LoadLines(a->Text()->ToQStringList());
    // The editor keeps only the part from the keyword on.
    CutToProtectedPart(editor, u"Description"_s, false);
    EXPECT_EQ(editor.Text(), u"Description old A"_s);
    editor.SetSelection(editor.Length(), 0);
    editor.SetSelText(u" new"_s);
    // A selection the write-back must leave where it is.
    editor.SetSelection(3, 2);

    TTopicEditTargets targets;
    targets.Topics = {a, b, plain};
    targets.Multi = true;
    targets.ProtectKeyword = u"Description"_s;
    // Each topic keeps its own text before the keyword and takes the edited part after it, so
    // topic b gets A's edited description.
    WriteBackTopicText(targets, editor, scratch);
    EXPECT_EQ(PlainOf(*a), u"Intro A\nDescription old A new"_s);
    EXPECT_EQ(PlainOf(*b), u"Intro B\nDescription old A new"_s);
    // Without the keyword the topic keeps its text and gets the edit after it.
    EXPECT_EQ(PlainOf(*plain), u"No marker hereDescription old A new"_s);
    EXPECT_EQ(editor.SelStart(), 3);
    EXPECT_EQ(editor.SelLength(), 2);

    // Appended with ProtectAll.
    editor.SetPlainText(u"Added"_s);
    targets.Topics = {a, b};
    // ProtectAll appends the editor's text to each topic's whole text.
    targets.ProtectAll = true;
    WriteBackTopicText(targets, editor, scratch);
    EXPECT_EQ(PlainOf(*b), u"Intro B\nDescription old A newAdded"_s);

    // One topic takes the whole text.
    editor.SetPlainText(u"Whole"_s);
    targets.Topics = {a};
    // A single topic gets the editor's text whole, though Multi and ProtectAll are still set from
    // above.
    WriteBackTopicText(targets, editor, scratch);
    EXPECT_EQ(PlainOf(*a), u"Whole"_s);
}

TEST(TopicUndo, RestoresTheSnapshotAndRunsItsCompanion)
{
    TScriptedView view;
    TAppMainModel model(view);
    view.Model = &model;
    model.Doc()->SetUndoStackSize(5);
    TQuillmarkDoc &doc = *model.Doc();
    doc.Topics()->Add()->SetTitle(u"Before"_s);
    // First snapshot, with the title Before.
    PushTopicSnapshot(model);
    doc.Topics()->Items(0)->SetTitle(u"After"_s);
    bool companionRan = false;
    // A second snapshot, with the title After, carries a function that runs when it is undone.
    model.UndoStack().Push(doc.Snapshot(), [&companionRan] { companionRan = true; });
    doc.Topics()->Items(0)->SetTitle(u"Last"_s);

    // Undo goes back to After, runs the companion, and leaves the document's events attached.
    EXPECT_TRUE(UndoTopicChange(model));
    EXPECT_EQ(doc.Topics()->Items(0)->Title(), u"After"_s);
    EXPECT_TRUE(companionRan);
    EXPECT_FALSE(model.DocEventsDetached());
    // Typed text is written first, so undo takes back that edit.
    view.TextModified = true;
    // The commit is counted once, and the state restored is the first snapshot, Before.
    EXPECT_TRUE(UndoTopicChange(model));
    EXPECT_EQ(view.TopicCommits, 1);
    EXPECT_EQ(doc.Topics()->Items(0)->Title(), u"Before"_s);
    // Nothing is left to undo.
    EXPECT_FALSE(UndoTopicChange(model));
}

TEST(TopicUndo, AnUndoAfterASaveLeavesTheProjectModified)
{
    TScriptedView view;
    TAppMainModel model(view);
    view.Model = &model;
    model.Doc()->SetUndoStackSize(5);
    TQuillmarkDoc &doc = *model.Doc();
    doc.Topics()->Add()->SetTitle(u"Before"_s);
    doc.SetModified(false);
    PushTopicSnapshot(model);
    doc.Topics()->Items(0)->SetTitle(u"Saved"_s);
    doc.SetModified(false); // as a save leaves it

    EXPECT_TRUE(UndoTopicChange(model));
    EXPECT_EQ(doc.Topics()->Items(0)->Title(), u"Before"_s);
    // The restored state differs from what was saved, so the project counts as modified again.
    EXPECT_TRUE(doc.Modified());
}
