/*
 * The wizard page: a check list of the document's topics on the left, one tab per wizard on the
 * right, and a progress bar with Cancel below. TWizardItemModel shows the page's TWizardItemList
 * to a QListView, writes check edits back into that list, and calls back so the page recounts and
 * re-enables Run. RunWizard asks the current tab for a wizard and hands it, with the checked
 * topics and the page itself, to a TWizardRunFrame. RunStarting locks the window and detaches
 * document events, Progress pumps events and reports Cancel, and RunFinished unlocks. m_running
 * gates the controls and the close filter throughout.
 */
#include "editor/window/WizardsPage.h"

#include "editor/AppMainModel.h"
#include "editor/window/ClassHierarchyTab.h"
#include "editor/window/FixDelphiLinksTab.h"
#include "editor/window/MoveTopicsTab.h"
#include "editor/window/SortTopicTextTab.h"
#include "wizards/HierarchyFiles.h"
#include "wizards/MoveTopics.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// The check list's entries as the list view shows them; the check states
// live in the item list alone.
class TWizardItemModel : public QAbstractListModel
{
public:
    // Holds a reference only: the texts and checks stay in the page's item list, and the model
    // reads them afresh on each call.
    TWizardItemModel(TWizardItemList &items, QObject *parent)
        : QAbstractListModel(parent)
        , m_items(items)
    {}

    // Runs after every check change made through setData or AllChecksChanged; the page points it
    // at ChecksChanged so the count label and Run follow the checks.
    std::function<void()> OnChecksChanged;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : m_items.Count();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row past the list's end gives an empty value rather than reading beyond the list.
        if (!index.isValid() || index.row() >= m_items.Count())
            return {};
        const TWizardItemList::Entry &entry = m_items.At(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return entry.Text;
        case Qt::CheckStateRole:
            return entry.Checked ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Every valid row can be checked and highlighted; ItemNeverHasChildren lets the view skip
        // asking for children.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only check-state edits are taken, so the text can't be changed from the view.
        if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_items.Count())
            return false;
        // The list never uses the grayed state.
        m_items.SetChecked(index.row(), value.toInt() != Qt::Unchecked);
        // Only this row's check role is reported, so the view repaints just that row.
        emit dataChanged(index, index, {Qt::CheckStateRole});
        if (OnChecksChanged)
            OnChecksChanged();
        return true;
    }

    // Called after the item list has been refilled or cleared; a reset with nothing in between
    // makes the view drop every row and read the count and data again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    // After a command that may have changed any entry's check.
    void AllChecksChanged()
    {
        // With an empty list there is no row range to report, but the callback still runs so the
        // label shows "0 of 0".
        if (m_items.Count() > 0)
            emit dataChanged(index(0), index(m_items.Count() - 1), {Qt::CheckStateRole});
        if (OnChecksChanged)
            OnChecksChanged();
    }

private:
    TWizardItemList &m_items;
};

