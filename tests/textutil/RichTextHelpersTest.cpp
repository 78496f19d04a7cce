// Formatted ranges of topic text: copying a selection, merging the section
// after a marker, sorting lines, and reducing an RTF line to its words.

#include "QtPrinters.h"

#include "foundation/StringList.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/RichTextHelpers.h"

#include <gtest/gtest.h>

namespace {

QString S(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Wraps an RTF body in a header with one Arial font at size 20 half-points, that is 10 pt, and
// closes the group.
QByteArray Rtf(const char *body)
{
    return QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + body + '}';
}

// Loads the body into a temporary buffer and stores it as RTF lines, the form MergeSectionText
// works on.
void Topic(TStringList &lines, const char *body)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView(Rtf(body)));
    CopyRichText(buffer, lines);
}

// Reads a line list back through a buffer to get its plain text, with CR between paragraphs.
QString PlainText(const TStringList &lines)
{
    TRichTextBuffer buffer;
    CopyRichText(lines, buffer);
    return buffer.Text();
}

// Selects the single character at offset and returns its font style. This moves the buffer's
// selection.
TFontStyles StyleAt(TRichTextBuffer &buffer, int offset)
{
    buffer.SetSelection(offset, 1);
    return buffer.SelAttributes().style;
}

// Puts the caret at the start of the line and reads that paragraph's alignment.
TParaAlignment AlignmentOfLine(TRichTextBuffer &buffer, int line)
{
    buffer.SetSelection(buffer.LineStart(line), 0);
    return buffer.ParaAttributes().alignment;
}

TEST(CopyFormattedSelection, InsertsTheRangeWithItsFormatting)
{
    TRichTextBuffer source;
    source.LoadRtf(QByteArrayView(Rtf("plain \\b bold\\b0  \\i italic\\i0\\par"))); // "plain bold italic"
    TRichTextBuffer target;
    target.SetPlainText(QStringLiteral("ABCD"));

    // In "plain bold italic", "bold" spans 6 to 9, the blank is 10 and "ita" is 11 to 13, so
    // offset 6 with length 8 takes "bold ita".
    source.SetSelection(6, 8); // "bold ita"
    // Selecting "C" makes the copy replace it, giving "AB" + "bold ita" + "D".
    target.SetSelection(2, 1);
    CopyFormattedSelection(source, target);

    EXPECT_EQ(QStringLiteral("ABbold itaD"), target.Text());
    // The caret ends after the inserted text, at 2 + 8 = 10, with nothing selected.
    EXPECT_EQ(10, target.SelStart());
    EXPECT_EQ(0, target.SelLength());
    // Offset 2 is the copied b, 6 the copied blank, 7 the i and 10 the kept D. Formatting starts
    // and stops where it did in the source and does not spread onto D.
    EXPECT_TRUE(StyleAt(target, 2).testFlag(TFont::fsBold));
    EXPECT_FALSE(StyleAt(target, 6).testFlag(TFont::fsBold));
    EXPECT_TRUE(StyleAt(target, 7).testFlag(TFont::fsItalic));
    EXPECT_FALSE(StyleAt(target, 10).testFlag(TFont::fsItalic));
}

// One merge: the target and source RTF bodies, whether each side's marker is included, the two
// markers, the expected return value and the target's expected plain text.
struct MergeCase
{
    const char *what;
    const char *target;
    const char *source;
    bool includeSource;
    bool includeTarget;
    const char *sourceMarker;
    const char *targetMarker;
    bool merged;
    const char16_t *expected;
};

