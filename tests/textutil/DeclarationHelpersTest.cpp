// The string helpers the wizards build topic titles and member topics with,
// and the offset and line conversions over rich-text plain text.

#include "QtPrinters.h"

#include "foundation/StringList.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(DeclarationHelpers, ContainsStrCountsCaseContainsTextDoesNot)
{
    // ContainsStr takes the pattern first and compares case exactly, so "Foo" is found in "TFoo
    // class" but "foo" is not.
    EXPECT_TRUE(ContainsStr(QStringLiteral("Foo"), QStringLiteral("TFoo class")));
    EXPECT_FALSE(ContainsStr(QStringLiteral("foo"), QStringLiteral("TFoo class")));
    // ContainsText ignores case, and folds it fully enough that the ß in "straße" matches the SS
    // in "STRASSE".
    EXPECT_TRUE(ContainsText(QStringLiteral("foo"), QStringLiteral("TFoo class")));
    EXPECT_TRUE(ContainsText(QStringLiteral("stra\u00dfe"), QStringLiteral("STRASSE")));
    // An empty pattern is found in any text, but "x" is not found in an empty text.
    EXPECT_TRUE(ContainsText(QString(), QStringLiteral("x")));
    EXPECT_FALSE(ContainsText(QStringLiteral("x"), QString()));
}

// One MatchText call: the mode (an mm value, or a number outside them), the text, the pattern, the
// trim flag and the expected answer.
struct MatchCase
{
    int mode;
    const char *text;
    const char *pattern;
    int trim;
    bool expected;
};

TEST(DeclarationHelpers, MatchTextByPlacement)
{
    // Each mode shown ignores case. With trim set, a starts-with test looks only at the text after
    // the first blank and an ends-with test only at the text before it, so "TFoo class" becomes
    // "class" or "TFoo". An unknown mode such as 7 matches nothing.
    const MatchCase cases[] = {
        {mmStartsWith, "TFoo class", "tfoo", 0, true},
        {mmStartsWith, "TFoo class", "class", 0, false},
        // Trimming at the first blank drops the class name.
        {mmStartsWith, "TFoo class", "class", 1, true},
        {mmEndsWith, "TFoo class", "Foo", 1, true},
        {mmEndsWith, "TFoo class", "class", 1, false},
        {mmEndsWith, "TFoo class", "CLASS", 0, true},
        // A text without a blank stays whole.
        {mmEndsWith, "TFoo", "foo", 1, true},
        {mmContains, "TFoo class", "O CL", 0, true},
        // A pattern longer than the text never matches, whatever the mode.
        {mmContains, "Foo", "Foo ", 0, false},
        {mmEndsWith, "TFoo class", "TFoo class", 1, false},
        {mmEquals, "TFoo class", "tfoo CLASS", 0, true},
        {mmEquals, "TFoo class", "TFoo", 1, false},
        {7, "TFoo", "TFoo", 0, false},
    };
    for (const MatchCase &c : cases) {
        // The trace prints mode, text, pattern and trim, so a failing row can be told apart inside
        // the loop.
        SCOPED_TRACE(testing::Message() << c.mode << " '" << c.text << "' '" << c.pattern << "' " << c.trim);
        EXPECT_EQ(c.expected,
                  MatchText(c.mode, QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), c.trim));
    }
}

TEST(DeclarationHelpers, IndexOfMatchGivesTheFirstPattern)
{
    const QStringList patterns = {QStringLiteral("object"), QStringLiteral("class"), QStringLiteral("ss")};
    // "TFoo Class" ends with both "class" (index 1) and "ss" (index 2), and the lower index comes
    // back, so patterns are tried in list order.
    EXPECT_EQ(1, IndexOfMatch(mmEndsWith, QStringLiteral("TFoo Class"), patterns, 0));
    EXPECT_EQ(-1, IndexOfMatch(mmEndsWith, QStringLiteral("TFoo component"), patterns, 0));
    // An empty pattern list gives -1, the same as no match.
    EXPECT_EQ(-1, IndexOfMatch(mmEndsWith, QStringLiteral("TFoo class"), {}, 0));
}

