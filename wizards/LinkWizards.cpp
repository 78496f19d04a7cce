#include "wizards/LinkWizards.h"

#include "foundation/Convert.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/RichTextLinks.h"
#include "wizards/ClassMemberTopic.h"
#include "wizards/LinkStrings.h"

#include <QColor>

#include <algorithm>
#include <vector>

namespace {

QString TopicText(const TQMTopic &topic)
{
    return topic.Text()->ToQStringList().join(u"\r\n");
}

bool IsEscapable(QChar c)
{
    return c == u'\\' || c == u'{' || c == u'}';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

EQMException TopicError(const Exception &error, const TQMTopic &topic)
{
    return EQMException(
        LinkStrings::TopicError().arg(error.Message(), QString::number(topic.TopicID()), topic.Title()));
}

// A link of a topic's text with the text it is made on.
struct TTextLink
{
    QString Visible;
    // In the editor's plain form, exactly as the topic holds it.
    QString Markup;
    TLinkInfo Info;
};

// Reads the links of RTF texts. Short pieces of RTF become plain text
// through the rich-text reader only when they hold more than escaped
// characters, so that the common link costs no document.
class TTextLinkReader
{
public:
    std::vector<TTextLink> Links(const QString &rtf)
    {
        std::vector<TTextLink> links;
        const std::vector<qsizetype> colours = ColourCommands(rtf);
        int position = 0;
        TLinkInfo info = FindLink(rtf, LinkAnchor, position);
        while (info.Found()) {
            TTextLink link;
            link.Info = info;
            link.Markup = PlainText(QStringView(rtf).mid(position, info.length));
            link.Visible = VisibleText(rtf, colours, position);
            links.push_back(std::move(link));
            // Behind the whole markup: the next search never meets this one
            // again, whatever it holds.
            position += info.length;
            info = FindLink(rtf, LinkAnchor, position);
        }
        return links;
    }

private:
    // Where each colour command ("\cf" and a number) starts.
    static std::vector<qsizetype> ColourCommands(const QString &rtf)
    {
        std::vector<qsizetype> found;
        for (qsizetype i = 0; i + 3 < rtf.size(); ++i) {
            if (rtf[i] != u'\\')
                continue;
            if (IsEscapable(rtf[i + 1])) {
                ++i;
                continue;
            }
            if (rtf[i + 1] == u'c' && rtf[i + 2] == u'f' && rtf[i + 3].isDigit())
                found.push_back(i);
        }
        return found;
    }

    // The hot spot: what stands between the last two colour commands before
    // the markup, from the first blank after the earlier one (which ends
    // that command) up to the later one.
    QString VisibleText(const QString &rtf, const std::vector<qsizetype> &colours, qsizetype markupAt)
    {
        const auto after = std::lower_bound(colours.begin(), colours.end(), markupAt);
        if (after - colours.begin() < 2)
            return {};
        const qsizetype later = *(after - 1);
        qsizetype start = *(after - 2);
        while (start < later && !IsBlank(rtf[start]))
            ++start;
        if (start >= later)
            return {};
        return PlainText(QStringView(rtf).mid(start, later - start)).trimmed();
    }

    QString PlainText(QStringView fragment)
    {
        bool plain = true;
        for (qsizetype i = 0; i < fragment.size() && plain; ++i) {
            if (fragment[i] == u'\\')
                plain = ++i < fragment.size() && IsEscapable(fragment[i]);
            else if (fragment[i] == u'{' || fragment[i] == u'}')
                plain = false;
        }
        if (plain) {
            QString text = QMLinkMarkup::UnescapeRtf(fragment);
            text.remove(u'\r');
            text.remove(u'\n');
            return text;
        }
        // The piece may open or close groups it does not close or open; the
        // groups do not matter to the text, so they go.
        QString body;
        body.reserve(fragment.size());
        for (qsizetype i = 0; i < fragment.size(); ++i) {
            const QChar c = fragment[i];
            if (c == u'\\' && i + 1 < fragment.size()) {
                body.append(c);
                body.append(fragment[++i]);
            } else if (c != u'{' && c != u'}') {
                body.append(c);
            }
        }
        m_scratch.LoadRtf(QStringView(QStringLiteral("{\\rtf1\\ansi ") + body + u'}'));
        QString text = m_scratch.Text();
        text.replace(u'\n', u' ');
        return text;
    }

    TRichTextBuffer m_scratch;
};

// A text as it can be compared with what the See Also topic shows after the
// editor and the RTF writer have had it: letter case, blanks and characters
// the editor does not keep (control characters, for one) do not count.
QString Comparable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isPrint() && !c.isSpace())
            out.append(c);
    }
    return out.toCaseFolded();
}

