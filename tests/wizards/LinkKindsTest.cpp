// The link editor's kinds: the markup each one makes of the editor's fields,
// the topic box's accepted forms, and the values that keep OK disabled.

#include "wizards/LinkKinds.h"
#include "richtext/RichTextBuffer.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// One row of the markup table: the kind under test, the editor's field values, the Delphi-links
// flag handed to MakeEditorLink, and the exact markup expected back.
struct KindCase
{
    // The loop copies this over values.Type, so the row's kind wins even where the values were
    // built with another kind or left at the default, as with normal.
    TLinkType type;
    TLinkEditorValues values;
    // With true, the Delphi object, property and method rows give linkDelphi markup; the event and
    // type rows pass false and come out as web-search ExecFile links instead.
    bool useDelphiLinks;
    const char16_t *markup;
};

// Fills only the kind and the four text fields; TopicID, TopicBox and Style keep their defaults,
// and any field not passed stays empty.
TLinkEditorValues Values(TLinkType type, const QString &topicText, const QString &member = {},
                         const QString &file = {}, const QString &window = {})
{
    TLinkEditorValues values;
    values.Type = type;
    values.TopicText = topicText;
    values.Member = member;
    values.FileName = file;
    values.WindowLine = window;
    return values;
}

TEST(LinkKinds, EveryKindMakesItsOwnMarkup)
{
    // The topic number is read from the parenthesised tail of the box entry (20), and only the
    // window name before '=' reaches the markup, giving {linkID=20>main}.
    TLinkEditorValues normal;
    normal.TopicBox = QStringLiteral("Getting started (20)");
    normal.WindowLine = QStringLiteral("main=\"Main\",(0,0,1023,1023)");
    TLinkEditorValues other = Values(ltQuillmarkFile, {}, {}, QStringLiteral("/help/other.hlp"));
    other.TopicID = 5;
    // Fields a kind does not use stay out of its markup.
    other.TopicBox = QStringLiteral("99");
    // The quote and closing brace in the address are written as %22 and %7D, so neither ends the
    // ExecFile string or the markup; the member and window given here do not appear in it.
    TLinkEditorValues web = Values(ltInternet, QStringLiteral("http://a.example/x?q=\"}"),
                                   QStringLiteral("m"), {}, QStringLiteral("main"));
    TLinkEditorValues popupTarget = Values(ltTarget, QStringLiteral("t1"));
    // With style ltsNone the target is written with a leading %, as {linkTarget=%t1}.
    popupTarget.Style = ltsNone;
    // In the type row the blank, quote and percent sign of the name come out as %20, %22 and %25;
    // in the method row a member with no class gives Add_Method.
    const KindCase cases[] = {
        {ltNormal, normal, false, u"{linkID=20>main}"},
        {ltQuillmarkFile, other, false, u"{link=Quill5@other.hlp}"},
        {ltHelpFile,
         Values(ltHelpFile, QStringLiteral("ctx_a"), {}, QStringLiteral("a.hlp"), QStringLiteral("w")), false,
         u"{link=ctx_a@a.hlp>w}"},
        {ltMacro, Values(ltMacro, QStringLiteral("JumpId(`a.hlp',`x')"), {}, {}, QStringLiteral("w")), false,
         u"{link=! JumpId(`a.hlp',`x')}"},
        {ltTarget, popupTarget, false, u"{linkTarget=%t1}"},
        {ltDelphiObject, Values(ltDelphiObject, QStringLiteral("TStrings"), QStringLiteral("ignored")), true,
         u"{linkDelphi=TStrings_Object}"},
        {ltDelphiProperty, Values(ltDelphiProperty, QStringLiteral("TStrings"), QStringLiteral("Count")),
         true, u"{linkDelphi=TStrings_Count}"},
        {ltDelphiMethod, Values(ltDelphiMethod, {}, QStringLiteral("Add")), true, u"{linkDelphi=Add_Method}"},
        {ltDelphiEvent, Values(ltDelphiEvent, QStringLiteral("TForm"), QStringLiteral("OnClick")), false,
         u"{link=*! ExecFile(\"http://search.example.com/search?q=TForm+site%3Alibrary-docs.example.org\")}"},
        {ltDelphiType, Values(ltDelphiType, QStringLiteral("Array \"of\" T%s")), false,
         u"{link=*! ExecFile(\"http://search.example.com/search?q=Array%20%22of%22%20T%25s+site%3Alibrary-"
         u"docs.example.org\")}"},
        {ltInternet, web, false, u"{link=*! ExecFile(\"http://a.example/x?q=%22%7D\")}"},
    };
    // The table must hold exactly as many rows as there are kinds.
    ASSERT_EQ(LinkKindCount, int(std::size(cases)));
    for (const KindCase &c : cases) {
        TLinkEditorValues values = c.values;
        values.Type = c.type;
        // Names the failing row by the kind's display name, found through LinkKindIndex.
        SCOPED_TRACE(LinkKinds()[size_t(LinkKindIndex(c.type))].DisplayName.toStdString());
        TRichTextBuffer buffer;
        buffer.SetPlainText(QStringLiteral("see here."));
        buffer.SetSelection(4, 4);
        // Each row must first pass the same check that enables OK.
        ASSERT_TRUE(CanMakeLink(values));
        const QString markup = MakeEditorLink(buffer, values, c.useDelphiLinks);
        EXPECT_EQ(QString::fromUtf16(c.markup), markup);
        EXPECT_EQ(QStringLiteral("see here") + markup + u'.', buffer.Text());
    }
}

