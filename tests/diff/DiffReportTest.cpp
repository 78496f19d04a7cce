// The HTML report: marks as the window sets them, escapes for everything
// markup would obey, the page's parts in the contract's order, and qmtool
// compare --html writing it whole or not at all.

#include "QmtoolProcess.h"
#include "QtPrinters.h"

#include "diff/Diff.h"
#include "diff/DiffReport.h"
#include "diff/DifferenceNavigator.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One marking case: the two input texts, then the HTML that MarkTexts is expected to produce for
// each side. All four are UTF-16 literals, read with QString::fromUtf16.
struct TMarkCase
{
    const char16_t *Original;
    const char16_t *History;
    const char16_t *MarkedOriginal;
    const char16_t *MarkedHistory;
};

// A character found only in History is wrapped as "added" on the History side. One found only in
// Original is wrapped as "removed" on the Original side. A run replaced by another run is wrapped
// as "changed" on both sides. For example, "kitten" against "knitting" gives an added n, e changed
// to i, and an added g. In the last case the literal is split after \x01 so that the b is not read
// as part of the hex escape. The control character comes out as the reference &#x1; inside the
// removed span.
const TMarkCase MarkCases[] = {
    {u"same", u"same", u"same", u"same"},
    {u"abc", u"xabc", u"abc", u"<span class=\"added\">x</span>abc"},
    {u"abcdef", u"abXYef", u"ab<span class=\"changed\">cd</span>ef",
     u"ab<span class=\"changed\">XY</span>ef"},
    {u"aab", u"ab", u"<span class=\"removed\">a</span>ab", u"ab"},
    {u"kitten", u"knitting", u"kitt<span class=\"changed\">e</span>n",
     u"k<span class=\"added\">n</span>itt<span class=\"changed\">i</span>n<span class=\"added\">g</span>"},
    // Markup in a text is text.
    {u"<b>&\"", u"<i>&\"", u"&lt;<span class=\"changed\">b</span>&gt;&amp;&quot;",
     u"&lt;<span class=\"changed\">i</span>&gt;&amp;&quot;"},
    {u"a\x01"
     u"b",
     u"ab", u"a<span class=\"removed\">&#x1;</span>b", u"ab"},
};

// A single TDiff serves every case, so each result must depend only on that case's two texts.
TEST(DiffReport, MarksEveryCharacterTheScriptDoesNotReportAsSame)
{
    TDiff diff;
    for (const TMarkCase &c : MarkCases) {
        const DiffReport::TMarkedTexts marked =
            DiffReport::MarkTexts(QString::fromUtf16(c.Original), QString::fromUtf16(c.History), diff);
        // The input text is streamed with each expectation so that a failure names its case.
        EXPECT_EQ(marked.Original, QString::fromUtf16(c.MarkedOriginal))
            << QString::fromUtf16(c.Original).toStdString();
        EXPECT_EQ(marked.History, QString::fromUtf16(c.MarkedHistory))
            << QString::fromUtf16(c.History).toStdString();
    }
}

// Builds a minimal RTF body as three strings: a header with a one-font table, a paragraph start
// using font 0 at size 20 followed by the text, and the closing brace. Within the text, \par
// separates the lines.
QStringList Rtf(const QString &paragraphs)
{
    return {u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"_s, u"\\pard\\f0\\fs20 "_s + paragraphs,
            u"}"_s};
}

// Appends a topic to the document with the given number as its ID, the title, and the paragraphs
// as its RTF text.
void AddTopic(TQuillmarkDoc &doc, int number, const QString &title, const QString &paragraphs)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    topic->Text()->AssignStrings(Rtf(paragraphs));
}