bool LinksToTopic(const TLinkInfo &info, int32_t topicID)
{
    if (info.type != ltNormal)
        return false;
    const qsizetype window = info.target.indexOf(u'>');
    const std::optional<int32_t> number =
        TryStrToInt(QStringView(info.target).left(window < 0 ? info.target.size() : window).trimmed());
    return number && *number == topicID;
}

// The link goes on a line of its own at the end of the text: the visible
// text in plain Arial 10, the markup behind it as links are made.
void AppendLink(TRichTextBuffer &editor, const TTextLink &link)
{
    const int end = editor.Length();
    editor.SetSelection(end, 0);
    if (!editor.Line(editor.LineCount() - 1).isEmpty())
        editor.SetSelText(QStringLiteral("\n"));
    const int start = editor.Length();
    editor.SetSelection(start, 0);
    editor.SetSelText(link.Visible);
    editor.SetSelection(start, int(link.Visible.size()));
    editor.SetSelFontName(QStringLiteral("Arial"));
    editor.SetSelSize(10);
    editor.SetSelColor(Qt::black);
    editor.SetSelStyle({});
    InsertLinkMarkup(editor, link.Markup, ltsGreenUnderline, false);
    editor.SetSelection(editor.Length(), 0);
    editor.SetSelText(QStringLiteral("\n"));
}

} // namespace

int FixDelphiLinks(TQMTopic &topic)
{
    static const TLinkTypes delphi{ltDelphiObject, ltDelphiProperty, ltDelphiMethod, ltDelphiEvent,
                                   ltDelphiType};
    try {
        QString text = TopicText(topic);
        int count = 0;
        int position = 0;
        TLinkInfo link = FindLinkOfType(text, delphi, position, LinkAnchor);
        while (link.Found()) {
            const QString address = QMLinkMarkup::WebSearchAddress(QMLinkMarkup::UnescapeRtf(link.target));
            const QString markup =
                QMLinkMarkup::FillFormat(QMLinkMarkup::Markup(ltInternet).format, {address});
            text.replace(position, link.length, markup);
            ++count;
            position += int(markup.size());
            link = FindLinkOfType(text, delphi, position, LinkAnchor);
        }
        if (count > 0)
            topic.Text()->AssignStrings(text.split(QStringLiteral("\r\n")));
        return count;
    } catch (const Exception &error) {
        throw TopicError(error, topic);
    }
}

TQMTopic *CopyLinksToSeeAlso(TQuillmarkDoc &doc, TQMTopic &topic)
{
    const QString label = LinkStrings::SeeAlsoLabel();
    TQMTopic *seeAlso = ClassMember::FindOrCreateSectionTopic(doc, &topic, label, false, false, label);

    // What the See Also topic shows, not what the scanner finds in its RTF:
    // the writer may spell a character of a markup as a control word, which
    // the scanner cannot read through, and a link it cannot see would be
    // copied again at every run.
    TRichTextBuffer editor;
    editor.LoadLines(seeAlso->Text()->ToQStringList());
    QString present = Comparable(editor.Text());
    bool added = false;
    TTextLinkReader reader;
    for (const TTextLink &link : reader.Links(TopicText(topic))) {
        const QString shown = Comparable(link.Visible + link.Markup);
        if (link.Visible.isEmpty() || link.Visible.compare(label, Qt::CaseInsensitive) == 0 ||
            LinksToTopic(link.Info, seeAlso->TopicID()) || present.contains(shown))
            continue;
        present += shown;
        AppendLink(editor, link);
        added = true;
    }
    if (added)
        CopyRichText(editor, *seeAlso->Text());
    return seeAlso;
}

QString TFixDelphiLinksWizard::SummaryText() const
{
    return LinkStrings::DelphiLinksFixed();
}

int TFixDelphiLinksWizard::ProcessTopic(TWizardRun &, TQMTopic &topic)
{
    return FixDelphiLinks(topic);
}
