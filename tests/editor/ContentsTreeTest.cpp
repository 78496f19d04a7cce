// The contents tree's working copy without a window: building from the
// document's entries, the edits, and flattening back into entries.

#include "editor/ContentsTree.h"
#include "EditorTestSupport.h"
#include "QtPrinters.h"
#include "TestHelpers.h"
#include "editor/TopicEdits.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One contents entry as Fill writes it into the document: title, level (1 is the top), and a link
// that stays empty unless given.
struct TEntry
{
    const char16_t *Title;
    int Level;
    const char16_t *Link = u"";
};

class ContentsTree : public ::testing::Test
{
protected:
    // Topics 10 and 20 are what the links "Quill10" and "Quill20" resolve to, so
    // Topics()->Items(0) and Items(1) are the topics the write-back tests expect.
    void SetUp() override
    {
        for (int number : {10, 20})
            doc.Topics()->Add()->SetTopicID(number);
    }

    // The document's contents are cleared first, so the loop cases in Promote, MoveUpAndDown and
    // Drops each start from exactly the listed entries before the tree is rebuilt from them.
    void Fill(std::initializer_list<TEntry> entries)
    {
        doc.Contents()->Clear();
        for (const TEntry &entry : entries) {
            TQMContentsItem *item = doc.Contents()->Add();
            item->SetTitle(QString::fromUtf16(entry.Title));
            item->SetLevel(entry.Level);
            item->SetLink(QString::fromUtf16(entry.Link));
        }
        tree.Build(*doc.Contents());
    }

    // One token per node in tree order: a dot per level below the top, then
    // the text, or "_" for a filler.
    QStringList Outline() const
    {
        // For entries A at level 1 and B at level 3 this gives "A", "._", "..B": the filler at
        // depth 1 stands for the missing level 2.
        QStringList outline;
        for (const TContentsNode *node : tree.Nodes())
            outline << QString(node->Depth(), u'.') + (node->IsFiller() ? u"_"_s : node->Text);
        return outline;
    }

    // Title:level per entry of the flattened tree.
    QStringList Flattened() const
    {
        // The flattening goes into a fresh list, not into the document, so the document's entries
        // stay as Fill left them.
        TQMContentsItems items;
        tree.FlattenInto(items);
        QStringList entries;
        for (int i = 0; i < items.Count(); ++i)
            entries << u"%1:%2"_s.arg(items.Items(i)->Title()).arg(items.Items(i)->Level());
        return entries;
    }

    // Returns the first node in tree order whose text matches. A missing name records a failure
    // but keeps the test running with nullptr, which is then handed to the tree method under test.
    TContentsNode *Node(const QString &text) const
    {
        for (TContentsNode *node : tree.Nodes()) {
            if (node->Text == text)
                return node;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    TQuillmarkDoc doc;
    TContentsTree tree;
};

} // namespace

TEST_F(ContentsTree, LevelGapsBecomeFillersAndFlattenBack)
{
    // E at level 4 straight after D at level 1 needs fillers at depths 1 and 2. Flattening skips
    // the fillers and gives each entry its original level back.
    Fill({{u"A", 1}, {u"B", 3}, {u"C", 2}, {u"D", 1}, {u"E", 4}});
    EXPECT_EQ(Outline(),
              (QStringList{u"A"_s, u"._"_s, u"..B"_s, u".C"_s, u"D"_s, u"._"_s, u".._"_s, u"...E"_s}));
    EXPECT_EQ(Flattened(), (QStringList{u"A:1"_s, u"B:3"_s, u"C:2"_s, u"D:1"_s, u"E:4"_s}));
}

TEST_F(ContentsTree, FlattenKeepsLinksWindowsAndUntitledEntries)
{
    // The part after ">" in "Quill10>main" is the window name, as the later WindowName check
    // shows. "NoSuchTopic" matches no topic but its link text must still survive flattening.
    Fill({{u"", 1, u"Quill10>main"}, {u"Broken", 2, u"NoSuchTopic"}});
    // An entry without a title shows its class name as display name; the
    // node must not turn that into the entry's title.
    EXPECT_EQ(tree.Nodes().front()->Text, QString());

    TQMContentsItems items;
    tree.FlattenInto(items);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Items(0)->Title(), QString());
    EXPECT_EQ(items.Items(0)->Link(), u"Quill10>main"_s);
    EXPECT_EQ(items.Items(1)->Link(), u"NoSuchTopic"_s);

