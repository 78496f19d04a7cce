/*
 * Runs the Generate Class Hierarchy dialog: a table of class and ancestor pairs, a list of Pascal
 * source files, and a tree page showing the class tree built from the table. Edits to the table
 * only set a changed flag and refresh the set of class names that have rows. The tree is rebuilt
 * lazily by RebuildTreeIfChanged, from the table, the default hierarchy, the registry and the
 * selected classes. That rebuild runs when the tree page is opened, when the tree is asked for,
 * before a save and on OK. File commands report failures through ShowError and leave the dialog's
 * state unchanged.
 */
#include "editor/window/GenerateHierarchyDialog.h"

#include "foundation/Exceptions.h"
#include "wizards/HierarchyFiles.h"
#include "wizards/HierarchyStrings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString HierarchyFilter =
    QStringLiteral("Class Hierarchy Files (*.chf);;Text Files (*.txt);;Any Files (*)");
const QString SourceListFilter = QStringLiteral("Pascal Source List Files (*.sls)");
const QString SourceFilter = QStringLiteral("Pascal Source Files (*.pas)");

// Column indexes of the mapping table, shared by the delegate and every method that reads or
// writes cells.
enum { ClassColumn = 0, AncestorColumn = 1 };

// Draws an ancestor cell red when that ancestor has no row of its own.
class TMappingDelegate : public QStyledItemDelegate
{
public:
    TMappingDelegate(const TfrmGenHier &dialog, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_dialog(dialog)
    {}

protected:
    // The base call fills in the usual style first, so only the text colour of undefined ancestors
    // is overridden.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // AncestorUndefined reads m_namesWithRows, so the colour is only as current as the last
        // MarkMappingChanged.
        if (index.column() == AncestorColumn && m_dialog.AncestorUndefined(index.row()))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    // The delegate is parented to the table, a child of the dialog, so this reference is used only
    // while the dialog exists.
    const TfrmGenHier &m_dialog;
};

// The busy cursor while a rebuild or a calculation runs, taken back however
// it ends.
class TBusyCursor
{
public:
    // The constructor and destructor form a pair, so an exception thrown during the guarded work
    // still restores the cursor when the stack unwinds.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// Creates the button with its parent at once, so it is owned before the layout is installed; the
// object name lets it be found with findChild.
QPushButton *AddButton(QBoxLayout *layout, const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

} // namespace

TfrmGenHier::TfrmGenHier(const QString &defaultHierarchyFile, const IClassRegistry &registry, QWidget *parent)
    : QDialog(parent)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("frmGenHier"));
    setWindowTitle(QStringLiteral("Generate Class Hierarchy"));
    resize(640, 520);
    // A file that cannot be read yields a non-empty warning, shown below in red; an empty warning
    // hides the label.
    m_defaultWarning = HierarchyFiles::LoadDefaultHierarchy(defaultHierarchyFile, m_defaults);

    auto *layout = new QVBoxLayout(this);
    lblDefaultHierarchy = new QLabel(m_defaultWarning, this);
    lblDefaultHierarchy->setObjectName(QStringLiteral("lblDefaultHierarchy"));
    lblDefaultHierarchy->setWordWrap(true);
    lblDefaultHierarchy->setStyleSheet(QStringLiteral("color: red"));
    lblDefaultHierarchy->setVisible(!m_defaultWarning.isEmpty());
    layout->addWidget(lblDefaultHierarchy);

    pcHierarchy = new QTabWidget(this);
    pcHierarchy->setObjectName(QStringLiteral("pcHierarchy"));
    auto *mappingPage = new QWidget(pcHierarchy);
    auto *treePage = new QWidget(pcHierarchy);
    BuildMappingPage(mappingPage);
    BuildTreePage(treePage);
    pcHierarchy->addTab(mappingPage, QStringLiteral("Class Mapping"));
    pcHierarchy->addTab(treePage, QStringLiteral("Class Hierarchy"));
    layout->addWidget(pcHierarchy, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmGenHier::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmGenHier::reject);
    // The tree is rebuilt only when its own page becomes current, so switching back to the mapping
    // page costs nothing.
    connect(pcHierarchy, &QTabWidget::currentChanged, this, [this, treePage](int) {
        if (pcHierarchy->currentWidget() == treePage)
            RebuildTreeIfChanged();
    });
}

TfrmGenHier::~TfrmGenHier() = default;

