/*
 * Converts published property values into the text the grid shows, and back. PvTypeInfoOf first
 * reduces a meta property to a TPvTypeInfo: its kind, a readable type name, and flags for
 * Booleans, colours, string lists and objects. PvValueToText and PvTextToValue then switch on that
 * kind alone and hand sets and colours to their own helpers. The colour helpers share one name
 * table, searched front to back. A refused text raises an EConvertError, either from the
 * foundation's integer parsing or with one of the PvStrings messages.
 */
#include "inspector/PvValueText.h"

#include "inspector/PvStrings.h"

#include "foundation/Convert.h"
#include "foundation/Exceptions.h"

#include <QLocale>
#include <QMetaObject>

#include <array>

namespace {

// One row of the colour table: a stored colour value and its identifier as UTF-16 text.
struct TColorName
{
    TColor Color;
    const char16_t *Name;
};

// Sets the top bit over the index, so SystemColor(5) gives 0x80000005. That keeps system colours
// above every other value in the table.
constexpr TColor SystemColor(int index)
{
    return static_cast<TColor>(0x80000000u | unsigned(index));
}

// The standard colours first, so a value that two names share reads as the
// older, better known one.
const std::array ColorNames = {
    TColorName{0x000000, u"clBlack"},
    TColorName{0x000080, u"clMaroon"},
    TColorName{0x008000, u"clGreen"},
    TColorName{0x008080, u"clOlive"},
    TColorName{0x800000, u"clNavy"},
    TColorName{0x800080, u"clPurple"},
    TColorName{0x808000, u"clTeal"},
    TColorName{0x808080, u"clGray"},
    TColorName{0xC0C0C0, u"clSilver"},
    TColorName{0x0000FF, u"clRed"},
    TColorName{0x00FF00, u"clLime"},
    TColorName{0x00FFFF, u"clYellow"},
    TColorName{0xFF0000, u"clBlue"},
    TColorName{0xFF00FF, u"clFuchsia"},
    TColorName{0xFFFF00, u"clAqua"},
    TColorName{0xFFFFFF, u"clWhite"},
    TColorName{0xC0DCC0, u"clMoneyGreen"},
    TColorName{0xF0CAA6, u"clSkyBlue"},
    TColorName{0xF0FBFF, u"clCream"},
    TColorName{0xA4A0A0, u"clMedGray"},
    TColorName{0x1FFFFFFF, u"clNone"},
    TColorName{0x20000000, u"clDefault"},
    TColorName{SystemColor(0), u"clScrollBar"},
    TColorName{SystemColor(1), u"clBackground"},
    TColorName{SystemColor(2), u"clActiveCaption"},
    TColorName{SystemColor(3), u"clInactiveCaption"},
    TColorName{SystemColor(4), u"clMenu"},
    TColorName{SystemColor(5), u"clWindow"},
    TColorName{SystemColor(6), u"clWindowFrame"},
    TColorName{SystemColor(7), u"clMenuText"},
    TColorName{clWindowText, u"clWindowText"},
    TColorName{SystemColor(9), u"clCaptionText"},
    TColorName{SystemColor(10), u"clActiveBorder"},
    TColorName{SystemColor(11), u"clInactiveBorder"},
    TColorName{SystemColor(12), u"clAppWorkSpace"},
    TColorName{SystemColor(13), u"clHighlight"},
    TColorName{SystemColor(14), u"clHighlightText"},
    TColorName{SystemColor(15), u"clBtnFace"},
    TColorName{SystemColor(16), u"clBtnShadow"},
    TColorName{SystemColor(17), u"clGrayText"},
    TColorName{SystemColor(18), u"clBtnText"},
    TColorName{SystemColor(19), u"clInactiveCaptionText"},
    TColorName{SystemColor(20), u"clBtnHighlight"},
    TColorName{SystemColor(21), u"cl3DDkShadow"},
    TColorName{SystemColor(22), u"cl3DLight"},
    TColorName{SystemColor(23), u"clInfoText"},
    TColorName{SystemColor(24), u"clInfoBk"},
    TColorName{clHotLight, u"clHotLight"},
};

// Raises the generic "Invalid property value" error where no more precise message is available. It
// is declared noreturn, so the switch cases below need no return after it.
[[noreturn]] void ThrowInvalidValue()
{
    throw EConvertError(PvStrings::InvalidPropertyText());
}

QString TrueText()
{
    return QStringLiteral("True");
}

QString FalseText()
{
    return QStringLiteral("False");
}

// Looks for class info named "TypeName." plus the property name, for example "TypeName.Color" for
// a property Color. On success it stores the value in typeName. It returns false and leaves
// typeName untouched when the owner declares none.
bool IsStoredTypeName(const QMetaObject &owner, const QMetaProperty &property, QString &typeName)
{
    const QByteArray key = QByteArrayLiteral("TypeName.") + property.name();
    const int index = owner.indexOfClassInfo(key.constData());
    if (index < 0)
        return false;
    typeName = QString::fromLatin1(owner.classInfo(index).value());
    return true;
}

} // namespace

