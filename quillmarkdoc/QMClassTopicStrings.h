#pragma once

// The fixed texts of class topics: the section headings their texts use, the
// words a class topic's title ends with, and the refusal of other topics.

#include <QString>
#include <QStringList>

namespace QMClassTopicStrings {

inline QString SeeAlso()
{
    return QStringLiteral("See Also");
}
inline QString Properties()
{
    return QStringLiteral("Properties");
}
inline QString Methods()
{
    return QStringLiteral("Methods");
}
inline QString Events()
{
    return QStringLiteral("Events");
}
inline QString Example()
{
    return QStringLiteral("Example");
}

// In the order titles are tested against them.
inline QStringList ClassWords()
{
    return {QStringLiteral("class"), QStringLiteral("object"), QStringLiteral("exception"),
            QStringLiteral("component"), QStringLiteral("interface")};
}

// The topic's display name.
inline QString NotAClassTopic()
{
    return QStringLiteral("\"%1\" is not a class topic");
}

} // namespace QMClassTopicStrings
