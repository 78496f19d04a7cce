/*
 * Keeps the contents page's tree: each node owns its children through unique_ptr, and the
 * invisible root owns the top level. Take and Put are the only steps that detach and attach nodes,
 * and every edit is built from them, which keeps each node's m_parent in step with the vector that
 * holds it. Selections arrive as arbitrary node lists, so InTreeOrder and SubtreeRoots first
 * reduce them to distinct nodes still in the tree, in depth-first order. Clear, AddChild and
 * Parent are the sink that Build passes to the entries, and WriteBack flattens the tree into the
 * document and rebuilds it from what the document then holds.
 */
#include "editor/ContentsTree.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

// Finds the node by a linear search through its parent's children; gives -1 for the root or a
// detached node.
int TContentsNode::Index() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return int(i);
    }
    return -1;
}

int TContentsNode::Depth() const
{
    // Starting at -1 leaves the invisible root out of the count: a top-level node's only ancestor
    // is the root, giving 0, and the root itself gives -1.
    int depth = -1;
    for (const TContentsNode *node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

bool TContentsNode::IsInSubtreeOf(const TContentsNode *ancestor) const
{
    // The walk starts at the node itself, so a node counts as lying in its own subtree.
    for (const TContentsNode *node = this; node; node = node->m_parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

TContentsTree::TContentsTree()
    : m_root(std::make_unique<TContentsNode>())
{}

TContentsTree::~TContentsTree() = default;

namespace {

// Works in pre-order, pushing each child before its descendants. The node passed in is not
// included, which is why Nodes leaves out the root.
void CollectNodes(const TContentsNode &node, std::vector<TContentsNode *> &nodes)
{
    for (const auto &child : node.Children()) {
        nodes.push_back(child.get());
        CollectNodes(*child, nodes);
    }
}

// Positions in tree order, to handle nodes given in any order.
std::unordered_map<const TContentsNode *, size_t> TreeOrder(const TContentsTree &tree)
{
    std::unordered_map<const TContentsNode *, size_t> order;
    const std::vector<TContentsNode *> nodes = tree.Nodes();
    order.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        order.emplace(nodes[i], i);
    return order;
}

std::vector<TContentsNode *> InTreeOrder(const TContentsTree &tree, const std::vector<TContentsNode *> &nodes)
{
    // Nodes that are no longer in the tree, such as ones already deleted or null, have no position
    // and are dropped.
    const auto order = TreeOrder(tree);
    std::vector<TContentsNode *> sorted;
    for (TContentsNode *node : nodes) {
        if (order.count(node))
            sorted.push_back(node);
    }
    std::sort(sorted.begin(), sorted.end(),
              [&order](const TContentsNode *a, const TContentsNode *b) { return order.at(a) < order.at(b); });
    // Sorting puts duplicates side by side, so unique removes a node that was given twice.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

} // namespace

std::vector<TContentsNode *> TContentsTree::Nodes() const
{
    std::vector<TContentsNode *> nodes;
    CollectNodes(*m_root, nodes);
    return nodes;
}

void TContentsTree::Build(const TQMContentsItems &contents)
{
    contents.AssignTo(*this);
}

void TContentsTree::FlattenInto(TQMContentsItems &target) const
{
    // Every BeginUpdate is matched by an EndUpdate, also when adding an entry throws and the
    // exception goes on.
    target.BeginUpdate();
    try {
        for (const TContentsNode *node : Nodes()) {
            if (node->IsFiller())
                continue;
            TQMContentsItem *item = target.Add();
            // For example, a top-level node gives level 1 and a node under a top-level filler
            // gives level 2.
            item->SetLevel(node->Depth() + 1);
            item->SetTitle(node->Text);
            // Item is non-null here because fillers were skipped above.
            item->SetLink(node->Item->Link());
        }
    } catch (...) {
        target.EndUpdate();
        throw;
    }
    target.EndUpdate();
}

void TContentsTree::WriteBack(TQuillmarkDoc &doc)
{
    auto written = std::make_unique<TQMContentsItems>();
    FlattenInto(*written);
    // FlattenInto added one entry per non-filler node in this same Nodes order, so the running
    // index next pairs each node with the copy made from it.
    int next = 0;
    for (TContentsNode *node : Nodes()) {
        if (!node->IsFiller())
            node->Item = written->Items(next++);
    }
    // m_written keeps the copies alive while SetContents runs; if it throws, the nodes still point
    // at live entries.
    m_written = std::move(written);
    doc.SetContents(m_written.get());
    // Build replaces every node, so only after it can the copies that the old nodes pointed at be
    // released.
    Build(*doc.Contents());
    m_written.reset();
}

void TContentsTree::ForgetItemBelow(TContentsNode &node, const TQMContentsItem *item)
{
    // Every node below is visited, so all nodes carrying the entry become fillers, not just the
    // first one found.
    for (const auto &child : node.m_children) {
        if (child->Item == item)
            child->Item = nullptr;
        ForgetItemBelow(*child, item);
    }
}

void TContentsTree::ForgetItem(const TQMContentsItem *item)
{
    // Called once per entry a document deletes, so it walks without
    // collecting the nodes first.
    ForgetItemBelow(*m_root, item);
}

// ---------------------------------------------------------------- moving nodes

std::unique_ptr<TContentsNode> TContentsTree::Take(TContentsNode *node)
{
    // Precondition: the node has a parent and sits among its children. The returned pointer owns
    // the node and its subtree, and dropping it destroys them.
    auto &siblings = node->m_parent->m_children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [node](const std::unique_ptr<TContentsNode> &child) { return child.get() == node; });
    std::unique_ptr<TContentsNode> taken = std::move(*it);
    siblings.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void TContentsTree::Put(std::unique_ptr<TContentsNode> node, TContentsNode *parent, int index)
{
    node->m_parent = parent;
    auto &children = parent->m_children;
    // A negative index appends, and an index past the end is clamped, so index 10 among 3 children
    // inserts at position 3.
    const size_t at = index < 0 ? children.size() : std::min(size_t(index), children.size());
    children.insert(children.begin() + std::ptrdiff_t(at), std::move(node));
}

std::vector<TContentsNode *> TContentsTree::SubtreeRoots(const std::vector<TContentsNode *> &nodes) const
{
    const std::vector<TContentsNode *> sorted = InTreeOrder(*this, nodes);
    const std::unordered_set<const TContentsNode *> given(sorted.begin(), sorted.end());
    std::vector<TContentsNode *> roots;
    for (TContentsNode *node : sorted) {
        bool inside = false;
        // Checks every ancestor: given A and A's child B, B is found inside A, so only A is a
        // root.
        for (const TContentsNode *up = node->m_parent; up && !inside; up = up->m_parent)
            inside = given.count(up) > 0;
        if (!inside)
            roots.push_back(node);
    }
    return roots;
}

bool TContentsTree::Promote(TContentsNode *node)
{
    // Null, detached and top-level nodes stay where they are.
    if (!node || !node->m_parent || node->m_parent == m_root.get())
        return false;
    const TContentsNode *grandparent = node->m_parent->m_parent;
    // Trace for A > B > C: promoting C finds grandparent A, so C goes to A's parent, the root. For
    // B under top-level A, the grandparent is the root itself, so B becomes top-level.
    TContentsNode *target = grandparent == m_root.get() ? m_root.get() : grandparent->m_parent;
    Put(Take(node), target, -1);
    return true;
}

TContentsNode *TContentsTree::Demote(TContentsNode *node)
{
    if (!node || !node->m_parent)
        return nullptr;
    TContentsNode *parent = node->m_parent;
    const int index = node->Index();
    auto filler = std::make_unique<TContentsNode>();
    TContentsNode *fillerNode = filler.get();
    // The filler takes the node's index and shifts the node one place right. Take finds the node
    // by pointer, so the shift does not matter. A top-level node can still be demoted under a new
    // top-level filler.
    Put(std::move(filler), parent, index);
    Put(Take(node), fillerNode, -1);
    return fillerNode;
}

bool TContentsTree::MoveUp(const std::vector<TContentsNode *> &nodes)
{
    // Tree order moves a block of siblings front first. In [X, A, B] with A and B selected, A
    // moves to 0, then B passes X, giving [A, B, X].
    const std::vector<TContentsNode *> moving = InTreeOrder(*this, nodes);
    const std::unordered_set<const TContentsNode *> selected(moving.begin(), moving.end());
    bool changed = false;
    for (TContentsNode *node : moving) {
        const int index = node->Index();
        // A selected neighbour that could not move holds back the ones
        // behind it, so a block of siblings keeps its order.
        if (index <= 0 || selected.count(node->m_parent->Child(index - 1)))
            continue;
        TContentsNode *parent = node->m_parent;
        Put(Take(node), parent, index - 1);
        changed = true;
    }
    return changed;
}

bool TContentsTree::MoveDown(const std::vector<TContentsNode *> &nodes)
{
    std::vector<TContentsNode *> moving = InTreeOrder(*this, nodes);
    // Reversed so that the last of several adjacent selected siblings moves first and makes room
    // for the one before it.
    std::reverse(moving.begin(), moving.end());
    const std::unordered_set<const TContentsNode *> selected(moving.begin(), moving.end());
    bool changed = false;
    for (TContentsNode *node : moving) {
        const int index = node->Index();
        TContentsNode *parent = node->m_parent;
        if (index + 1 >= parent->ChildCount() || selected.count(parent->Child(index + 1)))
            continue;
        Put(Take(node), parent, index + 1);
        changed = true;
    }
    return changed;
}

bool TContentsTree::Drop(const std::vector<TContentsNode *> &nodes, TContentsNode *target, TDrop place)
{
    const std::vector<TContentsNode *> roots = SubtreeRoots(nodes);
    // Into and Before need a target; End ignores it.
    if (roots.empty() || (place != TDrop::End && !target))
        return false;
    for (const TContentsNode *node : roots) {
        // This also catches a target that is one of the moved nodes, since a node lies in its own
        // subtree. It is checked for all roots before any node moves.
        if (target && target->IsInSubtreeOf(node))
            return false;
    }
    for (TContentsNode *node : roots) {
        auto taken = Take(node);
        switch (place) {
        case TDrop::Into:
            Put(std::move(taken), target, -1);
            break;
        case TDrop::Before:
            // The target's index is read again on each pass, so each root lands right before the
            // target and after the roots dropped earlier, keeping tree order.
            Put(std::move(taken), target->m_parent, target->Index());
            break;
        case TDrop::End:
            Put(std::move(taken), m_root.get(), -1);
            break;
        }
    }
    return true;
}

TContentsNode *TContentsTree::AddSibling(TContentsNode *sibling, const QString &text, TQMContentsItem *item)
{
    // The root has no parent, so passing the root or null both add a top-level node. The new node
    // is appended at the end, not placed right after the sibling.
    TContentsNode *parent = sibling && sibling->m_parent ? sibling->m_parent : m_root.get();
    auto node = std::make_unique<TContentsNode>();
    node->Text = text;
    node->Item = item;
    TContentsNode *added = node.get();
    Put(std::move(node), parent, -1);
    return added;
}

int TContentsTree::Delete(const std::vector<TContentsNode *> &nodes)
{
    const std::vector<TContentsNode *> sorted = InTreeOrder(*this, nodes);
    int removed = 0;
    // From the last one up, so a node inside a selected subtree goes before
    // (and is counted apart from) the subtree that holds it.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        // The returned pointer is dropped, which destroys the node and its subtree. Taking
        // descendants first means no given node is destroyed before its own turn comes.
        Take(*it);
        ++removed;
    }
    return removed;
}

void TContentsTree::EmptyNodes(const std::vector<TContentsNode *> &nodes)
{
    // Nodes are used as given, not put into tree order, and fillers are allowed; their missing
    // entry is simply skipped.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        TContentsNode *node = *it;
        node->Text.clear();
        if (node->Item) {
            node->Item->SetTitle(QString());
            node->Item->SetLink(QString());
        }
    }
}

void TContentsTree::SortNode(TContentsNode *node, bool descendants)
{
    auto &children = node->m_children;
    std::stable_sort(children.begin(), children.end(),
                     [](const std::unique_ptr<TContentsNode> &a, const std::unique_ptr<TContentsNode> &b) {
                         // The comparison ignores case, so "beta" sorts before "Gamma".
                         return a->Text.compare(b->Text, Qt::CaseInsensitive) < 0;
                     });
    if (!descendants)
        return;
    for (auto &child : children)
        SortNode(child.get(), true);
}

bool TContentsTree::SortChildren(TContentsNode *node, bool descendants)
{
    // Returns true whenever there are children, even if they were already in order.
    if (!node || node->m_children.empty())
        return false;
    SortNode(node, descendants);
    return true;
}

TContentsNode *TContentsTree::Find(const QString &text) const
{
    if (text.isEmpty())
        return nullptr;
    // Matches on a substring, so "intro" finds a node titled "Introduction".
    for (TContentsNode *node : Nodes()) {
        if (node->Text.contains(text, Qt::CaseInsensitive))
            return node;
    }
    return nullptr;
}

// ---------------------------------------------------------------- building

void TContentsTree::Clear()
{
    // The old root and every node under it are destroyed here.
    m_root = std::make_unique<TContentsNode>();
}

TQMContentsTreeSink::NodeHandle TContentsTree::AddChild(NodeHandle parent, const QString &text,
                                                        TQMContentsItem *item)
{
    auto node = std::make_unique<TContentsNode>();
    // The entry's own title, not its display name: an entry without a title
    // shows its class name there, which must not become its title.
    node->Text = item ? item->Title() : text;
    node->Item = item;
    TContentsNode *added = node.get();
    // A null parent handle stands for the root. The handle returned is the node pointer itself.
    Put(std::move(node), parent ? static_cast<TContentsNode *>(parent) : m_root.get(), -1);
    return added;
}

TQMContentsTreeSink::NodeHandle TContentsTree::Parent(NodeHandle node) const
{
    const TContentsNode *parent = static_cast<TContentsNode *>(node)->Parent();
    // The root maps back to null, matching AddChild's use of null for the top level.
    return parent == m_root.get() ? nullptr : const_cast<TContentsNode *>(parent);
}
