/*
 * Runs one wizard over the checked topics so that the run either completes or leaves the project
 * as it found it. Run first calls Prepare, where a No or an exception ends the run before anything
 * changes; then it takes a snapshot, pushes it as an undo step when undo is on, records the
 * numbering rule, and calls SetNumbering and Execute. Step throws TRunCancelled when the view
 * reports a cancel, and that or any caught exception triggers the rollback: to-do changes are
 * reverted newest first, the snapshot is restored and the numbering rule put back. To-do changes
 * go into a shared record, so an undo step pushed before them can still revert them.
 */
#include "wizards/WizardRunFrame.h"

#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "todo/QMTToDo.h"
#include "wizards/WizardStrings.h"

#include <exception>

namespace {

// The to-do attribute that SetToDoTopic writes and RevertToDos checks.
const QString TopicAttribute = QStringLiteral("Topic");

// Thrown through the wizard's own code when the user cancels, caught by the
// frame only.
struct TRunCancelled
{
};

// The numbering rule a wizard may change for its run.
struct TNumbering
{
    // Built after the undo push and before SetNumbering, so it holds the project's own rule.
    explicit TNumbering(const TQuillmarkDoc &doc)
        : gridEnabled(doc.TopicGridEnabled())
        , grid(doc.TopicGrid())
        , increment(doc.TopicIncrement())
    {}

    void RestoreTo(TQuillmarkDoc &doc) const
    {
        doc.SetTopicGridEnabled(gridEnabled);
        doc.SetTopicGrid(grid);
        doc.SetTopicIncrement(increment);
    }

    bool gridEnabled;
    int grid;
    int increment;
};

} // namespace

// ---------------------------------------------------------------- view and wizard

IWizardRunView::~IWizardRunView() = default;

void IWizardRunView::SetProgressMaximum(int) {}

// A view that does not override this never cancels, so Step never throws for it.
bool IWizardRunView::Progress(int)
{
    return false;
}

TWizard::~TWizard() = default;

bool TWizard::Prepare(TWizardRun &)
{
    return true;
}

void TWizard::SetNumbering(TQuillmarkDoc &) {}

void TWizard::Execute(TWizardRun &run)
{
    run.SetProgressMaximum(int(run.Topics().size()));
    for (TQMTopic *topic : run.Topics()) {
        // Recorded before ProcessTopic, so a topic that was refused and added 0 is still
        // highlighted.
        run.Reselect(topic);
        run.AddCount(ProcessTopic(run, *topic));
        run.Step();
    }
}

int TWizard::ProcessTopic(TWizardRun &, TQMTopic &)
{
    return 0;
}

// ---------------------------------------------------------------- run

TWizardRun::TWizardRun(TQuillmarkDoc &doc, TXMLToDoListType *toDos, const QList<TQMTopic *> &topics,
                       IWizardRunView &view)
    : m_doc(doc)
    , m_toDos(toDos)
    , m_topics(topics)
    , m_view(view)
    , m_toDoChanges(std::make_shared<ToDoChanges>())
{}

void TWizardRun::SetProgressMaximum(int maximum)
{
    // Restarting at 0 lets a wizard with several phases count each one from 1.
    m_position = 0;
    m_view.SetProgressMaximum(maximum);
}

void TWizardRun::Step()
{
    // The pre-increment makes the first step report 1; with a maximum of 5, the last step reports
    // 5.
    if (m_view.Progress(++m_position))
        throw TRunCancelled();
}

void TWizardRun::SetToDoTopic(TXMLToDoType &toDo, const QString &value)
{
    QDomElement element = toDo.Element();
    const bool had = element.hasAttribute(TopicAttribute);
    const QString before = element.attribute(TopicAttribute);
    // Nothing is recorded when the value is unchanged. An absent attribute set to an empty value
    // is still recorded with had false, so the revert removes the attribute instead of leaving it
    // empty.
    if (had && before == value)
        return;
    m_toDoChanges->push_back({element, had, before, value});
    element.setAttribute(TopicAttribute, value);
}

