/*
 * Keeps the contents page's tree view in step with a TContentsTree built from the document's
 * contents. Edits work on the tree's nodes, and TreeEdited then rebuilds the view with FillView
 * and marks the contents modified. CommitContents writes the nodes back and maps the selection,
 * the focus and the collapsed nodes onto the rebuilt nodes by their entry numbers. Each view item
 * stores its node pointer under NodeRole, and m_items maps nodes back to items, so the page can
 * look up either direction. The m_updating counter is raised around the page's own changes, so the
 * signals those changes cause do not re-enter the selection, rename or document handlers.
 */
#include "editor/window/ContentsPage.h"

#include "editor/AppMainModel.h"
#include "editor/TopicEdits.h"
#include "editor/window/ContentsItemPanel.h"
#include "editor/window/DDTreeView.h"
#include "editor/window/TopicListDelegate.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int NodeRole = Qt::UserRole;
// The title InsertItemExecute gives a node it has just made.
const QString NewItemText = QStringLiteral("<new item>");

// The page's own commands: object name, caption, hint.
struct TPageActionDef
{
    const char16_t *name;
    const char16_t *caption;
    // The tooltip and the status tip joined by "|"; CreateActions splits them at that mark.
    const char16_t *hint;
};

constexpr TPageActionDef PageActionDefs[] = {
    {u"Promote1", u"Promote", u"Promote|Move the entry up one level"},
    {u"Demote1", u"Demote", u"Demote|Move the entry down one level"},
    {u"MoveUp1", u"Move Up", u"Move Up|Move the entries before their previous sibling"},
    {u"MoveDown1", u"Move Down", u"Move Down|Move the entries after their next sibling"},
    {u"Expand1", u"&Expand", u"Expand|Expand the selected entries by one level"},
    {u"Collapse1", u"&Collapse", u"Collapse|Collapse the selected entries"},
    {u"ExpandAll1", u"E&xpand All", u"Expand All|Expand the whole table of contents"},
    {u"CollapseAll1", u"C&ollapse All", u"Collapse All|Collapse the whole table of contents"},
    {u"Delete1", u"&Delete", u"Delete|Delete the selected entries with their sub-entries"},
    {u"DeleteParentOnly1", u"Delete &Parent Only",
     u"Delete Parent Only|Empty the selected entries and keep their sub-entries"},
    {u"Clear1", u"Clear", u"Clear|Remove every entry of the table of contents"},
    {u"SortChildren1", u"Sort Children", u"Sort Children|Sort the sub-entries of the entry by title"},
    {u"SortDescendants1", u"Sort Descendants", u"Sort Descendants|Sort every level below the entry by title"},
};

QString Text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

