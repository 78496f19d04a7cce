/*
 * Tests the RTF reader, mostly through TRichTextBuffer: the text each construct reads as,
 * character and paragraph formats, lists, pictures, groups kept as raw objects, nested fields,
 * hidden text, code pages in kept groups, and malformed input. Many tests then write the buffer
 * with Rtf, read that again and require the same text and the same bytes. What the writer gives
 * must therefore be a fixed point of reading and writing. Bodies go through Wrap, and checks use
 * AttributesAt, FormatAt and ParaAt from RtfTestSupport. A kept group or hidden run takes one
 * object character, U+FFFC, in the text.
 */
#include "richtext/RtfReader.h"
#include "richtext/RichTextBuffer.h"
#include "richtext/RichTextStrings.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfWriter.h"

#include "QtPrinters.h"
#include "RtfTestSupport.h"

#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

using namespace RtfTest;

namespace {

// Reads rtf into a fresh buffer and returns its text; when messages is given, the reader's
// messages are handed back, an empty list meaning a clean read.
QString ReadText(const QByteArray &rtf, QStringList *messages = nullptr)
{
    TRichTextBuffer buffer;
    const QStringList m = buffer.LoadRtf(QByteArrayView(rtf));
    if (messages)
        *messages = m;
    return buffer.Text();
}

TEST(RtfReader, DefaultTopicTextReadsAsTitleAndEmptyLine)
{
    // The two lines a new topic starts with.
    const QStringList lines{
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil "
                       "Arial;}{\\f1\\fnil\\fcharset0 "
                       "Arial;}}"),
        QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs32 <new "
                       "topic>\\cf0\\b0\\fs20\\par\\par }")};
    TRichTextBuffer buffer;
    // The two strings are read as one document.
    EXPECT_EQ(buffer.LoadLines(lines), QStringList());
    // The second \par ends the empty line after the title, so there are two lines but only one \r.
    EXPECT_EQ(buffer.Text(), QStringLiteral("<new topic>\r"));
    EXPECT_EQ(buffer.LineCount(), 2);
    EXPECT_FALSE(buffer.Modified());

    const TTextAttributes title = AttributesAt(buffer, 0);
    EXPECT_EQ(title.fontName, QStringLiteral("Arial"));
    // \fs32 is in half points, so 16.
    EXPECT_EQ(title.size, 16.0);
    EXPECT_EQ(title.color, QColor(0, 0, 255));
    EXPECT_EQ(title.style, TFontStyles(fsBold));

    // The empty line after the title has the body format of \cf0\b0\fs20.
    buffer.SetSelection(buffer.LineStart(1), 0);
    const TTextAttributes body = buffer.SelAttributes();
    EXPECT_EQ(body.size, 10.0);
    // \cf0 is the automatic colour, given as an invalid QColor.
    EXPECT_FALSE(body.color.isValid());
    EXPECT_EQ(body.style, TFontStyles());

    // The writer drops font 1, which no text uses, and puts each \par on a line of its own.
    EXPECT_EQ(
        buffer.RtfLines(),
        (QStringList{
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}}"),
            QStringLiteral("{\\colortbl ;\\red0\\green0\\blue255;}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs32 "
                           "<new topic>\\cf0\\b0\\fs20\\par"),
            QStringLiteral("\\par"), QStringLiteral("}")}));
}

struct TTextCase
{
    const char *name;
    const char *body;
    const char16_t *text;
};

const TTextCase g_textCases[] = {
    {"escapes", "a\\\\b \\{linkID=12\\}c", u"a\\b {linkID=12}c"},
    {"paragraphs and line breaks", "one\\par two\\line three\\tab four", u"one\rtwo\u2028three\tfour"},
    {"backslash newline is a paragraph", "one\\\ntwo", u"one\rtwo"},
    {"source line ends are not text", "one\r\ntwo\n three", u"onetwo three"},
    {"ANSI escape", "caf\\'e9 \\'80", u"caf\u00e9 \u20ac"},
    {"undefined ANSI bytes survive", "\\'81\\'8d\\'8f\\'90\\'9d", u"\u0081\u008d\u008f\u0090\u009d"},
    {"the font's character set decides the code page", "\\f1\\'c8\\'ec\\'ff \\f0\\'c8",
     u"\u0418\u043c\u044f \u00c8"},
    {"double-byte code page", "\\f3\\'82\\'a0\\'82\\'a2 x", u"\u3042\u3044 x"},
    {"unicode with fallback", "\\u268?x \\u8364\\'80y", u"\u010cx \u20acy"},
    {"negative unicode", "\\u-3913?", u"\uf0b7"},
    {"uc2 skips two fallback characters", "{\\uc2\\u228\\'E8a}b", u"\u00e4b"},
    {"uc0 has no fallback", "{\\uc0\\u8226 x}", u"\u2022x"},
    {"a fallback brace escape is skipped, not a group", "\\u381\\'7d", u"\u017d"},
    {"fallback control word counts as one", "\\u269\\'0dek", u"\u010dek"},
    {"fallback ends at a group end", "{\\uc3\\u233 a}bc", u"\u00e9bc"},
    {"surrogate pair", "\\u-10179?\\u-9047?", u"\U0001F4A9"},
    {"special characters", "\\~\\-\\_\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote",
     u"\u00a0\u00ad\u2011\u2014\u2013\u2022\u2018\u2019\u201c\u201d"},
    {"ignorable destination", "{\\*\\unknowndest hidden text}shown", u"shown"},
    {"unknown word", "\\foo12 \\bar text", u"text"},
    {"document destinations",
     "{\\info{\\title T}{\\author A}}{\\stylesheet{\\s1 Normal;}}{\\*\\generator G;}x", u"x"},
    {"header and footer", "{\\header H}{\\footerr F}body", u"body"},
    {"bullet text is not content", "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}Item",
     u"Item"},
    {"list text is not content", "{\\listtext\\f2\\'b7\\tab}\\ls1 Item", u"Item"},
    {"field result is the text", "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} after",
     u"link after"},
    {"binary data is skipped", "{\\*\\shprslt\\bin9 }{\\par x}}y", u"y"},
    {"bookmarks", "{\\*\\bkmkstart b}mark{\\*\\bkmkend b}", u"mark"},
    {"parameter directly followed by text", "\\highlight0Normal", u"Normal"},
    {"literal tab", "a\tb", u"a\tb"},
    {"raw bytes decode like escapes", "\xe9t\xe9", u"\u00e9t\u00e9"},
};