TEST(LinkKinds, TheKindsAreOfferedInTheirOrderWithTheirLabels)
{
    const auto &kinds = LinkKinds();
    EXPECT_EQ(QStringLiteral("This he&lp file"), kinds[0].Caption);
    EXPECT_EQ(QStringLiteral("&Topic:"), kinds[0].TopicLabel);
    EXPECT_EQ(QStringLiteral("&Topic ID:"), kinds[1].TopicLabel);
    EXPECT_EQ(QStringLiteral("Other Quillmark help file:"), kinds[1].FileLabel());
    EXPECT_EQ(QStringLiteral("&Macro:"), kinds[3].TopicLabel);
    EXPECT_EQ(QStringLiteral("O&bject:"), kinds[6].TopicLabel);
    EXPECT_EQ(QStringLiteral("&Delphi Property:"), kinds[6].MemberLabel);
    EXPECT_EQ(QStringLiteral("&Web Link:"), kinds[10].TopicLabel);
    EXPECT_FALSE(kinds[10].UsesWindow);
    // LinkKindIndex must give back each kind's own place in the list, for every kind.
    for (int i = 0; i < LinkKindCount; ++i)
        EXPECT_EQ(i, LinkKindIndex(kinds[size_t(i)].Type));
}

// A box entry is read as either a bare number or text ending in a bracketed number.
TEST(LinkKinds, TheTopicBoxTakesANumberOrAnEntry)
{
    // Blanks around a bare number are allowed, and of several bracketed numbers the last one
    // counts. A sign, trailing text, a non-numeric bracket or a value too large for int32 gives no
    // number.
    const struct
    {
        const char16_t *text;
        std::optional<int32_t> number;
    } cases[] = {
        {u"12", 12},
        {u" 12 ", 12},
        {u"Getting started (5)", 5},
        {u"Sizes (3) (10)", 10},
        {u"(7)", 7},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"12a", std::nullopt},
        {u"-3", std::nullopt},
        {u"+3", std::nullopt},
        {u"Title (x)", std::nullopt},
        {u"Title (5) more", std::nullopt},
        {u"99999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.number, TopicNumberOfEntry(QString::fromUtf16(c.text)))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(LinkKinds, OkWaitsForWhatTheKindNeeds)
{
    // A title typed without its "(n)" has no topic number, so OK stays off.
    TLinkEditorValues typed;
    typed.TopicBox = QStringLiteral("Getting started");
    // A brace in the window line refuses even a kind whose topic text is fine.
    TLinkEditorValues braceInWindow = Values(ltTarget, QStringLiteral("t"), {}, {}, QStringLiteral("w}x"));
    // TopicID is set, yet with no file name this kind is still refused.
    TLinkEditorValues noFile = Values(ltQuillmarkFile, {});
    noFile.TopicID = 3;
    // A brace is refused in the topic, the member and the window, but allowed in a web address,
    // which is percent-encoded. A member alone is enough for a Delphi kind.
    const struct
    {
        const char *name;
        TLinkEditorValues values;
        bool ok;
    } cases[] = {
        {"a title without its number", typed, false},
        {"a topic text that is blank", Values(ltTarget, QStringLiteral("  ")), false},
        {"another project without its file", noFile, false},
        {"a help file without its file", Values(ltHelpFile, QStringLiteral("ctx")), false},
        {"a member without its class", Values(ltDelphiMethod, {}, QStringLiteral("Add")), true},
        {"neither class nor member", Values(ltDelphiMethod, {}), false},
        {"a brace in a target", Values(ltMacro, QStringLiteral("a}b")), false},
        {"a brace in a member", Values(ltDelphiEvent, QStringLiteral("T"), QStringLiteral("{x")), false},
        {"a brace in a window", braceInWindow, false},
        {"a brace in a web address", Values(ltInternet, QStringLiteral("http://a/{x}")), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.ok, CanMakeLink(c.values)) << c.name;
}

} // namespace