TContentsPage::TContentsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsContents"));
    CreateActions();

    m_edSearch = new QLineEdit(this);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_edSearch->setAccessibleName(QStringLiteral("Search contents"));
    m_edSearch->setPlaceholderText(QStringLiteral("Search"));
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbContents"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar holds the four move commands; the context menu holds the rest, with "-" marking
    // a separator.
    for (const char *name : {"Promote1", "Demote1", "MoveUp1", "MoveDown1"})
        tools->addAction(Action(QLatin1String(name)));

    m_tvContents = new TDDTreeView(this);
    m_tvContents->setObjectName(QStringLiteral("tvContents"));
    m_tvContents->setAccessibleName(QStringLiteral("Table of contents"));
    m_tvContents->setHeaderHidden(true);
    m_tvContents->SetAllowCollapsing(true);
    // In-place editing starts on the platform's edit key or on a click on an item that is already
    // selected.
    m_tvContents->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tvContents->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tvContents->setUniformRowHeights(true);

    m_panel = new TContentsItemPanel(this);

    auto *left = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_edSearch, 1);
    searchRow->addWidget(tools);
    left->addLayout(searchRow);
    left->addWidget(m_tvContents, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(m_panel, 2, Qt::AlignTop);

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("pmContents"));
    for (const char *name : {"Expand1", "Collapse1", "ExpandAll1", "CollapseAll1", "-", "Delete1",
                             "DeleteParentOnly1", "Clear1", "-", "SortChildren1", "SortDescendants1"}) {
        if (qstrcmp(name, "-") == 0)
            m_contextMenu->addSeparator();
        else
            m_contextMenu->addAction(Action(QLatin1String(name)));
    }

    connect(m_tvContents, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        m_contextMenu->popup(m_tvContents->viewport()->mapToGlobal(point));
    });
    // Both a selection change and a change of the current item refresh the panel and tell the
    // window that the state changed.
    const auto selectionChanged = [this] {
        SelectionChanged();
        emit StateChanged();
    };
    connect(m_tvContents, &QTreeWidget::itemSelectionChanged, this, selectionChanged);
    connect(m_tvContents, &QTreeWidget::currentItemChanged, this, selectionChanged);
    connect(m_tvContents, &QTreeWidget::itemChanged, this, &TContentsPage::ItemRenamed);
    // Collapses made while the page rebuilds or restyles the view are ignored, so only the user's
    // own collapses go into m_collapsed.
    connect(m_tvContents, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!m_updating && !item->isExpanded())
            m_collapsed.insert(NodeOf(item));
    });
    connect(m_tvContents, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!m_updating)
            m_collapsed.remove(NodeOf(item));
    });
    connect(
        m_tvContents, &TDDTreeView::NodeDropped, this,
        [this](QTreeWidgetItem *target, TDDTreeView::TDropPlace place) { NodeDropped(target, int(place)); });
    connect(m_edSearch, &QLineEdit::textChanged, this, &TContentsPage::SearchChanged);
    connect(m_panel, &TContentsItemPanel::TitleEdited, this, &TContentsPage::TitleEdited);
    connect(m_panel, &TContentsItemPanel::TopicChosen, this, &TContentsPage::TopicChosen);
    connect(m_panel, &TContentsItemPanel::WindowChosen, this, &TContentsPage::WindowChosen);
    connect(m_panel, &TContentsItemPanel::TopicOrderChanged, this, [this] { m_panel->FillTopics(Doc()); });
    // The cached answer about pasting is dropped whenever the clipboard changes, so the next
    // CanPaste asks the document again.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { m_canPaste.reset(); });
    SetWindowDefinitions({});
}

TContentsPage::~TContentsPage() = default;

void TContentsPage::CreateActions()
{
    for (const TPageActionDef &def : PageActionDefs) {
        auto *action = new QAction(Text(def.caption), this);
        action->setObjectName(Text(def.name));
        const QString hint = Text(def.hint);
        // The hint "Delete|Delete the selected entries…" gives the tooltip "Delete", and
        // everything after the first "|" becomes the status tip.
        action->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
        action->setStatusTip(hint.section(QLatin1Char('|'), 1));
        // Each action stays disabled until UpdateActions judges the selection.
        action->setEnabled(false);
        addAction(action);
    }
    // Commands are connected by object name, so each name used here must be one of the names in
    // PageActionDefs.
    const auto on = [this](const char *name, auto &&run) {
        connect(Action(QLatin1String(name)), &QAction::triggered, this, run);
    };
    on("Promote1", [this] { PromoteExecute(); });
    on("Demote1", [this] { DemoteExecute(); });
    on("MoveUp1", [this] { MoveExecute(false); });
    on("MoveDown1", [this] { MoveExecute(true); });
    on("Expand1", [this] {
        // Expanding or collapsing through setExpanded raises the view's signals, which keep
        // m_collapsed up to date.
        for (TContentsNode *node : SelectedNodes())
            m_items.value(node)->setExpanded(true);
    });
    on("Collapse1", [this] {
        for (TContentsNode *node : SelectedNodes())
            m_items.value(node)->setExpanded(false);
    });
    on("ExpandAll1", [this] {
        m_tvContents->expandAll();
        // Forgetting the collapsed nodes means the next rebuild shows everything expanded.
        m_collapsed.clear();
    });
    on("CollapseAll1", [this] { m_tvContents->collapseAll(); });
    on("Delete1", [this] { DeleteItemsExecute(); });
    on("DeleteParentOnly1", [this] { DeleteParentOnlyExecute(); });
    on("Clear1", [this] { ClearExecute(); });
    on("SortChildren1", [this] { SortExecute(false); });
    on("SortDescendants1", [this] { SortExecute(true); });
}

