/*
 * Exposes the entries of a TPvItemList as a Qt tree model whose indexes carry the TPvItemProp
 * entries themselves as internal pointers. Rows come from Children, which filters a parent's
 * entries through the list's ShowsItem and caches the result per parent. The list drives the model
 * through the TPvItemListView callbacks. BeginReset and EndReset bracket structural changes and
 * clear the cache, while the other callbacks are re-emitted as signals for the editor widget.
 * PvQFont and PvQColor turn the grid's stored fonts and colours into Qt values for data().
 */
#include "inspector/PvItemListModel.h"

#include "foundation/Exceptions.h"

#include <QApplication>
#include <QBrush>
#include <QPalette>

TPvItemListModel::TPvItemListModel(TPvItemList *list, QObject *parent)
    : QAbstractItemModel(parent)
    , m_list(list)
{
    // Registering as the grid's view is what routes the grid's changes into the callbacks below.
    m_list->SetView(this);
}

// The grid may already be gone (a widget destroys its grid before its child
// objects), so the owner detaches the model, never the model itself.
TPvItemListModel::~TPvItemListModel() = default;

// The cache is keyed by parent pointer, with null for the top level. A parent's rows are built on
// first use and kept until BeginReset or EndReset clears the cache.
const QList<TPvItemProp *> &TPvItemListModel::Children(const TPvItemProp *parent) const
{
    auto found = m_children.find(parent);
    if (found != m_children.end())
        return *found;
    QList<TPvItemProp *> children;
    const TPvItemProps *props = parent ? parent->Items() : m_list->Items();
    for (int i = 0; i < props->Count(); ++i) {
        // Hidden entries are left out, so a row number can differ from the entry's Index(). For
        // example, with A, B and C where B is hidden, C is row 1.
        if (m_list->ShowsItem(props->Items(i)))
            children << props->Items(i);
    }
    return *m_children.insert(parent, children);
}

TPvItemProp *TPvItemListModel::ItemFromIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TPvItemProp *>(index.internalPointer()) : nullptr;
}

QModelIndex TPvItemListModel::IndexFromItem(const TPvItemProp *item, int column) const
{
    // While a reset is running, every lookup returns an invalid index, so views cannot reach the
    // old tree.
    if (!item || m_resetting)
        return QModelIndex();
    // The row is the position among the shown siblings; an entry that is not shown gives -1 and an
    // invalid index.
    const qsizetype row = Children(item->Parent()).indexOf(const_cast<TPvItemProp *>(item));
    if (row < 0)
        return QModelIndex();
    return createIndex(static_cast<int>(row), column, const_cast<TPvItemProp *>(item));
}

QModelIndex TPvItemListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (m_resetting || column < 0 || column >= columnCount())
        return QModelIndex();
    const QList<TPvItemProp *> &children = Children(ItemFromIndex(parent));
    if (row < 0 || row >= children.size())
        return QModelIndex();
    return createIndex(row, column, children.at(row));
}

QModelIndex TPvItemListModel::parent(const QModelIndex &child) const
{
    const TPvItemProp *item = ItemFromIndex(child);
    // Parent indexes are always in column 0. A top-level entry has a null Parent, which yields the
    // invalid root index.
    return item ? IndexFromItem(item->Parent()) : QModelIndex();
}

int TPvItemListModel::rowCount(const QModelIndex &parent) const
{
    // Only column-0 indexes have children.
    if (m_resetting || (parent.isValid() && parent.column() != 0))
        return 0;
    return static_cast<int>(Children(ItemFromIndex(parent)).size());
}

bool TPvItemListModel::hasChildren(const QModelIndex &parent) const
{
    if (m_resetting || (parent.isValid() && parent.column() != 0))
        return false;
    const TPvItemProp *item = ItemFromIndex(parent);
    // For entries, Expandable decides instead of the row count, so a plus sign can show over zero
    // rows. The root answers from its row count.
    return item ? item->Expandable() : rowCount() > 0;
}

int TPvItemListModel::columnCount(const QModelIndex &) const
{
    return 1 + m_list->ValueColumnCount();
}

QVariant TPvItemListModel::data(const QModelIndex &index, int role) const
{
    TPvItemProp *item = ItemFromIndex(index);
    if (!item)
        return QVariant();
    // A value of -1 stands for the name column, and 0 upward for the value columns.
    const int col = index.column() - 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (col < 0)
            return item->Caption();
        // Category rows have no value text; their caption spans the row.
        return item->Category() ? QVariant() : QVariant(item->DisplayValue(col));
    case Qt::FontRole: {
        // Fonts are chosen in order. Categories use the list's category font, or else the
        // application font in bold. Names use the entry's font. Values use the changed-value font
        // for changed values, then the entry's value font, then the list's value font. A null
        // result leaves the view's default.
        const QFont base = QApplication::font();
        if (item->Category()) {
            if (const TFont *font = m_list->CategoryFont())
                return PvQFont(*font, base);
            QFont bold = base;
            bold.setBold(true);
            return bold;
        }
        if (col < 0)
            return item->Font() ? QVariant(PvQFont(*item->Font(), base)) : QVariant();
        if (item->IsValueChanged(col) && m_list->ChangedValueFont())
            return PvQFont(*m_list->ChangedValueFont(), base);
        if (item->ValueFont())
            return PvQFont(*item->ValueFont(), base);
        if (m_list->ValueFont())
            return PvQFont(*m_list->ValueFont(), base);
        return QVariant();
    }
    case Qt::ForegroundRole: {
        // The same font chain is used only for its colour. Disabled entries are grey before any
        // font colour is applied, and read-only values are grey only when no valid font colour was
        // found.
        const TFont *font = nullptr;
        if (item->Category())
            font = m_list->CategoryFont();
        else if (col < 0)
            font = item->Font();
        else if (item->IsValueChanged(col) && m_list->ChangedValueFont())
            font = m_list->ChangedValueFont();
        else
            font = item->ValueFont() ? item->ValueFont() : m_list->ValueFont();
        if (!item->Enabled())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        if (font) {
            const QColor color = PvQColor(font->Color());
            if (color.isValid())
                return QBrush(color);
        }
        if (col >= 0 && item->ReadOnly())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return QVariant();
    }
    case Qt::BackgroundRole:
        if (item->Category())
            return QApplication::palette().brush(QPalette::Button);
        return QVariant();
    case Qt::ToolTipRole: {
        // An empty hint shows no tooltip at all.
        const QString hint = m_list->HintOf(item);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::AccessibleTextRole:
        return col < 0 ? item->Caption() : item->DisplayValue(col);
    case EditStyleRole:
        return static_cast<int>(item->EditStyle());
    default:
        return QVariant();
    }
}

