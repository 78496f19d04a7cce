#pragma once

// The hierarchy generator's model: the class mapping (Name=Ancestor rows the
// user edits or calculates from Object Pascal units), the default hierarchy
// of the class library, the selected classes with their topics, and the
// class tree built from all of them. A chain that loops (a class its own
// ancestor, directly or through others, in any of the sources) ends in an
// unresolved root instead of recursing without end.

#include "wizards/ClassTree.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class IClassRegistry;
class TQMTopic;

struct TClassMappingRow
{
    QString Name;
    QString Ancestor;

    bool operator==(const TClassMappingRow &) const = default;
};
using TClassMapping = QList<TClassMappingRow>;

namespace ClassMapping {
// Split at the first "="; a line without one is a name with no ancestor.
TClassMappingRow FromLine(const QString &line);
QString ToLine(const TClassMappingRow &row);
TClassMapping FromLines(const QStringList &lines);
QStringList ToLines(const TClassMapping &mapping);
} // namespace ClassMapping

// The class library's own ancestry: Name=Ancestor lines sorted and compared
// in any letter case, a repeated line kept once.
class TDefaultHierarchy
{
public:
    void SetLines(const QStringList &lines);
    const QStringList &Lines() const { return m_lines; }
    int Count() const { return int(m_lines.size()); }
    bool Contains(const QString &name) const;
    // The ancestor of the first line of that name; empty when there is none.
    QString Ancestor(const QString &name) const;

private:
    QStringList m_lines;
    QHash<QString, QString> m_ancestors;
};

// The classes a run works on, each with its class topic: sorted by name in
// any letter case, a repeated name kept once.
class TSelectedClasses
{
public:
    struct TItem
    {
        QString Name;
        TQMTopic *Topic = nullptr;
    };

    void Clear() { m_items.clear(); }
    void Add(const QString &name, TQMTopic *topic);
    bool IsEmpty() const { return m_items.isEmpty(); }
    int Count() const { return int(m_items.size()); }
    const QList<TItem> &Items() const { return m_items; }
    // Null when the name is not selected.
    const TItem *Find(const QString &name) const;
    // The names, case-folded.
    QSet<QString> FoldedNames() const;

private:
    QList<TItem> m_items;
};

// Builds the class tree node by node from the mapping, the default
// hierarchy and the registry, in that order of the sources a class's
// ancestor is looked up in; the registry wins for the classes it knows.
class TClassTreeBuilder
{
public:
    TClassTreeBuilder(TClassTree &tree, const TClassMapping &mapping, const TDefaultHierarchy &defaults,
                      const IClassRegistry &registry);

    // The node of the class, added with its chain of ancestors when the tree
    // does not hold it yet; an empty ancestor is taken from the default
    // hierarchy. A chain that names no known class ends in a root named
    // after its last ancestor; one that loops ends in a root named after the
    // class where the loop closed.
    TClassNode *AddClassNode(const QString &name, const QString &ancestor);

private:
    // The ancestor the mapping's first row of that name gives.
    QString MappingAncestor(const QString &name) const;

    TClassTree &m_tree;
    const TDefaultHierarchy &m_defaults;
    const IClassRegistry &m_registry;
    QHash<QString, QString> m_mapping;
};

// The whole rebuild: the fixed roots (TObject with Exception, IInterface),
// every mapping row in order, sorted, and pruned to the selected classes
// and their ancestors.
void BuildClassTree(TClassTree &tree, const TClassMapping &mapping, const TDefaultHierarchy &defaults,
                    const IClassRegistry &registry, const TSelectedClasses &selected);

// Appends a row for every selected class: a copy of its first row in the
// mapping, or one with an empty ancestor. Rows already there stay.
void AddSelectedClassesToMapping(TClassMapping &mapping, const TSelectedClasses &selected);

// The ancestry read out of the units, sorted, each exact line once, with the
// mapping's rows for the classes the units give no ancestor for. A unit that
// cannot be read raises the file error.
TClassMapping CalculateMapping(const TClassMapping &mapping, const QStringList &sourceFiles);

// One Text=ParentText row for every node with a parent, in tree order.
TClassMapping MappingFromTree(const TClassTree &tree);
