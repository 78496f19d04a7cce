// Find and replace across topics and topic numbers as links, on a document
// without a window: where a search lands in either direction, that the
// wrapped search covers the rest exactly once, and what Replace All writes.

#include "TopicTextSupport.h"

#include "editor/TopicSearch.h"
#include "editor/TopicNumberLink.h"
#include "editor/TopicPlainTexts.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the topic's RTF lines back through a rich-text buffer, so expectations can be written as
// plain words and not as RTF.
QString PlainOf(const TQMTopic &topic)
{
    return PlainText(topic.Text()->ToQStringList());
}

// Each test builds its topics in doc; texts supplies the plain text that searches run over and the
// editor state is built from, and scratch is the rich-text buffer that ReplaceAllInTopics is
// given.
class TopicSearch : public ::testing::Test
{
protected:
    // Topics 10, 20, ... with these plain texts.
    void Fill(std::initializer_list<QString> texts)
    {
        // Numbers start at 10 and step by 10, so a topic's number never equals its index; for
        // example, the third text becomes topic 30 at index 2.
        int number = 10;
        for (const QString &text : texts) {
            TQMTopic *topic = doc.Topics()->Add();
            topic->SetTopicID(number);
            // The plain text is stored as RTF lines, as a loaded document would hold it, so every
            // search has to read through the RTF.
            topic->Text()->AssignStrings(RtfOf(text));
            number += 10;
        }
    }
    // The editor showing topic index with this selection.
    TEditorState Editor(int index, int selStart, int selLength = 0)
    {
        TEditorState editor;
        editor.TopicIndex = index;
        // An index of -1 stands for no topic in the editor, and Text then stays empty; otherwise
        // Text is the same plain text the search reads, so selection offsets count characters in
        // it.
        if (index >= 0)
            editor.Text = texts.Text(*doc.Topics()->Items(index));
        editor.SelStart = selStart;
        editor.SelLength = selLength;
        return editor;
    }
    // The braces give the search text, the options and the direction, in that order; by default a
    // request searches downwards with no options.
    static TSearchRequest Request(const QString &text, bool up = false, TFindOptions options = {})
    {
        return {text, options, up};
    }

    TQuillmarkDoc doc;
    TTopicPlainTexts texts;
    TRichTextBuffer scratch;
};

} // namespace

