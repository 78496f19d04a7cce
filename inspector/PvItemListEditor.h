#pragma once

// The entry grid as a widget: a tree view with a name column and value
// columns over TPvItemList. Owners fill and read the entries through List()
// (or Items()); the widget shows them, turns the user's edits into commits
// and shows the message of a commit that fails when no handler took it.

#include "inspector/PvItemList.h"

#include <QTreeView>

#include <functional>
#include <memory>

class TPvItemDelegate;
class TPvItemListModel;

class TPvItemListEditor : public QTreeView
{
    Q_OBJECT

public:
    explicit TPvItemListEditor(QWidget *parent = nullptr);
    ~TPvItemListEditor() override;

    TPvItemList *List() const { return m_list.get(); }
    TPvItemProps *Items() const { return m_list->Items(); }
    TPvItemListModel *Model() const { return m_model; }

    QModelIndex IndexOfItem(const TPvItemProp *item, int column = 0) const;
    // The entry of the row under a point of the viewport, and the column
    // there (0 names, 1.. values; -1 outside).
    TPvItemProp *ItemAt(const QPoint &point) const;
    int ColumnAt(const QPoint &point) const;
    // Opens the in-place editor of a value cell (column 0 is the first
    // value), making the entry current.
    void EditCell(TPvItemProp *item, int valueColumn = 0);
    // The open in-place editor, or null.
    QWidget *CellEditor() const;

    // Whether the value cell takes typed text.
    virtual bool CanEditText(const TPvItemProp *item, int col) const;
    // The "..." button; a failure shows its message.
    void EditButtonClick(TPvItemProp *item);

    // Where messages of failed edits go; without a handler a message box
    // shows them.
    std::function<void(const QString &message)> OnShowError;
    void ShowError(const QString &message);

protected:
    // For grids over a grid logic of their own (the object inspector).
    TPvItemListEditor(std::unique_ptr<TPvItemList> list, QWidget *parent);

    // An inspected object went away: read the objects again.
    virtual void Rescan() {}

    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Setup();
    void ApplyLayout();
    void ApplyExpansion(const QModelIndex &parent);
    void SyncCurrent();
    void FitColumns();

    std::unique_ptr<TPvItemList> m_list;
    TPvItemListModel *m_model;
    TPvItemDelegate *m_delegate;
    bool m_syncing = false;
    bool m_rescanPosted = false;
};
