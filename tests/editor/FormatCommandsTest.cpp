// The format bar's logic on a rich-text buffer without a window: what the
// bar shows for a selection, the style toggles on mixed selections, the
// paragraph commands, the size box's entries and the macro box's entries.

#include "editor/FormatCommands.h"
#include "QtPrinters.h"
#include "quillmarkdoc/QMTextMacros.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "bold plain" with the first word bold.
void LoadMixed(TRichTextBuffer &buffer)
{
    // "\r" is one character between paragraphs: offsets 0 to 9 are "bold plain", 10 is the break,
    // and 11 on are "second line".
    buffer.SetPlainText(u"bold plain\rsecond line"_s);
    buffer.SetSelection(0, 4);
    buffer.SetSelStyle(TFont::fsBold);
    // The second word, offsets 5 to 9, is italic, and the space at 4 has neither style. The
    // modified flag is then cleared so a test can see whether a command sets it.
    buffer.SetSelection(5, 5);
    buffer.SetSelStyle(TFont::fsItalic);
    buffer.SetModified(false);
}

// Selects the one character at offset to read its style; the selection moves as a side effect.
TFontStyles StyleAt(TRichTextBuffer &buffer, int offset)
{
    buffer.SetSelection(offset, 1);
    return buffer.SelAttributes().style;
}

} // namespace

