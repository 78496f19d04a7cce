#pragma once

// Published property values as the grid shows them, and back: numbers in
// decimal, enumerations by name, sets as "[fsBold,fsItalic]", Booleans as
// "True"/"False", colours by identifier ("clRed") where they have one, string
// lists and objects by their type name. The rules depend only on the
// property's type, so a text is converted once and the value written into
// every inspected object.

#include "inspector/PvTypes.h"

#include "foundation/Font.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the inspector knows of a property's type.
struct TPvTypeInfo
{
    TPvTypeKind Kind = tkUnknown;
    // The type name as the user reads it ("Integer", "THelpFileType",
    // "TColor", "TStrings", the class name of an object).
    QString TypeName;
    QMetaType MetaType;
    // For enumerations and sets.
    QMetaEnum Enumerator;
    bool IsBoolean = false;
    bool IsColor = false;
    bool IsStringList = false;
    // A pointer to an object whose own properties show as sub-entries.
    bool IsObject = false;
};

// A gadget names the declared type of a property whose C++ type is an alias
// with Q_CLASSINFO("TypeName.<property>", "<type>"): moc only sees the
// underlying type of "using TColor = int32_t".
TPvTypeInfo PvTypeInfoOf(const QMetaObject &owner, const QMetaProperty &property);

// Fails with "Invalid property type: %s" for kinds that have no text form.
QString PvValueToText(const QVariant &value, const TPvTypeInfo &type);
// Fails with an EConvertError whose message says what is wrong with the text.
QVariant PvTextToValue(const QString &text, const TPvTypeInfo &type);

// "[a,b]" from the set's bits, members in declaration order.
QString PvSetToText(int value, const QMetaEnum &enumerator);
// Accepts the brackets or none, blanks around names, names in any case.
int PvTextToSet(const QString &text, const QMetaEnum &enumerator);

// The platform's colour names: identifier if the colour has one, otherwise
// "$" and eight hexadecimal digits.
QString PvColorToText(TColor color);
// An identifier (any case) or a number ("$FF", "255").
std::optional<TColor> PvTextToColor(const QString &text);
QStringList PvColorNames();
