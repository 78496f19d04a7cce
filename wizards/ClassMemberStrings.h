/*
 * User-visible fixed texts for class member topics: headings, fonts, braced markup fragments, a
 * macro name and error messages. Each one is returned by an inline function built on
 * QStringLiteral.
 */
#pragma once

// The fixed texts of class member topics.

#include <QString>

namespace ClassMemberStrings {

inline QString SeeAlso()
{
    return QStringLiteral("See Also");
}
inline QString Example()
{
    return QStringLiteral("Example");
}
inline QString RunTimeOnly()
{
    return QStringLiteral("Run-time only");
}
inline QString KeyBitmap()
{
    return QStringLiteral("{bmct key.bmp}");
}
inline QString RuntimeBitmap()
{
    return QStringLiteral("{bmct runtime.bmp}");
}
inline QString SourceCodeMacro()
{
    return QStringLiteral("*SourceCode");
}
inline QString CourierNew()
{
    return QStringLiteral("Courier New");
}
inline QString Arial()
{
    return QStringLiteral("Arial");
}
inline QString TitleSeparator()
{
    return QStringLiteral(" - ");
}
// What a section link looks like in the editor's plain text.
inline QString LinkIdOpening()
{
    return QStringLiteral("{linkid=");
}
inline QString KeepN()
{
    return QStringLiteral("{keepn}");
}
inline QString Unit()
{
    return QStringLiteral("unit");
}

// Unlike the texts above, the three texts from here on are messages shown when a member section
// cannot be made.
inline QString NoMemberName()
{
    return QStringLiteral("The declaration names no member");
}
inline QString NoParentTopic()
{
    return QStringLiteral("No topic to add a section to");
}
inline QString ClassTopicGone()
{
    return QStringLiteral("The class topic is no longer in the project");
}

} // namespace ClassMemberStrings
