// The Move Topics planner on numbers alone, and the rewriting of link text.

#include "wizards/MoveTopics.h"

#include "quillmarkdoc/QMException.h"

#include "QtPrinters.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

namespace {

using enum TMoveOption;

struct PlanCase
{
    const char *name;
    std::initializer_list<int32_t> staying;
    std::initializer_list<int32_t> moving;
    int32_t destination;
    TMoveOption option;
    int32_t number;
    std::initializer_list<int32_t> expected;
};

TEST(MovePlan, EachRuleWithTakenNumbersOnTheWay)
{
    const PlanCase cases[] = {
        {"spacing kept", {}, {100, 105, 120}, 500, PreserveSpacing, 10, {500, 505, 520}},
        // 505 is taken: the second topic steps on by Number, and the third
        // keeps the second one's larger shift.
        {"spacing, a taken number", {505}, {100, 105, 120}, 500, PreserveSpacing, 10, {500, 515, 530}},
        {"grid: the second multiple above", {}, {100, 105, 120}, 500, TopicGrid, 10, {500, 520, 540}},
        {"grid, taken multiples", {500, 530}, {100, 105, 120}, 500, TopicGrid, 10, {510, 540, 560}},
        {"grid, a destination between multiples", {}, {1, 2}, 503, TopicGrid, 10, {503, 520}},
        {"increment", {}, {100, 105, 120}, 500, Increment, 5, {500, 505, 510}},
        {"increment over a run of taken numbers", {500, 505, 510}, {1, 2}, 500, Increment, 5, {515, 520}},
        // The destination is the first topic's own number: nothing moves.
        {"destination is the first topic's number",
         {},
         {100, 105, 120},
         100,
         PreserveSpacing,
         10,
         {100, 105, 120}},
        {"destination is a later topic's number", {}, {100, 105}, 105, PreserveSpacing, 10, {105, 110}},
        // Topics still waiting to be placed free their old numbers.
        {"a waiting topic's number is free", {}, {100, 101}, 101, Increment, 1, {101, 102}},
        {"a staying topic's number is not", {101}, {100, 102}, 101, Increment, 1, {102, 103}},
        {"topic 0 moves like any other", {3}, {0, 5}, 10, PreserveSpacing, 1, {10, 15}},
        {"moving down", {}, {5000, 5010}, 10, PreserveSpacing, 10, {10, 20}},
        {"up to the last number", {}, {1, 2}, 2147483646, Increment, 1, {2147483646, 2147483647}},
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        TMoveTopicsSettings settings;
        settings.Destination = c.destination;
        settings.Option = c.option;
        settings.Number = c.number;
        const std::vector<int32_t> planned = PlanMoveTopics(QSet<int32_t>(c.staying), c.moving, settings);
        EXPECT_EQ(std::vector<int32_t>(c.expected), planned);
    }
}

// A plan that runs out of numbers refuses before anything is touched; the
// numbers would otherwise wrap around into negative ones.
TEST(MovePlan, NumbersBeyondTheRangeRefuseThePlan)
{
    TMoveTopicsSettings settings;
    settings.Destination = 2147483647;
    settings.Option = Increment;
    settings.Number = 1;
    EXPECT_EQ(QStringLiteral(
                  "Cannot move the topics to 2147483647: they would need topic numbers beyond 2147483647"),
              ErrorOf([&] {
                  PlanMoveTopics({}, {1, 2}, settings);
              }));
    settings.Destination = 2147483640;
    settings.Option = TopicGrid;
    settings.Number = 10;
    EXPECT_FALSE(ErrorOf([&] { PlanMoveTopics({2147483640}, {1}, settings); }).isEmpty());
}

// ---------------------------------------------------------------- link text

TEST(MoveLinks, OnlyTheLeadingNumberOfTopicLinksChanges)
{
    struct Case
    {
        const char16_t *before;
        const char16_t *after;
        int rewritten;
    };
    const Case cases[] = {
        {u"a \\{linkID=105\\} b", u"a \\{linkID=505\\} b", 1},
        {u"\\{linkID=%105\\}", u"\\{linkID=%505\\}", 1},
        {u"\\{linkID=*105>main\\}", u"\\{linkID=*505>main\\}", 1},
        // A window name is never touched, whatever it holds.
        {u"\\{linkID=105>win105\\}", u"\\{linkID=505>win105\\}", 1},
        {u"\\{linkID=105>Quillwin\\}", u"\\{linkID=505>Quillwin\\}", 1},
        {u"\\{linkID=105>ExecFile\\}", u"\\{linkID=505>ExecFile\\}", 1},
        // The markup keeps its spelling and its control words.
        {u"\\{LINKID=105\\}", u"\\{LINKID=505\\}", 1},
        {u"\\{linkID=\\cf1 105\\}", u"\\{linkID=\\cf1 505\\}", 1},
        {u"\\{linkID= 105\\}", u"\\{linkID= 505\\}", 1},
        {u"\\{linkID=0105\\}", u"\\{linkID=505\\}", 1},
        // A control word inside the number: the markup is written anew.
        {u"\\{linkID=1\\cf1 05>w\\}", u"\\{linkID=505>w\\}", 1},
        {u"\\{linkID=105\\}\\{linkID=106\\}\\{linkID=1050\\}\\{linkID=105\\}",
         u"\\{linkID=505\\}\\{linkID=106\\}\\{linkID=1050\\}\\{linkID=505\\}", 2},
        // Other kinds, and escaped backslashes in front of a brace, stay.
        {u"\\{link=Quill105@x.hlp\\} \\{linkTarget=105\\} \\{linkDelphi=105\\} \\\\{linkID=105\\}",
         u"\\{link=Quill105@x.hlp\\} \\{linkTarget=105\\} \\{linkDelphi=105\\} \\\\{linkID=105\\}", 0},
        // A markup that matches no form does not hide the links behind it.
        {u"\\{link =x\\} \\{linkID=105\\}", u"\\{link =x\\} \\{linkID=505\\}", 1},
        // Across a line break of the joined topic text.
        {u"\\{linkID=\r\n105\\}", u"\\{linkID=\r\n505\\}", 1},
    };
    const TTopicNumberLookup lookup = [](int32_t number) -> std::optional<int32_t> {
        if (number == 105)
            return 505;
        return std::nullopt;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.before).toStdString());
        QString text = QString::fromUtf16(c.before);
        QStringList problems;
        EXPECT_EQ(c.rewritten, RenumberTopicNumberLinks(text, lookup, &problems));
        EXPECT_EQ(QString::fromUtf16(c.after), text);
        EXPECT_EQ(QStringList(), problems);
    }
}

