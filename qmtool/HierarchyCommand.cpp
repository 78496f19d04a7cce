// qmtool hierarchy [--default FILE] [--select NAME,...] [-o OUT.chf] SOURCE...
// Calculates the ancestry of the classes the units declare as the hierarchy
// generator's Calculate does, builds the class tree for the selected classes
// and prints it as a hierarchy file lays it out, or saves it as one.

#include "CommandLine.h"

#include "wizards/ClassHierarchy.h"
#include "wizards/ClassRegistry.h"
#include "wizards/HierarchyFiles.h"
#include "wizards/HierarchyStrings.h"

#include <QCoreApplication>

namespace {

using qmtool::UsageError;

// The root a node's chain ends at.
const TClassNode *RootOf(const TClassNode *node)
{
    while (node->Parent())
        node = node->Parent();
    return node;
}

int RunHierarchy(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString defaultFile = qmtool::TakeOption(args, QStringLiteral("--default"));
    const QString selectList = qmtool::TakeOption(args, QStringLiteral("--select"));
    const QString out = qmtool::TakeOption(args, QStringLiteral("-o"));
    if (args.isEmpty())
        throw UsageError(QStringLiteral("hierarchy needs at least one source file"));

    TDefaultHierarchy defaults;
    if (defaultFile.isEmpty()) {
        // Without its class library ancestry the tool still lists what the
        // units say; the chains then end at the class library's classes.
        const QString installed =
            HierarchyFiles::DefaultHierarchyPath(QCoreApplication::applicationDirPath());
        const QString warning = HierarchyFiles::LoadDefaultHierarchy(installed, defaults);
        if (!warning.isEmpty())
            qmtool::WriteError(warning);
    } else {
        const QString warning = HierarchyFiles::LoadDefaultHierarchy(defaultFile, defaults);
        if (!warning.isEmpty()) {
            qmtool::WriteError(warning);
            return 1;
        }
    }

    const TClassMapping mapping = CalculateMapping({}, args);
    TSelectedClasses selected;
    if (selectList.isEmpty()) {
        for (const TClassMappingRow &row : mapping)
            selected.Add(row.Name, nullptr);
    } else {
        for (const QString &name : selectList.split(u',', Qt::SkipEmptyParts))
            selected.Add(name.trimmed(), nullptr);
    }

    TClassTree tree;
    BuildClassTree(tree, mapping, defaults, BuiltInClassRegistry(), selected);
    if (out.isEmpty()) {
        QString text = HierarchyFiles::HierarchyText(tree);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        qmtool::WriteOut(text.toUtf8());
    } else {
        HierarchyFiles::SaveHierarchyFile(out, tree);
    }

    int exitCode = 0;
    for (const TSelectedClasses::TItem &item : selected.Items()) {
        const TClassNode *node = tree.FindNode(item.Name);
        if (!node) {
            qmtool::WriteError(HierarchyStrings::ClassNotFound().arg(item.Name));
            exitCode = 1;
        } else if (const TClassNode *root = RootOf(node); !TClassTree::IsProperRoot(root->Text())) {
            qmtool::WriteError(QStringLiteral("%1: the ancestry ends at \"%2\", not at %3 or %4")
                                   .arg(node->Text(), root->Text(), HierarchyStrings::RootClass(),
                                        HierarchyStrings::RootInterface()));
            exitCode = 1;
        }
    }
    return exitCode;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("hierarchy"),
    QStringLiteral("hierarchy [--default FILE] [--select NAME,...] [-o OUT.chf] SOURCE..."),
    false,
    RunHierarchy,
});

} // namespace
