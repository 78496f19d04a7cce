#pragma once

// The main window's state and the logic of its file commands, without a
// widget: the one document, the project's file name, the default options,
// the undo stack, the to-do list and the flags that make up IsModified;
// New, Open, Save, Save As with their backups, the question about unsaved
// changes, the command line and the preferences file. What it needs of the
// window (a question, a file name, a message, the views) it asks through
// IAppMainView, so tests drive it without a window.

#include "editor/Preferences.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "todo/QMTToDo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

enum class TQuerySaveAnswer { Yes, No, Cancel };

// What the command logic asks of the window. Each page plugs into the
// hooks that concern it: ClearViews and RefreshViews rebuild every page from
// the document, CommitPendingEdits writes the topic editor and the contents
// tree back before a save.
class IAppMainView
{
public:
    virtual ~IAppMainView();

    // A warning with Yes, No and Cancel.
    virtual TQuerySaveAnswer AskYesNoCancel(const QString &message) = 0;
    // Empty when the user cancelled. Save asks before overwriting a file.
    virtual QString AskOpenFileName() = 0;
    virtual QString AskSaveFileName(const QString &initialName) = 0;
    virtual void ShowError(const QString &message) = 0;
    // The busy cursor; calls nest.
    virtual void SetBusy(bool busy) = 0;
    virtual void SetCaption(const QString &caption) = 0;

    // Empties the topic list, the contents tree and the inspector's objects
    // while the document changes in bulk.
    virtual void ClearViews() = 0;
    // Rebuilds every page from the document, in the order the pages depend
    // on each other (topics, contents, wizards, text macros, to-dos). The
    // caption follows from the model.
    virtual void RefreshViews() = 0;
    // The topic editor shows no topic.
    virtual void ShowNoTopic() = 0;
    // The topic editor holds typed text that is not in the document yet.
    virtual bool TopicTextModified() const = 0;
    // Writes the topic editor's text into the document (only called when
    // TopicTextModified holds).
    virtual void CommitTopicText() = 0;
    // Writes the contents tree into the document (only called while
    // ContentsModified holds); clears ContentsModified on success. A failure
    // raises and leaves the tree's edits and ContentsModified in place.
    virtual void CommitContents() = 0;
};

class TAppMainModel
{
public:
    // The view must outlive the model. The document is configured as the
    // editor's document starts: its font, the help file options, the recent
    // files list of four and the four statuses.
    explicit TAppMainModel(IAppMainView &view);
    ~TAppMainModel();
    TAppMainModel(const TAppMainModel &) = delete;
    TAppMainModel &operator=(const TAppMainModel &) = delete;

    TQuillmarkDoc *Doc() const { return m_doc.get(); }
    const QString &ProjectFileName() const { return m_projectFileName; }
    TQMProjectOptions *DefaultOptions() const { return m_defaultOptions.get(); }
    TQuillmarkDocStack &UndoStack() { return m_undoStack; }
    TXMLToDoListType &ToDoList() { return m_toDoList; }
    int32_t ProjectFileAge() const { return m_projectFileAge; }

    bool ContentsModified() const { return m_contentsModified; }
    void SetContentsModified(bool value) { m_contentsModified = value; }
    bool ToDosModified() const { return m_toDosModified; }
    void SetToDosModified(bool value) { m_toDosModified = value; }
    bool SaveCancelled() const { return m_saveCancelled; }

    // The document, the contents tree, the topic editor or the to-dos hold
    // changes not yet saved. Save is enabled exactly while this holds.
    bool IsModified() const;

    // Where the directory watch looks and whether it is on: on while a named
    // project is open and not being saved. OnWatchChange tells whoever
    // watches the disk.
    bool WatchActive() const { return m_watchActive; }
    const QString &WatchDirectory() const { return m_watchDirectory; }
    std::function<void()> OnWatchChange;
    // Turns the watch off until the next open or save (a reload question
    // that was declined).
    void SuspendWatch() { SetWatch(false, m_watchDirectory); }
    // The project file on disk is no longer the one this window opened or
    // saved last: its stamp, or its full modification time or size, moved.
    // The packed stamp alone steps in two seconds and would miss a rewrite
    // right after a save.
    bool ProjectFileChangedOnDisk() const;

    // ---- captions

    // Product name, " v" and version, " " and copyright.
    static QString VersionCaption();
    // The project file name (or "Untitled") + " - " + the version caption.
    QString Caption() const;

    // ---- start and stop