TEST(RtfReader, ReadsTheTextOfEachConstruct)
{
    for (const TTextCase &c : g_textCases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        EXPECT_EQ(ReadText(Wrap(c.body), &messages), QString::fromUtf16(c.text));
        // Every case must read cleanly.
        EXPECT_EQ(messages, QStringList());
    }
}

TEST(RtfReader, DocumentCodePageAppliesToFontsWithoutCharacterSet)
{
    // Font 0 has no \fcharset, so the document's \ansicpg1251 decides how its bytes read.
    EXPECT_EQ(ReadText("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'c8\\'ec\\'ff}"),
              QStringLiteral("\u0418\u043c\u044f"));
    // Under \pc the same kind of escapes give other characters than in Windows-1252.
    EXPECT_EQ(ReadText("{\\rtf1\\pc \\'f1\\'f2\\'f3}"), QStringLiteral("\u00b1\u2265\u2264"));
    // An unknown code page, and none at all, read as Windows-1252.
    EXPECT_EQ(ReadText("{\\rtf1\\ansi\\ansicpg0 \\'e9}"), QStringLiteral("\u00e9"));
    EXPECT_EQ(ReadText("{\\rtf1\\ansi\\ansicpg77777 \\'e9}"), QStringLiteral("\u00e9"));
}

struct TFormatCase
{
    const char *name;
    const char *body; // the character at offset 1 is checked
    std::function<void(const TTextAttributes &, const QTextCharFormat &)> check;
};

// The expected values assume a wrapped document where colour 1 is red, colour 2 blue and font 1
// Times with character set 204. \fs17 gives 8.5 because sizes are in half points. \cf99 lies past
// the colour table and reads as automatic. \plain returns to 12 points in Arial with no style or
// colour.
const TFormatCase g_formatCases[] = {
    {"bold", "a\\b b\\b0 c", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles(fsBold)); }},
    {"italic", "a\\i b", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles(fsItalic)); }},
    {"underline", "a\\ul b", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles(fsUnderline)); }},
    {"ulnone ends underline", "\\ul a\\ulnone b", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles()); }},
    {"strike", "a\\strike b", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles(fsStrikeOut)); }},
    {"group restores", "{\\b a}b", [](auto &a, auto &) { EXPECT_EQ(a.style, TFontStyles()); }},
    {"plain resets", "\\b\\i\\cf1\\fs40 a\\plain b",
     [](auto &a, auto &) {
         EXPECT_EQ(a.style, TFontStyles());
         EXPECT_FALSE(a.color.isValid());
         EXPECT_EQ(a.size, 12.0);
         EXPECT_EQ(a.fontName, QStringLiteral("Arial"));
     }},
    {"colour", "a\\cf1 b", [](auto &a, auto &) { EXPECT_EQ(a.color, QColor(255, 0, 0)); }},
    {"cf0 is automatic", "\\cf2 a\\cf0 b", [](auto &a, auto &) { EXPECT_FALSE(a.color.isValid()); }},
    {"highlight", "a\\highlight2 b", [](auto &a, auto &) { EXPECT_EQ(a.background, QColor(0, 0, 255)); }},
    {"cb", "a\\cb1 b", [](auto &a, auto &) { EXPECT_EQ(a.background, QColor(255, 0, 0)); }},
    {"colour out of range is automatic", "a\\cf99 b",
     [](auto &a, auto &) { EXPECT_FALSE(a.color.isValid()); }},
    {"font", "a\\f1 b", [](auto &a, auto &) { EXPECT_EQ(a.fontName, QStringLiteral("Times")); }},
    {"size", "a\\fs17 b", [](auto &a, auto &) { EXPECT_EQ(a.size, 8.5); }},
    {"superscript", "a\\super b",
     [](auto &, auto &f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignSuperScript); }},
    {"subscript", "a\\sub b",
     [](auto &, auto &f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignSubScript); }},
    {"nosupersub", "\\super a\\nosupersub b",
     [](auto &, auto &f) { EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignNormal); }},
    {"hidden", "a\\v b", [](auto &a, auto &) { EXPECT_TRUE(a.hidden); }},
    {"protected", "a\\protect b", [](auto &a, auto &) { EXPECT_TRUE(a.protectedText); }},
    {"protect0", "\\protect a\\protect0 b", [](auto &a, auto &) { EXPECT_FALSE(a.protectedText); }},
    {"double underline", "a\\uldb b",
     [](auto &a, auto &f) {
         EXPECT_EQ(a.style, TFontStyles(fsUnderline));
         EXPECT_TRUE(f.boolProperty(RtfFormat::PropDoubleUnderline));
     }},
    {"a later font table does not redefine the fonts", "a{\\*{\\fonttbl{\\f0 Other;}}}b",
     [](auto &a, auto &) { EXPECT_EQ(a.fontName, QStringLiteral("Arial")); }},
    {"font character set is kept", "a\\f1 b",
     [](auto &, auto &f) {
         EXPECT_EQ(f.intProperty(RtfFormat::PropFontCharset), 204);
         EXPECT_EQ(f.stringProperty(RtfFormat::PropFontKind), QStringLiteral("roman"));
     }},
};

