// The frame every wizard runs in: one undo step, the numbering rule of the
// run, progress and cancel, the summary, and a failed run rolled back.

#include "wizards/WizardRunFrame.h"

#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "todo/QMTToDo.h"

#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;

// Appends a line to each topic's text, points a to-do at the topic, runs
// under its own numbering rule, and fails at the topic numbered failAt.
class TAppendWizard : public TWizard
{
public:
    // The default of -1 matches none of the fixture's topics (10, 20 and 30), so the wizard then
    // never throws.
    explicit TAppendWizard(int failAt = -1)
        : m_failAt(failAt)
    {}

    QString SummaryText() const override { return QStringLiteral(" topics touched"); }
    // Switches on a 1000/50 grid that differs from the fixture's project rule, so
    // ExpectProjectNumbering can tell that the frame put the project's rule back after the run.
    void SetNumbering(TQuillmarkDoc &doc) override
    {
        doc.SetTopicGridEnabled(true);
        doc.SetTopicGrid(1000);
        doc.SetTopicIncrement(50);
        numberingSeen = doc.TopicGridEnabled() && doc.TopicGrid() == 1000;
    }

    bool numberingSeen = false;

protected:
    // Changes the text and repoints the first to-do before it can throw, so a failing topic leaves
    // both kinds of change for the frame to roll back. Each topic returns 1, so the result's Count
    // equals the number of topics processed.
    int ProcessTopic(TWizardRun &run, TQMTopic &topic) override
    {
        topic.Text()->Add(QStringLiteral("touched"));
        if (run.ToDos() && run.ToDos()->Count() > 0) {
            TXMLToDoType toDo = run.ToDos()->Item(0);
            run.SetToDoTopic(toDo, QString::number(topic.TopicID()));
        }
        if (topic.TopicID() == m_failAt)
            throw EQMException(QStringLiteral("cannot touch %1").arg(m_failAt));
        return 1;
    }

private:
    int m_failAt;
};

class RunFrame : public testing::Test
{
protected:
    // Numbering off with grid 10 and increment 2 is the project rule that every run must restore.
    // The single to-do points at 99, and the modified flag starts clear.
    RunFrame()
    {
        AddTopics(doc, {10, 20, 30});
        doc.SetTopicGridEnabled(false);
        doc.SetTopicGrid(10);
        doc.SetTopicIncrement(2);
        toDos.AddNewToDo(99);
        doc.SetModified(false);
    }

    void ExpectProjectNumbering()
    {
        EXPECT_FALSE(doc.TopicGridEnabled());
        EXPECT_EQ(10, doc.TopicGrid());
        EXPECT_EQ(2, doc.TopicIncrement());
    }

    TQuillmarkDoc doc;
    TXMLToDoListType toDos = NewToDoList();
    TQuillmarkDocStack stack;
};

// The topics are checked as 30 then 10, and the to-do ends at "10", so topics are processed in the
// given order. The summary is the count followed by SummaryText: 2 + " topics touched".
TEST_F(RunFrame, ARunIsOneUndoStepWithASummaryAndTheTopicsToHighlight)
{
    const QByteArray before = ProjectBytes(doc);
    TAppendWizard wizard;
    TTestView view;
    const QList<TQMTopic *> checked = TopicsNumbered(doc, {30, 10});
    const TWizardRunResult result = TWizardRunFrame(doc, &stack, &toDos).Run(wizard, checked, view);

    EXPECT_EQ(TWizardRunResult::roDone, result.Outcome);
    EXPECT_EQ(2, result.Count);
    EXPECT_EQ(QStringLiteral("2 topics touched"), result.Summary);
    EXPECT_EQ(checked, result.Processed);
    EXPECT_TRUE(wizard.numberingSeen);
    ExpectProjectNumbering();
    EXPECT_EQ(1, view.started);
    EXPECT_EQ(1, view.finished);
    EXPECT_EQ(2, view.maximum);
    EXPECT_EQ(2, view.last);
    EXPECT_EQ(QStringLiteral("10"), toDos.Item(0).TopicText());

    ASSERT_EQ(1, stack.Count());
    // Popping the one undo step yields a snapshot for the document and a companion for the to-dos;
    // both are needed to return to the bytes and the to-do from before the run.
    TQuillmarkDocStack::TUndoCompanion companion;
    const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = stack.Pop(companion);
    doc.Restore(*snapshot);
    companion();
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
    EXPECT_EQ(QStringLiteral("99"), toDos.Item(0).TopicText());
}

