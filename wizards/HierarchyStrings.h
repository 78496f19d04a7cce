#pragma once

// The fixed texts of the class hierarchy generator. Placeholders are filled
// with QString::arg in order.

#include <QString>

namespace HierarchyStrings {

inline QString DefaultHierarchyFileName()
{
    return QStringLiteral("DefaultHierarchy.txt");
}
// The roots every class and interface chain should end at.
inline QString RootClass()
{
    return QStringLiteral("TObject");
}
inline QString RootException()
{
    return QStringLiteral("Exception");
}
inline QString RootInterface()
{
    return QStringLiteral("IInterface");
}

// The level, then the item's text.
inline QString InvalidLevel()
{
    return QStringLiteral("Invalid level (%1) for item \"%2\"");
}
// The file, then why it could not be read.
inline QString DefaultHierarchyMissing()
{
    return QStringLiteral("The default class hierarchy \"%1\" could not be read (%2); the class "
                          "library's classes will show as undefined until it is there");
}
inline QString NoSelection()
{
    return QStringLiteral("Please select items for wizard");
}
inline QString ClassNotFound()
{
    return QStringLiteral("%1 Class/Interface not found in hierarchy");
}
inline QString UndefinedDependencies()
{
    return QStringLiteral("Some classes dependencies are still undefined");
}
inline QString HierarchiesGenerated()
{
    return QStringLiteral(" hierarchies generated");
}
inline QString Hierarchy()
{
    return QStringLiteral("Hierarchy");
}
// Between two names of a Hierarchy topic.
inline QString Connector()
{
    return QStringLiteral("  |");
}

} // namespace HierarchyStrings