void TfrmGenHier::BuildMappingPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    vleMapping = new QTableWidget(0, 2, page);
    vleMapping->setObjectName(QStringLiteral("vleMapping"));
    vleMapping->setAccessibleName(QStringLiteral("Class mapping"));
    vleMapping->setHorizontalHeaderLabels({QStringLiteral("Class"), QStringLiteral("Ancestor Class")});
    vleMapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    vleMapping->verticalHeader()->setVisible(false);
    vleMapping->setItemDelegate(new TMappingDelegate(*this, vleMapping));
    layout->addWidget(vleMapping, 1);

    auto *mappingButtons = new QHBoxLayout;
    btnAddRow = AddButton(mappingButtons, QStringLiteral("Add &Row"), QStringLiteral("btnAddRow"), page);
    btnDeleteRow =
        AddButton(mappingButtons, QStringLiteral("&Delete Row"), QStringLiteral("btnDeleteRow"), page);
    mappingButtons->addStretch(1);
    btnLoadMapping =
        AddButton(mappingButtons, QStringLiteral("Load..."), QStringLiteral("btnLoadMapping"), page);
    btnSaveMapping =
        AddButton(mappingButtons, QStringLiteral("Save..."), QStringLiteral("btnSaveMapping"), page);
    btnClearMapping =
        AddButton(mappingButtons, QStringLiteral("Clear"), QStringLiteral("btnClearMapping"), page);
    btnLoadMapping->setAccessibleName(QStringLiteral("Load class hierarchy"));
    btnSaveMapping->setAccessibleName(QStringLiteral("Save class hierarchy"));
    btnClearMapping->setAccessibleName(QStringLiteral("Clear class mapping"));
    layout->addLayout(mappingButtons);

    auto *sources = new QGroupBox(QStringLiteral("Pascal Source Files"), page);
    auto *sourceLayout = new QVBoxLayout(sources);
    ListBox1 = new QListWidget(sources);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAccessibleName(QStringLiteral("Pascal source files"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListBox1->installEventFilter(this);
    sourceLayout->addWidget(ListBox1, 1);
    auto *sourceButtons = new QHBoxLayout;
    btnAddSources =
        AddButton(sourceButtons, QStringLiteral("&Add"), QStringLiteral("btnAddSources"), sources);
    btnLoadSources =
        AddButton(sourceButtons, QStringLiteral("Load..."), QStringLiteral("btnLoadSources"), sources);
    btnSaveSources =
        AddButton(sourceButtons, QStringLiteral("Save..."), QStringLiteral("btnSaveSources"), sources);
    btnClearSources =
        AddButton(sourceButtons, QStringLiteral("Clear"), QStringLiteral("btnClearSources"), sources);
    btnLoadSources->setAccessibleName(QStringLiteral("Load source list"));
    btnSaveSources->setAccessibleName(QStringLiteral("Save source list"));
    btnClearSources->setAccessibleName(QStringLiteral("Clear source list"));
    sourceButtons->addStretch(1);
    btnCalculate =
        AddButton(sourceButtons, QStringLiteral("&Calculate"), QStringLiteral("btnCalculate"), sources);
    sourceLayout->addLayout(sourceButtons);
    layout->addWidget(sources, 1);

    // SetMapping fills cells with m_filling set, so this handler skips those per-cell signals and
    // only typing by the user marks a change here.
    connect(vleMapping, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            MarkMappingChanged();
    });
    // The new row has no items until the user types, and Mapping() reads such cells as empty
    // strings.
    connect(btnAddRow, &QPushButton::clicked, this, [this] {
        const int row = vleMapping->rowCount();
        vleMapping->insertRow(row);
        vleMapping->setCurrentCell(row, ClassColumn);
        MarkMappingChanged();
    });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] {
        std::vector<int> rows;
        for (const QModelIndex &index : vleMapping->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // With no whole row selected, the row of the current cell is deleted instead; with
        // neither, nothing is removed, but the change is still marked.
        if (rows.empty() && vleMapping->currentRow() >= 0)
            rows.push_back(vleMapping->currentRow());
        // Rows are removed from the highest index down, so each removal leaves the lower indexes
        // valid: with rows 1 and 3 selected, 3 goes first and 1 is still row 1, whereas removing 1
        // first would shift old row 3 to 2.
        std::sort(rows.rbegin(), rows.rend());
        for (int row : rows)
            vleMapping->removeRow(row);
        MarkMappingChanged();
    });
    // Clearing goes through SetMapping, so the tree is marked for rebuilding like any other
    // change.
    connect(btnClearMapping, &QPushButton::clicked, this, [this] { SetMapping({}); });
    connect(btnLoadMapping, &QPushButton::clicked, this, [this] {
        const QString name =
            AskFileName(QStringLiteral("Load Class Hierarchy"), HierarchyFilter, QString(), false);
        if (!name.isEmpty())
            LoadHierarchy(name);
    });
    connect(btnSaveMapping, &QPushButton::clicked, this, [this] {
        const QString name =
            AskFileName(QStringLiteral("Save Class Hierarchy"), HierarchyFilter, QStringLiteral("chf"), true);
        if (!name.isEmpty())
            SaveHierarchy(name);
    });
    // Several files may be picked; a cancelled dialog returns an empty list and nothing is added.
    connect(btnAddSources, &QPushButton::clicked, this, [this] {
        const QStringList files =
            OnAskFileNames
                ? OnAskFileNames(QStringLiteral("Add Pascal Source Files"), SourceFilter, false, true)
                : QFileDialog::getOpenFileNames(this, QStringLiteral("Add Pascal Source Files"), QString(),
                                                SourceFilter);
        ListBox1->addItems(files);
    });
    connect(btnLoadSources, &QPushButton::clicked, this, [this] {
        const QString name =
            AskFileName(QStringLiteral("Load Source List"), SourceListFilter, QString(), false);
        if (!name.isEmpty())
            LoadSourceList(name);
    });
    connect(btnSaveSources, &QPushButton::clicked, this, [this] {
        const QString name =
            AskFileName(QStringLiteral("Save Source List"), SourceListFilter, QStringLiteral("sls"), true);
        if (!name.isEmpty())
            SaveSourceList(name);
    });
    // Clearing the sources marks no change, because the tree is built from the mapping and not
    // from the source list.
    connect(btnClearSources, &QPushButton::clicked, ListBox1, &QListWidget::clear);
    connect(btnCalculate, &QPushButton::clicked, this, &TfrmGenHier::Calculate);
}

