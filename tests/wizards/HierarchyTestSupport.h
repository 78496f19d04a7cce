#pragma once

// Shared by the hierarchy generator's tests: trees written as text, one
// node a line indented by a tab per level, with line feeds.

#include "wizards/ClassTree.h"
#include "wizards/HierarchyFiles.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace HierarchyTest {

inline QString TreeText(const TClassTree &tree)
{
    QString text = HierarchyFiles::HierarchyText(tree);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Lists written as plain literals.
inline QStringList L(const std::vector<const char *> &items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}
inline QString S(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace HierarchyTest