TEST(RtfReader, ReadsCharacterFormats)
{
    for (const TFormatCase &c : g_formatCases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(Wrap(c.body)));
        // At least two characters, so offset 1 exists.
        ASSERT_GE(buffer.Length(), 2);
        // The QTextCharFormat from FormatAt carries what TTextAttributes has no field for, such as
        // vertical alignment, double underline and the font's character set and kind.
        c.check(AttributesAt(buffer, 1), FormatAt(*buffer.Document(), 1));
    }
}

struct TParaCase
{
    const char *name;
    const char *body; // the first paragraph is checked
    TParaAttributes expected;
};

// Aggregate initialisation, so the arguments follow the member order of TParaAttributes.
TParaAttributes Para(TParaAlignment align, int first, int left, int right, int before, int after,
                     TParaNumbering numbering, QList<int> tabs)
{
    return TParaAttributes{align, first, left, right, before, after, numbering, tabs};
}

// Each body holds the one paragraph 'a', and indents and spacing keep the numbers of the RTF. Only
// tab positions are compared, so the right tab of \tqr reads as 2880 like a plain one. A format
// set after the text but before \par applies, and \pard drops what came before it. Both the old
// \pn words and a Word list with \ls read as numbering.
const TParaCase g_paraCases[] = {
    {"defaults", "a\\par", Para(TParaAlignment::Left, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"centred", "\\qc a\\par", Para(TParaAlignment::Center, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"right", "\\qr a\\par", Para(TParaAlignment::Right, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"justified", "\\qj a\\par", Para(TParaAlignment::Justify, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"indents and spacing", "\\fi-360\\li720\\ri100\\sb60\\sa200 a\\par",
     Para(TParaAlignment::Left, -360, 720, 100, 60, 200, TParaNumbering::None, {})},
    {"tabs", "\\tx720\\tqr\\tx2880 a\\par",
     Para(TParaAlignment::Left, 0, 0, 0, 0, 0, TParaNumbering::None, {720, 2880})},
    {"paragraph format is the one in force at \\par", "a\\qc\\par",
     Para(TParaAlignment::Center, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"pard resets", "\\qc\\li100\\pard a\\par",
     Para(TParaAlignment::Left, 0, 0, 0, 0, 0, TParaNumbering::None, {})},
    {"bullet",
     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 a\\par",
     Para(TParaAlignment::Left, -360, 720, 0, 0, 0, TParaNumbering::Bullet, {})},
    {"numbered", "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pnstart1\\pndec{\\pntxta .}}a\\par",
     Para(TParaAlignment::Left, 0, 0, 0, 0, 0, TParaNumbering::Decimal, {})},
    {"Word list", "{\\listtext\\'b7\\tab}\\ls1\\ilvl0 a\\par",
     Para(TParaAlignment::Left, 0, 0, 0, 0, 0, TParaNumbering::Bullet, {})},
};

TEST(RtfReader, ReadsParagraphFormats)
{
    for (const TParaCase &c : g_paraCases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(Wrap(c.body)));
        EXPECT_EQ(buffer.Line(0), QStringLiteral("a"));
        const TParaAttributes p = ParaAt(buffer, 0);
        EXPECT_EQ(p.alignment, c.expected.alignment);
        EXPECT_EQ(p.firstIndent, c.expected.firstIndent);
        EXPECT_EQ(p.leftIndent, c.expected.leftIndent);
        EXPECT_EQ(p.rightIndent, c.expected.rightIndent);
        EXPECT_EQ(p.spaceBefore, c.expected.spaceBefore);
        EXPECT_EQ(p.spaceAfter, c.expected.spaceAfter);
        EXPECT_EQ(p.numbering, c.expected.numbering);
        EXPECT_EQ(p.tabs, c.expected.tabs);
    }
}

TEST(RtfReader, ConsecutiveBulletParagraphsFormOneList)
{
    TRichTextBuffer buffer;
    // The second paragraph has only its \pntext; the \pn of the first still holds until \pard.
    buffer.LoadRtf(
        QByteArrayView(Wrap("{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}one\\par"
                            "{\\pntext\\f2\\'B7\\tab}two\\par\\pard three\\par")));
    ASSERT_EQ(buffer.LineCount(), 3);
    const QTextDocument &doc = *buffer.Document();
    ASSERT_NE(doc.findBlockByNumber(0).textList(), nullptr);
    // Both bullet paragraphs share one QTextList, and the paragraph after \pard has none.
    EXPECT_EQ(doc.findBlockByNumber(0).textList(), doc.findBlockByNumber(1).textList());
    EXPECT_EQ(doc.findBlockByNumber(2).textList(), nullptr);
}

TEST(RtfReader, FinalParagraphMarkEndsTheLastParagraph)
{
    // The final \par ends the last paragraph rather than starting an empty one.
    EXPECT_EQ(ReadText("{\\rtf1 Hello world!\\par}"), QStringLiteral("Hello world!"));
    // Line ends after the closing brace are not text.
    EXPECT_EQ(ReadText("{\\rtf1 a\\par\r\n}\r\n"), QStringLiteral("a"));
    // A second \par does leave an empty last line.
    EXPECT_EQ(ReadText("{\\rtf1 a\\par\\par}"), QStringLiteral("a\r"));
    // Text after the last \par forms a paragraph of its own.
    EXPECT_EQ(ReadText("{\\rtf1 a\\par dania!}"), QStringLiteral("a\rdania!"));
}

TEST(RtfReader, PngPictureBecomesAnImage)
{
    // A 1x1 PNG.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
    const QByteArray rtf =
        Wrap("a{\\pict\\pngblip\\picw1\\pich1\\picwgoal300\\pichgoal150 " + png.toHex() + "}b");
    TRichTextBuffer buffer;
    EXPECT_EQ(buffer.LoadRtf(QByteArrayView(rtf)), QStringList());
    EXPECT_EQ(buffer.Text(), QStringLiteral("a\ufffcb"));
    const QTextCharFormat format = FormatAt(*buffer.Document(), 1);
    ASSERT_TRUE(format.isImageFormat());
    // The goal sizes are in twips, 15 to a unit here: 300 gives 20 and 150 gives 10.
    EXPECT_EQ(format.toImageFormat().width(), 20.0);
    EXPECT_EQ(format.toImageFormat().height(), 10.0);
    // The image is stored as a document resource under the image format's name.
    const QVariant image =
        buffer.Document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    EXPECT_EQ(image.value<QImage>().size(), QSize(1, 1));
}

struct TVerbatimCase
{
    const char *name;
    const char *group; // kept byte for byte
    const char16_t *text;
};

// Groups the reader cannot show: other picture formats, embedded objects, footnotes, fields
// without a result, and a picture whose data does not decode as the PNG it claims. Each takes one
// object character between a and b.
const TVerbatimCase g_verbatimCases[] = {
    {"metafile picture", "{\\pict\\wmetafile8\\picw100\\pich100 0100090000}", u"a\ufffcb"},
    {"embedded object",
     "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result{\\pict\\emfblip 01}}}", u"a\ufffcb"},
    {"footnote", "{\\footnote\\pard\\plain note text\\par}", u"a\ufffcb"},
    {"field without result", "{\\field{\\*\\fldinst PAGE}}", u"a\ufffcb"},
    {"field whose result is a field without result",
     "{\\field{\\*\\fldinst HYPERLINK \"#t\"}{\\fldrslt{\\field{\\*\\fldinst PAGEREF t}}}}", u"a\ufffcb"},
    {"picture that does not decode", "{\\pict\\pngblip 0102030405}", u"a\ufffcb"},
};

TEST(RtfReader, GroupsItCannotShowAreKeptVerbatim)
{
    for (const TVerbatimCase &c : g_verbatimCases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(Wrap(QByteArray("a") + c.group + "b")));
        EXPECT_EQ(buffer.Text(), QString::fromUtf16(c.text));
        // Editing elsewhere and writing back keeps the group.
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(QStringLiteral(" more"));
        const QByteArray written = buffer.Rtf();
        // The group must appear in the output byte for byte.
        EXPECT_TRUE(written.contains(c.group)) << written.constData();
        TRichTextBuffer again;
        again.LoadRtf(QByteArrayView(written));
        // Reading the output and writing again changes nothing.
        EXPECT_EQ(again.Rtf(), written);
    }
}

// The header's groups that the engine does not read go back after the font
// and colour tables; headers, footers and old text boxes after the text stay
// where they are.
TEST(RtfReader, SkippedGroupsAreKeptInTheHeaderAndInTheText)
{
    const QByteArray header =
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b heading 1;}}{\\*\\listtable{\\list\\listid1}}"
        "{\\info{\\title T}}{\\header\\pard Page header\\par}{\\*\\unknowndestination 1}";
    // The part of the text that must come back unchanged: the footer and the old drawing object
    // between y and z.
    const QByteArray text = "y{\\footer foot}{\\*\\do\\dobxpage 1}z";
    TRichTextBuffer buffer;
    buffer.LoadRtf(
        QByteArrayView("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}" + header +
                       "\\pard x{\\pntext\\tab}y{\\*\\bkmkstart b}{\\footer foot}{\\*\\do\\dobxpage "
                       "1}{\\xe entry}z\\par}"));
    // The footer and the drawing object each take an object character; \pntext, the bookmark and
    // the index entry \xe add nothing.
    EXPECT_EQ(buffer.Text(), QStringLiteral("xy\ufffc\ufffcz"));
    buffer.SetSelection(0, 1);
    buffer.SetSelText(QStringLiteral("X"));
    const QByteArray written = buffer.Rtf();
    // The header groups come in their input order after the font table's closing braces and a line
    // break, just before \viewkind4.
    EXPECT_TRUE(written.contains("}}\r\n" + header + "\\viewkind4")) << written.constData();
    EXPECT_TRUE(written.contains(text)) << written.constData();
    // \pntext, the bookmark start and \xe are not written back.
    for (const char *dropped : {"pntext", "bkmkstart", "\\xe"})
        EXPECT_FALSE(written.contains(dropped)) << written.constData();

    // A document without them drops those of the one read before.
    buffer.LoadRtf(QByteArrayView("{\\rtf1 plain\\par}"));
    // Loading another document drops the header groups of the one before.
    EXPECT_FALSE(buffer.Rtf().contains("stylesheet"));
}

// The header's groups of a document in another code page mean the same
// characters in the Windows-1252 document the writer writes.
TEST(RtfReader, HeaderGroupsOfAnotherCodePageGoAsUnicode)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView("{\\rtf1\\ansi\\ansicpg1251{\\stylesheet{\\s1 \\'c7\\'e0\\'e3;}}x\\par}"));
    const QByteArray written = buffer.Rtf();
    EXPECT_TRUE(written.contains("{\\stylesheet{\\s1 \\u1047?\\u1072?\\u1075?;}}")) << written.constData();
}