void TfrmGenHier::BuildTreePage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    TreeView1 = new QTreeWidget(page);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Class hierarchy"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(TreeView1);
}

// Only the Delete key on the source list is handled; every other event goes to the base filter.
bool TfrmGenHier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Deleting a QListWidgetItem takes it out of its list, so this removes the selected files;
        // returning true keeps the key from reaching the list.
        qDeleteAll(ListBox1->selectedItems());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGenHier::SetSelectedClasses(const TSelectedClasses &selected)
{
    m_selected = selected;
    // The current rows are kept and passed to AddSelectedClassesToMapping, so rows the user typed
    // are not lost when the selection changes.
    TClassMapping mapping = Mapping();
    AddSelectedClassesToMapping(mapping, m_selected);
    SetMapping(mapping);
}

TClassMapping TfrmGenHier::Mapping() const
{
    TClassMapping mapping;
    mapping.reserve(vleMapping->rowCount());
    for (int row = 0; row < vleMapping->rowCount(); ++row) {
        const QTableWidgetItem *name = vleMapping->item(row, ClassColumn);
        const QTableWidgetItem *ancestor = vleMapping->item(row, AncestorColumn);
        // Class names hold no blanks; one typed around a name would make it
        // another class, and a hierarchy file would read it a level deeper.
        mapping.append(
            {name ? name->text().trimmed() : QString(), ancestor ? ancestor->text().trimmed() : QString()});
    }
    return mapping;
}

void TfrmGenHier::SetMapping(const TClassMapping &mapping)
{
    m_filling = true;
    vleMapping->setRowCount(0);
    // Resetting to zero rows first discards the old items, so the table then holds exactly one
    // fresh row per entry.
    vleMapping->setRowCount(int(mapping.size()));
    for (int row = 0; row < mapping.size(); ++row) {
        vleMapping->setItem(row, ClassColumn, new QTableWidgetItem(mapping[row].Name));
        vleMapping->setItem(row, AncestorColumn, new QTableWidgetItem(mapping[row].Ancestor));
    }
    m_filling = false;
    // One mark after the whole fill covers all the cells set while itemChanged was being ignored.
    MarkMappingChanged();
}

void TfrmGenHier::MarkMappingChanged()
{
    m_mappingChanged = true;
    // The name set is rebuilt from the whole table, not patched, so renamed and deleted rows are
    // both handled.
    m_namesWithRows.clear();
    for (int row = 0; row < vleMapping->rowCount(); ++row)
        if (const QTableWidgetItem *name = vleMapping->item(row, ClassColumn))
            m_namesWithRows.insert(TClassTree::Key(name->text().trimmed()));
    // The repaint makes the delegate redraw every ancestor cell against the new name set.
    vleMapping->viewport()->update();
}

bool TfrmGenHier::AncestorUndefined(int row) const
{
    const QTableWidgetItem *ancestor = vleMapping->item(row, AncestorColumn);
    // Names are compared through TClassTree::Key, the same form used to fill m_namesWithRows.
    return !m_namesWithRows.contains(TClassTree::Key(ancestor ? ancestor->text().trimmed() : QString()));
}

QStringList TfrmGenHier::SourceFiles() const
{
    QStringList files;
    for (int i = 0; i < ListBox1->count(); ++i)
        files.append(ListBox1->item(i)->text());
    return files;
}

