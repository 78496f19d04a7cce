/*
 * Builds the editor's main window from static tables and connects it to TAppMainModel, which it
 * also serves as the view for questions, file names, errors, the busy cursor and the caption.
 * Actions are made from ActionDefs and looked up by object name, so menus, tool bars and handlers
 * meet only through names. Enable and visibility rules live in UpdateActions: handlers that run
 * once call it directly, while signals that come in bursts call ScheduleUpdateActions, a
 * zero-interval single-shot timer that folds them into one run. Each question and error goes to
 * its hook if set, else batch mode answers, else a dialog.
 */
#include "editor/window/QuillmarkAppMain.h"

#include "editor/EditorStrings.h"
#include "editor/HelpCommands.h"
#include "editor/LinkCommands.h"
#include "editor/ProjectWatch.h"
#include "editor/window/AboutBox.h"
#include "editor/window/ClassHierarchyTab.h"
#include "editor/window/ContentsPage.h"
#include "editor/window/CopyClassTextsDialog.h"
#include "editor/window/FormatBar.h"
#include "editor/window/LinkDialogs.h"
#include "editor/window/NewMemberDialog.h"
#include "editor/window/SearchCommands.h"
#include "editor/window/ToDoPage.h"
#include "editor/window/TopicsPage.h"
#include "editor/window/WizardsPage.h"
#include "foundation/Exceptions.h"
#include "inspector/PvItemListEditor.h"
#include "prefs/PrefsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <array>
#include <optional>