TEST(RtfReader, FieldInstructionIsWrittenBackAroundItsResult)
{
    // The instruction has an inner group of its own, and the result is underlined in colour 2.
    const QByteArray field =
        "{\\field{\\*\\fldinst{HYPERLINK \"http://example.invalid/\"}}{\\fldrslt{\\ul\\cf2 "
        "link}}}";
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView(Wrap("see " + field + " here")));
    // Only the result shows as text.
    EXPECT_EQ(buffer.Text(), QStringLiteral("see link here"));
    const QByteArray written = buffer.Rtf();
    // The instruction comes back with its inner group as read.
    EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst{HYPERLINK \"http://example.invalid/\"}}{\\fldrslt"))
        << written.constData();
    TRichTextBuffer again;
    again.LoadRtf(QByteArrayView(written));
    EXPECT_EQ(again.Text(), QStringLiteral("see link here"));
    EXPECT_EQ(again.Rtf(), written);
    // Offset 5 lies in 'link' and offset 10 in 'here': the underline ends with the result.
    EXPECT_TRUE(AttributesAt(again, 5).style.testFlag(fsUnderline));
    EXPECT_FALSE(AttributesAt(again, 10).style.testFlag(fsUnderline));
}

// The raw RTF of every kept object of a document, in order.
QList<QByteArray> KeptGroups(const QTextDocument &doc)
{
    QList<QByteArray> groups;
    // Walks each fragment of each block in document order.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Raw objects carry the bytes of their group in PropRawRtf.
            if (format.objectType() == RtfFormat::RawObjectType)
                groups.append(format.property(RtfFormat::PropRawRtf).toByteArray());
        }
    }
    return groups;
}