// The checks run in this order: enumerators first, so a flag enumeration becomes a set and any
// other becomes a named enumeration. Pointers to gadgets come next and become objects named by
// their class. Plain meta type ids come last. A type matched by none keeps tkUnknown and its meta
// type name, and PvValueToText then raises for it.
TPvTypeInfo PvTypeInfoOf(const QMetaObject &owner, const QMetaProperty &property)
{
    TPvTypeInfo info;
    info.MetaType = property.metaType();
    if (property.isEnumType()) {
        info.Enumerator = property.enumerator();
        info.Kind = info.Enumerator.isFlag() ? tkSet : tkEnumeration;
        info.TypeName = QString::fromLatin1(info.Enumerator.name());
    } else if (info.MetaType.flags().testFlag(QMetaType::PointerToGadget)) {
        info.Kind = tkClass;
        info.IsObject = true;
        const QMetaObject *meta = info.MetaType.metaObject();
        info.TypeName = meta ? QString::fromLatin1(meta->className()) : QString();
    } else {
        switch (info.MetaType.id()) {
        case QMetaType::Bool:
            info.Kind = tkEnumeration;
            info.TypeName = QStringLiteral("Boolean");
            info.IsBoolean = true;
            break;
        case QMetaType::Int:
            info.Kind = tkInteger;
            info.TypeName = QStringLiteral("Integer");
            break;
        case QMetaType::UInt:
            info.Kind = tkInteger;
            info.TypeName = QStringLiteral("Cardinal");
            break;
        case QMetaType::Short:
            info.Kind = tkInteger;
            info.TypeName = QStringLiteral("SmallInt");
            break;
        case QMetaType::UShort:
            info.Kind = tkInteger;
            info.TypeName = QStringLiteral("Word");
            break;
        case QMetaType::SChar:
        case QMetaType::UChar:
            info.Kind = tkInteger;
            info.TypeName = QStringLiteral("Byte");
            break;
        // All long and 64-bit types share one kind. The exact meta type stays in MetaType, so
        // signed and unsigned can still be told apart.
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            info.Kind = tkInt64;
            info.TypeName = QStringLiteral("Int64");
            break;
        case QMetaType::Char:
            info.Kind = tkChar;
            info.TypeName = QStringLiteral("Char");
            break;
        case QMetaType::QChar:
            info.Kind = tkWChar;
            info.TypeName = QStringLiteral("WideChar");
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            info.Kind = tkFloat;
            info.TypeName = QStringLiteral("Double");
            break;
        case QMetaType::QString:
            info.Kind = tkUString;
            info.TypeName = QStringLiteral("string");
            break;
        case QMetaType::QStringList:
            info.Kind = tkClass;
            info.TypeName = QStringLiteral("TStrings");
            info.IsStringList = true;
            break;
        case QMetaType::QVariant:
            info.Kind = tkVariant;
            info.TypeName = QStringLiteral("Variant");
            break;
        default:
            info.Kind = tkUnknown;
            info.TypeName = QString::fromLatin1(info.MetaType.name());
        }
    }
    // A declared name replaces the derived one but leaves the kind unchanged. Only an integer
    // property declared as "TColor" gets colour handling.
    QString declared;
    if (IsStoredTypeName(owner, property, declared)) {
        info.TypeName = declared;
        info.IsColor = info.Kind == tkInteger && declared == QLatin1String("TColor");
    }
    return info;
}

