#pragma once

// The fixed texts of Fix Delphi Links and Copy Links to See Also.
// Placeholders are filled with QString::arg in order.

#include <QString>

namespace LinkStrings {

// The words after the count in Fix Delphi Links' summary.
inline QString DelphiLinksFixed()
{
    return QStringLiteral(" Delphi links fixed");
}

// The failure's own message, the topic's number, the topic's title.
inline QString TopicError()
{
    return QStringLiteral("\"%1\" error detected in topic #%2: %3");
}

// The sub-topic the links are copied into, and the heading it starts with.
inline QString SeeAlsoLabel()
{
    return QStringLiteral("See Also");
}

} // namespace LinkStrings
