// Move Topics on documents: what moves, what follows, what stays, and that
// every reference reaches the same topic afterwards.

#include "wizards/MoveTopics.h"

#include "quillmarkdoc/QuillmarkDocStack.h"
#include "todo/QMTToDo.h"

#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;

// Runs one Move Topics wizard over topics through a run frame and a test view, so a test sees the
// same outcome, warnings and summary a wizard page would. The to-do list, report and undo stack
// are optional; the report is filled only when a pointer is given.
TWizardRunResult Move(TQuillmarkDoc &doc, const QList<TQMTopic *> &topics,
                      const TMoveTopicsSettings &settings, TXMLToDoListType *toDos = nullptr,
                      TMoveTopicsReport *report = nullptr, TQuillmarkDocStack *stack = nullptr)
{
    TMoveTopicsWizard wizard(settings);
    TTestView view;
    TWizardRunFrame frame(doc, stack, toDos);
    const TWizardRunResult result = frame.Run(wizard, topics, view);
    // The report is read from the wizard after the run, so it shows what this run changed.
    if (report)
        *report = wizard.Report();
    return result;
}

// Builds settings from a destination and a numbering option. It defaults to PreserveSpacing with a
// number of 10, so To(500) keeps the gaps between the moved numbers.
TMoveTopicsSettings To(int32_t destination, TMoveOption option = TMoveOption::PreserveSpacing,
                       int32_t number = 10)
{
    TMoveTopicsSettings settings;
    settings.Destination = destination;
    settings.Option = option;
    settings.Number = number;
    return settings;
}

// Five topics, 10, 100, 105, 120 and 200, linked so a move of 100 to 120 touches links both inside
// and outside the moved range. Topic 105 links to 100 and to 120 with a window suffix. Topic 10
// links to 105 with a window suffix and to 200, which never moves.
class MoveTopics : public testing::Test
{
protected:
    MoveTopics()
    {
        AddTopics(doc, {10, 100, 105, 120, 200});
        // The second string holds links that name a file or a Delphi name rather than a topic
        // number; they must come through any move untouched, even though they contain "100".
        Topic(105)->Text()->AssignStrings(
            {QStringLiteral("{\\rtf1 see \\{linkID=100\\} and \\{linkID=%120>main\\}"),
             QStringLiteral("\\{link=Quill100@x.hlp\\}\\{linkDelphi=T100_Method\\}}")});
        Topic(10)->Text()->AssignStrings({QStringLiteral("{\\rtf1 \\{linkID=105>w105\\} \\{linkID=200\\}}")});
        // An author's own context string, unlike the default "Quill<number>" form, must survive a
        // renumbering.
        Topic(120)->SetContextString(QStringLiteral("Chosen"));
        // Cleared after setup so each test can tell whether the move itself marked the project
        // modified.
        doc.SetModified(false);
    }

    // Looks up by the current number, so after a move a test must use the new numbers.
    TQMTopic *Topic(int number) const { return doc.Topics()->FindTopic(number); }

    TQuillmarkDoc doc;
};

TEST_F(MoveTopics, RenumbersTopicsAndEveryLinkToThem)
{
    TMoveTopicsReport report;
    const TWizardRunResult result =
        Move(doc, TopicsNumbered(doc, {100, 105, 120}), To(500), nullptr, &report);
    // The wizard's error text is printed with the failure, so a refused run shows its reason.
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome) << result.Error.toStdString();
    // With PreserveSpacing from 500, the offsets from the lowest moved number are kept: 100→500,
    // 105→505 and 120→520.
    EXPECT_EQ(QList<int>({10, 200, 500, 505, 520}), TopicNumbers(doc));
    EXPECT_EQ(QStringLiteral("T100"), Topic(500)->Title());
    EXPECT_EQ(QStringList({QStringLiteral("{\\rtf1 see \\{linkID=500\\} and \\{linkID=%520>main\\}"),
                           QStringLiteral("\\{link=Quill100@x.hlp\\}\\{linkDelphi=T100_Method\\}}")}),
              Topic(505)->Text()->ToQStringList());
    EXPECT_EQ(QStringLiteral("{\\rtf1 \\{linkID=505>w105\\} \\{linkID=200\\}}"),
              Topic(10)->Text()->Strings(0));
    // A default context string follows the number; the author's stays.
    EXPECT_EQ(QStringLiteral("Quill500"), Topic(500)->ContextString());
    EXPECT_EQ(QStringLiteral("Chosen"), Topic(520)->ContextString());
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(3u, report.Topics.size());
    // Two links in topic 105 (to 100 and to 120) and one in topic 10 (to 105); the link to 200
    // does not count.
    EXPECT_EQ(3, report.Links);
    // Topics 105 and 10 are the two whose text held a rewritten link.
    EXPECT_EQ(2, report.TopicsWithLinks);
    // Processed names the moved topics in their new ascending order.
    EXPECT_EQ(QList<TQMTopic *>({Topic(500), Topic(505), Topic(520)}), result.Processed);
    EXPECT_EQ(QString(), result.Summary);
}

