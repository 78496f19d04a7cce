#include "richtext/RichTextBuffer.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/TextMatch.h"

#include "QtPrinters.h"
#include "RtfTestSupport.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

// A document with every attribute the buffer offers, built through the buffer.
void BuildRichDocument(TRichTextBuffer &b)
{
    b.SetPlainText(QStringLiteral("Title {linkID=12} \\path\r"
                                  "caf\u00e9 \u20ac \u0416\u4e2d \U0001F600 tab\there\r"
                                  "first bullet\rsecond bullet\r"
                                  "centred\r"
                                  "numbered\r"
                                  "last"));
    const QString text = b.Text();
    auto select = [&](const QString &word) { b.SetSelection(int(text.indexOf(word)), int(word.size())); };
    select(QStringLiteral("Title"));
    b.SetSelStyle(fsBold | fsUnderline);
    b.SetSelSize(16);
    b.SetSelColor(QColor(0, 0, 255));
    select(QStringLiteral("{linkID=12}"));
    b.SetSelBackground(QColor(255, 255, 0));
    b.SetSelProtected(true);
    select(QStringLiteral("\\path"));
    b.SetSelFontName(QStringLiteral("Courier New"));
    b.SetSelStyle(fsItalic | fsStrikeOut);
    select(QStringLiteral("\u0416\u4e2d"));
    b.SetSelFontName(QStringLiteral("Times New Roman"));
    TTextAttributes hidden;
    hidden.hidden = true;
    select(QStringLiteral("tab"));
    b.SetSelAttributes(hidden, TTextAttribute::Hidden);

    TParaAttributes bullet;
    bullet.numbering = TParaNumbering::Bullet;
    bullet.firstIndent = -360;
    bullet.leftIndent = 720;
    b.SetSelection(b.LineStart(2), b.LineStart(3) + 1 - b.LineStart(2));
    b.SetParaAttributes(bullet,
                        TParaAttribute::Numbering | TParaAttribute::FirstIndent | TParaAttribute::LeftIndent);
    TParaAttributes centred;
    centred.alignment = TParaAlignment::Center;
    centred.spaceBefore = 120;
    centred.spaceAfter = 240;
    centred.rightIndent = 300;
    centred.tabs = {720, 1440};
    b.SetSelection(b.LineStart(4), 0);
    b.SetParaAttributes(centred, TParaAttribute::All & ~TParaAttributeSet(TParaAttribute::Numbering));
    TParaAttributes numbered;
    numbered.numbering = TParaNumbering::Decimal;
    b.SetSelection(b.LineStart(5), 0);
    b.SetParaAttributes(numbered, TParaAttribute::Numbering);
}

void ExpectSameContent(TRichTextBuffer &a, TRichTextBuffer &b)
{
    ASSERT_EQ(a.Text(), b.Text());
    for (int i = 0; i < a.Length(); ++i) {
        if (a.Text().at(i) == u'\r')
            continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(AttributesAt(a, i), AttributesAt(b, i));
    }
    ASSERT_EQ(a.LineCount(), b.LineCount());
    for (int line = 0; line < a.LineCount(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ParaAt(a, line), ParaAt(b, line));
    }
}

TEST(RichTextRoundTrip, BuiltDocumentSurvivesWriteAndRead)
{
    TRichTextBuffer built;
    BuildRichDocument(built);
    // The build really applied what is compared below.
    EXPECT_TRUE(AttributesAt(built, 0).style.testFlag(fsBold));
    EXPECT_EQ(ParaAt(built, 2).numbering, TParaNumbering::Bullet);
    EXPECT_EQ(ParaAt(built, 5).numbering, TParaNumbering::Decimal);

    const QByteArray rtf = built.Rtf();
    TRichTextBuffer read;
    EXPECT_EQ(read.LoadRtf(QByteArrayView(rtf)), QStringList());
    ExpectSameContent(built, read);
    EXPECT_EQ(read.Rtf(), rtf);

    // Through the lines a topic keeps, and as one string, too.
    TRichTextBuffer fromLines;
    fromLines.LoadLines(built.RtfLines());
    EXPECT_EQ(fromLines.Rtf(), rtf);
    TRichTextBuffer fromString;
    fromString.LoadRtf(QStringView(built.RtfString()));
    EXPECT_EQ(fromString.Rtf(), rtf);
}

