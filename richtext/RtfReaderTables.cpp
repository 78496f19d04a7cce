#include "richtext/RtfParser.h"

#include <QTextTableCell>

#include <cstring>

namespace RtfRead {

namespace {

bool Is(const char *name, const char *word)
{
    return std::strcmp(name, word) == 0;
}

bool StartsWith(const char *name, const char *prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Words of a row's definition beyond \trowd and \cellx: those of rows,
// cells, positioned tables and the borders they name.
bool IsRowWord(const char *name)
{
    return StartsWith(name, "tr") || StartsWith(name, "cl") || StartsWith(name, "tbl") ||
           StartsWith(name, "tdfrmtxt") || StartsWith(name, "tp") || Is(name, "irow") ||
           Is(name, "irowband") || Is(name, "lastrow") || Is(name, "rtlrow") || Is(name, "ltrrow") ||
           Is(name, "taprtl") || Is(name, "tabsnoovrlp");
}

// Words whose parameter is a colour number: kept as the colour itself, since
// the writer numbers its colours anew.
bool IsColorWord(const char *name)
{
    return Is(name, "clcbpat") || Is(name, "clcfpat") || Is(name, "clcbpatraw") || Is(name, "clcfpatraw") ||
           Is(name, "brdrcf") || Is(name, "trcbpat") || Is(name, "trcfpat") || Is(name, "trcbpatraw") ||
           Is(name, "trcfpatraw");
}

// Merges cells for the view when that changes nothing the writer writes:
// the cells merged into the first are empty, not merged with others yet, and
// their paragraph has the format of the first cell's last one (which a
// merge may leave there, and in which the writer writes merged cells).
void MergeEmptyCells(QTextTable *table, int row, int column, int rows, int columns)
{
    if (row + rows > table->rows() || column + columns > table->columns())
        return;
    const QTextBlockFormat last = table->cellAt(row, column).lastCursorPosition().blockFormat();
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c || cell.rowSpan() != 1 || cell.columnSpan() != 1)
                return;
            if ((r != row || c != column) && (cell.lastPosition() != cell.firstPosition() ||
                                              cell.firstCursorPosition().blockFormat() != last))
                return;
        }
    }
    table->mergeCells(row, column, rows, columns);
}

// Qt copies a column's width constraint for each column it adds, and reads
// past the list when the list has fewer entries than the table has columns:
// keep one entry per column.
void AppendColumns(QTextTable *table, int count)
{
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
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
    // Only the text's own words define rows: not those of a field's
    // instruction group before its \\fldinst, say, which is kept and written
    // as it is.
    if (Top().dest != TDest::Text)
        return false;
    TRowDef &def = m_rowDefs[std::clamp(Top().para.nest, 1, MaxTableDepth)];
    if (word == wTrowd) {
        ++m_emitted;
        def = TRowDef();
        def.words = "\\trowd";
        def.border = false;
        return true;
    }
    // Words of a row without its \trowd still make a definition that reads
    // back as it was.
    if (def.words.isEmpty() && (word == wCellx || word == wUnknown))
        def.words = "\\trowd";
    if (word == wCellx) {
        ++m_emitted;
        def.cell.right = Clamp(param, -MaxTwips, 5 * MaxTwips);
        def.words += "\\cellx" + QByteArray::number(def.cell.right);
        if (def.cells.size() < MaxTableCells)
            def.cells.append(def.cell);
        def.cell = TCellDef();
        def.border = false;
        return true;
    }
    if (word != wUnknown)
        return false;
    if (Is(name, "brdrt") || Is(name, "brdrb") || Is(name, "brdrl") || Is(name, "brdrr") ||
        Is(name, "brdrbtw") || Is(name, "brdrbar") || Is(name, "box")) {
        // A paragraph's border, which the engine does not keep.
        def.border = false;
        return false;
    }
    const bool border = StartsWith(name, "brdr") || Is(name, "brsp");
    if (IsRowWord(name))
        def.border = std::strstr(name, "brdr") != nullptr;
    else if (!border || !def.border)
        return false;

    if (Is(name, "trgaph"))
        def.gap = Clamp(param, 0, MaxTwips);
    else if (Is(name, "trleft"))
        def.left = Clamp(param, -MaxTwips, MaxTwips);
    else if (Is(name, "trql"))
        def.align = 0;
    else if (Is(name, "trqc"))
        def.align = 1;
    else if (Is(name, "trqr"))
        def.align = 2;
    else if (Is(name, "clcbpat"))
        def.cell.shade = m_colors.value(param);
    else if (Is(name, "clvertalt"))
        def.cell.vAlign = 0;
    else if (Is(name, "clvertalc"))
        def.cell.vAlign = 1;
    else if (Is(name, "clvertalb"))
        def.cell.vAlign = 2;
    else if (Is(name, "clmgf"))
        def.cell.hMerge = 1;
    else if (Is(name, "clmrg"))
        def.cell.hMerge = 2;
    else if (Is(name, "clvmgf"))
        def.cell.vMerge = 1;
    else if (Is(name, "clvmrg"))
        def.cell.vMerge = 2;
    else if (border && !Is(name, "brdrnone") && !Is(name, "brdrw") && !Is(name, "brdrcf") &&
             !Is(name, "brsp"))
        def.borders = true;

    // A group that defined rows is not kept whole afterwards: its words
    // would be written twice.
    ++m_emitted;
    def.words += '\\';
    def.words += name;
    if (IsColorWord(name) && param > 0 && m_colors.value(param).isValid()) {
        def.words += '#';
        def.words += m_colors.value(param).name(QColor::HexRgb).mid(1).toLatin1();
    } else if (hasParam) {
        def.words += QByteArray::number(param);
    }
    return true;
}

