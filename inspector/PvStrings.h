/*
 * Each function returns one fixed text of the property grids or the string list editor as a new
 * QString. Placeholders are numbered %1, %2 and filled with QString::arg, so a reworded text may
 * move them but must keep each number.
 */
#pragma once

// The fixed texts of the property grids: messages with their placeholders,
// captions and the dialog texts of the string list editor.

#include <QString>

namespace PvStrings {

inline QString InvalidPropertyValue()
{
    return QStringLiteral("\"%1\" is not a valid property value: %2");
}
inline QString InvalidTypedValue()
{
    return QStringLiteral("\"%1\" is not a valid %2 value: %3");
}
inline QString PropertyNotFound()
{
    return QStringLiteral("Property not found: %1");
}
inline QString PropertyNotUnique()
{
    return QStringLiteral("Property name is not unique: %1");
}
inline QString NotACategory()
{
    return QStringLiteral("Cannot delete item, not a category");
}
inline QString PropertyDoesNotExist()
{
    return QStringLiteral("Property %1 does not exist");
}
inline QString InvalidPropertyType()
{
    // %1 takes the type name of a kind that has no text conversion.
    return QStringLiteral("Invalid property type: %1");
}
inline QString InvalidPropertyText()
{
    return QStringLiteral("Invalid property value");
}
inline QString InvalidPropertyElement()
{
    // %1 takes the set member name that PvTextToSet could not match.
    return QStringLiteral("Invalid property element: %1");
}
inline QString InvalidFloat()
{
    // %1 takes the text as the user typed it, before trimming.
    return QStringLiteral("'%1' is not a valid floating point value");
}

inline QString DefaultCategoryName()
{
    return QStringLiteral("Miscellaneous");
}
inline QString PropertyTitle()
{
    return QStringLiteral("Property");
}
inline QString ValueTitle()
{
    return QStringLiteral("Value");
}

inline QString StringListEditorCaption()
{
    return QStringLiteral("String List Editor");
}
inline QString MemoPage()
{
    return QStringLiteral("&Memo");
}
inline QString IniPage()
{
    return QStringLiteral("&INI");
}
inline QString LineCount()
{
    return QStringLiteral("%1 %2");
}
inline QString Line()
{
    return QStringLiteral("line");
}
inline QString Lines()
{
    return QStringLiteral("lines");
}
inline QString Load()
{
    return QStringLiteral("Load...");
}
inline QString Save()
{
    return QStringLiteral("Save...");
}
inline QString LoadCaption()
{
    return QStringLiteral("Load string list");
}
inline QString SaveCaption()
{
    return QStringLiteral("Save string list");
}
// The dialog's filter, in the form the file dialog reads.
inline QString StringListFilter()
{
    // Entries are separated by ";;". Each pattern lists both the upper and lower case extension,
    // so the match holds where file names compare case-sensitively. The last entry lets any file
    // be picked.
    return QStringLiteral("Text files (*.TXT *.txt);;Config files (*.SYS *.INI *.sys *.ini);;"
                          "Batch files (*.BAT *.bat);;All files (*)");
}
inline QString NameTitle()
{
    return QStringLiteral("Name");
}

} // namespace PvStrings
