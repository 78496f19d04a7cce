// One topic's rich text as page HTML: link markup compiled into links,
// pictures, the header region, formatting and escaping.

#include "QtPrinters.h"

#include "helpcompiler/TopicHtml.h"
#include "richtext/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Topics 10 and 20 exist (context strings Intro and Other); pictures named
// "here.bmp" exist, any other name is missing.
class TTestTargets : public THtmlTargets
{
public:
    QString TopicPage(int number) const override
    {
        // An empty string means no such topic; TopicToHtml then reports the link as leading to a
        // topic that does not exist.
        return number == 10 || number == 20 ? QStringLiteral("p%1.html").arg(number) : QString();
    }
    QString ContextPage(const QString &context) const override
    {
        // The match ignores case, so "linkTarget=other" finds p20.html; Intro is reachable only by
        // number.
        return context.compare(QLatin1String("Other"), Qt::CaseInsensitive) == 0 ? QStringLiteral("p20.html")
                                                                                 : QString();
    }
    // A missing picture returns an empty path and sets problem; PicturesNamedInTheTextAndHeldInIt
    // expects "missing gone.bmp" once, although the text names it twice.
    QString NamedPicture(const QString &name, QString &problem) override
    {
        if (name == QLatin1String("here.bmp"))
            return QStringLiteral("images/here.png");
        problem = QStringLiteral("missing ") + name;
        return {};
    }
    // Each image is recorded so tests can count and measure it; every one gets the same path.
    QString EmbeddedPicture(const QString &, const QImage &image) override
    {
        embedded.append(image);
        return QStringLiteral("images/picture.png");
    }

    QList<QImage> embedded;
};

// Font 1 is Courier New and color 1 is pure blue; the format test expects these as 'Courier New'
// and #0000ff.
const char *const Head =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
    "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red128\\green0\\blue0;}"
    "\\pard\\fs20 ";

// The '}' appended here closes the \rtf1 group that Head opens. Without targets, a local object is
// used and embedded images are dropped.
TTopicHtml Convert(const QByteArray &body, TTestTargets *targets = nullptr)
{
    QTextDocument document;
    TRtfReader::Read(document, QByteArray(Head) + body + '}');
    TTestTargets local;
    return TopicToHtml(document, targets ? *targets : local, TTopicHtmlStyle());
}

struct TLinkCase
{
    const char *name;
    const char *rtf;
    const char *html;    // the paragraph as the page holds it
    // An empty string means no problem is expected; MarkupBecomesLinkAndLeavesTheText tests its
    // first character.
    const char *problem; // the one problem reported, or empty
};

// Strike-out makes a plain link and underline adds class "popup". Markup with no formatted text
// links the word before it with class "plain". A web link gets class "underline" and opens a new
// window.
const TLinkCase LinkCases[] = {
    {"jump", "See \\cf2\\strike the intro\\strike0\\cf3\\{linkID=10\\}\\cf0  now.\\par",
     "<p>See <a href=\"p10.html\">the intro</a> now.</p>\n", ""},
    {"window part is dropped", "\\cf2\\strike Intro\\strike0\\cf3\\{linkID=10>main\\}\\cf0\\par",
     "<p><a href=\"p10.html\">Intro</a></p>\n", ""},
    {"popup", "A \\cf2\\ul term\\ulnone\\cf3\\{linkID=20\\}\\cf0  here\\par",
     "<p>A <a href=\"p20.html\" class=\"popup\">term</a> here</p>\n", ""},
    {"unformatted link takes the word before it", "Also Next\\{linkID=%10\\} x\\par",
     "<p>Also <a href=\"p10.html\" class=\"plain\">Next</a> x</p>\n", ""},
    {"context string target", "\\strike Other\\strike0\\{linkTarget=other\\}\\par",
     "<p><a href=\"p20.html\">Other</a></p>\n", ""},
    {"web link keeps its address, escaped",
     "\\cf2\\strike Site\\strike0\\cf3\\{link=*! ExecFile(\"https://example.org/a?b=1&c=<2>\")\\}\\cf0\\par",
     "<p><a href=\"https://example.org/a?b=1&amp;c=&lt;2&gt;\" class=\"underline\" target=\"_blank\" "
     "rel=\"noopener\">Site</a></p>\n",
     ""},
    {"script address is not a link",
     "\\strike Run\\strike0\\{link=*! ExecFile(\"javascript:alert(1)\")\\}\\par", "<p>Run</p>\n",
     "web link to \"javascript:alert(1)\" is not an http, https, ftp or mailto address; kept as text"},
    {"broken link reported once",
     "\\strike A\\strike0\\{linkID=99\\} \\strike B\\strike0\\{linkID=99\\}\\par", "<p>A B</p>\n",
     "link to topic 99, which does not exist; kept as text"},
    {"number that is no number", "\\strike A\\strike0\\{linkID=12a\\}\\par", "<p>A</p>\n",
     "link to topic 12a, which does not exist; kept as text"},
    {"other help file", "\\strike Far\\strike0\\{link=Quill10@other.hlp\\}\\par", "<p>Far</p>\n",
     "link to another help file (Quill10@other.hlp) kept as text"},
    {"help macro", "\\strike Go\\strike0\\{link=! CloseWindow()\\}\\par", "<p>Go</p>\n",
     "help macro link (! CloseWindow()) cannot run in HTML help; kept as text"},
    {"braces that are no markup stay text", "set \\{x\\} and \\{linkID\\par", "<p>set {x} and {linkID</p>\n",
     ""},
};