TEST(MergeSectionText, ReplacesOrAppendsTheSection)
{
    // With both include flags off, the target keeps its marker, and the text after it is replaced
    // by what follows the source marker. An empty target marker appends the source section; an
    // empty source marker takes the whole source. includeSource copies the source marker too, and
    // includeTarget lets the target's marker be overwritten. Markers match in any case but only as
    // whole words, so "Descriptions" is passed over.
    const MergeCase cases[] = {
        {"BothMarkers", "Intro Description old", "Text Description new", false, false, "description",
         "description", true, u"Intro Description new"},
        {"NoTargetMarkerAppends", "Intro Description old", "Text Description new", false, false,
         "description", "", true, u"Intro Description old new"},
        {"NoSourceMarkerTakesAll", "Intro Description old", "all of it", false, false, "", "Description",
         true, u"Intro Descriptionall of it"},
        {"IncludeBothMarkers", "Intro Description old", "Text DESCRIPTION new", true, true, "Description",
         "Description", true, u"Intro DESCRIPTION new"},
        {"IncludeSourceMarkerOnly", "Intro Description old", "Text Description new", true, false,
         "Description", "Description", true, u"Intro DescriptionDescription new"},
        {"WholeWordsOnly", "Descriptions: x Description old", "Descriptions Description new", false, false,
         "Description", "Description", true, u"Descriptions: x Description new"},
        {"ParagraphsFollowTheMarker", "T\\par Description\\par old\\par",
         "H\\par Description\\par one\\par two\\par", false, false, "Description", "Description", true,
         u"T\rDescription\rone\rtwo"},
        // A marker that is not there leaves the target alone and says so.
        {"SourceMarkerMissing", "Intro Description old", "Text new", false, false, "Description",
         "Description", false, u"Intro Description old"},
        {"TargetMarkerMissing", "Intro old", "Text Description new", false, false, "Description",
         "Description", false, u"Intro old"},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        TRichTextBuffer buffer;
        // The work buffer starts read-only, and the check after the merge shows the flag is
        // unchanged afterwards.
        buffer.SetReadOnly(true);
        TStringList target;
        Topic(target, c.target);
        const QStringList before = target.ToQStringList();
        TStringList source;
        Topic(source, c.source);

        EXPECT_EQ(c.merged,
                  MergeSectionText(buffer, target, source, c.includeSource, c.includeTarget,
                                   QString::fromLatin1(c.sourceMarker), QString::fromLatin1(c.targetMarker)));
        EXPECT_EQ(QString::fromUtf16(c.expected), PlainText(target));
        if (!c.merged) {
            EXPECT_EQ(before, target.ToQStringList());
        }
        EXPECT_TRUE(buffer.ReadOnly());
    }
}

TEST(MergeSectionText, SectionKeepsItsFormatting)
{
    TRichTextBuffer buffer;
    TStringList target;
    Topic(target, "Intro\\par Description\\par old\\par");
    TStringList source;
    // \qc centres the third paragraph and \ql returns to left for the last, so alignment must
    // travel with each paragraph.
    Topic(source, "Head\\par Description\\par\\qc centred \\b bold\\b0\\par\\ql last\\par");
    ASSERT_TRUE(MergeSectionText(buffer, target, source, false, false, QStringLiteral("Description"),
                                 QStringLiteral("Description")));

    TRichTextBuffer result;
    CopyRichText(target, result);
    EXPECT_EQ(QStringLiteral("Intro\rDescription\rcentred bold\rlast"), result.Text());
    EXPECT_EQ(TParaAlignment::Center, AlignmentOfLine(result, 2));
    EXPECT_EQ(TParaAlignment::Left, AlignmentOfLine(result, 3));
    // In "centred bold", the b sits at offset 8 of its line, while the line's first character is
    // plain.
    EXPECT_TRUE(StyleAt(result, result.LineStart(2) + 8).testFlag(TFont::fsBold));
    EXPECT_FALSE(StyleAt(result, result.LineStart(2)).testFlag(TFont::fsBold));
}

// Lines as (text, bold, centred), the way the tests compare them.
struct TLineLook
{
    QString text;
    bool bold;
    bool centred;
    bool operator==(const TLineLook &) const = default;
};

// Printed by gtest when a comparison of line looks fails.
void PrintTo(const TLineLook &l, std::ostream *os)
{
    *os << '"' << l.text.toStdString() << '"' << (l.bold ? " bold" : "") << (l.centred ? " centred" : "");
}

// Collects every line's look. An empty line is never counted bold, since it has no character to
// read a style from.
std::vector<TLineLook> Looks(TRichTextBuffer &buffer)
{
    std::vector<TLineLook> looks;
    for (int line = 0; line < buffer.LineCount(); ++line) {
        const QString text = buffer.Line(line);
        const bool bold = !text.isEmpty() && StyleAt(buffer, buffer.LineStart(line)).testFlag(TFont::fsBold);
        looks.push_back({text, bold, AlignmentOfLine(buffer, line) == TParaAlignment::Center});
    }
    return looks;
}

