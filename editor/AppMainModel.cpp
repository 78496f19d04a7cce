/*
 * Holds the editor window's document and drives its file commands, asking the window for anything
 * it needs through IAppMainView. Bulk changes such as New, OpenFile and a failed load are wrapped
 * in TDocEventsDetached, which parks the document's view handlers in m_handlers and puts them back
 * when the scope ends. Before a save, pending edits from the topic editor and the contents tree
 * are written into the document, and a contents write-back becomes its own undo step. After each
 * successful open or save, RecordProjectFile stamps the file so ProjectFileChangedOnDisk can spot
 * outside rewrites, and SetWatch turns the directory watch off around every write.
 */
#include "editor/AppMainModel.h"

#include "editor/BusyScope.h"
#include "editor/CommandLineOptions.h"
#include "editor/EditorStrings.h"
#include "editor/ProjectFiles.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <QDateTime>
#include <QFileInfo>

#include <array>

#ifndef QM_VERSION
// An empty version leaves the " v" part out of VersionCaption.
#define QM_VERSION ""
#endif
#ifndef QM_COPYRIGHT
#define QM_COPYRIGHT ""
#endif

IAppMainView::~IAppMainView() = default;

namespace {


// Lists of different length differ at once; otherwise items are compared pairwise by level, title
// and link, and two empty lists count as the same.
bool SameContents(const TQMContentsItems &a, const TQMContentsItems &b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        const TQMContentsItem &x = *a.Items(i);
        const TQMContentsItem &y = *b.Items(i);
        if (x.Level() != y.Level() || x.Title() != y.Title() || x.Link() != y.Link())
            return false;
    }
    return true;
}

// The absolute directory holding the file, which becomes the watch directory.
QString DirectoryOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

} // namespace

TAppMainModel::TAppMainModel(IAppMainView &view)
    : m_view(view)
    , m_doc(std::make_unique<TQuillmarkDoc>())
    , m_defaultOptions(std::make_unique<TQMProjectOptions>())
{
    ConfigureDocument();
    // Start resizes the stack again after preferences are read; the undo size handler set next is
    // not among the handlers DetachDocEvents removes, so a size change reaches m_undoStack even
    // during bulk changes.
    m_undoStack.SetMaxSize(TQuillmarkDocStack::DefaultMaxSize);
    // These stay attached through every bulk change.
    m_doc->OnUndoSizeChange = [this](TObject *) { m_undoStack.SetMaxSize(m_doc->UndoStackSize()); };
}

TAppMainModel::~TAppMainModel() = default;

// Sets the starting font, help file options, recent files list and statuses, then clears the
// modified flag so this setup alone never counts as an unsaved change.
void TAppMainModel::ConfigureDocument()
{
    TQuillmarkDoc &doc = *m_doc;
    TFont font;
    font.SetName(QStringLiteral("MS Sans Serif"));
    font.SetHeight(-13);
    font.SetCharset(DEFAULT_CHARSET);
    font.SetColor(clWindowText);
    font.SetStyle({});
    doc.SetFont(&font);

    TQMProjectOptions &options = *doc.Options();
    options.SetFileVersion(13);
    options.SetHelpFileKind(0);
    options.SetHelpFileType(ft32Bit);
    options.SetGenerateCFile(false);
    options.SetIncludeImages(false);
    options.SetHTMLPngImages(false);

    doc.RecentFiles()->SetMaxCount(4);
    doc.RecentFiles()->SetPushAtEnd(false);
    doc.SetTopicIncrement(1);

    struct Status
    {
        QString text;
        TColor color;
        TFontStyles style;
    };
    const std::array<Status, 4> statuses = {{
        {QuillmarkDocStrings::StatusToDo(), 0x800000, {}},
        {QuillmarkDocStrings::StatusDone(), 0x000000, {}},
        {QuillmarkDocStrings::StatusWriting(), 0x000080, {}},
        {QuillmarkDocStrings::StatusMerged(), 0xFF00FF, TFont::fsItalic},
    }};
    TQMStatuses &list = *doc.Statuses();
    // Cleared first so that the list holds exactly these four statuses, in this order.
    list.Clear();
    for (const Status &status : statuses) {
        TQMStatus *item = list.Add();
        item->SetText(status.text);
        item->Font()->SetColor(status.color);
        item->Font()->SetStyle(status.style);
    }
    doc.SetModified(false);
}

// ---------------------------------------------------------------- state

