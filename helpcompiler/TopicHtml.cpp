/*
 * Turns the rich-text document of one topic into HTML: paragraphs, lists, tables, frames,
 * character styles and pictures, plus the help markup written in braces inside the text ({keepn},
 * picture markup such as {bmc name}, and link markup). TopicToHtml creates a TWriter, whose Write
 * walks the frame tree. WriteBlock splits each paragraph into fragments, finds the markups and
 * their hot spots in the paragraph's plain text, and writes runs through Styled and Tags. Links
 * and pictures are resolved through THtmlTargets; anything that cannot be resolved is left out and
 * reported once in the problems list. When a top-level {keepn} paragraph exists, everything before
 * it goes into the header and the rest into the body.
 */
#include "helpcompiler/TopicHtml.h"

#include "foundation/Convert.h"
#include "helpcompiler/HelpCompilerStrings.h"
#include "helpcompiler/HtmlText.h"
#include "quillmarkdoc/QMLinkMarkup.h"
#include "richtext/RtfFormat.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <optional>

THtmlTargets::~THtmlTargets() = default;

namespace {

enum class TMarkupKind { Link, Keepn, Picture };

// One piece of brace markup found in a paragraph's plain text; start and end are offsets into the
// block's text.
struct TMarkup
{
    int start = 0;
    int end = 0; // behind the closing brace
    TMarkupKind kind = TMarkupKind::Link;
    TLinkInfo link;
    QString picture;
    QChar pictureAlign; // 'c', 'l' or 'r'
    int hotStart = 0;   // links: where the hot spot starts (== start: none)
    bool popup = false;
};

// A run of one character format, with start counted from the block's start rather than the
// document's, so it lines up with the markup offsets.
struct TPiece
{
    int start = 0;
    int length = 0;
    QTextCharFormat format;
    int formatIndex = -1; // the document's index of the format
};

const QRegularExpression &KeepnPattern()
{
    // The pattern must match the whole candidate, so "{keepn}" and "{ KEEPN }" count but "{keepn
    // x}" does not.
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*keepn\\s*\\}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &PicturePattern()
{
    // Captures the alignment letter and the name; the optional t accepts "{bmct name}" as well as
    // "{bmc name}", and the lazy name leaves trailing spaces out.
    static const QRegularExpression pattern(QStringLiteral("^\\{\\s*bm([clr])t?\\s+([^{}]*?)\\s*\\}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The scanner of the document model reads the stored RTF form, in which the
// text's own braces and backslashes are escaped.
QString RtfForm(QStringView plainMarkup)
{
    QString inner = plainMarkup.mid(1, plainMarkup.size() - 2).toString();
    // Backslashes are doubled before braces are escaped, because the other order would double the
    // backslashes just added: "{link a\b}" becomes "\{link a\\b\}".
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'{', QStringLiteral("\\{"));
    inner.replace(u'}', QStringLiteral("\\}"));
    return QStringLiteral("\\{") + inner + QStringLiteral("\\}");
}

QList<TMarkup> FindMarkups(const QString &text)
{
    QList<TMarkup> found;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        // The first closing brace ends the candidate, so markup cannot nest, and a brace in the
        // markup's own text ends it early.
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        // Markup starts with a keyword; most braces in a text start none.
        qsizetype first = open + 1;
        while (first < close && text.at(first) == u' ')
            ++first;
        // Only spaces are skipped before the keyword; its first letter, lowercased, must be k, b
        // or l before any pattern is tried.
        const char16_t lead = first < close ? text.at(first).toLower().unicode() : 0;
        if (lead != u'k' && lead != u'b' && lead != u'l') {
            // Retrying from the next character lets a brace inside the rejected span start markup:
            // in "{x {link 5}}" the scan fails at 0 and then finds the markup at 3.
            from = open + 1;
            continue;
        }
        const QString candidate = text.mid(open, close - open + 1);
        TMarkup markup;
        markup.start = int(open);
        markup.end = int(close + 1);
        bool matched = true;
        if (lead == u'k' && KeepnPattern().match(candidate).hasMatch()) {
            markup.kind = TMarkupKind::Keepn;
        } else if (const QRegularExpressionMatch picture =
                       lead == u'b' ? PicturePattern().match(candidate) : QRegularExpressionMatch();
                   picture.hasMatch()) {
            markup.kind = TMarkupKind::Picture;
            markup.pictureAlign = picture.captured(1).at(0).toLower();
            markup.picture = picture.captured(2);
        } else if (lead == u'l') {
            TLinkInfo info;
            // A candidate counts as a link only when the model's scanner reports a link and finds
            // a target in it; anything else starting with l stays plain text.
            matched = RecognizeLinkMarkup(RtfForm(candidate), info) == TMarkupResult::Link && info.Found();
            markup.link = info;
        } else {
            matched = false;
        }
        if (matched) {
            found.append(markup);
            // After a match the search resumes behind it, so markups never overlap and come out in
            // text order, which WriteBlock relies on.
            from = close + 1;
        } else {
            from = open + 1;
        }
    }
    return found;
}

bool IsHotSpotFormat(const QTextCharFormat &format)
{
    return format.fontStrikeOut() || format.underlineStyle() != QTextCharFormat::NoUnderline ||
           format.fontUnderline();
}

// The hot spot is the run of struck-out (jump) or underlined (popup) text
// right in front of the markup; links made without that formatting take the
// word in front of them.
void FindHotSpot(TMarkup &markup, const QList<TPiece> &pieces, const QString &text, int lowerBound)
{
    int start = markup.start;
    bool popup = false;
    bool formatted = false;
    // Walks the fragments backwards from the markup. Each adjacent struck or underlined fragment
    // moves the start back to its own start; a gap or an unformatted fragment ends the run.
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const TPiece &piece = pieces.at(i);
        if (piece.start >= start)
            continue;
        if (piece.start + piece.length < start || !IsHotSpotFormat(piece.format))
            break;
        if (!formatted) {
            // The fragment nearest the markup decides the kind: struck out makes a jump, and
            // underlined only makes a popup.
            popup = !piece.format.fontStrikeOut();
            formatted = true;
        }
        // The start never reaches back past the previous markup's end, so two links in a row do
        // not share text.
        start = qMax(piece.start, lowerBound);
        if (start == lowerBound)
            break;
    }
    // Unformatted links take the word before them: in "see Index{link 5}" the hot spot starts at
    // 4. When a space or an object character comes right before the markup, start stays at
    // markup.start, which means there is no hot spot.
    if (!formatted) {
        while (start > lowerBound && !text.at(start - 1).isSpace() &&
               text.at(start - 1) != QChar::ObjectReplacementCharacter)
            --start;
    }
    markup.hotStart = start;
    markup.popup = popup;
}

QString Number(double value)
{
    // Keeps two decimals, then drops trailing zeros and the dot: 12.50 gives "12.5" and 3.00 gives
    // "3".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString ColorOf(const QBrush &brush)
{
    // Gives "#rrggbb"; the brush's alpha is dropped.
    return brush.color().name(QColor::HexRgb);
}

bool IsWebAddress(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp|mailto):"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Only http, https, ftp and mailto are accepted, and the whole address must also parse as a
    // valid URL.
    return scheme.match(address).hasMatch() && QUrl(address).isValid();
}

// The address inside ExecFile("..."); empty when the markup holds none.
QString ExecFileAddress(const QString &target)
{
    // Takes the first double-quoted argument, trimmed; an unquoted argument, or none at all, gives
    // an empty result.
    static const QRegularExpression pattern(QStringLiteral("ExecFile\\s*\\(\\s*\"([^\"]*)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(target);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// Holds the state of one document (the open list, the header-to-body switch, the tag cache keyed
// by that document's format indices and the problems found), so each writer serves a single Write
// call.
class TWriter
{
public:
    TWriter(THtmlTargets &targets, const TTopicHtmlStyle &style)
        : m_targets(targets)
        , m_style(style)
    {}

    TTopicHtml Write(const QTextDocument &document);

private:
    void WriteFrame(QTextFrame *frame, QString *&out, bool root);
    void WriteTable(QTextTable *table, QString &out);
    void WriteBlock(const QTextBlock &block, QString &out);
    QString BlockStyle(const QTextBlockFormat &format) const;
    QString Styled(const QString &text, const QTextCharFormat &format, int formatIndex, bool hotSpot);
    // The tags around text of a format, made once per format of a document.
    const std::pair<QString, QString> &Tags(const QTextCharFormat &format, int formatIndex, bool hotSpot);
    QString Image(const QTextImageFormat &format, const QTextDocument *document);
    QString Picture(const TMarkup &markup);
    // The opening tag of the link, or empty when it cannot be one.
    QString OpenLink(const TMarkup &markup);
    void OpenList(QTextList *list, QString &out);
    void CloseList(QString &out);
    void Problem(const QString &message);

    THtmlTargets &m_targets;
    const TTopicHtmlStyle &m_style;
    QStringList m_problems;
    // The list whose <ol> or <ul> is open in the output, or null when none is open.
    QTextList *m_list = nullptr;
    QString *m_keepnSwitch = nullptr; // the body, while the header is written
    const QTextDocument *m_document = nullptr;
    // Format 7 as plain text has key 14 and inside a hot spot key 15, because hot spots leave out
    // colour, underline and strike-out.
    QHash<int, std::pair<QString, QString>> m_tags; // format index * 2 + hot spot
};

void TWriter::Problem(const QString &message)
{
    // Each message is kept once, however many links or pictures repeat it.
    if (!m_problems.contains(message))
        m_problems.append(message);
}

TTopicHtml TWriter::Write(const QTextDocument &document)
{
    m_document = &document;
    TTopicHtml result;
    QTextFrame *root = document.rootFrame();
    bool hasKeepn = false;
    // Scans only the top-level paragraphs of the root frame, since WriteFrame switches only there;
    // frame entries give an invalid block and are skipped. The cheap substring test spares
    // FindMarkups for most paragraphs.
    for (QTextFrame::iterator it = root->begin(); !it.atEnd() && !hasKeepn; ++it) {
        const QTextBlock block = it.currentBlock();
        if (block.isValid() && block.text().contains(QLatin1String("keepn"), Qt::CaseInsensitive)) {
            for (const TMarkup &markup : FindMarkups(block.text()))
                hasKeepn = hasKeepn || markup.kind == TMarkupKind::Keepn;
        }
    }
    QString *out = &result.body;
    // With a {keepn}, writing starts in the header and WriteFrame moves to the body at the first
    // such paragraph; without one, everything goes into the body.
    if (hasKeepn) {
        out = &result.header;
        m_keepnSwitch = &result.body;
    }
    WriteFrame(root, out, true);
    // Closes a list still open after the last paragraph, in whichever string writing ended.
    CloseList(*out);
    result.problems = m_problems;
    return result;
}

// out is a reference to the pointer, so a header-to-body switch made in the root frame carries on
// for the caller; nested frames get a copy and cannot move it.
void TWriter::WriteFrame(QTextFrame *frame, QString *&out, bool root)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            // An open list never spans a frame or a table: it is closed before the child, and
            // again after it for any list opened inside.
            CloseList(*out);
            if (QTextTable *table = qobject_cast<QTextTable *>(child)) {
                WriteTable(table, *out);
            } else {
                out->append(QLatin1String("<div>"));
                // A copy, so a nested frame cannot move its caller's output.
                QString *inner = out;
                WriteFrame(child, inner, false);
                CloseList(*out);
                out->append(QLatin1String("</div>\n"));
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        // Only top-level paragraphs switch, and only the first {keepn} does, because m_keepnSwitch
        // is cleared after it.
        if (root && m_keepnSwitch && block.text().contains(QLatin1String("keepn"), Qt::CaseInsensitive)) {
            const QList<TMarkup> markups = FindMarkups(block.text());
            const bool keepn = std::any_of(markups.begin(), markups.end(),
                                           [](const TMarkup &m) { return m.kind == TMarkupKind::Keepn; });
            if (keepn) {
                // The open list is closed in the header before the switch, so its closing tag does
                // not land in the body. The {keepn} paragraph itself, with any text beside the
                // markup, is written to the body.
                CloseList(*out);
                out = m_keepnSwitch;
                m_keepnSwitch = nullptr;
            }
        }
        WriteBlock(block, *out);
    }
}

void TWriter::WriteTable(QTextTable *table, QString &out)
{
    const QTextTableFormat format = table->format();
    QString style;
    // Only a set background gives the table a style attribute.
    if (format.background().style() != Qt::NoBrush)
        style += QStringLiteral("background-color:%1;").arg(ColorOf(format.background()));
    out.append(style.isEmpty() ? QStringLiteral("<table>\n")
                               : QStringLiteral("<table style=\"%1\">\n").arg(style));
    for (int row = 0; row < table->rows(); ++row) {
        out.append(QLatin1String("<tr>"));
        for (int column = 0; column < table->columns(); ++column) {
            // For a position covered by a span, cellAt returns the spanning cell, whose own row or
            // column then differs, so each cell is written once, at its top-left position.
            const QTextTableCell cell = table->cellAt(row, column);
            if (!cell.isValid() || cell.row() != row || cell.column() != column)
                continue; // covered by a spanning cell
            out.append(QLatin1String("<td"));
            if (cell.rowSpan() > 1)
                out.append(QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan()));
            if (cell.columnSpan() > 1)
                out.append(QStringLiteral(" colspan=\"%1\"").arg(cell.columnSpan()));
            const QTextCharFormat cellFormat = cell.format();
            if (cellFormat.background().style() != Qt::NoBrush)
                out.append(
                    QStringLiteral(" style=\"background-color:%1\"").arg(ColorOf(cellFormat.background())));
            out.append(u'>');
            // The cell starts with no open list and closes its own before </td>, so list tags
            // never cross the cell's boundary; the outer list state is restored afterwards.
            QTextList *outerList = m_list;
            m_list = nullptr;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame *child = it.currentFrame()) {
                    CloseList(out);
                    if (QTextTable *inner = qobject_cast<QTextTable *>(child)) {
                        WriteTable(inner, out);
                    } else {
                        // WriteFrame needs a pointer it may move; inside a cell it never moves,
                        // because root is false.
                        QString *target = &out;
                        WriteFrame(child, target, false);
                    }
                } else if (it.currentBlock().isValid()) {
                    WriteBlock(it.currentBlock(), out);
                }
            }
            CloseList(out);
            m_list = outerList;
            out.append(QLatin1String("</td>"));
        }
        out.append(QLatin1String("</tr>\n"));
    }
    out.append(QLatin1String("</table>\n"));
}

