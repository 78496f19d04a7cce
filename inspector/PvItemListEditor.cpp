/*
 * Wraps a TPvItemList in a QTreeView: the constructor builds a TPvItemListModel over the list and
 * a TPvItemDelegate, and Setup connects the model's signals to the view. The current cell and the
 * expansion state are kept in step in both directions. The m_syncing flag marks changes the widget
 * makes itself, so the handlers for user actions ignore them. Model column 0 holds names and model
 * column n holds value column n-1 of the grid, so every call between the view and the list shifts
 * the column by one. Rescan requests are deferred to the event loop and merged through
 * m_rescanPosted.
 */
#include "inspector/PvItemListEditor.h"

#include "inspector/PvItemDelegate.h"
#include "inspector/PvItemListModel.h"

#include "foundation/Exceptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>

// Delegates to the protected constructor with a fresh, empty list owned by this widget.
TPvItemListEditor::TPvItemListEditor(QWidget *parent)
    : TPvItemListEditor(std::make_unique<TPvItemList>(), parent)
{}

// The model is built from m_list.get(), which works because m_list is declared before m_model. The
// model and delegate are child objects of this widget, while the unique_ptr owns the list.
TPvItemListEditor::TPvItemListEditor(std::unique_ptr<TPvItemList> list, QWidget *parent)
    : QTreeView(parent)
    , m_list(std::move(list))
    , m_model(new TPvItemListModel(m_list.get(), this))
    , m_delegate(new TPvItemDelegate(this))
{
    Setup();
}

// m_list is destroyed right after this body, but the child model lives until the QObject base
// deletes it. Detaching here keeps the list from calling a model that is about to go.
TPvItemListEditor::~TPvItemListEditor()
{
    // The model goes with the widget; the grid must not call it afterwards.
    m_list->SetView(nullptr);
}

void TPvItemListEditor::Setup()
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With CurrentChanged among the triggers, moving to an editable cell opens its editor at once.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // A double click is left to the DoubleClicked edit trigger instead of toggling the row.
    setExpandsOnDoubleClick(false);
    setAccessibleName(QStringLiteral("Properties"));
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);

    connect(m_model, &TPvItemListModel::errorRaised, this, &TPvItemListEditor::ShowError);
    // A model reset drops Qt's expansion and first-column spans, so the layout is applied again
    // before the current cell is restored.
    connect(m_model, &TPvItemListModel::itemsReset, this, [this]() {
        ApplyLayout();
        SyncCurrent();
    });
    connect(m_model, &TPvItemListModel::currentItemChanged, this, &TPvItemListEditor::SyncCurrent);
    connect(m_model, &TPvItemListModel::expandedChanged, this, [this](TPvItemProp *item) {
        const QModelIndex index = IndexOfItem(item);
        // The view is changed only when it disagrees with the entry. m_syncing keeps the expanded
        // and collapsed handlers below from writing the change back into the entry.
        if (index.isValid() && isExpanded(index) != item->Expanded()) {
            m_syncing = true;
            setExpanded(index, item->Expanded());
            m_syncing = false;
        }
    });
    connect(m_model, &TPvItemListModel::rescanRequested, this, [this]() {
        // The object is being destroyed by its owner right now; the entries
        // have already let go of it, so reading waits for the event loop.
        if (m_rescanPosted)
            return;
        m_rescanPosted = true;
        // With this as the context object, the queued call is dropped if the widget is destroyed
        // first.
        QTimer::singleShot(0, this, [this]() {
            // The flag is cleared before Rescan, so a request raised during the rescan queues a
            // new one.
            m_rescanPosted = false;
            try {
                // What the user typed so far counts as entered; the reading
                // would otherwise close the box and lose it.
                if (QWidget *editor = CellEditor())
                    commitData(editor);
                Rescan();
            } catch (const Exception &error) {
                ShowError(error.Message());
            }
        });
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // Only expansion the user caused reaches the entry; changes made by ApplyLayout or the
        // expandedChanged handler are skipped.
        if (TPvItemProp *item = m_model->ItemFromIndex(index); item && !m_syncing)
            item->SetExpanded(true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (TPvItemProp *item = m_model->ItemFromIndex(index); item && !m_syncing)
            item->SetExpanded(false);
    });
    ApplyLayout();
}

void TPvItemListEditor::ApplyLayout()
{
    // The indentation is never below 12 pixels, whatever the list's Indent says.
    setIndentation(qMax(m_list->Indent(), 12));
    header()->setVisible(m_list->DisplayOptions().Contains(doColumnTitles));
    m_syncing = true;
    ApplyExpansion(QModelIndex());
    m_syncing = false;
    FitColumns();
}

