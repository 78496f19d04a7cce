/*
 * The main comparison window, which lists the topics of an Original and a History project and
 * shows the chosen pair side by side. A TTopicComparison over both documents classifies every
 * topic; FillTopicGrid writes the result into the grid, and choosing a row loads both upper panes
 * and calls ShowDifferences. ShowDifferences runs TDiff over the texts with CR LF line ends,
 * colours the two lower panes through MarkDifferences and hands the script to m_navigator, which
 * the Next/Previous actions then step through. The copy actions change the current topics in place
 * and recount. Document callbacks keep the panes and the comparison in step with every change. The
 * grid items, the two current-topic pointers and the comparison all point into the two documents,
 * so replacing a document has to clear them first.
 */
#include "diff/window/QuillmarkDiffMain.h"

#include "diff/DiffReport.h"
#include "diff/window/DiffWindowStrings.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#ifndef QM_VERSION
// Without a build-supplied value, the version part of the caption is simply left out.
#define QM_VERSION ""
#endif
#ifndef QM_COPYRIGHT
#define QM_COPYRIGHT ""
#endif

using namespace Qt::StringLiterals;

namespace {

// Every item of a row carries both roles, but RowTopic reads them only from column 0.
constexpr int TopicRole = Qt::UserRole;
// True marks a row whose topic belongs to the History alone.
constexpr int FromHistoryRole = Qt::UserRole + 1;

// Starting widths of the ID, Title and Diff columns; CreateControls widens the first and last when
// the grid font needs more room.
constexpr int ColumnWidths[] = {50, 100, 50};
// Width of each of the five status-count panels; the sixth (pair) panel uses PairPanelWidth.
constexpr int StatusPanelWidth = 160;
constexpr int PairPanelWidth = 50;

// Shows the busy cursor for as long as it lives, so every way out of a long
// operation gives the normal cursor back.
class TBusyCursor
{
public:
    // Override cursors stack, so nested instances restore one level each and leave the right
    // cursor behind.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// Grid cells take the colour of their topic's status as it is now, so the
// colour follows a copy at once while the "Diff" text waits for the next
// fill; selected cells keep the selection colours.
class TTopicCellDelegate : public QStyledItemDelegate
{
public:
    TTopicCellDelegate(TfrmMain *window, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_window(window)
    {}

protected:
    // Runs every time a cell is painted, so the colour is read fresh from the comparison instead
    // of being stored in the item.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            option->palette.setColor(QPalette::Text, m_window->RowTextColor(index.row()));
    }

private:
    TfrmMain *m_window;
};

} // namespace

// ---------------------------------------------------------------- creation

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_doc1(NewDocument())
    , m_doc2(NewDocument())
    , m_diff(std::make_unique<TDiff>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(BuildCaption());
    resize(889, 691);

    // The comparison keeps references to both documents, so it is rebuilt whenever
    // ReplaceDocuments swaps either one.
    m_comparison = std::make_unique<TTopicComparison>(*m_doc1, *m_doc2);
    AttachDocument(*m_doc1, true);
    AttachDocument(*m_doc2, false);

    // A long comparison keeps the window alive; a choice made meanwhile
    // comes back through ShowDifferences, which knows what to do with it.
    m_diff->OnYield = [] { QCoreApplication::processEvents(); };

    // A single-shot timer with zero delay gathers any number of ScheduleUpdateActions calls into
    // one UpdateActions run once control returns to the event loop.
    m_updateTimer = new QTimer(this);
    m_updateTimer->setSingleShot(true);
    m_updateTimer->setInterval(0);
    connect(m_updateTimer, &QTimer::timeout, this, &TfrmMain::UpdateActions);

    // Actions come first because CreateControls uses them as the tool buttons' default actions;
    // the final UpdateActions disables the copy actions, since no pair is chosen yet.
    CreateActions();
    CreateControls();
    UpdateActions();
}

TfrmMain::~TfrmMain()
{
    // The documents outlive the panes' handlers only if they are told to
    // stop reporting first.
    m_doc1->OnTopicChange = nullptr;
    m_doc1->OnAddTopic = nullptr;
    m_doc1->OnDeleteTopic = nullptr;
    m_doc2->OnTopicChange = nullptr;
    m_doc2->OnAddTopic = nullptr;
    m_doc2->OnDeleteTopic = nullptr;
    // Otherwise a comparison still running could call into the event loop while the window is
    // being torn down.
    m_diff->OnYield = nullptr;
}

QString TfrmMain::BuildCaption()
{
    QString caption = DiffWindowStrings::ProductName();
    const QString version = QStringLiteral(QM_VERSION);
    if (!version.isEmpty())
        caption += QStringLiteral(" v") + version;
    const QString copyright = QStringLiteral(QM_COPYRIGHT);
    if (!copyright.isEmpty())
        caption += QLatin1Char(' ') + copyright;
    return caption;
}

// Enum order matches the status panels: CreateControls colours panel i with
// StatusColor(TTopicCompareStatus(i)).
QColor TfrmMain::StatusColor(TTopicCompareStatus status)
{
    switch (status) {
    case csDifferent:
        return QColor(255, 0, 0);
    case csSame:
        return QColor(0, 0, 0);
    case csSameText:
        return QColor(128, 128, 128);
    case csNew:
        return QColor(0, 0, 255);
    case csDeleted:
        return QColor(128, 128, 0);
    }
    // Reached only for a value outside the enum.
    return QColor(0, 0, 0);
}

// ekSame gets an invalid colour; MarkDifferences never creates an operation of that kind.
QColor TfrmMain::DifferenceColor(TDiffEditKind kind)
{
    switch (kind) {
    case ekAdded:
        return QColor(255, 165, 0);
    case ekRemoved:
        return QColor(255, 255, 0);
    case ekChanged:
        return QColor(192, 192, 192);
    case ekSame:
        break;
    }
    return QColor();
}

// Both the empty start-up documents and every document about to be loaded begin from these
// settings.
std::unique_ptr<TQuillmarkDoc> TfrmMain::NewDocument() const
{
    auto doc = std::make_unique<TQuillmarkDoc>();
    doc->Font()->SetName(QStringLiteral("MS Sans Serif"));
    doc->Font()->SetHeight(-11);
    TQMProjectOptions &options = *doc->Options();
    options.SetFileVersion(13);
    options.SetHelpFileKind(0);
    options.SetHelpFileType(ft16Bit);
    options.SetGenerateCFile(false);
    options.SetIncludeImages(false);
    doc->RecentFiles()->SetMaxCount(4);
    doc->SetTopicIncrement(1);
    doc->EnsureDefaultStatuses();
    // Cleared last so that the setup itself does not count as an unsaved change for QuerySave.
    doc->SetModified(false);
    return doc;
}

// The Original only reports topic changes; the History also reports additions and deletions,
// because those change the title index the comparison builds over it.
void TfrmMain::AttachDocument(TQuillmarkDoc &doc, bool original)
{
    if (original) {
        doc.OnTopicChange = [this](TObject *, TQMTopic *topic) { QuillmarkDoc1TopicChange(topic); };
        return;
    }
    doc.OnTopicChange = [this](TObject *, TQMTopic *topic) { QuillmarkDoc2TopicChange(topic); };
    // Pairing by title indexes the History's names.
    doc.OnAddTopic = [this](TObject *, TQMTopic *) { m_comparison->HistoryChanged(); };
    doc.OnDeleteTopic = [this](TObject *, TQMTopic *) { m_comparison->HistoryChanged(); };
}

void TfrmMain::CreateActions()
{
    // Each action is added to the window with a window-wide shortcut context, so its shortcut
    // works wherever focus is inside the window.
    const auto make = [this](const QString &iconText, const QString &hint, const QKeySequence &shortcut,
                             void (TfrmMain::*handler)()) {
        auto *action = new QAction(hint, this);
        action->setIconText(iconText);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
        return action;
    };
    // Ctrl+E copies a whole topic and Ctrl+T copies the text only; adding Alt reverses the
    // direction, towards the History.
    m_actCopyToOrig = make(QStringLiteral("<<"), DiffWindowStrings::CopyToOrigHint(),
                           QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmMain::CopyToOrigExecute);
    m_actCopyTextToOrig = make(QStringLiteral("<T"), DiffWindowStrings::CopyTextToOrigHint(),
                               QKeySequence(Qt::CTRL | Qt::Key_T), &TfrmMain::CopyTextToOrigExecute);
    m_actCopyToHist = make(QStringLiteral(">>"), DiffWindowStrings::CopyToHistHint(),
                           QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E), &TfrmMain::CopyToHistExecute);
    m_actCopyTextToHist =
        make(QStringLiteral("T>"), DiffWindowStrings::CopyTextToHistHint(),
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), &TfrmMain::CopyTextToHistExecute);
    // CreateControls names each tool button "btn" followed by its action's object name.
    m_actCopyToOrig->setObjectName(QStringLiteral("CopyToOrig"));
    m_actCopyTextToOrig->setObjectName(QStringLiteral("CopyTextToOrig"));
    m_actCopyToHist->setObjectName(QStringLiteral("CopyToHist"));
    m_actCopyTextToHist->setObjectName(QStringLiteral("CopyTextToHist"));

    // Alt with the arrows, as side-by-side comparison tools step; the
    // buttons show arrows and the action's name is what a reader says.
    m_actNextDifference = make(QString(), DiffWindowStrings::NextDifference(),
                               QKeySequence(Qt::ALT | Qt::Key_Down), &TfrmMain::NextDifferenceExecute);
    m_actPreviousDifference = make(QString(), DiffWindowStrings::PreviousDifference(),
                                   QKeySequence(Qt::ALT | Qt::Key_Up), &TfrmMain::PreviousDifferenceExecute);
    m_actNextDifference->setObjectName(QStringLiteral("NextDifference"));
    m_actPreviousDifference->setObjectName(QStringLiteral("PreviousDifference"));
}