template<class TSource> void TParser<TSource>::EnterTable(int nest)
{
    FlushText();
    if (int(m_tables.size()) > nest) {
        MaterialisePar();
        while (int(m_tables.size()) > nest)
            LeaveTable();
    }
    for (int level = 1; level <= nest; ++level) {
        if (level > int(m_tables.size())) {
            NewTable();
            continue;
        }
        TTableLevel &t = m_tables[level - 1];
        if (t.rowOpen && t.positioned)
            continue;
        // Deeper tables live in the cell this level leaves.
        MaterialisePar();
        while (int(m_tables.size()) > level)
            LeaveTable();
        if (!t.rowOpen)
            NewRow(t);
        else
            PositionCell(t);
    }
}

template<class TSource> void TParser<TSource>::NewTable()
{
    if (m_pendingPar) {
        // The paragraph before the table ends where the table starts.
        m_pendingPar = false;
        ApplyParagraph(m_pendingPara);
    } else if (m_whole && m_cursor.block().length() == 1) {
        MarkNoParagraph();
    }
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    // The columns come with the cells: the definition in force may be that
    // of another table, as a nested row's comes only at its end.
    TTableLevel t;
    t.table = m_cursor.insertTable(1, 1, format);
    t.rowOpen = true;
    t.positioned = true;
    m_tables.push_back(std::move(t));
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

template<class TSource> void TParser<TSource>::NewRow(TTableLevel &t)
{
    t.table->appendRows(1);
    ++t.row;
    t.cell = 0;
    t.cells = 0;
    t.rowOpen = true;
    PositionCell(t);
}

template<class TSource> void TParser<TSource>::PositionCell(TTableLevel &t)
{
    t.cell = std::min(t.cell, MaxTableCells - 1);
    if (t.table->columns() <= t.cell)
        AppendColumns(t.table, t.cell + 1 - t.table->columns());
    m_cursor.setPosition(t.table->cellAt(t.row, t.cell).firstPosition());
    t.positioned = true;
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

template<class TSource> void TParser<TSource>::EndCell(int level)
{
    level = std::clamp(level, 1, MaxTableDepth);
    EnterTable(level);
    MaterialisePar();
    MarkResult(Top().field);
    ++m_emitted;
    ApplyParagraph(Top().para);
    TTableLevel &t = m_tables[level - 1];
    t.cells = std::min(t.cell + 1, MaxTableCells);
    ++t.cell;
    t.positioned = false;
}

template<class TSource> void TParser<TSource>::EndRow(int level)
{
    level = std::clamp(level, 1, MaxTableDepth);
    FlushText();
    if (level > int(m_tables.size()))
        return; // a row without cells
    if (int(m_tables.size()) > level) {
        MaterialisePar();
        while (int(m_tables.size()) > level)
            LeaveTable();
    }
    TTableLevel &t = m_tables[level - 1];
    if (!t.rowOpen)
        return;
    if (t.positioned) {
        // Content after the last cell mark: a cell of its own.
        MaterialisePar();
        ApplyParagraph(Top().para);
        t.cells = std::min(t.cell + 1, MaxTableCells);
    }
    MarkResult(Top().field);
    ++m_emitted;
    FinishRow(t, m_rowDefs[level]);
}

template<class TSource> void TParser<TSource>::FinishRow(TTableLevel &t, const TRowDef &def)
{
    QTextTable *table = t.table;
    const int columns = std::max(t.cells, int(def.cells.size()));
    if (table->columns() < columns)
        AppendColumns(table, columns - table->columns());
    t.defs.append(def.words);
    t.counts.append(t.cells);
    t.rowCells.append(def.cells);
    t.rowOpen = false;
    t.positioned = false;

    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    bool changed = false;
    int left = def.left;
    for (int c = 0; c < def.cells.size() && c < table->columns(); ++c) {
        const TCellDef &cell = def.cells[c];
        const int width = cell.right - left;
        left = cell.right;
        // The first row that gives a column its width decides it.
        if (widths.size() <= c || widths[c].type() == QTextLength::VariableLength) {
            while (widths.size() <= c)
                widths.append(QTextLength());
            if (width > 0) {
                widths[c] = QTextLength(QTextLength::FixedLength, TwipsToPixels(width));
                changed = true;
            }
        }
        if (cell.shade.isValid() || cell.vAlign != 0) {
            QTextTableCell tableCell = table->cellAt(t.row, c);
            QTextCharFormat cellFormat = tableCell.format();
            if (cell.shade.isValid())
                cellFormat.setBackground(cell.shade);
            if (cell.vAlign != 0)
                cellFormat.setVerticalAlignment(cell.vAlign == 1 ? QTextCharFormat::AlignMiddle
                                                                 : QTextCharFormat::AlignBottom);
            tableCell.setFormat(cellFormat);
        }
    }
    if (t.row == 0) {
        format.setBorder(def.borders ? 1 : 0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellPadding(TwipsToPixels(def.gap));
        format.setAlignment(def.align == 1   ? Qt::AlignHCenter
                            : def.align == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft);
        if (def.left > 0)
            format.setLeftMargin(TwipsToPixels(def.left));
        changed = true;
    }
    if (changed) {
        widths.resize(table->columns());
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
    // Cells merged across, as the first of them shows them.
    for (int c = 0; c < def.cells.size(); ++c) {
        if (def.cells[c].hMerge != 1)
            continue;
        int span = 1;
        while (c + span < def.cells.size() && def.cells[c + span].hMerge == 2)
            ++span;
        // Cells the row did not end are not written, so never merged.
        if (span > 1 && c + span <= t.cells)
            MergeEmptyCells(table, t.row, c, 1, span);
        c += span - 1;
    }
}

template<class TSource> void TParser<TSource>::LeaveTable()
{
    TTableLevel &t = m_tables.back();
    const int level = int(m_tables.size());
    if (t.rowOpen) {
        if (t.positioned)
            t.cells = std::min(t.cell + 1, MaxTableCells);
        FinishRow(t, m_rowDefs[level]);
    }
    QTextTable *table = t.table;
    // Cells merged downwards, now that all rows are there.
    for (int r = 0; r < t.rowCells.size(); ++r) {
        for (int c = 0; c < t.rowCells[r].size(); ++c) {
            if (t.rowCells[r][c].vMerge != 1)
                continue;
            int span = 1;
            if (c >= t.counts[r].toInt())
                continue;
            while (r + span < t.rowCells.size() && c < t.rowCells[r + span].size() &&
                   c < t.counts[r + span].toInt() && t.rowCells[r + span][c].vMerge == 2)
                ++span;
            if (span > 1)
                MergeEmptyCells(table, r, c, span, 1);
        }
    }
    QTextTableFormat format = table->format();
    format.setProperty(PropTableRowDefs, t.defs);
    format.setProperty(PropTableRowCells, t.counts);
    table->setFormat(format);
    m_cursor.setPosition(table->lastPosition() + 1);
    m_tables.pop_back();
    m_list = nullptr;
    m_listBlock = QTextBlock();
}

template<class TSource> void TParser<TSource>::CloseTables()
{
    FlushText();
    if (m_tables.back().positioned) {
        if (m_pendingPar)
            ApplyParagraph(m_pendingPara);
        else
            ApplyParagraph(m_haveFinalPara ? m_finalPara : Top().para);
    }
    m_pendingPar = false;
    while (!m_tables.empty())
        LeaveTable();
    if (m_whole)
        MarkNoParagraph();
}

template<class TSource> void TParser<TSource>::MarkNoParagraph()
{
    if (m_cursor.block().length() != 1)
        return;
    QTextBlockFormat format = m_cursor.blockFormat();
    format.setProperty(PropNoParagraph, true);
    m_cursor.setBlockFormat(format);
}

#define QM_INSTANTIATE(TSource)                                                                              \
    template bool TParser<TSource>::TableWord(const char *, TWord, bool, int);                               \
    template void TParser<TSource>::EnterTable(int);                                                         \
    template void TParser<TSource>::EndCell(int);                                                            \
    template void TParser<TSource>::EndRow(int);                                                             \
    template void TParser<TSource>::CloseTables();
QM_INSTANTIATE(TByteSource)
QM_INSTANTIATE(TStringSource)
#undef QM_INSTANTIATE

} // namespace RtfRead
