#pragma once

// The classes the program itself can name with their parents, which win over
// any mapping when the class tree is built. The built-in table holds the few
// classes every Object Pascal program has at run time; a registry that knows
// nothing is just as valid, the default hierarchy then supplies the chains.

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

class IClassRegistry
{
public:
    virtual ~IClassRegistry();

    struct TEntry
    {
        // As the registry spells it.
        QString Name;
        // Empty for a class without a parent.
        QString Parent;
    };

    // The class of that name in any letter case; false when it is unknown.
    virtual bool FindClass(const QString &name, TEntry &entry) const = 0;
};

class TClassRegistry : public IClassRegistry
{
public:
    // Name and parent pairs; an empty parent makes a root.
    TClassRegistry(std::initializer_list<std::pair<QString, QString>> classes);
    bool FindClass(const QString &name, TEntry &entry) const override;

private:
    QHash<QString, TEntry> m_classes;
};

// The program's own table.
const IClassRegistry &BuiltInClassRegistry();