TEST(MoveLinks, UnreadableNumbersAreReportedAndSkipped)
{
    QString text = QStringLiteral("\\{linkID=abc>main\\} \\{linkID=105\\} \\{linkID=\\} \\{linkID=%x\\}");
    QStringList problems;
    const int rewritten = RenumberTopicNumberLinks(
        text, [](int32_t) -> std::optional<int32_t> { return 7; }, &problems);
    EXPECT_EQ(1, rewritten);
    EXPECT_EQ(QStringLiteral("\\{linkID=abc>main\\} \\{linkID=7\\} \\{linkID=\\} \\{linkID=%x\\}"), text);
    EXPECT_EQ(QStringList({QStringLiteral("'abc' is not a valid integer value"),
                           QStringLiteral("'' is not a valid integer value"),
                           QStringLiteral("'x' is not a valid integer value")}),
              problems);
}

// Text made of the pieces markup is made of, in any order: whatever the
// rewriting does, it changes digits only (no control word splits a number
// here, so no markup is written anew; and no number is written in
// hexadecimal or with a sign, which become plain decimal), and a lookup that
// renumbers nothing leaves the text as it was.
TEST(MoveLinks, ArbitraryMarkupChangesNothingButNumbers)
{
    const QStringList pieces = {
        QStringLiteral("\\{"),   QStringLiteral("\\}"), QStringLiteral("linkID="), QStringLiteral("LinkId="),
        QStringLiteral("link="), QStringLiteral("105"), QStringLiteral("7"),       QStringLiteral(">"),
        QStringLiteral("%"),     QStringLiteral("*"),   QStringLiteral(" "),       QStringLiteral("\r\n"),
        QStringLiteral("\\\\"),  QStringLiteral("{"),   QStringLiteral("}"),       QStringLiteral("x")};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, int(pieces.size()) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    const auto withoutDigits = [](QString text) {
        text.removeIf([](QChar c) { return c.isDigit(); });
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        for (int k = length(random); k > 0; --k)
            text += pieces.at(pick(random));
        SCOPED_TRACE(text.toStdString());
        QString unchanged = text;
        EXPECT_EQ(0, RenumberTopicNumberLinks(unchanged, [](int32_t) { return std::optional<int32_t>(); }));
        EXPECT_EQ(text, unchanged);
        QString renumbered = text;
        RenumberTopicNumberLinks(renumbered,
                                 [](int32_t n) { return std::optional<int32_t>(n == 105 ? 7 : 105); });
        EXPECT_EQ(withoutDigits(text), withoutDigits(renumbered));
    }
}

} // namespace