void TfrmMain::CreateControls()
{
    // The user decides how much room the titles get; they start with more
    // than the design's narrow column so that they can be read.
    auto *central = new QSplitter(Qt::Horizontal, this);
    central->setObjectName(QStringLiteral("Splitter1"));
    central->setChildrenCollapsible(false);
    central->setContentsMargins(4, 4, 4, 4);

    // ---- left column
    auto *left = new QWidget(central);
    left->setMinimumWidth(217);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    // The combo's index becomes a TTopicMatchBy, clamped to 0..2, in the handler wired below.
    m_cbMatch = new QComboBox(left);
    m_cbMatch->setObjectName(QStringLiteral("cbMatch"));
    m_cbMatch->addItems({DiffWindowStrings::MatchByID(), DiffWindowStrings::MatchByTitle(),
                         DiffWindowStrings::MatchByIDOrTitle()});
    m_cbMatch->setCurrentIndex(0);
    m_cbMatch->setAccessibleName(DiffWindowStrings::MatchName());
    leftLayout->addWidget(m_cbMatch);

    m_cbHideSame = new QCheckBox(DiffWindowStrings::HideUnchanged(), left);
    m_cbHideSame->setObjectName(QStringLiteral("cbHideSame"));
    m_cbHideSame->setChecked(true);
    leftLayout->addWidget(m_cbHideSame);

    m_sgTopics = new QTableWidget(0, 3, left);
    m_sgTopics->setObjectName(QStringLiteral("sgTopics"));
    m_sgTopics->setAccessibleName(DiffWindowStrings::TopicsName());
    m_sgTopics->setHorizontalHeaderLabels(
        {DiffWindowStrings::ColumnID(), DiffWindowStrings::ColumnTitle(), DiffWindowStrings::ColumnDiff()});
    m_sgTopics->verticalHeader()->hide();
    // Rows are four pixels taller than a line of the grid font.
    m_sgTopics->verticalHeader()->setDefaultSectionSize(m_sgTopics->fontMetrics().height() + 4);
    m_sgTopics->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_sgTopics->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sgTopics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_sgTopics->setWordWrap(false);
    m_sgTopics->setShowGrid(true);
    // The delegate colours each row from its topic's status as it stands now; see
    // TTopicCellDelegate.
    m_sgTopics->setItemDelegate(new TTopicCellDelegate(this, m_sgTopics));
    QHeaderView *header = m_sgTopics->horizontalHeader();
    header->setObjectName(QStringLiteral("HeaderControl1"));
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // The design widths, widened where this platform's font would cut the
    // six-digit numbers or the status names short.
    QFont gridFont = m_sgTopics->font();
    gridFont.setPointSize(8);
    m_sgTopics->setFont(gridFont);
    header->setFont(gridFont);
    const QFontMetrics metrics(gridFont);
    // The ID column needs room for seven zeros and the Diff column for the longest status name;
    // the Title column needs nothing here, since it gets the remainder below.
    const int needed[] = {metrics.horizontalAdvance(u"0000000"_s) + 6, 0,
                          metrics.horizontalAdvance(u"SameText"_s) + 8};
    const int idWidth = std::max(ColumnWidths[0], needed[0]);
    const int diffWidth = std::max(ColumnWidths[2], needed[2]);
    // The title gives up what the others took, so the three still fit the column.
    const int titleWidth =
        std::max(60, ColumnWidths[0] + ColumnWidths[1] + ColumnWidths[2] - idWidth - diffWidth);
    header->resizeSection(0, idWidth);
    header->resizeSection(1, titleWidth);
    header->resizeSection(2, diffWidth);
    header->setMinimumSectionSize(24);
    // The filter watches the grid's resize and show events so that FitTitleColumn can refit the
    // title column.
    m_sgTopics->installEventFilter(this);
    leftLayout->addWidget(m_sgTopics, 1);

    auto *buttons = new QHBoxLayout;
    m_btnOpenFiles = new QPushButton(DiffWindowStrings::OpenButton(), left);
    m_btnOpenFiles->setObjectName(QStringLiteral("btnOpenFiles"));
    m_btnSaveFile = new QPushButton(DiffWindowStrings::SaveButton(), left);
    m_btnSaveFile->setObjectName(QStringLiteral("btnSaveFile"));
    m_btnSaveFile->setToolTip(DiffWindowStrings::SaveButtonHint());
    m_btnSaveFile->setStatusTip(DiffWindowStrings::SaveButtonHint());
    buttons->addWidget(m_btnOpenFiles);
    buttons->addWidget(m_btnSaveFile);
    leftLayout->addLayout(buttons);
    m_btnSaveReport = new QPushButton(DiffWindowStrings::SaveReportButton(), left);
    m_btnSaveReport->setObjectName(QStringLiteral("btnSaveReport"));
    m_btnSaveReport->setToolTip(DiffWindowStrings::SaveReportHint());
    m_btnSaveReport->setStatusTip(DiffWindowStrings::SaveReportHint());
    leftLayout->addWidget(m_btnSaveReport);

    // ---- right side
    auto *right = new QWidget(central);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    const auto makePane = [](QWidget *parent, const QString &name, const QString &accessibleName) {
        auto *pane = new TRichTextView(parent);
        pane->setObjectName(name);
        pane->setAccessibleName(accessibleName);
        pane->SetReadOnly(true);
        // Wrapped like the upper panes: the difference panes have no
        // horizontal scroll bar, and a mark past the right edge would be lost.
        pane->setLineWrapMode(QTextEdit::WidgetWidth);
        // The panes only ever change by loading and by marking, so they keep no undo history of
        // either.
        pane->document()->setUndoRedoEnabled(false);
        return pane;
    };

    auto *upper = new QWidget(right);
    upper->setFixedHeight(320);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    m_gbOriginal = new QGroupBox(DiffWindowStrings::FileFrame(), upper);
    m_gbOriginal->setObjectName(QStringLiteral("gbOriginal"));
    m_richEdit1 = makePane(m_gbOriginal, QStringLiteral("RichEdit1"), DiffWindowStrings::OriginalPaneName());
    (new QVBoxLayout(m_gbOriginal))->addWidget(m_richEdit1);
    m_gbHistory = new QGroupBox(DiffWindowStrings::FileFrame(), upper);
    m_gbHistory->setObjectName(QStringLiteral("gbHistory"));
    m_richEdit2 = makePane(m_gbHistory, QStringLiteral("RichEdit2"), DiffWindowStrings::HistoryPaneName());
    (new QVBoxLayout(m_gbHistory))->addWidget(m_richEdit2);

    auto *copyColumn = new QVBoxLayout;
    copyColumn->addStretch(1);
    // The four copy buttons come first, then a 12-pixel gap and the up and down arrows; those two
    // actions have empty icon text, so only the arrow shows.
    for (QAction *action : {m_actCopyToOrig, m_actCopyTextToOrig, m_actCopyToHist, m_actCopyTextToHist,
                            m_actPreviousDifference, m_actNextDifference}) {
        auto *button = new QToolButton(upper);
        button->setDefaultAction(action);
        button->setObjectName(QStringLiteral("btn") + action->objectName());
        // Since the tooltip is the hint, a screen reader speaks the same text the tooltip shows.
        button->setAccessibleName(action->toolTip());
        button->setFixedWidth(32);
        if (action == m_actPreviousDifference) {
            copyColumn->addSpacing(12);
            button->setArrowType(Qt::UpArrow);
        } else if (action == m_actNextDifference) {
            button->setArrowType(Qt::DownArrow);
        }
        copyColumn->addWidget(button);
    }
    copyColumn->addStretch(1);
    upperLayout->addWidget(m_gbOriginal, 1);
    upperLayout->addLayout(copyColumn);
    upperLayout->addWidget(m_gbHistory, 1);
    rightLayout->addWidget(upper);

    auto *differences = new QGroupBox(DiffWindowStrings::DifferenceFrame(), right);
    differences->setObjectName(QStringLiteral("gbDifferences"));
    auto *differenceLayout = new QHBoxLayout(differences);
    m_reOrigDiff =
        makePane(differences, QStringLiteral("reOrigDiff"), DiffWindowStrings::OriginalDifferencesName());
    m_reHistoryDiff =
        makePane(differences, QStringLiteral("reHistoryDiff"), DiffWindowStrings::HistoryDifferencesName());
    // The lower panes have no scroll bars of their own; m_scrollBar1 scrolls both together through
    // ScrollBar1Scroll.
    for (TRichTextView *pane : {m_reOrigDiff, m_reHistoryDiff}) {
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_scrollBar1 = new QScrollBar(Qt::Vertical, differences);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // Stays at an empty range until sgTopicsSelectCell sets it to the longer pane's line count.
    m_scrollBar1->setRange(0, 0);
    m_scrollBar1->setAccessibleName(DiffWindowStrings::ScrollDifferencesName());
    differenceLayout->addWidget(m_reOrigDiff, 1);
    differenceLayout->addWidget(m_reHistoryDiff, 1);
    differenceLayout->addWidget(m_scrollBar1);
    rightLayout->addWidget(differences, 1);
    central->addWidget(left);
    central->addWidget(right);
    central->setStretchFactor(0, 0);
    central->setStretchFactor(1, 1);
    central->setSizes({300, 585});
    setCentralWidget(central);

    // ---- status bar
    for (int panel = 0; panel < 6; ++panel) {
        auto *label = new QLabel(DiffWindowStrings::DesignPanelText(panel), statusBar());
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel + 1));
        const int designWidth = panel < 5 ? StatusPanelWidth : PairPanelWidth;
        label->setFixedWidth(std::max(
            designWidth, label->fontMetrics().horizontalAdvance(DiffWindowStrings::PairDifferent()) + 8));
        label->setContentsMargins(2, 0, 0, 0);
        label->setAutoFillBackground(true);
        if (panel < 5) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, StatusColor(TTopicCompareStatus(panel)));
            label->setPalette(palette);
        }
        statusBar()->addWidget(label);
        m_panels.push_back(label);
    }
    // The seventh panel takes the rest of the bar and shows the difference position or
    // NoDifferences.
    m_differencePanel = new QLabel(statusBar());
    m_differencePanel->setObjectName(QStringLiteral("StatusPanel7"));
    m_differencePanel->setContentsMargins(2, 0, 0, 0);
    statusBar()->addWidget(m_differencePanel, 1);

    // ---- wiring
    connect(m_btnOpenFiles, &QPushButton::clicked, this, &TfrmMain::btnOpenFilesClick);
    connect(m_btnSaveFile, &QPushButton::clicked, this, &TfrmMain::btnSaveFileClick);
    connect(m_btnSaveReport, &QPushButton::clicked, this, &TfrmMain::btnSaveReportClick);
    // Changing the match mode changes which topics pair up, so the grid is refilled from a new
    // classification.
    connect(m_cbMatch, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_comparison->SetMatchBy(TTopicMatchBy(std::clamp(index, 0, 2)));
        FillTopicGrid();
        update();
    });
    connect(m_cbHideSame, &QCheckBox::toggled, this, [this] { FillTopicGrid(); });
    // m_filling is set while rows are cleared, refilled or sorted, so those passing current-cell
    // changes do not choose a topic.
    connect(m_sgTopics, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            sgTopicsSelectCell(row);
    });
    connect(header, &QHeaderView::sectionClicked, this, &TfrmMain::SortStringGrid);
    // m_settingScroll marks bar moves made by the code itself, which must not scroll the panes a
    // second time.
    connect(m_scrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        if (!m_settingScroll)
            ScrollBar1Scroll(position);
    });
}

