#include "wizards/ClassRegistry.h"

IClassRegistry::~IClassRegistry() = default;

TClassRegistry::TClassRegistry(std::initializer_list<std::pair<QString, QString>> classes)
{
    for (const auto &[name, parent] : classes)
        m_classes.insert(name.toCaseFolded(), TEntry{name, parent});
}

bool TClassRegistry::FindClass(const QString &name, TEntry &entry) const
{
    const auto found = m_classes.constFind(name.toCaseFolded());
    if (found == m_classes.constEnd())
        return false;
    entry = *found;
    return true;
}

const IClassRegistry &BuiltInClassRegistry()
{
    // The roots of the language itself: whatever a mapping says, these are
    // where class and interface chains end.
    static const TClassRegistry registry{
        {QStringLiteral("TObject"), QString()},
        {QStringLiteral("IInterface"), QString()},
        {QStringLiteral("Exception"), QStringLiteral("TObject")},
        {QStringLiteral("TInterfacedObject"), QStringLiteral("TObject")},
    };
    return registry;
}