    // Setting the flattened entries into the document resolves their links again: the first goes
    // to topic 10 in window "main", and the second stays unresolved.
    doc.SetContents(&items);
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(0));
    EXPECT_EQ(doc.Contents()->Items(0)->WindowName(), u"main"_s);
    EXPECT_FALSE(doc.Contents()->Items(1)->LinkResolved());
}

TEST_F(ContentsTree, Promote)
{
    struct Case
    {
        const char16_t *node;
        QStringList outline;
    };
    // Tree from Fill: A with children B and C, C over D over E, then F. B goes from depth 1 to the
    // top. D goes from depth 2 to the top and takes E with it. E goes from depth 3 to depth 1
    // after C's subtree. A is already at the top and stays where it is.
    const Case cases[] = {
        // The second level goes to the top, after the last top-level node.
        {u"B", {u"A"_s, u".C"_s, u"..D"_s, u"...E"_s, u"F"_s, u"B"_s}},
        // So does the third: two levels up.
        {u"D", {u"A"_s, u".B"_s, u".C"_s, u"F"_s, u"D"_s, u".E"_s}},
        {u"E", {u"A"_s, u".B"_s, u".C"_s, u"..D"_s, u".E"_s, u"F"_s}},
        {u"A", {u"A"_s, u".B"_s, u".C"_s, u"..D"_s, u"...E"_s, u"F"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.node).toStdString());
        Fill({{u"A", 1}, {u"B", 2}, {u"C", 2}, {u"D", 3}, {u"E", 4}, {u"F", 1}});
        const QStringList before = Outline();
        const bool changed = tree.Promote(Node(QString::fromUtf16(c.node)));
        EXPECT_EQ(Outline(), c.outline);
        // The result must be true exactly when the outline changed, so promoting A reports false.
        EXPECT_EQ(changed, before != c.outline);
    }
}

TEST_F(ContentsTree, DemoteHangsTheNodeUnderAFillerAndWritesItBelowThePreviousEntry)
{
    Fill({{u"A", 1}, {u"B", 1}, {u"C", 2}});
    // B's child C moves down along with B. The returned node is the new filler between A and B,
    // not A, so B is not written as a child of A in the tree. In the flattened entries, however,
    // B:2 directly follows A:1.
    TContentsNode *filler = tree.Demote(Node(u"B"_s));
    ASSERT_NE(filler, nullptr);
    EXPECT_TRUE(filler->IsFiller());
    EXPECT_EQ(Outline(), (QStringList{u"A"_s, u"_"_s, u".B"_s, u"..C"_s}));
    EXPECT_EQ(Flattened(), (QStringList{u"A:1"_s, u"B:2"_s, u"C:3"_s}));
}

