/*
 * Checks how the inspector turns property values into text and text back into values. TypeOf gets
 * the type info of a TSampleShape property by name. Each case runs a QVariant or a string through
 * PvValueToText and PvTextToValue and compares the result, so a value's text must survive a round
 * trip. Loose spellings must parse, and bad text must raise an error whose message ErrorOf
 * captures.
 */
#include "InspectorSamples.h"
#include "QtPrinters.h"
#include "TestHelpers.h"

#include "inspector/PvValueText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Names must match properties declared on TSampleShape; an unknown name gives index -1 and so an
// invalid QMetaProperty.
TPvTypeInfo TypeOf(const char *name)
{
    const QMetaObject &meta = TSampleShape::staticMetaObject;
    return PvTypeInfoOf(meta, meta.property(meta.indexOfProperty(name)));
}

TEST(PvValueText, KindsAndTypeNamesFollowTheDeclaration)
{
    struct Case
    {
        const char *property;
        TPvTypeKind kind;
        const char *typeName;
    };
    const Case cases[] = {
        {"Active", tkEnumeration, "Boolean"},  {"Caption", tkUString, "string"},
        {"Color", tkInteger, "TColor"},        {"Font", tkClass, "TFont"},
        {"Kind", tkEnumeration, "TShapeKind"}, {"Lines", tkClass, "TStrings"},
        {"Ratio", tkFloat, "Double"},          {"Style", tkSet, "TFontStyles"},
        {"Width", tkInteger, "Integer"},
    };
    // Each expectation is tagged with the property name, so a failing row of the table can be told
    // apart.
    for (const Case &c : cases) {
        const TPvTypeInfo type = TypeOf(c.property);
        EXPECT_EQ(type.Kind, c.kind) << c.property;
        EXPECT_EQ(type.TypeName, QString::fromLatin1(c.typeName)) << c.property;
    }
}

TEST(PvValueText, TextsReadBackAsTheSameValue)
{
    struct Case
    {
        const char *property;
        QVariant value;
        const char16_t *text;
    };
    const Case cases[] = {
        {"Active", QVariant(true), u"True"},
        {"Width", QVariant(-42), u"-42"},
        {"Color", QVariant(int(clRed)), u"clRed"},
        {"Color", QVariant(int(clWindowText)), u"clWindowText"},
        {"Color", QVariant(0x123456), u"$00123456"},
        {"Kind", QVariant::fromValue(TSampleShape::skArrow), u"skArrow"},
        {"Style", QVariant::fromValue(TFontStyles(fsBold | fsUnderline)), u"[fsBold,fsUnderline]"},
        {"Style", QVariant::fromValue(TFontStyles()), u"[]"},
        {"Caption", QVariant(u"50%1 off"_s), u"50%1 off"},
        {"Ratio", QVariant(2.25), u"2.25"},
    };
    // The round trip compares texts, not variants: the parsed value is printed again and must
    // equal the first text. For example, clRed prints by its name, while 0x123456 has no name and
    // prints as $00123456.
    for (const Case &c : cases) {
        const TPvTypeInfo type = TypeOf(c.property);
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(PvValueToText(c.value, type), text) << c.property;
        const QVariant back = PvTextToValue(text, type);
        EXPECT_EQ(PvValueToText(back, type), text) << c.property;
    }
}

// Parsing ignores case in booleans, color names, set elements and enumeration names. A color also
// takes a $ hex or plain decimal number, and a set may have spaces and no brackets. List text
// splits on line breaks, with no empty last item.
TEST(PvValueText, TypedTextsAreReadLeniently)
{
    EXPECT_EQ(PvTextToValue(u"true"_s, TypeOf("Active")).toBool(), true);
    EXPECT_EQ(PvTextToValue(u"CLRED"_s, TypeOf("Color")).toInt(), clRed);
    EXPECT_EQ(PvTextToValue(u"$FF0000"_s, TypeOf("Color")).toInt(), clBlue);
    EXPECT_EQ(PvTextToValue(u"255"_s, TypeOf("Color")).toInt(), clRed);
    EXPECT_EQ(PvTextToValue(u" fsitalic , fsBold "_s, TypeOf("Style")).toInt(), int(fsBold | fsItalic));
    EXPECT_EQ(PvTextToValue(u"skcircle"_s, TypeOf("Kind")).toInt(), int(TSampleShape::skCircle));
    EXPECT_EQ(PvTextToValue(u"a\nb\n"_s, TypeOf("Lines")).toStringList(), (QStringList{u"a"_s, u"b"_s}));
}

TEST(PvValueText, WrongTextsSayWhatIsWrong)
{
    struct Case
    {
        const char *property;
        const char16_t *text;
        const char16_t *message;
    };
    const Case cases[] = {
        {"Width", u"abc", u"'abc' is not a valid integer value"},
        {"Active", u"yes", u"Invalid property value"},
        {"Kind", u"skOval", u"Invalid property value"},
        {"Style", u"[fsBold,fsWide]", u"Invalid property element: fsWide"},
        {"Color", u"clRedish", u"'clRedish' is not a valid integer value"},
        {"Ratio", u"1.2.3", u"'1.2.3' is not a valid floating point value"},
    };
    // Messages differ by kind: integer and color texts quote the bad text, booleans and
    // enumerations get a generic message, and sets name the unknown element.
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ErrorOf([&] { PvTextToValue(text, TypeOf(c.property)); }), QString::fromUtf16(c.message))
            << c.property;
    }
}

} // namespace