QAction *TContentsPage::Action(const QString &name) const
{
    // Only direct children are searched, which are the actions CreateActions added to the page.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TContentsPage::SetModel(TAppMainModel *model, IAppMainView *view)
{
    m_model = model;
    m_view = view;
}

TQuillmarkDoc *TContentsPage::Doc() const
{
    return m_model ? m_model->Doc() : nullptr;
}

void TContentsPage::ShowError(const QString &message)
{
    if (m_view)
        m_view->ShowError(message);
}

// ---------------------------------------------------------------- the view

TContentsNode *TContentsPage::NodeOf(const QTreeWidgetItem *item)
{
    // Reverses the pointer packing done in AddItems; a null item gives a null node.
    return item ? reinterpret_cast<TContentsNode *>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

TContentsNode *TContentsPage::FocusedNode() const
{
    return NodeOf(m_tvContents->currentItem());
}

std::vector<TContentsNode *> TContentsPage::SelectedNodes() const
{
    std::vector<TContentsNode *> nodes;
    for (const QTreeWidgetItem *item : m_tvContents->selectedItems())
        nodes.push_back(NodeOf(item));
    return nodes;
}

void TContentsPage::ClearView()
{
    ++m_updating;
    // The items are dropped before the tree frees the nodes their data points to.
    m_items.clear();
    m_tvContents->clear();
    m_tree.Clear();
    m_collapsed.clear();
    --m_updating;
}

void TContentsPage::RefreshView(const TQuillmarkDoc &doc)
{
    // A rebuilt tree has new nodes, so the old collapsed set and selection no longer apply; the
    // view shows everything expanded, with nothing selected.
    m_tree.Build(*doc.Contents());
    m_collapsed.clear();
    FillView({}, nullptr);
    SetWindowDefinitions(doc.WindowDefinitions()->ToQStringList());
    // A list of every topic costs time on large projects; a hidden page gets
    // it when it is entered, and holds none meanwhile.
    m_panel->FillTopics(isVisible() ? Doc() : nullptr);
}

void TContentsPage::FillView(const std::vector<TContentsNode *> &selected, TContentsNode *focused)
{
    // Deleted nodes leave the collapsed set before their addresses can come
    // back as new nodes.
    if (!m_collapsed.isEmpty()) {
        QSet<const TContentsNode *> existing;
        for (const TContentsNode *node : m_tree.Nodes())
            existing.insert(node);
        m_collapsed.intersect(existing);
    }
    ++m_updating;
    m_tvContents->setUpdatesEnabled(false);
    m_tvContents->clear();
    m_items.clear();
    AddItems(nullptr, *m_tree.Root());
    // Everything is expanded first and then only the remembered nodes are collapsed; the signals
    // this raises are ignored while m_updating is up.
    m_tvContents->expandAll();
    for (const TContentsNode *node : std::as_const(m_collapsed)) {
        if (QTreeWidgetItem *item = m_items.value(node))
            item->setExpanded(false);
    }
    for (const TContentsNode *node : selected) {
        if (QTreeWidgetItem *item = m_items.value(node))
            item->setSelected(true);
    }
    // NoUpdate makes the focused item current without changing the selection just restored. A null
    // or unknown node finds no item.
    if (QTreeWidgetItem *item = m_items.value(focused))
        m_tvContents->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_tvContents->setUpdatesEnabled(true);
    --m_updating;
}

void TContentsPage::AddItems(QTreeWidgetItem *parent, const TContentsNode &node)
{
    for (const auto &child : node.Children()) {
        // Children of the root go straight into the tree widget as top-level items.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tvContents);
        item->setText(0, child->Text);
        item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(child.get())));
        // Filler nodes are marked as having no data.
        item->setData(0, TDDTreeView::HasDataRole, !child->IsFiller());
        // Every item can be edited, dragged and used as a drop target.
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        StyleItem(item, *child);
        m_items.insert(child.get(), item);
        AddItems(item, *child);
    }
}

void TContentsPage::StyleItem(QTreeWidgetItem *item, const TContentsNode &node) const
{
    const TQuillmarkDoc *doc = Doc();
    // Without a document, and for a filler, the item falls back to the view's default font and
    // colour.
    if (!doc || node.IsFiller()) {
        item->setData(0, Qt::FontRole, QVariant());
        item->setData(0, Qt::ForegroundRole, QVariant());
        return;
    }
    if (!node.Item->LinkResolved()) {
        // A link to no topic is drawn as a topic still being written.
        const TQMStatuses &statuses = *doc->Statuses();
        const int index = statuses.IndexOfText(QuillmarkDocStrings::StatusWriting());
        // When the document has no "writing" status, the document's own font is used.
        const TFont &font = index >= 0 ? *statuses.Items(index)->Font() : *doc->Font();
        item->setFont(0, TTopicListDelegate::ToQFont(font));
        item->setForeground(0, TTopicListDelegate::ToQColor(font.Color(), palette().color(QPalette::Text)));
        return;
    }
    item->setData(0, Qt::ForegroundRole, QVariant());
    // Entries without a link are shown bold in the view's font; linked entries use the default
    // font.
    if (node.Item->Link().isEmpty()) {
        QFont bold = m_tvContents->font();
        bold.setBold(true);
        item->setFont(0, bold);
    } else {
        item->setData(0, Qt::FontRole, QVariant());
    }
}