TEST_F(ContentsTree, MoveUpAndDown)
{
    struct Case
    {
        const char *name;
        bool down;
        std::vector<const char16_t *> nodes;
        QStringList outline;
    };
    // In "apart", A and C each move down one place on their own: A passes B and C passes D.
    const Case cases[] = {
        {"first up", false, {u"A"}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"last down", true, {u"D"}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"one down", true, {u"B"}, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
        {"one up", false, {u"C"}, {u"A"_s, u"C"_s, u"B"_s, u"D"_s}},
        // Adjacent nodes move as a block, in their order, whatever the
        // order they were selected in.
        {"block down", true, {u"A", u"B"}, {u"C"_s, u"A"_s, u"B"_s, u"D"_s}},
        {"block down, selected backwards", true, {u"C", u"B"}, {u"A"_s, u"D"_s, u"B"_s, u"C"_s}},
        {"block up", false, {u"C", u"D"}, {u"A"_s, u"C"_s, u"D"_s, u"B"_s}},
        {"block at the top stays", false, {u"A", u"B"}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"block at the end stays", true, {u"C", u"D"}, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}},
        {"apart", true, {u"A", u"C"}, {u"B"_s, u"A"_s, u"D"_s, u"C"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill({{u"A", 1}, {u"B", 1}, {u"C", 1}, {u"D", 1}});
        std::vector<TContentsNode *> nodes;
        for (const char16_t *name : c.nodes)
            nodes.push_back(Node(QString::fromUtf16(name)));
        const QStringList before = Outline();
        // At an edge, MoveUp or MoveDown must report no change, just as it does for a block that
        // cannot move.
        const bool changed = c.down ? tree.MoveDown(nodes) : tree.MoveUp(nodes);
        EXPECT_EQ(Outline(), c.outline);
        EXPECT_EQ(changed, before != c.outline);
    }
}

TEST_F(ContentsTree, Drops)
{
    using TDrop = TContentsTree::TDrop;
    struct Case
    {
        const char *name;
        std::vector<const char16_t *> nodes;
        const char16_t *target;
        TDrop place;
        QStringList outline;
    };
    const QStringList unchanged{u"A"_s, u".B"_s, u"..C"_s, u"D"_s, u"E"_s};
    // "into" adds D as B's last child, after C. With a nullptr target and End, B goes to the end
    // with its child C. The last four cases are refused: each returns false and leaves the tree
    // unchanged.
    const Case cases[] = {
        {"into", {u"D"}, u"B", TDrop::Into, {u"A"_s, u".B"_s, u"..C"_s, u"..D"_s, u"E"_s}},
        {"before", {u"E"}, u"A", TDrop::Before, {u"E"_s, u"A"_s, u".B"_s, u"..C"_s, u"D"_s}},
        {"to the end", {u"B"}, nullptr, TDrop::End, {u"A"_s, u"D"_s, u"E"_s, u"B"_s, u".C"_s}},
        // Several nodes keep their order; a child of a dragged node goes
        // along inside its parent.
        {"several", {u"E", u"B", u"C"}, u"D", TDrop::Into, {u"A"_s, u"D"_s, u".B"_s, u"..C"_s, u".E"_s}},
        {"several before", {u"E", u"D"}, u"B", TDrop::Before, {u"A"_s, u".D"_s, u".E"_s, u".B"_s, u"..C"_s}},
        {"into its own subtree", {u"A"}, u"C", TDrop::Into, unchanged},
        {"onto itself", {u"A"}, u"A", TDrop::Into, unchanged},
        {"before its own child", {u"B"}, u"C", TDrop::Before, unchanged},
        {"nothing dragged", {}, u"A", TDrop::Into, unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill({{u"A", 1}, {u"B", 2}, {u"C", 3}, {u"D", 1}, {u"E", 1}});
        std::vector<TContentsNode *> nodes;
        for (const char16_t *name : c.nodes)
            nodes.push_back(Node(QString::fromUtf16(name)));
        TContentsNode *target = c.target ? Node(QString::fromUtf16(c.target)) : nullptr;
        // Drop's result must be true exactly when the outline differs from the starting one.
        EXPECT_EQ(tree.Drop(nodes, target, c.place), c.outline != unchanged);
        EXPECT_EQ(Outline(), c.outline);
    }
    // C starts at level 1 and lands as a child of B, which is at level 2. Flattening therefore
    // writes C at level 3.
    Fill({{u"A", 1}, {u"B", 2}, {u"C", 1}});
    tree.Drop({Node(u"C"_s)}, Node(u"B"_s), TDrop::Into);
    EXPECT_EQ(Flattened(), (QStringList{u"A:1"_s, u"B:2"_s, u"C:3"_s}));
}

TEST_F(ContentsTree, DeletingAParentWithOneOfItsChildrenDeletesEachOnce)
{
    Fill({{u"A", 1}, {u"B", 2}, {u"C", 2}, {u"D", 1}});
    // The result is 2, one for each selected node, with B counted once although it sits inside A.
    // A's other child C goes as well and is not counted.
    EXPECT_EQ(tree.Delete({Node(u"B"_s), Node(u"A"_s)}), 2);
    EXPECT_EQ(Outline(), (QStringList{u"D"_s}));
    // The entries stay in the document until the tree is written back.
    EXPECT_EQ(doc.Contents()->Count(), 4);
}

TEST_F(ContentsTree, InsertingIntoAnEmptyTreeAddsATopLevelNode)
{
    // With an empty tree there is no node to stand next to, so a nullptr reference makes the new
    // node a top-level one.
    Fill({});
    TQMContentsItem *item = doc.Contents()->Add();
    TContentsNode *node = tree.AddSibling(nullptr, u"<new item>"_s, item);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Outline(), (QStringList{u"<new item>"_s}));
    tree.AddSibling(node, u"second"_s, doc.Contents()->Add());
    EXPECT_EQ(Flattened(), (QStringList{u"<new item>:1"_s, u"second:1"_s}));
}

TEST_F(ContentsTree, SortChildrenAndDescendantsIgnoreCase)
{
    Fill({{u"Root", 1}, {u"beta", 2}, {u"z", 3}, {u"Y", 3}, {u"Alpha", 2}, {u"c", 2}});
    // Without descendants, only Root's own children are sorted, ignoring case: Alpha, beta, c. The
    // grandchildren z and Y keep their order. With descendants, Y also moves before z. c has no
    // children, so sorting it reports no change.
    EXPECT_TRUE(tree.SortChildren(Node(u"Root"_s), false));
    EXPECT_EQ(Outline(), (QStringList{u"Root"_s, u".Alpha"_s, u".beta"_s, u"..z"_s, u"..Y"_s, u".c"_s}));
    EXPECT_TRUE(tree.SortChildren(Node(u"Root"_s), true));
    EXPECT_EQ(Outline(), (QStringList{u"Root"_s, u".Alpha"_s, u".beta"_s, u"..Y"_s, u"..z"_s, u".c"_s}));
    EXPECT_FALSE(tree.SortChildren(Node(u"c"_s), true));
}

TEST_F(ContentsTree, SearchFindsTheFirstNodeContainingTheText)
{
    Fill({{u"Overview", 1}, {u"The introduction", 2}, {u"Introduction", 1}});
    // The search ignores case, matches substrings and returns the first hit in tree order. "intro"
    // therefore finds "The introduction" before "Introduction", and an empty search text finds
    // nothing.
    EXPECT_EQ(tree.Find(u"intro"_s), Node(u"The introduction"_s));
    EXPECT_EQ(tree.Find(u"VIEW"_s), Node(u"Overview"_s));
    EXPECT_EQ(tree.Find(u"missing"_s), nullptr);
    EXPECT_EQ(tree.Find(QString()), nullptr);
}

TEST_F(ContentsTree, EmptyingNodesClearsTheirEntriesButKeepsTheChildren)
{
    Fill({{u"A", 1, u"Quill10"}, {u"B", 2, u"Quill20"}});
    // Unlike Delete, emptying writes straight into A's document entry, clearing its title and
    // link. Its token becomes an empty string and not "_", so the node is not a filler, and B
    // stays under it.
    tree.EmptyNodes({Node(u"A"_s)});
    EXPECT_EQ(Outline(), (QStringList{QString(), u".B"_s}));
    EXPECT_EQ(doc.Contents()->Items(0)->Title(), QString());
    EXPECT_EQ(doc.Contents()->Items(0)->Link(), QString());
    EXPECT_EQ(doc.Contents()->Items(1)->Link(), u"Quill20"_s);
}

TEST_F(ContentsTree, EntriesGoneFromTheDocumentLeaveFillers)
{
    Fill({{u"A", 1}, {u"B", 2}, {u"C", 3}});
    // The tree is told to forget the entry before it is deleted from the document. B's node then
    // becomes a filler, so C keeps depth 2 and still flattens to level 3.
    tree.ForgetItem(doc.Contents()->Items(1));
    doc.Contents()->Delete(1);
    EXPECT_EQ(Outline(), (QStringList{u"A"_s, u"._"_s, u"..C"_s}));
    EXPECT_EQ(Flattened(), (QStringList{u"A:1"_s, u"C:3"_s}));
}

TEST_F(ContentsTree, WriteBackReplacesTheEntriesAndRebuilds)
{
    Fill({{u"A", 1, u"Quill10"}, {u"B", 1}, {u"C", 3, u"Quill20>side"}});
    // Demoting B puts it under a filler, and C with it, so C is written at level 4. The rebuilt
    // tree then shows C at depth 3 under a new filler. The renamed text reaches the title, and the
    // links still resolve to topics 10 and 20.
    tree.Demote(Node(u"B"_s));
    Node(u"A"_s)->Text = u"A2"_s;
    tree.WriteBack(doc);
    EXPECT_EQ(Outline(), (QStringList{u"A2"_s, u".B"_s, u".._"_s, u"...C"_s}));
    ASSERT_EQ(doc.Contents()->Count(), 3);
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(0));
    EXPECT_EQ(doc.Contents()->Items(2)->Topic(), doc.Topics()->Items(1));
    EXPECT_EQ(doc.Contents()->Items(2)->WindowName(), u"side"_s);
    // The nodes carry the document's entries again.
    EXPECT_EQ(tree.Nodes().front()->Item, doc.Contents()->Items(0));
}

TEST_F(ContentsTree, AFailedWriteBackLeavesTheTreeWholeForTheNextOne)
{
    // Before the write-back the tree is A, C, B. The hook throws on the second entry added, which
    // stops the write-back partway.
    Fill({{u"A", 1, u"Quill10"}, {u"B", 2}, {u"C", 1}});
    tree.Drop({Node(u"B"_s)}, nullptr, TContentsTree::TDrop::End);
    int adds = 0;
    doc.OnAddContents = [&adds](TObject *, TQMContentsItem *) {
        if (++adds == 2)
            throw Exception(u"disk on fire"_s);
    };
    EXPECT_EQ(ErrorOf([&] { tree.WriteBack(doc); }), u"disk on fire"_s);
    // After the error the tree still holds all three nodes in the same order. The second
    // write-back, with the hook removed, must therefore produce every entry, with its link and
    // resolved topic.
    EXPECT_EQ(Outline(), (QStringList{u"A"_s, u"C"_s, u"B"_s}));
    EXPECT_EQ(Flattened(), (QStringList{u"A:1"_s, u"C:1"_s, u"B:1"_s}));

    doc.OnAddContents = nullptr;
    tree.WriteBack(doc);
    ASSERT_EQ(doc.Contents()->Count(), 3);
    EXPECT_EQ(doc.Contents()->Items(0)->Link(), u"Quill10"_s);
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(0));
    EXPECT_EQ(doc.Contents()->Items(2)->Title(), u"B"_s);
}