// A run that fails half-way leaves the project, the to-dos and the numbering
// rule as they were, whether or not the project keeps undo steps; the run
// leaves no undo step behind either.
TEST_F(RunFrame, AFailedRunIsRolledBackAlsoWithoutUndo)
{
    struct Case
    {
        int undoSize;
        int stackSize;
    };
    // The cases are project undo off, both on, and a stack that holds no steps.
    for (const Case c : {Case{0, 32}, Case{32, 32}, Case{32, 0}}) {
        SCOPED_TRACE(testing::Message() << c.undoSize << " " << c.stackSize);
        doc.SetUndoStackSize(c.undoSize);
        stack.SetMaxSize(c.stackSize);
        // The flag is cleared before the bytes are taken, because each case must end with the
        // document unmodified.
        doc.SetModified(false);
        const QByteArray before = ProjectBytes(doc);
        // Topic 10 is touched, then topic 20 is touched and throws, so there are real changes to
        // undo.
        TAppendWizard wizard(20);
        TTestView view;
        const TWizardRunResult result =
            TWizardRunFrame(doc, &stack, &toDos).Run(wizard, TopicsNumbered(doc, {10, 20, 30}), view);
        EXPECT_EQ(TWizardRunResult::roFailed, result.Outcome);
        EXPECT_EQ(QStringLiteral("cannot touch 20"), result.Error);
        EXPECT_EQ(QString(), result.Summary);
        EXPECT_TRUE(result.Processed.isEmpty());
        EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
        EXPECT_FALSE(doc.Modified());
        ExpectProjectNumbering();
        EXPECT_EQ(QStringLiteral("99"), toDos.Item(0).TopicText());
        EXPECT_EQ(0, stack.Count());
        // RunFinished is still called once on a failed run.
        EXPECT_EQ(1, view.finished);
    }
}

TEST_F(RunFrame, CancelRollsTheRunBack)
{
    const QByteArray before = ProjectBytes(doc);
    TAppendWizard wizard;
    // Progress returns true at position 2, which the frame takes as a cancel; view.last stays 2
    // because progress stops there.
    TTestView view(true, 2);
    const TWizardRunResult result =
        TWizardRunFrame(doc, &stack, &toDos).Run(wizard, TopicsNumbered(doc, {10, 20, 30}), view);
    EXPECT_EQ(TWizardRunResult::roCancelled, result.Outcome);
    EXPECT_EQ(QStringLiteral("The wizard was cancelled; the project is as it was before the run"),
              result.Error);
    EXPECT_EQ(2, view.last);
    EXPECT_EQ(QString(), FirstDifference(before, ProjectBytes(doc)));
    ExpectProjectNumbering();
    EXPECT_EQ(QStringLiteral("99"), toDos.Item(0).TopicText());
    EXPECT_EQ(0, stack.Count());
}

TEST_F(RunFrame, NothingCheckedRunsNothing)
{
    TAppendWizard wizard;
    TTestView view;
    // With an empty list, RunStarting is never called and nothing is pushed or modified.
    const TWizardRunResult result = TWizardRunFrame(doc, &stack, &toDos).Run(wizard, {}, view);
    EXPECT_EQ(TWizardRunResult::roNothingToDo, result.Outcome);
    EXPECT_EQ(0, view.started);
    EXPECT_EQ(0, stack.Count());
    EXPECT_FALSE(doc.Modified());
}

// An undo snapshot that the user edits the to-do behind: undo puts back only
// what still holds the run's value.
TEST_F(RunFrame, UndoLeavesAToDoTheAuthorChangedSinceTheRun)
{
    TAppendWizard wizard;
    TTestView view;
    TWizardRunFrame(doc, &stack, &toDos).Run(wizard, TopicsNumbered(doc, {20}), view);
    // The to-do is moved off the run's value of "20", so the companion leaves it at 30.
    toDos.Item(0).SetTopic(30);
    TQuillmarkDocStack::TUndoCompanion companion;
    const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = stack.Pop(companion);
    companion();
    EXPECT_EQ(QStringLiteral("30"), toDos.Item(0).TopicText());
}

} // namespace