struct TNestedFieldCase
{
    const char *name;
    const char *body;     // after a character that sets the format
    const char *written;  // what the writer gives for it
    const char16_t *text; // the text of the document
};

// The writer must rebuild the nesting of the fields exactly as read. When a paragraph ends inside
// a result, both paragraphs get a copy of every field open there with its own instruction, so 'b'
// and 'c' each stay inside A and B. An outer field with no instruction is written as its result
// alone.
const TNestedFieldCase g_nestedFieldCases[] = {
    {"field in the middle of a result",
     "{\\field{\\*\\fldinst A}{\\fldrslt a{\\field{\\*\\fldinst B}{\\fldrslt b}}c}}",
     "{\\field{\\*\\fldinst A}{\\fldrslt a{\\field{\\*\\fldinst B}{\\fldrslt b}}c}}", u"xabc"},
    {"three deep",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt{\\field{\\*\\fldinst C}{\\fldrslt "
     "c}}}}}}",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt{\\field{\\*\\fldinst C}{\\fldrslt "
     "c}}}}}}",
     u"xc"},
    {"two fields of one instruction side by side in a result",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt 1}}{\\field{\\*\\fldinst "
     "B}{\\fldrslt 2}}}}",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt 1}}{\\field{\\*\\fldinst "
     "B}{\\fldrslt 2}}}}",
     u"x12"},
    {"formatting inside the inner result ends with it",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt\\b b}}c}}",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt\\b b}}c}}", u"xbc"},
    {"a paragraph's end closes every field",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt b\\par c}}}}",
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt b}}}}\\par\r\n"
     "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt c}}}}",
     u"xb\rc"},
    {"an outer field without instruction is written as its result",
     "{\\field{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt b}}}}", "x{\\field{\\*\\fldinst B}{\\fldrslt b}}",
     u"xb"},
};

TEST(RtfReader, NestedFieldsKeepEveryInstruction)
{
    for (const TNestedFieldCase &c : g_nestedFieldCases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        EXPECT_EQ(buffer.LoadRtf(QByteArrayView(Wrap(QByteArray("x") + c.body))), QStringList());
        EXPECT_EQ(buffer.Text(), QString::fromUtf16(c.text));
        const QByteArray written = buffer.Rtf();
        // The writer's form of the fields is part of the output.
        EXPECT_TRUE(written.contains(c.written)) << written.constData();
        TRichTextBuffer again;
        // What was written reads cleanly, to the same text and the same bytes.
        EXPECT_EQ(again.LoadRtf(QByteArrayView(written)), QStringList());
        EXPECT_EQ(again.Text(), buffer.Text());
        EXPECT_EQ(again.Rtf(), written);
    }
}

TEST(RtfReader, FieldsNestedPastTheLimitAreKeptWhole)
{
    // Each field is written as two groups: the deepest ones stay one kept
    // group, so that what is written stays within the depth the reader follows.
    QByteArray body = "x";
    // Forty fields, each opening two groups: \field and its \fldrslt.
    for (int i = 0; i < 40; ++i)
        body += "{\\field{\\*\\fldinst F" + QByteArray::number(i) + "}{\\fldrslt ";
    // Eighty braces close all of them before y.
    body += "deep" + QByteArray(80, '}') + "y";
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView(Wrap(body)));
    // The whole nest shows as one object character; 'deep' does not appear as text.
    EXPECT_EQ(buffer.Text(), QString::fromUtf16(u"x\ufffcy"));
    const QList<QByteArray> kept = KeptGroups(*buffer.Document());
    ASSERT_EQ(kept.size(), 1);
    // Fields 0 to 30 are read as fields, and the kept group starts at field 31, keeping the space
    // after \fldrslt as in the input.
    EXPECT_TRUE(kept[0].startsWith("{\\field{\\*\\fldinst F31}{\\fldrslt {\\field{\\*\\fldinst F32}"));
    const QByteArray written = buffer.Rtf();
    // The writer puts field 30's result around the kept group, with no space after its own
    // \fldrslt.
    EXPECT_TRUE(written.contains("{\\field{\\*\\fldinst F30}{\\fldrslt{\\field{\\*\\fldinst F31}"))
        << written.constData();
    TRichTextBuffer again;
    again.LoadRtf(QByteArrayView(written));
    EXPECT_EQ(again.Rtf(), written);
}

struct TObjectFieldCase
{
    const char *name;
    QByteArray input;
    const char16_t *text;
    const char *written; // the field as the writer gives it, or null when nothing is kept
};

