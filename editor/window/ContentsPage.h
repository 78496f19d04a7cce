#pragma once

// The "Table of &Contents" page: the search box and the tool buttons above
// the contents tree, the side panel with the title, topic and window of the
// selected entries, and the tree's context menu. The tree shows a working
// copy (TContentsTree) that takes every edit; it goes back into the document
// when the window commits it (before a save, a snapshot or a rebuild).

#include "editor/ContentsTree.h"
#include "editor/window/DDTreeView.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;
class IAppMainView;
class TAppMainModel;
class TContentsItemPanel;
class TQMTopic;
class TQuillmarkDoc;

class TContentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TContentsPage(QWidget *parent = nullptr);
    ~TContentsPage() override;

    // The model whose document the page edits; set once by the window.
    void SetModel(TAppMainModel *model, IAppMainView *view);

    TDDTreeView *tvContents() const { return m_tvContents; }
    QLineEdit *edSearch() const { return m_edSearch; }
    TContentsItemPanel *ItemPanel() const { return m_panel; }
    QMenu *ContextMenu() const { return m_contextMenu; }
    const TContentsTree &Tree() const { return m_tree; }
    QAction *Action(const QString &name) const;

    void ClearView();
    // Rebuilds the tree from the document's contents; edits not written
    // back are dropped (the window writes them back before it rebuilds).
    void RefreshView(const TQuillmarkDoc &doc);
    void SetWindowDefinitions(const QStringList &definitions);
    // Writes the tree back into the document and rebuilds it, keeping the
    // selection, the focus and the collapsed nodes; raises what the
    // document raises, and the tree then keeps its edits.
    void CommitContents();
    // The page is shown: the topic list is filled again from the document.
    void Entered();
    // Draws the nodes' fonts again (after the status fonts changed).
    void UpdateFonts();

    // ---- the document's events
    void ContentsChanged(TQMContentsItem *item);
    void ContentsDeleted(TQMContentsItem *item);

    // ---- commands; each checks its own enable rule
    bool HasSelection() const;
    bool CanSortChildren() const;
    // Whether the clipboard holds contents entries; read again only after
    // the clipboard changed.
    bool CanPaste() const;
    // The page's own commands (tool buttons, context menu) follow the page.
    void UpdateActions(bool showing);
    void InsertItemExecute();
    void DeleteItemsExecute();
    void DeleteParentOnlyExecute();
    void ClearExecute();
    void CopyItemsExecute();
    void PromoteExecute();
    void DemoteExecute();
    void MoveExecute(bool down);
    void SortExecute(bool descendants);

signals:
    // Whatever an enable rule reads may have changed.
    void StateChanged();

private:
    void CreateActions();
    TQuillmarkDoc *Doc() const;
    static TContentsNode *NodeOf(const QTreeWidgetItem *item);
    TContentsNode *FocusedNode() const;
    std::vector<TContentsNode *> SelectedNodes() const;
    // Fills the view from the tree; the given nodes end up selected and the
    // focused one current.
    void FillView(const std::vector<TContentsNode *> &selected, TContentsNode *focused);
    void AddItems(QTreeWidgetItem *parent, const TContentsNode &node);
    void StyleItem(QTreeWidgetItem *item, const TContentsNode &node) const;
    // After an edit of the tree: the view again, the flag, the enable rules.
    void TreeEdited(const std::vector<TContentsNode *> &selected, TContentsNode *focused);
    void SetModified();
    void SelectionChanged();
    void TitleEdited(const QString &text);
    void TopicChosen(TQMTopic *topic);
    void WindowChosen(const QString &name);
    void SearchChanged(const QString &text);
    void NodeDropped(QTreeWidgetItem *target, int place);
    void ItemRenamed(QTreeWidgetItem *item);
    void ShowError(const QString &message);

    TAppMainModel *m_model = nullptr;
    IAppMainView *m_view = nullptr;
    TContentsTree m_tree;
    QHash<const TContentsNode *, QTreeWidgetItem *> m_items;
    QSet<const TContentsNode *> m_collapsed;
    int m_updating = 0;
    mutable std::optional<bool> m_canPaste;

    QLineEdit *m_edSearch;
    TDDTreeView *m_tvContents;
    TContentsItemPanel *m_panel;
    QMenu *m_contextMenu;
};
