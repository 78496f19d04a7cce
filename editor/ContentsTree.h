#pragma once

// The contents page's working copy of the table of contents: a tree of
// nodes, each with its own text and the contents entry it stands for (none
// for a filler node, which stands for a level no entry fills). The page's
// edits change only this tree; Flatten turns it back into the flat list of
// entries with levels that the document keeps. No widget here: the page
// shows the tree, tests drive it alone.

#include "quillmarkdoc/QMContents.h"

#include <QString>

#include <memory>
#include <vector>

class TContentsNode
{
public:
    QString Text;
    // The entry the node stands for; null for a filler node.
    TQMContentsItem *Item = nullptr;

    TContentsNode *Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<TContentsNode>> &Children() const { return m_children; }
    int ChildCount() const { return int(m_children.size()); }
    TContentsNode *Child(int index) const { return m_children.at(size_t(index)).get(); }
    // The position among its siblings.
    int Index() const;
    // 0 for a top-level node.
    int Depth() const;
    bool IsFiller() const { return Item == nullptr; }
    // This node or one of its ancestors is the given node.
    bool IsInSubtreeOf(const TContentsNode *ancestor) const;

private:
    friend class TContentsTree;
    TContentsNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TContentsNode>> m_children;
};

class TContentsTree : public TQMContentsTreeSink
{
public:
    TContentsTree();
    ~TContentsTree() override;
    TContentsTree(const TContentsTree &) = delete;
    TContentsTree &operator=(const TContentsTree &) = delete;

    // The invisible node whose children are the top-level nodes.
    TContentsNode *Root() const { return m_root.get(); }
    bool IsEmpty() const { return m_root->ChildCount() == 0; }
    // Every node in tree order: depth first, parents before children.
    std::vector<TContentsNode *> Nodes() const;

    // Replaces the tree with the entries' tree; level gaps become fillers.
    void Build(const TQMContentsItems &contents);
    // Appends one entry per node that carries one, in tree order: the node's
    // entry's link (with its window), the node's depth + 1 as its level and
    // the node's text as its title. Filler nodes are left out.
    void FlattenInto(TQMContentsItems &target) const;
    // Writes the tree into the document's contents and builds it again from
    // them. While the document takes the entries, the nodes point at copies
    // the tree owns, so a write-back that fails half-way leaves the tree
    // whole and still able to be written; the error goes on to the caller.
    void WriteBack(TQuillmarkDoc &doc);

    // The entry left the document behind the tree's back: its nodes become
    // fillers, so no node points at an entry that is gone.
    void ForgetItem(const TQMContentsItem *item);

    // ---- edits; each returns whether the tree changed

    // The node (its whole subtree with it) becomes the last sibling of its
    // parent's parent, or the last top-level node when there is none: two
    // levels up from the third level on. A top-level node stays.
    bool Promote(TContentsNode *node);
    // A filler is inserted before the node, and the node becomes its child.
    // Returns the filler.
    TContentsNode *Demote(TContentsNode *node);
    // Each node, in the order given, before its previous sibling / after
    // its next one. Several adjacent siblings keep their order: moving down
    // starts with the last of them.
    bool MoveUp(const std::vector<TContentsNode *> &nodes);
    bool MoveDown(const std::vector<TContentsNode *> &nodes);
    // A drop of the nodes, in tree order, each with its subtree (a node
    // inside another one's subtree goes with that one): as the target's
    // last children, before the target, or as the last top-level nodes.
    // Nothing moves when the target lies in one of their subtrees.
    enum class TDrop { Into, Before, End };
    bool Drop(const std::vector<TContentsNode *> &nodes, TContentsNode *target, TDrop place);
    // A new node as the last sibling of the given one, or as the last
    // top-level node without one.
    TContentsNode *AddSibling(TContentsNode *sibling, const QString &text, TQMContentsItem *item);
    // Each node with its subtree; a node inside another one's subtree goes
    // with that subtree. Returns the number of nodes given that were removed.
    int Delete(const std::vector<TContentsNode *> &nodes);
    // Delete Parent Only: from the last node to the first, the node's text
    // and its entry's title and link become empty; the node and its
    // children stay. The entries report the change to their document.
    void EmptyNodes(const std::vector<TContentsNode *> &nodes);
    // The node's children by their text, ignoring case (equal texts keep
    // their order); with descendants, every level below it.
    bool SortChildren(TContentsNode *node, bool descendants);
    // The first node in tree order whose text contains the text, ignoring
    // case; null for an empty text or no match.
    TContentsNode *Find(const QString &text) const;

    // ---- TQMContentsTreeSink
    void Clear() override;
    NodeHandle AddChild(NodeHandle parent, const QString &text, TQMContentsItem *item) override;
    NodeHandle Parent(NodeHandle node) const override;

private:
    static std::unique_ptr<TContentsNode> Take(TContentsNode *node);
    static void Put(std::unique_ptr<TContentsNode> node, TContentsNode *parent, int index);
    // The nodes in tree order, without those inside another one's subtree.
    std::vector<TContentsNode *> SubtreeRoots(const std::vector<TContentsNode *> &nodes) const;
    static void SortNode(TContentsNode *node, bool descendants);
    static void ForgetItemBelow(TContentsNode &node, const TQMContentsItem *item);

    std::unique_ptr<TContentsNode> m_root;
    // The entries the nodes carry between a write-back's start and a
    // successful end.
    std::unique_ptr<TQMContentsItems> m_written;
};