// ---------------------------------------------------------------- helpers

void TfrmMain::ShowError(const QString &message)
{
    // When OnShowError is set, it replaces the message box completely.
    if (OnShowError) {
        OnShowError(message);
        return;
    }
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), message);
}

// An empty result means the user cancelled, and every caller reads it that way; OnAskFileName,
// when set, takes over from the dialog.
QString TfrmMain::AskFileName(const TFileNameRequest &request)
{
    if (OnAskFileName)
        return OnAskFileName(request);
    QFileDialog dialog(this, request.Title);
    dialog.setNameFilter(request.Filter);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    if (request.Kind == TFileNameRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.InitialName.isEmpty())
        dialog.selectFile(request.InitialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// *fromHistory is false on every early return; the topic pointer goes through quintptr because
// that is how FillTopicGrid stored it.
TQMTopic *TfrmMain::RowTopic(int row, bool *fromHistory) const
{
    if (fromHistory)
        *fromHistory = false;
    if (row < 0 || row >= m_sgTopics->rowCount())
        return nullptr;
    const QTableWidgetItem *item = m_sgTopics->item(row, 0);
    if (!item)
        return nullptr;
    if (fromHistory)
        *fromHistory = item->data(FromHistoryRole).toBool();
    // The pointer is valid only while its document lives, which is why ReplaceDocuments empties
    // the grid before swapping documents.
    return reinterpret_cast<TQMTopic *>(item->data(TopicRole).value<quintptr>());
}

QColor TfrmMain::RowTextColor(int row) const
{
    bool fromHistory = false;
    const TQMTopic *topic = RowTopic(row, &fromHistory);
    if (!topic)
        return StatusColor(csSame);
    // History-only rows always use the deleted colour; every other row asks the comparison for its
    // current status, so a copy recolours the row before any refill.
    return StatusColor(fromHistory ? csDeleted : m_comparison->CompareStatus(topic));
}

void TfrmMain::EmptyGrid()
{
    // Setting the row count to 0 may move the current cell; the flag keeps that move from choosing
    // a topic.
    m_filling = true;
    m_sgTopics->setRowCount(0);
    m_filling = false;
}

void TfrmMain::ClearCurrentPair()
{
    m_currentOriginal = nullptr;
    m_currentHistory = nullptr;
    // Scheduled instead of run at once, since several changes often come together.
    ScheduleUpdateActions();
}

void TfrmMain::ScheduleUpdateActions()
{
    m_updateTimer->start();
}

bool TfrmMain::CanCopy() const
{
    // Copying requires both sides to exist and to differ; a copy between equal topics would change
    // nothing.
    return m_currentOriginal && m_currentHistory && !m_currentOriginal->IsEqual(m_currentHistory);
}

void TfrmMain::UpdateActions()
{
    const bool enabled = CanCopy();
    for (QAction *action : {m_actCopyToOrig, m_actCopyTextToOrig, m_actCopyToHist, m_actCopyTextToHist})
        action->setEnabled(enabled);
}

// ---------------------------------------------------------------- files

std::unique_ptr<TQuillmarkDoc> TfrmMain::ReadDocument(const QString &fileName)
{
    auto doc = NewDocument();
    try {
        // Declared inside the try, so the cursor is restored during unwinding, before the error
        // box appears.
        TBusyCursor busy;
        doc->LoadFromFile(fileName);
    } catch (const Exception &error) {
        // The reader's message names a line, not the file: with two files
        // open the user could not tell which one it means.
        ShowError(DiffWindowStrings::FileError().arg(fileName, error.Message()));
        return nullptr;
    } catch (const std::exception &error) {
        ShowError(DiffWindowStrings::FileError().arg(fileName, QString::fromLocal8Bit(error.what())));
        return nullptr;
    }
    return doc;
}

void TfrmMain::ReplaceDocuments(std::unique_ptr<TQuillmarkDoc> original,
                                std::unique_ptr<TQuillmarkDoc> history)
{
    // Nothing may point into a document that goes.
    EmptyGrid();
    ClearCurrentPair();
    if (original) {
        m_doc1->OnTopicChange = nullptr;
        m_doc1 = std::move(original);
        AttachDocument(*m_doc1, true);
    }
    if (history) {
        m_doc2->OnTopicChange = nullptr;
        m_doc2->OnAddTopic = nullptr;
        m_doc2->OnDeleteTopic = nullptr;
        m_doc2 = std::move(history);
        AttachDocument(*m_doc2, false);
    }
    // The new comparison starts with default settings, so the user's match mode is carried over by
    // hand.
    const TTopicMatchBy matchBy = m_comparison->MatchBy();
    m_comparison = std::make_unique<TTopicComparison>(*m_doc1, *m_doc2);
    m_comparison->SetMatchBy(matchBy);
}

bool TfrmMain::LoadOriginal(const QString &fileName)
{
    // The grid is emptied before reading, so a failed read leaves an empty grid while the old
    // documents stay loaded.
    EmptyGrid();
    ClearCurrentPair();
    std::unique_ptr<TQuillmarkDoc> doc = ReadDocument(fileName);
    if (!doc)
        return false;
    ReplaceDocuments(std::move(doc), nullptr);
    m_gbOriginal->setTitle(fileName);
    // Kept as the starting name for Save As and as the Original's name in the report.
    m_saveFileName = fileName;
    return true;
}

bool TfrmMain::LoadHistory(const QString &fileName)
{
    std::unique_ptr<TQuillmarkDoc> doc = ReadDocument(fileName);
    if (!doc)
        return false;
    ReplaceDocuments(nullptr, std::move(doc));
    m_gbHistory->setTitle(fileName);
    m_historyFileName = fileName;
    return true;
}

// QuerySave runs before anything is loaded, since loading replaces the Original; a null history
// keeps the History that is already loaded.
bool TfrmMain::OpenFiles(const QString &original, const QString &history)
{
    if (!QuerySave())
        return false;
    if (!LoadOriginal(original))
        return false;
    if (!history.isNull() && !LoadHistory(history))
        return false;
    FillTopicGrid();
    ChooseFirstRow();
    return true;
}

void TfrmMain::ChooseFirstRow()
{
    if (m_sgTopics->rowCount() == 0)
        return;
    // After a refill the grid may think row 0 is current already and
    // report no change: the row is then chosen by hand.
    const bool wasCurrent = m_sgTopics->currentRow() == 0;
    m_sgTopics->setCurrentCell(0, 0);
    if (wasCurrent || (!m_currentOriginal && !m_currentHistory))
        sgTopicsSelectCell(0);
}

void TfrmMain::btnOpenFilesClick()
{
    if (!QuerySave())
        return;
    TFileNameRequest request;
    request.Kind = TFileNameRequest::Open;
    request.Title = DiffWindowStrings::OpenOriginalTitle();
    request.Filter = DiffWindowStrings::FileFilter();
    request.DefaultSuffix = DiffWindowStrings::DefaultExtension();
    const QString original = AskFileName(request);
    // Cancelling the first dialog changes nothing; a failed load returns with the grid already
    // emptied.
    if (original.isEmpty() || !LoadOriginal(original))
        return;

    // Cancelling keeps the History as it was: empty at first, else the one
    // loaded before.
    request.Title = DiffWindowStrings::OpenHistoryTitle();
    const QString history = AskFileName(request);
    if (!history.isEmpty() && !LoadHistory(history))
        return;
    FillTopicGrid();
    ChooseFirstRow();
}

void TfrmMain::btnSaveFileClick()
{
    SaveOriginal();
}

// Returns false on cancel or failure, and QuerySave then cancels whatever asked to save.
bool TfrmMain::SaveOriginal()
{
    TFileNameRequest request;
    request.Kind = TFileNameRequest::Save;
    request.Title = DiffWindowStrings::SaveTitle();
    request.Filter = DiffWindowStrings::FileFilter();
    request.DefaultSuffix = DiffWindowStrings::DefaultExtension();
    request.InitialName = m_saveFileName;
    const QString fileName = AskFileName(request);
    if (fileName.isEmpty())
        return false;
    try {
        TBusyCursor busy;
        m_doc1->SaveToFile(fileName);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return false;
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
        return false;
    }
    return true;
}

bool TfrmMain::QuerySave()
{
    // Only the Original can be saved; copies into the History ask nothing.
    if (!m_doc1->Modified())
        return true;
    // Any answer that is neither Save nor Discard, such as closing the box, counts as Cancel.
    TSaveAnswer answer = TSaveAnswer::Cancel;
    if (OnAskSave) {
        answer = OnAskSave();
    } else {
        const QMessageBox::StandardButton button = QMessageBox::question(
            this, DiffWindowStrings::SaveChangesTitle(), DiffWindowStrings::SaveChangesQuestion(),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        answer = button == QMessageBox::Save      ? TSaveAnswer::Save
                 : button == QMessageBox::Discard ? TSaveAnswer::Discard
                                                  : TSaveAnswer::Cancel;
    }
    switch (answer) {
    case TSaveAnswer::Save:
        return SaveOriginal();
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the user cancels or the save fails.
    if (QuerySave())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::btnSaveReportClick()
{
    TFileNameRequest request;
    request.Kind = TFileNameRequest::Save;
    request.Title = DiffWindowStrings::SaveReportTitle();
    request.Filter = DiffWindowStrings::ReportFilter();
    request.DefaultSuffix = DiffWindowStrings::ReportExtension();
    const QString fileName = AskFileName(request);
    if (fileName.isEmpty())
        return;
    TBusyCursor busy;
    const QByteArray page =
        DiffReport::Html(*m_doc1, *m_doc2, m_saveFileName, m_historyFileName, m_comparison->MatchBy());
    QSaveFile file(fileName);
    // QSaveFile replaces the target only when commit succeeds, so a failed or short write leaves
    // any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit())
        ShowError(DiffWindowStrings::CannotWriteReport().arg(fileName, file.errorString()));
}

// ---------------------------------------------------------------- grid

void TfrmMain::FillTopicGrid()
{
    // Every fill classifies again, so the grid and the counts always agree with the documents as
    // they stand.
    const std::vector<TTopicCompareRow> rows = m_comparison->Classify();
    m_counts = TTopicComparison::Count(rows);
    const bool hideSame = m_cbHideSame->isChecked();

    m_filling = true;
    m_sgTopics->setUpdatesEnabled(false);
    // Emptying first removes every old item before the new row count is set.
    m_sgTopics->setRowCount(0);
    // Hidden rows are left out of the count: 10 rows with 4 the same give 6 grid rows.
    m_sgTopics->setRowCount(int(rows.size()) - (hideSame ? m_counts[csSame] : 0));
    int row = 0;
    for (const TTopicCompareRow &entry : rows) {
        const bool fromHistory = entry.Status == csDeleted;
        // The tag is set on every topic the Original has, hidden or not; History-only topics are
        // left untouched.
        if (!fromHistory)
            entry.Topic->SetTag(entry.Status);
        if (hideSame && entry.Status == csSame)
            continue;
        const QString texts[3] = {TTopicComparison::FormatTopicID(entry.Topic->TopicID()),
                                  entry.Topic->Title(), TTopicComparison::StatusName(entry.Status)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            item->setData(TopicRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry.Topic)));
            item->setData(FromHistoryRole, fromHistory);
            m_sgTopics->setItem(row, column, item);
        }
        ++row;
    }
    m_sgTopics->setUpdatesEnabled(true);
    m_filling = false;
    FitTitleColumn();
    UpdateStatusBar();
}

void TfrmMain::FitTitleColumn()
{
    QHeaderView *header = m_sgTopics->horizontalHeader();
    // The title column takes whatever the viewport has left after the ID and Diff columns, but
    // never less than the header's minimum section size.
    const int available = m_sgTopics->viewport()->width() - header->sectionSize(0) - header->sectionSize(2);
    header->resizeSection(1, std::max(header->minimumSectionSize(), available));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sgTopics && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &TfrmMain::FitTitleColumn);
    return QMainWindow::eventFilter(watched, event);
}

// Rows are always sorted ascending, case-insensitively and by locale collation, on the text of the
// clicked column; equal keys may change their order.
void TfrmMain::SortStringGrid(int column)
{
    const int rowCount = m_sgTopics->rowCount();
    if (column < 0 || column >= m_sgTopics->columnCount() || rowCount < 2)
        return;
    TBusyCursor busy;

    // Keys are read once, so the sort compares strings without touching the grid.
    std::vector<QString> keys(static_cast<std::size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row) {
        const QTableWidgetItem *item = m_sgTopics->item(row, column);
        keys[std::size_t(row)] = item ? item->text() : QString();
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto less = [&](int a, int b) {
        return collator.compare(keys[std::size_t(a)], keys[std::size_t(b)]) < 0;
    };

    std::vector<int> order(static_cast<std::size_t>(rowCount));
    for (int row = 0; row < rowCount; ++row)
        order[std::size_t(row)] = row;
    // Quicksort with a random pivot per range: a grid already in order (the
    // usual case: the ID column of a fresh fill) stays n log n.
    QRandomGenerator *random = QRandomGenerator::global();
    // An explicit stack of [low, high] ranges takes the place of recursion.
    std::vector<std::pair<int, int>> ranges{{0, rowCount - 1}};
    while (!ranges.empty()) {
        auto [low, high] = ranges.back();
        ranges.pop_back();
        while (low < high) {
            // The pivot is a row index, and its key is what gets compared, so swaps during the
            // partition cannot move it.
            const int pivot = order[std::size_t(random->bounded(low, high + 1))];
            int i = low;
            int j = high;
            // Hoare partition: after it, every row in [low, j] sorts no later than the pivot and
            // every row in [i, high] no earlier.
            while (i <= j) {
                while (less(order[std::size_t(i)], pivot))
                    ++i;
                while (less(pivot, order[std::size_t(j)]))
                    --j;
                if (i <= j) {
                    std::swap(order[std::size_t(i)], order[std::size_t(j)]);
                    ++i;
                    --j;
                }
            }
            // Keep the smaller part for the loop so the stack stays shallow.
            if (j - low < high - i) {
                ranges.emplace_back(i, high);
                high = j;
            } else {
                ranges.emplace_back(low, j);
                low = i;
            }
        }
    }

    const int columns = m_sgTopics->columnCount();
    std::vector<QTableWidgetItem *> items(std::size_t(rowCount) * std::size_t(columns));
    m_filling = true;
    m_sgTopics->setUpdatesEnabled(false);
    // Taking every item out first leaves each cell empty, so putting a row's items back never
    // meets an item still in place.
    for (int row = 0; row < rowCount; ++row)
        for (int c = 0; c < columns; ++c)
            items[std::size_t(row) * columns + c] = m_sgTopics->takeItem(row, c);
    // Row r receives the items of the old row order[r]; the current pair is kept, because
    // m_filling holds back the cell change.
    for (int row = 0; row < rowCount; ++row) {
        const std::size_t from = std::size_t(order[std::size_t(row)]);
        for (int c = 0; c < columns; ++c)
            m_sgTopics->setItem(row, c, items[from * columns + c]);
    }
    m_sgTopics->setUpdatesEnabled(true);
    m_filling = false;
}

void TfrmMain::sgTopicsSelectCell(int row)
{
    bool fromHistory = false;
    TQMTopic *topic = RowTopic(row, &fromHistory);
    // A History-only row has no Original topic, and its History topic is the row's own.
    if (fromHistory) {
        // A topic only the History has: nothing stands on the left.
        m_currentOriginal = nullptr;
        m_currentHistory = topic;
    } else {
        m_currentOriginal = topic;
        ScheduleUpdateActions();
        if (!topic)
            return;
        // Null when the Original topic has no partner, for instance a new topic.
        m_currentHistory = m_comparison->FindMatch(topic);
    }
    ScheduleUpdateActions();

    if (m_currentOriginal)
        m_richEdit1->LoadLines(m_currentOriginal->Text()->ToQStringList());
    else
        m_richEdit1->Buffer().Clear();
    if (m_currentHistory)
        m_richEdit2->LoadLines(m_currentHistory->Text()->ToQStringList());
    else
        m_richEdit2->Buffer().Clear();

    m_settingScroll = true;
    // The shared bar spans the longer of the two texts, in lines.
    m_scrollBar1->setRange(0, std::max(m_richEdit1->Buffer().LineCount(), m_richEdit2->Buffer().LineCount()));
    m_scrollBar1->setValue(0);
    m_settingScroll = false;

    // When the comparison throws, the error is shown and the status bar is left as it was.
    try {
        ShowDifferences(m_currentOriginal, m_currentHistory);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    } catch (const std::exception &error) {
        ShowError(QString::fromLocal8Bit(error.what()));
        return;
    }
    UpdateStatusBar();
}

// ---------------------------------------------------------------- differences

void TfrmMain::ShowDifferences(TQMTopic *original, TQMTopic *history)
{
    // Each call takes a new number, so a call that returns from a long comparison can tell whether
    // a newer choice was made meanwhile.
    const unsigned generation = ++m_showGeneration;

    // The old differences point into texts that are about to be replaced, so they are dropped
    // first.
    m_navigator.Clear();
    UpdateDifferencePanel();
    if (original)
        m_reOrigDiff->LoadLines(original->Text()->ToQStringList());
    else
        m_reOrigDiff->Buffer().Clear();
    // With one side missing, the other side's text is still shown, but unmarked.
    if (!history) {
        m_reHistoryDiff->Buffer().Clear();
        return;
    }
    m_reHistoryDiff->LoadLines(history->Text()->ToQStringList());
    if (!original)
        return;

    // CR LF text, as TDifferenceNavigator::Assign expects; MarkDifferences maps its indices back
    // to view positions.
    const QString textO = m_reOrigDiff->Buffer().TextCrLf();
    const QString textH = m_reHistoryDiff->Buffer().TextCrLf();
    // A comparison is still running (this is a choice made from its yield
    // hook): leave the panes unmarked; the running one shows the pair that
    // is current once it is done.
    if (!m_diff->CompareChars(textO, textH))
        return;
    if (generation != m_showGeneration) {
        // Chosen while comparing: the panes hold a newer pair's texts.
        ShowDifferences(m_currentOriginal, m_currentHistory);
        return;
    }
    // Marking must come before Assign; the navigator's view positions count the placeholders that
    // MarkDifferences inserts.
    MarkDifferences(textO, textH);
    m_navigator.Assign(m_diff->Entries(), textO, textH);
    if (m_navigator.Count() > 0)
        GoToDifference(0);
    UpdateDifferencePanel();
}

void TfrmMain::GoToDifference(int index)
{
    m_navigator.SetCurrent(index);
    // SetCurrent turns an index out of range into -1, and then nothing is selected.
    if (m_navigator.Current() < 0)
        return;
    const TDifference &difference = m_navigator.At(index);
    const auto select = [](TRichTextView *pane, int start, int end) {
        // The document's final position (one past its last character) is left out, so a clamped
        // end still makes a valid selection.
        const int last = pane->document()->characterCount() - 1;
        QTextCursor cursor(pane->document());
        cursor.setPosition(std::clamp(start, 0, last));
        cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        pane->ensureCursorVisible();
        // The block of the selection's end, which is where the cursor stands after setPosition
        // with KeepAnchor.
        return cursor.blockNumber();
    };
    const int line = select(m_reOrigDiff, difference.OriginalViewStart, difference.OriginalViewEnd);
    select(m_reHistoryDiff, difference.HistoryViewStart, difference.HistoryViewEnd);
    // The shared bar follows, without scrolling the panes a second time.
    m_settingScroll = true;
    m_scrollBar1->setValue(line);
    m_settingScroll = false;
    UpdateDifferencePanel();
}

void TfrmMain::UpdateDifferencePanel()
{
    // Current is zero-based: Current 2 and Count 12 show "Difference 3 of 12".
    if (m_navigator.Count() > 0)
        m_differencePanel->setText(
            DiffWindowStrings::DifferencePosition(m_navigator.Current() + 1, m_navigator.Count()));
    else if (m_currentOriginal && m_currentHistory)
        m_differencePanel->setText(DiffWindowStrings::NoDifferences());
    else
        m_differencePanel->clear();
}

// Past the last difference, the next grid row with differences is chosen; its selection runs
// ShowDifferences, which goes to that topic's first difference.
void TfrmMain::NextDifferenceExecute()
{
    if (m_navigator.Next()) {
        GoToDifference(m_navigator.Current());
        return;
    }
    const int row = TDifferenceNavigator::FindRow(m_sgTopics->currentRow(), m_sgTopics->rowCount(), true,
                                                  [this](int r) { return RowHasDifferences(r); });
    if (row >= 0)
        m_sgTopics->setCurrentCell(row, m_sgTopics->currentColumn() < 0 ? 0 : m_sgTopics->currentColumn());
}

void TfrmMain::PreviousDifferenceExecute()
{
    if (m_navigator.Previous()) {
        GoToDifference(m_navigator.Current());
        return;
    }
    const int current = m_sgTopics->currentRow();
    const int row =
        TDifferenceNavigator::FindRow(current < 0 ? m_sgTopics->rowCount() : current, m_sgTopics->rowCount(),
                                      false, [this](int r) { return RowHasDifferences(r); });
    if (row < 0)
        return;
    // Changing the cell chooses the row at once, which fills the navigator, so the new topic's
    // last difference can be selected next.
    m_sgTopics->setCurrentCell(row, m_sgTopics->currentColumn() < 0 ? 0 : m_sgTopics->currentColumn());
    if (m_navigator.Count() > 0)
        GoToDifference(m_navigator.Count() - 1);
}

bool TfrmMain::RowHasDifferences(int row) const
{
    bool fromHistory = false;
    const TQMTopic *topic = RowTopic(row, &fromHistory);
    // Decided as the pair stands now, so a copy that made the texts equal
    // is stepped over.
    return topic && !fromHistory && m_comparison->CompareStatus(topic) == csDifferent;
}

// The script indexes CR LF text, where a paragraph break takes two characters, while a view counts
// it as one position and gains one position for every placeholder already inserted. TPane
// translates script indices into view positions and gathers the resulting edits, and apply then
// performs them in the order they were gathered.
void TfrmMain::MarkDifferences(const QString &textO, const QString &textH)
{
    // One operation per run of neighbouring marks or placeholders of one
    // kind: a text with long changes is marked in a few steps, not one step
    // per character.
    struct TOperation
    {
        bool Insert;
        int Position;
        int Length;
        TDiffEditKind Kind;
    };
    struct TPane
    {
        const QString &Text;
        // Its size is length + 2, so that ViewPosition can look up any index from 0 to length + 1.
        std::vector<int> CrLfBefore; // CR LF pairs whose CR lies before index i
        int Inserted = 0;
        std::vector<TOperation> Operations;

        explicit TPane(const QString &text)
            : Text(text)
            , CrLfBefore(std::size_t(text.size()) + 2, 0)
        {
            int pairs = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                CrLfBefore[std::size_t(i)] = pairs;
                // The CR is counted only after its own index, so the CR itself keeps the view
                // position of the separator.
                if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    ++pairs;
            }
            CrLfBefore[std::size_t(text.size())] = pairs;
            CrLfBefore[std::size_t(text.size()) + 1] = pairs;
        }
        // In "ab\r\ncd" with nothing inserted, index 4 ('c') has one pair before it and maps to 4
        // − 1 = 3.
        int ViewPosition(int index) const
        {
            const std::size_t clamped = std::size_t(std::clamp<qsizetype>(index, 0, Text.size() + 1));
            return index + Inserted - CrLfBefore[clamped];
        }
        void Add(bool insert, int position, TDiffEditKind kind)
        {
            if (!Operations.empty()) {
                TOperation &last = Operations.back();
                // Runs merge only when they have the same kind and flag and follow on directly:
                // two placeholders after index 4 go in at 5 and then 6 (Inserted has risen to 1),
                // so they form one insert of length 2.
                if (last.Insert == insert && last.Kind == kind && last.Position + last.Length == position) {
                    ++last.Length;
                    return;
                }
            }
            Operations.push_back({insert, position, 1, kind});
        }
        void Mark(int index, TDiffEditKind kind) { Add(false, ViewPosition(index), kind); }
        // An afterIndex of -1 puts the placeholder at the very start; raising Inserted shifts
        // every later position by one.
        void Placeholder(int afterIndex, TDiffEditKind kind)
        {
            Add(true, ViewPosition(afterIndex + 1), kind);
            ++Inserted;
        }
    };

    TPane original(textO);
    TPane history(textH);
    // Entries are taken in script order, so each position already counts the placeholders inserted
    // before it, and applying the operations in order lands them where the views expect.
    for (const TDiffEntry &entry : m_diff->Entries()) {
        switch (entry.Kind) {
        case ekSame:
            break;
        case ekAdded:
            original.Placeholder(entry.Index1, ekAdded);
            history.Mark(entry.Index2, ekAdded);
            break;
        case ekRemoved:
            original.Mark(entry.Index1, ekRemoved);
            history.Placeholder(entry.Index2, ekRemoved);
            break;
        case ekChanged:
            original.Mark(entry.Index1, ekChanged);
            history.Mark(entry.Index2, ekChanged);
            break;
        }
    }

    const auto apply = [](TRichTextView *view, const TPane &pane) {
        // A buffer of its own over the pane's document, so marking does not
        // drag the view's caret and scroll position along with every step.
        TRichTextBuffer buffer(view->document());
        for (const TOperation &operation : pane.Operations) {
            if (operation.Insert) {
                buffer.SetSelection(operation.Position, 0);
                // A placeholder is a run of spaces, which the next step colours in turn.
                buffer.SetSelText(QString(operation.Length, u' '));
            }
            // The placeholders take their entry's colour too, so an
            // insertion shows where it happened.
            buffer.SetSelection(operation.Position, operation.Length);
            buffer.SetSelBackground(DifferenceColor(operation.Kind));
        }
        QTextCursor top(view->document());
        // The view's caret goes back to the top, and its scroll position with it.
        view->setTextCursor(top);
    };
    apply(m_reOrigDiff, original);
    apply(m_reHistoryDiff, history);
}

void TfrmMain::ScrollBar1Scroll(int position)
{
    for (TRichTextView *pane : {m_reOrigDiff, m_reHistoryDiff}) {
        // Focus ends on the History pane, the last one in the loop.
        pane->setFocus();
        pane->ScrollToLine(position);
    }
}

// ---------------------------------------------------------------- status bar

void TfrmMain::UpdateStatusBar()
{
    for (int status = 0; status < TopicCompareStatusCount; ++status)
        m_panels[std::size_t(status)]->setText(TTopicComparison::StatusBarText(TTopicCompareStatus(status)) +
                                               QString::number(m_counts[std::size_t(status)]));
    // With an Original topic, the answer comes from IsEqual with the History topic, which may be
    // null; without one, the pair counts as identical only when the History side is empty as well.
    const bool identical =
        m_currentOriginal ? m_currentOriginal->IsEqual(m_currentHistory) : !m_currentHistory;
    m_panels[5]->setText(identical ? DiffWindowStrings::PairIdentical() : DiffWindowStrings::PairDifferent());
}

void TfrmMain::Recount()
{
    // The figures come from a fresh classification, so a copy can never
    // leave a count behind that the grid's next fill would contradict.
    m_counts = TTopicComparison::Count(m_comparison->Classify());
    UpdateStatusBar();
    ScheduleUpdateActions();
}

// ---------------------------------------------------------------- copying

void TfrmMain::CopyToOrigExecute()
{
    if (!CanCopy())
        return;
    // Assign copies the whole History topic over the current Original topic; CopyTextToOrigExecute
    // below copies only its text.
    m_currentOriginal->Assign(m_currentHistory);
    Recount();
}

void TfrmMain::CopyTextToOrigExecute()
{
    if (!CanCopy())
        return;
    m_currentOriginal->SetText(m_currentHistory->Text());
    Recount();
}

void TfrmMain::CopyToHistExecute()
{
    if (!CanCopy())
        return;
    m_currentHistory->Assign(m_currentOriginal);
    Recount();
}

void TfrmMain::CopyTextToHistExecute()
{
    if (!CanCopy())
        return;
    m_currentHistory->SetText(m_currentOriginal->Text());
    Recount();
}

void TfrmMain::QuillmarkDoc1TopicChange(TQMTopic *topic)
{
    // Changes to any topic other than the shown Original leave the panes alone; the viewport
    // update repaints the row colours.
    if (!topic || topic != m_currentOriginal)
        return;
    m_sgTopics->viewport()->update();
    m_richEdit1->LoadLines(topic->Text()->ToQStringList());
    try {
        ShowDifferences(m_currentOriginal, m_currentHistory);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TfrmMain::QuillmarkDoc2TopicChange(TQMTopic *topic)
{
    // Any History change may alter the title index, so the comparison is told before checking
    // whether the shown topic is affected.
    m_comparison->HistoryChanged();
    m_sgTopics->viewport()->update();
    if (!topic || topic != m_currentHistory)
        return;
    m_richEdit2->LoadLines(topic->Text()->ToQStringList());
    try {
        ShowDifferences(m_currentOriginal, m_currentHistory);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}