// The list may show the topics in any order (by title, say); they are placed
// in ascending order of their old numbers all the same.
TEST_F(MoveTopics, PlacesTopicsInAscendingOrderWhateverTheListOrder)
{
    // The list is reversed and names 105 twice. With Increment 5 from 500 the three distinct
    // topics get 500, 505 and 510 in order of their old numbers, and the duplicate takes no extra
    // number.
    const QList<TQMTopic *> reversed = TopicsNumbered(doc, {120, 105, 100, 105});
    ASSERT_EQ(TWizardRunResult::roDone, Move(doc, reversed, To(500, TMoveOption::Increment, 5)).Outcome);
    EXPECT_EQ(QStringLiteral("T100"), Topic(500)->Title());
    EXPECT_EQ(QStringLiteral("T105"), Topic(505)->Title());
    EXPECT_EQ(QStringLiteral("T120"), Topic(510)->Title());
}

// With PreserveSpacing and destination 100, topic 100 stays 100 and 105 stays 105, so there is
// nothing to do.
TEST_F(MoveTopics, AMoveThatChangesNoNumberChangesNothing)
{
    const QByteArray before = ProjectBytes(doc);
    TMoveTopicsReport report;
    const TWizardRunResult result = Move(doc, TopicsNumbered(doc, {100, 105}), To(100), nullptr, &report);
    EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
    EXPECT_TRUE(report.Topics.empty());
    EXPECT_FALSE(doc.Modified());
    // An empty difference means the saved project is byte-for-byte the same as before.
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
}

// Topic 10 moved to 300 now sorts after 200, which shifts 200's index in the topic list. The test
// checks by title that the current topic is still 200, not whatever now sits at the old index.
TEST_F(MoveTopics, TheCurrentTopicStaysCurrent)
{
    doc.SetTopicIndex(doc.Topics()->IndexOfTopicID(200));
    ASSERT_EQ(TWizardRunResult::roDone, Move(doc, TopicsNumbered(doc, {10}), To(300)).Outcome);
    EXPECT_EQ(QStringLiteral("T200"), doc.Topics()->Items(doc.TopicIndex())->Title());
}

TEST_F(MoveTopics, ContentsEntriesKeepNamingTheirTopicTheWayTheyDid)
{
    // A contents link before the move and the link expected after it.
    struct Entry
    {
        QString link;
        QString after;
    };
    // Each default link to a moved topic takes the new number and keeps its window suffix.
    // "Chosen" names topic 120 by its author's context string and stays. "Quill200" names an
    // unmoved topic and "Quill999" names no topic, so both stay. That makes 4 changed entries.
    const Entry entries[] = {
        {QStringLiteral("Quill100"), QStringLiteral("Quill500")},
        {QStringLiteral("Quill105>main"), QStringLiteral("Quill505>main")},
        {QStringLiteral("Chosen>main"), QStringLiteral("Chosen>main")},
        // The context string was the number's default one in other letters.
        {QStringLiteral("quill105"), QStringLiteral("Quill505")},
        {QStringLiteral("Quill120"), QStringLiteral("Quill520")},
        {QStringLiteral("Quill200"), QStringLiteral("Quill200")},
        {QStringLiteral("Quill999"), QStringLiteral("Quill999")},
    };
    // Entries are appended in array order, so contents item i corresponds to entries[i] below.
    for (const Entry &entry : entries)
        doc.Contents()->Add()->SetLink(entry.link);
    TMoveTopicsReport report;
    ASSERT_EQ(TWizardRunResult::roDone,
              Move(doc, TopicsNumbered(doc, {100, 105, 120}), To(500), nullptr, &report).Outcome);
    QStringList links;
    QStringList expected;
    for (int i = 0; i < doc.Contents()->Count(); ++i) {
        links.append(doc.Contents()->Items(i)->Link());
        expected.append(entries[i].after);
    }
    EXPECT_EQ(expected, links);
    // The entry written as "quill105" still resolves, after the move, to the topic now numbered
    // 505.
    EXPECT_EQ(Topic(505), doc.Contents()->Items(3)->Topic());
    EXPECT_EQ(4, report.ContentsEntries);
}