TEST_F(TopicSearch, FindNextLandsOnTheNearestMatchInEitherDirection)
{
    // Match positions used below: topic 0 has "gauge" at 0 and 10, topic 1 has none, topic 2 has
    // "Gauge" at 0 and "gauge" at 12, and topic 3 has "gauge" at 5.
    Fill({u"gauge one gauge two"_s, u"no match"_s, u"Gauge three gauge four"_s, u"last gauge"_s});
    struct Case
    {
        const char *name;
        int topic, selStart, selLength;
        TSearchRequest request;
        bool local;
        TSearchMatch expected;
    };
    const TFindOptions matchCase = TFindOption::MatchCase;
    // Each expectation is {topic index, position, in editor}, and {} is the default match that
    // none-found cases compare against. InEditor is true only when the match lies in the topic the
    // editor shows. For example, caret 10 with 5 selected in topic 0 skips topic 1 and lands on
    // topic 2 at 0 without match case, or at 12 with it, because "Gauge" is capitalised.
    const Case cases[] = {
        {"caret before a match finds it", 0, 0, 0, Request(u"gauge"_s), false, {0, 0, true}},
        {"a selected match moves on", 0, 0, 5, Request(u"gauge"_s), false, {0, 10, true}},
        {"the next topic with a match, skipping one without",
         0,
         10,
         5,
         Request(u"gauge"_s),
         false,
         {2, 0, false}},
        {"match case skips the capital",
         0,
         10,
         5,
         Request(u"gauge"_s, false, matchCase),
         false,
         {2, 12, false}},
        {"upwards the nearest earlier match in the editor",
         2,
         17,
         0,
         Request(u"gauge"_s, true),
         false,
         {2, 12, true}},
        {"upwards from a selected match", 2, 12, 5, Request(u"gauge"_s, true), false, {2, 0, true}},
        {"upwards the last match of an earlier topic",
         2,
         0,
         5,
         Request(u"gauge"_s, true),
         false,
         {0, 10, false}},
        {"local stays in the topic", 0, 10, 5, Request(u"gauge"_s), true, {}},
        {"no current topic: from the first topic", -1, 0, 0, Request(u"gauge"_s), false, {0, 0, false}},
        {"no current topic upwards: from the last",
         -1,
         0,
         0,
         Request(u"gauge"_s, true),
         false,
         {3, 5, false}},
        {"nothing after the last match", 3, 5, 5, Request(u"gauge"_s), false, {}},
        {"whole word", 1, 0, 0, Request(u"match"_s, false, TFindOption::WholeWord), false, {1, 3, true}},
        {"an empty text finds nothing", 0, 0, 0, Request(QString()), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The local flag keeps the search inside the editor's topic; with no current topic, the
        // search starts from the first topic downwards or from the last topic upwards.
        const TSearchMatch found =
            FindNextMatch(doc, texts, Editor(c.topic, c.selStart, c.selLength), c.request, c.local);
        EXPECT_EQ(found.TopicIndex, c.expected.TopicIndex);
        EXPECT_EQ(found.Position, c.expected.Position);
        EXPECT_EQ(found.InEditor, c.expected.InEditor);
    }
}

TEST_F(TopicSearch, TheWrappedSearchCoversWhatTheFirstLeftOut)
{
    // Only topic 1 has two matches, "beta" at 0 and at 5; every other word occurs exactly once.
    Fill({u"alpha"_s, u"beta beta"_s, u"gamma"_s, u"delta"_s});
    struct Case
    {
        const char *name;
        int topic, selStart, selLength;
        TSearchRequest request;
        bool local;
        TSearchMatch first, wrapped;
    };
    // Every case expects the first search to miss, so each wrapped result shows the part that the
    // first pass left out. For example, from topic 2 downwards, the first pass covers topics 2 and
    // 3, and the wrap then finds "alpha" in topic 0.
    const Case cases[] = {
        {"downwards the first topic is searched too", 2, 0, 0, Request(u"alpha"_s), false, {}, {0, 0, false}},
        {"upwards the last topic is searched too",
         1,
         0,
         0,
         Request(u"delta"_s, true),
         false,
         {},
         {3, 0, false}},
        {"the current topic before the caret", 1, 5, 4, Request(u"beta"_s), false, {}, {1, 0, true}},
        {"upwards the topic's last match", 1, 0, 4, Request(u"beta"_s, true), false, {}, {1, 5, true}},
        {"local wraps inside the topic", 1, 5, 4, Request(u"beta"_s), true, {}, {1, 0, true}},
        {"local never leaves the topic", 1, 0, 0, Request(u"alpha"_s), true, {}, {}},
        {"nowhere at all", 1, 0, 0, Request(u"omega"_s), false, {}, {}},
        {"without a current topic the first search saw everything",
         -1,
         0,
         0,
         Request(u"omega"_s),
         false,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TEditorState editor = Editor(c.topic, c.selStart, c.selLength);
        // Only the first search's position is checked, against the default, which is enough to
        // show that it found nothing.
        const TSearchMatch first = FindNextMatch(doc, texts, editor, c.request, c.local);
        EXPECT_EQ(first.Position, c.first.Position);
        // The wrap also covers the part of the current topic on the other side of the caret. From
        // the selection 5..9 in topic 1 it finds "beta" at 0, and upwards from 0..4 it finds the
        // one at 5, both still in the editor.
        const TSearchMatch wrapped = FindWrappedMatch(doc, texts, editor, c.request, c.local);
        EXPECT_EQ(wrapped.TopicIndex, c.wrapped.TopicIndex);
        EXPECT_EQ(wrapped.Position, c.wrapped.Position);
        EXPECT_EQ(wrapped.InEditor, c.wrapped.InEditor);
    }
}

TEST_F(TopicSearch, SelectionMatchesHonoursCaseAndWholeWord)
{
    // Two words: "Gauge" at 0..5 and "gauges" at 6..12.
    Fill({u"Gauge gauges"_s});
    EXPECT_TRUE(SelectionMatches(Editor(0, 0, 5), Request(u"gauge"_s)));
    EXPECT_FALSE(SelectionMatches(Editor(0, 0, 5), Request(u"gauge"_s, false, TFindOption::MatchCase)));
    // The selection 6..11 is "gauge" inside "gauges", so it matches plainly. With whole word it
    // fails, because "s" follows it, and a 6-character selection differs from the 5-character
    // text.
    EXPECT_TRUE(SelectionMatches(Editor(0, 6, 5), Request(u"gauge"_s)));
    EXPECT_FALSE(SelectionMatches(Editor(0, 6, 5), Request(u"gauge"_s, false, TFindOption::WholeWord)));
    EXPECT_FALSE(SelectionMatches(Editor(0, 6, 6), Request(u"gauge"_s)));
}

TEST_F(TopicSearch, ReplaceAllCountsEachReplacementAndEnds)
{
    struct Case
    {
        const char *name;
        int topic, selStart, selLength;
        TSearchRequest request;
        QString replacement;
        bool local;
        QStringList expected;
        int count;
    };
    const TFindOptions whole = TFindOption::WholeWord;
    // Counts follow from the caret. Downwards from caret 1 in topic 0, the "a" at 0 is left and 2
    // are replaced. Upwards from caret 3 in topic 0, both of its "a" are replaced and topic 2
    // after it is left. A replacement such as "aa" that contains the text is not searched again,
    // so the count stays the number of original matches.
    const Case cases[] = {
        {"every topic from the caret on",
         0,
         0,
         0,
         Request(u"a"_s),
         u"b"_s,
         false,
         {u"b b"_s, u"xyz"_s, u"b"_s},
         3},
        {"a replacement containing the text",
         0,
         0,
         0,
         Request(u"a"_s),
         u"aa"_s,
         false,
         {u"aa aa"_s, u"xyz"_s, u"aa"_s},
         3},
        {"the same text, any case", 0, 0, 0, Request(u"A"_s), u"a"_s, false, {u"a a"_s, u"xyz"_s, u"a"_s}, 3},
        {"from the caret, no wrap", 0, 1, 0, Request(u"a"_s), u"b"_s, false, {u"a b"_s, u"xyz"_s, u"b"_s}, 2},
        {"a selected match is the first",
         0,
         2,
         1,
         Request(u"a"_s),
         u"c"_s,
         false,
         {u"a c"_s, u"xyz"_s, u"c"_s},
         2},
        {"upwards before the caret and in earlier topics",
         2,
         1,
         0,
         Request(u"a"_s, true),
         u"b"_s,
         false,
         {u"b b"_s, u"xyz"_s, u"b"_s},
         3},
        {"upwards with a replacement containing the text",
         0,
         3,
         0,
         Request(u"a"_s, true),
         u"aa"_s,
         false,
         {u"aa aa"_s, u"xyz"_s, u"a"_s},
         2},
        {"the current topic only", 0, 0, 0, Request(u"a"_s), u"b"_s, true, {u"b b"_s, u"xyz"_s, u"a"_s}, 2},
        {"whole words only",
         1,
         0,
         0,
         Request(u"xy"_s, false, whole),
         u"q"_s,
         false,
         {u"a a"_s, u"xyz"_s, u"a"_s},
         0},
        {"no current topic: every topic",
         -1,
         0,
         0,
         Request(u"a"_s),
         u"b"_s,
         false,
         {u"b b"_s, u"xyz"_s, u"b"_s},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same three topics, "a a", "xyz" and "a", because Replace All
        // changes the document in place.
        doc.Topics()->Clear();
        Fill({u"a a"_s, u"xyz"_s, u"a"_s});
        const QStringList untouched = doc.Topics()->Items(1)->Text()->ToQStringList();
        int changes = 0;
        const TReplaceAllResult result =
            ReplaceAllInTopics(doc, texts, scratch, Editor(c.topic, c.selStart, c.selLength), c.request,
                               c.replacement, c.local, [&changes] { ++changes; });
        EXPECT_EQ(result.Count, c.count);
        // The change callback runs once for the whole replacement, and only if something was
        // replaced.
        EXPECT_EQ(changes, c.count > 0 ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PlainOf(*doc.Topics()->Items(i)), c.expected[i]) << "topic " << i;
        // A topic without a match keeps its RTF as it was, byte for byte.
        EXPECT_EQ(doc.Topics()->Items(1)->Text()->ToQStringList(), untouched);
    }
}

TEST_F(TopicSearch, ReplaceAllReportsTheLastReplacement)
{
    // Topic 1 "gauge and gauge" has matches at 0 and 10. After the first becomes "dial", the
    // second starts at 9, which is the last position reported, with length 4 of "dial".
    Fill({u"one gauge"_s, u"gauge and gauge"_s});
    const TReplaceAllResult result =
        ReplaceAllInTopics(doc, texts, scratch, Editor(0, 0), Request(u"gauge"_s), u"dial"_s, false, {});
    EXPECT_EQ(result.Count, 3);
    EXPECT_EQ(result.LastTopicIndex, 1);
    EXPECT_EQ(result.LastPosition, 9);
    EXPECT_EQ(result.LastLength, 4);
    EXPECT_EQ(PlainOf(*doc.Topics()->Items(1)), u"dial and dial"_s);
}

TEST_F(TopicSearch, PlainTextsFollowTheTopicsText)
{
    Fill({u"first"_s});
    TQMTopic *topic = doc.Topics()->Items(0);
    EXPECT_EQ(texts.Text(*topic), u"first"_s);
    // After the RTF changes, the plain text follows it, and the line break reads back as "\r".
    topic->Text()->AssignStrings(RtfOf(u"second\nline"_s));
    EXPECT_EQ(texts.Text(*topic), u"second\rline"_s);
    // A new topic at a freed address is read afresh.
    doc.Topics()->Clear();
    Fill({u"third"_s});
    EXPECT_EQ(texts.Text(*doc.Topics()->Items(0)), u"third"_s);
    // With one topic in the document, Prepare with these arguments returns 1.
    EXPECT_EQ(texts.Prepare(*doc.Topics(), 0, 1000), 1);
}

TEST(TopicNumberLink, TheDigitsAtTheCharacterNameATopic)
{
    // These topics have numbers only; links are looked up by number, so their text is irrelevant.
    TQuillmarkDoc doc;
    for (int number : {7, 100, 200}) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
    }
    // Offsets: "200" spans 4..6, "300" 25..27, "2000" 32..35, "0100" 38..41, and the final "7" is
    // at 47 in a text of 48 characters.
    const QString text = u"see 200 for details, not 300 or 2000; 0100 and 7"_s;
    struct Case
    {
        const char *name;
        int offset;
        TTopicNumberLink expected;
    };
    // A link is {start, length, topic number} over the whole digit run around the offset, so
    // offset 40 in "0100" gives start 38, length 4 and topic 100. "2000" names no topic, even
    // though it begins with 200.
    const Case cases[] = {
        {"first digit", 4, {4, 3, 200}},
        {"last digit", 6, {4, 3, 200}},
        {"the blank before", 3, {}},
        {"the blank after", 7, {}},
        {"no topic 300", 26, {}},
        {"a longer number is no prefix match", 32, {}},
        {"leading zeros read as the number", 40, {38, 4, 100}},
        {"at the very end of the text", 47, {47, 1, 7}},
        {"past the end", 48, {}},
        {"before the start", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TopicNumberLinkAt(text, c.offset, *doc.Topics()), c.expected);
    }
    // A run of twenty digits, too large for an int, is expected not to be a link.
    EXPECT_FALSE(TopicNumberLinkAt(u"99999999999999999999"_s, 3, *doc.Topics()).IsLink());
}
