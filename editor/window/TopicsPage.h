#pragma once

// The "T&opics" page: the search box, the sort check box and the topic list
// on the left; the topic's properties above its text on the right. The list,
// the topics' Selected flags, the document's current topic, the inspector
// and the editor are kept in step here, and the topic commands run here.
// The editor's text belongs to the topics it was shown for: it goes back to
// those topics and no others.

#include "editor/TopicEdits.h"
#include "editor/TopicHistory.h"
#include "editor/TopicList.h"
#include "richtext/RichTextBuffer.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class IAppMainView;
class TAppMainModel;
class TPvObjectInspector;
class TQMTopic;
class TQuillmarkDoc;
class TRichTextView;
class TTopicListDelegate;
class TTopicToDosBranch;

class TTopicsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TTopicsPage(QWidget *parent = nullptr);
    ~TTopicsPage() override;

    // The model whose document the page shows; set once by the window.
    void SetModel(TAppMainModel *model, IAppMainView *view);
    // The window lets go of its model before its widgets: from then on the
    // page touches no document.
    void ForgetModel()
    {
        m_model = nullptr;
        m_view = nullptr;
    }

    QListWidget *lbTopics() const { return m_lbTopics; }
    QLineEdit *edSearch() const { return m_edSearch; }
    QCheckBox *cbSortByID() const { return m_cbSortByID; }
    TPvObjectInspector *TopicInspector() const { return m_inspector; }
    TRichTextView *reTopicText() const { return m_editor; }
    QLineEdit *edProtectKeyword() const { return m_edProtectKeyword; }
    QCheckBox *cbProtectAll() const { return m_cbProtectAll; }
    TTopicHistory &History() { return m_history; }
    QMenu *BackMenu() const { return m_backMenu; }
    QMenu *ForwardMenu() const { return m_forwardMenu; }

    // While the document changes in bulk the list and the inspector hold
    // nothing, and text typed but not written back is dropped (the commands
    // that change the document in bulk write it back first).
    void ClearView();
    // Refills the list from the document, selects the entries of the
    // selected topics and shows the current topic.
    void RefreshView(const TQuillmarkDoc &doc);
    void ShowNoTopic() { ShowTopic(-1); }
    // The editor holds typed text the document has not got yet.
    bool TopicTextModified() const;
    // Writes typed text back into the topics it was typed for; nothing when
    // nothing was typed.
    void CommitTopicText();

    // ---- the document's events
    void DocChanged();
    void TopicAdded(TQMTopic *topic);
    void TopicDeleted(TQMTopic *topic);
    void TopicChanged(TQMTopic *topic);

    // ---- operations other pages use
    void ShowTopic(int index);
    void GoToTopic(int index);
    void ListClicked();
    TTopicSortMode SortMode() const { return m_sortMode; }
    void SetSortMode(TTopicSortMode mode);
    // The statuses or the document's font changed: the list draws with
    // status fonts made afresh.
    void DiscardStatusFonts();
    // The list's topics in list order.
    std::vector<TQMTopic *> ListTopics() const;

    // ---- commands; each checks its own enable rule
    bool HasCurrentTopic() const;
    bool CanGoEarlier() const;
    bool CanGoLater() const;
    bool CanSortLines() const;
    // Whether the clipboard holds topics; read again only after the
    // clipboard changed, not at every enable-rule pass (a keystroke).
    bool CanPasteTopics() const;
    void InsertTopicExecute();
    void DeleteTopicsExecute();
    void CopyTopicExecute();
    void CopyTopicsExecute();
    void PasteTopicsExecute();
    // Pastes whatever the clipboard holds (topics or contents entries) as
    // one undo step, and rebuilds the views.
    void PasteClipboardExecute();
    void FirstTopicExecute();
    void PreviousTopicExecute();
    void NextTopicExecute();
    void LastTopicExecute();
    void BackExecute();
    void ForwardExecute();
    void UndoTopicChangeExecute();
    void SortLinesExecute(bool ascending);

    // ---- the current topic's to-dos, the inspector's "ToDos" branch
    // Reads the branch again after the to-do list changed elsewhere.
    void RescanToDos();
    // A to-do's entry (or one of its fields) is chosen in the branch.
    bool CanDeleteToDo() const;
    // Deletes the to-do chosen in the branch, and only that one.
    void DeleteToDo();

signals:
    // Whatever an enable rule reads may have changed.
    void StateChanged();
    // The page changed the to-do list (an edit or a delete in the branch).
    void ToDosEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQuillmarkDoc *Doc() const;
    void FillList(const std::vector<TQMTopic *> &entries);
    QListWidgetItem *ItemOf(const TQMTopic *topic) const;
    void SelectFromFlags();
    void FocusEntry(QListWidgetItem *item);
    void SearchChanged();
    void SortBoxToggled(bool checked);
    void ProtectAllToggled();
    void CommitIfModified();
    int CurrentTopicID() const;
    void GoToHistoryItem(const TTopicHistoryItem &item);
    void FillHistoryMenu(QMenu *menu, bool back);
    void ShowError(const QString &message);

    TAppMainModel *m_model = nullptr;
    IAppMainView *m_view = nullptr;
    QLineEdit *m_edSearch;
    QCheckBox *m_cbSortByID;
    QListWidget *m_lbTopics;
    TTopicListDelegate *m_delegate;
    QGroupBox *m_gbProperties;
    TPvObjectInspector *m_inspector;
    std::unique_ptr<TTopicToDosBranch> m_toDos;
    QGroupBox *m_gbText;
    QLineEdit *m_edProtectKeyword;
    QCheckBox *m_cbProtectAll;
    TRichTextView *m_editor;
    TRichTextBuffer m_scratch;
    QMenu *m_backMenu;
    QMenu *m_forwardMenu;

    TTopicSortMode m_sortMode = TTopicSortMode::ByID;
    TTopicHistory m_history;
    TTopicEditTargets m_targets;
    QHash<const TQMTopic *, QListWidgetItem *> m_items;
    // Nesting of the page's own changes, during which the list's signals
    // and the document's events are not the user's doing.
    int m_updating = 0;
    bool m_committing = false;
    mutable std::optional<bool> m_canPasteTopics;
};
