// The wizard page's check list without a widget: the order of its entries,
// the filters with and without the ends of an entry ignored, the count of
// checked entries through every command, and the incremental search.

#include "editor/WizardItemList.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from a document of four topics and a list filled from it in number order, so
// rows 0 to 3 hold the numbers 10, 20, 30 and 1234567.
class WizardItemList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Added out of number order so that a fill has to sort.
        Add(20, u"About the TFoo class"_s);
        Add(10, u"TFoo class"_s);
        Add(1234567, u"Gadgets - See Also"_s);
        Add(30, u"alpha property"_s);
        // The true argument asks for number order. The tests below show that false gives title
        // order and that any fill clears every check.
        list.Fill(*doc.Topics(), true);
    }

    // Only adds the topic to the document; the list sees it after the next Fill.
    void Add(int number, const QString &title)
    {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetTitle(title);
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            texts << list.At(i).Text;
        return texts;
    }

    // Texts of the checked entries in list order, so the expected lists below follow list order,
    // not the order of checking.
    QStringList Checked() const
    {
        QStringList texts;
        for (int i = 0; i < list.Count(); ++i)
            if (list.At(i).Checked)
                texts << list.At(i).Text;
        return texts;
    }

    TQuillmarkDoc doc;
    TWizardItemList list;
};

TEST_F(WizardItemList, EntriesAreOrderedByNumberOrByTitle)
{
    // Numbers below seven digits are padded with zeros to six places, and 1234567 is shown whole.
    EXPECT_EQ(Texts(), (QStringList{u"000010 TFoo class"_s, u"000020 About the TFoo class"_s,
                                    u"000030 alpha property"_s, u"1234567 Gadgets - See Also"_s}));
    // By title the order ignores case: a case-sensitive order would put alpha after TFoo, since
    // capitals sort first.
    list.Fill(*doc.Topics(), false);
    EXPECT_EQ(Texts(), (QStringList{u"000020 About the TFoo class"_s, u"000030 alpha property"_s,
                                    u"1234567 Gadgets - See Also"_s, u"000010 TFoo class"_s}));
}

TEST_F(WizardItemList, MatchEntryByPlacement)
{
    const TTitlePlacement contains = TTitlePlacement::Contains;
    const TTitlePlacement starts = TTitlePlacement::StartsWith;
    const TTitlePlacement ends = TTitlePlacement::EndsWith;
    struct Case
    {
        TTitlePlacement placement;
        QString text;
        bool ignoreEnds;
        QString pattern;
        bool matches;
    };
    // With the ends ignored, the number before the first blank and the word after the last blank
    // are dropped, so StartsWith and EndsWith test only TFoo. Matching ignores case, and Contains
    // looks at the whole text whatever the flag says.
    const std::vector<Case> cases = {
        {starts, u"000010 TFoo class"_s, true, u"tfoo"_s, true},
        {starts, u"000010 TFoo class"_s, false, u"TFoo"_s, false}, // the number comes first
        {starts, u"000010 TFoo class"_s, false, u"000010"_s, true},
        {ends, u"000010 TFoo class"_s, true, u"Foo"_s, true}, // the kind word is ignored
        {ends, u"000010 TFoo class"_s, true, u"class"_s, false},
        {ends, u"000010 TFoo class"_s, false, u"CLASS"_s, true},
        {contains, u"000010 TFoo class"_s, true, u"0 tfoo c"_s, true}, // the whole entry
        {contains, u"000010 TFoo class"_s, false, u"bar"_s, false},
        {ends, u"NoBlank"_s, true, u"blank"_s, true},  // an entry without a blank stays whole
        {contains, u"abc"_s, false, u"abcd"_s, false}, // a pattern longer than the text
    };
    for (const Case &c : cases)
        EXPECT_EQ(TWizardItemList::MatchEntry(c.placement, c.text, c.ignoreEnds, c.pattern), c.matches)
            << c.text.toStdString() << " / " << c.pattern.toStdString();
}