TEST(DeclarationHelpers, CapitalizeWords)
{
    // Any non-letter starts a new word, so in "mY_wORD2x" both the underscore and the digit raise
    // the next letter. The rest of each word is lowered, and letters beyond ASCII are cased too.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"properties", u"Properties"},
        {u"mY_wORD2x", u"My_Word2X"},
        {u"see ALSO", u"See Also"},
        {u"\u00e9v\u00c9nements", u"\u00c9v\u00e9nements"},
        {u"", u""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(QString::fromUtf16(expected), CapitalizeWords(QString::fromUtf16(text)));
}

struct WordCase
{
    const char *text;
    int n;
    const char *expected;
};

TEST(DeclarationHelpers, ExtractWord)
{
    // The delimiters are blank, colon, semicolon and open parenthesis. Words count from 0, so word
    // 1 of a property declaration is its name and word 2 its type.
    const QString declaration = QStringLiteral(" :;(");
    const WordCase cases[] = {
        {"property MyProperty: TMyType;", 1, "MyProperty"},
        {"property MyProperty: TMyType;", 2, "TMyType"},
        {"procedure DoIt(Sender: TObject);", 1, "DoIt"},
        {"procedure DoIt(Sender: TObject);", 2, "Sender"},
        {"procedure DoIt(Sender: TObject);", 0, "procedure"},
        // Without word n the whole text comes back.
        {"MyMethod", 1, "MyMethod"},
        {"TFoo", 1, "TFoo"},
        // A run of delimiters is one separator.
        {"a  b", 1, "b"},
        {"a :; b", 1, "b"},
        // A leading delimiter makes an empty word 0.
        {" a", 0, ""},
        {" a", 1, "a"},
        // A trailing separator does not make a word.
        {"a ", 1, "a "},
        {"", 0, ""},
    };
    for (const WordCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' " << c.n);
        EXPECT_EQ(QString::fromLatin1(c.expected),
                  ExtractWord(QString::fromLatin1(c.text), c.n, declaration));
    }
}

TEST(DeclarationHelpers, LineOffsetsCountCrLfAsOneCharacter)
{
    // Each line break counts as one character, whether CR LF or CR alone: A is 0, the break 1, BB
    // 2 and 3, the break 4 and C 5.
    const QString crLf = QStringLiteral("A\r\nBB\r\nC");
    const QString cr = QStringLiteral("A\rBB\rC");
    for (const QString &text : {crLf, cr}) {
        EXPECT_EQ(0, LineStartOffset(text, 0));
        EXPECT_EQ(2, LineStartOffset(text, 1));
        EXPECT_EQ(5, LineStartOffset(text, 2));
        EXPECT_EQ(0, LineStartOffset(text, 3)); // no such line
        EXPECT_EQ(0, LineStartOffset(text, -1));
        EXPECT_EQ(0, LineOfOffset(text, 0));
        // An offset on the break itself belongs to the line that the break ends.
        EXPECT_EQ(0, LineOfOffset(text, 1));
        EXPECT_EQ(1, LineOfOffset(text, 2));
        EXPECT_EQ(2, LineOfOffset(text, 5));
        EXPECT_EQ(2, LineOfOffset(text, 100));
        EXPECT_EQ(0, LineOfOffset(text, -3));
    }
    // The two agree with the buffer's own lines.
    TRichTextBuffer buffer;
    // The empty third line checks that a zero-length line still maps both ways between line and
    // offset.
    buffer.SetPlainText(QStringLiteral("one\ntwo\n\nfour"));
    for (int line = 0; line < buffer.LineCount(); ++line) {
        EXPECT_EQ(buffer.LineStart(line), LineStartOffset(buffer.TextCrLf(), line));
        EXPECT_EQ(line, LineOfOffset(buffer.TextCrLf(), buffer.LineStart(line)));
    }
}

TEST(DeclarationHelpers, CopyRichTextKeepsFormatting)
{
    TRichTextBuffer source;
    source.LoadRtf(
        QByteArrayView("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0\\par next\\par}"));

    TStringList lines;
    CopyRichText(source, lines);
    // Copying a buffer into a list yields the buffer's RTF split into lines.
    EXPECT_EQ(source.RtfLines(), lines.ToQStringList());

    TRichTextBuffer target;
    target.SetPlainText(QStringLiteral("old"));
    CopyRichText(lines, target);
    // Paragraphs are joined by CR in Text(), and the last \par adds no trailing break. "old" is
    // gone, so the copy replaces the target's content.
    EXPECT_EQ(QStringLiteral("plain bold\rnext"), target.Text());
    // Offset 6, length 4 selects "bold", and its style has survived the trip through the list.
    target.SetSelection(6, 4);
    EXPECT_TRUE(target.SelAttributes().style.testFlag(TFont::fsBold));

    TRichTextBuffer again;
    CopyRichText(target, again);
    // A buffer-to-buffer copy of the result gives RTF identical to the source, so nothing was lost
    // or added on the way.
    EXPECT_EQ(source.Rtf(), again.Rtf());

    TStringList copy;
    copy.Add(QStringLiteral("stale"));
    // The list-to-list overload replaces what the target held rather than appending to it.
    CopyRichText(lines, copy);
    EXPECT_EQ(lines, copy);
}

} // namespace