TEST_F(MoveTopics, ToDosFollowTheirTopicsAndUnreadableOnesAreReported)
{
    // To-dos point at 105, 200, no topic, the text "abc" and 100. Only the ones for 105 and 100
    // move, so the report counts 2.
    TXMLToDoListType toDos = NewToDoList();
    toDos.AddNewToDo(105);
    toDos.AddNewToDo(200);
    toDos.AddNewToDo();
    // Writes the Topic attribute directly, giving a to-do whose topic is not a number.
    toDos.AddNewToDo().Element().setAttribute(QStringLiteral("Topic"), QStringLiteral("abc"));
    toDos.AddNewToDo(100);
    TMoveTopicsReport report;
    const TWizardRunResult result = Move(doc, TopicsNumbered(doc, {100, 105}), To(500), &toDos, &report);
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome);
    QStringList values;
    for (int i = 0; i < toDos.Count(); ++i)
        values.append(toDos.Item(i).HasTopic() ? toDos.Item(i).TopicText() : QStringLiteral("-"));
    EXPECT_EQ(QStringList({QStringLiteral("505"), QStringLiteral("200"), QStringLiteral("-"),
                           QStringLiteral("abc"), QStringLiteral("500")}),
              values);
    EXPECT_EQ(2, report.ToDos);
    // The warning counts to-dos from 1, so the fourth entry, "abc", is "to-do 4".
    EXPECT_EQ(QStringList({QStringLiteral("to-do 4: 'abc' is not a valid integer value")}), result.Warnings);
}

TEST_F(MoveTopics, AnUnreadableLinkIsReportedAndTheMoveGoesOn)
{
    // An unparsable linkID sits beside a real link to 105. The move rewrites the real link to 600,
    // keeps "abc" as written, and reports it by topic number without stopping.
    Topic(200)->Text()->AssignStrings({QStringLiteral("\\{linkID=abc>main\\} \\{linkID=105\\}")});
    const TWizardRunResult result = Move(doc, TopicsNumbered(doc, {105}), To(600));
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome);
    EXPECT_EQ(QStringLiteral("\\{linkID=abc>main\\} \\{linkID=600\\}"), Topic(200)->Text()->Strings(0));
    EXPECT_EQ(QStringList({QStringLiteral("topic 200: 'abc' is not a valid integer value")}),
              result.Warnings);
}

// The first topic of a new project is numbered 0, which the number map
// cannot hold; it moves like the others and links to it follow.
TEST_F(MoveTopics, TopicZeroMovesAndItsLinksFollow)
{
    // Two topics moved from 0 and 10 to 1000 with PreserveSpacing become 1000 and 1010, and both
    // links in topic 200 follow.
    AddTopics(doc, {0});
    Topic(200)->Text()->AssignStrings({QStringLiteral("\\{linkID=0\\} \\{linkID=10\\}")});
    ASSERT_EQ(TWizardRunResult::roDone, Move(doc, TopicsNumbered(doc, {0, 10}), To(1000)).Outcome);
    EXPECT_EQ(QStringLiteral("T0"), Topic(1000)->Title());
    EXPECT_EQ(QStringLiteral("\\{linkID=1000\\} \\{linkID=1010\\}"), Topic(200)->Text()->Strings(0));
}