class TopicLinks : public testing::TestWithParam<TLinkCase>
{
};

// None of the cases has a keepn marker, so the header must stay empty.
TEST_P(TopicLinks, MarkupBecomesLinkAndLeavesTheText)
{
    const TLinkCase &c = GetParam();
    const TTopicHtml html = Convert(c.rtf);
    EXPECT_EQ(QString::fromUtf8(c.html), html.body);
    EXPECT_EQ(*c.problem ? QStringList{QString::fromUtf8(c.problem)} : QStringList(), html.problems);
    EXPECT_TRUE(html.header.isEmpty());
}

// gtest names may hold only letters, digits and '_', so "window part is dropped" becomes
// "window_part_is_dropped".
INSTANTIATE_TEST_SUITE_P(Cases, TopicLinks, testing::ValuesIn(LinkCases),
                         [](const testing::TestParamInfo<TLinkCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(TopicHtml, TextBeforeKeepnIsTheHeaderAndTheMarkerLeaves)
{
    // The paragraph that holds only the marker disappears; what comes before it is the header.
    const TTopicHtml html = Convert("\\b Title\\b0\\par\\pard\\{keepn\\}\\par Body\\par");
    EXPECT_EQ(QStringLiteral("<p><b>Title</b></p>\n"), html.header);
    EXPECT_EQ(QStringLiteral("<p>Body</p>\n"), html.body);
}

TEST(TopicHtml, EveryCharacterHtmlReadsAsMarkupIsEscaped)
{
    const TTopicHtml html = Convert("a<b>&amp;\"q\" 'x' \\u8364? \\{keep\\}\\par");
    EXPECT_EQ(QString::fromUtf8("<p>a&lt;b&gt;&amp;amp;&quot;q&quot; &#39;x&#39; \u20ac {keep}</p>\n"),
              html.body);
}

TEST(TopicHtml, CharacterAndParagraphFormatsBecomeStyles)
{
    // Twips become pixels at 15 per pixel: \li720 gives 48px. \fs28 counts half-points and gives
    // 14pt.
    const TTopicHtml html = Convert("\\qc\\li720\\b bold\\b0  \\i it\\i0  \\ul u\\ulnone  \\f1 code\\f0  "
                                    "\\cf1 blue\\cf0  \\fs28 big\\fs20  x\\super 2\\nosupersub\\par");
    EXPECT_EQ(
        QStringLiteral("<p style=\"text-align:center;margin-left:48px;\"><b>bold</b> <i>it</i> <u>u</u> "
                       "<span style=\"font-family:'Courier New',monospace;\">code</span> "
                       "<span style=\"color:#0000ff;\">blue</span> <span style=\"font-size:14pt;\">big</span>"
                       " x<sup>2</sup></p>\n"),
        html.body);
}

TEST(TopicHtml, BulletsBecomeOneListAndTabsStay)
{
    // The second paragraph has no \pard, so it keeps \fi-200\li200; 200 twips give 13.33px. Both
    // items go in one <ul>, and the tab stays a literal tab.
    const TTopicHtml html =
        Convert("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200 one\\par"
                "{\\pntext\\'b7\\tab}two\\par\\pard a\\tab b\\par");
    EXPECT_EQ(QStringLiteral("<ul>\n<li style=\"margin-left:13.33px;text-indent:-13.33px;\">one</li>\n"
                             "<li style=\"margin-left:13.33px;text-indent:-13.33px;\">two</li>\n</ul>\n"
                             "<p>a\tb</p>\n"),
              html.body);
}

TEST(TopicHtml, PicturesNamedInTheTextAndHeldInIt)
{
    TTestTargets targets;
    // The PNG bytes are hex-encoded because \pict carries its data as hex.
    const QByteArray png = [] {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toHex();
    }();
    // "bml" and "bmr" name the missing gone.bmp and render nothing. The embedded picture is 3 by 2
    // pixels, but \picwgoal150 and \pichgoal30 give 10 by 2 for display.
    const TTopicHtml html =
        Convert("\\{bmct here.bmp\\} \\{bml gone.bmp\\}\\{bmr gone.bmp\\}{\\pict\\pngblip "
                "\\picwgoal150\\pichgoal30 " +
                    png + "}\\par",
                &targets);
    EXPECT_EQ(QStringLiteral("<p><img src=\"images/here.png\" alt=\"here.bmp\"> "
                             "<img src=\"images/picture.png\" alt=\"\" width=\"10\" height=\"2\"></p>\n"),
              html.body);
    EXPECT_EQ(QStringList{QStringLiteral("missing gone.bmp")}, html.problems);
    ASSERT_EQ(1, targets.embedded.size());
    EXPECT_EQ(QSize(3, 2), targets.embedded.first().size());
}

// Tables come from the engine's document structure, so the walk is checked on
// a document built directly: cells with spans, and a link inside a cell.
TEST(TopicHtml, TablesKeepCellsSpansAndLinks)
{
    // The document is built with a cursor, not from RTF.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before"));
    QTextTable *table = cursor.insertTable(2, 3);
    // Merging the first two cells of row 0 gives colspan="2".
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("<c>"));
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    // The strike-out text and the markup after it in plain format become a link inside the cell.
    cell.insertText(QStringLiteral("go"), strike);
    cell.insertText(QStringLiteral("{linkID=10}"), QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("After"));

    TTestTargets targets;
    const TTopicHtml html = TopicToHtml(document, targets, TTopicHtmlStyle());
    // Empty cells still get an empty <p>.
    EXPECT_EQ(
        QStringLiteral("<p>Before</p>\n<table>\n"
                       "<tr><td colspan=\"2\"><p>wide</p>\n</td><td><p>&lt;c&gt;</p>\n</td></tr>\n"
                       "<tr><td><p></p>\n</td><td><p><a href=\"p10.html\">go</a></p>\n</td><td><p></p>\n</td>"
                       "</tr>\n</table>\n<p>After</p>\n"),
        html.body);
    EXPECT_TRUE(html.problems.isEmpty());
}

TEST(TopicHtml, FontFamilyNamesCannotBreakOutOfTheStyle)
{
    EXPECT_EQ(QStringLiteral("'Times New Roman',serif"), CssFontFamily(QStringLiteral("Times New Roman")));
    EXPECT_EQ(QStringLiteral("'MS Sans Serif',sans-serif"), CssFontFamily(QStringLiteral("MS Sans Serif")));
    // The name is quoted and given a generic fallback. Quotes, '<', '>' and '{' are dropped, so
    // x"/><style>body{ becomes x/stylebody.
    EXPECT_EQ(QStringLiteral("'x/stylebody',sans-serif"), CssFontFamily(QStringLiteral("x\"/><style>body{")));
}

} // namespace