TEST(RichTextRoundTrip, WriterOutputHasTheControlsShape)
{
    TRichTextBuffer built;
    BuildRichDocument(built);
    const QStringList lines = built.RtfLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("{\\colortbl ;")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\\viewkind4\\uc1\\pard")));
    // One line per paragraph, each ending in \par, and the closing brace alone.
    EXPECT_EQ(lines.size(), built.LineCount() + 2);
    for (int i = 1; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("\\par"))) << lines[i].toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("}"));
    const QByteArray rtf = built.Rtf();
    EXPECT_TRUE(rtf.contains("\\{linkID=12\\}"));
    EXPECT_TRUE(rtf.contains("\\\\path"));
    EXPECT_TRUE(rtf.contains("caf\\'e9 \\'80"));
    EXPECT_TRUE(rtf.contains("\\u1046?\\u20013?"));
    EXPECT_TRUE(rtf.contains("\\u-10179?\\u-8704?"));
    EXPECT_TRUE(rtf.contains("\\tab"));
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(RichTextRoundTrip, WritingWhatWasReadIsAFixedPointAfterOnePass)
{
    const QByteArray inputs[] = {
        Wrap(
            "\\b bold {\\i nested} \\f1\\'c8\\f3\\'82\\'a0 \\plain\\fs15 x\\par\\qc\\li200 c\\par\\pard end"),
        Wrap("{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}a\\par "
             "b\\par\\pard\\tqr\\tx500 c"),
        Wrap("\\ul u\\uld d\\ulwave w\\ulnone\\super s\\sub b\\nosupersub\\v h\\v0\\protect p\\par"),
        "{\\rtf1 plain}",
        "{\\rtf1{\\fonttbl{\\f0 Ar\til;}}\\f0 control characters in a font name}",
        "not rtf at all",
        // A font table left open turns the document's own group into text;
        // a field word there must not make the whole document one object.
        "{\\f\\fonttbl{}\\viewkind\\f\\field",
        "{\\rtf1{\\fonttbl{\\f0 A;}\\pard\\pict 89}",
        "{\\rtf1 x{\\fonttbl{\\f0 A;}\\pard{\\field{\\*\\fldinst X}}}}",
        // A control character as a number's text.
        "{{\\pn\\pnlvl0{\\pntxtb\\'07",
        // A number's text beyond ASCII while the current font is not an ANSI one.
        "{{\\fonttbl{\\f\\fcharset374}}{*\\pn\\pnlvl0{\\pntxtb\\'B7",
        // A picture that is the field's result group itself.
        "{\\f{\\field{\\fldrslt\\pict",
        // A field whose result lies nested past the limit, so it seemed to have none.
        "{\\rtf1 " + QByteArray(TRtfReader::MaxDepth, '{') + "{\\field{{\\fldrslt x}}}" +
            QByteArray(TRtfReader::MaxDepth, '}') + "}",
        // A picture and a field that changed the document's code page before
        // the text after them.
        "{\\c{\\pca\\pict\\m}\xd8",
        "{\\rtf1 {\\pca\\field{\\*\\fldinst X}}\\'d8}",
        // A field holding only a lead byte that its code page decodes to nothing.
        "{\\ansicpg932{\\field\x81",
        // A picture the text ends in, one backslash past its binary data.
        "{\\c{\\pict\\bin7\\\\\\\\\\\\\\\\",
        // A row without cell edges of its own, in a table whose first column
        // is as wide as the reader takes an edge: the edges made up for it
        // stay within that too.
        "{\\rtf1\\intbl a\\cell b\\cell\\row\\trowd\\cellx158400\\intbl c\\cell\\row}",
        // A header group with a byte beyond ASCII before a font table that
        // makes the default font a Cyrillic one.
        "{\\rtmb{\\*\\ob\x98 x}{\\rtf1{\\fonttbl{\\f\\fcharset204 T;}}}}!",
        // A field instruction group that defines a row before its \fldinst,
        // the field's result running into a table.
        "{\\rtf1{\\field{\\*\\trowd\\cellx2000\\fldinst X}w\\par\\trowd\\cellx2000\\cellx4000\\intbl\\cell "
        "h\\cell\\row}}",
        // Groups of the header before and after the text, and one inside a
        // field that is kept whole.
        "{\\rtf1{\\stylesheet{\\s1 h;}}{\\field{\\header x}{\\*\\fldinst P}}y{\\footer z}{\\*\\bkmkstart b}}",
        // Fields in fields' results, and one without instruction between them.
        Wrap("{\\field{\\*\\fldinst A}{\\fldrslt a{\\field{\\*\\fldinst B}{\\fldrslt\\b b\\par "
             "c{\\field{\\fldrslt{\\field{\\*\\fldinst C}{\\fldrslt d}}}}}}e}}f"),
        // A field whose result holds an object, or is one.
        "{\\field{\\fldrslt\\object",
        "{\\rtf1 a{\\field{\\fldrslt\\object",
        "{\\rtf1{\\field{\\*\\fldinst X}{\\fldrslt{\\object\\objemb{\\*\\objdata 01}}}}}",
        "{\\rtf1{\\field{\\*\\fldinst X}{\\fldrslt\\object{\\*\\objdata 01}}}}",
        "{\\rtf1{\\field{\\*\\fldinst A}{\\fldrslt{\\field{\\*\\fldinst B}{\\fldrslt\\pict\\wmetafile8 "
        "01}}}}}",
        // Kept groups read under another code page.
        "{\\rtf1\\ansicpg1251 a{\\footnote \\'e0\xe1{\\uc0\\'e2}\\u1099\\'e0\\bin1 \xe0}b}",
        "{\\rtf1\\ansicpg932{\\field \\'82\\'a0\\'81}}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset204\\cpg1252 T;}}\\f0{\\object \\'e0}}",
        // A kept object as deep as the reader follows, in fields that the
        // writer writes as two groups each.
        "{\\rtf1{\\field{\\*\\fldinst A}\\fldrslt{\\field{\\*\\fldinst B}\\fldrslt{\\object" +
            QByteArray(TRtfReader::MaxDepth - 4, '{') + "x" + QByteArray(TRtfReader::MaxDepth, '}'),
        "{\\rtf1{\\field{\\*\\fldinst A}\\fldrslt{\\field{\\*\\fldinst" +
            QByteArray(TRtfReader::MaxDepth - 4, '{') + "x" + QByteArray(TRtfReader::MaxDepth, '}') +
            "{\\fldrslt y}}",
        // Hidden text next to text, in groups, in fields and at a paragraph's end.
        Wrap("a\\v b{\\b c}{}d\\v0 e{\\v f}{\\v f}\\v\\par g{\\field{\\*\\fldinst X}{\\fldrslt\\v h}}"),
    };
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.constData());
        TRichTextBuffer first;
        first.LoadRtf(QByteArrayView(input));
        const QByteArray once = first.Rtf();
        TRichTextBuffer second;
        second.LoadRtf(QByteArrayView(once));
        EXPECT_EQ(second.Rtf(), once);
        ExpectSameContent(first, second);
    }
}