bool TPvItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TPvItemProp *item = ItemFromIndex(index);
    // Only EditRole writes into value columns are accepted; names cannot be changed this way.
    if (!item || role != Qt::EditRole || index.column() < 1)
        return false;
    try {
        return m_list->CommitValue(item, index.column() - 1, value.toString());
    } catch (const Exception &error) {
        // A thrown error becomes errorRaised and the write reports false.
        emit errorRaised(error.Message());
    }
    return false;
}

Qt::ItemFlags TPvItemListModel::flags(const QModelIndex &index) const
{
    TPvItemProp *item = ItemFromIndex(index);
    if (!item)
        return Qt::NoItemFlags;
    // Every entry is selectable, but it is enabled only when the entry is. It is editable where
    // the list's CanEdit allows.
    Qt::ItemFlags result = Qt::ItemIsSelectable;
    if (item->Enabled())
        result |= Qt::ItemIsEnabled;
    if (index.column() > 0 && m_list->CanEdit(item, index.column() - 1))
        result |= Qt::ItemIsEditable;
    // The never-has-children flag is given only to plain entries with no sub-entries that do not
    // claim Expandable.
    if (item->Items()->Count() == 0 && !item->Category() && !item->Expandable())
        result |= Qt::ItemNeverHasChildren;
    return result;
}

QVariant TPvItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    // The title of each section, including the name column, comes from the list.
    if (role == Qt::DisplayRole)
        return m_list->TitleCaption(section);
    if (role == Qt::FontRole && m_list->TitleCaptionFont())
        return PvQFont(*m_list->TitleCaptionFont(), QApplication::font());
    return QVariant();
}

void TPvItemListModel::BeginReset()
{
    // beginResetModel comes first so views drop their indexes before the flag hides the tree.
    beginResetModel();
    m_resetting = true;
    m_children.clear();
}

void TPvItemListModel::EndReset()
{
    // The cache is cleared again so the rows after the reset are read fresh from the list.
    m_children.clear();
    m_resetting = false;
    endResetModel();
    // itemsReset follows endResetModel, so the editor reapplies expansion to the new indexes.
    emit itemsReset();
}

// Signals a change over the top-level rows in all columns and re-reads the header titles. For
// example, 3 rows and 2 value columns give (0,0) to (2,2); with no rows, only the header is
// signalled.
void TPvItemListModel::ValuesChanged()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TPvItemListModel::CurrentChanged()
{
    emit currentItemChanged();
}

void TPvItemListModel::ExpandedChanged(TPvItemProp *item)
{
    emit expandedChanged(item);
}

void TPvItemListModel::RescanRequested()
{
    emit rescanRequested();
}

// Starts from the base font, so an empty name or a size of 0 or less keeps the base family or
// size. The base family stays as a fallback after the stored name. The four style flags always
// overwrite the base, so a bold base loses bold unless fsBold is set.
QFont PvQFont(const TFont &font, const QFont &base)
{
    QFont result = base;
    if (!font.Name().isEmpty())
        result.setFamilies({font.Name(), base.family()});
    if (font.Size() > 0)
        result.setPointSize(font.Size());
    result.setBold(font.Style().testFlag(fsBold));
    result.setItalic(font.Style().testFlag(fsItalic));
    result.setUnderline(font.Style().testFlag(fsUnderline));
    result.setStrikeOut(font.Style().testFlag(fsStrikeOut));
    return result;
}

QColor PvQColor(TColor color)
{
    const auto bits = static_cast<uint32_t>(color);
    // With the high bit set, only the listed low bytes give a palette colour; any other gives an
    // invalid colour.
    if (bits & 0x80000000u) {
        // System colours name a role of the palette by their low byte.
        const QPalette palette = QApplication::palette();
        switch (bits & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
        case 7:
        case 18:
            return palette.color(QPalette::Text);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);
        case 17:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 26:
            return palette.color(QPalette::Link);
        default:
            return QColor();
        }
    }
    // Without the high bit, values above 24 bits are invalid, so callers fall back to defaults.
    if (bits > 0xFFFFFFu)
        return QColor();
    // The low byte is red and the third byte is blue; for example, 0x000000FF gives QColor(255, 0,
    // 0).
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}
