/*
 * Builds QTextTable tables from row definitions and cell and row marks. TableWord collects \trowd,
 * \cellx and the cell, row, border and colour words into m_rowDef, and keeps the words it does not
 * turn into formats as text. PlaceContent runs before content is inserted: it starts a table,
 * opens a row, adds columns and moves the cursor into the current cell, or leaves the table.
 * EndCell and EndRow move on at \cell and \row, and FinishRow applies m_rowDef to the row that
 * just closed. LeaveTable stores the per-row words on the table and puts the cursor after it, and
 * all of these share the state in m_table.
 */
#include "richtext/RtfParser.h"

#include <QTextTableCell>

#include <cstring>

namespace RtfRead {

namespace {

bool Is(const char *name, const char *word)
{
    return std::strcmp(name, word) == 0;
}

// A prefix match: for example, "trleft" starts with "tr".
bool StartsWith(const char *name, const char *prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Words of a row's definition: those of rows, of positioned tables and of
// the table's look.
bool IsRowWord(const char *name)
{
    // The prefix tests are broad on purpose: any word starting "tr", "tbl" or "tp" counts as a row
    // word, whatever follows.
    return StartsWith(name, "tr") || StartsWith(name, "tbl") || StartsWith(name, "tp") ||
           StartsWith(name, "tdfrmtxt") || Is(name, "irow") || Is(name, "irowband") || Is(name, "lastrow") ||
           Is(name, "rtlrow") || Is(name, "ltrrow") || Is(name, "taprtl") || Is(name, "tabsnoovrlp");
}

bool IsBorderWord(const char *name)
{
    // Covers every word starting "brdr" plus \brsp.
    return StartsWith(name, "brdr") || Is(name, "brsp");
}

// Words whose parameter is a colour number. The writer numbers its colours
// anew, so the words keep the colour itself ("\\brdrcf#0000ff").
bool IsColorWord(const char *name)
{
    // Includes the "raw" variants.
    return Is(name, "clcbpat") || Is(name, "clcfpat") || Is(name, "clcbpatraw") || Is(name, "clcfpatraw") ||
           Is(name, "brdrcf") || Is(name, "trcbpat") || Is(name, "trcfpat") || Is(name, "trcbpatraw") ||
           Is(name, "trcfpatraw");
}

void AppendWord(QByteArray &words, const char *name, bool hasParam, int param)
{
    // Writes, for example, name "trleft" with parameter -108 as \trleft-108. No space follows,
    // because the next word starts with its own backslash.
    words += '\\';
    words += name;
    if (hasParam)
        words += QByteArray::number(param);
}

// Qt copies a column's width constraint for each column it adds and reads
// past the list when it has fewer entries than the table has columns: keep
// one entry per column.
void AppendColumns(QTextTable *table, int count)
{
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    // The list is fixed up only when it is non-empty and does not match the column count.
    if (!widths.isEmpty() && widths.size() != table->columns()) {
        widths.resize(table->columns());
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
    table->appendColumns(count);
}

} // namespace

template<class TSource>
bool TParser<TSource>::TableWord(const char *name, TWord word, bool hasParam, int param)
{
    // m_rowDef lasts across rows until the next \trowd resets it, so rows without their own
    // definition reuse the last one.
    TRowDef &def = m_rowDef;
    switch (word) {
    case wIntbl:
        // Only sets the flag on the paragraph props of the frame.
        Top().para.inTable = true;
        return true;
    case wTrowd:
        ++m_documentWords;
        def = TRowDef();
        return true;
    case wCellx:
        ++m_documentWords;
        // \cellx gives the cell's right edge. Beyond MaxTableCells, further cells are dropped.
        // After it, the cell props start empty and border words have no owner until a \clbrdr or
        // \trbrdr word names one.
        def.cell.right = Clamp(param, -MaxTwips, MaxCellRight);
        if (def.cells.size() < MaxTableCells)
            def.cells.append(def.cell);
        def.cell = TCellDef();
        def.borderOwner = TRowDef::TBorderOwner::None;
        return true;
    // Known words other than these three are not table words here. Only words the tokenizer does
    // not know are examined by name below.
    case wUnknown:
        break;
    default:
        return false;
    }
    using Owner = TRowDef::TBorderOwner;
    Owner owner;
    // Every "cl" word belongs to the cell. A cl word naming a border also makes the bare \brdr
    // words after it (such as \brdrs or \brdrw10) belong to the cell, and any other cl word ends
    // that.
    if (StartsWith(name, "cl")) {
        owner = Owner::Cell;
        def.borderOwner = std::strstr(name, "brdr") ? Owner::Cell : Owner::None;
    } else if (IsRowWord(name)) {
        owner = Owner::Row;
        def.borderOwner = std::strstr(name, "brdr") ? Owner::Row : Owner::None;
    } else if (IsBorderWord(name) && def.borderOwner != Owner::None) {
        owner = def.borderOwner;
    } else {
        // A paragraph's border, which the engine does not keep, ends the
        // border words of the definition.
        if (StartsWith(name, "brdr") || Is(name, "box"))
            def.borderOwner = Owner::None;
        // False lets the caller treat the word as something other than a table word.
        return false;
    }
    ++m_documentWords;
    // The cell shading becomes the cell's background in FinishRow and is not kept as a word.
    if (Is(name, "clcbpat")) {
        def.cell.shade = m_colors.value(param);
        return true;
    }
    if (Is(name, "trgaph"))
        def.gap = Clamp(param, 0, MaxTwips);
    else if (Is(name, "trleft"))
        def.left = Clamp(param, -MaxTwips, MaxTwips);
    else if (Is(name, "trqc"))
        def.align = Qt::AlignHCenter;
    else if (Is(name, "trqr"))
        def.align = Qt::AlignRight;
    else if (Is(name, "trql"))
        def.align = Qt::AlignLeft;
    else if (Is(name, "clvertalc"))
        def.cell.vertical = Qt::AlignVCenter;
    else if (Is(name, "clvertalb"))
        def.cell.vertical = Qt::AlignBottom;
    else if (Is(name, "clvertalt"))
        def.cell.vertical = Qt::AlignTop;
    else if (owner == Owner::Cell && IsBorderWord(name) && !Is(name, "brdrnone"))
        def.cell.border = true;
    // Cell words go to the cell being defined, and all other words go to the row.
    QByteArray &words = owner == Owner::Cell ? def.cell.words : def.words;
    if (IsColorWord(name)) {
        const QColor color = m_colors.value(param);
        // Colour 0, or an index past the colour table (an invalid QColor), drops the word
        // entirely. Otherwise, for example, \brdrcf2 with blue as entry 2 becomes \brdrcf#0000ff.
        if (param > 0 && color.isValid()) {
            words += '\\';
            words += name;
            words += color.name(QColor::HexRgb).toLatin1();
        }
        return true;
    }
    AppendWord(words, name, hasParam, param);
    return true;
}

// Moves the cursor to where the content that comes now belongs: into the
// current cell of a table, or after the table when the content is not in one.
template<class TSource> void TParser<TSource>::PlaceContent()
{
    if (Placed())
        return;
    // Pending text is inserted before the cursor moves, so it stays where it was read.
    FlushText();
    if (!WantsCell()) {
        LeaveTable();
        return;
    }
    // The first content of a table starts it with its first cell already open.
    if (m_table.table.isNull()) {
        StartTable();
        return;
    }
    // After a row has ended, the next content opens a new row at column 0.
    if (!m_table.rowOpen) {
        m_table.table->appendRows(1);
        ++m_table.row;
        m_table.column = 0;
        m_table.rowOpen = true;
    }
    QTextTable *table = m_table.table;
    // A row with more cells than earlier rows widens the whole table. For example, with 2 columns
    // and content for column index 3, 2 columns are appended.
    if (table->columns() <= m_table.column)
        AppendColumns(table, m_table.column + 1 - table->columns());
    m_cursor.setPosition(table->cellAt(m_table.row, m_table.column).firstPosition());
    m_table.cellOpen = true;
    // A list does not continue into or across cells.
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

template<class TSource> void TParser<TSource>::StartTable()
{
    // The paragraph before the table ends where the table starts: Qt puts
    // a block before every table.
    if (m_pendingPar)
        AbsorbPendingPar();
    else if (m_whole && m_cursor.block().length() == 1)
        MarkNoParagraph();
    QTextTableFormat format;
    // No border, spacing or padding yet. FinishRow of the first row sets the table's look.
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    m_table = TTableState();
    m_table.table = m_cursor.insertTable(1, 1, format);
    m_table.row = 0;
    m_table.rowOpen = true;
    m_table.cellOpen = true;
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

// A paragraph mark the table's edge makes: the paragraph it ends takes its
// format, and no empty paragraph follows.
template<class TSource> void TParser<TSource>::AbsorbPendingPar()
{
    // Cleared first, so the pending break is never also made as a block later.
    m_pendingPar = false;
    ApplyParagraph(m_pendingPara);
}

template<class TSource> void TParser<TSource>::EndCell()
{
    // Puts the cursor in a cell even when the cell mark has no content before it.
    PlaceContent();
    ResolveHighSurrogate();
    FlushText();
    MaterialisePar();
    ApplyParagraph(Top().para);
    MarkResult(Top().field);
    ++m_emitted;
    // The column never reaches MaxTableCells. At the cap, the column does not move and the cell
    // stays open.
    if (m_table.column + 1 < MaxTableCells) {
        ++m_table.column;
        m_table.cellOpen = false;
    }
}

template<class TSource> void TParser<TSource>::EndRow()
{
    // A row mark with no open row.
    if (m_table.table.isNull() || !m_table.rowOpen) {
        if (!WantsCell()) {
            EndParagraph(); // a row mark outside a table ends a paragraph
            return;
        }
        PlaceContent();
    }
    ResolveHighSurrogate();
    FlushText();
    // Counts the cells closed by cell marks. "a\cell b\cell\row" gives column 2 with no open cell,
    // so 2 cells; "a\cell b\row" gives column 1 with an open cell, so also 2.
    int cells = m_table.column;
    if (m_table.cellOpen) {
        // Content after the last cell mark is a cell of its own.
        MaterialisePar();
        ApplyParagraph(Top().para);
        cells = m_table.column + 1;
    }
    MarkResult(Top().field);
    ++m_emitted;
    FinishRow(cells);
}

template<class TSource> void TParser<TSource>::FinishRow(int cells)
{
    QTextTable *table = m_table.table;
    const TRowDef &def = m_rowDef;
    // A row always has at least one cell.
    cells = std::max(cells, 1);
    // One entry per row, in order, which LeaveTable stores on the table format.
    m_table.rowWords.append(def.words);
    m_table.rowCells.append(cells);
    m_table.rowOpen = false;
    m_table.cellOpen = false;

    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    // Keeps one entry per column, as AppendColumns requires.
    widths.resize(table->columns());
    int left = def.left;
    bool borders = false;
    // Only cells that both exist in the row and have a \cellx get a format. Extra \cellx entries
    // are ignored.
    for (int c = 0; c < cells && c < def.cells.size(); ++c) {
        const TCellDef &cellDef = def.cells[c];
        QTextTableCell cell = table->cellAt(m_table.row, c);
        QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
        cellFormat.setProperty(PropCellRight, cellDef.right);
        cellFormat.setProperty(PropCellWords, cellDef.words);
        if (cellDef.shade.isValid())
            cellFormat.setBackground(cellDef.shade);
        if (cellDef.vertical == Qt::AlignVCenter)
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (cellDef.vertical == Qt::AlignBottom)
            cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cell.setFormat(cellFormat);
        borders = borders || cellDef.border;
        // The first row that gives a column a width decides it.
        const int width = cellDef.right - left;
        left = cellDef.right;
        if (width > 0 && widths[c].type() == QTextLength::VariableLength)
            widths[c] = QTextLength(QTextLength::FixedLength, TwipsToPixels(width));
    }
    format.setColumnWidthConstraints(widths);
    // The table's border, padding, alignment and margin come from the first row only.
    if (m_table.row == 0) {
        format.setBorder(borders ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(160, 160, 160));
        format.setCellPadding(TwipsToPixels(def.gap));
        format.setAlignment(def.align);
        // A negative \trleft gives no margin.
        if (def.left > 0)
            format.setLeftMargin(TwipsToPixels(def.left));
    }
    table->setFormat(format);
}

template<class TSource> void TParser<TSource>::LeaveTable()
{
    if (m_table.table.isNull())
        return;
    // An open row is finished as if \row had come: a pending paragraph mark goes into the last
    // cell's paragraph instead of making a new one.
    if (m_table.rowOpen) {
        FlushText();
        if (m_pendingPar)
            AbsorbPendingPar();
        else if (m_table.cellOpen)
            ApplyParagraph(Top().para);
        FinishRow(m_table.cellOpen ? m_table.column + 1 : m_table.column);
    }
    QTextTable *table = m_table.table;
    QTextTableFormat format = table->format();
    // The words and cell counts of every row are kept on the table format, one entry per row.
    format.setProperty(PropTableRowWords, m_table.rowWords);
    format.setProperty(PropTableRowCells, m_table.rowCells);
    table->setFormat(format);
    // The first position after the table.
    m_cursor.setPosition(table->lastPosition() + 1);
    // Resetting the state makes the next table content start a new table.
    m_table = TTableState();
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

template<class TSource> void TParser<TSource>::MarkNoParagraph()
{
    // Sets the flag on the block the cursor is in and keeps its other block properties.
    QTextBlockFormat format = m_cursor.blockFormat();
    format.setProperty(PropNoParagraph, true);
    m_cursor.setBlockFormat(format);
}

// Instantiates every table method for both source types.
#define QM_INSTANTIATE(TSource)                                                                              \
    template bool TParser<TSource>::TableWord(const char *, TWord, bool, int);                               \
    template void TParser<TSource>::PlaceContent();                                                          \
    template void TParser<TSource>::StartTable();                                                            \
    template void TParser<TSource>::AbsorbPendingPar();                                                      \
    template void TParser<TSource>::EndCell();                                                               \
    template void TParser<TSource>::EndRow();                                                                \
    template void TParser<TSource>::FinishRow(int);                                                          \
    template void TParser<TSource>::LeaveTable();                                                            \
    template void TParser<TSource>::MarkNoParagraph();
QM_INSTANTIATE(TByteSource)
QM_INSTANTIATE(TStringSource)
#undef QM_INSTANTIATE

} // namespace RtfRead
