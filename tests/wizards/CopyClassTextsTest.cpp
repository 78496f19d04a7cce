// Copying class topic texts: the default pairing, and a copy in which only the
// paired topics change and only the copied part's links move.

#include "wizards/CopyClassTexts.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextBuffer.h"

#include "QtPrinters.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace WizardTest;
using namespace CopyClassTexts;

// BestChoice compares the name with each choice from the start, ignoring case, and returns the
// index of the longest shared lead. For "property Caption: string" that is 18 characters with
// index 1 against 10 with index 0. A tie goes to the earlier choice, so "procedure Paint;" (3
// each) gives 0. A name sharing nothing, or an empty one, gives -1.
TEST(CopyClassTextsPairing, TheLongestCommonPrefixWins)
{
    const QStringList choices = {QStringLiteral("property Color: TColor"),
                                 QStringLiteral("property Caption: TCaption")};
    const struct
    {
        const char *name;
        int expected;
    } cases[] = {
        {"property Caption: string", 1},
        {"property Cursor: TCursor", 0}, // "property C" both: the earlier wins
        {"PROPERTY COLOR: Integer", 0},
        {"procedure Paint;", 0},
        {"function Get: Integer;", -1},
        {"", -1},
    };
    // The name is streamed with each check so that a failing case names itself.
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, BestChoice(QString::fromUtf8(c.name), choices)) << c.name;
    // With no choices there is nothing to share a lead with, so the result is -1.
    EXPECT_EQ(-1, BestChoice(QStringLiteral("property X"), {}));
}

// Builds a member topic's RTF from seven lines: the header with its font table, the title
// paragraph, a "Declaration" heading and line, a "Description" heading and line, and the closing
// brace. The copy tests depend on the Description heading to find the section to copy.
QStringList MemberText(const QString &title, const QString &declaration, const QString &description)
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"),
            QStringLiteral("\\pard\\f0\\fs20 %1\\par").arg(title),
            QStringLiteral("Declaration\\par"),
            QStringLiteral("%1\\par").arg(declaration),
            QStringLiteral("Description\\par"),
            QStringLiteral("%1\\par").arg(description),
            QStringLiteral("}")};
}

// The result of FindTopic is used without a check, so the number must be a topic that has already
// been added.
void SetText(TQuillmarkDoc &doc, int number, const QStringList &lines)
{
    doc.Topics()->FindTopic(number)->Text()->AssignStrings(lines);
}

// Wraps a body in the same header as MemberText but with no Declaration or Description heading. It
// serves the class and list topics and topic 230.
QStringList Rtf(const QString &body)
{
    return {QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}"),
            QStringLiteral("\\pard\\f0\\fs20 ") + body, QStringLiteral("}")};
}

// TBase (100) documents Color (110) and Caption (120); TDerived (200)
// documents Caption (210), Width (220) and Height (230).
class CopyClassTextsRun : public testing::Test
{
protected:
    // The class topics are read only after every text is set, because the tests expect `to` to
    // have the three properties that list topic 201 links to. Topic 500 belongs to neither class.
    CopyClassTextsRun()
    {
        doc.SetUndoStackSize(5);
        AddTopics(doc, {100, 101, 110, 120, 200, 201, 210, 220, 230, 500});
        doc.Topics()->FindTopic(100)->SetTitle(QStringLiteral("TBase class"));
        doc.Topics()->FindTopic(200)->SetTitle(QStringLiteral("TDerived class"));
        SetText(doc, 100, Rtf(QStringLiteral("TBase class\\par Properties\\{linkID=101\\}\\par")));
        SetText(doc, 101, Rtf(QStringLiteral("Color\\{linkID=110\\}\\par Caption\\{linkID=120\\}\\par")));
        SetText(doc, 110,
                MemberText(QStringLiteral("Color property"), QStringLiteral("property Color: TColor;"),
                           QStringLiteral("The colour.")));
        // Caption's description links to the source class (100), to itself (120) and to 500
        // outside the class. These three links show how each kind of link is treated when it is
        // copied.
        SetText(doc, 120,
                MemberText(QStringLiteral("Caption property"), QStringLiteral("property Caption: TCaption;"),
                           QStringLiteral("Shown in TBase\\{linkID=100\\}, like Caption\\{linkID=120\\}, "
                                          "see Other\\{linkID=500\\}.")));
        SetText(doc, 200, Rtf(QStringLiteral("TDerived class\\par Properties\\{linkID=201\\}\\par")));
        SetText(doc, 201,
                Rtf(QStringLiteral(
                    "Caption\\{linkID=210\\}\\par Width\\{linkID=220\\}\\par Height\\{linkID=230\\}\\par")));
        // The target's own text links to the source member; that link is
        // the author's and stays.
        SetText(doc, 210,
                MemberText(QStringLiteral("Caption property"), QStringLiteral("property Caption: string;"),
                           QStringLiteral("Inherited from Base\\{linkID=120\\}.")));
        SetText(doc, 220,
                MemberText(QStringLiteral("Width property"), QStringLiteral("property Width: Integer;"),
                           QStringLiteral("The width.")));
        // Topic 230 has no Description section, so a copy into it can only be reported as a
        // warning.
        SetText(doc, 230, Rtf(QStringLiteral("Height property, not written yet\\par")));
        from.ReadFromTopic(doc.Topics()->FindTopic(100));
        to.ReadFromTopic(doc.Topics()->FindTopic(200));
    }

    // The text comes back as plain text from the rich text buffer, with paragraph breaks as "\r",
    // as the expected strings below show.
    QString Plain(int number) const
    {
        TRichTextBuffer buffer;
        buffer.LoadLines(doc.Topics()->FindTopic(number)->Text()->ToQStringList());
        return buffer.Text();
    }