// The command logic's side: when pending tree edits go into the document.
class ContentsWriteBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view keeps a pointer back to the model. The undo stack needs room for steps, and the
        // contents flag marks a pending tree edit. A commit title on the scripted view is what
        // makes a write-back record an undo step, as the ATreeTheDocumentHasAlreadyGivesNoUndoStep
        // case shows.
        model = std::make_unique<TAppMainModel>(view);
        view.Model = model.get();
        model->Doc()->SetUndoStackSize(10);
        model->SetContentsModified(true);
        view.ContentsCommitTitle = u"From the tree"_s;
    }

    TScriptedView view;
    std::unique_ptr<TAppMainModel> model;
};

TEST_F(ContentsWriteBack, PendingEditsGoInBeforeASnapshotAsAStepOfTheirOwn)
{
    // The snapshot first commits the pending tree edits, clearing the flag. The snapshot on top
    // holds the one entry written back. The write-back's step below it holds the document as it
    // was before, with no entries.
    PushTopicSnapshot(*model);
    EXPECT_EQ(view.ContentsCommits, 1);
    EXPECT_FALSE(model->ContentsModified());
    // The write-back's own step, then the snapshot that keeps the edit.
    ASSERT_EQ(model->UndoStack().Count(), 2);
    TQuillmarkDocStack::TUndoCompanion companion;
    EXPECT_EQ(model->UndoStack().Pop(companion)->Contents().Count(), 1);
    EXPECT_EQ(model->UndoStack().Pop(companion)->Contents().Count(), 0);
}

