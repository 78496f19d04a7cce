#pragma once

// The entry grid as a Qt item model: one row per shown entry, in a tree;
// column 0 the names, then one column per value. The model asks the grid for
// everything and hands every edit to the grid's commit, so the rules stay in
// TPvItemList.

#include "inspector/PvItemList.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>

class TPvItemListModel : public QAbstractItemModel, private TPvItemListView
{
    Q_OBJECT

public:
    // The entry's edit style, for the delegate.
    static constexpr int EditStyleRole = Qt::UserRole + 1;

    // Attaches itself as the grid's view; whoever owns both detaches it
    // (SetView(nullptr)) before the grid or the model goes.
    explicit TPvItemListModel(TPvItemList *list, QObject *parent = nullptr);
    ~TPvItemListModel() override;

    TPvItemList *List() const { return m_list; }
    TPvItemProp *ItemFromIndex(const QModelIndex &index) const;
    QModelIndex IndexFromItem(const TPvItemProp *item, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // A plus sign where the entry says it can expand (OnGetExpandable may
    // promise sub-entries that OnExpanding only adds).
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Commits the text through the grid; a failure the grid does not handle
    // itself is reported through errorRaised.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void errorRaised(const QString &message);
    void itemsReset();
    void currentItemChanged();
    void expandedChanged(TPvItemProp *item);
    void rescanRequested();

private:
    void BeginReset() override;
    void EndReset() override;
    void ValuesChanged() override;
    void CurrentChanged() override;
    void ExpandedChanged(TPvItemProp *item) override;
    void RescanRequested() override;

    const QList<TPvItemProp *> &Children(const TPvItemProp *parent) const;

    TPvItemList *m_list;
    mutable QHash<const TPvItemProp *, QList<TPvItemProp *>> m_children;
    bool m_resetting = false;
};

// The grid's fonts as the window draws them.
QFont PvQFont(const TFont &font, const QFont &base);
// A stored colour: 0x00BBGGRR, system colours from the palette; invalid for
// "no colour".
QColor PvQColor(TColor color);