// Links to a number that two topics share name neither of them for certain:
// such a topic is refused before anything changes.
TEST_F(MoveTopics, ATopicSharingItsNumberIsRefused)
{
    // Topic 200 is given number 105, so two topics share it and a link to 105 is ambiguous.
    Topic(200)->StoreTopicID(105);
    const QByteArray before = ProjectBytes(doc);
    const TWizardRunResult result = Move(doc, TopicsNumbered(doc, {105}), To(600));
    EXPECT_EQ(TWizardRunResult::roFailed, result.Outcome);
    EXPECT_EQ(QStringLiteral("Topic #105 \"T105\" cannot be moved: 2 topics have the number 105"),
              result.Error);
    // A refused move leaves the project byte-for-byte as it was.
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
}

// The project's own grid and increment settings are set to values unlike the wizard's. After each
// of the three options has run, they must read as before.
TEST_F(MoveTopics, TheNumberingRuleOfTheRunIsTheProjectsOwnAgainAfterwards)
{
    doc.SetTopicGridEnabled(false);
    doc.SetTopicGrid(7);
    doc.SetTopicIncrement(3);
    for (TMoveOption option :
         {TMoveOption::PreserveSpacing, TMoveOption::TopicGrid, TMoveOption::Increment}) {
        ASSERT_EQ(TWizardRunResult::roDone,
                  Move(doc, {doc.Topics()->Items(0)}, To(5000 + 100 * int(option), option, 25)).Outcome);
        EXPECT_FALSE(doc.TopicGridEnabled());
        EXPECT_EQ(7, doc.TopicGrid());
        EXPECT_EQ(3, doc.TopicIncrement());
    }
}

// ---------------------------------------------------------------- warnings

TEST_F(MoveTopics, TheContentsSectionWarningsCanStopTheMove)
{
    // Non-empty Contents Links and Contents Indices sections each raise a yes-or-no question
    // before anything changes.
    doc.ContentsLinks()->Add(QStringLiteral(":Link other.hlp"));
    doc.ContentsIndices()->Add(QStringLiteral(":Index other=other.hlp"));
    doc.SetModified(false);
    const QByteArray before = ProjectBytes(doc);
    // One stack serves both runs, so its count after the second run shows the declined run pushed
    // no undo step.
    TQuillmarkDocStack stack;
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        TMoveTopicsWizard wizard(To(700));
        // The view is built with answer, the reply the test expects it to give to the wizard's
        // questions.
        TTestView view(answer);
        const TWizardRunResult result =
            TWizardRunFrame(doc, &stack).Run(wizard, TopicsNumbered(doc, {105}), view);
        // Declined at the first question, the second is never asked. The project is unchanged, no
        // undo step is pushed and the view reports nothing started.
        if (!answer) {
            EXPECT_EQ(TWizardRunResult::roDeclined, result.Outcome);
            EXPECT_EQ(
                QStringList({QStringLiteral("Warning, the Contents Links section of this help file is "
                                            "non-empty.  Since I have never had a help file with something "
                                            "in this section, I don't know if it will be affected by the "
                                            "move.  Continue?")}),
                view.questions);
            EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
            EXPECT_EQ(0, stack.Count());
            EXPECT_EQ(0, view.started);
        } else {
            EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
            ASSERT_EQ(2, view.questions.size());
            EXPECT_TRUE(view.questions.at(1).contains(QStringLiteral("the Contents Indices section")));
            EXPECT_EQ(QStringLiteral("T105"), Topic(700)->Title());
            EXPECT_EQ(1, stack.Count());
        }
    }
}

// ---------------------------------------------------------------- generated projects

struct GeneratedCase
{
    // Seed handed to Generate, so each case builds the same project every run.
    unsigned seed;
    TMoveOption option;
    // The number passed to the settings with the option.
    int number;
    int every; // moves every n-th topic
    // Lowest new number given to the moved topics.
    int destination;
};

// Parameterised fixture with no state; each case builds its own project.
class GeneratedMove : public testing::TestWithParam<GeneratedCase>
{
};