// pear (bold), apple, fig (centred), apple (bold), kiwi (centred, last line
// without a break of its own).
const char *const Fruit = "\\b pear\\b0\\par apple\\par\\qc fig\\par\\ql\\b apple\\b0\\par\\qc kiwi";

TEST(SortLines, OrdersLinesWithTheirFormatting)
{
    const struct
    {
        const char *what;
        int first;
        int count;
        bool ascending;
        std::vector<TLineLook> expected;
    } cases[] = {
        {"AllAscending",
         0,
         5,
         true,
         {{S(u"apple"), false, false},
          {S(u"apple"), true, false},
          {S(u"fig"), false, true},
          {S(u"kiwi"), false, true},
          {S(u"pear"), true, false}}},
        // Descending is ascending reversed, equal lines included.
        {"AllDescending",
         0,
         5,
         false,
         {{S(u"pear"), true, false},
          {S(u"kiwi"), false, true},
          {S(u"fig"), false, true},
          {S(u"apple"), true, false},
          {S(u"apple"), false, false}}},
        {"MiddleLines",
         1,
         3,
         true,
         {{S(u"pear"), true, false},
          {S(u"apple"), false, false},
          {S(u"apple"), true, false},
          {S(u"fig"), false, true},
          {S(u"kiwi"), false, true}}},
        {"CountBeyondTheEnd",
         2,
         10,
         false,
         {{S(u"pear"), true, false},
          {S(u"apple"), false, false},
          {S(u"kiwi"), false, true},
          {S(u"fig"), false, true},
          {S(u"apple"), true, false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(Rtf(Fruit)));
        TRichTextBuffer scratch;
        // Leftover text in the scratch buffer must not reach the sorted lines.
        scratch.SetPlainText(QStringLiteral("left over"));
        SortLines(buffer, c.first, c.count, &scratch, c.ascending);
        EXPECT_EQ(c.expected, Looks(buffer));
    }
}

TEST(SortLines, OneLineOrNoneChangesNothing)
{
    // The ranges cover one line, none, a range cut to a single line (4, 3) and a start past the
    // end (9, 2). A null scratch buffer is passed, since nothing gets reordered.
    for (const auto &[first, count] : {std::pair{0, 1}, {2, 1}, {4, 3}, {1, 0}, {9, 2}}) {
        TRichTextBuffer buffer;
        buffer.LoadRtf(QByteArrayView(Rtf(Fruit)));
        const QByteArray before = buffer.Rtf();
        SortLines(buffer, first, count, nullptr, true);
        // The RTF must match byte for byte, so not even formatting may be rewritten.
        EXPECT_EQ(before, buffer.Rtf()) << first << " " << count;
    }
}

struct StripCase
{
    const char16_t *rtf;
    const char16_t *expected;
};

TEST(StripRtfControlWords, KeepsTheWords)
{
    const StripCase cases[] = {
        {u"\\b0\\f1 property X;", u"property X;"},
        // A control word ends at its letters and number, not at the next blank.
        {u"Value\\i0: Integer", u"Value: Integer"},
        {u"\\b property\\b0  Count\\fs-20x", u"property Countx"},
        {u"caf\\'e9 \\'80", u"caf\u00e9 \u20ac"},
        {u"\\u8364?EUR \\u-3913\\'3f!", u"\u20acEUR \uf0b7!"},
        {u"a\\tab b", u"a\tb"},
        {u"a\\~b\\-c\\_d", u"a bc-d"},
        // Escapes and link markup pass with their backslashes.
        {u"a\\\\b \\{linkID=12\\}", u"a\\\\b \\{linkID=12\\}"},
        {u"{\\i x}", u"{x}"},
        {u"end\\", u"end"},
        {u"\\'4", u"4"},
        {u"", u""},
    };
    for (const StripCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.rtf).toStdString());
        EXPECT_EQ(QString::fromUtf16(c.expected), StripRtfControlWords(QString::fromUtf16(c.rtf)));
    }
}

} // namespace
