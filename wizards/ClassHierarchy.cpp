/*
 * Parses and prints Name=Ancestor rows, keeps the default hierarchy and the selected classes in
 * any-case order, and builds the class tree from them. BuildClassTree clears the tree, adds the
 * fixed roots, and passes each mapping row to one TClassTreeBuilder. That builder walks each
 * class's chain upward in a loop, looking each ancestor up in the mapping, the defaults and the
 * registry, and then adds the missing nodes top down. CalculateMapping merges what the units
 * declare with the hand-made rows, and MappingFromTree turns a finished tree back into rows.
 */
#include "wizards/ClassHierarchy.h"

#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/PascalLexer.h"
#include "wizards/ClassRegistry.h"
#include "wizards/HierarchyStrings.h"

#include <algorithm>

namespace {

bool LessInAnyCase(const QString &a, const QString &b)
{
    // This is the single ordering behind both sorted containers: "TFoo" and "tfoo" compare equal,
    // so a binary search finds either spelling.
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

// ---- ClassMapping

TClassMappingRow ClassMapping::FromLine(const QString &line)
{
    // The split is at the first "=" only, so "A=B=C" gives Name "A" and Ancestor "B=C".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {line, QString()};
    return {line.left(equals), line.mid(equals + 1)};
}

QString ClassMapping::ToLine(const TClassMappingRow &row)
{
    // A row with no ancestor prints as "TFoo=", which FromLine reads back as the same row as the
    // bare line "TFoo".
    return row.Name + u'=' + row.Ancestor;
}

TClassMapping ClassMapping::FromLines(const QStringList &lines)
{
    TClassMapping mapping;
    mapping.reserve(lines.size());
    for (const QString &line : lines)
        mapping.append(FromLine(line));
    return mapping;
}

QStringList ClassMapping::ToLines(const TClassMapping &mapping)
{
    QStringList lines;
    lines.reserve(mapping.size());
    for (const TClassMappingRow &row : mapping)
        lines.append(ToLine(row));
    return lines;
}

// ---- TDefaultHierarchy

void TDefaultHierarchy::SetLines(const QStringList &lines)
{
    m_lines = lines;
    // std::unique drops only neighbours, so the sort has to come first; being stable, it keeps the
    // earliest of lines that differ only in case.
    std::stable_sort(m_lines.begin(), m_lines.end(), LessInAnyCase);
    m_lines.erase(std::unique(m_lines.begin(), m_lines.end(),
                              [](const QString &a, const QString &b) {
                                  return a.compare(b, Qt::CaseInsensitive) == 0;
                              }),
                  m_lines.end());
    // Lines that differ beyond case, such as "TFoo=A" and "TFoo=B", both stay; the first in sorted
    // order, "TFoo=A", sets the ancestor.
    m_ancestors.clear();
    for (const QString &line : std::as_const(m_lines)) {
        const TClassMappingRow row = ClassMapping::FromLine(line);
        const QString key = TClassTree::Key(row.Name);
        if (!m_ancestors.contains(key))
            m_ancestors.insert(key, row.Ancestor);
    }
}

bool TDefaultHierarchy::Contains(const QString &name) const
{
    return m_ancestors.contains(TClassTree::Key(name));
}

QString TDefaultHierarchy::Ancestor(const QString &name) const
{
    return m_ancestors.value(TClassTree::Key(name));
}

// ---- TSelectedClasses

void TSelectedClasses::Add(const QString &name, TQMTopic *topic)
{
    // The binary search relies on m_items staying sorted, which holds because every item enters at
    // the position found here.
    const auto at =
        std::lower_bound(m_items.begin(), m_items.end(), name,
                         [](const TItem &item, const QString &key) { return LessInAnyCase(item.Name, key); });
    // A name already present in any case is ignored, so the topic given first stays.
    if (at != m_items.end() && at->Name.compare(name, Qt::CaseInsensitive) == 0)
        return;
    m_items.insert(at, TItem{name, topic});
}

const TSelectedClasses::TItem *TSelectedClasses::Find(const QString &name) const
{
    const auto at =
        std::lower_bound(m_items.begin(), m_items.end(), name,
                         [](const TItem &item, const QString &key) { return LessInAnyCase(item.Name, key); });
    if (at != m_items.end() && at->Name.compare(name, Qt::CaseInsensitive) == 0)
        return &*at;
    return nullptr;
}

QSet<QString> TSelectedClasses::FoldedNames() const
{
    QSet<QString> names;
    names.reserve(m_items.size());
    for (const TItem &item : m_items)
        names.insert(TClassTree::Key(item.Name));
    return names;
}

// ---- TClassTreeBuilder

TClassTreeBuilder::TClassTreeBuilder(TClassTree &tree, const TClassMapping &mapping,
                                     const TDefaultHierarchy &defaults, const IClassRegistry &registry)
    : m_tree(tree)
    , m_defaults(defaults)
    , m_registry(registry)
{
    // When the mapping names a class twice, the first row wins, as in TDefaultHierarchy.
    m_mapping.reserve(mapping.size());
    for (const TClassMappingRow &row : mapping) {
        const QString key = TClassTree::Key(row.Name);
        if (!m_mapping.contains(key))
            m_mapping.insert(key, row.Ancestor);
    }
}

QString TClassTreeBuilder::MappingAncestor(const QString &name) const
{
    return m_mapping.value(TClassTree::Key(name));
}

TClassNode *TClassTreeBuilder::AddClassNode(const QString &name, const QString &ancestor)
{
    if (TClassNode *found = m_tree.FindNode(name))
        return found;

    // Walks up the chain to the first class the tree holds, collecting the
    // ones to add; then adds them top down. A loop over the whole chain
    // instead of a call per ancestor keeps a long chain off the stack.
    QStringList chain;
    QSet<QString> visited;
    TClassNode *base = nullptr;
    QString current = name;
    QString currentAncestor = ancestor;
    for (;;) {
        if (TClassNode *found = m_tree.FindNode(current)) {
            base = found;
            break;
        }
        const QString key = TClassTree::Key(current);
        // Example: with A=B and B=A the chain becomes A, B, A. The last A is added as a root, B
        // becomes its child, and the first A is then found already present.
        if (visited.contains(key)) {
            // The chain came back to a class it passed: that class becomes a
            // root, which the tree's check reports as unresolved.
            chain.append(current);
            break;
        }
        visited.insert(key);

        IClassRegistry::TEntry entry;
        // For a class the registry knows, its parent comes from the registry and the mapping's
        // ancestor for that class is ignored.
        if (m_registry.FindClass(current, entry)) {
            chain.append(entry.Name);
            if (entry.Parent.isEmpty())
                break;
            current = entry.Parent;
            // Only the registry entry's own parent is fixed; that parent's ancestor is again
            // looked up in the mapping first.
            currentAncestor = MappingAncestor(current);
            continue;
        }
        if (currentAncestor.isEmpty())
            currentAncestor = m_defaults.Ancestor(current);
        chain.append(current);
        if (TClassNode *found = m_tree.FindNode(currentAncestor)) {
            base = found;
            break;
        }
        // An ancestor that only the registry knows leads on as well, so a
        // class library class named nowhere else still reaches its root.
        IClassRegistry::TEntry ancestorEntry;
        // An ancestor that no source knows is appended and ends the walk, so it becomes the root
        // of the chain.
        const bool known = !MappingAncestor(currentAncestor).isEmpty() ||
                           !m_defaults.Ancestor(currentAncestor).isEmpty() ||
                           m_registry.FindClass(currentAncestor, ancestorEntry);
        if (!known) {
            chain.append(currentAncestor);
            break;
        }
        current = currentAncestor;
        currentAncestor = MappingAncestor(current);
    }

    TClassNode *parent = base;
    // The chain was collected from the class upward, so reversing it adds each ancestor before its
    // children.
    for (auto text = chain.crbegin(); text != chain.crend(); ++text) {
        // Only the class that closed a loop is met twice: its second mention
        // is the root just added.
        if (TClassNode *existing = m_tree.FindNode(*text))
            parent = existing;
        else
            parent = parent ? m_tree.AddChild(parent, *text) : m_tree.AddRoot(*text);
    }
    return m_tree.FindNode(name);
}

// ---- the whole rebuild

void BuildClassTree(TClassTree &tree, const TClassMapping &mapping, const TDefaultHierarchy &defaults,
                    const IClassRegistry &registry, const TSelectedClasses &selected)
{
    // Clearing first makes the build a full rebuild; the fixed roots go in before any row so that
    // chains reaching them attach there instead of becoming new roots.
    tree.Clear();
    TClassNode *root = tree.AddRoot(HierarchyStrings::RootClass());
    tree.AddChild(root, HierarchyStrings::RootException());
    tree.AddRoot(HierarchyStrings::RootInterface());
    TClassTreeBuilder builder(tree, mapping, defaults, registry);
    for (const TClassMappingRow &row : mapping)
        builder.AddClassNode(row.Name, row.Ancestor);
    // Sorting happens before pruning, and the pruning keeps the selected names in the keyed form
    // that FoldedNames gives.
    tree.Sort();
    tree.Prune(selected.FoldedNames());
}

void AddSelectedClassesToMapping(TClassMapping &mapping, const TSelectedClasses &selected)
{
    QHash<QString, int> firstRow;
    for (int i = 0; i < mapping.size(); ++i) {
        const QString key = TClassTree::Key(mapping[i].Name);
        if (!firstRow.contains(key))
            firstRow.insert(key, i);
    }
    // Rows are copied from this snapshot, so firstRow's indices only ever point at original rows.
    // Example: [TFoo=TBar] with TBaz and TFoo selected becomes [TFoo=TBar, TBaz=, TFoo=TBar], the
    // appends in the selected list's sorted order.
    const TClassMapping before = mapping;
    for (const TSelectedClasses::TItem &item : selected.Items()) {
        const int row = firstRow.value(TClassTree::Key(item.Name), -1);
        mapping.append(row >= 0 ? before[row] : TClassMappingRow{item.Name, QString()});
    }
}

TClassMapping CalculateMapping(const TClassMapping &mapping, const QStringList &sourceFiles)
{
    TStringList result;
    // The list is case-sensitive with duplicates ignored, so only exactly equal lines collapse;
    // "TFoo=A" and "tfoo=a" both stay.
    result.SetCaseSensitive(true);
    result.SetSorted(true);
    result.SetDuplicates(dupIgnore);
    // One lexer for every unit keeps its token storage from unit to unit.
    TCachedPascalLexer lexer;
    for (const QString &fileName : sourceFiles)
        ReadClassAncestors(result, fileName, &lexer);

    QSet<QString> parsed;
    for (int i = 0; i < result.Count(); ++i) {
        const TClassMappingRow row = ClassMapping::FromLine(result[i]);
        if (!row.Ancestor.isEmpty())
            parsed.insert(TClassTree::Key(row.Name));
    }
    // The hand-made rows fill the gaps; what the units say wins.
    for (const TClassMappingRow &row : mapping) {
        const QString key = TClassTree::Key(row.Name);
        // Once a hand-made row with an ancestor is added, later rows of that name are skipped.
        // Earlier rows of that name with an empty ancestor are still added.
        if (parsed.contains(key))
            continue;
        result.Add(ClassMapping::ToLine(row));
        if (!row.Ancestor.isEmpty())
            parsed.insert(key);
    }

    TClassMapping calculated;
    calculated.reserve(result.Count());
    for (int i = 0; i < result.Count(); ++i)
        calculated.append(ClassMapping::FromLine(result[i]));
    return calculated;
}

TClassMapping MappingFromTree(const TClassTree &tree)
{
    TClassMapping mapping;
    // Roots yield no row, so the fixed roots and unresolved roots appear only as ancestors.
    for (const TClassNode *node : tree.Nodes())
        if (node->Parent())
            mapping.append({node->Text(), node->Parent()->Text()});
    return mapping;
}