TWizardsPage::TWizardsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsWizards"));
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter, 1);

    // ---- the item list and its selection commands
    m_selectionPanel = new QWidget(splitter);
    auto *left = new QVBoxLayout(m_selectionPanel);
    left->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    m_eIncrementalSearch = new QLineEdit(m_selectionPanel);
    m_eIncrementalSearch->setObjectName(QStringLiteral("eIncrementalSearchWiz"));
    m_eIncrementalSearch->setPlaceholderText(QStringLiteral("Search"));
    m_cbSortBy = new QCheckBox(QStringLiteral("So&rt by ID"), m_selectionPanel);
    m_cbSortBy->setObjectName(QStringLiteral("cbSortByWiz"));
    // Sort by ID starts checked; its state is passed to TWizardItemList::Fill on every refill.
    m_cbSortBy->setChecked(true);
    searchRow->addWidget(m_eIncrementalSearch, 1);
    searchRow->addWidget(m_cbSortBy);
    left->addLayout(searchRow);

    m_itemModel = new TWizardItemModel(m_items, this);
    m_itemModel->OnChecksChanged = [this] { ChecksChanged(); };
    m_cklbItems = new QListView(m_selectionPanel);
    m_cklbItems->setObjectName(QStringLiteral("cklbItems"));
    m_cklbItems->setAccessibleName(QStringLiteral("Topics to run the wizard on"));
    m_cklbItems->setUniformItemSizes(true);
    // Highlighting is separate from checking; Space and Highlight work on the highlight, and the
    // check boxes on the checks.
    m_cklbItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_cklbItems->setModel(m_itemModel);
    // Lets eventFilter take Space on the list before the view handles it.
    m_cklbItems->installEventFilter(this);
    left->addWidget(m_cklbItems, 1);

    m_lblSelectionCount = new QLabel(m_selectionPanel);
    m_lblSelectionCount->setObjectName(QStringLiteral("lblSelectionCount"));
    left->addWidget(m_lblSelectionCount);

    auto *commandRow = new QHBoxLayout;
    auto *btnAll = new QPushButton(QStringLiteral("Select &All"), m_selectionPanel);
    btnAll->setObjectName(QStringLiteral("btnSelectAll"));
    auto *btnNone = new QPushButton(QStringLiteral("Select &None"), m_selectionPanel);
    btnNone->setObjectName(QStringLiteral("btnSelectNone"));
    auto *btnSeeAlso = new QPushButton(QStringLiteral("Select See Also"), m_selectionPanel);
    btnSeeAlso->setObjectName(QStringLiteral("btnSelectSeeAlso"));
    commandRow->addWidget(btnAll);
    commandRow->addWidget(btnNone);
    commandRow->addWidget(btnSeeAlso);
    left->addLayout(commandRow);

    auto *filter = new QGroupBox(QStringLiteral("Filter"), m_selectionPanel);
    auto *filterLayout = new QGridLayout(filter);
    m_cbTitlePlacement = new QComboBox(filter);
    m_cbTitlePlacement->setObjectName(QStringLiteral("cbTitlePlacement"));
    m_cbTitlePlacement->addItems(
        {QStringLiteral("Contains"), QStringLiteral("Starts With"), QStringLiteral("Ends With")});
    m_eKeyword = new QLineEdit(filter);
    m_eKeyword->setObjectName(QStringLiteral("eKeyword"));
    m_eKeyword->setPlaceholderText(QStringLiteral("Search String"));
    auto *btnSelect = new QPushButton(QStringLiteral("&Select"), filter);
    btnSelect->setObjectName(QStringLiteral("btnFilterSelect"));
    btnSelect->setToolTip(
        QStringLiteral("Apply Filter to select items (note that previous selections are not "
                       "cleared)"));
    auto *btnDeselect = new QPushButton(QStringLiteral("&Deselect"), filter);
    btnDeselect->setObjectName(QStringLiteral("btnFilterDeselect"));
    btnDeselect->setToolTip(QStringLiteral("Apply Filter to deselect items"));
    filterLayout->addWidget(m_cbTitlePlacement, 0, 0);
    filterLayout->addWidget(m_eKeyword, 0, 1, 1, 2);
    filterLayout->addWidget(btnSelect, 1, 1);
    filterLayout->addWidget(btnDeselect, 1, 2);
    left->addWidget(filter);

    // ---- one tab per wizard, and Run
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_pcWizards = new QTabWidget(right);
    m_pcWizards->setObjectName(QStringLiteral("pcWizards"));
    m_pcWizards->setDocumentMode(true);
    // The tabs appear as Sort, Class Hierarchy, Move, Fix Delphi, not in the order they are made;
    // ShowWizard finds a tab by its Tag, not by its index.
    m_sortTab = new TSortTopicTextTab(m_pcWizards);
    m_moveTab = new TMoveTopicsTab(m_pcWizards);
    m_pcWizards->addTab(m_sortTab, QStringLiteral("Sort Topic Text"));
    m_hierarchyTab = new TClassHierarchyTab(
        HierarchyFiles::DefaultHierarchyPath(QCoreApplication::applicationDirPath()), m_pcWizards);
    m_pcWizards->addTab(m_hierarchyTab, QStringLiteral("Class Hierarchy"));
    m_pcWizards->addTab(m_moveTab, QStringLiteral("Move Topics"));
    m_fixDelphiLinksTab = new TFixDelphiLinksTab(m_pcWizards);
    m_pcWizards->addTab(m_fixDelphiLinksTab, QStringLiteral("Fix Delphi Links"));
    rightLayout->addWidget(m_pcWizards, 1);
    // Run is an action so it can be triggered by the tab as well as the button; the button
    // triggers the action and follows its enabled state.
    m_actRunWizard = new QAction(QStringLiteral("&Run"), this);
    m_actRunWizard->setObjectName(QStringLiteral("actRunWizard"));
    m_actRunWizard->setToolTip(QStringLiteral("Run"));
    m_actRunWizard->setStatusTip(QStringLiteral("Execute the wizard"));
    m_btnRun = new QPushButton(m_actRunWizard->text(), right);
    m_btnRun->setObjectName(QStringLiteral("btnRunWizard"));
    m_btnRun->setToolTip(m_actRunWizard->statusTip());
    auto *runRow = new QHBoxLayout;
    runRow->addStretch(1);
    runRow->addWidget(m_btnRun);
    rightLayout->addLayout(runRow);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);

    // ---- progress
    auto *progressRow = new QHBoxLayout;
    m_pgWiz = new QProgressBar(this);
    m_pgWiz->setObjectName(QStringLiteral("pgWiz"));
    // A 0..1 range at 0 shows an empty bar while no run is going; RunFinished puts it back to the
    // same.
    m_pgWiz->setRange(0, 1);
    m_pgWiz->setValue(0);
    m_pgWiz->setTextVisible(false);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancelWizard"));
    progressRow->addWidget(m_pgWiz, 1);
    progressRow->addWidget(m_btnCancel);
    layout->addLayout(progressRow);

    connect(m_eIncrementalSearch, &QLineEdit::textChanged, this, &TWizardsPage::IncrementalSearch);
    // Toggling the sort box refills from the document, which also restarts the hierarchy steps.
    connect(m_cbSortBy, &QCheckBox::toggled, this, [this] { Refill(); });
    connect(btnAll, &QPushButton::clicked, this, [this] {
        m_items.CheckAll();
        m_itemModel->AllChecksChanged();
    });
    connect(btnNone, &QPushButton::clicked, this, [this] {
        m_items.CheckNone();
        m_itemModel->AllChecksChanged();
    });
    connect(btnSeeAlso, &QPushButton::clicked, this, [this] {
        m_items.SelectSeeAlso();
        m_itemModel->AllChecksChanged();
        // Select See Also also puts "See Also" into the Sort tab's protect field.
        m_sortTab->leProtectSort()->setText(QStringLiteral("See Also"));
    });
    // The combo's index is cast straight to TTitlePlacement, so its items must stay in the enum's
    // order; uncheck false checks matches without clearing earlier checks.
    auto applyFilter = [this](bool uncheck) {
        m_items.CheckMatching(TTitlePlacement(m_cbTitlePlacement->currentIndex()), m_eKeyword->text(), true,
                              uncheck);
        m_itemModel->AllChecksChanged();
    };
    connect(btnSelect, &QPushButton::clicked, this, [applyFilter] { applyFilter(false); });
    connect(btnDeselect, &QPushButton::clicked, this, [applyFilter] { applyFilter(true); });
    connect(m_actRunWizard, &QAction::triggered, this, &TWizardsPage::RunWizard);
    connect(m_btnRun, &QPushButton::clicked, m_actRunWizard, &QAction::trigger);
    connect(m_actRunWizard, &QAction::enabledChanged, m_btnRun, &QPushButton::setEnabled);
    connect(m_btnCancel, &QPushButton::clicked, this, &TWizardsPage::CancelRun);
    connect(m_pcWizards, &QTabWidget::currentChanged, this, [this] { UpdateControls(); });
    // The hierarchy tab changes checks in m_items itself (Attach gave it the list), so the model
    // must be told afterwards; it can also start a run.
    m_hierarchyTab->OnRun = [this] { RunWizard(); };
    m_hierarchyTab->OnChecksChanged = [this] { m_itemModel->AllChecksChanged(); };
    m_hierarchyTab->OnStepsChanged = [this] { UpdateControls(); };
    // Errors go to the main view once the page is attached, and to a message box before that.
    m_hierarchyTab->OnShowError = [this](const QString &message) {
        if (m_view)
            m_view->ShowError(message);
        else
            QMessageBox::critical(this, QStringLiteral("Error"), message);
    };
    // The list is still empty here, so Run and Cancel both start disabled.
    UpdateControls();
}

