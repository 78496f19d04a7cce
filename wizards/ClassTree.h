#pragma once

// The class tree of the hierarchy generator: read-only nodes, each naming a
// class, found by name in any letter case. The tree keeps its nodes in one
// flat store and walks them without recursion, so a chain of any depth (a
// hierarchy file may nest as deep as it has lines) never exhausts the stack.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TClassNode
{
public:
    const QString &Text() const { return m_text; }
    TClassNode *Parent() const { return m_parent; }
    // 0 for a root.
    int Level() const;
    const std::vector<TClassNode *> &Children() const { return m_children; }

private:
    friend class TClassTree;

    QString m_text;
    TClassNode *m_parent = nullptr;
    std::vector<TClassNode *> m_children;
    bool m_keep = false;
};

class TClassTree
{
public:
    TClassTree();
    ~TClassTree();
    TClassTree(TClassTree &&) noexcept;
    TClassTree &operator=(TClassTree &&) noexcept;
    TClassTree(const TClassTree &) = delete;
    TClassTree &operator=(const TClassTree &) = delete;

    void Clear();
    bool IsEmpty() const { return m_nodes.empty(); }
    int Count() const { return int(m_nodes.size()); }

    TClassNode *AddRoot(const QString &text);
    // Adds the node as the parent's last child.
    TClassNode *AddChild(TClassNode *parent, const QString &text);

    const std::vector<TClassNode *> &Roots() const { return m_roots; }
    // The first node in tree order whose text equals the text in any letter
    // case; null when there is none.
    TClassNode *FindNode(const QString &text) const;

    // Every node in tree order: a node, then its children in order, then its
    // next sibling.
    std::vector<TClassNode *> Nodes() const;

    // The children of every node, and the roots, by their text in the user's
    // locale, letter case counting; equal texts keep their order.
    void Sort();
    // Keeps the nodes named in the set (texts case-folded) with all their
    // ancestors; every other node goes, its subtree with it.
    void Prune(const QSet<QString> &foldedNames);

    // The texts of the roots that are none of the chains' proper ends,
    // "TObject" and "IInterface" (any letter case), in order.
    QStringList UnresolvedRoots() const;
    static bool IsProperRoot(const QString &text);

    static QString Key(const QString &text) { return text.toCaseFolded(); }

private:
    TClassNode *NewNode(TClassNode *parent, const QString &text);
    void RebuildIndex() const;

    std::vector<std::unique_ptr<TClassNode>> m_nodes;
    std::vector<TClassNode *> m_roots;
    mutable QHash<QString, TClassNode *> m_index;
    mutable bool m_indexStale = false;
};