    // The steps after the window's controls exist: file version, options,
    // document cleared, an empty to-do list, then the preferences file when
    // it exists (an error is shown and start-up goes on), then the undo
    // stack's capacity, the default options and the views. Returns the
    // window bounds the file held.
    TWindowBounds Start(const QString &preferencesFileName);
    // The file is written whether or not a project is open; the project's
    // own options never go into it. An error is shown.
    bool WritePreferencesFile(const QString &preferencesFileName, int top, int left, int width, int height);

    // ---- document events

    // Takes the window's handlers off the document for a bulk change (and
    // empties the views when asked); a second call while detached does
    // nothing. Recent files, font, undo size and window definitions stay
    // attached.
    void DetachDocEvents(bool clearViews);
    void AttachDocEvents();
    bool DocEventsDetached() const { return m_detached; }
    // Every view from the document in one pass, then the caption.
    void RefreshViews();
    // The topic editor and the contents tree into the document; raises what
    // the write-back raises.
    void CommitPendingEdits();
    // Edits made only in the contents tree go into the document, as an undo
    // step of their own, before anything could drop them: an undo snapshot,
    // the views emptied for a bulk change, the preferences dialog. A failed
    // write-back is shown and keeps ContentsModified set. Returns whether
    // nothing is left to write.
    bool CommitContentsEdits();

    // ---- commands; each shows its own errors and returns whether it succeeded

    // Whether the caller may go on: asks about unsaved changes and saves on
    // Yes. False on Cancel, when Save As was cancelled and when the save
    // failed, so no work is thrown away after a failed save.
    bool QuerySave(const QString &message);
    bool QuerySave();
    bool New();
    // Asks about unsaved changes, then for a file, then opens it.
    bool Open();
    // Opens without a question. A file that fails half-way leaves the
    // window with the project it had (its file name, options and recent
    // files included).
    bool OpenFile(const QString &fileName);
    // Asks about unsaved changes, then opens the recent file at that index.
    bool OpenRecent(int index);
    bool Save();
    bool SaveAs();

    // ---- command line

    enum class TCommandLineResult {
        // Everything applied; the window stays.
        Done,
        // Everything applied and CLOSE asked for the window to close (after
        // the save, which has run and succeeded).
        Close,
        // An error was shown and the rest of the parameters were skipped.
        Failed,
    };
    // The first parameter is the project to open; the others are NAME=VALUE.
    TCommandLineResult ProcessCommandLine(const QStringList &parameters);
    // One NAME=VALUE parameter; raises the error to show. Sets closeRequested
    // for CLOSE.
    void ApplyParameter(const QString &parameter, bool &closeRequested);

private:
    void ConfigureDocument();
    void SetWatch(bool active, const QString &directory);
    void SetProjectFileName(const QString &fileName);
    void RecordProjectFile();
    void WriteBackContents();

    // Handlers remembered while detached.
    struct TDocHandlers
    {
        TNotifyEvent OnChange;
        TQuillmarkDoc::TQMTopicEvent OnAddTopic;
        TQuillmarkDoc::TQMTopicEvent OnDeleteTopic;
        TQuillmarkDoc::TQMTopicEvent OnTopicChange;
        TQuillmarkDoc::TQMContentsEvent OnAddContents;
        TQuillmarkDoc::TQMContentsEvent OnDeleteContents;
        TQuillmarkDoc::TQMContentsEvent OnContentsChange;
        TQuillmarkDoc::TQMTextMacroEvent OnMacroChange;
        TQuillmarkDoc::TQMTextMacroEvent OnDeleteMacro;
        TQuillmarkDoc::TQMTextMacroEvent OnAddMacro;
    };

    IAppMainView &m_view;
    std::unique_ptr<TQuillmarkDoc> m_doc;
    std::unique_ptr<TQMProjectOptions> m_defaultOptions;
    TQuillmarkDocStack m_undoStack;
    TXMLToDoListType m_toDoList;
    QString m_projectFileName;
    int32_t m_projectFileAge = -1;
    QString m_recordedFileName;
    qint64 m_recordedFileTime = -1;
    qint64 m_recordedFileSize = -1;
    bool m_contentsModified = false;
    bool m_writingBackContents = false;
    bool m_toDosModified = false;
    bool m_saveCancelled = false;
    bool m_watchActive = false;
    QString m_watchDirectory;
    bool m_detached = false;
    TDocHandlers m_handlers;
};

// Detaches for the lifetime of the scope and attaches again also when the
// bulk change throws.
class TDocEventsDetached
{
public:
    TDocEventsDetached(TAppMainModel &model, bool clearViews);
    ~TDocEventsDetached();
    TDocEventsDetached(const TDocEventsDetached &) = delete;
    TDocEventsDetached &operator=(const TDocEventsDetached &) = delete;

private:
    TAppMainModel &m_model;
    bool m_attach;
};