TEST(RtfReader, FieldWhoseResultHoldsAnObjectIsWrittenAsAField)
{
    // A field whose result holds an object or picture, directly or in a nested field, is kept as
    // one raw group. When input ends inside the field, the writer closes the groups left open.
    // When that field is the outermost group, with no \rtf1, nothing is kept and the text is
    // empty.
    const TObjectFieldCase cases[] = {
        {"object group inside the result",
         "{\\rtf1 a{\\field{\\*\\fldinst X}{\\fldrslt{\\object\\objemb{\\*\\objdata 01}}}}b}", u"a\ufffcb",
         "{\\field{\\*\\fldinst X}{\\fldrslt{\\object\\objemb{\\*\\objdata 01}}}}"},
        {"picture group inside the result",
         "{\\rtf1 a{\\field{\\*\\fldinst X}{\\fldrslt{\\pict\\wmetafile8 01}}}b}", u"a\ufffcb",
         "{\\field{\\*\\fldinst X}{\\fldrslt{\\pict\\wmetafile8 01}}}"},
        {"the result group is the object",
         "{\\rtf1 a{\\field{\\*\\fldinst X}{\\fldrslt\\object\\objemb{\\*\\objdata 01}}}b}", u"a\ufffcb",
         "{\\field{\\*\\fldinst X}{\\fldrslt\\object\\objemb{\\*\\objdata 01}}}"},
        {"the result group is a picture",
         "{\\rtf1 a{\\field{\\*\\fldinst X}{\\fldrslt\\pict\\wmetafile8 01}}b}", u"a\ufffcb",
         "{\\field{\\*\\fldinst X}{\\fldrslt\\pict\\wmetafile8 01}}"},
        {"object in a field nested in another's result",
         "{\\rtf1 a{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt{\\object 01}}}}}b}",
         u"a\ufffcb",
         "{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt{\\object 01}}}}}"},
        {"result that is an object, the field's own group", "{\\rtf1 a{\\field{\\fldrslt\\object 01}}b}",
         u"a\ufffcb", "{\\field{\\fldrslt\\object 01}}"},
        {"truncated: the document's own group is the field", "{\\field{\\fldrslt\\object", u"", nullptr},
        {"truncated inside a document", "{\\rtf1 a{\\field{\\fldrslt\\object", u"a\ufffc",
         "{\\field{\\fldrslt\\object}}"},
    };
    for (const TObjectFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(c.input));
        EXPECT_EQ(buffer.Text(), QString::fromUtf16(c.text));
        const QByteArray written = buffer.Rtf();
        // A null written member means no object may be kept.
        if (c.written) {
            EXPECT_TRUE(written.contains(c.written)) << written.constData();
        } else {
            EXPECT_FALSE(written.contains("\\object")) << written.constData();
        }
        TRichTextBuffer again;
        EXPECT_EQ(again.LoadRtf(QByteArrayView(written)), QStringList());
        EXPECT_EQ(again.Text(), buffer.Text());
        EXPECT_EQ(again.Rtf(), written);
    }
}

struct TCodePageCase
{
    const char *name;
    QByteArray input;
    QByteArray kept; // the kept group as the next reader gets it
};

TEST(RtfReader, KeptGroupsMeanTheSameCharactersInTheWritersCodePage)
{
    // Font 0 has character set 204 and font 1 character set 0.
    const QByteArray cyrillicFont =
        "{\\rtf1{\\fonttbl{\\f0\\fcharset204 Times;}{\\f1\\fcharset0 Arial;}}\\f0 ";
    const TCodePageCase cases[] = {
        {"footnote of a document in 1251", "{\\rtf1\\ansi\\ansicpg1251 a{\\footnote \\'e0\\'e1 \xe2}b}",
         "{\\footnote \\u1072?\\u1073? \\u1074?}"},
        {"field without result in 1251", "{\\rtf1\\ansicpg1251 a{\\field{\\*\\fldinst PAGE \xc0}}b}",
         "{\\field{\\*\\fldinst PAGE \\u1040?}}"},
        {"object in a Cyrillic font", cyrillicFont + "a{\\object{\\*\\objclass \\'c0}}b}",
         "{\\object{\\*\\objclass \\u1040?}}"},
        {"font switched inside the group", cyrillicFont + "a{\\footnote \\'e0\\f1 \\'e0}b}",
         "{\\footnote \\u1072?\\f1 \\u224?}"},
        {"a font of code page 1252 with a Cyrillic character set",
         "{\\rtf1{\\fonttbl{\\f0\\fcharset204\\cpg1252 Times;}}\\f0 a{\\footnote \\'e0}b}",
         "{\\footnote \\u224?}"},
        {"fallback counts follow \\uc", "{\\rtf1\\ansicpg1251 a{\\footnote \\uc2\\'e0{\\uc0\\'e1 x}}b}",
         "{\\footnote \\uc2\\u1072??{\\uc0\\u1073  x}}"},
        {"fallbacks of escapes already there stay", "{\\rtf1\\ansicpg1251 a{\\footnote \\u1099\\'e0\\'e1}b}",
         "{\\footnote \\u1099\\'e0\\u1073?}"},
        {"double-byte characters and a lone lead byte",
         "{\\rtf1\\ansicpg932 a{\\footnote \\'82\\'a0\r\n\\'82\\'a2 \\'81}b}",
         "{\\footnote \\u12354?\\u12356? \\u-3?}"},
        {"binary data and object data stay",
         "{\\rtf1\\ansicpg1251 a{\\object\\bin2 \xe0\xe1{\\*\\objdata e0}\\'e0}b}",
         "{\\object\\bin2 \xe0\xe1{\\*\\objdata e0}\\u1072?}"},
        {"a document in 1252 keeps its bytes", "{\\rtf1\\ansi a{\\footnote \\'e0\xe1}b}",
         "{\\footnote \\'e0\xe1}"},
    };
    for (const TCodePageCase &c : cases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(c.input));
        // Another reader sees only what was written.
        TRichTextBuffer again;
        // Reading the written output gives no messages, exactly one kept group with the expected
        // bytes, and the same output again.
        EXPECT_EQ(again.LoadRtf(QByteArrayView(buffer.Rtf())), QStringList());
        EXPECT_EQ(KeptGroups(*again.Document()), QList<QByteArray>{c.kept});
        EXPECT_EQ(again.Rtf(), buffer.Rtf());
    }
}