    TQuillmarkDoc doc;
    TQMClassTopic from;
    TQMClassTopic to;
    TQuillmarkDocStack undo;
    TTestView view;
};

TEST_F(CopyClassTextsRun, OnlyThePairedTopicsChangeAndOnlyTheCopiedLinksMove)
{
    ASSERT_EQ(3, to.Properties()->Count());
    // DefaultPairs gives one pair per target property, in the order of list 201: Caption, Width,
    // Height.
    QList<TMemberPair> pairs = DefaultPairs(from, to);
    ASSERT_EQ(3, pairs.size());
    EXPECT_EQ(doc.Topics()->FindTopic(120), pairs[0].From->Topic()); // Caption
    // A pair with a null source is skipped; Width stays as it is.
    pairs[1].From = nullptr;                                         // Width: No Copy
    // Height gets the first source property, but topic 230 has no Description to receive it.
    pairs[2].From = from.Properties()->Items(0);                     // Height has no Description

    // Every topic's text is recorded so that the test can later show that only 210 changed.
    QMap<int, QStringList> before;
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        before.insert(doc.Topics()->Items(i)->TopicID(), doc.Topics()->Items(i)->Text()->ToQStringList());
    const QString statusOf220 = doc.Topics()->FindTopic(220)->Status();

    TCopySettings settings;
    // With Append off, the copied description replaces the target's own, so "Inherited from" must
    // disappear.
    settings.Append = false;
    QList<TQMTopic *> merged;
    const TWizardRunResult result = CopyClassTopicTexts(doc, &undo, from, to, pairs, settings, view, &merged);
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome) << result.Error.toStdString();
    // Only topics that were actually written are reported: 230 is left out because it raised a
    // warning, and 220 because it was skipped.
    EXPECT_EQ(QList<TQMTopic *>{doc.Topics()->FindTopic(210)}, merged);
    EXPECT_EQ(QStringLiteral("1 topics merged"), result.Summary);

    const QString caption = Plain(210);
    // The copied links move to the target: 100 becomes 200 and 120 becomes 210. Link 500 is not
    // part of the class, so it stays as it is.
    EXPECT_TRUE(caption.contains(QStringLiteral(
        "Description\rShown in TBase{linkID=200}, like Caption{linkID=210}, see Other{linkID=500}.")))
        << caption.toStdString();
    EXPECT_FALSE(caption.contains(QStringLiteral("Inherited from")));
    EXPECT_EQ(QStringLiteral("Merged"), doc.Topics()->FindTopic(210)->Status());
    EXPECT_EQ(statusOf220, doc.Topics()->FindTopic(220)->Status());

    // The topic without a section is reported and left alone.
    ASSERT_EQ(1, result.Warnings.size());
    EXPECT_TRUE(result.Warnings[0].startsWith(QStringLiteral("topic 230: ")))
        << result.Warnings[0].toStdString();
    EXPECT_NE(QStringLiteral("Merged"), doc.Topics()->FindTopic(230)->Status());

    // The source topics, 220 and 230 all keep their text unchanged.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != 210) {
            EXPECT_EQ(it.value(), doc.Topics()->FindTopic(it.key())->Text()->ToQStringList()) << it.key();
        }
    }
    // The whole run is recorded as a single undo step.
    EXPECT_EQ(1, undo.Count());
}

// The default settings append, so running twice keeps the author's own link to 120 and adds the
// copied description twice, each copy with its link moved to 210.
TEST_F(CopyClassTextsRun, AppendKeepsTheTargetsOwnTextAndItsLinks)
{
    QList<TMemberPair> pairs = DefaultPairs(from, to);
    pairs[1].From = pairs[2].From = nullptr;
    const QByteArray before = ProjectBytes(doc);
    ASSERT_EQ(TWizardRunResult::roDone, CopyClassTopicTexts(doc, &undo, from, to, pairs, {}, view).Outcome);
    ASSERT_EQ(TWizardRunResult::roDone, CopyClassTopicTexts(doc, &undo, from, to, pairs, {}, view).Outcome);
    const QString caption = Plain(210);
    EXPECT_TRUE(caption.contains(QStringLiteral("Inherited from Base{linkID=120}.")));
    EXPECT_EQ(2, caption.count(QStringLiteral("like Caption{linkID=210}")));

    // Popping until the stack is empty leaves the oldest snapshot, the one taken before the first
    // run. Restoring it must give back the original project bytes.
    std::unique_ptr<TQuillmarkDocSnapshot> first;
    while (!undo.IsEmpty())
        first = undo.Pop();
    doc.Restore(*first);
    EXPECT_EQ(before, ProjectBytes(doc));
}

// The source class is read from a copy of the project made with Assign. Links to 100 and 120 still
// map into the target class, while 500 stays unchanged and is reported as a topic of the other
// project.
TEST_F(CopyClassTextsRun, LinksOfAnotherProjectOutsideTheClassAreReported)
{
    TQuillmarkDoc other;
    other.Assign(&doc);
    TQMClassTopic foreign;
    foreign.ReadFromTopic(other.Topics()->FindTopic(100));
    QList<TMemberPair> pairs = DefaultPairs(foreign, to);
    pairs[1].From = pairs[2].From = nullptr;
    const TWizardRunResult result = CopyClassTopicTexts(doc, &undo, foreign, to, pairs, {}, view);
    ASSERT_EQ(TWizardRunResult::roDone, result.Outcome);
    const QString caption = Plain(210);
    EXPECT_TRUE(caption.contains(QStringLiteral("like Caption{linkID=210}, see Other{linkID=500}")));
    ASSERT_EQ(1, result.Warnings.size());
    EXPECT_TRUE(result.Warnings[0].contains(QStringLiteral("topic 500 of the other project")))
        << result.Warnings[0].toStdString();
}

} // namespace