void TWriter::OpenList(QTextList *list, QString &out)
{
    // Consecutive items of one list share its tag. A block of another list, or of none, closes the
    // open one first, so only one list is open at a time and lists are written one after another.
    if (list == m_list)
        return;
    CloseList(out);
    if (!list)
        return;
    m_list = list;
    const QTextListFormat format = list->format();
    QString type;
    bool ordered = true;
    // Numbered, lettered and roman styles give <ol>; circle and square give <ul> with that type;
    // any other style gives a plain <ul>.
    switch (format.style()) {
    case QTextListFormat::ListDecimal:
        type = QStringLiteral("decimal");
        break;
    case QTextListFormat::ListLowerAlpha:
        type = QStringLiteral("lower-alpha");
        break;
    case QTextListFormat::ListUpperAlpha:
        type = QStringLiteral("upper-alpha");
        break;
    case QTextListFormat::ListLowerRoman:
        type = QStringLiteral("lower-roman");
        break;
    case QTextListFormat::ListUpperRoman:
        type = QStringLiteral("upper-roman");
        break;
    case QTextListFormat::ListCircle:
        type = QStringLiteral("circle");
        ordered = false;
        break;
    case QTextListFormat::ListSquare:
        type = QStringLiteral("square");
        ordered = false;
        break;
    default:
        ordered = false;
        break;
    }
    out.append(ordered ? QLatin1String("<ol") : QLatin1String("<ul"));
    if (!type.isEmpty())
        out.append(QStringLiteral(" style=\"list-style-type:%1\"").arg(type));
    out.append(QLatin1String(">\n"));
}

