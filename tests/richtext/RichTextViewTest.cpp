/*
 * Tests TRichTextView, a widget whose text lives in a TRichTextBuffer, covering RTF loading and
 * writing, hidden text, typing, read-only use, selection, the inactive palette, the clipboard and
 * ScrollToLine. The selection is kept in step both ways, between the buffer and the widget's
 * cursor. Several tests show the widget and send key clicks with QTest, so they need a display.
 * Offsets below count the buffer's text, where paragraphs end with \r. 'plain bold text' takes 0
 * to 14, so 'bold' is 6 to 9 and 'second' starts at 16.
 */
#include "richtext/RichTextView.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Selects the one character at offset, so SelAttributes reports that character's format; the
// buffer's selection is left there afterwards.
TTextAttributes AttributesOf(TRichTextView &view, int offset)
{
    view.Buffer().SetSelection(offset, 1);
    return view.Buffer().SelAttributes();
}

// Two paragraphs; colour 1 of the table is red, and 'bold' is both bold and in colour 1, which the
// paste test checks after copying it.
const QByteArray g_rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                         "\\pard\\f0\\fs20 plain \\b\\cf1 bold\\b0\\cf0  text\\par second\\par}";

TEST(RichTextView, LoadsAndStoresRtfThroughTheEngine)
{
    TRichTextView view;
    EXPECT_EQ(view.LoadRtf(QByteArrayView(g_rtf)), QStringList());
    // The buffer ends paragraphs with \r while the widget's plain text uses \n; the final \par
    // adds no empty line.
    EXPECT_EQ(view.Buffer().Text(), QStringLiteral("plain bold text\rsecond"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("plain bold text\nsecond"));
    // Loading is not an edit.
    EXPECT_FALSE(view.Modified());
    TRichTextBuffer copy;
    // Writing, reading back and writing again must give the same bytes.
    copy.LoadRtf(QByteArrayView(view.Rtf()));
    EXPECT_EQ(copy.Rtf(), view.Rtf());
}

TEST(RichTextView, HiddenTextTakesNoRoom)
{
    TRichTextView view;
    view.resize(400, 200);
    view.LoadRtf(QByteArrayView("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a{\\v hidden words}b\\par}"));
    // The hidden run becomes one object character at offset 1.
    ASSERT_EQ(view.Buffer().Text(), QString::fromUtf16(u"a\ufffcb"));
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(1);
    const QRect before = view.cursorRect(cursor);
    cursor.setPosition(2);
    // The caret before and after that character sits in the same place, so the character takes no
    // width.
    EXPECT_EQ(view.cursorRect(cursor), before);
    // Text typed after it is not hidden.
    view.Buffer().SetSelection(2, 0);
    view.Buffer().SetSelText(QStringLiteral("x"));
    EXPECT_FALSE(AttributesOf(view, 2).hidden);
}

TEST(RichTextView, TypingEditsTheBufferAndSetsModified)
{
    TRichTextView view;
    view.LoadRtf(QByteArrayView(g_rtf));
    view.show();
    view.setFocus();
    view.Buffer().SetSelection(0, 0);
    EXPECT_EQ(view.textCursor().position(), 0);
    QTest::keyClicks(&view, QStringLiteral("new "));
    EXPECT_EQ(view.Buffer().Text(), QStringLiteral("new plain bold text\rsecond"));
    EXPECT_TRUE(view.Modified());
    // Four typed characters move the caret from 0 to 4.
    EXPECT_EQ(view.Buffer().SelStart(), 4);
}

TEST(RichTextView, SelectionFollowsBothWays)
{
    TRichTextView view;
    view.LoadRtf(QByteArrayView(g_rtf));
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(6);
    // Anchor 6, position 10: the word 'bold'.
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(view.Buffer().SelStart(), 6);
    EXPECT_EQ(view.Buffer().SelLength(), 4);
    EXPECT_TRUE(view.Buffer().SelAttributes().style.testFlag(fsBold));
    // Offset 16, length 6 is the whole second paragraph, and the widget's cursor follows the
    // buffer.
    view.Buffer().SetSelection(16, 6);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("second"));
}

TEST(RichTextView, ReadOnlyBlocksTheUserButNotTheProgram)
{
    TRichTextView view;
    view.LoadRtf(QByteArrayView(g_rtf));
    view.SetReadOnly(true);
    EXPECT_TRUE(view.isReadOnly());
    view.show();
    view.setFocus();
    QTest::keyClicks(&view, QStringLiteral("xyz"));
    EXPECT_EQ(view.Buffer().Text(), QStringLiteral("plain bold text\rsecond"));
    // The comparison window marks differences in its read-only panes.
    view.Buffer().SetSelection(0, 0);
    // Edits made through the buffer bypass the read-only state that stopped the key clicks above.
    view.Buffer().SetSelText(QStringLiteral(" "));
    view.Buffer().SetSelection(0, 1);
    view.Buffer().SetSelBackground(QColor(255, 165, 0));
    EXPECT_EQ(view.Buffer().Text(), QStringLiteral(" plain bold text\rsecond"));
    EXPECT_EQ(view.Buffer().SelAttributes().background, QColor(255, 165, 0));
    // The user can still select.
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_GT(view.Buffer().SelLength(), 0);
    view.SetReadOnly(false);
    EXPECT_FALSE(view.isReadOnly());
}

TEST(RichTextView, SelectionStaysVisibleWithoutTheFocus)
{
    TRichTextView view;
    const QPalette p = view.palette();
    // With equal colours a selection looks the same whether or not the view has the focus.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight),
              p.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::HighlightedText),
              p.color(QPalette::Active, QPalette::HighlightedText));
}

TEST(RichTextView, CopyAndPasteKeepFormatting)
{
    TRichTextView source;
    source.LoadRtf(QByteArrayView(g_rtf));
    source.Buffer().SetSelection(6, 4);
    source.copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // The remaining checks need the view's RTF format on the clipboard, which some platforms drop.
    if (!data->hasFormat(QString::fromLatin1(TRichTextView::RtfMimeType)))
        GTEST_SKIP() << "this platform's clipboard keeps no private formats";
    EXPECT_EQ(data->text(), QStringLiteral("bold"));
    TRichTextView target;
    target.LoadRtf(QByteArrayView("{\\rtf1 AB}"));
    target.Buffer().SetSelection(1, 0);
    target.paste();
    // Pasting at 1, between A and B, inserts the copied word with its format.
    EXPECT_EQ(target.Buffer().Text(), QStringLiteral("AboldB"));
    target.Buffer().SetSelection(1, 1);
    EXPECT_TRUE(target.Buffer().SelAttributes().style.testFlag(fsBold));
    EXPECT_EQ(target.Buffer().SelAttributes().color, QColor(255, 0, 0));
    EXPECT_TRUE(target.Modified());
}

TEST(RichTextView, ScrollToLinePutsTheCaretAtTheLineStart)
{
    TRichTextView view;
    view.LoadRtf(QByteArrayView(g_rtf));
    view.ScrollToLine(1);
    EXPECT_EQ(view.textCursor().position(), 16);
    // A line past the end is expected to leave the caret at 16.
    view.ScrollToLine(99);
    EXPECT_EQ(view.Buffer().SelStart(), 16);
}

} // namespace
