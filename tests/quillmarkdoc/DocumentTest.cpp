/*
 * Tests the document model's change notifications, construction defaults, Clear, Assign, Clone and
 * behaviour under awkward call sequences. Most tests build a document with Prepare, attach an
 * EventRecorder, run one operation, and compare the joined event names and the Modified flag with
 * a table row. The Assign and Clone tests check which settings travel with a copy, that copied
 * contents entries resolve to the copy's own topics, and that clones carry no handlers. The last
 * tests check that destruction raises no events and that re-entrant or stale-pointer sequences
 * keep the current topic index in range.
 */
#include "ModelTestSupport.h"
#include "QtPrinters.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// A document with topics 10 and 20, one contents entry "c" and the current
// topic and contents entry set, not modified.
void Prepare(TQuillmarkDoc &doc)
{
    AddTopics(doc, {10, 20});
    TQMContentsItem *entry = doc.Contents()->Add();
    entry->SetTitle(QStringLiteral("c"));
    entry->SetLink(QStringLiteral("Quill10"));
    // Clearing the flag last means the adds made in Prepare are not counted, so every row starts
    // unmodified.
    doc.SetModified(false);
}

// events is the expected recorder output, with names joined by spaces. modified is the flag
// expected after run.
struct EventCase
{
    const char *operation;
    std::function<void(TQuillmarkDoc &)> run;
    const char *events;
    bool modified;
};