TWizardsPage::~TWizardsPage() = default;

// Until this is called m_model is null, and Refill and RunWizard do nothing.
void TWizardsPage::Attach(TAppMainModel &model, IAppMainView &view)
{
    m_model = &model;
    m_view = &view;
    m_moveTab->SetNumber(model.Doc()->TopicGrid());
    m_hierarchyTab->Attach(m_items, *model.Doc());
}

void TWizardsPage::ClearView()
{
    m_items.Clear();
    m_itemModel->Reset();
    // m_filled false tells RunWizard this list no longer shows the document.
    m_filled = false;
    UpdateControls();
}

void TWizardsPage::RefreshView(const TQuillmarkDoc &doc)
{
    m_items.Fill(*doc.Topics(), m_cbSortBy->isChecked());
    m_itemModel->Reset();
    // m_filled lets RunWizard see whether the window's refresh already refilled this list.
    m_filled = true;
    // The topics the hierarchy steps were taken for may be gone, whichever
    // tab is showing: the steps start again.
    m_hierarchyTab->RestartSteps();
    // Refilling can change the counts, so the label and Run are updated.
    ChecksChanged();
}

void TWizardsPage::Refill()
{
    if (m_model)
        RefreshView(*m_model->Doc());
}

void TWizardsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list follows the document each time the page comes up; a window
    // restored from an icon keeps what it had.
    if (!event->spontaneous() && !m_running)
        Refill();
}

