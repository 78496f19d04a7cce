// Tables: read into QTextTable with their rows, cells and widths, written
// back with each row's definition, and still the same after an edit of one
// cell.

#include "richtext/RichTextBuffer.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfWriter.h"

#include "QtPrinters.h"
#include "RtfTestSupport.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace RtfTest;

namespace {

// The tables of a document in document order, nested ones after the table
// that holds them.
QList<QTextTable *> Tables(const QTextDocument &document)
{
    // Walks the frame tree depth first, with the root frame first; the root is never a table, so
    // only frames below it can be collected.
    QList<QTextTable *> tables;
    QList<QTextFrame *> pending{document.rootFrame()};
    while (!pending.isEmpty()) {
        QTextFrame *frame = pending.takeFirst();
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables.append(table);
        // Putting a frame's children ahead of the frames still waiting makes a nested table come
        // right after its outer table and before that table's later siblings.
        pending = frame->childFrames() + pending;
    }
    return tables;
}

// The texts of a table's cells row by row, "|" between cells.
QStringList Grid(QTextTable *table)
{
    // Every row gives exactly table->columns() entries, so a row with fewer defined cells still
    // shows empty trailing entries, as in "a|b|".
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // The cell's text runs from its first cursor position to its last position.
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
            // selectedText() marks each paragraph break inside a cell with U+2029, which becomes
            // "/", so two paragraphs read as "one/two".
            cells.append(cursor.selectedText().replace(QChar::ParagraphSeparator, u'/'));
        }
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// A row of two cells whose right edges are at 2000 and 5000 twips. The trailing space ends the
// last control word, so a case's cell text can follow directly.
const QByteArray Row2 = "\\trowd\\trgaph108\\cellx2000\\cellx5000\\pard\\intbl ";

// One table case: name labels the failure trace, and body is passed through Wrap before it is
// loaded.
struct TTableCase
{
    const char *name;
    QByteArray body;
    const char16_t *grids; // of each table, tables apart by "\n", rows by ";"; null for none
    QString text;          // the buffer's plain text
};

const TTableCase g_tableCases[] = {
    {"rows of two cells between paragraphs",
     "before\\par " + Row2 + "a\\cell b\\cell\\row " + Row2 + "c\\cell d\\cell\\row\\pard after\\par ",
     u"a|b;c|d", QStringLiteral("before\ra\rb\rc\rd\rafter")},
    {"a table first and last", Row2 + "a\\cell b\\cell\\row ", u"a|b", QStringLiteral("\ra\rb\r")},
    {"paragraphs in a cell", Row2 + "one\\par two\\cell b\\cell\\row\\pard x\\par ", u"one/two|b",
     QStringLiteral("\rone\rtwo\rb\rx")},
    {"empty cells", Row2 + "\\cell\\cell\\row\\pard x\\par ", u"|", QStringLiteral("\r\r\rx")},
    {"rows of different widths",
     Row2 + "a\\cell b\\cell\\row\\trowd\\cellx1000\\cellx3000\\cellx5000\\pard\\intbl c\\cell d\\cell "
            "e\\cell\\row\\pard x\\par ",
     u"a|b|;c|d|e", QStringLiteral("\ra\rb\r\rc\rd\re\rx")},
    {"the definition repeated before \\row, as word processors write it",
     "\\pard\\intbl a\\cell b\\cell\\pard\\intbl{\\trowd\\cellx2000\\cellx5000\\row}\\pard x\\par ", u"a|b",
     QStringLiteral("\ra\rb\rx")},
    // Merged cells are shown apart; their words go back with the row.
    {"cells merged across and down",
     "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000\\pard\\intbl wide\\cell\\cell c\\cell\\row"
     "\\trowd\\clvmgf\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl tall\\cell b\\cell c\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl\\cell b\\cell c\\cell\\row\\pard x\\par ",
     u"wide||c;tall|b|c;|b|c", QStringLiteral("\rwide\r\rc\rtall\rb\rc\r\rb\rc\rx")},
    // A table inside a cell reads as the cell's text, its cells apart by tabs.
    {"a nested table",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl outer\\cell\\pard\\intbl\\itap2 in1\\nestcell "
     "in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
     "\\pard\\intbl after inner\\cell\\row\\pard x\\par ",
     u"outer|in1\tin2\tafter inner", QStringLiteral("\router\rin1\tin2\tafter inner\rx")},
    {"a table after bullets",
     "{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'B7}}\\li720 one\\par two\\par\\pard " +
         Row2 + "a\\cell b\\cell\\row\\pard x\\par ",
     u"a|b", QStringLiteral("one\rtwo\ra\rb\rx")},
    {"a row mark with no cells", Row2 + "\\row\\pard x\\par ", u"", QStringLiteral("\r\rx")},
    {"a table that never ends", "\\intbl a\\cell b", u"a|b", QStringLiteral("\ra\rb\r")},
    {"cell marks outside a table separate", "a\\cell b", nullptr, QStringLiteral("a\tb")},
};

// Each case is loaded, checked against its expected grids and plain text, then written out and
// loaded again. The second load must give the same text, and writing that second load must give
// byte-identical RTF.
TEST(RtfTables, ReadIntoTablesAndWrittenBackUnchanged)
{
    for (const TTableCase &c : g_tableCases) {
        SCOPED_TRACE(c.name);
        TRichTextBuffer buffer;
        // Both this load and the reload of the written RTF must return an empty list.
        EXPECT_EQ(buffer.LoadRtf(QByteArrayView(Wrap(c.body))), QStringList());
        const QList<QTextTable *> tables = Tables(*buffer.Document());
        // A null grids means zero tables. An empty string would not work for that, because
        // splitting "" gives one empty grid, which is what "a row mark with no cells" expects.
        const QStringList grids = c.grids ? QString::fromUtf16(c.grids).split(u'\n') : QStringList();
        // Because ASSERT returns from the whole test, a wrong table count also skips every later
        // case.
        ASSERT_EQ(tables.size(), grids.size());
        for (int i = 0; i < tables.size(); ++i)
            EXPECT_EQ(Grid(tables[i]), grids[i].split(u';')) << "table " << i;
        EXPECT_EQ(buffer.Text(), c.text);
        const QByteArray written = buffer.Rtf();
        TRichTextBuffer again;
        EXPECT_EQ(again.LoadRtf(QByteArrayView(written)), QStringList());
        EXPECT_EQ(again.Text(), buffer.Text()) << written.constData();
        // Writing the reloaded buffer must reproduce the first output exactly, so the written form
        // stays the same on further round trips.
        EXPECT_EQ(again.Rtf(), written);
    }
}

// With \trleft-108, the column widths come from the cell edges relative to the row's left edge:
// 1392-(-108)=1500 and 4392-1392=3000 twips. \trgaph108 gives a cell padding of 108 twips, and
// \trqc centres the table.
TEST(RtfTables, RowDefinitionShowsAndIsWrittenBack)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(
        QByteArrayView(Wrap("\\trowd\\trgaph108\\trleft-108\\trqc\\clcbpat2\\clbrdrb\\brdrs\\brdrw10 "
                            "\\brdrcf1\\clvertalc\\cellx1392\\cellx4392\\pard\\intbl a\\cell "
                            "b\\cell\\row\\pard\\par ")));
    const QList<QTextTable *> tables = Tables(*buffer.Document());
    ASSERT_EQ(tables.size(), 1);
    const QTextTableFormat format = tables[0]->format();
    ASSERT_EQ(format.columnWidthConstraints().size(), 2);
    EXPECT_EQ(RtfFormat::PixelsToTwips(format.columnWidthConstraints()[0].rawValue()), 1500);
    EXPECT_EQ(RtfFormat::PixelsToTwips(format.columnWidthConstraints()[1].rawValue()), 3000);
    // Widths and padding are stored in pixels, so they are converted back to twips before they are
    // compared.
    EXPECT_EQ(RtfFormat::PixelsToTwips(format.cellPadding()), 108);
    EXPECT_EQ(format.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(format.border(), 1);
    // Cell shading and vertical alignment are held on the cell's char format, not on the table
    // format.
    const QTextCharFormat shaded = tables[0]->cellAt(0, 0).format();
    EXPECT_EQ(shaded.background().color(), QColor(0, 0, 255));
    EXPECT_EQ(shaded.verticalAlignment(), QTextCharFormat::AlignMiddle);

    // The writer numbers its colours anew; the row still names the same ones.
    const QByteArray written = buffer.Rtf();
    // Blue, which is used by the shading, now comes first in the written colour table and red
    // second. So \clcbpat2 is written as \clcbpat1 and \brdrcf1 as \brdrcf2.
    EXPECT_TRUE(written.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}"))
        << written.constData();
    // The writer emits the cell shading after \clvertalc, which is not the order it was read in.
    EXPECT_TRUE(
        written.contains("\\trowd\\trgaph108\\trleft-108\\trqc\\clbrdrb\\brdrs\\brdrw10\\brdrcf2\\clvertalc"
                         "\\clcbpat1\\cellx1392\\cellx4392\r\n"))
        << written.constData();
}

TEST(RtfTables, EditingOneCellChangesThatCellOnly)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView(Wrap("Properties\\par " + Row2 + "Name\\cell Type\\cell\\row " + Row2 +
                                       "Caption\\cell string\\cell\\row\\pard end\\par ")));
    const QByteArray before = buffer.Rtf();
    // Offsets from Text() serve as selection positions here. The length 6 covers exactly "string".
    buffer.SetSelection(int(buffer.Text().indexOf(QStringLiteral("string"))), 6);
    buffer.SetSelText(QStringLiteral("QString"));
    const QByteArray after = buffer.Rtf();
    QByteArray expected = before;
    // The only byte difference allowed is the replaced word: row definitions and all other cells
    // must be written unchanged.
    expected.replace("\\intbl string\\cell", "\\intbl QString\\cell");
    EXPECT_EQ(after, expected);

    TRichTextBuffer again;
    again.LoadRtf(QByteArrayView(after));
    const QList<QTextTable *> tables = Tables(*again.Document());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(Grid(tables[0]), (QStringList{QStringLiteral("Name|Type"), QStringLiteral("Caption|QString")}));
}