TEST(DocumentEvents, EachChangeRaisesItsEventsAndMarksAsTheTableSays)
{
    // The table separates project edits from presentation changes. Deletes report DeleteTopic
    // twice and then a whole-list change. Renumbering reports the list and then the topic.
    // Selecting and editing statuses mark the document modified, status edits without any event.
    // Window definitions, recent files, font, current indices and the undo size raise events but
    // leave the document unmodified. Writing a field's own value, an out-of-range index or an
    // increment of 0 raises nothing.
    const EventCase cases[] = {
        {"add a topic", [](TQuillmarkDoc &d) { d.Topics()->Add(); }, "AddTopic(<new topic>) TopicChange(*)",
         true},
        {"change a topic field",
         [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetKeywords(QStringLiteral("k")); }, "TopicChange(T10)",
         true},
        {"set a topic field to its value",
         [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetTitle(QStringLiteral("T10")); }, "", false},
        {"edit a topic's text",
         [](TQuillmarkDoc &d) { d.Topics()->Items(0)->Text()->Add(QStringLiteral("x")); }, "TopicChange(T10)",
         true},
        {"delete a topic", [](TQuillmarkDoc &d) { d.Topics()->Delete(1); },
         "DeleteTopic(T20) DeleteTopic(T20) TopicChange(*)", true},
        {"renumber a topic into another place",
         [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetTopicID(30); }, "TopicChange(*) TopicChange(T10)",
         true},
        {"select a topic", [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetSelected(true); },
         "TopicChange(T10)", true},
        {"add a contents entry", [](TQuillmarkDoc &d) { d.Contents()->Add(); },
         "AddContents(TQMContentsItem) ContentsChange(*)", true},
        {"change a contents entry", [](TQuillmarkDoc &d) { d.Contents()->Items(0)->SetLevel(2); },
         "ContentsChange(c)", true},
        {"delete a contents entry", [](TQuillmarkDoc &d) { d.Contents()->Delete(0); },
         "DeleteContents(c) DeleteContents(c) ContentsChange(*)", true},
        {"add a macro", [](TQuillmarkDoc &d) { d.TextMacros()->Add(); },
         "AddMacro(TQMTextMacro) MacroChange(*)", true},
        {"change a macro", [](TQuillmarkDoc &d) { d.TextMacros()->Items(0)->SetBullet(true); },
         "MacroChange(*PopupLink)", true},
        {"change a status", [](TQuillmarkDoc &d) { d.Statuses()->Items(0)->SetText(QStringLiteral("x")); },
         "", true},
        {"change an option", [](TQuillmarkDoc &d) { d.Options()->SetTitle(QStringLiteral("t")); }, "Change",
         true},
        {"move the help window", [](TQuillmarkDoc &d) { d.Options()->HelpWindowPosition()->SetTop(1); },
         "Change", true},
        {"edit a web export field",
         [](TQuillmarkDoc &d) { d.Options()->WebExportOptions()->SetNext(QString()); }, "", false},
        {"add a contents link", [](TQuillmarkDoc &d) { d.ContentsLinks()->Add(QStringLiteral("l")); },
         "Change", true},
        {"add a contents index", [](TQuillmarkDoc &d) { d.ContentsIndices()->Add(QStringLiteral("i")); },
         "Change", true},
        {"add a window definition", [](TQuillmarkDoc &d) { d.WindowDefinitions()->Add(QStringLiteral("w")); },
         "WindowDefChange", false},
        {"add a recent file", [](TQuillmarkDoc &d) { d.RecentFiles()->AddFile(QStringLiteral("f.qmp")); },
         "RecentFilesChange", false},
        {"change the font", [](TQuillmarkDoc &d) { d.Font()->SetSize(20); }, "FontChange", false},
        {"set the current topic", [](TQuillmarkDoc &d) { d.SetTopicIndex(1); }, "Change", false},
        {"set the current topic out of range", [](TQuillmarkDoc &d) { d.SetTopicIndex(2); }, "", false},
        {"set the increment", [](TQuillmarkDoc &d) { d.SetTopicIncrement(5); }, "Change", false},
        {"set the increment to 0", [](TQuillmarkDoc &d) { d.SetTopicIncrement(0); }, "", false},
        {"set the current contents entry", [](TQuillmarkDoc &d) { d.SetContentIndex(0); }, "ContentChange",
         false},
        {"set the current contents entry out of range", [](TQuillmarkDoc &d) { d.SetContentIndex(1); }, "",
         false},
        {"set the undo stack size", [](TQuillmarkDoc &d) { d.SetUndoStackSize(-4); }, "UndoSizeChange",
         false},
        {"quiet settings",
         [](TQuillmarkDoc &d) {
             // Grid size, grid enabling, tool location and the link style change silently and do
             // not mark the document modified. Setting the grid twice includes the -1 case.
             d.SetTopicGrid(5);
             d.SetTopicGrid(-1);
             d.SetTopicGridEnabled(true);
             d.SetQMLocation(QStringLiteral("tool.exe"));
             d.SetUseDelphiLinks(true);
         },
         "", false},
        {"Changed", [](TQuillmarkDoc &d) { d.Changed(); }, "Change", true},
    };
    for (const EventCase &c : cases) {
        SCOPED_TRACE(c.operation);
        // Each row gets a fresh document so rows cannot share events or the modified state.
        TQuillmarkDoc doc;
        Prepare(doc);
        EventRecorder recorder(doc);
        c.run(doc);
        EXPECT_EQ(recorder.Joined(), QString::fromLatin1(c.events));
        EXPECT_EQ(doc.Modified(), c.modified);
    }
}

// Inside a bracket item changes are not reported one by one; ending the
// bracket reports the whole list once. Adds are reported at once.
TEST(DocumentEvents, UpdateBrackets)
{
    TQuillmarkDoc doc;
    AddTopics(doc, {10, 20, 30});
    EventRecorder recorder(doc);

    // In the nested brackets, the add is reported at once. The inner EndUpdate adds nothing, and
    // only the outer one reports a single TopicChange(*) for all three keyword edits.
    doc.Topics()->BeginUpdate();
    doc.Topics()->BeginUpdate();
    for (int i = 0; i < 3; ++i)
        doc.Topics()->Items(i)->SetKeywords(QStringLiteral("k"));
    doc.Topics()->Add();
    doc.Topics()->EndUpdate();
    EXPECT_EQ(recorder.Joined(), QStringLiteral("AddTopic(<new topic>)"));
    doc.Topics()->EndUpdate();
    EXPECT_EQ(recorder.Joined(), QStringLiteral("AddTopic(<new topic>) TopicChange(*)"));

    // Clearing reports each topic once, then the whole list once.
    recorder.events.clear();
    // The deletions run from the last topic to the first, starting with the topic just added.
    doc.Topics()->Clear();
    EXPECT_EQ(recorder.Joined(), QStringLiteral("DeleteTopic(<new topic>) DeleteTopic(T30) DeleteTopic(T20) "
                                                "DeleteTopic(T10) TopicChange(*)"));
}

