/*
 * Turns a whole project into stable, line-oriented UTF-8 text. Textconv walks the topics in
 * document order, then the contents, the three string lists, the text macros and the project
 * options, appending each line through AppendLine. Any value that comes from the document passes
 * through Escaped first. Records exposed through the meta-object system (macros and options) are
 * written property by property by AppendGadget, which uses ValueText to turn each value into text.
 * A single TRichTextBuffer is reused as scratch for every topic, so topic text is read by the
 * rich-text engine rather than from its raw lines.
 */
#include "diff/ProjectText.h"

#include "diff/TopicCompare.h"
#include "quillmarkdoc/QMWriter.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"
#include "richtext/RichTextBuffer.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QVariant>

#include <algorithm>

namespace ProjectText {

namespace {

// A damaged file can carry any level; the indentation stops growing here.
constexpr int MaxIndentLevel = 32;

// True for the C0 controls (below 0x20), DEL (0x7F) and the C1 range 0x80–0x9F.
bool IsControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Every line, including the last one, ends with a single LF, whatever the platform.
void AppendLine(QByteArray &out, const QString &line)
{
    out.append(line.toUtf8());
    out.append('\n');
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The checks run in order and the first match wins: font styles, then non-flag enums, then
// booleans, then string lists, then plain toString.
QString ValueText(const QMetaProperty &property, const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<TFontStyles>())
        return TQMWriter::StyleLine(value.value<TFontStyles>());
    // A non-flag enum is written by its key name; a value with no key falls back to its number.
    if (property.isEnumType() && !property.enumerator().isFlag()) {
        if (const char *key = property.enumerator().valueToKey(value.toInt()))
            return QString::fromLatin1(key);
        return QString::number(value.toInt());
    }
    if (value.metaType().id() == QMetaType::Bool)
        return BoolText(value.toBool());
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(" | "));
    return value.toString();
}

// One "NAME: VALUE" line per published property, nested records as
// "Record.Field".
void AppendGadget(QByteArray &out, const void *gadget, const QMetaObject &meta, const QString &indent,
                  const QString &prefix)
{
    // Properties come out in meta-object declaration order, so the output order is fixed by the
    // type rather than by the data.
    for (int i = 0; i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        if (!property.isReadable() || !property.isStored())
            continue;
        const QVariant value = property.readOnGadget(gadget);
        const QString name = prefix + QString::fromLatin1(property.name());
        // A property holding a pointer to another gadget is written as that record's own fields,
        // each named Prop.Field; a null pointer writes nothing at all.
        if (value.metaType().flags().testFlag(QMetaType::PointerToGadget)) {
            const void *record = *static_cast<const void *const *>(value.constData());
            if (record && value.metaType().metaObject())
                AppendGadget(out, record, *value.metaType().metaObject(), indent, name + u'.');
            continue;
        }
        AppendLine(out, indent + name + QStringLiteral(": ") + Escaped(ValueText(property, value)));
    }
}

// Writes the heading, then one line per entry indented two spaces, then a blank line that closes
// the block, even when the list is empty.
void AppendList(QByteArray &out, const QString &heading, const QStringList &lines)
{
    AppendLine(out, heading);
    for (const QString &line : lines)
        AppendLine(out, QStringLiteral("  ") + Escaped(line));
    out.append('\n');
}

} // namespace