TEST(RichTextBuffer, HidingTextKeepsItOutOfSightAndShowingItBringsItBack)
{
    TRichTextBuffer b;
    b.LoadRtf(QByteArrayView(Wrap("one \\b two\\b0  three")));
    TTextAttributes hidden;
    hidden.hidden = true;
    b.SetSelection(2, 7); // "e two t": three runs of formatting
    b.SetSelAttributes(hidden, TTextAttribute::Hidden);
    EXPECT_EQ(b.Text(), QString::fromUtf16(u"on\ufffc\ufffc\ufffchree"));
    EXPECT_EQ(b.SelStart(), 2);
    EXPECT_EQ(b.SelLength(), 3);
    EXPECT_TRUE(AttributesAt(b, 3).hidden);
    EXPECT_TRUE(AttributesAt(b, 3).style.testFlag(fsBold));
    const QByteArray rtf = b.Rtf();
    EXPECT_TRUE(rtf.contains("on{\\v e }\\b{\\v two}\\b0{\\v  t}hree")) << rtf.constData();
    TRichTextBuffer read;
    read.LoadRtf(QByteArrayView(rtf));
    ExpectSameContent(b, read);

    TTextAttributes shown;
    b.SetSelection(0, b.Length());
    b.SetSelAttributes(shown, TTextAttribute::Hidden);
    EXPECT_EQ(b.Text(), QStringLiteral("one two three"));
    EXPECT_EQ(b.SelLength(), b.Length());
    EXPECT_FALSE(AttributesAt(b, 5).hidden);
    EXPECT_TRUE(AttributesAt(b, 5).style.testFlag(fsBold));
}