TEST(Document, ConstructionDefaults)
{
    TQuillmarkDoc doc;
    // A new document starts with 12 text macros and 4 statuses. Its collections point back to it
    // as their document or owner.
    EXPECT_EQ(doc.Version(), 1.0f);
    EXPECT_EQ(doc.UndoStackSize(), 32);
    EXPECT_EQ(doc.ContentIndex(), -1);
    EXPECT_EQ(doc.TopicIndex(), -1);
    EXPECT_EQ(doc.TopicGrid(), 10);
    EXPECT_EQ(doc.TopicIncrement(), 1);
    EXPECT_FALSE(doc.TopicGridEnabled());
    EXPECT_FALSE(doc.UseDelphiLinks());
    EXPECT_EQ(doc.RecentFiles()->MaxCount(), 4);
    EXPECT_EQ(doc.Topics()->Count(), 0);
    EXPECT_EQ(doc.TextMacros()->Count(), 12);
    EXPECT_EQ(doc.Statuses()->Count(), 4);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.Topics()->Document(), &doc);
    EXPECT_EQ(doc.Contents()->Document(), &doc);
    EXPECT_EQ(doc.Options()->Owner(), &doc);
}

// The current contents entry always names an entry, also after removals.
TEST(Document, ContentIndexStaysInRange)
{
    TQuillmarkDoc doc;
    for (int i = 0; i < 3; ++i)
        doc.Contents()->Add();
    // Deleting entry 0 moves the current index from 2 to 1, so it still names the same entry.
    // Deleting a later entry leaves index 0 alone, and clearing the list sets it to -1.
    doc.SetContentIndex(2);
    doc.Contents()->Delete(0);
    EXPECT_EQ(doc.ContentIndex(), 1);
    doc.SetContentIndex(0);
    doc.Contents()->Delete(1);
    EXPECT_EQ(doc.ContentIndex(), 0);
    doc.Contents()->Clear();
    EXPECT_EQ(doc.ContentIndex(), -1);
}

