#pragma once

// One run of a batch wizard over the topics checked in the wizard page's
// list. Every wizard runs inside the same frame: one undo step, the numbering
// rule the wizard asks for (the project's own comes back afterwards), a
// progress report with a way to cancel, a summary, and the topics to
// highlight when it is over. A run that fails or is cancelled leaves the
// project, and the to-dos beside it, exactly as it found them, also when the
// undo stack is switched off.

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TQMTopic;
class TQuillmarkDoc;
class TQuillmarkDocStack;
class TXMLToDoListType;
class TXMLToDoType;

// What a run asks of whoever started it: the wizard page, or a script.
class IWizardRunView
{
public:
    virtual ~IWizardRunView();

    // Around the changes: the window detaches the document's events and shows
    // the busy cursor before, refreshes its views and attaches the events
    // after. RunFinished follows every RunStarting, whatever the outcome.
    virtual void RunStarting() {}
    virtual void RunFinished() {}
    virtual void SetProgressMaximum(int maximum);
    // After each step of the run: the window moves its progress bar and lets
    // pending events through. True when the user asked to cancel.
    virtual bool Progress(int position);
    // A warning answered with Yes (true) or No.
    virtual bool Confirm(const QString &warning) = 0;
};

struct TWizardRunResult
{
    enum TOutcome {
        roNothingToDo, // no topic was checked
        roDone,
        roDeclined,  // a warning was answered No before anything changed
        roCancelled, // rolled back; Error says so
        roFailed,    // rolled back; Error says why
    };

    TOutcome Outcome = roNothingToDo;
    // The wizard's counter: topics sorted, hierarchies generated, links fixed.
    int Count = 0;
    // The count followed by the wizard's summary words; empty when the wizard
    // shows none or the run did not complete.
    QString Summary;
    QString Error;
    // Problems the run reported and stepped over, one line each.
    QStringList Warnings;
    // The topics the run processed, to highlight in the refilled list.
    QList<TQMTopic *> Processed;
};

class TWizardRun;

// One wizard's part in a run.
class TWizard
{
public:
    virtual ~TWizard();

    // The words after the count in the summary; empty for none.
    virtual QString SummaryText() const = 0;
    // Before anything changes and before the undo snapshot: the wizard's
    // questions and every check that can refuse the run. False when a
    // question was answered No; an exception refuses the run.
    virtual bool Prepare(TWizardRun &run);
    // The numbering rule the run works under; the frame restores the
    // project's own afterwards, whatever happens.
    virtual void SetNumbering(TQuillmarkDoc &doc);
    // The work. By default each checked topic in list order goes through
    // ProcessTopic, with a progress step after each.
    virtual void Execute(TWizardRun &run);

protected:
    // One topic of the default Execute; returns what it adds to the counter.
    virtual int ProcessTopic(TWizardRun &run, TQMTopic &topic);
};

// What a wizard works with during one run.
class TWizardRun
{
public:
    TQuillmarkDoc &Document() const { return m_doc; }
    // The project's to-do list, or null when the caller has none.
    TXMLToDoListType *ToDos() const { return m_toDos; }
    // The checked topics, in the order the list shows them.
    const QList<TQMTopic *> &Topics() const { return m_topics; }
    IWizardRunView &View() const { return m_view; }

    // Asks the view; a wizard calls this from Prepare only.
    bool Confirm(const QString &warning) { return m_view.Confirm(warning); }

    void SetProgressMaximum(int maximum);
    // Advances the progress by one and gives the view its turn; a cancel
    // request ends the run here (the frame rolls it back).
    void Step();

    void AddCount(int amount) { m_count += amount; }
    // A topic to highlight afterwards.
    void Reselect(TQMTopic *topic) { m_processed.append(topic); }
    void Warn(const QString &problem) { m_warnings.append(problem); }

    // Changes a to-do's "Topic" value so that an undo of the run, and a
    // rollback, put the old value back.
    void SetToDoTopic(TXMLToDoType &toDo, const QString &value);

private:
    friend class TWizardRunFrame;

    struct ToDoChange
    {
        QDomElement element;
        bool had;
        QString before;
        QString after;
    };
    using ToDoChanges = std::vector<ToDoChange>;

    TWizardRun(TQuillmarkDoc &doc, TXMLToDoListType *toDos, const QList<TQMTopic *> &topics,
               IWizardRunView &view);

    // Puts back every to-do value the run changed that still holds what the
    // run wrote, newest first.
    static void RevertToDos(const ToDoChanges &changes);

    TQuillmarkDoc &m_doc;
    TXMLToDoListType *m_toDos;
    QList<TQMTopic *> m_topics;
    IWizardRunView &m_view;
    int m_position = 0;
    int m_count = 0;
    QList<TQMTopic *> m_processed;
    QStringList m_warnings;
    std::shared_ptr<ToDoChanges> m_toDoChanges;
};

class TWizardRunFrame
{
public:
    // The undo stack and the to-do list may be null (a script has neither).
    explicit TWizardRunFrame(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack = nullptr,
                             TXMLToDoListType *toDos = nullptr);

    // Runs the wizard over the checked topics, given in list order.
    TWizardRunResult Run(TWizard &wizard, const QList<TQMTopic *> &topics, IWizardRunView &view);

private:
    TQuillmarkDoc &m_doc;
    TQuillmarkDocStack *m_undoStack;
    TXMLToDoListType *m_toDos;
};
