/*
 * Supplies the in-place editors of the grid's value cells and moves text between them and the
 * model. createEditor asks the item list whether the cell takes edits, then builds a drop-down, a
 * text box with a "..." button, or a plain text box, chosen by the entry's edit style.
 * setEditorData loads the model's EditRole text into the editor, and setModelData writes it back
 * only when the text was modified or a value was picked. LineEditOf reaches the text box inside
 * all three editor kinds, so loading and saving treat them alike. A dynamic property on the editor
 * carries the "picked" flag from the combo's activated handler to setModelData.
 */
#include "inspector/PvItemDelegate.h"

#include "inspector/PvItemListEditor.h"
#include "inspector/PvItemListModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPersistentModelIndex>

namespace {

// Set on an editor once the user picked a value from its list.
constexpr char PickedProperty[] = "pvPicked";

// Returns the text box itself, the one inside the ellipsis box, or the combo's line edit; for any
// other widget it returns null, and callers then skip their text steps.
QLineEdit *LineEditOf(QWidget *editor)
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    if (auto *ellipsis = qobject_cast<TPvEllipsisEdit *>(editor))
        return ellipsis->Edit();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

TPvEllipsisEdit::TPvEllipsisEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit->setFrame(false);
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(QStringLiteral("Edit value"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);
    setAutoFillBackground(true);
    connect(m_button, &QToolButton::clicked, this, &TPvEllipsisEdit::buttonClicked);
}

TPvItemDelegate::TPvItemDelegate(TPvItemListEditor *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{}

QWidget *TPvItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                       const QModelIndex &index) const
{
    TPvItemProp *item = m_grid->Model()->ItemFromIndex(index);
    // Model column 0 holds the names, so model column 2 becomes value column 1.
    const int col = index.column() - 1;
    TPvItemList *list = m_grid->List();
    // Returning null opens no editor, so read-only, disabled, heading and out-of-range cells stay
    // closed.
    if (!item || !list->CanEdit(item, col))
        return nullptr;
    const bool typing = m_grid->CanEditText(item, col);
    QWidget *editor = nullptr;
    switch (item->EditStyle()) {
    case esPickList: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // qMax keeps at least one visible row when DropDownRows is zero or negative.
        combo->setMaxVisibleItems(qMax(1, list->DropDownRows()));
        combo->addItems(list->PickListOf(item));
        // Without typing, the user can still pick from the list but cannot enter free text.
        combo->lineEdit()->setReadOnly(!typing);
        combo->setFrame(false);
        // Picking a value commits it at once.
        connect(combo, &QComboBox::activated, this, [this, combo]() {
            // After a pick the line edit's modified flag may be unset, so this flag is what lets
            // setModelData commit.
            combo->setProperty(PickedProperty, true);
            emit const_cast<TPvItemDelegate *>(this)->commitData(combo);
            emit const_cast<TPvItemDelegate *>(this)->closeEditor(combo);
        });
        editor = combo;
        break;
    }
    case esEllipsis: {
        auto *ellipsis = new TPvEllipsisEdit(parent);
        ellipsis->Edit()->setReadOnly(!typing);
        // The text box, not the frame around it, has the focus and the keys.
        connect(ellipsis->Edit(), &QLineEdit::editingFinished, this,
                [this, ellipsis]() { emit const_cast<TPvItemDelegate *>(this)->commitData(ellipsis); });
        // The lambda outlives this call, so it keeps a persistent index that follows the row, not
        // the passed reference.
        const QPersistentModelIndex persistent(index);
        connect(ellipsis, &TPvEllipsisEdit::buttonClicked, this, [this, ellipsis, persistent]() {
            // The dialog's result arrives through the grid, not the box.
            emit const_cast<TPvItemDelegate *>(this)->closeEditor(ellipsis, NoHint);
            // The entry is looked up again when the button is clicked, from the persistent index,
            // not taken from the item found above.
            m_grid->EditButtonClick(m_grid->Model()->ItemFromIndex(persistent));
        });
        editor = ellipsis;
        break;
    }
    default: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setReadOnly(!typing);
        editor = edit;
    }
    }
    // The mask and accessible name go on the inner text box for all three editor kinds.
    if (QLineEdit *edit = LineEditOf(editor)) {
        if (!item->EditMask().isEmpty())
            edit->setInputMask(item->EditMask());
        edit->setAccessibleName(item->Caption());
    }
    editor->setAccessibleName(item->Caption());
    m_editor = editor;
    return editor;
}

void TPvItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // at is -1 when the text is not in the list; setCurrentIndex(-1) clears the selection and
        // setEditText still shows the text.
        const int at = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // Blocking signals keeps the combo's change signals from firing while it is only being
        // loaded.
        combo->blockSignals(true);
        combo->setCurrentIndex(at);
        combo->setEditText(text);
        combo->blockSignals(false);
    }
    if (QLineEdit *edit = LineEditOf(editor)) {
        edit->setText(text);
        // A freshly loaded cell counts as untouched, so setModelData writes nothing unless the
        // user types.
        edit->setModified(false);
    }
}

void TPvItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QLineEdit *edit = LineEditOf(editor);
    const bool picked = editor->property(PickedProperty).toBool();
    if (!edit || (!picked && !edit->isModified()))
        return;
    QString text = edit->text();
    // After a pick the combo's current text is the chosen entry; otherwise the typed text is used.
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && picked)
        text = combo->currentText();
    // Both flags are cleared before writing, so a second setModelData for the same edit, such as
    // one on closing, writes nothing.
    edit->setModified(false);
    editor->setProperty(PickedProperty, false);
    model->setData(index, text, Qt::EditRole);
}

void TPvItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

QSize TPvItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Room for the in-place editors, so a row does not jump when one opens.
    size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
    return size;
}

void TPvItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // save and restore keep the pen change from leaking into later painting.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    const QRect cell = option.rect;
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    // Only the last column gets no right-hand line; with 3 columns, columns 0 and 1 get one.
    if (index.column() + 1 < index.model()->columnCount(index.parent()))
        painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
}