// After a move every topic-number link, contents entry and to-do reaches the
// topic (by title) it reached before, in memory and in the saved file; each
// text is unchanged apart from those links; and one Undo brings back the
// saved file and the to-do file byte for byte.
TEST_P(GeneratedMove, EveryReferenceReachesTheSameTopicAndUndoRestoresTheFile)
{
    const GeneratedCase &c = GetParam();
    TQuillmarkDoc doc;
    TXMLToDoListType toDos = NewToDoList();
    // Fills the project and the to-do list with cross-references from the seed.
    Generate(doc, toDos, 300, c.seed);
    const QByteArray fileBefore = ProjectBytes(doc);
    const QByteArray toDosBefore = toDos.ToXml();
    // Snapshot of where every reference leads, by topic title, taken before any number changes.
    const TReferences before = References(doc, toDos);

    QList<TQMTopic *> chosen;
    // Walks back from the last topic, taking every c.every-th one; with every = 1 all topics are
    // moved.
    for (int i = doc.Topics()->Count() - 1; i >= 0; i -= c.every)
        chosen.append(doc.Topics()->Items(i));
    TQuillmarkDocStack stack;
    TMoveTopicsReport report;
    const TWizardRunResult result =
        Move(doc, chosen, To(c.destination, c.option, c.number), &toDos, &report, &stack);
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome) << result.Error.toStdString();
    // Each generated project holds every kind of reference, so each count must be positive and no
    // warning may appear.
    ASSERT_FALSE(report.Topics.empty());
    EXPECT_GT(report.Links, 0);
    EXPECT_GT(report.ContentsEntries, 0);
    EXPECT_GT(report.ToDos, 0);
    EXPECT_EQ(QStringList(), result.Warnings);

    const TReferences after = References(doc, toDos);
    // Since targets are compared by title, equality means every reference still reaches the same
    // topic despite the new numbers.
    EXPECT_EQ(before.texts, after.texts);
    EXPECT_EQ(before.contents, after.contents);
    EXPECT_EQ(before.toDos, after.toDos);
    // Numbers stay unique and ascending.
    const QList<int> numbers = TopicNumbers(doc);
    // Strictly ascending also proves no two topics ended up with the same number.
    for (qsizetype i = 1; i < numbers.size(); ++i)
        ASSERT_LT(numbers.at(i - 1), numbers.at(i));

    const QByteArray fileAfter = ProjectBytes(doc);
    ASSERT_NE(fileBefore, fileAfter);
    {
        // Reloading the saved bytes checks that the rewritten links and contents entries survive
        // saving, not just the in-memory state.
        TQuillmarkDoc reloaded;
        TMemoryStream stream(fileAfter);
        reloaded.LoadFromStream(stream);
        const TReferences read = References(reloaded, toDos);
        EXPECT_EQ(before.texts, read.texts);
        EXPECT_EQ(before.contents, read.contents);
    }

    // The whole move, including its to-do changes, is a single undo step.
    ASSERT_EQ(1, stack.Count());
    // Pop fills the companion that undoes the to-do changes; it is run after the project snapshot
    // is restored.
    TQuillmarkDocStack::TUndoCompanion companion;
    const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = stack.Pop(companion);
    doc.Restore(*snapshot);
    ASSERT_TRUE(companion);
    companion();
    EXPECT_EQ(QString(), FirstDifference(fileBefore, ProjectBytes(doc)));
    EXPECT_EQ(QString(), FirstDifference(toDosBefore, toDos.ToXml()));
}

// One case per option, plus a small number, a destination of 1, a large jump and a move of every
// topic (every = 1).
INSTANTIATE_TEST_SUITE_P(Options, GeneratedMove,
                         testing::Values(GeneratedCase{1, TMoveOption::PreserveSpacing, 10, 4, 100},
                                         GeneratedCase{2, TMoveOption::TopicGrid, 10, 3, 1},
                                         GeneratedCase{3, TMoveOption::Increment, 1, 5, 50},
                                         GeneratedCase{4, TMoveOption::PreserveSpacing, 3, 2, 5000},
                                         GeneratedCase{5, TMoveOption::Increment, 7, 1, 20}));

} // namespace