TEST(FormatCommands, StyleTogglesFollowTheFirstCharacterAndKeepTheOtherStyles)
{
    struct Case
    {
        const char *name;
        int start, length;
        TFont::TFontStyle style;
        TFontStyles first, last; // at offsets 0 and 9 afterwards
    };
    // Each case runs on a fresh buffer; offset 0 is the 'b' of "bold" and 9 the last 'n' of
    // "plain".
    const Case cases[] = {
        // The first character is bold: bold goes off everywhere, italic stays.
        {"bold off", 0, 10, TFont::fsBold, {}, TFont::fsItalic},
        // The first character is not italic: italic comes on everywhere,
        // the bold word stays bold.
        {"italic on", 0, 10, TFont::fsItalic, TFont::fsBold | TFont::fsItalic, TFont::fsItalic},
        {"underline on", 0, 10, TFont::fsUnderline, TFont::fsBold | TFont::fsUnderline,
         TFont::fsItalic | TFont::fsUnderline},
        {"plain word only", 5, 5, TFont::fsStrikeOut, TFont::fsBold, TFont::fsItalic | TFont::fsStrikeOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        LoadMixed(buffer);
        buffer.SetSelection(c.start, c.length);
        // On or off is decided by the selection's first character; only that one flag changes on
        // each character.
        TFormatCommands::ToggleStyle(buffer, c.style);
        EXPECT_TRUE(buffer.Modified());
        EXPECT_EQ(StyleAt(buffer, 0), c.first);
        EXPECT_EQ(StyleAt(buffer, 9), c.last);
    }
}

TEST(FormatCommands, StateShowsTheSelectionWithoutChangingIt)
{
    TRichTextBuffer buffer;
    LoadMixed(buffer);
    buffer.SetSelection(0, 3);
    buffer.SetSelColor(QColor(255, 0, 0));
    buffer.SetSelSize(14);
    buffer.SetSelFontName(u"Courier New"_s);
    // Both act on the first paragraph, where the selection is.
    TFormatCommands::Align(buffer, TParaAlignment::Center);
    TFormatCommands::ToggleBullets(buffer);
    buffer.SetModified(false);
    // Kept to show that StateOf leaves the buffer byte for byte as it was.
    const QByteArray before = buffer.Rtf();

    buffer.SetSelection(1, 1);
    // Offset 1 lies inside the bold, red, 14-point Courier New run.
    TFormatState state = TFormatCommands::StateOf(buffer);
    EXPECT_EQ(state.Style, TFontStyles(TFont::fsBold));
    EXPECT_EQ(state.Color, QColor(255, 0, 0));
    EXPECT_EQ(state.FontName, u"Courier New"_s);
    // The size comes back as text, the form the size box shows.
    EXPECT_EQ(state.Size, u"14"_s);
    EXPECT_EQ(state.Alignment, TParaAlignment::Center);
    EXPECT_TRUE(state.Bullets);
    EXPECT_TRUE(state.CanSortLines);

    // A caret in the plain second paragraph: left-aligned, no bullets, and no line sorting, which
    // the bulleted paragraph allowed.
    buffer.SetSelection(12, 0);
    state = TFormatCommands::StateOf(buffer);
    EXPECT_EQ(state.Alignment, TParaAlignment::Left);
    EXPECT_FALSE(state.Bullets);
    EXPECT_FALSE(state.CanSortLines);
    EXPECT_FALSE(buffer.Modified());
    EXPECT_EQ(buffer.Rtf(), before);
}

TEST(FormatCommands, ASizeAppliesToTheWholeMixedSelection)
{
    TRichTextBuffer buffer;
    LoadMixed(buffer);
    buffer.SetSelection(0, 4);
    // The first word at 20 makes the selection mixed in size before SetSize.
    buffer.SetSelSize(20);
    buffer.SelectAll();
    ASSERT_TRUE(TFormatCommands::SetSize(buffer, u"12"_s));
    // Offsets 0 and 3 lie in the bold word, 7 in the italic word and 15 in the second paragraph.
    for (int offset : {0, 3, 7, 15}) {
        buffer.SetSelection(offset, 1);
        EXPECT_EQ(buffer.SelAttributes().size, 12) << offset;
    }
    buffer.SelectAll();
    buffer.SetModified(false);
    // Empty, non-numeric, negative, zero and too-large texts are each refused and leave the buffer
    // unmodified.
    for (const QString &text : {u""_s, u"big"_s, u"-3"_s, u"0"_s, u"99999"_s})
        EXPECT_FALSE(TFormatCommands::SetSize(buffer, text)) << text.toStdString();
    EXPECT_FALSE(buffer.Modified());
    // The size box offers 15 entries.
    EXPECT_EQ(TFormatCommands::FontSizes().size(), 15);
}

TEST(FormatCommands, BulletsAndAlignmentCoverEveryTouchedParagraph)
{
    TRichTextBuffer buffer;
    buffer.SetPlainText(u"one\rtwo\rthree"_s);
    // From the 'e' of "one" across the break into "tw", touching the first two paragraphs only.
    buffer.SetSelection(2, 4);
    TFormatCommands::ToggleBullets(buffer);
    TFormatCommands::Align(buffer, TParaAlignment::Right);
    // Offsets 0 and 5 lie in the touched paragraphs and 9 lies in "three", which must be
    // unchanged.
    for (const auto &[offset, bullet] : {std::pair{0, true}, {5, true}, {9, false}}) {
        buffer.SetSelection(offset, 0);
        EXPECT_EQ(buffer.ParaAttributes().numbering == TParaNumbering::Bullet, bullet) << offset;
        EXPECT_EQ(buffer.ParaAttributes().alignment == TParaAlignment::Right, bullet) << offset;
    }
    buffer.SetSelection(2, 4);
    // Toggling again over the same paragraphs takes the bullets off.
    TFormatCommands::ToggleBullets(buffer);
    buffer.SetSelection(5, 0);
    EXPECT_EQ(buffer.ParaAttributes().numbering, TParaNumbering::None);
}

TEST(FormatCommands, TheMacroBoxKeepsItsChoiceByName)
{
    TQMTextMacros macros;
    for (const QString &name : {u"zeta"_s, u"Alpha"_s, u"mid"_s})
        macros.Add()->SetName(name);
    const QStringList names = TFormatCommands::MacroNames(macros);
    // The names come back sorted, not in the order they were added.
    EXPECT_EQ(names, (QStringList{u"Alpha"_s, u"mid"_s, u"zeta"_s}));
    // Items(2) is "mid", the third added; an unknown name gives nullptr.
    EXPECT_EQ(TFormatCommands::MacroNamed(macros, u"mid"_s), macros.Items(2));
    EXPECT_EQ(TFormatCommands::MacroNamed(macros, u"none"_s), nullptr);

    struct Case
    {
        QStringList names;
        QString previous;
        int entry;
    };
    // The entry is the previous name's index in the refilled list, else 0, else -1 when the list
    // is empty.
    const Case cases[] = {
        // A macro that sorts first came in: the same macro stays chosen.
        {{u"Alpha"_s, u"beta"_s, u"mid"_s, u"zeta"_s}, u"mid"_s, 2},
        {{u"Alpha"_s, u"zeta"_s}, u"mid"_s, 0},
        {{u"Alpha"_s}, QString(), 0},
        {{}, u"mid"_s, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFormatCommands::MacroEntryAfterRefill(c.names, c.previous), c.entry)
            << c.names.join(u',').toStdString();
}