void TWriter::CloseList(QString &out)
{
    if (!m_list)
        return;
    // Recomputes ordered with the same style test as OpenList, so the closing tag matches the
    // opening one; the two must be kept in step.
    const QTextListFormat::Style style = m_list->format().style();
    const bool ordered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
                         style == QTextListFormat::ListUpperAlpha ||
                         style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman;
    out.append(ordered ? QLatin1String("</ol>\n") : QLatin1String("</ul>\n"));
    m_list = nullptr;
}

QString TWriter::BlockStyle(const QTextBlockFormat &format) const
{
    QString style;
    // Left alignment is the default and adds nothing.
    switch (format.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        style += QLatin1String("text-align:right;");
        break;
    case Qt::AlignHCenter:
        style += QLatin1String("text-align:center;");
        break;
    case Qt::AlignJustify:
        style += QLatin1String("text-align:justify;");
        break;
    default:
        break;
    }
    // Zero values are left out; a left margin of 12.5 gives "margin-left:12.5px;".
    const auto length = [&](const char *property, double pixels) {
        if (pixels != 0)
            style += QLatin1String(property) + u':' + Number(pixels) + QLatin1String("px;");
    };
    length("margin-left", format.leftMargin());
    length("margin-right", format.rightMargin());
    length("text-indent", format.textIndent());
    length("margin-top", format.topMargin());
    length("margin-bottom", format.bottomMargin());
    return style;
}

