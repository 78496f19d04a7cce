/*
 * Builds the comparison page. Html classifies the rows with TTopicComparison, writes the counts
 * and the topic table, then writes one section per topic whose status is not csSame. Each
 * section's texts go through MarkTexts, which runs the caller's TDiff character by character and
 * turns its entries into per-character kinds that Marked wraps in spans. All text content passes
 * through AppendEscaped, either by way of EscapeText or, for shown names, after
 * ProjectText::Escaped. The class names that KindClass and StatusClass return are the selectors
 * the embedded style colours.
 */
#include "diff/DiffReport.h"

#include "diff/Diff.h"
#include "diff/ProjectText.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"

#include <vector>

namespace DiffReport {

namespace {

// Gives the span class of an edit kind; ekSame gets the empty string, and Marked never opens a
// span for it.
const char *KindClass(TDiffEditKind kind)
{
    switch (kind) {
    case ekAdded:
        return "added";
    case ekRemoved:
        return "removed";
    case ekChanged:
        return "changed";
    case ekSame:
        break;
    }
    return "";
}

// Gives the row and count class of a status; each returned name has a rule in Style that sets its
// colour.
const char *StatusClass(TTopicCompareStatus status)
{
    switch (status) {
    case csDifferent:
        return "different";
    case csSame:
        return "same";
    case csSameText:
        return "sametext";
    case csNew:
        return "new";
    case csDeleted:
        return "deleted";
    }
    return "";
}

void AppendEscaped(QString &out, QChar c)
{
    // Replaces the four markup characters with entities, so a title such as a<b&c is written as
    // a&lt;b&amp;c and shows as typed.
    switch (c.unicode()) {
    case u'&':
        out += QStringLiteral("&amp;");
        return;
    case u'<':
        out += QStringLiteral("&lt;");
        return;
    case u'>':
        out += QStringLiteral("&gt;");
        return;
    case u'"':
        out += QStringLiteral("&quot;");
        return;
    default:
        break;
    }
    // A raw control character is a parse error the browser may drop; as a
    // reference it stays in the text.
    if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7F)
        out += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
    else
        out += c;
}

// Needs kinds to hold at least one entry per character of text. A span opens only where the kind
// changes, so "abcd" with kinds same, added, added, removed gives a<span
// class="added">bc</span><span class="removed">d</span>.
QString Marked(const QString &text, const std::vector<TDiffEditKind> &kinds)
{
    QString out;
    // Reserves an eighth extra for tags and entities; the string still grows past that if needed.
    out.reserve(text.size() + text.size() / 8);
    // The kind of the span currently open; ekSame means none is open.
    TDiffEditKind open = ekSame;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const TDiffEditKind kind = kinds[std::size_t(i)];
        if (kind != open) {
            if (open != ekSame)
                out += QStringLiteral("</span>");
            if (kind != ekSame)
                out += QStringLiteral("<span class=\"%1\">").arg(QLatin1String(KindClass(kind)));
            open = kind;
        }
        AppendEscaped(out, text.at(i));
    }
    // Closes a span still open when the text ends on a differing character.
    if (open != ekSame)
        out += QStringLiteral("</span>");
    return out;
}

// Titles and file names are shown, not kept: control characters become
// visible escapes instead of references.
QString ShownText(const QString &text)
{
    return EscapeText(ProjectText::Escaped(text));
}

