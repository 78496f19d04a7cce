/*
 * Finds link markup in a rich-text buffer's plain text and writes new markup into it.
 * FindLinkInControl looks for an anchor, skips blanks to an opening brace, and matches the braced
 * text against each link type's opening and closing from the QMLinkMarkup tables. MakeLink trims
 * its inputs and fills the format for the chosen link kind. It then hands the markup to
 * InsertLinkMarkup, which formats the selection as the hot spot and inserts the markup after it.
 * The colours and small helpers in the anonymous namespace are shared by these functions.
 */
#include "textutil/RichTextLinks.h"

#include "richtext/RichTextBuffer.h"

namespace {

// At least this many characters must follow the opening brace before a
// markup can stand there.
constexpr int MinMarkupTail = 7;

bool IsLineBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

// Drops only trailing characters at or below the space code, control characters included; leading
// blanks stay.
QString TrimTrailing(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].unicode() <= u' ')
        --end;
    return text.left(end);
}

// The name part of a path in either separator convention.
QString NamePart(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so a path without either yields mid(0), the
    // whole path; "a/b\c" gives "c".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

bool IsDelphiType(TLinkType type)
{
    // Relies on the link types from ltDelphiObject to ltDelphiType forming one contiguous range of
    // the enum.
    return type >= ltDelphiObject && type <= ltDelphiType;
}

const QColor HotSpotColor(0, 128, 0);
const QColor MarkupColor(128, 0, 0);

} // namespace

TLinkInfo FindLinkInControl(const TRichTextBuffer &buffer, const QString &anchor, int &position)
{
    TLinkInfo none;
    if (anchor.isEmpty())
        return none;
    const QString text = buffer.Text();
    int from = std::max(position, 0);
    while (from < text.size()) {
        const int at = buffer.Find(anchor, from, -1, {});
        if (at < 0)
            return none;
        qsizetype i = at + anchor.size();
        while (i < text.size() && IsLineBlank(text[i]))
            ++i;
        // At least MinMarkupTail characters must follow the brace: with the brace at 20 in a
        // 28-character text, 28 - 20 - 1 = 7 passes.
        if (i < text.size() && text[i] == u'{' && text.size() - i - 1 >= MinMarkupTail) {
            const qsizetype close = text.indexOf(u'}', i);
            if (close < 0)
                return none;
            // The buffer holds braces unescaped, but the candidate is matched in escaped form, so
            // both braces get a backslash: "{x}" becomes "\{x\}".
            const QString candidate = u'\\' + text.mid(i, close - i) + QStringLiteral("\\}");
            for (int t = 0; t < LinkTypeCount; ++t) {
                const TLinkMarkup &row = QMLinkMarkup::Markup(TLinkType(t));
                // The first type whose opening and closing both fit, without overlapping, wins; a
                // candidate shorter than both together cannot match.
                if (candidate.size() < row.opening.size() + row.closing.size() ||
                    !candidate.startsWith(row.opening, Qt::CaseInsensitive) ||
                    !candidate.endsWith(row.closing, Qt::CaseInsensitive))
                    continue;
                QStringView body = QStringView(candidate).mid(row.opening.size());
                TLinkInfo info;
                if (body.startsWith(u'%'))
                    info.style = ltsNone;
                else if (body.startsWith(u'*'))
                    info.style = ltsUnderline;
                if (info.style != ltsGreenUnderline)
                    body = body.mid(1);
                info.type = TLinkType(t);
                const qsizetype keep = body.size() - row.closing.size();
                info.target = keep > 0 ? body.left(keep).toString() : QString();
                if (!info.Found())
                    return none;
                // The length runs from the anchor through the closing brace: with the anchor at 10
                // and the closing brace at 30, it is 21.
                info.length = int(close + 1 - at);
                position = at;
                return info;
            }
            // Braced text that matches no type ends the search; later occurrences of the anchor
            // are not tried.
            return none;
        }
        // An anchor with no markup after it resumes the search one character on, so overlapping
        // occurrences are tried too.
        from = at + 1;
    }
    return none;
}

QString InsertLinkMarkup(TRichTextBuffer &buffer, const QString &markup, TLinkedTextStyle style, bool popup)
{
    if (style == ltsGreenUnderline || style == ltsUnderline) {
        buffer.SetSelColor(HotSpotColor);
        buffer.SetSelStyle(buffer.SelAttributes().style | (popup ? fsUnderline : fsStrikeOut));
    }
    // Inserting at the selection's end keeps the hot spot in front of its markup.
    const int insertAt = buffer.SelStart() + buffer.SelLength();
    buffer.SetSelection(insertAt, 0);
    buffer.SetSelText(markup);
    buffer.SetSelection(insertAt, int(markup.size()));
    buffer.SetSelColor(MarkupColor);
    // Clears underline and strike-out on the inserted markup, so it never shows the hot spot's
    // link styling.
    buffer.SetSelStyle(buffer.SelAttributes().style & ~TFontStyles(fsUnderline | fsStrikeOut));
    return markup;
}

QString MakeLink(TRichTextBuffer &buffer, const QString &target, const QString &windowName, bool popup,
                 TLinkType type, TLinkedTextStyle style, const QString &fileName, const QString &memberKind,
                 bool useDelphiLinks)
{
    using namespace QMLinkMarkup;
    const QString name = TrimTrailing(target);
    const QString member = TrimTrailing(memberKind);
    // Only the file's name goes into the markup, without its folder.
    const QString file = NamePart(fileName).trimmed();
    // A window name is written after a '>'; without one, the format's slot is filled with an empty
    // string.
    const QString window = windowName.isEmpty() ? QString() : u'>' + windowName;
    const QStringView prefix = StylePrefix(style);

    QString markup;
    if (IsDelphiType(type) && !name.isEmpty()) {
        // The form that names a member needs one: without it, the kind's
        // own form says what the name is, where "name_" would read as a
        // type link to a name that does not exist.
        if (useDelphiLinks && !member.isEmpty())
            markup = FillFormat(DelphiMemberFormat(), {prefix, name, member});
        else if (useDelphiLinks)
            markup = FillFormat(Markup(type).format, {prefix, name, window});
        else
            markup = FillFormat(Markup(ltInternet).format, {WebSearchAddress(name)});
    } else if (IsDelphiType(type)) {
        // Without a name the member kind stands in its place.
        markup = FillFormat(Markup(type).format, {prefix, member, u""});
    } else if (type == ltQuillmarkFile || type == ltHelpFile) {
        markup = FillFormat(Markup(type).format, {prefix, name, file, window});
    } else if (type == ltInternet) {
        markup = FillFormat(Markup(type).format, {SafeWebAddress(name)});
    } else {
        markup = FillFormat(Markup(type).format, {prefix, name, window});
    }
    return InsertLinkMarkup(buffer, PlainForm(markup), style, popup);
}