QString Escaped(const QString &text)
{
    // The tab is the only control character left as it is; a line feed inside a title or value is
    // escaped like any other.
    const auto needs = [](QChar c) { return c != u'\t' && IsControl(c.unicode()); };
    // Text with nothing to escape is returned unchanged, without building a new string.
    if (std::none_of(text.begin(), text.end(), needs))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (needs(c))
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString TopicPlainText(const TQMTopic &topic, TRichTextBuffer &scratch)
{
    scratch.LoadLines(topic.Text()->ToQStringList());
    QString text = scratch.Text();
    // Each CR becomes LF, so Textconv can split the text into output lines on LF alone.
    text.replace(u'\r', u'\n');
    return text;
}

QByteArray Textconv(const TQuillmarkDoc &doc)
{
    QByteArray out;
    TRichTextBuffer scratch;
    const TQMTopics &topics = *doc.Topics();
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic &topic = *topics.Items(i);
        AppendLine(out, QStringLiteral("Topic %1: %2")
                            .arg(TTopicComparison::FormatTopicID(topic.TopicID()), Escaped(topic.Title())));
        // Writes a two-space-indented "name: value" line, but only when shown is true.
        const auto property = [&](const char *name, const QString &value, bool shown) {
            if (shown)
                AppendLine(out, QStringLiteral("  %1: %2").arg(QLatin1String(name), Escaped(value)));
        };
        // In the order of the project file; only what a new topic lacks.
        property("ContextString", topic.ContextString(),
                 topic.ContextString() != TQMTopic::DefaultContextString(topic.TopicID()));
        property("Keywords", topic.Keywords(), !topic.Keywords().isEmpty());
        property("DelphiKeywords", topic.DelphiKeywords(), !topic.DelphiKeywords().isEmpty());
        property("BuildTag", topic.BuildTag(), !topic.BuildTag().isEmpty());
        // Written as sequence:number whenever either part differs from empty or zero.
        property("BrowseSequence", topic.BrowseSequence() + u':' + QString::number(topic.BrowseSequenceNum()),
                 !topic.BrowseSequence().isEmpty() || topic.BrowseSequenceNum() != 0);
        property("Status", topic.Status(), topic.Status() != QuillmarkDocStrings::StatusWriting());
        property("Window", topic.Window(), !topic.Window().isEmpty());
        property("EntryMacro", topic.EntryMacro(), !topic.EntryMacro().isEmpty());
        property("AKeywords", topic.AKeywords(), !topic.AKeywords().isEmpty());
        // Written only when set, so this line, when it appears, always reads TRUE.
        property("Bookmark", BoolText(topic.Bookmark()), topic.Bookmark());
        const QString text = TopicPlainText(topic, scratch);
        // Each paragraph becomes one line indented four spaces; an empty paragraph still gives an
        // indented empty line, so line counts follow the text.
        for (const QStringView line : QStringView(text).split(u'\n'))
            AppendLine(out, QStringLiteral("    ") + Escaped(line.toString()));
        out.append('\n');
    }

    AppendLine(out, QStringLiteral("Contents"));
    const TQMContentsItems &contents = *doc.Contents();
    for (int i = 0; i < contents.Count(); ++i) {
        const TQMContentsItem &item = *contents.Items(i);
        // Two spaces per level: level 3 gives six spaces, a negative level gives none, and level
        // 100 is held at 64.
        QString line(2 * std::clamp(item.Level(), 0, MaxIndentLevel), u' ');
        line += Escaped(item.Title());
        if (!item.Link().isEmpty())
            line += QStringLiteral(" -> ") + Escaped(item.Link());
        AppendLine(out, line);
    }
    out.append('\n');

    AppendList(out, QStringLiteral("Window definitions"), doc.WindowDefinitions()->ToQStringList());
    AppendList(out, QStringLiteral("Contents links"), doc.ContentsLinks()->ToQStringList());
    AppendList(out, QStringLiteral("Contents indices"), doc.ContentsIndices()->ToQStringList());

    AppendLine(out, QStringLiteral("Text macros"));
    const TQMTextMacros &macros = *doc.TextMacros();
    for (int i = 0; i < macros.Count(); ++i) {
        const TQMTextMacro &macro = *macros.Items(i);
        AppendLine(out, QStringLiteral("  ") + Escaped(macro.Name()));
        // The cast to const void * yields the address of the most-derived object, which is what
        // the macro's own meta-object expects as the gadget pointer.
        AppendGadget(out, dynamic_cast<const void *>(&macro), *macro.MetaObject(), QStringLiteral("    "),
                     QString());
    }
    out.append('\n');

    AppendLine(out, QStringLiteral("Options"));
    AppendGadget(out, doc.Options(), TQMProjectOptions::staticMetaObject, QStringLiteral("  "), QString());
    return out;
}

} // namespace ProjectText