TEST(Document, ClearEmptiesTheProjectAndKeepsTheSettings)
{
    TQuillmarkDoc doc;
    Prepare(doc);
    doc.SetTopicIndex(1);
    doc.SetContentIndex(0);
    doc.Options()->SetTitle(QStringLiteral("Help"));
    doc.Statuses()->Add()->SetText(QStringLiteral("Review"));
    doc.TextMacros()->Add()->SetName(QStringLiteral("Mine"));
    doc.ContentsLinks()->Add(QStringLiteral("l"));
    doc.ContentsIndices()->Add(QStringLiteral("i"));
    doc.WindowDefinitions()->Add(QStringLiteral("w"));
    doc.RecentFiles()->AddFile(QStringLiteral("a.qmp"));
    doc.SetTopicIncrement(5);
    doc.SetQMLocation(QStringLiteral("tool"));

    EventRecorder recorder(doc);
    bool modifiedInHandler = true;
    // Replacing the handler still records each Change in the recorder's list, and it also captures
    // Modified at the moment the event fires. The test requires Modified to be false already by
    // then.
    doc.OnChange = [&](TObject *) {
        recorder.events.append(QStringLiteral("Change"));
        modifiedInHandler = doc.Modified();
    };
    doc.Clear();
    EXPECT_EQ(recorder.events.first(), QStringLiteral("Change"));
    EXPECT_EQ(recorder.events.last(), QStringLiteral("Change"));
    EXPECT_FALSE(modifiedInHandler);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.TopicIndex(), -1);
    EXPECT_EQ(doc.Topics()->Count(), 0);
    EXPECT_EQ(doc.Contents()->Count(), 0);
    // Clear brings the macros back to the 12 built-ins, dropping Mine. It empties links, indices
    // and window definitions, but keeps the title, the 5 statuses, recent files, the increment and
    // the tool location.
    EXPECT_EQ(doc.TextMacros()->Count(), 12);
    EXPECT_EQ(doc.TextMacros()->IndexOfDisplayName(QStringLiteral("Mine")), -1);
    EXPECT_EQ(doc.ContentsLinks()->Count(), 0);
    EXPECT_EQ(doc.ContentsIndices()->Count(), 0);
    EXPECT_EQ(doc.WindowDefinitions()->Count(), 0);
    EXPECT_EQ(doc.Options()->Title(), QStringLiteral("Help"));
    EXPECT_EQ(doc.Statuses()->Count(), 5);
    EXPECT_EQ(doc.RecentFiles()->Count(), 1);
    EXPECT_EQ(doc.TopicIncrement(), 5);
    EXPECT_EQ(doc.QMLocation(), QStringLiteral("tool"));
}

TEST(Document, AssignCopiesTheProjectButNotThePresentation)
{
    TQuillmarkDoc source;
    Prepare(source);
    source.Topics()->Items(1)->SetSelected(true);
    source.SetTopicIndex(1);
    source.SetContentIndex(0);
    source.SetVersion(2.5f);
    source.SetUndoStackSize(7);
    source.Options()->SetCopyright(QStringLiteral("(c)"));
    source.ContentsLinks()->Add(QStringLiteral("l"));
    source.ContentsIndices()->Add(QStringLiteral("i"));
    source.WindowDefinitions()->Add(QStringLiteral("w"));
    source.TextMacros()->Add()->SetName(QStringLiteral("Mine"));
    source.SetTopicIncrement(3);
    source.SetTopicGrid(7);
    source.SetTopicGridEnabled(true);
    source.RecentFiles()->AddFile(QStringLiteral("a.qmp"));
    source.SetQMLocation(QStringLiteral("tool"));
    source.SetUseDelphiLinks(true);
    source.Font()->SetName(QStringLiteral("Tahoma"));
    source.Statuses()->Add()->SetText(QStringLiteral("Review"));

    // Running once with the source modified and once unmodified shows that the Modified flag is
    // copied either way.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        source.SetModified(modified);
        TQuillmarkDoc copy;
        int handlerCalls = 0;
        copy.OnUndoSizeChange = [&handlerCalls](TObject *) { ++handlerCalls; };
        copy.Assign(&source);
        EXPECT_EQ(handlerCalls, 0); // the size is copied raw
        EXPECT_EQ(copy.Version(), 2.5f);
        EXPECT_EQ(copy.UndoStackSize(), 7);
        EXPECT_EQ(copy.Options()->Copyright(), QStringLiteral("(c)"));
        EXPECT_EQ(TopicNumbers(copy), (QList<int>{10, 20}));
        EXPECT_EQ(copy.Topics()->Items(1)->Title(), QStringLiteral("T20"));
        EXPECT_TRUE(copy.Topics()->Items(1)->Selected());
        EXPECT_NE(copy.Topics()->Items(0), source.Topics()->Items(0));
        EXPECT_EQ(copy.TopicIndex(), 1);
        ASSERT_EQ(copy.Contents()->Count(), 1);
        // The copied entry points into the copy, not into the source.
        EXPECT_EQ(copy.Contents()->Items(0)->Topic(), copy.Topics()->Items(0));
        EXPECT_EQ(copy.ContentsLinks()->ToQStringList(), QStringList{QStringLiteral("l")});
        EXPECT_EQ(copy.ContentsIndices()->ToQStringList(), QStringList{QStringLiteral("i")});
        EXPECT_EQ(copy.WindowDefinitions()->ToQStringList(), QStringList{QStringLiteral("w")});
        // The 12 built-in macros plus Mine give 13, so macros are copied. Statuses, the font, the
        // link style and the current contents entry are not.
        EXPECT_EQ(copy.TextMacros()->Count(), 13);
        EXPECT_EQ(copy.TopicIncrement(), 3);
        EXPECT_EQ(copy.TopicGrid(), 7);
        EXPECT_TRUE(copy.TopicGridEnabled());
        EXPECT_EQ(copy.RecentFiles()->ToQStringList(), QStringList{QStringLiteral("a.qmp")});
        EXPECT_EQ(copy.QMLocation(), QStringLiteral("tool"));
        EXPECT_EQ(copy.Modified(), modified);
        // Not copied.
        EXPECT_EQ(copy.ContentIndex(), -1);
        EXPECT_FALSE(copy.UseDelphiLinks());
        EXPECT_NE(copy.Font()->Name(), QStringLiteral("Tahoma"));
        EXPECT_EQ(copy.Statuses()->Count(), 4);
    }

    TQuillmarkDoc copy;
    // Assign accepts only a document; passing a font throws EAssignError.
    EXPECT_THROW(copy.Assign(source.Font()), EAssignError);
}