// Keys whose value is 0 are skipped, so they never appear. A key with several bits is listed only
// when all its bits are set. With a=1, b=2, c=4, the value 5 gives "[a,c]" and 0 gives "[]".
QString PvSetToText(int value, const QMetaEnum &enumerator)
{
    QStringList names;
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        const int bit = enumerator.value(i);
        if (bit != 0 && (value & bit) == bit)
            names << QString::fromLatin1(enumerator.key(i));
    }
    return u'[' + names.join(u',') + u']';
}

// Each bracket is optional and stripped once, and empty pieces are skipped, so "", "[]" and "[a,]"
// are all accepted. Each name takes the first key that matches ignoring case: " [ A , b ] " with
// a=1, b=2 yields 3. An unknown name raises InvalidPropertyElement.
int PvTextToSet(const QString &text, const QMetaEnum &enumerator)
{
    QStringView body = QStringView(text).trimmed();
    if (body.startsWith(u'['))
        body = body.mid(1);
    if (body.endsWith(u']'))
        body = body.chopped(1);
    int value = 0;
    for (QStringView name : body.split(u',')) {
        name = name.trimmed();
        if (name.isEmpty())
            continue;
        bool found = false;
        for (int i = 0; i < enumerator.keyCount() && !found; ++i) {
            if (name.compare(QLatin1String(enumerator.key(i)), Qt::CaseInsensitive) == 0) {
                value |= enumerator.value(i);
                found = true;
            }
        }
        if (!found)
            throw EConvertError(PvStrings::InvalidPropertyElement().arg(name));
    }
    return value;
}