TEST(RtfReader, UndecodedPictureInAnotherCodePageKeepsItsBytes)
{
    // A picture group that holds both a raw byte and an escape.
    const QByteArray picture = "{\\pict\\wmetafile8 01\xe0\\'e0}";
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView("{\\rtf1\\ansicpg1251 a" + picture + "b}"));
    // Unlike the kept groups above, a picture that does not decode keeps its bytes in code page
    // 1251.
    EXPECT_EQ(KeptGroups(*buffer.Document()), QList<QByteArray>{picture});
}

struct THiddenCase
{
    const char *name;
    const char *body;
    const char16_t *text;
    QStringList hidden;  // the hidden texts, in order
    const char *written; // part of what the writer gives
};

TEST(RtfReader, HiddenTextIsKeptOutOfTheText)
{
    const THiddenCase cases[] = {
        {"\\v0 ends it", "a\\v b\\v0 c", u"a\ufffcc", {QStringLiteral("b")}, "a{\\v b}c"},
        {"a group ends it", "a{\\v b}c", u"a\ufffcc", {QStringLiteral("b")}, "a{\\v b}c"},
        {"a group inside it splits it",
         "\\v a{\\b b}c",
         u"\ufffc\ufffc\ufffc",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         "{\\v a}\\b{\\v b}\\b0{\\v c}"},
        {"characters the writer escapes",
         "a\\v b\\tab\\{\\u1046?\\'e9\\line c\\v0 d",
         u"a\ufffcd",
         {QString::fromUtf16(u"b\t{\u0416\u00e9\u2028c")},
         "{\\v b\\tab\\{\\u1046?\\'e9\\line c}"},
        {"a paragraph's end",
         "\\v a\\par b",
         u"\ufffc\r\ufffc",
         {QStringLiteral("a"), QStringLiteral("b")},
         "{\\v a}\\par"},
        {"inside a field's result",
         "{\\field{\\*\\fldinst X}{\\fldrslt a{\\v b}}}",
         u"a\ufffc",
         {QStringLiteral("b")},
         "{\\field{\\*\\fldinst X}{\\fldrslt\\f0\\fs24 a{\\v b}}}"},
        {"in a Cyrillic font",
         "\\f1\\v \\'e0\\v0 x",
         u"\ufffcx",
         {QString::fromUtf16(u"\u0430")},
         "{\\v\\u1072?}"},
    };
    for (const THiddenCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray written; // by the first pass, read by the second
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            TRichTextBuffer buffer;
            // Pass 0 reads the wrapped body and pass 1 what pass 0 wrote; both must give the same
            // text and the same hidden texts.
            buffer.LoadRtf(QByteArrayView(pass == 0 ? Wrap(c.body) : written));
            EXPECT_EQ(buffer.Text(), QString::fromUtf16(c.text));
            QStringList hidden;
            const QTextDocument &doc = *buffer.Document();
            for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (format.objectType() == RtfFormat::HiddenObjectType)
                        hidden.append(format.stringProperty(RtfFormat::PropHiddenText));
                }
            }
            EXPECT_EQ(hidden, c.hidden);
            if (pass == 1) {
                // The second write must equal the first.
                EXPECT_EQ(buffer.Rtf(), written);
            } else {
                written = buffer.Rtf();
                EXPECT_TRUE(written.contains(c.written)) << written.constData();
            }
        }
    }
}

TEST(RtfWriter, NumberTextInANonAnsiFontIsWrittenAsUnicode)
{
    // The item text follows the last paragraph's Cyrillic characters.
    TRichTextBuffer buffer;
    // The number text \'a7 of the numbered paragraph is read in the Cyrillic font that \f1 set.
    buffer.LoadRtf(
        QByteArrayView(Wrap("\\f1 \\'e0\\par\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb \\'a7}}b\\par")));
    const QByteArray written = buffer.Rtf();
    EXPECT_TRUE(written.contains("{\\pntext\\u167?1\\tab}")) << written.constData();
    // The \pn's own before-text is written the same way.
    EXPECT_TRUE(written.contains("{\\pntxtb\\u167?}")) << written.constData();
}

struct TBadCase
{
    const char *name;
    QByteArray input;
    QString text;    // expected text, or null to only require a clean read
    QString message; // a message the reader must report, or empty for none
};

// Wraps inner in depth extra groups inside a \rtf1 document; depth 3 gives '{\rtf1 {{{inner}}}}'.
QByteArray Nested(int depth, const char *inner)
{
    return "{\\rtf1 " + QByteArray(depth, '{') + inner + QByteArray(depth, '}') + "}";
}