// The selectors .different to .deleted match StatusClass, and span.added, span.removed and
// span.changed match KindClass. A section lays its two text boxes side by side, and a history box
// that is the section's only div moves to the second column.
const char *const Style = R"(
body { font-family: sans-serif; margin: 1.5em; color: #000; background: #fff; }
h1 { font-size: 1.3em; }
h1 code, h2 code { font-size: 1em; }
.counts span { display: inline-block; margin-right: 1.5em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #c0c0c0; padding: 2px 8px; text-align: left; }
.different { color: #ff0000; }
.same { color: #000000; }
.sametext { color: #808080; }
.new { color: #0000ff; }
.deleted { color: #808000; }
td a { color: inherit; }
section { display: grid; grid-template-columns: 1fr 1fr; gap: 0 1em; margin-top: 2em; }
section h2 { grid-column: 1 / 3; font-size: 1.1em; }
section .history:only-of-type { grid-column: 2; }
.original, .history { white-space: pre-wrap; font-family: monospace; border: 1px solid #c0c0c0;
  padding: 4px; overflow-wrap: anywhere; }
.original::before, .history::before { display: block; font: bold 0.9em sans-serif; margin-bottom: 4px; }
.original::before { content: "Original"; }
.history::before { content: "History"; }
span.added { background: #ffa500; }
span.removed { background: #ffff00; }
span.changed { background: #c0c0c0; }
)";

} // namespace

QString EscapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        AppendEscaped(out, c);
    return out;
}

TMarkedTexts MarkTexts(const QString &original, const QString &history, TDiff &diff)
{
    // Every character starts as ekSame, so equal texts, or a comparison that CompareChars reports
    // as failed, come out with no spans at all.
    std::vector<TDiffEditKind> kindsO(std::size_t(original.size()), ekSame);
    std::vector<TDiffEditKind> kindsH(std::size_t(history.size()), ekSame);
    if (original != history && diff.CompareChars(original, history)) {
        // Removed and changed entries point at an original character through Index1, and added and
        // changed ones at a history character through Index2, so a changed entry marks both sides.
        for (const TDiffEntry &entry : diff.Entries()) {
            if (entry.Kind == ekRemoved || entry.Kind == ekChanged)
                kindsO[std::size_t(entry.Index1)] = entry.Kind;
            if (entry.Kind == ekAdded || entry.Kind == ekChanged)
                kindsH[std::size_t(entry.Index2)] = entry.Kind;
        }
        // Clears the diff's entries so the same TDiff can be passed in again for the next topic.
        diff.Reset();
    }
    return {Marked(original, kindsO), Marked(history, kindsH)};
}

QByteArray Html(const TQuillmarkDoc &original, const TQuillmarkDoc &history, const QString &originalName,
                const QString &historyName, TTopicMatchBy matchBy)
{
    TTopicComparison comparison(original, history);
    comparison.SetMatchBy(matchBy);
    // A row's index plus one numbers both its table link and its section id, so the rows must not
    // be reordered between the two loops.
    const std::vector<TTopicCompareRow> rows = comparison.Classify();
    const TTopicCompareCounts counts = TTopicComparison::Count(rows);

    QString page;
    page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    page += QStringLiteral("<title>Comparison of %1 with %2</title>\n")
                .arg(ShownText(originalName), ShownText(historyName));
    page += QStringLiteral("<style>") + QLatin1String(Style) + QStringLiteral("</style>\n</head>\n<body>\n");
    page +=
        QStringLiteral("<h1>Comparison of <code>%1</code> (Original) with <code>%2</code> (History)</h1>\n")
            .arg(ShownText(originalName), ShownText(historyName));

    page += QStringLiteral("<p class=\"counts\">");
    // Writes one span per status value from 0 to TopicCompareStatusCount - 1, its caption followed
    // directly by the count, as in New Topics: 3.
    for (int status = 0; status < TopicCompareStatusCount; ++status)
        page += QStringLiteral("<span class=\"%1\">%2</span>")
                    .arg(QLatin1String(StatusClass(TTopicCompareStatus(status))),
                         EscapeText(TTopicComparison::StatusBarText(TTopicCompareStatus(status)) +
                                    QString::number(counts[std::size_t(status)])));
    page += QStringLiteral("</p>\n");

    page += QStringLiteral(
        "<table>\n<thead><tr><th>ID</th><th>Title</th><th>Status</th></tr></thead>\n<tbody>\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TTopicCompareRow &row = rows[i];
        QString title = ShownText(row.Topic->Title());
        // Only rows that are not csSame get a section below, so only they link to one; the anchor
        // topic-N uses the same i + 1 as the section id.
        if (row.Status != csSame)
            title = QStringLiteral("<a href=\"#topic-%1\">%2</a>").arg(i + 1).arg(title);
        page += QStringLiteral("<tr class=\"%1\"><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                    .arg(QLatin1String(StatusClass(row.Status)),
                         TTopicComparison::FormatTopicID(row.Topic->TopicID()), title,
                         TTopicComparison::StatusName(row.Status));
    }
    page += QStringLiteral("</tbody>\n</table>\n");

    // One rich-text buffer and one TDiff serve every section in turn.
    TRichTextBuffer scratch;
    TDiff diff;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TTopicCompareRow &row = rows[i];
        if (row.Status == csSame)
            continue;
        page +=
            QStringLiteral("<section id=\"topic-%1\">\n<h2>%2 %3</h2>\n")
                .arg(i + 1)
                .arg(TTopicComparison::FormatTopicID(row.Topic->TopicID()), ShownText(row.Topic->Title()));
        // A deleted topic gets only a history box, which the style places in the right-hand
        // column.
        if (row.Status == csDeleted) {
            page += QStringLiteral("<div class=\"history\">%1</div>\n")
                        .arg(EscapeText(ProjectText::TopicPlainText(*row.Topic, scratch)));
        } else if (const TQMTopic *match = comparison.FindMatch(row.Topic)) {
            // With a match found, the row's topic gives the original side and the match gives the
            // history side, and both are marked.
            const TMarkedTexts marked = MarkTexts(ProjectText::TopicPlainText(*row.Topic, scratch),
                                                  ProjectText::TopicPlainText(*match, scratch), diff);
            page += QStringLiteral("<div class=\"original\">%1</div>\n<div class=\"history\">%2</div>\n")
                        .arg(marked.Original, marked.History);
        } else {
            // A topic with no match shows its plain text alone in an original box, unmarked.
            page += QStringLiteral("<div class=\"original\">%1</div>\n")
                        .arg(EscapeText(ProjectText::TopicPlainText(*row.Topic, scratch)));
        }
        page += QStringLiteral("</section>\n");
    }
    page += QStringLiteral("</body>\n</html>\n");
    // Encoded as UTF-8 to agree with the meta charset declared in the head.
    return page.toUtf8();
}

} // namespace DiffReport