TEST_F(ContentsWriteBack, EditsGoInBeforeTheViewsAreEmptied)
{
    // Emptying the views must first commit the tree, or the pending edit would be lost. Events are
    // attached again so the model ends in its usual state.
    model->DetachDocEvents(true);
    EXPECT_EQ(view.ContentsCommits, 1);
    EXPECT_EQ(view.Clears, 1);
    EXPECT_EQ(model->Doc()->Contents()->Count(), 1);
    model->AttachDocEvents();
}

TEST_F(ContentsWriteBack, ATreeTheDocumentHasAlreadyGivesNoUndoStep)
{
    // With no commit title the commit still succeeds and clears the edit, but it records no undo
    // step.
    view.ContentsCommitTitle.reset();
    EXPECT_TRUE(model->CommitContentsEdits());
    EXPECT_EQ(view.ContentsCommits, 1);
    EXPECT_TRUE(model->UndoStack().IsEmpty());
}

TEST_F(ContentsWriteBack, AFailedWriteBackIsShownAndStaysPending)
{
    // The commit error is shown through the view and the edit stays pending. The document remains
    // modified, and a later commit with the error cleared succeeds.
    view.ContentsCommitError = u"no room"_s;
    EXPECT_FALSE(model->CommitContentsEdits());
    EXPECT_EQ(view.Errors, QStringList{u"no room"_s});
    EXPECT_TRUE(model->ContentsModified());
    EXPECT_TRUE(model->IsModified());
    view.ContentsCommitError.clear();
    EXPECT_TRUE(model->CommitContentsEdits());
    EXPECT_FALSE(model->ContentsModified());
}
