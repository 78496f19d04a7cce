#pragma once

// The "To-Do &List" page: the project's to-dos in an item list editor, one
// expandable entry per to-do with a sub-entry per field (TToDoEntries),
// edited straight into the to-do list's XML. "Categorize By..." groups
// them.

#include "editor/window/ToDoEntries.h"

#include <QWidget>

#include <memory>

#include <cstdint>
#include <functional>
#include <optional>

class QButtonGroup;
class TPvItemListEditor;
class TPvItemProp;
class TQuillmarkDoc;
class TXMLToDoListType;

class TToDoPage : public QWidget
{
    Q_OBJECT

public:
    enum TCategorizeBy { cbNone, cbCategory, cbPriority, cbStatus, cbTopic };

    explicit TToDoPage(QWidget *parent = nullptr);
    ~TToDoPage() override;

    TPvItemListEditor *oiTodos() const { return m_editor; }

    // Rebuilds the entries from the list, which the page then edits; the
    // document names the topics when grouping by topic.
    void RefreshToDos(TXMLToDoListType &list, const TQuillmarkDoc *doc = nullptr);

    TCategorizeBy CategorizeBy() const { return m_categorizeBy; }
    void SetCategorizeBy(TCategorizeBy value);

    // The to-do commands; each tells OnToDosModified once the list changed.
    void NewToDo(std::optional<int64_t> topic);
    bool CanDeleteToDo() const;
    void DeleteToDo();
    void ClearToDos();

    // The to-do the entry belongs to (0-based), or -1 for a heading.
    int ToDoIndexOf(const TPvItemProp *entry) const;

    std::function<void()> OnToDosModified;

private:
    void Validate(TPvItemProp *item, const QString &value);
    void Regroup();
    void Modified();

    TPvItemListEditor *m_editor = nullptr;
    QButtonGroup *m_categorize = nullptr;
    TCategorizeBy m_categorizeBy = cbNone;
    TXMLToDoListType *m_list = nullptr;
    const TQuillmarkDoc *m_doc = nullptr;
    std::unique_ptr<TToDoEntries> m_entries;
};