bool TAppMainModel::IsModified() const
{
    // Any of four sources makes the project unsaved; the topic text state is asked of the view on
    // each call rather than stored here.
    return m_doc->Modified() || m_contentsModified || m_view.TopicTextModified() || m_toDosModified;
}

void TAppMainModel::SetWatch(bool active, const QString &directory)
{
    // Only a real change of state or directory fires OnWatchChange, so repeated SetWatch(false,
    // ...) calls, as in SaveAs followed by Save, notify once.
    if (active == m_watchActive && directory == m_watchDirectory)
        return;
    m_watchActive = active;
    m_watchDirectory = directory;
    if (OnWatchChange)
        OnWatchChange();
}

void TAppMainModel::SetProjectFileName(const QString &fileName)
{
    m_projectFileName = fileName;
}

void TAppMainModel::RecordProjectFile()
{
    // Stores the packed age, the full modification time in milliseconds and the size; a missing
    // file records -1 for time and size, and the name is kept so a later rename is not taken for a
    // change on disk.
    m_projectFileAge = FileAgeStamp(m_projectFileName);
    const QFileInfo info(m_projectFileName);
    m_recordedFileName = m_projectFileName;
    m_recordedFileTime = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    m_recordedFileSize = info.exists() ? info.size() : -1;
}

bool TAppMainModel::ProjectFileChangedOnDisk() const
{
    // A name given since (NEWFILENAME) is not the file being watched.
    if (m_projectFileName.isEmpty() || m_projectFileName != m_recordedFileName)
        return false;
    // Measured exactly as RecordProjectFile does, so a file that has vanished gives -1 and differs
    // from a recorded existing file.
    const QFileInfo info(m_projectFileName);
    const qint64 time = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    const qint64 size = info.exists() ? info.size() : -1;
    return FileAgeStamp(m_projectFileName) != m_projectFileAge || time != m_recordedFileTime ||
           size != m_recordedFileSize;
}

QString TAppMainModel::VersionCaption()
{
    QString caption = EditorStrings::ProductName();
    const QString version = QStringLiteral(QM_VERSION);
    if (!version.isEmpty())
        caption += QStringLiteral(" v") + version;
    const QString copyright = QStringLiteral(QM_COPYRIGHT);
    if (!copyright.isEmpty())
        caption += QLatin1Char(' ') + copyright;
    return caption;
}

QString TAppMainModel::Caption() const
{
    // An untitled project shows the Untitled string in place of a name.
    const QString name = m_projectFileName.isEmpty() ? EditorStrings::Untitled() : m_projectFileName;
    return name + EditorStrings::CaptionSeparator() + VersionCaption();
}

// ---------------------------------------------------------------- start and stop

TWindowBounds TAppMainModel::Start(const QString &preferencesFileName)
{
    m_doc->Options()->SetFileVersion(TQMProjectOptions::NewestFileVersion);
    m_view.SetCaption(VersionCaption());
    m_defaultOptions->Assign(m_doc->Options());
    m_doc->Clear();
    m_toDoList = NewToDoList();

    TWindowBounds bounds;
    try {
        ReadPreferences(preferencesFileName, *m_doc, bounds);
        m_doc->EnsureDefaultStatuses();
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
    }
    // An empty help compiler location falls back to the default, also after a failed read.
    if (m_doc->QMLocation().isEmpty())
        m_doc->SetQMLocation(EditorStrings::DefaultHelpCompiler());
    // Reading preferences must not leave the window marked unsaved.
    m_doc->SetModified(false);
    m_undoStack.SetMaxSize(m_doc->UndoStackSize());
    // Taken after the preferences are read, so the defaults for new projects include what that
    // file set.
    m_defaultOptions->Assign(m_doc->Options());
    RefreshViews();
    return bounds;
}

