#pragma once

// A tree view whose nodes are moved by dragging them within the tree. The
// view only says where a drop lands; the owner moves the node in its own
// model and fills the view again, so the view never moves items itself.

#include <QFlags>
#include <QTreeWidget>

class TDDTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    enum TValidNode { vnNoData = 0x1, vnData = 0x2 };
    Q_DECLARE_FLAGS(TValidNodes, TValidNode)

    enum class TDropPlace {
        None,
        // On the node's label or icon: as its last child.
        Into,
        // On the indent area left of the node: before it.
        Before,
        // On the empty space below the nodes: as the last top-level node.
        End,
    };

    // An item that carries data has this role set to true; the others are
    // filler nodes.
    static constexpr int HasDataRole = Qt::UserRole + 1;

    explicit TDDTreeView(QWidget *parent = nullptr);

    bool EnableDragDrop() const { return m_enableDragDrop; }
    void SetEnableDragDrop(bool value);
    bool DragScroll() const { return hasAutoScroll(); }
    void SetDragScroll(bool value) { setAutoScroll(value); }
    // When false, collapsing is refused.
    bool AllowCollapsing() const { return m_allowCollapsing; }
    void SetAllowCollapsing(bool value) { m_allowCollapsing = value; }
    TValidNodes ValidNodes() const { return m_validNodes; }
    void SetValidNodes(TValidNodes value) { m_validNodes = value; }

    // Where a drop at a point of the viewport lands, and on which node.
    TDropPlace DropPlaceAt(const QPoint &point, QTreeWidgetItem **target) const;
    // Drops the dragged node at a point of the viewport: tells NodeDropped
    // when the place accepts a drop. Returns whether it did.
    bool DropAt(const QPoint &point);

signals:
    void NodeDropped(QTreeWidgetItem *target, TDDTreeView::TDropPlace place);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool Accepts(const QTreeWidgetItem *target, TDropPlace place) const;

    bool m_enableDragDrop = true;
    bool m_allowCollapsing = false;
    TValidNodes m_validNodes = TValidNodes(vnNoData) | vnData;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDTreeView::TValidNodes)