// Linear search by tag; false when no tab carries that tag.
bool TWizardsPage::ShowWizard(int tag)
{
    for (int i = 0; i < m_pcWizards->count(); ++i) {
        const auto *tab = qobject_cast<const TWizardTab *>(m_pcWizards->widget(i));
        if (tab && tab->Tag() == tag) {
            m_pcWizards->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void TWizardsPage::ChecksChanged()
{
    UpdateControls();
}

void TWizardsPage::UpdateControls()
{
    m_lblSelectionCount->setText(
        QStringLiteral("%1 of %2 topics checked").arg(m_items.CheckedCount()).arg(m_items.Count()));
    const auto *tab = qobject_cast<const TWizardTab *>(m_pcWizards->currentWidget());
    // Run needs no run going, at least one checked topic, and a current tab that is a TWizardTab
    // whose CanRun holds; with 0 of 120 checked it stays disabled.
    m_actRunWizard->setEnabled(!m_running && m_items.CheckedCount() > 0 && tab && tab->CanRun());
    m_btnRun->setEnabled(m_actRunWizard->isEnabled());
    // During a run the list and the tabs are disabled, and Cancel is the page's only enabled
    // control.
    m_selectionPanel->setEnabled(!m_running);
    m_pcWizards->setEnabled(!m_running);
    m_btnCancel->setEnabled(m_running);
}

// Watches two objects: the top window, filtered only between LockWindow(true) and
// LockWindow(false), and the item list.
bool TWizardsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window in the middle of a run would take the project away
    // from under it: the close asks the run to stop instead.
    if (m_running && watched == window() && event->type() == QEvent::Close) {
        m_cancelRequested = true;
        event->ignore();
        return true;
    }
    // Space toggles every highlighted entry once, and the highlight stays.
    if (watched == m_cklbItems && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // With nothing highlighted the current row is toggled. Each row flips on its own through
        // setData, so two checked and one unchecked become two unchecked and one checked.
        // Returning true keeps the view from handling the same Space.
        QModelIndexList rows = m_cklbItems->selectionModel()->selectedRows();
        if (rows.isEmpty() && m_cklbItems->currentIndex().isValid())
            rows << m_cklbItems->currentIndex();
        for (const QModelIndex &row : rows)
            m_itemModel->setData(row, m_items.At(row.row()).Checked ? Qt::Unchecked : Qt::Checked,
                                 Qt::CheckStateRole);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Clears the highlight, then asks the item list for the row; a negative row means no match and
// leaves nothing highlighted. A match becomes current without being highlighted (NoUpdate) and is
// scrolled to the top.
void TWizardsPage::IncrementalSearch(const QString &typed)
{
    m_cklbItems->clearSelection();
    const int row = m_items.IncrementalSearch(typed);
    if (row < 0)
        return;
    const QModelIndex index = m_itemModel->index(row);
    m_cklbItems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_cklbItems->scrollTo(index, QAbstractItemView::PositionAtTop);
}

// Builds a topic-to-row table once, so each lookup is a hash probe; topics not in the list are
// skipped, and sorting then unique drops duplicate rows.
void TWizardsPage::Highlight(const QList<TQMTopic *> &topics)
{
    QHash<const TQMTopic *, int> rows;
    rows.reserve(m_items.Count());
    for (int i = 0; i < m_items.Count(); ++i)
        rows.insert(m_items.At(i).Topic, i);
    std::vector<int> wanted;
    for (const TQMTopic *topic : topics) {
        const auto found = rows.constFind(topic);
        if (found != rows.constEnd())
            wanted.push_back(*found);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Neighbouring rows go in as one range, so thousands of processed topics
    // make a short selection.
    QItemSelection selection;
    // Rows 3, 4, 5 and 9 become the ranges 3–5 and 9–9.
    for (size_t i = 0; i < wanted.size();) {
        size_t end = i;
        while (end + 1 < wanted.size() && wanted[end + 1] == wanted[end] + 1)
            ++end;
        selection.select(m_itemModel->index(wanted[i]), m_itemModel->index(wanted[end]));
        i = end + 1;
    }
    // ClearAndSelect replaces any earlier highlight; an empty topic list just clears it.
    m_cklbItems->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!wanted.empty())
        m_cklbItems->scrollTo(m_itemModel->index(wanted.front()));
}

// Returns silently during a run, before Attach, with nothing checked, or when the current tab is
// not a wizard tab.
void TWizardsPage::RunWizard()
{
    if (m_running || !m_model || m_items.CheckedCount() == 0)
        return;
    auto *tab = qobject_cast<TWizardTab *>(m_pcWizards->currentWidget());
    if (!tab)
        return;
    TAppMainModel &model = *m_model;
    std::unique_ptr<TWizard> wizard = tab->CreateWizard();
    const QList<TQMTopic *> topics = m_items.CheckedTopics();

    // Set before UpdateControls so the page is locked for the run, and an old Cancel request is
    // dropped.
    m_running = true;
    m_cancelRequested = false;
    UpdateControls();
    TWizardRunFrame frame(*model.Doc(), &model.UndoStack(), &model.ToDoList());
    TWizardRunResult result;
    try {
        result = frame.Run(*wizard, topics, *this);
    } catch (const std::exception &error) {
        // The frame has rolled the project back before letting this through.
        result.Outcome = TWizardRunResult::roFailed;
        result.Error = QString::fromUtf8(error.what());
    }
    // Cleared before the refresh so UpdateControls and showEvent see the run as over.
    m_running = false;

    // m_runStarted is set only by RunStarting; if it never ran, nothing was locked or detached and
    // the views are left alone.
    if (m_runStarted) {
        m_runStarted = false;
        // Only a finished Move Topics run whose report counts to-dos marks the to-do list
        // modified.
        if (const auto *move = dynamic_cast<const TMoveTopicsWizard *>(wizard.get());
            move && result.Outcome == TWizardRunResult::roDone && move->Report().ToDos > 0)
            model.SetToDosModified(true);
        // The window refills this list with the other views, unless the
        // Topics page is showing; the list must show the run's result anyway.
        m_filled = false;
        model.RefreshViews();
        if (!m_filled)
            Refill();
        // After a rollback the topics the run went through are gone.
        if (result.Outcome == TWizardRunResult::roDone)
            Highlight(result.Processed);
        // Document events are attached again only if this run detached them; if they were already
        // detached before, they stay detached.
        if (std::exchange(m_detachedForRun, false))
            model.AttachDocEvents();
    }
    m_lastResult = result;
    UpdateControls();

    // Messages come in order: the summary, the warnings one per line, then a cancel notice as
    // information or a failure as an error; a failure shows nothing without a view.
    if (!result.Summary.isEmpty())
        Inform(result.Summary);
    if (!result.Warnings.isEmpty())
        Inform(result.Warnings.join(QLatin1Char('\n')));
    if (result.Outcome == TWizardRunResult::roCancelled)
        Inform(result.Error);
    else if (result.Outcome == TWizardRunResult::roFailed && m_view)
        m_view->ShowError(result.Error);
}

// Only actions and tab bars this call disabled are recorded, so unlocking re-enables just those
// and leaves ones already disabled alone. QPointer skips any deleted meanwhile. The Run action and
// the wizard tabs' own bar are left out; UpdateControls disables the tab widget instead.
void TWizardsPage::LockWindow(bool locked)
{
    // The run lets events through for its progress and Cancel; every other
    // command of the window (opening a project, saving half a run, switching
    // pages) waits until the project is whole again.
    QWidget *top = window();
    if (locked) {
        for (QAction *action : top->findChildren<QAction *>())
            if (action != m_actRunWizard && action->isEnabled()) {
                action->setEnabled(false);
                m_lockedActions.append(action);
            }
        for (QTabBar *bar : top->findChildren<QTabBar *>())
            if (bar->isEnabled() && !m_pcWizards->isAncestorOf(bar)) {
                bar->setEnabled(false);
                m_lockedWidgets.append(bar);
            }
        // Lets eventFilter turn a close of the window into a cancel request.
        top->installEventFilter(this);
    } else {
        top->removeEventFilter(this);
        for (const QPointer<QAction> &action : std::exchange(m_lockedActions, {}))
            if (action)
                action->setEnabled(true);
        for (const QPointer<QWidget> &widget : std::exchange(m_lockedWidgets, {}))
            if (widget)
                widget->setEnabled(true);
    }
}

void TWizardsPage::RunStarting()
{
    LockWindow(true);
    m_runStarted = true;
    // Remembers whether events were attached before, so RunWizard restores only what this run
    // changed.
    m_detachedForRun = !m_model->DocEventsDetached();
    m_model->DetachDocEvents(true);
    if (m_view)
        m_view->SetBusy(true);
}

// Events are not attached again here; RunWizard does that after the views are refreshed.
void TWizardsPage::RunFinished()
{
    LockWindow(false);
    if (m_view)
        m_view->SetBusy(false);
    m_pgWiz->setRange(0, 1);
    m_pgWiz->setValue(0);
}

void TWizardsPage::SetProgressMaximum(int maximum)
{
    // A maximum of 0 would make both range ends 0, which QProgressBar shows as a busy indicator;
    // it is raised to 1.
    m_pgWiz->setRange(0, std::max(maximum, 1));
    m_pgWiz->setValue(0);
}

bool TWizardsPage::Progress(int position)
{
    // The value is capped at the maximum: with a maximum of 50, position 57 shows 50.
    m_pgWiz->setValue(std::min(position, m_pgWiz->maximum()));
    if (OnProgress)
        OnProgress(position);
    // Lets Cancel and a window close be handled mid-run; the result says whether either asked to
    // stop since the run began.
    QCoreApplication::processEvents();
    return m_cancelRequested;
}

bool TWizardsPage::Confirm(const QString &warning)
{
    // A set OnConfirm replaces the dialog; the dialog's default answer is No.
    if (OnConfirm)
        return OnConfirm(warning);
    return QMessageBox::warning(this, QStringLiteral("Warning"), warning, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

void TWizardsPage::Inform(const QString &message)
{
    // A set OnInformation replaces the information box.
    if (OnInformation)
        OnInformation(message);
    else
        QMessageBox::information(this, QStringLiteral("Information"), message);
}