namespace {

// One command: its object name, caption ("&" marks the access key), key,
// and hint as short text "|" long text (the long part goes to the status
// line). Commands whose behaviour has not joined the window yet stay
// disabled, so every menu shows its full layout from the start.
struct TActionDef
{
    const char16_t *name;
    const char16_t *caption;
    const char16_t *key;
    const char16_t *hint;
    // Only the starting state: UpdateActions, the wizard items and the connect functions set it
    // again for the commands they handle.
    bool available;
};

// The type names 62 entries and the list holds exactly that many; this order is the order in which
// actions are created, while menus and bars pick them by name.
constexpr std::array<TActionDef, 62> ActionDefs = {{
    // File
    {u"FileNew1", u"&New...", u"Ctrl+N", u"New|Create a new help project", true},
    {u"FileOpen1", u"&Open...", u"Ctrl+O", u"Open|Open an existing help project", true},
    {u"FileSave1", u"&Save", u"Ctrl+S", u"Save|Save the help project", true},
    {u"FileSaveAs1", u"Save &As...", u"", u"Save As|Save the help project under a new name", true},
    {u"FilePrint1", u"&Print...", u"Ctrl+P", u"Print|Print the help project", true},
    {u"FilePrintSetup1", u"Print Set&up...", u"", u"Print Setup|Choose the printer and its settings", true},
    {u"FileExit1", u"E&xit", u"", u"Exit|Close the program", true},
    // Edit
    {u"EditUndo1", u"&Undo", u"Ctrl+Z", u"Undo|Undo the last change of the topic text", false},
    {u"UndoTopicChange1", u"Undo Topic Change", u"Ctrl+Alt+Z",
     u"Undo Topic Change|Restore the project as it was before the last topic change", false},
    {u"EditCut1", u"Cu&t", u"Ctrl+X", u"Cut|Cut the selection to the clipboard", false},
    {u"EditCopy1", u"&Copy", u"Ctrl+C", u"Copy|Copy the selection to the clipboard", false},
    {u"EditPaste1", u"&Paste", u"Ctrl+V", u"Paste|Insert the clipboard's contents", false},
    {u"EditLink1", u"&Link", u"Ctrl+L", u"Link|Insert or edit a link at the selection", false},
    {u"EditSelectAll1", u"Select &All", u"Ctrl+A", u"Select All|Select the whole topic text", false},
    {u"EditPreferences1", u"&Preferences", u"Ctrl+Alt+P",
     u"Preferences|Edit the project options and the editor settings", true},
    // Search
    {u"SearchFindLink1", u"Find Link...", u"",
     u"Find Link|Find a text that a link follows, from the caret on in the current topic", false},
    {u"SearchFind1", u"&Find...", u"Ctrl+F", u"Find|Find text in the topics", false},
    {u"SearchFindNext1", u"Find Next", u"F3", u"Find Next|Find the next occurrence of the text", false},
    {u"SearchReplace1", u"Replace...", u"Ctrl+R", u"Replace|Replace text in the topics", false},
    {u"SearchReplaceCurrent1", u"Replace in Current Topic...", u"Ctrl+Alt+R",
     u"Replace in Current Topic|Replace text in the current topic only", false},
    // Topic
    {u"InsertTopic1", u"Insert Topic", u"F4", u"Insert Topic|Insert a new topic after the current one",
     false},
    {u"DeleteTopics1", u"Delete Topic(s)", u"F5", u"Delete Topic(s)|Delete the selected topics", false},
    {u"InsertTOCItem1", u"Insert TOC Item", u"Ctrl+F4",
     u"Insert TOC Item|Insert an entry into the table of contents", false},
    {u"DeleteTOCItems1", u"Delete TOC Item(s)", u"Ctrl+F5",
     u"Delete TOC Item(s)|Delete the selected table of contents entries", false},
    {u"CopyTopic1", u"Copy Topic", u"Ctrl+Alt+C", u"Copy Topic|Copy the current topic to the clipboard",
     false},
    {u"CopyTopics1", u"Copy Topics", u"Shift+Ctrl+C",
     u"Copy Topics|Copy the selected topics to the clipboard", false},
    {u"CopyTOCItems1", u"Copy TOC Items", u"",
     u"Copy TOC Items|Copy the selected table of contents entries to the clipboard", false},
    {u"PasteTopics1", u"Paste Topic(s)", u"Ctrl+Alt+V", u"Paste Topic(s)|Paste topics from the clipboard",
     false},
    {u"PasteTOC1", u"Paste TOC", u"", u"Paste TOC|Paste table of contents entries from the clipboard", false},
    {u"FirstTopic1", u"First Topic (Ctrl-Alt-Home)", u"Ctrl+Alt+Home", u"First Topic|Go to the first topic",
     false},
    {u"PreviousTopic1", u"Previous Topic (Ctrl-Alt-Up)", u"Ctrl+Alt+Up",
     u"Previous Topic|Go to the previous topic", false},
    {u"NextTopic1", u"Next Topic (Ctrl-Alt-Down)", u"Ctrl+Alt+Down", u"Next Topic|Go to the next topic",
     false},
    {u"LastTopic1", u"Last Topic (Ctrl-Alt-End)", u"Ctrl+Alt+End", u"Last Topic|Go to the last topic", false},
    {u"CopyLinksToSeeAlso1", u"Copy Links to See Also", u"Ctrl+Ins",
     u"Copy Links to See Also|Go through current topic, find links, and copy them to See Also topic", false},
    {u"FixDelphiLinks1", u"Fix Delphi Links", u"",
     u"Fix Delphi Links|Remove Links to Delphi Topics (LinkDelphi)", false},
    // Format
    {u"FormatFont1", u"&Font...", u"", u"Font|Choose the font of the selection", false},
    {u"FormatBold1", u"&Bold", u"Ctrl+B", u"Bold|Bold", false},
    {u"FormatItalic1", u"&Italic", u"Ctrl+I", u"Italic|Italic", false},
    {u"FormatUnderline1", u"&Underline", u"Ctrl+U", u"Underline|Underline", false},
    {u"FormatStrikeout1", u"&Strikeout", u"", u"Strikeout|Strikeout", false},
    {u"FormatAlignLeft1", u"Align Lef&t", u"Ctrl+T", u"Align Left|Align the paragraphs left", false},
    {u"FormatAlignCenter1", u"Align &Center", u"Ctrl+E", u"Align Center|Centre the paragraphs", false},
    {u"FormatAlignRight1", u"Align &Right", u"", u"Align Right|Align the paragraphs right", false},
    {u"SortAscending1", u"Sort, &Ascending", u"", u"Sort, Ascending|Sort the selected lines ascending",
     false},
    {u"SortDescending1", u"Sort, &Descending", u"", u"Sort, Descending|Sort the selected lines descending",
     false},
    {u"FormatBullets1", u"&Bullets", u"", u"Bullets|Bullets for the selected paragraphs", false},
    // To Do
    {u"NewHelpTodo1", u"New ToDo", u"", u"New ToDo|Create a New ToDo not associated with a topic", true},
    {u"NewToDo1", u"New Topic ToDo", u"", u"New ToDo|Create a New ToDo for this Topic", true},
    {u"DeleteTodo1", u"Delete ToDo", u"", u"Delete ToDo|Delete All ToDos for this topic", true},
    {u"ClearToDos1", u"Clear ToDos", u"", u"Clear ToDos|Delete all todos for help file", true},
    // Wizards
    {u"CreateNewClassMemberTopic1", u"Create New Class Member Topic", u"",
     u"Create New Class Member Topic|Create a new Property/Method/Event Topic for a class", false},
    {u"CopyClassTopicTexts1", u"Copy Class/Interface Topic Texts", u"",
     u"Copy Class/Interface Topic Texts|Copy the Properties, Methods, and Events topic text from one class "
     u"or "
     u"interface to another",
     false},
    {u"WizardSortTopicText1", u"Sort Topic Text", u"", u"Sort Topic Text|Sort the text of the checked topics",
     false},
    {u"WizardClassHierarchy1", u"Class Hierarchy", u"", u"Class Hierarchy|Generate class hierarchy topics",
     false},
    {u"WizardMoveTopics1", u"Move Topics", u"", u"Move Topics|Move and renumber the checked topics", false},
    {u"WizardFixDelphiLinks1", u"Fix Delphi Links", u"",
     u"Fix Delphi Links|Turn links to class library topics into web search links", false},
    // Help
    {u"HelpContents1", u"&Contents", u"", u"Contents|Show the contents of the manual", true},
    {u"HelpSearch1", u"&Search for Help On...", u"", u"Search for Help On|Show the index of the manual",
     true},
    {u"HelpAbout1", u"&About...", u"", u"About|Show the program's version and copyright", true},
    // Tool bar and format bar
    {u"CompileHelp1", u"Compile Help", u"", u"Compile Help|Compile the help project with the help compiler",
     true},
    {u"ViewHelp1", u"View Help File", u"", u"View Help File|Open the compiled help file", true},
    {u"ApplyTextMacro1", u"Apply", u"", u"Apply Text Macro|Apply Text Macro", false},
}};

// Back and Forward belong to the topic history; their lists drop down from
// the format bar.
constexpr std::array<TActionDef, 2> NavigationDefs = {{
    {u"Back1", u"Back", u"Ctrl+H", u"Back|Go back to the previous topic shown", false},
    {u"Forward1", u"Forward", u"Ctrl+Alt+H", u"Forward|Go forward to the next topic shown", false},
}};

struct TMenuDef
{
    const char16_t *caption;
    const char16_t *name;
    // Action names; "-" is a separator, "OpenRecent" the recent-files submenu.
    std::initializer_list<const char16_t *> entries;
};

// A function-local static, built on the first call and kept for the rest of the run; CreateMenus
// walks each entry list in order.
const std::array<TMenuDef, 8> &MenuDefs()
{
    static const std::array<TMenuDef, 8> menus = {{
        {u"&File",
         u"File1",
         {u"FileNew1", u"-", u"FileOpen1", u"OpenRecent", u"-", u"FileSave1", u"FileSaveAs1", u"-",
          u"FilePrint1", u"FilePrintSetup1", u"-", u"FileExit1"}},
        {u"&Edit",
         u"Edit1",
         {u"EditUndo1", u"UndoTopicChange1", u"-", u"EditCut1", u"EditCopy1", u"EditPaste1", u"-",
          u"EditLink1", u"-", u"EditSelectAll1", u"-", u"EditPreferences1"}},
        {u"&Search",
         u"Search1",
         {u"SearchFindLink1", u"-", u"SearchFind1", u"SearchFindNext1", u"SearchReplace1",
          u"SearchReplaceCurrent1"}},
        {u"Top&ic",
         u"Topic1",
         {u"InsertTopic1", u"DeleteTopics1", u"-", u"InsertTOCItem1", u"DeleteTOCItems1", u"-", u"CopyTopic1",
          u"CopyTopics1", u"CopyTOCItems1", u"PasteTopics1", u"PasteTOC1", u"-", u"FirstTopic1",
          u"PreviousTopic1", u"NextTopic1", u"LastTopic1", u"-", u"CopyLinksToSeeAlso1", u"FixDelphiLinks1"}},
        {u"For&mat",
         u"Format1",
         {u"FormatFont1", u"-", u"FormatBold1", u"FormatItalic1", u"FormatUnderline1", u"FormatStrikeout1",
          u"-", u"FormatAlignLeft1", u"FormatAlignCenter1", u"FormatAlignRight1", u"-", u"SortAscending1",
          u"SortDescending1", u"FormatBullets1"}},
        {u"To &Do", u"ToDo1", {u"NewHelpTodo1", u"NewToDo1", u"-", u"DeleteTodo1", u"ClearToDos1"}},
        {u"&Wizards",
         u"Wizards1",
         {u"CreateNewClassMemberTopic1", u"CopyClassTopicTexts1", u"WizardSortTopicText1",
          u"WizardClassHierarchy1", u"WizardMoveTopics1", u"WizardFixDelphiLinks1"}},
        {u"&Help", u"Help1", {u"HelpContents1", u"HelpSearch1", u"-", u"HelpAbout1"}},
    }};
    return menus;
}

QString Text(const char16_t *text)
{
    // The literals are UTF-16 with a terminating zero, which fromUtf16 reads up to when no length
    // is given.
    return QString::fromUtf16(text);
}

QAction *MakeAction(QObject *owner, const TActionDef &def)
{
    auto *action = new QAction(Text(def.caption), owner);
    action->setObjectName(Text(def.name));
    const QString key = Text(def.key);
    // PortableText reads the key the same way on every platform; an empty key leaves the action
    // without a shortcut.
    if (!key.isEmpty())
        action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
    const QString hint = Text(def.hint);
    // Split at the first bar: "Open|Open an existing help project" gives the tooltip "Open" and
    // the status tip "Open an existing help project"; a hint with no bar is used whole for both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    action->setEnabled(def.available);
    return action;
}

// The manual is a folder of HTML pages, installed beside the program or in
// the data folder of its installation prefix.
QString ExecutableDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

TfrmQuillmarkAppMain::TfrmQuillmarkAppMain(const QString &preferencesFileName, bool batchMode,
                                           QWidget *parent)
    : QMainWindow(parent)
    , m_preferencesFileName(preferencesFileName)
    , m_batchMode(batchMode)
{
    setObjectName(QStringLiteral("frmQuillmarkAppMain"));
    setAcceptDrops(true);
    setMinimumSize(640, 480);

    // The watcher is built on the model, so the model comes first.
    m_model = std::make_unique<TAppMainModel>(*this);
    m_projectWatch = std::make_unique<TProjectWatch>(*m_model);
    m_projectWatch->ShowError = [this](const QString &message) { ShowError(message); };
    // A hook answers first; in batch mode no box is shown and the answer is false; otherwise OK
    // means true.
    m_projectWatch->AskReload = [this](const QString &message) {
        if (OnAskReload)
            return OnAskReload(message);
        if (m_batchMode)
            return false;
        return QMessageBox::warning(this, EditorStrings::ApplicationTitle(), message,
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };

    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    // With a zero interval and single shot, a restart while the timer is pending still yields one
    // timeout, so many requests in one pass of the event loop give one UpdateActions.
    m_updateTimer->setInterval(0);
    connect(m_updateTimer, &QTimer::timeout, this, &TfrmQuillmarkAppMain::UpdateActions);

    // The order matters: menus and tool bars look actions up by name, TFormatBar needs the format
    // bar and the macro box from CreateToolBars and the topics page from CreatePages, and the link
    // commands and document handlers need the pages.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreatePages();
    m_formatControls =
        new TFormatBar(this, m_formatBar, Action(QStringLiteral("Back1")), m_cbTextMacros, m_topicsPage);
    // An Exception from applying the macro becomes an error message; the rules are updated whether
    // or not it succeeded.
    connect(Action(QStringLiteral("ApplyTextMacro1")), &QAction::triggered, this, [this] {
        try {
            m_formatControls->ApplyMacro(*Doc());
        } catch (const Exception &error) {
            ShowError(error.Message());
        }
        UpdateActions();
    });
    // Choosing a macro only refreshes the rules; the Apply action does the applying.
    connect(m_cbTextMacros, &QComboBox::activated, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    CreateLinkCommands();
    // The one-panel status line shows the long part of each hint.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(true);
    AttachDocumentHandlers();

    // The designed size is for the area below the menu bar, so the bar's own height is added.
    const int menuHeight = menuBar()->sizeHint().height();
    resize(DesignedClientWidth, DesignedClientHeight + menuHeight);

    const TWindowBounds bounds = m_model->Start(m_preferencesFileName);
    m_wizardsPage->Attach(*m_model, *this);
    // A stored size is used only when both parts are present, and never below 640 by 480: a stored
    // 500 by 900 gives 640 by 900.
    if (bounds.Width && bounds.Height)
        resize(std::max(*bounds.Width, 640), std::max(*bounds.Height, 480));
    // The stored position does not decide where the window first appears:
    // it comes up centred on the screen's work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Moves the top-left corner so that the window's centre lands on the centre of the work
        // area.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Fills the recent-files menu from the list the document holds after Start.
    RebuildRecentMenu();
    UpdateActions();
}

TfrmQuillmarkAppMain::~TfrmQuillmarkAppMain()
{
    // A pending scheduled update must not run on a window that is being torn down.
    m_updateTimer->stop();
    // The child widgets are destroyed after this body, and their focus changes
    // must not reach a window that is already half gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The pages are children destroyed by the base class after the model member is already gone,
    // so the topics page drops its model pointer here first.
    m_topicsPage->ForgetModel();
    // Preferences are written once: here only when nothing wrote them earlier.
    if (!m_preferencesWritten)
        WritePreferences();
}

bool TfrmQuillmarkAppMain::WritePreferences()
{
    // The flag is set before the write, so a failed write is not repeated by the destructor.
    m_preferencesWritten = true;
    // While maximized or minimized the normal geometry is stored, so the next start gets the
    // restored size rather than the screen-filling one.
    const QRect bounds = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    return m_model->WritePreferencesFile(m_preferencesFileName, bounds.top(), bounds.left(), bounds.width(),
                                         bounds.height());
}

// ---------------------------------------------------------------- construction

void TfrmQuillmarkAppMain::CreateActions()
{
    // Adding every action to the window lets its key work even when it sits in no visible menu or
    // bar.
    for (const TActionDef &def : ActionDefs)
        addAction(MakeAction(this, def));
    for (const TActionDef &def : NavigationDefs)
        addAction(MakeAction(this, def));
    // Paste Topic(s) answers to both keys.
    Action(QStringLiteral("PasteTopics1"))
        ->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Alt+V")), QKeySequence(QStringLiteral("Shift+Ctrl+V"))});

    connect(Action(QStringLiteral("FileNew1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FileNewExecute);
    connect(Action(QStringLiteral("FileOpen1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FileOpenExecute);
    connect(Action(QStringLiteral("FileSave1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FileSaveExecute);
    connect(Action(QStringLiteral("FileSaveAs1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FileSaveAsExecute);
    connect(Action(QStringLiteral("FilePrint1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FilePrintExecute);
    connect(Action(QStringLiteral("FilePrintSetup1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::FilePrintSetupExecute);
    connect(Action(QStringLiteral("FileExit1")), &QAction::triggered, this, &QWidget::close);
    connect(Action(QStringLiteral("HelpContents1")), &QAction::triggered, this,
            [this] { ShowHelp(EditorStrings::ManualContentsPage()); });
    connect(Action(QStringLiteral("HelpSearch1")), &QAction::triggered, this,
            [this] { ShowHelp(EditorStrings::ManualIndexPage()); });
    connect(Action(QStringLiteral("HelpAbout1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::HelpAboutExecute);

    // This connect function enables its command itself, whatever the table says.
    ConnectCreateClassMemberCommand(Action(QStringLiteral("CreateNewClassMemberTopic1")), this, *m_model);
    ConnectCopyClassTopicTextsCommand(Action(QStringLiteral("CopyClassTopicTexts1")), this, *m_model);
    connect(Action(QStringLiteral("CompileHelp1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::CompileHelpExecute);
    connect(Action(QStringLiteral("ViewHelp1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::ViewHelpExecute);
    connect(Action(QStringLiteral("EditPreferences1")), &QAction::triggered, this,
            &TfrmQuillmarkAppMain::EditPreferencesExecute);
    connect(Action(QStringLiteral("NewHelpTodo1")), &QAction::triggered, this,
            [this] { m_toDoPage->NewToDo(std::nullopt); });
    connect(Action(QStringLiteral("NewToDo1")), &QAction::triggered, this, [this] {
        const TQuillmarkDoc &doc = *Doc();
        // A topic to-do is created only while the topic index points inside the topic list.
        if (doc.TopicIndex() >= 0 && doc.TopicIndex() < doc.Topics()->Count())
            m_toDoPage->NewToDo(doc.Topics()->Items(doc.TopicIndex())->TopicID());
    });
    connect(Action(QStringLiteral("DeleteTodo1")), &QAction::triggered, this, [this] {
        // Deletion goes to the page that is showing; on the other two pages the command does
        // nothing.
        if (m_pageControl->currentWidget() == m_toDoPage)
            m_toDoPage->DeleteToDo();
        else if (m_pageControl->currentWidget() == m_topicsPage)
            m_topicsPage->DeleteToDo();
    });
    connect(Action(QStringLiteral("ClearToDos1")), &QAction::triggered, this,
            [this] { m_toDoPage->ClearToDos(); });
}

QAction *TfrmQuillmarkAppMain::Action(const QString &name) const
{
    // Looks among direct children by object name; a name missing from the tables gives null.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TfrmQuillmarkAppMain::CreateMenus()
{
    for (const TMenuDef &def : MenuDefs()) {
        QMenu *menu = menuBar()->addMenu(Text(def.caption));
        menu->setObjectName(Text(def.name));
        for (const char16_t *entry : def.entries) {
            const QString name = Text(entry);
            if (name == QLatin1String("-")) {
                menu->addSeparator();
            } else if (name == QLatin1String("OpenRecent")) {
                // The submenu is made empty here and filled by RebuildRecentMenu whenever the
                // recent list changes.
                m_recentMenu = menu->addMenu(QStringLiteral("Open &Recent"));
                m_recentMenu->setObjectName(QStringLiteral("OpenRecent1"));
                m_recentMenu->menuAction()->setStatusTip(QStringLiteral("Open one of the last projects"));
            } else {
                // The same QAction can sit in a menu and a tool bar at once, sharing its enabled
                // state and key.
                menu->addAction(Action(name));
            }
        }
    }
}

namespace {

// Icons from the desktop's theme, or else the style's own; a command with
// neither shows its caption.
void SetToolIcon(QAction *action, const char *themeName, std::optional<QStyle::StandardPixmap> fallback)
{
    QIcon icon = QIcon::fromTheme(QLatin1String(themeName));
    // Without a fallback a missing theme icon leaves the icon null.
    if (icon.isNull() && fallback)
        icon = QApplication::style()->standardIcon(*fallback);
    action->setIcon(icon);
}

} // namespace

void TfrmQuillmarkAppMain::CreateToolBars()
{
    SetToolIcon(Action(QStringLiteral("FileNew1")), "document-new", QStyle::SP_FileIcon);
    SetToolIcon(Action(QStringLiteral("FileOpen1")), "document-open", QStyle::SP_DialogOpenButton);
    SetToolIcon(Action(QStringLiteral("FileSave1")), "document-save", QStyle::SP_DialogSaveButton);
    SetToolIcon(Action(QStringLiteral("FilePrint1")), "document-print", std::nullopt);
    SetToolIcon(Action(QStringLiteral("EditCut1")), "edit-cut", std::nullopt);
    SetToolIcon(Action(QStringLiteral("EditCopy1")), "edit-copy", std::nullopt);
    SetToolIcon(Action(QStringLiteral("EditPaste1")), "edit-paste", std::nullopt);
    SetToolIcon(Action(QStringLiteral("EditUndo1")), "edit-undo", std::nullopt);
    SetToolIcon(Action(QStringLiteral("CompileHelp1")), "system-run", QStyle::SP_MediaPlay);
    SetToolIcon(Action(QStringLiteral("ViewHelp1")), "help-contents", QStyle::SP_DialogHelpButton);
    SetToolIcon(Action(QStringLiteral("Back1")), "go-previous", QStyle::SP_ArrowBack);
    SetToolIcon(Action(QStringLiteral("Forward1")), "go-next", QStyle::SP_ArrowForward);

    m_toolBar = addToolBar(QStringLiteral("Tool Bar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // Both bars are fixed in place and show icons only.
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char16_t *name : {u"FileNew1", u"FileOpen1", u"FileSave1", u"FilePrint1"})
        m_toolBar->addAction(Action(Text(name)));
    m_toolBar->addSeparator();
    for (const char16_t *name : {u"EditCut1", u"EditCopy1", u"EditPaste1", u"EditUndo1"})
        m_toolBar->addAction(Action(Text(name)));
    m_toolBar->addSeparator();
    for (const char16_t *name : {u"CompileHelp1", u"ViewHelp1"})
        m_toolBar->addAction(Action(Text(name)));
    m_toolBar->addSeparator();
    m_cbTextMacros = new QComboBox(m_toolBar);
    m_cbTextMacros->setObjectName(QStringLiteral("cbTextMacros"));
    m_cbTextMacros->setAccessibleName(QStringLiteral("Text macros"));
    m_cbTextMacros->setToolTip(QStringLiteral("Text Macros (Use Apply Button to apply to text)"));
    m_cbTextMacros->setStatusTip(m_cbTextMacros->toolTip());
    m_cbTextMacros->setMinimumContentsLength(18);
    // The width comes from a fixed 18 characters, not from the macro names, so refilling the box
    // does not change the bar's layout.
    m_cbTextMacros->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Choosing an entry applies nothing by itself: Apply does.
    m_toolBar->addWidget(m_cbTextMacros);
    m_toolBar->addAction(Action(QStringLiteral("ApplyTextMacro1")));

    // The format bar: character and paragraph formats of the topic text
    // before Back and Forward.
    addToolBarBreak();
    // The break just before puts this bar on a row of its own below the tool bar.
    m_formatBar = addToolBar(QStringLiteral("Format Bar"));
    m_formatBar->setObjectName(QStringLiteral("FormatBar1"));
    m_formatBar->setMovable(false);
    m_formatBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_formatBar->addAction(Action(QStringLiteral("Back1")));
    m_formatBar->addAction(Action(QStringLiteral("Forward1")));
}

void TfrmQuillmarkAppMain::CreatePages()
{
    m_pageControl = new QTabWidget(this);
    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    // The page tabs sit at the bottom of the page area.
    m_pageControl->setTabPosition(QTabWidget::South);
    m_topicsPage = new TTopicsPage(m_pageControl);
    m_contentsPage = new TContentsPage(m_pageControl);
    m_wizardsPage = new TWizardsPage(m_pageControl);
    m_toDoPage = new TToDoPage(m_pageControl);
    // A to-do edit marks the project modified, redraws the topic markers and refreshes the rules.
    m_toDoPage->OnToDosModified = [this] {
        m_model->SetToDosModified(true);
        m_topicsPage->RescanToDos();
        ScheduleUpdateActions();
    };
    m_pageControl->addTab(m_topicsPage, QStringLiteral("T&opics"));
    m_pageControl->addTab(m_contentsPage, QStringLiteral("Table of &Contents"));
    m_pageControl->addTab(m_wizardsPage, QStringLiteral("Wi&zards"));
    m_pageControl->addTab(m_toDoPage, QStringLiteral("To-Do &List"));
    // Index 0 is the topics page, so the window starts on it.
    m_pageControl->setCurrentIndex(0);
    setCentralWidget(m_pageControl);
    // The pages get the model only after they are in the tab widget.
    m_topicsPage->SetModel(m_model.get(), this);
    m_contentsPage->SetModel(m_model.get(), this);
    connect(m_topicsPage, &TTopicsPage::StateChanged, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    connect(m_topicsPage, &TTopicsPage::ToDosEdited, this,
            [this] { m_toDoPage->RefreshToDos(m_model->ToDoList(), Doc()); });
    connect(m_contentsPage, &TContentsPage::StateChanged, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] {
        // The contents page is told each time its tab becomes current.
        if (m_pageControl->currentWidget() == m_contentsPage)
            m_contentsPage->Entered();
    });
    connect(m_pageControl, &QTabWidget::currentChanged, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    // The edit commands' rule depends on which widget has the focus, so every focus change in the
    // application schedules an update; the destructor disconnects this.
    connect(qApp, &QApplication::focusChanged, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    ConnectTopicActions();
    ConnectContentsActions();
    // Created after the pages because it works on the topics page.
    m_searchCommands = new TSearchCommands(*m_model, *this, *m_topicsPage, *this);
    connect(m_searchCommands, &TSearchCommands::StateChanged, this,
            &TfrmQuillmarkAppMain::ScheduleUpdateActions);
    // Each Wizards menu item shows the page at its wizard's tab; a wizard
    // without a tab yet keeps its item disabled.
    const std::pair<const char16_t *, int> wizardItems[] = {{u"WizardSortTopicText1", 0},
                                                            {u"WizardClassHierarchy1", 1},
                                                            {u"WizardMoveTopics1", 2},
                                                            {u"WizardFixDelphiLinks1", 3}};
    for (const auto &[name, tag] : wizardItems) {
        QAction *item = Action(QString::fromUtf16(name));
        // ShowWizard's result decides each item's enabled state; calling it for every tag leaves
        // the last one showing, which the call after the loop resets to tag 0.
        item->setEnabled(m_wizardsPage->ShowWizard(tag));
        // tag is copied by an init-capture because a structured binding cannot be captured by name
        // before C++20.
        connect(item, &QAction::triggered, this, [this, tag = tag] {
            m_pageControl->setCurrentWidget(m_wizardsPage);
            m_wizardsPage->ShowWizard(tag);
        });
    }
    m_wizardsPage->ShowWizard(0);
    // Delete ToDo follows the page and the to-do row chosen.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { ScheduleUpdateActions(); });
    connect(m_toDoPage->oiTodos(), &QAbstractItemView::clicked, this, [this] { ScheduleUpdateActions(); });
}

void TfrmQuillmarkAppMain::CreateLinkCommands()
{
    // The dialogs come first because the commands are built on them.
    m_linkDialogs = std::make_unique<TLinkDialogs>(this, *m_model, *this, *m_topicsPage);
    m_linkCommands = std::make_unique<TLinkCommands>(*m_model, *m_linkDialogs);
    // Each runs only while its rule allows it, also when its key arrives
    // before the idle update.
    const auto on = [this](const char16_t *name, auto &&run) {
        connect(Action(Text(name)), &QAction::triggered, this, [this, run] {
            // The command runs only on the topics page with a current topic; the rules are updated
            // right away either way.
            if (m_pageControl->currentWidget() == m_topicsPage && m_linkCommands->HasCurrentTopic())
                run();
            UpdateActions();
        });
    };
    on(u"EditLink1", [this] { m_linkCommands->EditLink(); });
    on(u"FixDelphiLinks1", [this] { m_linkCommands->FixDelphiLinks(); });
    on(u"CopyLinksToSeeAlso1", [this] { m_linkCommands->CopyLinksToSeeAlso(); });
    // The hierarchy wizard's Define Links step edits its links in the same dialog.
    m_wizardsPage->ClassHierarchyTab()->OnDefineLinks = [this](TQMLinks &links) {
        // Hands the wizard's links to the same dialog and returns its answer.
        return m_linkCommands->DefineLinks(links);
    };
}

void TfrmQuillmarkAppMain::ConnectTopicActions()
{
    TTopicsPage *page = m_topicsPage;
    const auto on = [this](const char16_t *name, auto &&run) {
        // The rules are updated at once, not scheduled, so a second key press already sees the new
        // state.
        connect(Action(Text(name)), &QAction::triggered, this, [this, run] {
            run();
            UpdateActions();
        });
    };
    on(u"InsertTopic1", [page] { page->InsertTopicExecute(); });
    on(u"DeleteTopics1", [page] { page->DeleteTopicsExecute(); });
    on(u"CopyTopic1", [page] { page->CopyTopicExecute(); });
    on(u"CopyTopics1", [page] { page->CopyTopicsExecute(); });
    on(u"PasteTopics1", [this, page] {
        // Pasting topics runs only while the topics page is showing.
        if (m_pageControl->currentWidget() == page)
            page->PasteTopicsExecute();
    });
    on(u"FirstTopic1", [page] { page->FirstTopicExecute(); });
    on(u"PreviousTopic1", [page] { page->PreviousTopicExecute(); });
    on(u"NextTopic1", [page] { page->NextTopicExecute(); });
    on(u"LastTopic1", [page] { page->LastTopicExecute(); });
    on(u"Back1", [page] { page->BackExecute(); });
    on(u"Forward1", [page] { page->ForwardExecute(); });
    on(u"UndoTopicChange1", [page] { page->UndoTopicChangeExecute(); });
    on(u"SortAscending1", [page] { page->SortLinesExecute(true); });
    on(u"SortDescending1", [page] { page->SortLinesExecute(false); });
    // Back and Forward drop down the page's history lists.
    Action(QStringLiteral("Back1"))->setMenu(page->BackMenu());
    Action(QStringLiteral("Forward1"))->setMenu(page->ForwardMenu());
    // The standard editing commands act on whichever text control has the
    // focus, with its own clipboard and undo.
    const auto onText = [this](const char16_t *name, auto line, auto text) {
        connect(Action(Text(name)), &QAction::triggered, this, [this, line, text] {
            // Only a focused QLineEdit or QTextEdit, or a subclass of one, is acted on; any other
            // widget, such as a QPlainTextEdit, is left alone.
            QWidget *focus = QApplication::focusWidget();
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                (edit->*line)();
            else if (auto *rich = qobject_cast<QTextEdit *>(focus))
                (rich->*text)();
            UpdateActions();
        });
    };
    onText(u"EditCut1", &QLineEdit::cut, &QTextEdit::cut);
    onText(u"EditCopy1", &QLineEdit::copy, &QTextEdit::copy);
    onText(u"EditPaste1", &QLineEdit::paste, &QTextEdit::paste);
    onText(u"EditSelectAll1", &QLineEdit::selectAll, &QTextEdit::selectAll);
    onText(u"EditUndo1", &QLineEdit::undo, &QTextEdit::undo);
}

void TfrmQuillmarkAppMain::ConnectContentsActions()
{
    TContentsPage *page = m_contentsPage;
    const auto on = [this, page](const char16_t *name, auto &&run) {
        connect(Action(Text(name)), &QAction::triggered, this, [this, page, run] {
            // The contents commands run only while their page is showing.
            if (m_pageControl->currentWidget() == page)
                run();
            UpdateActions();
        });
    };
    on(u"InsertTOCItem1", [page] { page->InsertItemExecute(); });
    on(u"DeleteTOCItems1", [page] { page->DeleteItemsExecute(); });
    on(u"CopyTOCItems1", [page] { page->CopyItemsExecute(); });
    // Pasting entries is the same command as pasting topics: the clipboard
    // says what it holds.
    on(u"PasteTOC1", [this, page] {
        // Runs only when the contents page says the clipboard holds something it can paste.
        if (page->CanPaste())
            m_topicsPage->PasteClipboardExecute();
    });
    // The page's own actions refresh the rules too when triggered.
    for (QAction *action : page->actions())
        connect(action, &QAction::triggered, this, &TfrmQuillmarkAppMain::ScheduleUpdateActions);
}

void TfrmQuillmarkAppMain::AttachDocumentHandlers()
{
    // Each handler replaces whatever the document held before, except the undo-size handler, which
    // chains the previous one.
    TQuillmarkDoc &doc = *Doc();
    // Every change may change what Save and the other rules allow.
    doc.OnChange = [this](TObject *) {
        m_topicsPage->DocChanged();
        ScheduleUpdateActions();
    };
    doc.OnTopicChange = [this](TObject *, TQMTopic *topic) {
        m_topicsPage->TopicChanged(topic);
        ScheduleUpdateActions();
    };
    doc.OnAddTopic = [this](TObject *, TQMTopic *topic) {
        m_topicsPage->TopicAdded(topic);
        ScheduleUpdateActions();
    };
    doc.OnDeleteTopic = [this](TObject *, TQMTopic *topic) {
        m_topicsPage->TopicDeleted(topic);
        ScheduleUpdateActions();
    };
    doc.OnContentsChange = [this](TObject *, TQMContentsItem *item) {
        m_contentsPage->ContentsChanged(item);
        ScheduleUpdateActions();
    };
    doc.OnAddContents = [this](TObject *, TQMContentsItem *) { ScheduleUpdateActions(); };
    doc.OnDeleteContents = [this](TObject *, TQMContentsItem *item) {
        m_contentsPage->ContentsDeleted(item);
        ScheduleUpdateActions();
    };
    // The box keeps the chosen macro by its name through every change.
    const auto macrosChanged = [this](TObject *, TQMTextMacro *) {
        RefillTextMacros();
        ScheduleUpdateActions();
    };
    doc.OnMacroChange = macrosChanged;
    doc.OnAddMacro = macrosChanged;
    doc.OnDeleteMacro = macrosChanged;
    // These four stay attached through every bulk change.
    doc.OnRecentFilesChange = [this](TObject *) { RebuildRecentMenu(); };
    doc.OnFontChange = [this](TObject *) { ApplyDocumentFont(); };
    doc.OnWindowDefChange = [this](TObject *) {
        m_contentsPage->SetWindowDefinitions(Doc()->WindowDefinitions()->ToQStringList());
    };
    // The earlier handler is kept and called first, so what it does still happens.
    const TNotifyEvent undoSize = doc.OnUndoSizeChange;
    doc.OnUndoSizeChange = [this, undoSize](TObject *sender) {
        if (undoSize)
            undoSize(sender);
        ScheduleUpdateActions();
    };
    // The callback covers only later changes, so the current font is applied now.
    ApplyDocumentFont();
}

// ---------------------------------------------------------------- enable rules

void TfrmQuillmarkAppMain::ScheduleUpdateActions()
{
    // Calling start on a running single-shot timer restarts it, so a burst of requests still gives
    // one update.
    m_updateTimer->start();
}

void TfrmQuillmarkAppMain::UpdateActions()
{
    // Save is enabled only when the model reports changes; FileSaveExecute checks the same.
    Action(QStringLiteral("FileSave1"))->setEnabled(m_model->IsModified());
    // The submenu is disabled while the recent list is empty.
    m_recentMenu->menuAction()->setEnabled(Doc()->RecentFiles()->Count() > 0);
    UpdateTopicActions();
    Action(QStringLiteral("CompileHelp1"))->setEnabled(CanCompileHelp(*m_model));
    Action(QStringLiteral("NewToDo1"))->setEnabled(Doc()->TopicIndex() >= 0);
    const QWidget *page = m_pageControl->currentWidget();
    Action(QStringLiteral("DeleteTodo1"))
        ->setEnabled((page == m_toDoPage && m_toDoPage->CanDeleteToDo()) ||
                     (page == m_topicsPage && m_topicsPage->CanDeleteToDo()));
    Action(QStringLiteral("ClearToDos1"))->setEnabled(m_model->ToDoList().Count() > 0);
}

void TfrmQuillmarkAppMain::UpdateTopicActions()
{
    TTopicsPage *page = m_topicsPage;
    const bool topics = m_pageControl->currentWidget() == page;
    // current needs both the topics page showing and a current topic.
    const bool current = topics && page->HasCurrentTopic();
    // In the rules below, Back and Forward follow only the history, on every page. Undo Topic
    // Change is on when the model holds snapshots, or when edits are pending and the document's
    // undo size is above zero: with an empty stack and typed text it is on at size 10 and off at
    // size 0.
    const auto set = [this](const char16_t *name, bool enabled) { Action(Text(name))->setEnabled(enabled); };
    set(u"InsertTopic1", topics);
    set(u"DeleteTopics1", current);
    set(u"CopyTopic1", current);
    set(u"CopyTopics1", current);
    set(u"PasteTopics1", topics && page->CanPasteTopics());
    set(u"FirstTopic1", topics && page->CanGoEarlier());
    set(u"PreviousTopic1", topics && page->CanGoEarlier());
    set(u"NextTopic1", topics && page->CanGoLater());
    set(u"LastTopic1", topics && page->CanGoLater());
    set(u"Back1", page->History().CanBack());
    set(u"Forward1", page->History().CanForward());
    // Typed text and contents tree edits not yet written back are a step
    // Undo Topic Change takes back too: it writes them first, then undoes that.
    set(u"UndoTopicChange1",
        !m_model->UndoStack().IsEmpty() ||
            ((page->TopicTextModified() || m_model->ContentsModified()) && Doc()->UndoStackSize() > 0));
    m_searchCommands->UpdateActions(topics);
    set(u"EditLink1", current);
    set(u"FixDelphiLinks1", current);
    set(u"CopyLinksToSeeAlso1", current);
    // Outside the topics page the link command is hidden, and so are the topic commands below; the
    // TOC insert and delete commands are hidden on the topics page.
    Action(QStringLiteral("EditLink1"))->setVisible(topics);
    set(u"SortAscending1", page->CanSortLines());
    set(u"SortDescending1", page->CanSortLines());
    for (const char16_t *name : {u"CopyTopic1", u"PasteTopics1", u"CopyTopics1", u"NextTopic1",
                                 u"PreviousTopic1", u"InsertTopic1", u"DeleteTopics1"})
        Action(Text(name))->setVisible(topics);
    m_formatControls->UpdateActions(topics);
    const bool contents = m_pageControl->currentWidget() == m_contentsPage;
    m_contentsPage->UpdateActions(contents);
    const bool contentsSelected = contents && m_contentsPage->HasSelection();
    // Inserting needs no selection, so an empty table of contents gets its
    // first entry this way.
    set(u"InsertTOCItem1", contents);
    set(u"DeleteTOCItems1", contentsSelected);
    set(u"CopyTOCItems1", contentsSelected);
    set(u"PasteTOC1", contents && m_contentsPage->CanPaste());
    for (const char16_t *name : {u"InsertTOCItem1", u"DeleteTOCItems1"})
        Action(Text(name))->setVisible(!topics);
    const bool wizards = m_pageControl->currentWidget() == m_wizardsPage;
    // The sort commands are hidden only on the wizards page.
    Action(QStringLiteral("SortAscending1"))->setVisible(!wizards);
    Action(QStringLiteral("SortDescending1"))->setVisible(!wizards);
    QWidget *focus = QApplication::focusWidget();
    // With no focus widget both casts give null, so text is false and focus is never dereferenced.
    const bool text = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus);
    for (const char16_t *name : {u"EditCut1", u"EditCopy1", u"EditPaste1", u"EditSelectAll1", u"EditUndo1"})
        set(name, text && focus->isEnabled());
}

// ---------------------------------------------------------------- views

void TfrmQuillmarkAppMain::ClearViews()
{
    m_topicsPage->ClearView();
    m_contentsPage->ClearView();
    m_wizardsPage->ClearView();
}

void TfrmQuillmarkAppMain::RefreshViews()
{
    const TQuillmarkDoc &doc = *Doc();
    m_topicsPage->RefreshView(doc);
    m_contentsPage->RefreshView(doc);
    Doc()->SetContentIndex(-1);
    if (m_pageControl->currentWidget() != m_topicsPage)
        m_wizardsPage->RefreshView(doc);
    RefillTextMacros();
    m_toDoPage->RefreshToDos(m_model->ToDoList(), Doc());
    ScheduleUpdateActions();
}

void TfrmQuillmarkAppMain::RefillTextMacros()
{
    m_formatControls->RefillMacros(*Doc());
}

void TfrmQuillmarkAppMain::ShowNoTopic()
{
    m_topicsPage->ShowNoTopic();
}

bool TfrmQuillmarkAppMain::TopicTextModified() const
{
    return m_topicsPage->TopicTextModified();
}

void TfrmQuillmarkAppMain::CommitTopicText()
{
    m_topicsPage->CommitTopicText();
}

void TfrmQuillmarkAppMain::CommitContents()
{
    m_contentsPage->CommitContents();
    // Once written back, the contents edits no longer count as pending for the Undo Topic Change
    // rule.
    m_model->SetContentsModified(false);
}

void TfrmQuillmarkAppMain::ApplyDocumentFont()
{
    const TFont &font = *Doc()->Font();
    // Example: a stored height of -13 gives a 13-pixel font; a height of 0 keeps the default size
    // of the named font.
    QFont qfont(font.Name());
    // The files keep the height in pixels at 96 pixels per inch, negative
    // for the character height.
    if (font.Height() != 0)
        qfont.setPixelSize(std::abs(font.Height()));
    qfont.setBold(font.Style().testFlag(TFont::fsBold));
    qfont.setItalic(font.Style().testFlag(TFont::fsItalic));
    qfont.setUnderline(font.Style().testFlag(TFont::fsUnderline));
    qfont.setStrikeOut(font.Style().testFlag(TFont::fsStrikeOut));
    setFont(qfont);
}

void TfrmQuillmarkAppMain::RebuildRecentMenu()
{
    // The menu is null until CreateMenus has run.
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    const TRecentFiles &recent = *Doc()->RecentFiles();
    for (int i = 0; i < recent.Count(); ++i) {
        QString path = recent.Strings(i);
        // Doubling "&" shows the path as written, so "A&B.qmp" becomes "A&&B.qmp"; the "&" before
        // the number gives each entry its access key.
        path.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *entry = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i).arg(path));
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(i));
        // The status line shows the path without the doubled ampersands.
        entry->setStatusTip(recent.Strings(i));
        // The index is captured by value; the menu is rebuilt on every change of the list, so it
        // keeps matching its entry.
        connect(entry, &QAction::triggered, this, [this, i] {
            // The history is cleared only when the project actually opened.
            if (m_model->OpenRecent(i))
                m_topicsPage->History().Clear();
            UpdateActions();
        });
    }
    m_recentMenu->menuAction()->setEnabled(recent.Count() > 0);
}

// ---------------------------------------------------------------- IAppMainView

TQuerySaveAnswer TfrmQuillmarkAppMain::AskYesNoCancel(const QString &message)
{
    if (OnAskYesNoCancel)
        return OnAskYesNoCancel(message);
    // Batch mode answers Cancel; closing the box also gives Cancel through the default branch.
    if (m_batchMode)
        return TQuerySaveAnswer::Cancel;
    switch (QMessageBox::warning(this, EditorStrings::ApplicationTitle(), message,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TQuerySaveAnswer::Yes;
    case QMessageBox::No:
        return TQuerySaveAnswer::No;
    default:
        return TQuerySaveAnswer::Cancel;
    }
}

QString TfrmQuillmarkAppMain::AskOpenFileName()
{
    if (OnAskFileName)
        return OnAskFileName(false, QString());
    if (m_batchMode)
        return {};
    QFileDialog dialog(this, EditorStrings::OpenDialogTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(EditorStrings::ProjectFilter());
    dialog.setDefaultSuffix(EditorStrings::DefaultSuffix());
    // The dialog starts in the current project's folder when there is one.
    if (!m_model->ProjectFileName().isEmpty())
        dialog.setDirectory(QFileInfo(m_model->ProjectFileName()).absolutePath());
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

QString TfrmQuillmarkAppMain::AskSaveFileName(const QString &initialName)
{
    if (OnAskFileName)
        return OnAskFileName(true, initialName);
    if (m_batchMode)
        return {};
    QFileDialog dialog(this, EditorStrings::SaveDialogTitle());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(EditorStrings::ProjectFilter());
    dialog.setDefaultSuffix(EditorStrings::DefaultSuffix());
    // Overwriting asks first: the dialog's default.
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    // An empty string means the dialog was cancelled or nothing was chosen.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

void TfrmQuillmarkAppMain::ShowError(const QString &message)
{
    if (OnShowError) {
        OnShowError(message);
        return;
    }
    if (m_batchMode) {
        // Batch mode collects the messages instead of showing them.
        m_batchErrors << message;
        return;
    }
    QMessageBox::critical(this, EditorStrings::ApplicationTitle(), message);
}

void TfrmQuillmarkAppMain::SetBusy(bool busy)
{
    if (busy) {
        // A depth counter lets calls nest: true, true, false keeps the wait cursor until the
        // second false; a false at depth 0 is ignored.
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void TfrmQuillmarkAppMain::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- commands

TAppMainModel::TCommandLineResult TfrmQuillmarkAppMain::ProcessCommandLine(const QStringList &parameters)
{
    const TAppMainModel::TCommandLineResult result = m_model->ProcessCommandLine(parameters);
    UpdateActions();
    // close goes through closeEvent, so the model can still ask to save.
    if (result == TAppMainModel::TCommandLineResult::Close)
        close();
    return result;
}

void TfrmQuillmarkAppMain::FileNewExecute()
{
    // The topic history is cleared only when a new project was actually made.
    if (m_model->New())
        m_topicsPage->History().Clear();
    UpdateActions();
}

void TfrmQuillmarkAppMain::FileOpenExecute()
{
    if (m_model->Open())
        m_topicsPage->History().Clear();
    UpdateActions();
}

void TfrmQuillmarkAppMain::FileSaveExecute()
{
    // Like every command, Save runs only while its rule allows it, also
    // when its key arrives before the idle update.
    if (m_model->IsModified())
        m_model->Save();
    UpdateActions();
}

void TfrmQuillmarkAppMain::FileSaveAsExecute()
{
    m_model->SaveAs();
    UpdateActions();
}

void TfrmQuillmarkAppMain::FilePrintExecute()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // The dialog is offered; what to print is not decided yet.
    dialog.exec();
}

void TfrmQuillmarkAppMain::FilePrintSetupExecute()
{
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void TfrmQuillmarkAppMain::CompileHelpExecute()
{
    // The same rule as the tool button, checked again for a key press that comes ahead of the
    // update.
    if (!CanCompileHelp(*m_model))
        return;
    const QString error = ::CompileHelp(*m_model);
    if (!error.isEmpty())
        ShowError(error);
    UpdateActions();
}

void TfrmQuillmarkAppMain::EditPreferencesExecute()
{
    // The dialog's changes are an undo step; the tree's edits come before.
    if (!m_model->CommitContentsEdits())
        return;
    // A failed commit above ends the command before this dialog opens.
    TfrmPrefs dialog(this);
    dialog.OnHelp = [this] { ShowHelp(EditorStrings::ManualContentsPage()); };
    dialog.ReadFromDocument(*Doc());
    // A hook, when set, shows the dialog in place of exec; its result is read either way.
    if (OnShowPreferences)
        OnShowPreferences(dialog);
    else
        dialog.exec();
    if (dialog.result() != QDialog::Accepted)
        return;
    TQuillmarkDoc &doc = *Doc();
    // The snapshot is pushed before the dialog writes, and only while the document's undo size is
    // above zero, so Undo Topic Change can return to the old options.
    if (doc.UndoStackSize() > 0)
        m_model->UndoStack().Push(doc.Snapshot());
    dialog.WriteToDocument(doc);
    // Marked as default, the working options also become the model's defaults.
    if (dialog.IsDefault())
        m_model->DefaultOptions()->Assign(dialog.WorkingOptions());
    // The pages take up the fonts again after the write.
    m_topicsPage->DiscardStatusFonts();
    m_contentsPage->UpdateFonts();
    UpdateActions();
}

void TfrmQuillmarkAppMain::ViewHelpExecute()
{
    const QString error = ViewHelpFile(*Doc(), m_model->ProjectFileName(), [this](const QString &fileName) {
        // A hook, when set, opens the compiled file; otherwise the desktop's handler for the local
        // file does.
        return OnOpenHelpFile ? OnOpenHelpFile(fileName)
                              : QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    });
    if (!error.isEmpty())
        ShowError(error);
}

void TfrmQuillmarkAppMain::HelpAboutExecute()
{
    TfrmAbout about(TfrmAbout::TMode::Dialog, this);
    about.exec();
}

QStringList TfrmQuillmarkAppMain::ManualFolders()
{
    // Example: with the program in /opt/q/bin, the folders are /opt/q/bin/<manual folder> and
    // /opt/q/share/quillmark-tandem/<manual folder>, the second cleaned of "..".
    const QDir dir(ExecutableDir());
    return {dir.filePath(EditorStrings::ManualFolder()),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/quillmark-tandem/")) + QLatin1Char('/') +
                            EditorStrings::ManualFolder())};
}

QString TfrmQuillmarkAppMain::ManualPage(const QString &page) const
{
    // Folders are tried in order and the first regular file found wins; none gives an empty
    // string.
    for (const QString &folder : HelpFolders) {
        const QString candidate = QDir(folder).filePath(page);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void TfrmQuillmarkAppMain::ShowHelp(const QString &page)
{
    const QString fileName = ManualPage(page);
    if (fileName.isEmpty()) {
        // The message names the path in the first folder only, even when more were searched.
        ShowError(EditorStrings::HelpFileNotFound().arg(
            QDir::toNativeSeparators(QDir(HelpFolders.value(0)).filePath(page))));
        return;
    }
    const bool opened =
        OnOpenHelp ? OnOpenHelp(fileName) : QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    if (!opened)
        ShowError(EditorStrings::CannotOpenUrl().arg(QDir::toNativeSeparators(fileName)));
}

// ---------------------------------------------------------------- window events

void TfrmQuillmarkAppMain::closeEvent(QCloseEvent *event)
{
    // A refusal, such as choosing Cancel, keeps the window open with its rules refreshed.
    if (!m_model->QuerySave()) {
        event->ignore();
        UpdateActions();
        return;
    }
    event->accept();
}

QString TfrmQuillmarkAppMain::DroppedProject(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        // The first local URL naming an existing regular file wins, whatever its extension;
        // folders and remote URLs are passed over.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return url.toLocalFile();
    }
    return {};
}

void TfrmQuillmarkAppMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag carrying such a file is accepted; any other drag is refused.
    if (!DroppedProject(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmQuillmarkAppMain::dropEvent(QDropEvent *event)
{
    const QString fileName = DroppedProject(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    // The drop returns at once; the question and the loading come after.
    QTimer::singleShot(0, this, [this, fileName] {
        // The history is cleared only when the save question was settled and the file opened; the
        // rules are updated either way.
        if (m_model->QuerySave())
            if (m_model->OpenFile(fileName))
                m_topicsPage->History().Clear();
        UpdateActions();
    });
}