void TWriter::WriteBlock(const QTextBlock &block, QString &out)
{
    const QString text = block.text();
    QList<TPiece> pieces;
    // Fragment offsets are made relative to the block so they match the positions FindMarkups
    // returns in block.text().
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid())
            pieces.append({fragment.position() - block.position(), fragment.length(), fragment.charFormat(),
                           fragment.charFormatIndex()});
    }
    QList<TMarkup> markups = FindMarkups(text);
    // A link's hot spot may not reach back past the end of the markup before it, of whatever kind.
    int lowerBound = 0;
    for (TMarkup &markup : markups) {
        if (markup.kind == TMarkupKind::Link)
            FindHotSpot(markup, pieces, text, lowerBound);
        lowerBound = markup.end;
    }

    // A paragraph that holds nothing but "{keepn}" only marks where the
    // header ends.
    bool onlyKeepn = !markups.isEmpty();
    {
        // onlyKeepn stays true only when every markup is {keepn}, they follow each other from
        // offset 0 without gaps, and they end at the text's end: "{keepn}" is skipped, while
        // "Title {keepn}" is written.
        int at = 0;
        for (const TMarkup &markup : markups) {
            onlyKeepn = onlyKeepn && markup.kind == TMarkupKind::Keepn && markup.start == at;
            at = markup.end;
        }
        onlyKeepn = onlyKeepn && at == text.size();
    }
    if (onlyKeepn)
        return;

    QString content;
    // Text runs that the markup cut apart but that look the same are written
    // as one, so a page does not repeat a style for every piece.
    QString pendingText;
    QTextCharFormat pendingFormat;
    int pendingIndex = -1;
    bool pendingHot = false;
    // Writes the gathered run with its style and empties it; it is called before anything that is
    // not plain text, so output order follows the text.
    const auto flush = [&] {
        if (!pendingText.isEmpty())
            content.append(Styled(pendingText, pendingFormat, pendingIndex, pendingHot));
        pendingText.clear();
    };
    int markupIndex = 0;
    int openLink = -1;
    bool anchorOpen = false;
    // Opens, closes or switches the anchor when the link of the current run changes. A link that
    // OpenLink rejects leaves its hot spot as plain text, and because openLink is still set, the
    // same link is not tried again in this paragraph.
    const auto setLink = [&](int link) {
        if (link == openLink)
            return;
        flush();
        if (anchorOpen)
            content.append(QLatin1String("</a>"));
        anchorOpen = false;
        openLink = link;
        if (link >= 0) {
            const QString tag = OpenLink(markups.at(link));
            if (!tag.isEmpty()) {
                content.append(tag);
                anchorOpen = true;
            }
        }
    };
    // For an unformatted "see Index{link 5}", there is one fragment [0,17), the markup spans 9 to
    // 17 and the hot spot starts at 4: "see " is written plain, "Index" goes inside the anchor,
    // and the markup's own characters are dropped.
    for (const TPiece &piece : pieces) {
        int at = piece.start;
        const int pieceEnd = piece.start + piece.length;
        while (at < pieceEnd) {
            // Markups behind the current position are finished; since markups are in text order,
            // the index only moves forward.
            while (markupIndex < markups.size() && markups.at(markupIndex).end <= at)
                ++markupIndex;
            int until = pieceEnd;
            int link = -1;
            bool inMarkup = false;
            if (markupIndex < markups.size()) {
                const TMarkup &next = markups.at(markupIndex);
                if (at >= next.start) {
                    inMarkup = true;
                    until = qMin(until, next.end);
                } else if (next.kind == TMarkupKind::Link && at >= next.hotStart) {
                    link = markupIndex;
                    until = qMin(until, next.start);
                } else {
                    // Text before the next hot spot or markup stops where that begins, so no run
                    // crosses a boundary.
                    until = qMin(until, next.kind == TMarkupKind::Link ? qMin(next.hotStart, next.start)
                                                                       : next.start);
                }
            }
            setLink(link);
            if (inMarkup) {
                const TMarkup &markup = markups.at(markupIndex);
                // A markup's text is never written; a picture is written once, by the fragment
                // that holds its first character.
                if (markup.kind == TMarkupKind::Picture && at == markup.start) {
                    flush();
                    content.append(Picture(markup));
                }
            } else if (piece.format.isImageFormat()) {
                flush();
                content.append(Image(piece.format.toImageFormat(), block.document()));
            } else if (piece.format.objectType() != QTextFormat::NoObject ||
                       piece.format.boolProperty(RtfFormat::PropHidden)) {
                // Kept groups the engine cannot show, and hidden text.
            } else {
                // A new run starts only when both the format index and the format differ, or when
                // the run enters or leaves a hot spot; equal formats with different indices still
                // merge.
                if (!pendingText.isEmpty() &&
                    ((pendingIndex != piece.formatIndex && pendingFormat != piece.format) ||
                     pendingHot != (link >= 0)))
                    flush();
                pendingFormat = piece.format;
                pendingIndex = piece.formatIndex;
                pendingHot = link >= 0;
                pendingText.append(QStringView(text).mid(at, until - at));
            }
            at = until;
        }
    }
    // The last run is written before the anchor around it is closed.
    flush();
    setLink(-1);

    QTextList *list = block.textList();
    OpenList(list, out);
    const QString style = BlockStyle(block.blockFormat());
    // List items become <li> inside the list that OpenList keeps open; other paragraphs become
    // <p>.
    const QLatin1String tag = list ? QLatin1String("li") : QLatin1String("p");
    out.append(u'<' + tag);
    if (!style.isEmpty())
        out.append(QStringLiteral(" style=\"%1\"").arg(style));
    out.append(u'>');
    out.append(content);
    out.append(QLatin1String("</") + tag + QLatin1String(">\n"));
}