TEST(RtfTables, SelectionHoldingAWholeTableCopiesItAsATable)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(QByteArrayView(Wrap("before\\par " + Row2 + "a\\cell b\\cell\\row\\pard after\\par ")));
    buffer.SelectAll();
    // Select all covers the whole table, so the selection's RTF must carry the row definition.
    const QByteArray whole = buffer.SelRtf();
    EXPECT_TRUE(whole.contains("\\trowd")) << whole.constData();

    TRichTextBuffer target;
    target.SetPlainText(QStringLiteral("xy"));
    // A collapsed selection at offset 1 pastes the table between "x" and "y", which must both
    // survive.
    target.SetSelection(1, 0);
    target.SetSelRtf(QByteArrayView(whole));
    EXPECT_EQ(Tables(*target.Document()).size(), 1);
    EXPECT_TRUE(target.Text().startsWith(u'x'));
    EXPECT_TRUE(target.Text().endsWith(u'y'));

    // Part of a table goes as its paragraphs. (A selection made with a cursor
    // takes whole tables; a range of offsets need not.)
    const int a = int(buffer.Text().indexOf(u'a'));
    const QByteArray part = TRtfWriter::Write(*buffer.Document(), a, a + 3);
    EXPECT_FALSE(part.contains("\\trowd")) << part.constData();
    TRichTextBuffer pasted;
    pasted.LoadRtf(QByteArrayView(part));
    EXPECT_EQ(pasted.Text(), QStringLiteral("a\rb"));
}

} // namespace