TEST(RichTextBuffer, OffsetsCountAParagraphBreakAsOneCharacter)
{
    TRichTextBuffer b;
    b.SetPlainText(QStringLiteral("ab\r\ncd\nef\rg"));
    EXPECT_EQ(b.Text(), QStringLiteral("ab\rcd\ref\rg"));
    EXPECT_EQ(b.TextCrLf(), QStringLiteral("ab\r\ncd\r\nef\r\ng"));
    EXPECT_EQ(b.Length(), 10);
    EXPECT_EQ(b.LineCount(), 4);
    EXPECT_EQ(b.Line(2), QStringLiteral("ef"));
    EXPECT_EQ(b.LineStart(0), 0);
    EXPECT_EQ(b.LineStart(1), 3);
    EXPECT_EQ(b.LineStart(3), 9);
    EXPECT_EQ(b.LineStart(4), -1);
    EXPECT_EQ(b.LineOfOffset(2), 0); // the break belongs to its line
    EXPECT_EQ(b.LineOfOffset(3), 1);
    EXPECT_EQ(b.LineOfOffset(99), 3);
    b.SetSelection(1, 4);
    EXPECT_EQ(b.SelText(), QStringLiteral("b\rcd"));
    b.SetSelection(8, 100);
    EXPECT_EQ(b.SelStart(), 8);
    EXPECT_EQ(b.SelLength(), 2);
    b.SetSelection(-5, 2);
    EXPECT_EQ(b.SelStart(), 0);
    EXPECT_EQ(b.SelLength(), 2);
}

struct TFindCase
{
    const char *name;
    const char16_t *what;
    int start, end;
    TFindOptions options;
    int expected;
};

TEST(RichTextBuffer, FindsOverARange)
{
    TRichTextBuffer b;
    b.SetPlainText(QStringLiteral("Description: the describe method\rDESCRIPTION again_description"));
    const TFindOptions none;
    const TFindCase cases[] = {
        {"first match", u"descri", 0, -1, none, 0},
        {"match case", u"descri", 0, -1, TFindOption::MatchCase, 17},
        {"whole word skips longer words", u"description", 1, -1, TFindOption::WholeWord, 33},
        {"whole word and case", u"description", 0, -1, TFindOption::WholeWord | TFindOption::MatchCase, -1},
        {"underscore joins words", u"again", 0, -1, TFindOption::WholeWord, -1},
        {"match must end inside the range", u"method", 0, 30, none, -1},
        {"range start", u"the", 14, -1, none, -1},
        {"across a paragraph break", u"method\rDESC", 0, -1, none, 26},
        {"empty text", u"", 0, -1, none, -1},
    };
    for (const TFindCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.Find(QString::fromUtf16(c.what), c.start, c.end, c.options), c.expected);
    }
}

TEST(TextMatch, BackwardFindsTheNearestMatchBeforeTheEnd)
{
    const QString text = QStringLiteral("Description: the describe method\rDESCRIPTION again_description");
    const TFindOptions none;
    const TFindCase cases[] = {
        {"last match", u"descri", 0, -1, none, 51},
        {"nearest before the end", u"descri", 0, 33, none, 17},
        {"match must end inside the range", u"descri", 0, 22, none, 0},
        {"match case", u"DESCRI", 0, 60, TFindOption::MatchCase, 33},
        {"whole word skips joined words", u"description", 0, -1, TFindOption::WholeWord, 33},
        {"range start", u"descri", 1, 16, none, -1},
        {"text longer than the range", u"description", 0, 5, none, -1},
        {"empty text", u"", 0, -1, none, -1},
    };
    for (const TFindCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindTextBackward(text, QString::fromUtf16(c.what), c.start, c.end, c.options), c.expected);
    }
    EXPECT_TRUE(IsTextMatchAt(text, u"DESCRIPTION", 33, TFindOption::WholeWord | TFindOption::MatchCase));
    EXPECT_FALSE(IsTextMatchAt(text, u"description", 51, TFindOption::WholeWord));
    EXPECT_FALSE(IsTextMatchAt(text, u"description", 60, {}));
}