QString TWriter::Styled(const QString &text, const QTextCharFormat &format, int formatIndex, bool hotSpot)
{
    if (text.isEmpty())
        return {};
    const std::pair<QString, QString> &tags = Tags(format, formatIndex, hotSpot);
    QString escaped = HtmlEscaped(text);
    // Soft line breaks inside a paragraph (U+2028) become <br> after escaping, so the tag itself
    // is not escaped.
    escaped.replace(QChar(QChar::LineSeparator), QLatin1String("<br>"));
    return tags.first + escaped + tags.second;
}

const std::pair<QString, QString> &TWriter::Tags(const QTextCharFormat &format, int formatIndex, bool hotSpot)
{
    // A fragment without a format index (-1) is never cached.
    const int key = formatIndex * 2 + (hotSpot ? 1 : 0);
    if (formatIndex >= 0) {
        if (const auto known = m_tags.constFind(key); known != m_tags.constEnd())
            return *known;
    }
    QString css;
    const QString family = format.fontFamilies().toStringList().value(0);
    // Family and size are written only where they differ from the page defaults in m_style; the
    // family comparison ignores case.
    if (!family.isEmpty() && family.compare(m_style.fontFamily, Qt::CaseInsensitive) != 0)
        css += QLatin1String("font-family:") + CssFontFamily(family) + u';';
    const double size = format.fontPointSize();
    if (size > 0 && size != m_style.fontPointSize)
        css += QLatin1String("font-size:") + Number(size) + QLatin1String("pt;");
    // In a hot spot, the text's colour, underline and strike-out are left out; the strike or
    // underline only marked the text as a link (see FindHotSpot).
    if (!hotSpot && format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        css += QLatin1String("color:") + ColorOf(format.foreground()) + u';';
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        css += QLatin1String("background-color:") + ColorOf(format.background()) + u';';

    QString open;
    QString close;
    const auto wrap = [&](const char *tag) {
        open += u'<' + QLatin1String(tag) + u'>';
        close.prepend(QLatin1String("</") + QLatin1String(tag) + u'>');
    };
    // The span is outermost and the other tags nest inside it in order, while close is built in
    // reverse: coloured bold italic gives "<span ...><b><i>" and "</i></b></span>".
    if (!css.isEmpty()) {
        open += QStringLiteral("<span style=\"%1\">").arg(css);
        close = QStringLiteral("</span>");
    }
    // Weights from DemiBold up count as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        wrap("b");
    if (format.fontItalic())
        wrap("i");
    if (!hotSpot && (format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline))
        wrap("u");
    if (!hotSpot && format.fontStrikeOut())
        wrap("s");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        wrap("sup");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        wrap("sub");
    if (formatIndex < 0) {
        // Results for unindexed formats are kept in a per-thread slot; the reference stays valid
        // only until the next such call on that thread, and Styled uses it at once.
        static thread_local std::pair<QString, QString> uncached;
        uncached = {open, close};
        return uncached;
    }
    return *m_tags.insert(key, {open, close});
}

QString TWriter::Image(const QTextImageFormat &format, const QTextDocument *document)
{
    const QString name = format.name();
    // The picture is looked up in the document's image resources under its name; a missing or
    // unreadable one writes nothing.
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
    QImage image = resource.value<QImage>();
    if (image.isNull())
        return {};
    // The targets decide where the picture is stored and return its path; an empty path writes
    // nothing.
    const QString file = m_targets.EmbeddedPicture(name, image);
    if (file.isEmpty())
        return {};
    QString size;
    // Width and height are given only when set, rounded to whole pixels.
    if (format.width() > 0)
        size += QStringLiteral(" width=\"%1\"").arg(qRound(format.width()));
    if (format.height() > 0)
        size += QStringLiteral(" height=\"%1\"").arg(qRound(format.height()));
    return QStringLiteral("<img src=\"%1\" alt=\"\"%2>").arg(HtmlEscaped(file), size);
}

QString TWriter::Picture(const TMarkup &markup)
{
    QString problem;
    // An unknown picture is reported with the message the targets give and is left out of the
    // page; centred pictures get no class, left and right ones get "left" or "right".
    const QString file = m_targets.NamedPicture(markup.picture, problem);
    if (file.isEmpty()) {
        Problem(problem);
        return {};
    }
    const QString cls = markup.pictureAlign == u'l'   ? QStringLiteral(" class=\"left\"")
                        : markup.pictureAlign == u'r' ? QStringLiteral(" class=\"right\"")
                                                      : QString();
    return QStringLiteral("<img src=\"%1\" alt=\"%2\"%3>")
        .arg(HtmlEscaped(file), HtmlEscaped(markup.picture), cls);
}

QString TWriter::OpenLink(const TMarkup &markup)
{
    const TLinkInfo &link = markup.link;
    QString target = link.target;
    // A window name after ">" chooses a help window; a page has only one.
    const auto withoutWindow = [](const QString &value) {
        const qsizetype window = value.indexOf(u'>');
        return (window < 0 ? value : value.left(window)).trimmed();
    };
    QString href;
    switch (link.type) {
    case ltNormal: {
        const QString written = withoutWindow(target);
        // A normal link names a topic by number; text that is not a number, or names no page,
        // gives a broken-link problem.
        const std::optional<int32_t> number = TryStrToInt(written);
        href = number ? m_targets.TopicPage(*number) : QString();
        if (href.isEmpty()) {
            Problem(HelpCompilerStrings::BrokenLink().arg(written));
            return {};
        }
        break;
    }
    case ltTarget: {
        const QString context = withoutWindow(target);
        href = m_targets.ContextPage(context);
        if (href.isEmpty()) {
            Problem(HelpCompilerStrings::UnknownLinkTarget().arg(context));
            return {};
        }
        break;
    }
    case ltInternet: {
        // Internet links are ExecFile macros; only a web address with one of the accepted schemes
        // becomes a link.
        href = ExecFileAddress(target);
        if (href.isEmpty()) {
            Problem(HelpCompilerStrings::MacroLink().arg(target.trimmed()));
            return {};
        }
        if (!IsWebAddress(href)) {
            Problem(HelpCompilerStrings::UnsafeWebLink().arg(href));
            return {};
        }
        break;
    }
    case ltDelphiObject:
    case ltDelphiProperty:
    case ltDelphiMethod:
    case ltDelphiEvent:
    case ltDelphiType: {
        // Links into the class library's documentation go to a web search
        // of it, as the editor writes them when asked for web links.
        const QString name = withoutWindow(target);
        // The name is percent-encoded before it fills the search format, so spaces and quotes
        // cannot break the address.
        href = QMLinkMarkup::FillFormat(QMLinkMarkup::WebSearchFormat(),
                                        {QString::fromLatin1(QUrl::toPercentEncoding(name))});
        break;
    }
    default:
        // A target starting with "!" is reported as a macro, and anything else as a link into
        // another help file; neither becomes an anchor.
        if (target.trimmed().startsWith(u'!'))
            Problem(HelpCompilerStrings::MacroLink().arg(target.trimmed()));
        else
            Problem(HelpCompilerStrings::OtherHelpFileLink().arg(target.trimmed()));
        return {};
    }
    QString cls;
    // Popup links get the class "popup" unless the style asks to convert them; "plain" and
    // "underline" follow the link's own style.
    if (markup.popup && !m_style.convertPopupLinks)
        cls = QStringLiteral("popup");
    if (link.style == ltsNone)
        cls += cls.isEmpty() ? QStringLiteral("plain") : QStringLiteral(" plain");
    else if (link.style == ltsUnderline)
        cls += cls.isEmpty() ? QStringLiteral("underline") : QStringLiteral(" underline");
    // Links that are neither topic nor context links open in a new window, and noopener keeps the
    // opened page from reaching back through window.opener.
    const bool external = link.type != ltNormal && link.type != ltTarget;
    QString tag = QStringLiteral("<a href=\"%1\"").arg(HtmlEscaped(href));
    if (!cls.isEmpty())
        tag += QStringLiteral(" class=\"%1\"").arg(cls);
    if (external)
        tag += QLatin1String(" target=\"_blank\" rel=\"noopener\"");
    return tag + u'>';
}

} // namespace

