#pragma once

// The in-place editors of the value cells: a text box, a text box with a
// "..." button, or a drop-down list limited to the grid's DropDownRows. An
// edit reaches the grid only when the user changed the text or picked a
// value, so leaving a cell untouched (also a blank one over objects that
// disagree) changes nothing.

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QWidget>

class TPvItemListEditor;

// A text box with the "..." button beside it.
class TPvEllipsisEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TPvEllipsisEdit(QWidget *parent = nullptr);

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }

signals:
    void buttonClicked();

private:
    QLineEdit *m_edit;
    QToolButton *m_button;
};

class TPvItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TPvItemDelegate(TPvItemListEditor *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The cell, then the grid's lines below and beside it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The editor opened last, while it is open.
    QWidget *OpenEditor() const { return m_editor.data(); }

private:
    TPvItemListEditor *m_grid;
    mutable QPointer<QWidget> m_editor;
};
