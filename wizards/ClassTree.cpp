/*
 * Holds a forest of class-name nodes. m_nodes owns every node, while m_roots and each node's
 * children list hold plain pointers into it. A name index maps each key to the first node of that
 * key in depth-first order; it is kept up to date while nodes are added and only marked stale when
 * a duplicate key appears. FindNode rebuilds the index when it is stale, and Sort and Prune always
 * rebuild it after reordering or removing nodes.
 */
#include "wizards/ClassTree.h"

#include "wizards/HierarchyStrings.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

// Counts the ancestors, so a root is at level 0.
int TClassNode::Level() const
{
    int level = 0;
    for (const TClassNode *node = m_parent; node; node = node->m_parent)
        ++level;
    return level;
}

TClassTree::TClassTree() = default;
TClassTree::~TClassTree() = default;
TClassTree::TClassTree(TClassTree &&) noexcept = default;
TClassTree &TClassTree::operator=(TClassTree &&) noexcept = default;

void TClassTree::Clear()
{
    m_roots.clear();
    m_index.clear();
    m_indexStale = false;
    m_nodes.clear();
}

TClassNode *TClassTree::NewNode(TClassNode *parent, const QString &text)
{
    auto node = std::make_unique<TClassNode>();
    node->m_text = text;
    node->m_parent = parent;
    TClassNode *added = node.get();
    m_nodes.push_back(std::move(node));
    // A second node of a name may come before the first in tree order; which
    // one is found is settled when one is looked for.
    const QString key = Key(text);
    // Once the index is stale, later nodes are not entered either; the next lookup rebuilds it
    // whole.
    if (!m_indexStale && !m_index.contains(key))
        m_index.insert(key, added);
    else
        m_indexStale = true;
    return added;
}

TClassNode *TClassTree::AddRoot(const QString &text)
{
    TClassNode *node = NewNode(nullptr, text);
    m_roots.push_back(node);
    return node;
}

TClassNode *TClassTree::AddChild(TClassNode *parent, const QString &text)
{
    TClassNode *node = NewNode(parent, text);
    parent->m_children.push_back(node);
    return node;
}

TClassNode *TClassTree::FindNode(const QString &text) const
{
    // A name with no node gives null.
    if (m_indexStale)
        RebuildIndex();
    return m_index.value(Key(text));
}

std::vector<TClassNode *> TClassTree::Nodes() const
{
    std::vector<TClassNode *> order;
    order.reserve(m_nodes.size());
    // Roots and children are pushed in reverse, so the first one comes out first. Roots A and B,
    // with A having children C and D, give A, C, D, B.
    std::vector<TClassNode *> pending(m_roots.rbegin(), m_roots.rend());
    while (!pending.empty()) {
        TClassNode *node = pending.back();
        pending.pop_back();
        order.push_back(node);
        pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
    }
    return order;
}

void TClassTree::RebuildIndex() const
{
    m_indexStale = false;
    m_index.clear();
    for (TClassNode *node : Nodes()) {
        const QString key = Key(node->m_text);
        // The first node of a key in tree order wins, so it is what FindNode returns.
        if (!m_index.contains(key))
            m_index.insert(key, node);
    }
}

void TClassTree::Sort()
{
    QCollator collator{QLocale()};
    // The sort is case-sensitive and locale-aware, and stable, so nodes that compare equal keep
    // their order. The index is rebuilt because sorting can change which duplicate comes first.
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const auto byText = [&collator](const TClassNode *a, const TClassNode *b) {
        return collator.compare(a->m_text, b->m_text) < 0;
    };
    std::stable_sort(m_roots.begin(), m_roots.end(), byText);
    for (const std::unique_ptr<TClassNode> &node : m_nodes)
        std::stable_sort(node->m_children.begin(), node->m_children.end(), byText);
    RebuildIndex();
}

void TClassTree::Prune(const QSet<QString> &foldedNames)
{
    for (const std::unique_ptr<TClassNode> &node : m_nodes)
        node->m_keep = false;
    for (const std::unique_ptr<TClassNode> &node : m_nodes) {
        if (!foldedNames.contains(Key(node->m_text)))
            continue;
        // Marks the named node and its ancestors. The climb stops at a node already kept, whose
        // ancestors are then kept too. Descendants that are not named themselves are dropped.
        for (TClassNode *up = node.get(); up && !up->m_keep; up = up->m_parent)
            up->m_keep = true;
    }
    const auto dropped = [](const TClassNode *node) { return !node->m_keep; };
    // Pointers are erased from the roots and children lists before the owning m_nodes entries are
    // destroyed, so no list keeps a pointer to a freed node.
    std::erase_if(m_roots, dropped);
    for (const std::unique_ptr<TClassNode> &node : m_nodes)
        std::erase_if(node->m_children, dropped);
    std::erase_if(m_nodes, [](const std::unique_ptr<TClassNode> &node) { return !node->m_keep; });
    RebuildIndex();
}

bool TClassTree::IsProperRoot(const QString &text)
{
    return text.compare(HierarchyStrings::RootClass(), Qt::CaseInsensitive) == 0 ||
           text.compare(HierarchyStrings::RootInterface(), Qt::CaseInsensitive) == 0;
}

QStringList TClassTree::UnresolvedRoots() const
{
    QStringList roots;
    // Roots other than the two proper ones are listed, in root order.
    for (const TClassNode *root : m_roots)
        if (!IsProperRoot(root->m_text))
            roots.append(root->m_text);
    return roots;
}