QString CssFontFamily(const QString &face)
{
    QString name = face;
    // Characters that could end the quoted name or the style attribute are removed before the name
    // is quoted.
    name.removeIf([](QChar c) {
        return c == u'"' || c == u'\'' || c == u'\\' || c == u';' || c == u'<' || c == u'>' || c == u'{' ||
               c == u'}' || c.unicode() < 0x20;
    });
    name = name.trimmed();
    const QString lower = name.toLower();
    QString generic = QStringLiteral("sans-serif");
    // The generic family follows the name: "Plain Mono" gives "'Plain Mono',monospace", "Old Sans
    // Serif" stays sans-serif although it contains "serif", and a name emptied by the stripping
    // gives the generic family alone.
    if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("mono")) ||
        lower.contains(QLatin1String("consol")) || lower.contains(QLatin1String("fixed")))
        generic = QStringLiteral("monospace");
    else if (!lower.contains(QLatin1String("sans")) &&
             (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("roman")) ||
              lower.contains(QLatin1String("serif")) || lower.contains(QLatin1String("georgia"))))
        generic = QStringLiteral("serif");
    if (name.isEmpty())
        return generic;
    return u'\'' + name + QLatin1String("',") + generic;
}

TTopicHtml TopicToHtml(const QTextDocument &document, THtmlTargets &targets, const TTopicHtmlStyle &style)
{
    // A fresh writer for each document, since its tag cache is keyed by that document's format
    // indices.
    TWriter writer(targets, style);
    return writer.Write(document);
}