// Text content: the tags taken away and the references the report uses
// turned back into characters.
QString TextContent(QString html)
{
    // Removing everything from < to the next > is enough here, because the report escapes every <
    // that belongs to the text.
    html.remove(QRegularExpression(u"<[^>]*>"_s));
    // &amp; must be decoded last. Escaped text "&lt;" arrives as "&amp;lt;". Decoding &lt; first
    // leaves it untouched, and decoding &amp; then gives "&lt;". Decoding &amp; first would turn
    // it into "<".
    return html.replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// Topic 10 is identical on both sides. Topic 20 keeps its markup-laden title but its text differs
// by one "=". Topic 30 exists only in original, and topic 40 only in history.
class Report : public testing::Test
{
protected:
    void SetUp() override
    {
        AddTopic(original, 10, u"Same"_s, u"Unchanged"_s);
        // The \par gives the text two lines, and the raw < and && check that text content is
        // escaped as well as the title.
        AddTopic(original, 20, u"<script>alert(1)</script>"_s, u"if a < b && c\\par next"_s);
        AddTopic(original, 30, u"Fresh"_s, u"Only here"_s);
        AddTopic(history, 10, u"Same"_s, u"Unchanged"_s);
        AddTopic(history, 20, u"<script>alert(1)</script>"_s, u"if a <= b && c\\par next"_s);
        AddTopic(history, 40, u"Gone"_s, u"Only there"_s);
    }

    // Passed first to Html and to compare, so it is the side named new.qmp. history is the older
    // side.
    TQuillmarkDoc original;
    TQuillmarkDoc history;
};

TEST_F(Report, ListsEveryTopicAndShowsEachThatIsNotTheSame)
{
    // The second file name contains < and > to check that names in the header are escaped too.
    // Topics are paired by ID.
    const QString page = QString::fromUtf8(
        DiffReport::Html(original, history, u"new.qmp"_s, u"old <1>.qmp"_s, TTopicMatchBy::ID));

    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>"_s));
    EXPECT_TRUE(page.contains(u"<code>old &lt;1&gt;.qmp</code>"_s));
    // With this fixture, topic 20 is different, 10 is the same, 30 is new and 40 is deleted. No
    // topic falls under the identical-text count.
    EXPECT_TRUE(page.contains(
        u"<span class=\"different\">Different Topics: 1</span><span class=\"same\">Identical "
        u"Topics: 1</span><span class=\"sametext\">Identical Text Topics: 0</span><span "
        u"class=\"new\">New Topics: 1</span><span class=\"deleted\">Deleted Topics: 1</span>"_s));
    // Rows in compare's order; all but the same topic link to a section.
    EXPECT_TRUE(page.contains(
        u"<tr class=\"same\"><td>000010</td><td>Same</td><td>Same</td></tr>\n"
        u"<tr class=\"different\"><td>000020</td><td><a href=\"#topic-2\">&lt;script&gt;alert(1)"
        u"&lt;/script&gt;</a></td><td>Different</td></tr>\n"
        u"<tr class=\"new\"><td>000030</td><td><a href=\"#topic-3\">Fresh</a></td><td>New</td></tr>\n"
        u"<tr class=\"deleted\"><td>000040</td><td><a href=\"#topic-4\">Gone</a></td>"
        u"<td>Deleted</td></tr>"_s))
        << page.toStdString();
    // Sections are numbered by row position, so topic-1 would belong to topic 10. Because that
    // topic is identical, it gets no section.
    EXPECT_FALSE(page.contains(u"id=\"topic-1\""_s));
    const qsizetype pair = page.indexOf(u"<section id=\"topic-2\">"_s);
    // A topic present on one side only shows a single division, classed after the side it comes
    // from.
    const qsizetype fresh = page.indexOf(u"<section id=\"topic-3\">\n<h2>000030 Fresh</h2>\n"
                                         u"<div class=\"original\">Only here</div>\n</section>"_s);
    const qsizetype gone = page.indexOf(u"<section id=\"topic-4\">\n<h2>000040 Gone</h2>\n"
                                        u"<div class=\"history\">Only there</div>\n</section>"_s);
    // Comparing against 0 also fails when indexOf returns -1 because the section is missing.
    EXPECT_LT(0, pair);
    EXPECT_LT(pair, fresh);
    EXPECT_LT(fresh, gone);

    // The lazy match stops at the first </div>, since marked text holds spans but no divisions.
    // DotMatchesEverything lets the match cross the newline that \par produced.
    const QRegularExpression division(u"<div class=\"(original|history)\">(.*?)</div>"_s,
                                      QRegularExpression::DotMatchesEverythingOption);
    // The search starts at topic 20's section, so the first match is its Original division and the
    // second is the History division that follows it.
    const QRegularExpressionMatch first = division.match(page, pair);
    const QRegularExpressionMatch second = division.match(page, first.capturedEnd());
    EXPECT_EQ(first.captured(1), u"original"_s);
    EXPECT_EQ(TextContent(first.captured(2)), u"if a < b && c\nnext"_s);
    EXPECT_EQ(second.captured(1), u"history"_s);
    EXPECT_EQ(TextContent(second.captured(2)), u"if a <= b && c\nnext"_s);
    // The only mark is the "=" added after the escaped "<".
    EXPECT_TRUE(second.captured(2).contains(u"&lt;<span class=\"added\">=</span>"_s));

    // Self-contained and inert.
    EXPECT_FALSE(page.contains(u"<script"_s));
    // Along with the script check, these rule out anything the page would load from elsewhere: src
    // attributes, stylesheet links and CSS url() references.
    EXPECT_FALSE(page.contains(u"src="_s));
    EXPECT_FALSE(page.contains(u"<link"_s));
    EXPECT_FALSE(page.contains(u"url("_s));
}

TEST_F(Report, CompareWritesItBesideItsListing)
{
    QTemporaryDir dir;
    const QString originalPath = dir.filePath(u"new.qmp"_s);
    const QString historyPath = dir.filePath(u"old.qmp"_s);
    original.SaveToFile(originalPath);
    history.SaveToFile(historyPath);
    const QString out = dir.filePath(u"report.html"_s);

    // The run without --html gives the listing that the run with --html must reproduce on stdout.
    const QmtoolResult plain = RunQmtool({u"compare"_s, originalPath, historyPath});
    const QmtoolResult withReport = RunQmtool({u"compare"_s, originalPath, historyPath, u"--html"_s, out});
    EXPECT_EQ(withReport.exitCode, 0) << withReport.err.toStdString();
    EXPECT_EQ(withReport.out, plain.out);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must equal Html called with the same path strings as on the command line, because
    // those paths appear in the page.
    EXPECT_EQ(file.readAll(),
              DiffReport::Html(original, history, originalPath, historyPath, TTopicMatchBy::ID));

    // The parent folder does not exist, so the report cannot be written.
    const QString unwritable = dir.filePath(u"missing/report.html"_s);
    const QmtoolResult failed = RunQmtool({u"compare"_s, originalPath, historyPath, u"--html"_s, unwritable});
    EXPECT_EQ(failed.exitCode, 1);
    // On this failure, even the listing stays off stdout.
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.startsWith("qmtool: cannot write ")) << failed.err.toStdString();
}