void TContentsPage::UpdateFonts()
{
    ++m_updating;
    // Restyles every item in place without rebuilding the view; m_updating keeps the resulting
    // itemChanged signals away from ItemRenamed.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        StyleItem(it.value(), *it.key());
    --m_updating;
}

void TContentsPage::SetWindowDefinitions(const QStringList &definitions)
{
    m_panel->SetWindowDefinitions(definitions);
}

void TContentsPage::Entered()
{
    // Fills the topic list that RefreshView left empty while the page was hidden.
    m_panel->FillTopics(Doc());
}

// ---------------------------------------------------------------- write-back

void TContentsPage::CommitContents()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc)
        return;
    // Selection, focus and collapsed nodes by entry, as the rebuilt tree
    // has new nodes; the n-th entry of the tree is the n-th written.
    QHash<const TContentsNode *, int> entryOf;
    for (const TContentsNode *node : m_tree.Nodes()) {
        // Fillers get no number: the nodes A, filler, B give A 0 and B 1.
        if (!node->IsFiller())
            entryOf.insert(node, int(entryOf.size()));
    }
    // Nodes without a number, such as fillers, are left out.
    const auto entries = [&entryOf](const auto &nodes) {
        std::vector<int> numbers;
        for (const TContentsNode *node : nodes) {
            if (entryOf.contains(node))
                numbers.push_back(entryOf.value(node));
        }
        return numbers;
    };
    const std::vector<int> selected = entries(SelectedNodes());
    const std::vector<int> collapsed = entries(m_collapsed);
    // A focused filler, or no focus at all, gives -1.
    const int focused = entryOf.value(FocusedNode(), -1);

    ++m_updating;
    try {
        m_tree.WriteBack(*doc);
    } catch (...) {
        // On failure the counter is lowered first, because FillView raises its own. The view is
        // then rebuilt over the tree with the same selection and focus, and the exception goes on
        // to the caller.
        --m_updating;
        FillView(SelectedNodes(), FocusedNode());
        throw;
    }
    --m_updating;

    std::vector<TContentsNode *> byEntry;
    for (TContentsNode *node : m_tree.Nodes()) {
        if (!node->IsFiller())
            byEntry.push_back(node);
    }
    const auto nodeOf = [&byEntry](int entry) {
        // A number past the rebuilt tree's entries maps to null, and null finds no item.
        return entry >= 0 && size_t(entry) < byEntry.size() ? byEntry[size_t(entry)] : nullptr;
    };
    m_collapsed.clear();
    // A null that gets inserted here leaves the set at the next FillView, where the set is
    // intersected with the tree's nodes.
    for (int entry : collapsed)
        m_collapsed.insert(nodeOf(entry));
    std::vector<TContentsNode *> selectedNodes;
    for (int entry : selected)
        selectedNodes.push_back(nodeOf(entry));
    FillView(selectedNodes, nodeOf(focused));
    // The panel now shows the rebuilt nodes.
    SelectionChanged();
}

// ---------------------------------------------------------------- side panel

void TContentsPage::SelectionChanged()
{
    // The page's own view changes are ignored here; the callers refresh the panel once they have
    // finished.
    if (m_updating)
        return;
    ++m_updating;
    // The first selected entry with a link gives the topic and the window.
    const TQMTopic *topic = nullptr;
    QString window;
    for (const TContentsNode *node : SelectedNodes()) {
        if (node->Item && !node->Item->Link().isEmpty()) {
            topic = node->Item->Topic();
            window = node->Item->WindowName();
            break;
        }
    }
    const TContentsNode *focused = FocusedNode();
    // The title comes from the focused node, but the topic and window come from the first selected
    // linked entry, so they can belong to different entries. Without any linked entry the panel
    // shows no topic and the empty window line.
    m_panel->Show(focused ? focused->Text : QString(), topic, window);
    if (focused && focused->Item && Doc())
        Doc()->SetContentIndex(focused->Item->Index());
    --m_updating;
}