bool TAppMainModel::WritePreferencesFile(const QString &preferencesFileName, int top, int left, int width,
                                         int height)
{
    // Handlers come off and the views are emptied (committing contents edits first) before the
    // next line overwrites the document's options with the defaults.
    DetachDocEvents(true);
    // The project's own options are the project file's business; the
    // preferences keep the defaults for new projects.
    m_doc->Options()->Assign(m_defaultOptions.get());
    try {
        WritePreferences(preferencesFileName, *m_doc, top, left, width, height);
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- document events

void TAppMainModel::DetachDocEvents(bool clearViews)
{
    // A second call would overwrite the stored handlers with the nulls now in the document, so it
    // returns early.
    if (m_detached)
        return;
    // Emptying the views would throw the tree's edits away.
    if (clearViews)
        CommitContentsEdits();
    m_detached = true;
    TQuillmarkDoc &doc = *m_doc;
    // Each std::exchange moves a handler into m_handlers and leaves nullptr in the document, so
    // document changes notify no view until AttachDocEvents.
    m_handlers.OnChange = std::exchange(doc.OnChange, nullptr);
    m_handlers.OnAddTopic = std::exchange(doc.OnAddTopic, nullptr);
    m_handlers.OnDeleteTopic = std::exchange(doc.OnDeleteTopic, nullptr);
    m_handlers.OnTopicChange = std::exchange(doc.OnTopicChange, nullptr);
    m_handlers.OnAddContents = std::exchange(doc.OnAddContents, nullptr);
    m_handlers.OnDeleteContents = std::exchange(doc.OnDeleteContents, nullptr);
    m_handlers.OnContentsChange = std::exchange(doc.OnContentsChange, nullptr);
    m_handlers.OnMacroChange = std::exchange(doc.OnMacroChange, nullptr);
    m_handlers.OnDeleteMacro = std::exchange(doc.OnDeleteMacro, nullptr);
    m_handlers.OnAddMacro = std::exchange(doc.OnAddMacro, nullptr);
    if (clearViews)
        m_view.ClearViews();
}

void TAppMainModel::AttachDocEvents()
{
    // Without a prior detach this does nothing, so the document's current handlers are never
    // replaced by empty ones.
    if (!m_detached)
        return;
    m_detached = false;
    TQuillmarkDoc &doc = *m_doc;
    doc.OnChange = std::move(m_handlers.OnChange);
    doc.OnAddTopic = std::move(m_handlers.OnAddTopic);
    doc.OnDeleteTopic = std::move(m_handlers.OnDeleteTopic);
    doc.OnTopicChange = std::move(m_handlers.OnTopicChange);
    doc.OnAddContents = std::move(m_handlers.OnAddContents);
    doc.OnDeleteContents = std::move(m_handlers.OnDeleteContents);
    doc.OnContentsChange = std::move(m_handlers.OnContentsChange);
    doc.OnMacroChange = std::move(m_handlers.OnMacroChange);
    doc.OnDeleteMacro = std::move(m_handlers.OnDeleteMacro);
    doc.OnAddMacro = std::move(m_handlers.OnAddMacro);
    // Resets the moved-from store for the next detach.
    m_handlers = {};
}

// m_attach records whether this bracket did the detaching; a nested bracket finds the model
// already detached, so its clearViews is ignored and the outer bracket reattaches.
TDocEventsDetached::TDocEventsDetached(TAppMainModel &model, bool clearViews)
    : m_model(model)
    , m_attach(!model.DocEventsDetached())
{
    m_model.DetachDocEvents(clearViews);
}

TDocEventsDetached::~TDocEventsDetached()
{
    // A nested bracket leaves the attaching to the outer one.
    if (m_attach)
        m_model.AttachDocEvents();
}

void TAppMainModel::RefreshViews()
{
    // The caption comes after the views and follows the current project file name.
    m_view.RefreshViews();
    m_view.SetCaption(Caption());
}

void TAppMainModel::CommitPendingEdits()
{
    // Topic text goes in first, then the contents tree; each only when its flag says something is
    // pending.
    if (m_view.TopicTextModified())
        m_view.CommitTopicText();
    if (m_contentsModified)
        WriteBackContents();
}

void TAppMainModel::WriteBackContents()
{
    // A call made while a write-back is running returns at once.
    if (m_writingBackContents)
        return;
    m_writingBackContents = true;
    // Resets the guard on every exit, including when CommitContents throws.
    struct TDone
    {
        bool &flag;
        ~TDone() { flag = false; }
    } done{m_writingBackContents};
    // A snapshot is taken only when the document keeps undo steps (size above zero); otherwise no
    // undo step is made.
    std::unique_ptr<TQuillmarkDocSnapshot> before = m_doc->UndoStackSize() > 0 ? m_doc->Snapshot() : nullptr;
    try {
        m_view.CommitContents();
    } catch (...) {
        // Whatever the document took of the tree can be taken back.
        if (before)
            m_undoStack.Push(std::move(before));
        // The error goes on to the caller; CommitContentsEdits shows it.
        throw;
    }
    // A tree whose edits reached the document already (Clear, Delete Parent
    // Only) gives no step that undoes nothing.
    if (before && !SameContents(before->Contents(), *m_doc->Contents()))
        m_undoStack.Push(std::move(before));
}

bool TAppMainModel::CommitContentsEdits()
{
    // Nothing pending counts as success without touching the view.
    if (!m_contentsModified)
        return true;
    try {
        WriteBackContents();
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
        return false;
    }
    // True only if CommitContents cleared the flag, so a write-back that returns without clearing
    // it still reports false.
    return !m_contentsModified;
}

// ---------------------------------------------------------------- commands

bool TAppMainModel::QuerySave(const QString &message)
{
    // An unmodified project lets the caller go on without a question.
    if (!IsModified())
        return true;
    switch (m_view.AskYesNoCancel(message)) {
    case TQuerySaveAnswer::Cancel:
        return false;
    case TQuerySaveAnswer::No:
        return true;
    case TQuerySaveAnswer::Yes:
        break;
    }
    // On Yes the answer is the save's own result, so a cancelled Save As or a failed save stops
    // the caller.
    return Save();
}

bool TAppMainModel::QuerySave()
{
    return QuerySave(EditorStrings::QuerySaveMessage());
}

bool TAppMainModel::New()
{
    if (!QuerySave())
        return false;
    // The busy scope outlives the detached bracket, so the cursor stays busy until the handlers
    // are back.
    TBusyScope busy(m_view);
    {
        TDocEventsDetached detached(*this, true);
        m_undoStack.Clear();
        SetProjectFileName(QString());
        // The watch goes off but keeps its directory; an untitled project has no file to watch.
        SetWatch(false, m_watchDirectory);
        m_view.ShowNoTopic();
        m_doc->Clear();
        m_toDoList = NewToDoList();
        RefreshViews();
        m_toDosModified = false;
        m_contentsModified = false;
    }
    return true;
}

bool TAppMainModel::Open()
{
    if (!QuerySave())
        return false;
    const QString fileName = m_view.AskOpenFileName();
    if (fileName.isEmpty())
        return false;
    return OpenFile(fileName);
}

bool TAppMainModel::OpenFile(const QString &fileName)
{
    // The absolute path is used for the load, the project name, the watch directory and the to-do
    // file.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    TBusyScope busy(m_view);
    TDocEventsDetached detached(*this, true);
    // What the window holds now, to put back if the file fails half-way: a
    // project that did not load completely never becomes the save target.
    // Loading in place and keeping the old project aside costs one copy of
    // the old project (nothing for a fresh window) instead of a copy of the
    // new one.
    const std::unique_ptr<TQuillmarkDoc> previous = m_doc->Clone();
    // The topic index is restored explicitly after Assign if the load fails.
    const int previousTopic = m_doc->TopicIndex();
    try {
        m_doc->LoadFromFile(path);
    } catch (const Exception &error) {
        m_doc->Assign(previous.get());
        m_doc->SetTopicIndex(previousTopic);
        RefreshViews();
        m_view.ShowError(error.Message());
        return false;
    }

    // The old project's undo steps are dropped once the new one has loaded.
    m_undoStack.Clear();
    SetProjectFileName(path);
    SetWatch(true, DirectoryOf(path));
    // Stamped right after loading, so ProjectFileChangedOnDisk compares against this version of
    // the file.
    RecordProjectFile();
    m_view.ShowNoTopic();
    // No topic is selected after a load, matching the editor that shows none.
    m_doc->SetTopicIndex(-1);
    m_toDoList = LoadToDoList(ToDoFileName(path));
    RefreshViews();
    m_toDosModified = false;
    m_contentsModified = false;
    // A to-do file that could not be read does not fail the open; its error is shown after the
    // views are rebuilt.
    if (!m_toDoList.ReadError().isEmpty())
        m_view.ShowError(
            EditorStrings::ToDoFileNotRead().arg(m_toDoList.UnreadableFileName(), m_toDoList.ReadError()));
    return true;
}

bool TAppMainModel::OpenRecent(int index)
{
    const TRecentFiles &recent = *m_doc->RecentFiles();
    // An index out of range returns false before any question is asked.
    if (index < 0 || index >= recent.Count())
        return false;
    const QString fileName = recent.Strings(index);
    if (!QuerySave())
        return false;
    return OpenFile(fileName);
}

bool TAppMainModel::Save()
{
    // A project without a name goes through SaveAs, which sets the name and then calls back here.
    if (m_projectFileName.isEmpty())
        return SaveAs();
    // Cleared on each attempt so SaveCancelled reports only the latest one; SaveAs sets it when
    // the file dialog is cancelled.
    m_saveCancelled = false;
    TBusyScope busy(m_view);
    try {
        CommitPendingEdits();
        // The watch is off while the files are written, so this window's own write is not reported
        // as an outside change.
        SetWatch(false, m_watchDirectory);
        // Backup first, then the project file, then the to-do file beside it; the first that
        // raises stops the rest.
        BackupProjectFile(m_projectFileName);
        m_doc->SaveToFile(m_projectFileName);
        WriteToDoFile(m_toDoList, ToDoFileName(m_projectFileName));
    } catch (const Exception &error) {
        // The watch stays off, and the stamp and the caption keep what they
        // said of the file that is still there.
        m_view.ShowError(error.Message());
        return false;
    }
    m_toDosModified = false;
    // Stamped after the write, so the file just saved becomes the baseline for the disk check.
    RecordProjectFile();
    SetWatch(true, DirectoryOf(m_projectFileName));
    m_view.SetCaption(Caption());
    return true;
}

bool TAppMainModel::SaveAs()
{
    // Remembered so that a cancelled dialog or a failed save can put the watch back.
    const bool watchWasActive = m_watchActive;
    SetWatch(false, m_watchDirectory);
    const QString fileName = m_view.AskSaveFileName(m_projectFileName);
    if (fileName.isEmpty()) {
        m_saveCancelled = true;
        // Back as it was: an untitled project has nothing to watch.
        SetWatch(watchWasActive, m_watchDirectory);
        return false;
    }
    const QString previous = m_projectFileName;
    // Set before Save so that Save writes to this name instead of calling SaveAs again.
    SetProjectFileName(QFileInfo(fileName).absoluteFilePath());
    if (!Save()) {
        // The project still lives where it did; the name that could not be
        // written does not become the target of the next save.
        SetProjectFileName(previous);
        // After a failed first Save As of an untitled project the watch stays off, even if it was
        // on.
        SetWatch(watchWasActive && !previous.isEmpty(), m_watchDirectory);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- command line

void TAppMainModel::ApplyParameter(const QString &argument, bool &closeRequested)
{
    const TCommandLineParameter parameter = SplitParameter(argument);
    TQMProjectOptions &options = *m_doc->Options();
    if (parameter.Name == QLatin1String("HELPFILEKIND")) {
        // The current kind is passed along with the value.
        options.SetHelpFileKind(HelpFileKindFor(parameter.Value, options.HelpFileKind()));
        return;
    }
    if (parameter.Name == QLatin1String("NEWFILENAME")) {
        // Renames the project without loading and marks it modified, so a later CLOSE saves it
        // under the new name; RecordProjectFile is not called for it.
        SetProjectFileName(QFileInfo(parameter.Value).absoluteFilePath());
        m_doc->SetModified(true);
        RefreshViews();
        return;
    }
    if (parameter.Name == QLatin1String("CLOSE")) {
        closeRequested = true;
        return;
    }
    bool changed = false;
    // SetOptionByName tells which option group took the name, and through changed whether the
    // value differed.
    switch (SetOptionByName(options, parameter, &changed)) {
    case TOptionTarget::ProjectOption:
        return;
    case TOptionTarget::WebExportOption:
        // The web export options tell nobody of a change; a value set here
        // must still reach the file when CLOSE saves.
        if (changed)
            m_doc->Changed();
        return;
    case TOptionTarget::None:
        break;
    }
    // A name no option group knows raises, and ProcessCommandLine skips the remaining parameters.
    throw EConvertError(EditorStrings::UnknownParameter().arg(parameter.Name));
}

TAppMainModel::TCommandLineResult TAppMainModel::ProcessCommandLine(const QStringList &parameters)
{
    // No parameters: nothing to open, and the window stays.
    if (parameters.isEmpty())
        return TCommandLineResult::Done;
    // The first parameter must open; OpenFile has already shown its error.
    if (!OpenFile(parameters.first()))
        return TCommandLineResult::Failed;
    bool closeRequested = false;
    try {
        // Parameters apply in order from the second one; the first that raises stops the rest.
        for (qsizetype i = 1; i < parameters.size(); ++i)
            ApplyParameter(parameters.at(i), closeRequested);
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
        return TCommandLineResult::Failed;
    }
    if (!closeRequested)
        return TCommandLineResult::Done;
    // CLOSE saves only when something changed; a failed or cancelled save keeps the window open.
    if (IsModified() && !Save())
        return TCommandLineResult::Failed;
    return TCommandLineResult::Close;
}