TEST(RtfReader, MalformedInputReadsAsFarAsItCan)
{
    // Offsets in the messages count bytes from 0 to the backslash that starts the bad escape: in
    // '{\rtf1 a\'' that is 8. Brace counts give the groups left open or the extra closers, 2 in
    // both such cases. Huge parameters need only read and write back cleanly, and \fs-20 leaves
    // the size as it was. Input that is not RTF reads as plain text, with CRLF becoming \r.
    const TBadCase cases[] = {
        {"groups left open", "{\\rtf1 a{\\b b", QStringLiteral("ab"),
         RichTextStrings::MissingCloseBraces().arg(2)},
        {"extra closing brace", "{\\rtf1 a}}b}", QStringLiteral("ab"),
         RichTextStrings::ExtraCloseBraces().arg(2)},
        {"no rtf header", "{\\b bold}", QStringLiteral("bold"), RichTextStrings::MissingRtfHeader()},
        {"rtf without version", "{\\rtf\\ansi x}", QStringLiteral("x"), QString()},
        {"junk before the header", "junk{\\rtf1 x}", QStringLiteral("x"), RichTextStrings::TextBeforeRtf()},
        {"huge parameters", "{\\rtf1\\fs99999999999999\\li-2147483649\\uc999999999\\u99999999 x\\f-5 y}",
         QString(), QString()},
        {"negative font size keeps the size", "{\\rtf1\\fs-20 x}", QStringLiteral("x"), QString()},
        {"bin runs past the end", "{\\rtf1 a\\bin999999 xyz", QStringLiteral("a"),
         RichTextStrings::TruncatedBinary()},
        {"escape at the end", "{\\rtf1 a\\'", QStringLiteral("a"), RichTextStrings::TruncatedEscape().arg(8)},
        {"backslash at the end", "{\\rtf1 a\\", QStringLiteral("a"),
         RichTextStrings::TruncatedEscape().arg(8)},
        {"invalid hex digit", "{\\rtf1 x\\u345\\'3?x}", QStringLiteral("x\u0159x"),
         RichTextStrings::InvalidHexEscape().arg(13)},
        {"invalid hex digit in a field kept whole", "{\\rtf1 a{\\field\\'}b}", QStringLiteral("a\ufffcb"),
         RichTextStrings::InvalidHexEscape().arg(15)},
        {"invalid hex digits in a group before its object word", "{\\rtf1 a{{\\'\\'4}\\object x}b}",
         QStringLiteral("a\ufffcb"), RichTextStrings::InvalidHexEscape().arg(10)},
        {"numbering texts with a tab and a line break",
         "{\\rtf1{\\pn\\pnlvl0{\\pntxtb\t}{\\pntxta\\u8232?}}x}", QStringLiteral("x"), QString()},
        {"invalid code page", "{\\rtf1\\ansi\\ansicpg-5{\\fonttbl{\\f0\\cpg999999 A;}}\\f0 \\'e9}",
         QStringLiteral("\u00e9"), QString()},
        {"deep nesting within the limit", Nested(3000, "deep"), QStringLiteral("deep"), QString()},
        {"nesting beyond the limit", Nested(200000, "lost"), QStringLiteral(""),
         RichTextStrings::NestedTooDeep().arg(TRtfReader::MaxDepth)},
        {"kept group ends inside its binary data", "{\\rtf1 a{\\object x\\bin3 }}}",
         QStringLiteral("a\ufffc"), RichTextStrings::MissingCloseBraces().arg(2)},
        {"kept group ends inside binary data that runs past the end", "{\\rtf1 a{\\object x\\bin30 }}",
         QStringLiteral("a\ufffc"), RichTextStrings::TruncatedBinary()},
        {"paragraph break inside a field without result", "{\\rtf1 a{\\field{\\*\\fldinst X}\\par b}c}",
         QStringLiteral("a\rbc"), QString()},
        {"field word after text in its group", "{\\rtf1 {\\plain a\\field{\\*\\fldinst X}}b}",
         QStringLiteral("ab"), QString()},
        {"picture left open around a table", "{\\rtf1 x{\\pict\\wmetafile8{\\fonttbl{\\f0 A;}} 0102\\'",
         QStringLiteral("x\ufffc"), RichTextStrings::MissingCloseBraces().arg(2)},
        {"font table never closed", "{\\rtf1{\\fonttbl{\\f0 Arial;}\\pard body\\par}", QStringLiteral("body"),
         QString()},
        {"unpaired surrogates", "{\\rtf1 a\\u-10179?b\\u-9047?c}", QStringLiteral("a\ufffdb\ufffdc"),
         RichTextStrings::InvalidSurrogate()},
        {"not RTF", "hello\r\nworld", QStringLiteral("hello\rworld"), RichTextStrings::NotRtf()},
        {"not RTF, UTF-8", "gr\xc3\xbc\xc3\x9f", QStringLiteral("gr\u00fc\u00df"), RichTextStrings::NotRtf()},
        {"empty", "", QStringLiteral(""), QString()},
        {"only a brace", "{", QStringLiteral(""), RichTextStrings::MissingCloseBraces().arg(1)},
        {"NUL bytes", QByteArray("{\\rtf1 a\0b}", 11), QStringLiteral("ab"), QString()},
    };
    for (const TBadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        const QString text = ReadText(c.input, &messages);
        // A null expected text leaves only the round trip below to check.
        if (!c.text.isNull()) {
            EXPECT_EQ(text, c.text);
        }
        if (!c.message.isEmpty()) {
            // The message must be among those reported; others may come too.
            EXPECT_TRUE(messages.contains(c.message)) << messages.join(u'|').toStdString();
        }
        // Whatever was read can be written and read again to the same text.
        TRichTextBuffer first;
        first.LoadRtf(QByteArrayView(c.input));
        TRichTextBuffer second;
        // Even from malformed input, the written RTF reads with no messages, to the same text and
        // the same bytes.
        EXPECT_EQ(second.LoadRtf(QByteArrayView(first.Rtf())), QStringList());
        EXPECT_EQ(second.Text(), first.Text());
        EXPECT_EQ(second.Rtf(), first.Rtf());
    }
}

TEST(RtfReader, QStringInputKeepsCharactersOutsideTheCodePage)
{
    // A project file read as Unicode can hand over RTF with literal characters.
    QTextDocument doc;
    // Read from a QStringView, the literal é and Ж stay as they are, while \'e9 is decoded through
    // the code page.
    TRtfReader::Read(doc, QStringView(u"{\\rtf1 caf\u00e9 \u0416\\'e9}"));
    EXPECT_EQ(doc.toRawText(), QStringLiteral("caf\u00e9 \u0416\u00e9"));
}

TEST(RtfReader, ReadingLeavesTheDocumentUnmodifiedWithUndoAsBefore)
{
    QTextDocument doc;
    // Undo is on beforehand, to see that Read leaves it on.
    doc.setUndoRedoEnabled(true);
    TRtfReader::Read(doc, QByteArrayView("{\\rtf1 a\\par b}"));
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    // Reading adds no undo step and does not mark the document as modified.
    EXPECT_FALSE(doc.isUndoAvailable());
}

} // namespace