void TContentsPage::TitleEdited(const QString &text)
{
    const std::vector<TContentsNode *> nodes = SelectedNodes();
    if (nodes.empty())
        return;
    ++m_updating;
    // A title typed in the panel renames every selected node, not only the focused one; m_updating
    // keeps the item updates away from ItemRenamed.
    for (TContentsNode *node : nodes) {
        node->Text = text;
        m_items.value(node)->setText(0, text);
    }
    --m_updating;
    SetModified();
}

void TContentsPage::TopicChosen(TQMTopic *topic)
{
    for (TContentsNode *node : SelectedNodes()) {
        if (node->Item)
            node->Item->SetTopic(topic);
    }
    // Changing a link can change whether it resolves, and so the style its item is drawn in.
    UpdateFonts();
    SetModified();
}

void TContentsPage::WindowChosen(const QString &name)
{
    for (TContentsNode *node : SelectedNodes()) {
        if (node->Item)
            node->Item->SetWindowName(name);
    }
    UpdateFonts();
    SetModified();
}

void TContentsPage::SearchChanged(const QString &text)
{
    // When no node matches, or the node has no item, the current item is cleared and the selection
    // is left as it was.
    QTreeWidgetItem *item = m_items.value(m_tree.Find(text));
    if (item) {
        m_tvContents->setCurrentItem(item);
        m_tvContents->scrollToItem(item);
    } else {
        m_tvContents->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
}

void TContentsPage::ItemRenamed(QTreeWidgetItem *item)
{
    if (m_updating)
        return;
    TContentsNode *node = NodeOf(item);
    // itemChanged fires for any data change of an item, so only a real change of the text counts
    // as a rename.
    if (!node || node->Text == item->text(0))
        return;
    node->Text = item->text(0);
    if (node == FocusedNode())
        m_panel->ShowTitle(node->Text);
    SetModified();
}

// ---------------------------------------------------------------- the document's events

void TContentsPage::ContentsChanged(TQMContentsItem *item)
{
    // Changes the page makes itself are already known to it and are skipped.
    if (!item || m_updating || !m_model)
        return;
    m_model->SetContentsModified(true);
    UpdateFonts();
}

void TContentsPage::ContentsDeleted(TQMContentsItem *item)
{
    // The page's own write-back and Clear replace the entries knowingly.
    if (item && !m_updating)
        m_tree.ForgetItem(item);
}

void TContentsPage::SetModified()
{
    if (m_model)
        m_model->SetContentsModified(true);
    // The panel is refreshed and StateChanged is emitted here, so the edit commands need not do it
    // themselves.
    SelectionChanged();
    emit StateChanged();
}

void TContentsPage::TreeEdited(const std::vector<TContentsNode *> &selected, TContentsNode *focused)
{
    FillView(selected, focused);
    SetModified();
}

// ---------------------------------------------------------------- commands

bool TContentsPage::HasSelection() const
{
    return !m_tvContents->selectedItems().isEmpty();
}

bool TContentsPage::CanSortChildren() const
{
    const TContentsNode *node = FocusedNode();
    return node && node->ChildCount() > 0;
}

bool TContentsPage::CanPaste() const
{
    if (!Doc())
        return false;
    // The document's answer for the contents format is cached until the clipboard changes or a
    // copy is made.
    if (!m_canPaste)
        m_canPaste = Doc()->CanPaste({cftTOC});
    return *m_canPaste;
}

void TContentsPage::UpdateActions(bool showing)
{
    // While the page is not showing, every command is disabled.
    const bool selected = showing && HasSelection();
    for (const char *name : {"Promote1", "Demote1", "MoveUp1", "MoveDown1", "Expand1", "Collapse1",
                             "ExpandAll1", "CollapseAll1", "Delete1", "DeleteParentOnly1", "Clear1"})
        Action(QLatin1String(name))->setEnabled(selected);
    const bool sortable = showing && CanSortChildren();
    // Both sort commands need a focused entry with at least one sub-entry.
    Action(QStringLiteral("SortChildren1"))->setEnabled(sortable);
    Action(QStringLiteral("SortDescendants1"))->setEnabled(sortable);
}

void TContentsPage::InsertItemExecute()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc)
        return;
    // The snapshot comes before the document gets its new entry, so undo can take the insertion
    // back; m_updating keeps the entry's events away from ContentsChanged.
    PushTopicSnapshot(*m_model);
    ++m_updating;
    TQMContentsItem *item = doc->Contents()->Add();
    --m_updating;
    TContentsNode *node = m_tree.AddSibling(FocusedNode(), NewItemText, item);
    TreeEdited({node}, node);
}