// ---------------------------------------------------------------- stepping

TEST(DifferenceNavigator, FindsEachRunInBothViews)
{
    // "a", CR LF, "bc" against "xa", CR LF, "b": an addition at the start,
    // then a removal after the line break, which counts once in the views.
    const QString original = u"a\r\nbc"_s;
    const QString history = u"xa\r\nb"_s;
    TDiff diff;
    // CompareChars must succeed before its entries can be handed to the navigator.
    ASSERT_TRUE(diff.CompareChars(original, history));
    TDifferenceNavigator navigator;
    // Assign needs both texts, not only the entries, to turn text positions into view positions in
    // which CR LF counts as one.
    navigator.Assign(diff.Entries(), original, history);
    ASSERT_EQ(navigator.Count(), 2);
    // The placeholder of the addition stands first in the Original's view.
    EXPECT_EQ(navigator.At(0).OriginalViewStart, 0);
    // The added "x" has no character in Original, so a one-wide placeholder takes view positions 0
    // to 1 there. In History's view the "x" itself takes 0 to 1.
    EXPECT_EQ(navigator.At(0).OriginalViewEnd, 1);
    EXPECT_EQ(navigator.At(0).HistoryViewStart, 0);
    EXPECT_EQ(navigator.At(0).HistoryViewEnd, 1);
    // "c" sits at view position 4 after the placeholder, "a" and one break.
    EXPECT_EQ(navigator.At(1).OriginalViewStart, 4);
    EXPECT_EQ(navigator.At(1).OriginalViewEnd, 5);
    // In History's view, x, a and the break take positions 0 to 2 and b takes 3. The placeholder
    // for the removed "c" therefore also lands at 4 to 5.
    EXPECT_EQ(navigator.At(1).HistoryViewStart, 4);
    EXPECT_EQ(navigator.At(1).HistoryViewEnd, 5);

    // Before any step there is no current run. Next moves to 0, then 1, then returns false at the
    // end and leaves Current at 1. Previous returns to 0, then returns false and stays there.
    EXPECT_EQ(navigator.Current(), -1);
    EXPECT_TRUE(navigator.Next());
    EXPECT_TRUE(navigator.Next());
    EXPECT_FALSE(navigator.Next());
    EXPECT_EQ(navigator.Current(), 1);
    EXPECT_TRUE(navigator.Previous());
    EXPECT_FALSE(navigator.Previous());
    EXPECT_EQ(navigator.Current(), 0);
}

TEST(DifferenceNavigator, FindsTheNextRowWithDifferences)
{
    const auto odd = [](int row) { return row % 2 == 1; };
    // FindRow searches past the start row, excluding it, in the given direction within 0 to
    // count-1. From 1 going forward the next odd row is 3, and from 5 there is none. Going back
    // from 3 it finds 1, while from 1 only row 0 remains, and 0 is even. A start of -1 going
    // forward begins the search at row 0.
    EXPECT_EQ(TDifferenceNavigator::FindRow(1, 6, true, odd), 3);
    EXPECT_EQ(TDifferenceNavigator::FindRow(5, 6, true, odd), -1);
    EXPECT_EQ(TDifferenceNavigator::FindRow(3, 6, false, odd), 1);
    EXPECT_EQ(TDifferenceNavigator::FindRow(1, 6, false, odd), -1);
    EXPECT_EQ(TDifferenceNavigator::FindRow(-1, 6, true, odd), 1);
}

} // namespace