void TfrmGenHier::SetSourceFiles(const QStringList &files)
{
    ListBox1->clear();
    ListBox1->addItems(files);
}

const TClassTree &TfrmGenHier::Tree()
{
    RebuildTreeIfChanged();
    return m_tree;
}

void TfrmGenHier::RebuildTreeIfChanged()
{
    if (!m_mappingChanged)
        return;
    TBusyCursor busy;
    // If BuildClassTree throws, the flag stays set and the view is not refilled, so the next call
    // tries again.
    BuildClassTree(m_tree, Mapping(), m_defaults, m_registry, m_selected);
    m_mappingChanged = false;
    FillTreeView();
}

void TfrmGenHier::FillTreeView()
{
    TreeView1->clear();
    // The tree is filled depth-first with an explicit stack of node and parent-item pairs instead
    // of by recursion.
    std::vector<std::pair<const TClassNode *, QTreeWidgetItem *>> pending;
    // Roots and, below, children are pushed in reverse, so they come off the stack in their own
    // order: roots A, B are pushed as B, A, and A is placed first, with all of its children placed
    // before B.
    for (auto root = m_tree.Roots().crbegin(); root != m_tree.Roots().crend(); ++root)
        pending.emplace_back(*root, nullptr);
    while (!pending.empty()) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node->Text());
        // A chain that never reaches the class library's roots.
        if (!parent && !TClassTree::IsProperRoot(node->Text()))
            item->setForeground(0, Qt::red);
        for (auto child = node->Children().crbegin(); child != node->Children().crend(); ++child)
            pending.emplace_back(*child, item);
    }
    TreeView1->expandAll();
}

void TfrmGenHier::LoadHierarchy(const QString &fileName)
{
    // The file is read into a local tree, so a failed read leaves the current tree and table as
    // they were.
    TClassTree loaded;
    try {
        loaded = HierarchyFiles::LoadHierarchyFile(fileName);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    m_tree = std::move(loaded);
    // SetMapping marks the mapping as changed, so the flag must be cleared after this call and not
    // before it.
    SetMapping(MappingFromTree(m_tree));
    // The loaded tree stays as it was read until the mapping changes.
    m_mappingChanged = false;
    FillTreeView();
}

void TfrmGenHier::SaveHierarchy(const QString &fileName)
{
    try {
        // A pending edit is built into the tree first, so the file holds what the table shows; a
        // failure in the build or the write is reported.
        RebuildTreeIfChanged();
        HierarchyFiles::SaveHierarchyFile(fileName, m_tree);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TfrmGenHier::LoadSourceList(const QString &fileName)
{
    try {
        SetSourceFiles(HierarchyFiles::LoadSourceList(fileName));
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TfrmGenHier::SaveSourceList(const QString &fileName)
{
    try {
        HierarchyFiles::SaveSourceList(fileName, SourceFiles());
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

// The result is kept in a local first, so a failed calculation leaves the table unchanged.
void TfrmGenHier::Calculate()
{
    TClassMapping calculated;
    try {
        // The cursor guard lives inside the try, so the normal cursor is back before the error box
        // appears.
        TBusyCursor busy;
        calculated = CalculateMapping(Mapping(), SourceFiles());
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    // Outside the try block: any exception SetMapping throws is not caught here.
    SetMapping(calculated);
}

void TfrmGenHier::accept()
{
    RebuildTreeIfChanged();
    // While any chain has no proper root, OK shows the warning and returns without closing, so the
    // user can fix the mapping.
    if (!m_tree.UnresolvedRoots().isEmpty()) {
        if (OnShowWarning)
            OnShowWarning(HierarchyStrings::UndefinedDependencies());
        else
            QMessageBox::warning(this, windowTitle(), HierarchyStrings::UndefinedDependencies());
        return;
    }
    QDialog::accept();
}

QString TfrmGenHier::AskFileName(const QString &caption, const QString &filter, const QString &suffix,
                                 bool save)
{
    QString name;
    if (OnAskFileNames) {
        // With a caller-supplied handler, only the first returned name is used; value(0) gives an
        // empty string for an empty list, which callers treat as a cancel.
        name = OnAskFileNames(caption, filter, save, false).value(0);
    } else if (save) {
        name = QFileDialog::getSaveFileName(this, caption, QString(), filter);
    } else {
        name = QFileDialog::getOpenFileName(this, caption, QString(), filter);
    }
    // A missing extension is added only when saving: "tree" becomes "tree.chf", while "tree.txt"
    // is left as it is.
    if (save && !name.isEmpty() && !suffix.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += u'.' + suffix;
    return name;
}

void TfrmGenHier::ShowError(const QString &message)
{
    if (OnShowError)
        OnShowError(message);
    else
        QMessageBox::critical(this, windowTitle(), message);
}