void TContentsPage::DeleteItemsExecute()
{
    if (!Doc())
        return;
    PushTopicSnapshot(*m_model);
    const std::vector<TContentsNode *> nodes = SelectedNodes();
    if (nodes.empty())
        return;
    // Deleting changes only the tree; the document's entries follow at CommitContents.
    m_tree.Delete(nodes);
    TreeEdited({}, nullptr);
}

void TContentsPage::DeleteParentOnlyExecute()
{
    if (!Doc() || !HasSelection())
        return;
    // Unlike the tree's own edits this one changes the entries at once, so
    // it is a step Undo Topic Change takes back.
    PushTopicSnapshot(*m_model);
    const std::vector<TContentsNode *> nodes = SelectedNodes();
    m_tree.EmptyNodes(nodes);
    TreeEdited(nodes, FocusedNode());
}

void TContentsPage::ClearExecute()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc)
        return;
    PushTopicSnapshot(*m_model);
    // Clear empties the tree and the document together, and m_updating keeps the document's
    // deletion events away from ForgetItem.
    ++m_updating;
    m_tree.Clear();
    m_collapsed.clear();
    doc->Contents()->Clear();
    --m_updating;
    TreeEdited({}, nullptr);
}

void TContentsPage::CopyItemsExecute()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || !m_model || !HasSelection())
        return;
    // Selection flags are no edit.
    const bool docModified = doc->Modified();
    const bool contentsModified = m_model->ContentsModified();
    ++m_updating;
    const TQMContentsItems &contents = *doc->Contents();
    // Every entry loses its selection flag, and then only the items of the selected nodes get it
    // back.
    for (int i = 0; i < contents.Count(); ++i)
        contents.Items(i)->SetSelected(false);
    for (const TContentsNode *node : SelectedNodes()) {
        if (node->Item)
            node->Item->SetSelected(true);
    }
    --m_updating;
    // The modified states from before the flags were set are restored.
    doc->SetModified(docModified);
    m_model->SetContentsModified(contentsModified);
    try {
        doc->CopyContentsToClipboard();
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
    // A copy changes what can be pasted.
    m_canPaste.reset();
}

void TContentsPage::PromoteExecute()
{
    TContentsNode *node = FocusedNode();
    // The view is rebuilt only when the tree reports a change.
    if (m_tree.Promote(node))
        TreeEdited(SelectedNodes(), node);
}

void TContentsPage::DemoteExecute()
{
    TContentsNode *node = FocusedNode();
    if (m_tree.Demote(node))
        TreeEdited(SelectedNodes(), node);
}

void TContentsPage::MoveExecute(bool down)
{
    const std::vector<TContentsNode *> nodes = SelectedNodes();
    if (down ? m_tree.MoveDown(nodes) : m_tree.MoveUp(nodes))
        TreeEdited(nodes, FocusedNode());
}

void TContentsPage::SortExecute(bool descendants)
{
    bool sorted = false;
    for (TContentsNode *node : SelectedNodes())
        sorted = m_tree.SortChildren(node, descendants) || sorted;
    if (sorted)
        TreeEdited(SelectedNodes(), FocusedNode());
}

void TContentsPage::NodeDropped(QTreeWidgetItem *target, int place)
{
    using TDrop = TContentsTree::TDrop;
    TDrop drop = TDrop::End;
    // The view's place maps to the tree's drop kind, with End as the default; None means there is
    // no drop.
    switch (TDDTreeView::TDropPlace(place)) {
    case TDDTreeView::TDropPlace::Into:
        drop = TDrop::Into;
        break;
    case TDDTreeView::TDropPlace::Before:
        drop = TDrop::Before;
        break;
    case TDDTreeView::TDropPlace::End:
        break;
    case TDDTreeView::TDropPlace::None:
        return;
    }
    // The dragged nodes: the selected ones, and the focused one with them.
    std::vector<TContentsNode *> nodes = SelectedNodes();
    TContentsNode *focused = FocusedNode();
    // The focused node is dragged along even when it is not selected.
    if (focused && std::find(nodes.begin(), nodes.end(), focused) == nodes.end())
        nodes.push_back(focused);
    // A null target gives a null node to Drop.
    if (m_tree.Drop(nodes, NodeOf(target), drop))
        TreeEdited(nodes, focused);
}