TEST(Document, CloneIsIndependentAndClonesOfClonesWork)
{
    QObject owner;
    TQuillmarkDoc doc(&owner);
    Prepare(doc);
    bool originalHandlerCalled = false;
    doc.OnTopicChange = [&](TObject *, TQMTopic *) { originalHandlerCalled = true; };

    // Clones take the original's owner but not its handlers. Editing the clone must never reach
    // the original's OnTopicChange.
    std::unique_ptr<TQuillmarkDoc> clone = doc.Clone();
    std::unique_ptr<TQuillmarkDoc> cloneOfClone = clone->Clone();
    EXPECT_EQ(clone->Owner(), &owner);
    EXPECT_EQ(cloneOfClone->Owner(), &owner);
    EXPECT_FALSE(clone->OnTopicChange);
    EXPECT_FALSE(originalHandlerCalled);

    clone->Topics()->Items(0)->SetTitle(QStringLiteral("changed"));
    clone->Topics()->Delete(1);
    EXPECT_EQ(doc.Topics()->Items(0)->Title(), QStringLiteral("T10"));
    EXPECT_EQ(doc.Topics()->Count(), 2);
    EXPECT_FALSE(originalHandlerCalled);

    // Deleting the source's topic leaves the clones' entries linked to their own.
    doc.Topics()->Delete(0);
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), nullptr);
    ASSERT_NE(cloneOfClone->Contents()->Items(0)->Topic(), nullptr);
    EXPECT_EQ(cloneOfClone->Contents()->Items(0)->Topic()->Title(), QStringLiteral("T10"));

    // Undo: assign a snapshot back.
    doc.Assign(cloneOfClone.get());
    EXPECT_EQ(TopicNumbers(doc), (QList<int>{10, 20}));
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(0));
}

