/*
 * Turns one command-line argument of the form NAME=VALUE into a parameter and applies it to a
 * document's options through Qt's meta-object system. SetOptionByName looks the name up among the
 * project options' properties, then among the web export options'. SetOnGadget then converts the
 * text by the property's type in ConvertValue, writes it and reads it back to tell whether it
 * changed. A value that does not convert throws EConvertError before anything is written. The help
 * file kind table and its lookups stand apart and serve the HELPFILEKIND value.
 */
#include "editor/CommandLineOptions.h"

#include "editor/ColorIdents.h"
#include "editor/EditorStrings.h"
#include "foundation/Convert.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMOptions.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>

#include <array>

namespace {

struct HelpFileKind
{
    const char16_t *name;
    int number;
};

// There never was a kind for the second C++ release.
constexpr std::array<HelpFileKind, 13> HelpFileKinds = {{
    {u"Regular", 0},
    {u"D1", 16},
    {u"D2", 32},
    {u"D3", 48},
    {u"D4", 64},
    {u"D5", 80},
    {u"D6", 96},
    {u"D7", 112},
    {u"CPPB1", 272},
    {u"CPPB3", 304},
    {u"CPPB4", 320},
    {u"CPPB5", 336},
    {u"CPPB6", 352},
}};

// The oldest project file layout the reader accepts.
constexpr int OldestFileVersion = 10;

// Compares without regard to case because parameter names arrive upper-cased, so "WIDTH" finds a
// property declared "Width". Returns the first matching property index, or -1 when none matches.
int FindProperty(const QMetaObject &meta, const QString &name)
{
    for (int i = 0; i < meta.propertyCount(); ++i) {
        if (name.compare(QLatin1String(meta.property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

[[noreturn]] void InvalidElement(const QString &value)
{
    throw EConvertError(EditorStrings::InvalidPropertyElement().arg(value));
}

// Returns the value of the key that matches the identifier without regard to case; an identifier
// no key matches throws through InvalidElement instead of returning.
int EnumValue(const QMetaEnum &enumerator, const QString &identifier)
{
    for (int i = 0; i < enumerator.keyCount(); ++i) {
        if (identifier.compare(QLatin1String(enumerator.key(i)), Qt::CaseInsensitive) == 0)
            return enumerator.value(i);
    }
    InvalidElement(identifier);
}

// "[fsBold,fsItalic]", with or without the brackets, blanks allowed.
int SetValue(const QMetaEnum &enumerator, const QString &text)
{
    QString list = text.trimmed();
    // One leading "[" and one trailing "]" are stripped independently, so "[fsBold" and "fsBold]"
    // are accepted as well.
    if (list.startsWith(QLatin1Char('[')))
        list.remove(0, 1);
    if (list.endsWith(QLatin1Char(']')))
        list.chop(1);
    int value = 0;
    // Each element's value is ORed in and empty elements are skipped, so "[]" gives 0 and
    // "fsBold,,fsItalic" gives the two flags combined.
    for (const QString &element : list.split(QLatin1Char(','))) {
        const QString identifier = element.trimmed();
        if (!identifier.isEmpty())
            value |= EnumValue(enumerator, identifier);
    }
    return value;
}

QVariant ConvertValue(const QMetaProperty &property, const TCommandLineParameter &parameter)
{
    const QString &value = parameter.Value;
    // A flag property also counts as an enum type, so the flag test must come first. A bare name
    // gives 0, which is the empty set.
    if (property.isFlagType())
        return parameter.Bare ? 0 : SetValue(property.enumerator(), value);
    if (property.isEnumType())
        return parameter.Bare ? 0 : EnumValue(property.enumerator(), value);

    switch (property.metaType().id()) {
    // A bare name gives false; otherwise only "True" or "False", in any case, are accepted.
    case QMetaType::Bool:
        if (parameter.Bare)
            return false;
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        // InvalidElement never returns, so control cannot fall through into the Int case.
        InvalidElement(value);
    case QMetaType::Int:
        // An integer property whose name contains "color" first tries a colour identifier such as
        // "clRed". Any other text, including a plain number, goes through StrToInt.
        if (QLatin1String(property.name()).contains(QLatin1String("color"), Qt::CaseInsensitive)) {
            if (const std::optional<TColor> color = IdentToColor(value))
                return int(*color);
        }
        return int(StrToInt(value));
    case QMetaType::QString:
        return value;
    default:
        // Lists and owned objects have no text form on a command line.
        throw EConvertError(EditorStrings::InvalidPropertyType().arg(QLatin1String(property.name())));
    }
}

bool SetOnGadget(void *gadget, const QMetaObject &meta, int index, const TCommandLineParameter &parameter,
                 bool *changed)
{
    // Conversion happens before the read and the write, so a refused value throws before the
    // option changes.
    const QMetaProperty property = meta.property(index);
    const QVariant converted = ConvertValue(property, parameter);
    const QVariant before = property.readOnGadget(gadget);
    QVariant typed = converted;
    if (property.isEnumType() && !property.isFlagType()) {
        // An enumeration property takes its own type; the number converts.
        typed.convert(property.metaType());
    }
    // A write the property refuses is reported as InvalidPropertyType, the same error as an
    // unconvertible type.
    if (!property.writeOnGadget(gadget, typed))
        throw EConvertError(EditorStrings::InvalidPropertyType().arg(QLatin1String(property.name())));
    // The new value is compared with the value read before the write, so writing the value already
    // present reports false.
    if (changed)
        *changed = property.readOnGadget(gadget) != before;
    return true;
}

} // namespace

// Splits at the first "=". "Width=5" gives name "WIDTH" and value "5"; "A=b=c" gives "A" and
// "b=c". Without any "=", the whole argument, upper-cased, becomes the name and the parameter is
// bare with value "0".
TCommandLineParameter SplitParameter(const QString &argument)
{
    TCommandLineParameter parameter;
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    if (equals < 0) {
        parameter.Name = argument.toUpper();
        parameter.Value = QStringLiteral("0");
        parameter.Bare = true;
    } else {
        parameter.Name = argument.left(equals).toUpper();
        parameter.Value = argument.mid(equals + 1);
    }
    return parameter;
}

std::optional<int> HelpFileKindNumber(QStringView name)
{
    for (const HelpFileKind &kind : HelpFileKinds) {
        if (name.compare(QStringView(kind.name), Qt::CaseInsensitive) == 0)
            return kind.number;
    }
    return std::nullopt;
}

// For example, "d7" gives 112. An unknown name with current 64 keeps 64, and with current 5, which
// no kind has, the result is 0.
int HelpFileKindFor(QStringView value, int current)
{
    if (const std::optional<int> number = HelpFileKindNumber(value))
        return *number;
    for (const HelpFileKind &kind : HelpFileKinds) {
        if (kind.number == current)
            return current;
    }
    return 0;
}

TOptionTarget SetOptionByName(TQMProjectOptions &options, const TCommandLineParameter &parameter,
                              bool *changed)
{
    // changed is cleared first, so it reads false when no option has the name or when the
    // conversion throws.
    if (changed)
        *changed = false;
    const QMetaObject &projectMeta = TQMProjectOptions::staticMetaObject;
    if (const int index = FindProperty(projectMeta, parameter.Name); index >= 0) {
        // The version is checked before SetOnGadget, so an out-of-range version throws without
        // writing. A bare FILEVERSION reads as 0 and is refused, just as 9 is, for being below 10.
        if (QLatin1String(projectMeta.property(index).name()) == QLatin1String("FileVersion")) {
            // The file is written in the layout of its version; one the reader
            // does not know would make the saved project unreadable.
            const int version = parameter.Bare ? 0 : int(StrToInt(parameter.Value));
            if (version < OldestFileVersion || version > TQMProjectOptions::NewestFileVersion)
                throw EConvertError(EditorStrings::UnreadableFileVersion().arg(
                    QString::number(version), QString::number(OldestFileVersion),
                    QString::number(TQMProjectOptions::NewestFileVersion)));
        }
        SetOnGadget(&options, projectMeta, index, parameter, changed);
        return TOptionTarget::ProjectOption;
    }
    // Only reached when no project option has the name, so a project option hides a web export
    // option of the same name.
    const QMetaObject &webMeta = TQMWebExportOptions::staticMetaObject;
    if (const int index = FindProperty(webMeta, parameter.Name); index >= 0) {
        SetOnGadget(options.WebExportOptions(), webMeta, index, parameter, changed);
        return TOptionTarget::WebExportOption;
    }
    return TOptionTarget::None;
}