void TWizardRun::RevertToDos(const ToDoChanges &changes)
{
    // Newest first: a to-do changed A to B and then B to C reads C, goes back to B, and then back
    // to A.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        QDomElement element = change->element;
        // A value edited since the run is the author's, not the run's.
        if (!element.hasAttribute(TopicAttribute) || element.attribute(TopicAttribute) != change->after)
            continue;
        if (change->had)
            element.setAttribute(TopicAttribute, change->before);
        else
            element.removeAttribute(TopicAttribute);
    }
}

// ---------------------------------------------------------------- frame

TWizardRunFrame::TWizardRunFrame(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack, TXMLToDoListType *toDos)
    : m_doc(doc)
    , m_undoStack(undoStack)
    , m_toDos(toDos)
{}

TWizardRunResult TWizardRunFrame::Run(TWizard &wizard, const QList<TQMTopic *> &topics, IWizardRunView &view)
{
    TWizardRunResult result;
    // No topics: the result stays roNothingToDo, and the view is never told of a run.
    if (topics.isEmpty())
        return result;

    TWizardRun run(m_doc, m_toDos, topics, view);
    try {
        if (!wizard.Prepare(run)) {
            result.Outcome = TWizardRunResult::roDeclined;
            return result;
        }
    } catch (const Exception &error) {
        result.Outcome = TWizardRunResult::roFailed;
        result.Error = error.Message();
        return result;
    }

    view.RunStarting();
    struct Finish
    {
        IWizardRunView &view;
        ~Finish() { view.RunFinished(); }
    } finish{view};

    // The state before the run: the undo step when the project keeps undo
    // steps, and in any case what a failed run returns to.
    std::unique_ptr<TQuillmarkDocSnapshot> ownSnapshot = m_doc.Snapshot();
    const TQuillmarkDocSnapshot *pushed = nullptr;
    // Without an undo step, ownSnapshot stays here and serves only the rollback.
    if (m_undoStack && m_doc.UndoStackSize() > 0 && m_undoStack->MaxSize() > 0) {
        pushed = ownSnapshot.get();
        // The run's to-do changes are recorded after the push; the shared
        // record lets the undo step put them back all the same.
        std::shared_ptr<const TWizardRun::ToDoChanges> changes = run.m_toDoChanges;
        // The callback holds its own share of the record, so the record outlives the run.
        m_undoStack->Push(std::move(ownSnapshot), [changes] { TWizardRun::RevertToDos(*changes); });
    }
    const TNumbering numbering(m_doc);

    auto rollBack = [&] {
        TWizardRun::RevertToDos(*run.m_toDoChanges);
        std::unique_ptr<TQuillmarkDocSnapshot> snapshot = std::move(ownSnapshot);
        // When the step was pushed, ownSnapshot is empty because it moved into the stack, so the
        // state comes from the popped step.
        if (pushed && m_undoStack->Peek() == pushed)
            snapshot = m_undoStack->Pop();
        // The run never happened, so its undo step goes with it.
        if (snapshot)
            m_doc.Restore(*snapshot);
        numbering.RestoreTo(m_doc);
    };

    try {
        wizard.SetNumbering(m_doc);
        wizard.Execute(run);
    } catch (const TRunCancelled &) {
        rollBack();
        result.Outcome = TWizardRunResult::roCancelled;
        result.Error = WizardStrings::RunCancelled();
        result.Warnings = run.m_warnings;
        return result;
    } catch (const Exception &error) {
        rollBack();
        result.Outcome = TWizardRunResult::roFailed;
        result.Error = error.Message();
        result.Warnings = run.m_warnings;
        return result;
    } catch (const std::exception &error) {
        rollBack();
        result.Outcome = TWizardRunResult::roFailed;
        result.Error = QString::fromLocal8Bit(error.what());
        result.Warnings = run.m_warnings;
        return result;
    }
    // Only the rule goes back; the numbers the wizard gave its topics stay.
    numbering.RestoreTo(m_doc);

    result.Outcome = TWizardRunResult::roDone;
    result.Count = run.m_count;
    const QString words = wizard.SummaryText();
    if (!words.isEmpty())
        result.Summary = QString::number(run.m_count) + words;
    result.Warnings = run.m_warnings;
    result.Processed = run.m_processed;
    return result;
}