// The first table entry with the value wins. A value with no entry becomes "$" and eight uppercase
// hex digits, so 0x123456 reads "$00123456".
QString PvColorToText(TColor color)
{
    for (const TColorName &entry : ColorNames) {
        if (entry.Color == color)
            return QString::fromUtf16(entry.Name);
    }
    return QStringLiteral("$%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried first, ignoring case and surrounding blanks, then a number through
// TryStrToInt64. Numbers from INT32_MIN to UINT32_MAX keep their low 32 bits, so "-1" and
// "4294967295" give the same colour. Any other text gives no value.
std::optional<TColor> PvTextToColor(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const TColorName &entry : ColorNames) {
        if (trimmed.compare(QString::fromUtf16(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Color;
    }
    if (const std::optional<int64_t> number = TryStrToInt64(trimmed)) {
        if (*number >= INT32_MIN && *number <= int64_t(UINT32_MAX))
            return static_cast<TColor>(static_cast<uint32_t>(*number));
    }
    return std::nullopt;
}

QStringList PvColorNames()
{
    QStringList names;
    for (const TColorName &entry : ColorNames)
        names << QString::fromUtf16(entry.Name);
    return names;
}

// Each kind has its own form. Kinds without one, such as tkUnknown, tkRecord or tkArray, raise
// InvalidPropertyType with the type name.
QString PvValueToText(const QVariant &value, const TPvTypeInfo &type)
{
    switch (type.Kind) {
    case tkInteger:
        if (type.IsColor)
            return PvColorToText(static_cast<TColor>(value.toInt()));
        // Unsigned values are read as unsigned, so 4294967295 does not show as -1.
        if (type.MetaType.id() == QMetaType::UInt)
            return QString::number(value.toUInt());
        return QString::number(value.toInt());
    case tkInt64:
        if (type.MetaType.id() == QMetaType::ULong || type.MetaType.id() == QMetaType::ULongLong)
            return QString::number(value.toULongLong());
        return QString::number(value.toLongLong());
    case tkChar:
        return QString(QChar::fromLatin1(value.value<char>()));
    case tkWChar:
        return QString(value.value<QChar>());
    case tkEnumeration: {
        if (type.IsBoolean)
            return value.toBool() ? TrueText() : FalseText();
        const int number = value.toInt();
        if (const char *key = type.Enumerator.valueToKey(number))
            return QString::fromLatin1(key);
        // A value without a name (a damaged file) shows as its number.
        return QString::number(number);
    }
    case tkSet:
        return PvSetToText(value.toInt(), type.Enumerator);
    case tkFloat:
        // Uses fifteen significant digits in the current locale, so 1.5 shows as "1,5" where the
        // decimal separator is a comma.
        return QLocale().toString(value.toDouble(), 'g', 15);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return value.toString();
    case tkClass:
        if (type.IsObject) {
            // The variant holds the object pointer itself. A null pointer shows as empty text; any
            // other shows as the type name in parentheses.
            const void *pointer = *static_cast<const void *const *>(value.constData());
            return pointer ? u'(' + type.TypeName + u')' : QString();
        }
        return u'(' + type.TypeName + u')';
    case tkVariant:
        return value.toString();
    case tkMethod:
    case tkInterface:
        return type.TypeName;
    default:
        throw EConvertError(PvStrings::InvalidPropertyType().arg(type.TypeName));
    }
}

// Integers are parsed as 32-bit or 64-bit values and then converted to the property's meta type.
// If that conversion fails, the generic error is raised.
QVariant PvTextToValue(const QString &text, const TPvTypeInfo &type)
{
    switch (type.Kind) {
    case tkInteger: {
        if (type.IsColor) {
            if (const std::optional<TColor> color = PvTextToColor(text))
                return QVariant::fromValue(static_cast<int>(*color));
            // The foundation's message names the text as typed.
            StrToInt(text);
            // Reached only when StrToInt accepted the text after all; the generic error is raised
            // then.
            ThrowInvalidValue();
        }
        const int32_t number = StrToInt(text);
        QVariant result = QVariant::fromValue(number);
        if (!result.convert(type.MetaType))
            ThrowInvalidValue();
        return result;
    }
    case tkInt64: {
        const std::optional<int64_t> number = TryStrToInt64(text);
        if (!number)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        QVariant result = QVariant::fromValue(static_cast<qlonglong>(*number));
        if (!result.convert(type.MetaType))
            ThrowInvalidValue();
        return result;
    }
    case tkChar:
        // Keeps only the first character, narrowed to Latin-1. Empty text stores character 0.
        return QVariant::fromValue(text.isEmpty() ? char(0) : char(text.at(0).toLatin1()));
    case tkWChar:
        return QVariant::fromValue(text.isEmpty() ? QChar() : text.at(0));
    case tkEnumeration: {
        const QString trimmed = text.trimmed();
        // Booleans accept only "True" or "False", in any case, after trimming.
        if (type.IsBoolean) {
            if (trimmed.compare(TrueText(), Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (trimmed.compare(FalseText(), Qt::CaseInsensitive) == 0)
                return QVariant(false);
            ThrowInvalidValue();
        }
        // Other enumerations take the first key that matches ignoring case. The key's value is
        // then converted to the property's own enum type.
        for (int i = 0; i < type.Enumerator.keyCount(); ++i) {
            if (trimmed.compare(QLatin1String(type.Enumerator.key(i)), Qt::CaseInsensitive) == 0) {
                QVariant result(type.Enumerator.value(i));
                result.convert(type.MetaType);
                return result;
            }
        }
        ThrowInvalidValue();
    }
    case tkSet: {
        QVariant result(PvTextToSet(text, type.Enumerator));
        result.convert(type.MetaType);
        return result;
    }
    // Tries the current locale first and the C locale second, so "1.5" is accepted even where the
    // decimal separator is a comma.
    case tkFloat: {
        bool ok = false;
        double number = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok)
            throw EConvertError(PvStrings::InvalidFloat().arg(text));
        QVariant result(number);
        result.convert(type.MetaType);
        return result;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkVariant:
        return QVariant(text);
    case tkClass:
        if (type.IsStringList) {
            // The lines of a multi-line text, as the string list editor hands
            // them over; a final line break adds no empty line.
            QString body = text;
            // "a\r\nb\r\n" becomes ["a", "b"]. "" and a lone line break both become an empty list.
            // "a\n\n" keeps one empty line: ["a", ""].
            body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (body.endsWith(u'\n'))
                body.chop(1);
            return QVariant(body.isEmpty() ? QStringList() : body.split(u'\n'));
        }
        // Other class kinds, objects included, cannot be read from text.
        ThrowInvalidValue();
    default:
        throw EConvertError(PvStrings::InvalidPropertyType().arg(type.TypeName));
    }
}