// An undo snapshot gives back what it took: the author's context strings,
// the contents entries that name topics by them, and numbers two topics
// share, as a file may carry them.
TEST(Document, CloneKeepsContextStringsAndSharedNumbers)
{
    TQuillmarkDoc doc;
    AddTopics(doc, {10, 20, 30});
    doc.Topics()->Items(1)->SetContextString(QStringLiteral("Custom"));
    // StoreTopicID gives the third topic the number 20 but leaves its Quill30 context. The clone
    // reproduces both the duplicate number and the unchanged context.
    doc.Topics()->Items(2)->StoreTopicID(20);
    // The entry names its topic by the author's context string, and in the clone it resolves to
    // the clone's topic 1.
    doc.Contents()->Add()->SetLink(QStringLiteral("Custom"));

    const std::unique_ptr<TQuillmarkDoc> clone = doc.Clone();
    EXPECT_EQ(TopicNumbers(*clone), (QList<int>{10, 20, 20}));
    EXPECT_EQ(clone->Topics()->Items(1)->ContextString(), QStringLiteral("Custom"));
    EXPECT_EQ(clone->Topics()->Items(2)->ContextString(), QStringLiteral("Quill30"));
    EXPECT_EQ(clone->Contents()->Items(0)->Topic(), clone->Topics()->Items(1));

    doc.Topics()->Items(1)->SetContextString(QStringLiteral("Edited"));
    // Assigning the clone back undoes the edit: the context reverts to Custom and the entry is
    // linked to it again.
    doc.Assign(clone.get());
    EXPECT_EQ(doc.Topics()->Items(1)->ContextString(), QStringLiteral("Custom"));
    EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(1));
}

// Destroying a document runs no handler: the windows' handlers are gone
// before the collections are torn down.
TEST(Document, DestructionRunsNoHandler)
{
    int calls = 0;
    {
        auto doc = std::make_unique<TQuillmarkDoc>();
        Prepare(*doc);
        AddTopics(*doc, {30, 40});
        doc->Contents()->Add()->SetLink(QStringLiteral("Quill40"));
        doc->SetTopicIndex(3);
        doc->SetContentIndex(1);
        // The generic lambda fits every handler signature. calls is zeroed just before the reset
        // so that only events raised during destruction are counted.
        auto count = [&calls](auto &&...) { ++calls; };
        doc->OnChange = count;
        doc->OnContentChange = count;
        doc->OnDeleteTopic = count;
        doc->OnTopicChange = count;
        doc->OnDeleteContents = count;
        doc->OnContentsChange = count;
        doc->OnDeleteMacro = count;
        doc->OnMacroChange = count;
        doc->OnFontChange = count;
        doc->OnRecentFilesChange = count;
        doc->OnWindowDefChange = count;
        calls = 0;
        doc.reset();
    }
    EXPECT_EQ(calls, 0);
}

// Sequences that must not break the model.
TEST(Document, HostileSequences)
{
    TQuillmarkDoc doc;
    Prepare(doc);
    // Deleting the current topic from inside a handler of its own deletion.
    doc.SetTopicIndex(0);
    bool deleting = false;
    // Inside its own deletion event the handler renumbers the topic once, and the deleting flag
    // stops it from doing so again. Afterwards the current index must still lie between -1 and
    // Count()-1.
    doc.OnDeleteTopic = [&](TObject *, TQMTopic *topic) {
        if (!deleting && topic && topic->Index() >= 0) {
            deleting = true;
            topic->SetTopicID(99);
        }
    };
    doc.Topics()->Delete(0);
    EXPECT_EQ(doc.Topics()->Count(), 1);
    EXPECT_GE(doc.TopicIndex(), -1);
    EXPECT_LT(doc.TopicIndex(), doc.Topics()->Count());
    doc.OnDeleteTopic = nullptr;

    // A contents entry pointing at a topic that is then renumbered and deleted.
    TQMContentsItem *entry = doc.Contents()->Add();
    // The entry holds the topic directly. After the topic is renumbered and the list cleared, the
    // entry has to report null instead of the deleted topic.
    entry->SetTopic(doc.Topics()->Items(0));
    doc.Topics()->Items(0)->SetTopicID(1);
    doc.Topics()->Clear();
    EXPECT_EQ(entry->Topic(), nullptr);
    doc.Clear();
    // After Clear, a newly added topic gets number 0.
    EXPECT_EQ(doc.Topics()->Add()->TopicID(), 0);
}

} // namespace