TEST(RichTextBuffer, SelectionAsRtfCarriesItsFormatting)
{
    TRichTextBuffer source;
    source.LoadRtf(
        QByteArrayView(Wrap("plain \\b\\cf1 bold\\b0\\cf0  tail\\par\\qc centred\\par\\pard last")));
    TRichTextBuffer target;
    target.LoadRtf(QByteArrayView(Wrap("AB\\par CD")));

    // Part of a paragraph goes into the middle of another.
    source.SetSelection(6, 4);
    target.SetSelection(1, 0);
    target.SetSelRtf(QByteArrayView(source.SelRtf()));
    EXPECT_EQ(target.Text(), QStringLiteral("AboldB\rCD"));
    EXPECT_EQ(target.SelStart(), 5); // the caret stands after the inserted range
    EXPECT_EQ(target.SelLength(), 0);
    EXPECT_EQ(AttributesAt(target, 1).style, TFontStyles(fsBold));
    EXPECT_EQ(AttributesAt(target, 1).color, QColor(255, 0, 0));
    EXPECT_EQ(AttributesAt(target, 5).style, TFontStyles());

    // A whole paragraph with its break brings its paragraph format.
    source.SetSelection(source.LineStart(1), source.Line(1).size() + 1);
    target.SetSelection(target.LineStart(1), 0);
    target.SetSelRtf(QByteArrayView(source.SelRtf()));
    EXPECT_EQ(target.Text(), QStringLiteral("AboldB\rcentred\rCD"));
    EXPECT_EQ(ParaAt(target, 1).alignment, TParaAlignment::Center);
    EXPECT_EQ(ParaAt(target, 2).alignment, TParaAlignment::Left);

    // Replacing a selection removes it first.
    target.SetSelection(0, 6);
    target.SetSelRtf(QByteArrayView("{\\rtf1 \\i new}"));
    EXPECT_EQ(target.Text(), QStringLiteral("new\rcentred\rCD"));
    EXPECT_TRUE(AttributesAt(target, 0).style.testFlag(fsItalic));
}

TEST(RichTextBuffer, AttributesOfAnEmptySelectionApplyToTyping)
{
    TRichTextBuffer b;
    b.SetPlainText(QStringLiteral("ab"));
    b.SetSelection(1, 0);
    b.SetSelStyle(fsBold);
    b.SetSelText(QStringLiteral("X"));
    EXPECT_EQ(b.Text(), QStringLiteral("aXb"));
    EXPECT_TRUE(AttributesAt(b, 1).style.testFlag(fsBold));
    EXPECT_FALSE(AttributesAt(b, 2).style.testFlag(fsBold));
}

TEST(RichTextBuffer, ChangingTheFontDropsTheOldCharacterSet)
{
    TRichTextBuffer b;
    b.LoadRtf(QByteArrayView(Wrap("\\f1 \\'c8")));
    b.SelectAll();
    b.SetSelFontName(QStringLiteral("Arial"));
    const QByteArray rtf = b.Rtf();
    EXPECT_FALSE(rtf.contains("fcharset204")) << rtf.constData();
    TRichTextBuffer again;
    again.LoadRtf(QByteArrayView(rtf));
    EXPECT_EQ(again.Text(), QStringLiteral("\u0418"));
}

TEST(RichTextBuffer, ModifiedAndReadOnlyFlags)
{
    TRichTextBuffer b;
    b.LoadRtf(QByteArrayView("{\\rtf1 text}"));
    EXPECT_FALSE(b.Modified());
    b.SetSelection(0, 1);
    b.SelAttributes();
    b.SelRtf();
    EXPECT_FALSE(b.Modified());
    int notified = 0;
    b.OnReadOnlyChange = [&] { ++notified; };
    b.SetReadOnly(true);
    b.SetReadOnly(true);
    EXPECT_EQ(notified, 1);
    // Read-only blocks the user, not the buffer's operations.
    b.SetSelText(QStringLiteral("T"));
    EXPECT_EQ(b.Text(), QStringLiteral("Text"));
    EXPECT_TRUE(b.Modified());
    b.SetModified(false);
    b.SetSelection(0, 1);
    b.SetSelColor(QColor(1, 2, 3));
    EXPECT_TRUE(b.Modified());
    b.LoadRtf(QByteArrayView("{\\rtf1 again}"));
    EXPECT_FALSE(b.Modified());
}

TEST(RichTextBuffer, ClearingAParagraphAttributeRemovesTheBullet)
{
    TRichTextBuffer b;
    b.LoadRtf(QByteArrayView(
        Wrap("{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}\\li720 a\\par\\pard b")));
    b.SetSelection(0, 0);
    TParaAttributes none;
    b.SetParaAttributes(none, TParaAttribute::Numbering);
    const TParaAttributes p = ParaAt(b, 0);
    EXPECT_EQ(p.numbering, TParaNumbering::None);
    EXPECT_EQ(p.leftIndent, 720);
    EXPECT_FALSE(b.Rtf().contains("pntext"));
}

} // namespace