// Walks every row recursively, including rows under collapsed entries. Category rows span all
// columns, and each entry flagged Expanded is opened.
void TPvItemListEditor::ApplyExpansion(const QModelIndex &parent)
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        const QModelIndex index = m_model->index(row, 0, parent);
        TPvItemProp *item = m_model->ItemFromIndex(index);
        if (!item)
            continue;
        setFirstColumnSpanned(row, parent, item->Category());
        if (item->Expanded())
            expand(index);
        ApplyExpansion(index);
    }
}

// When fitting is off, or there is only the name column, all sections stay interactive and keep
// their sizes. Otherwise the name and value columns are given fixed shares of the viewport. For
// example, a width of 500 with 3 columns gives 200 for names and 150 for each value; with
// doIncludeKeyColOnFit the split is 166 and 167.
void TPvItemListEditor::FitColumns()
{
    const int columns = m_model->columnCount();
    if (!m_list->DisplayOptions().Contains(doFitColsToWidth) || columns < 2) {
        header()->setSectionResizeMode(QHeaderView::Interactive);
        return;
    }
    const int width = viewport()->width();
    const bool includeKey = m_list->DisplayOptions().Contains(doIncludeKeyColOnFit);
    const int nameWidth = includeKey ? width / columns : qMax(width * 2 / 5, width / columns);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, nameWidth);
    // Each value column is kept at least 20 pixels wide, so narrow views can overflow. For
    // example, a width of 60 with 4 columns and the key column included gives 15 for names and 20
    // for each value.
    const int each = qMax(20, (width - nameWidth) / (columns - 1));
    for (int column = 1; column < columns; ++column) {
        header()->setSectionResizeMode(column, QHeaderView::Interactive);
        header()->resizeSection(column, each);
    }
}

void TPvItemListEditor::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Refits on every resize, which replaces any widths the user dragged.
    FitColumns();
}

// Moves the view to the list's current cell. An item whose current column is -1 maps to the name
// column, and no current item clears the view's current index.
void TPvItemListEditor::SyncCurrent()
{
    if (m_syncing)
        return;
    TPvItemProp *item = m_list->CurrentItem();
    const int column = item ? qMax(0, m_list->CurrentColumn() + 1) : 0;
    const QModelIndex index = IndexOfItem(item, column);
    if (index == currentIndex())
        return;
    m_syncing = true;
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearCurrentIndex();
    m_syncing = false;
}

// A move the user makes is offered to the list through SelectCell, with the name column passed as
// -1. If the list refuses and there was a previous cell, the view goes back to that cell and the
// base class never sees the refused move.
void TPvItemListEditor::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (!m_syncing) {
        TPvItemProp *item = m_model->ItemFromIndex(current);
        if (!m_list->SelectCell(item, current.column() - 1) && previous.isValid()) {
            m_syncing = true;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            m_syncing = false;
            return;
        }
    }
    QTreeView::currentChanged(current, previous);
}

QModelIndex TPvItemListEditor::IndexOfItem(const TPvItemProp *item, int column) const
{
    return m_model->IndexFromItem(item, column);
}

TPvItemProp *TPvItemListEditor::ItemAt(const QPoint &point) const
{
    return m_model->ItemFromIndex(indexAt(point));
}

int TPvItemListEditor::ColumnAt(const QPoint &point) const
{
    return header()->logicalIndexAt(point.x());
}

// Setting the list's current item first may already move the view through currentItemChanged. The
// view column is the value column plus one.
void TPvItemListEditor::EditCell(TPvItemProp *item, int valueColumn)
{
    m_list->SetCurrentItem(item, valueColumn);
    const QModelIndex index = IndexOfItem(item, valueColumn + 1);
    if (!index.isValid())
        return;
    scrollTo(index);
    // setCurrentIndex runs through currentChanged, so the list also receives SelectCell for this
    // cell.
    if (currentIndex() != index)
        setCurrentIndex(index);
    edit(index);
}

QWidget *TPvItemListEditor::CellEditor() const
{
    QWidget *editor = m_delegate->OpenEditor();
    // The delegate's widget counts as the editor only while the view is in EditingState.
    return editor && state() == QAbstractItemView::EditingState ? editor : nullptr;
}

bool TPvItemListEditor::CanEditText(const TPvItemProp *item, int col) const
{
    return m_list->CanEdit(item, col);
}

void TPvItemListEditor::EditButtonClick(TPvItemProp *item)
{
    // Errors from the grid's button handler are turned into messages here instead of leaving
    // through the event loop.
    try {
        m_list->EditButtonClick(item);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

// The OnShowError handler takes precedence; a warning box titled with the application name is the
// fallback.
void TPvItemListEditor::ShowError(const QString &message)
{
    if (OnShowError)
        OnShowError(message);
    else
        QMessageBox::warning(this, QApplication::applicationName(), message);
}