TEST_F(WizardItemList, CheckedCountStaysExactThroughEveryCommand)
{
    // The last argument false checks and true, as used below, unchecks. About the TFoo class fails
    // here because ignoring its ends leaves About the TFoo.
    list.CheckMatching(TTitlePlacement::StartsWith, u"TFoo"_s, true, false);
    EXPECT_EQ(Checked(), QStringList{u"000010 TFoo class"_s});
    // Checking again what is checked counts nothing twice.
    list.CheckMatching(TTitlePlacement::Contains, u"tfoo"_s, true, false);
    EXPECT_EQ(list.CheckedCount(), 2);
    list.SetChecked(0, true);
    EXPECT_EQ(list.CheckedCount(), 2);
    // With the ends kept, both class entries end in class, so both are unchecked.
    list.CheckMatching(TTitlePlacement::EndsWith, u"class"_s, false, true);
    EXPECT_EQ(list.CheckedCount(), 0);
    list.CheckAll();
    EXPECT_EQ(list.CheckedCount(), 4);
    list.CheckNone();
    // Deselecting what is not checked leaves the count at 0.
    list.CheckMatching(TTitlePlacement::Contains, u"o"_s, true, true);
    EXPECT_EQ(list.CheckedCount(), 0);
    list.Toggle(2);
    EXPECT_EQ(list.CheckedCount(), 1);
    // Row 2 in number order is topic 30.
    EXPECT_EQ(list.CheckedTopics(), QList<TQMTopic *>{doc.Topics()->FindTopic(30)});
    // Both class entries end in class, and alpha property stays checked: 2 + 1 = 3.
    list.CheckMatchingAny(TTitlePlacement::EndsWith, {u"property"_s, u"class"_s}, false, false);
    EXPECT_EQ(list.CheckedCount(), 3);
    // A refill starts unchecked.
    list.Fill(*doc.Topics(), false);
    EXPECT_EQ(list.CheckedCount(), 0);
    EXPECT_TRUE(Checked().isEmpty());
}

TEST_F(WizardItemList, SelectSeeAlsoKeepsOnlyTheSeeAlsoTopics)
{
    list.CheckAll();
    list.SelectSeeAlso();
    EXPECT_EQ(Checked(), QStringList{u"1234567 Gadgets - See Also"_s});
    // The count follows the command as well, not only the check marks.
    EXPECT_EQ(list.CheckedCount(), 1);
}

TEST_F(WizardItemList, SelectionChangedFlagIsSetByChecksAndFills)
{
    // The flag is already set by the fill in SetUp.
    EXPECT_TRUE(list.SelectionChanged());
    list.ClearSelectionChanged();
    list.SetChecked(1, true);
    EXPECT_TRUE(list.SelectionChanged());
    list.ClearSelectionChanged();
    list.Fill(*doc.Topics(), true);
    EXPECT_TRUE(list.SelectionChanged());
}

TEST_F(WizardItemList, IncrementalSearchByNumberAndByTitle)
{
    // By number the search finds the first entry whose number is at least the typed one, after
    // trimming blanks. So 11 lands on 20 at row 1 and 31 on 1234567 at row 3, while a number past
    // the last or no number gives -1.
    const std::vector<std::pair<QString, int>> byNumber = {{u"10"_s, 0}, {u" 11 "_s, 1},      {u"30"_s, 2},
                                                           {u"31"_s, 3}, {u"99999999"_s, -1}, {u"abc"_s, -1}};
    for (const auto &[typed, index] : byNumber)
        EXPECT_EQ(list.IncrementalSearch(typed), index) << typed.toStdString();

    list.Fill(*doc.Topics(), false);
    const std::vector<std::pair<QString, int>> byTitle = {
        {u""_s, 0}, {u"AL"_s, 1}, {u"b"_s, 2}, {u"tf"_s, 3}, {u"zz"_s, -1}};
    for (const auto &[typed, index] : byTitle)
        EXPECT_EQ(list.IncrementalSearch(typed), index) << typed.toStdString();
}

} // namespace
