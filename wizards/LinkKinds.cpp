/*
 * Holds the link editor's table of link kinds, built once on the first call to LinkKinds and then
 * reused, and turns the editor's field values into the parts of a link. Each value function finds
 * the kind for the values' type through LinkKindIndex and reads only the fields that kind uses.
 * CanMakeLink checks the same parts that MakeEditorLink later passes to MakeLink, so the OK state
 * and the markup that gets written agree.
 */
#include "wizards/LinkKinds.h"

#include "foundation/Convert.h"
#include "textutil/RichTextLinks.h"

#include <QRegularExpression>

namespace {

TLinkKind Kind(const char16_t *caption, const char16_t *displayName, TLinkType type,
               TLinkTopicField topicField, const QString &topicLabel, bool usesFile, bool usesMember,
               bool usesWindow)
{
    const QString name = QString::fromUtf16(displayName);
    // The display name becomes a label with a leading '&' and a trailing colon, so "Macro" gives
    // "&Macro:". It is the topic label when none is given, and the member label only for kinds
    // that use a member.
    const QString ownLabel = u'&' + name + u':';
    return {QString::fromUtf16(caption),
            name,
            type,
            topicField,
            topicLabel.isEmpty() ? ownLabel : topicLabel,
            usesFile,
            usesMember,
            usesMember ? ownLabel : QString(),
            usesWindow};
}

bool HoldsBrace(const QString &text)
{
    return text.contains(u'{') || text.contains(u'}');
}

bool IsDelphiMemberType(TLinkType type)
{
    return type == ltDelphiProperty || type == ltDelphiMethod || type == ltDelphiEvent;
}

} // namespace

const std::array<TLinkKind, LinkKindCount> &LinkKinds()
{
    using F = TLinkTopicField;
    static const QString topic = QStringLiteral("&Topic:");
    static const QString object = QStringLiteral("O&bject:");
    // The order of this table is the order the editor shows, and index 0 is the fallback used by
    // LinkKindIndex.
    static const std::array<TLinkKind, LinkKindCount> kinds = {
        Kind(u"This he&lp file", u"This help file", ltNormal, F::TopicList, topic, false, false, true),
        Kind(u"Other &Quillmark help file", u"Other Quillmark help file", ltQuillmarkFile, F::TopicNumber,
             QStringLiteral("&Topic ID:"), true, false, true),
        Kind(u"&Non-Quillmark help file", u"Non-Quillmark help file", ltHelpFile, F::TopicText, topic, true,
             false, true),
        Kind(u"M&acro", u"Macro", ltMacro, F::TopicText, {}, false, false, false),
        Kind(u"&Target", u"Target", ltTarget, F::TopicText, {}, false, false, true),
        Kind(u"Delphi &Object", u"Delphi Object", ltDelphiObject, F::TopicText, {}, false, false, true),
        Kind(u"Delphi Propert&y", u"Delphi Property", ltDelphiProperty, F::TopicText, object, false, true,
             true),
        Kind(u"Delphi &Method", u"Delphi Method", ltDelphiMethod, F::TopicText, object, false, true, true),
        Kind(u"Delphi &Event", u"Delphi Event", ltDelphiEvent, F::TopicText, object, false, true, true),
        Kind(u"Delphi Type", u"Delphi Type", ltDelphiType, F::TopicText, {}, false, false, true),
        Kind(u"We&b", u"Web Link", ltInternet, F::TopicText, {}, false, false, false),
    };
    return kinds;
}

int LinkKindIndex(TLinkType type)
{
    const auto &kinds = LinkKinds();
    for (int i = 0; i < LinkKindCount; ++i) {
        if (kinds[size_t(i)].Type == type)
            return i;
    }
    // A type with no kind falls back to the first kind, "This help file".
    return 0;
}

std::optional<int32_t> TopicNumberOfEntry(const QString &text)
{
    // Digits only: a sign or blanks inside would make a markup the help
    // compiler does not read as a topic number.
    static const QRegularExpression number(QStringLiteral("\\A\\s*(\\d+)\\s*\\z"));
    static const QRegularExpression entry(QStringLiteral("\\((\\d+)\\)\\s*\\z"));
    // First tries a bare number with optional blanks around it, then a trailing parenthesised
    // number, so "Intro (42)" gives 42.
    QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        match = entry.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return TryStrToInt(match.capturedView(1));
}

QString LinkTarget(const TLinkEditorValues &values)
{
    switch (LinkKinds()[size_t(LinkKindIndex(values.Type))].TopicField) {
    case TLinkTopicField::TopicList:
        // A typed number or an entry gives its number, so "Intro (42)" becomes "42". Any other
        // text passes through as typed, but CanMakeLink refuses it.
        if (const std::optional<int32_t> number = TopicNumberOfEntry(values.TopicBox))
            return QString::number(*number);
        return values.TopicBox;
    case TLinkTopicField::TopicNumber:
        return QString::number(values.TopicID);
    case TLinkTopicField::TopicText:
        break;
    }
    return values.TopicText;
}

QString LinkWindowName(const TLinkEditorValues &values)
{
    if (!LinkKinds()[size_t(LinkKindIndex(values.Type))].UsesWindow)
        return {};
    // "Main=..." gives "Main"; a line without '=' is used whole.
    const qsizetype equals = values.WindowLine.indexOf(u'=');
    return equals < 0 ? values.WindowLine : values.WindowLine.left(equals);
}

QString LinkMember(const TLinkEditorValues &values)
{
    return IsDelphiMemberType(values.Type) ? values.Member : QString();
}

bool CanMakeLink(const TLinkEditorValues &values)
{
    const TLinkKind &kind = LinkKinds()[size_t(LinkKindIndex(values.Type))];
    const QString target = LinkTarget(values);
    const QString member = LinkMember(values);
    if (kind.TopicField == TLinkTopicField::TopicList && !TopicNumberOfEntry(values.TopicBox))
        return false;
    // A class-library member link without a class names the member alone.
    if (target.trimmed().isEmpty() && !(IsDelphiMemberType(values.Type) && !member.trimmed().isEmpty()))
        return false;
    // Only kinds pointing at another help file need a file name.
    if (kind.UsesFile && values.FileName.trimmed().isEmpty())
        return false;
    // A web address is made safe as it is written; any other brace would end
    // the markup where the author did not mean it to.
    if (values.Type != ltInternet && HoldsBrace(target))
        return false;
    // The file name is checked only where it will be passed on, matching what MakeEditorLink
    // sends.
    return !HoldsBrace(member) && !HoldsBrace(LinkWindowName(values)) &&
           !(kind.UsesFile && HoldsBrace(values.FileName));
}

QString MakeEditorLink(TRichTextBuffer &buffer, const TLinkEditorValues &values, bool useDelphiLinks)
{
    const TLinkKind &kind = LinkKinds()[size_t(LinkKindIndex(values.Type))];
    // Kinds without a file get an empty file name, whatever the editor's file field still holds.
    return MakeLink(buffer, LinkTarget(values), LinkWindowName(values), values.Popup, values.Type,
                    values.Style, kind.UsesFile ? values.FileName : QString(), LinkMember(values),
                    useDelphiLinks);
}
