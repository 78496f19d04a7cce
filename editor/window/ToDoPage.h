#pragma once

// The "To-Do &List" page: the project's to-dos in an item list editor, one
// expandable entry per to-do with a sub-entry per field, edited straight
// into the to-do list's XML. "Categorize By..." groups them. Each entry
// remembers the XML node it shows, so an edit or a delete reaches exactly
// the to-do (and the node) the user chose, however deep it sits.

#include <QDomNode>
#include <QHash>
#include <QWidget>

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

    // The to-do commands; each tells OnToDosModified.
    void NewToDo(std::optional<int64_t> topic);
    bool CanDeleteToDo() const;
    void DeleteToDo();
    void ClearToDos();

    // The to-do the entry belongs to (0-based), or -1 for a heading.
    int ToDoIndexOf(const TPvItemProp *entry) const;

    std::function<void()> OnToDosModified;

    static QStringList PickList(const QString &name);

private:
    void FillToDoEntry(TPvItemProp *entry, const QDomNode &node, int tag);
    void Validate(TPvItemProp *item, const QString &value);
    void Regroup();
    void Modified();

    TPvItemListEditor *m_editor = nullptr;
    QButtonGroup *m_categorize = nullptr;
    TCategorizeBy m_categorizeBy = cbNone;
    TXMLToDoListType *m_list = nullptr;
    const TQuillmarkDoc *m_doc = nullptr;
    QHash<const TPvItemProp *, QDomNode> m_nodes;
};
