/*
 * Lets the user drag nodes only within this same tree and turns each drop into a NodeDropped
 * signal naming a target node and a place, leaving the move itself to the owner. DropPlaceAt maps
 * a viewport point to Before, Into, End or None, and Accepts checks that place against the current
 * item and the ValidNodes flags. The drag-move and drop handlers run that same pair, so the cursor
 * feedback matches what the drop will do. Every accepted drop is taken as a copy, so the view
 * removes nothing.
 */
#include "editor/window/DDTreeView.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>

TDDTreeView::TDDTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAutoScroll(true);
    SetEnableDragDrop(true);
    // Unless collapsing is allowed, a collapsed node is expanded straight back, so the tree stays
    // fully open.
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!m_allowCollapsing)
            item->setExpanded(true);
    });
}

void TDDTreeView::SetEnableDragDrop(bool value)
{
    m_enableDragDrop = value;
    setDragEnabled(value);
    setAcceptDrops(value);
    viewport()->setAcceptDrops(value);
    // The drop is reported, never carried out by the view: a drag that ends
    // as a move would have the view remove the dragged items itself.
    setDragDropMode(value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

TDDTreeView::TDropPlace TDDTreeView::DropPlaceAt(const QPoint &point, QTreeWidgetItem **target) const
{
    *target = itemAt(point);
    if (!*target) {
        // Below the last visible node, not beside the nodes.
        QTreeWidgetItem *bottom = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
        // Descends through expanded last children to the lowest visible row; an empty tree gives
        // -1, so any point counts as End.
        while (bottom && bottom->isExpanded() && bottom->childCount() > 0)
            bottom = bottom->child(bottom->childCount() - 1);
        const int end = bottom ? visualItemRect(bottom).bottom() : -1;
        return point.y() > end ? TDropPlace::End : TDropPlace::None;
    }
    const QRect rect = visualItemRect(*target);
    if (point.x() < rect.left())
        return TDropPlace::Before;
    // The drop zone is the text width plus the icon and 12 pixels: with text 60 wide, a 16-pixel
    // icon and the row starting at x 40, points up to x 128 mean Into and points further right
    // mean None.
    const int labelWidth = fontMetrics().horizontalAdvance((*target)->text(0)) + iconSize().width() + 12;
    return point.x() <= rect.left() + labelWidth ? TDropPlace::Into : TDropPlace::None;
}

bool TDDTreeView::Accepts(const QTreeWidgetItem *target, TDropPlace place) const
{
    // Nothing is being dragged without a current item; End takes any node, and it is the one place
    // where target is null.
    if (place == TDropPlace::None || !currentItem())
        return false;
    if (place == TDropPlace::End)
        return true;
    const bool hasData = target->data(0, HasDataRole).toBool();
    return m_validNodes.testFlag(hasData ? vnData : vnNoData);
}

bool TDDTreeView::DropAt(const QPoint &point)
{
    QTreeWidgetItem *target = nullptr;
    const TDropPlace place = DropPlaceAt(point, &target);
    if (!Accepts(target, place))
        return false;
    emit NodeDropped(target, place);
    return true;
}

void TDDTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_enableDragDrop && event->source() == this)
        event->accept();
    else
        event->ignore();
}

void TDDTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    // Scrolling near the edges is the view's own; whether the place takes
    // the node is decided here.
    QTreeWidget::dragMoveEvent(event);
    QTreeWidgetItem *target = nullptr;
    const TDropPlace place = DropPlaceAt(event->position().toPoint(), &target);
    if (m_enableDragDrop && event->source() == this && Accepts(target, place)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TDDTreeView::dropEvent(QDropEvent *event)
{
    if (!m_enableDragDrop || event->source() != this) {
        event->ignore();
        return;
    }
    if (DropAt(event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
