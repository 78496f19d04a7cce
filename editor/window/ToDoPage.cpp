/*
 * Shows a to-do list as an item-list editor: one expandable entry per to-do with its fields below
 * it, plus a "Categorize By..." radio group that groups the entries under headings. TToDoEntries
 * builds the entries and maps each one back to its to-do. An edit commits through OnValidated to
 * Validate, which writes into the list and then reports through OnToDosModified. RefreshToDos must
 * run before any edit or command takes effect, because it supplies the list pointer that Validate,
 * NewToDo, DeleteToDo and ClearToDos write through; each of those commands rebuilds every entry
 * afterwards.
 */
#include "editor/window/ToDoPage.h"

#include "inspector/PvItemList.h"
#include "inspector/PvItemListEditor.h"
#include "inspector/PvItemProps.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "todo/QMTToDo.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// These names are both radio captions and to-do field names. The categorize handler and Validate
// look up a field by the checked button's caption, so a caption and its field name must stay
// identical.
const QString PriorityName = QStringLiteral("Priority");
const QString StatusName = QStringLiteral("Status");
const QString TopicName = QStringLiteral("Topic");

} // namespace

TToDoPage::TToDoPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsToDoList"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Categorize By..."), this);
    group->setObjectName(QStringLiteral("rgCategorizeToDos"));
    auto *groupLayout = new QHBoxLayout(group);
    m_categorize = new QButtonGroup(this);
    // Each array position becomes the button id, and that id is cast straight to TCategorizeBy.
    // The order must therefore match cbNone, cbCategory, cbPriority, cbStatus, cbTopic.
    const QString choices[] = {QStringLiteral("None"), QStringLiteral("Category"), PriorityName, StatusName,
                               TopicName};
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(choices[i], group);
        button->setObjectName(QStringLiteral("rbCategorize%1").arg(choices[i]));
        // Only "None" starts checked, which matches the cbNone that m_categorizeBy starts with.
        button->setChecked(i == 0);
        m_categorize->addButton(button, i);
        groupLayout->addWidget(button);
    }
    // A click passes the button id; for example, "Status" is id 3, which becomes cbStatus.
    connect(m_categorize, &QButtonGroup::idClicked, this,
            [this](int id) { SetCategorizeBy(static_cast<TCategorizeBy>(id)); });
    layout->addWidget(group);

    m_editor = new TPvItemListEditor(this);
    m_editor->setObjectName(QStringLiteral("oiTodos"));
    m_editor->setAccessibleName(QStringLiteral("To-dos"));
    TPvItemList &list = *m_editor->List();
    list.Items()->SetDefaultCategoryName(QStringLiteral("Miscellaneous"));
    list.SetPathDelimiter(QStringLiteral("."));
    list.SetTitleCaptions({QStringLiteral("ToDo"), QStringLiteral("Value")});
    // The entries object keeps working on this list, so it is created only after the list has its
    // delimiter and captions.
    m_entries = std::make_unique<TToDoEntries>(list);
    // Paths arrive joined with the "." delimiter set above, and the to-do entries answer with the
    // field's choices.
    list.OnGetPickList = [this](TPvItemList *, const QString &path, QStringList &values) {
        values = m_entries->PickListAt(path);
    };
    // Column 0 holds the names, so only the value column can be selected and edited.
    list.OnSelectCell = [](TPvItemList *, int col, int, bool &canSelect) { canSelect = col != 0; };
    list.OnValidated = [this](TPvItemList *, TPvItemProp *item, int, const QString &value) {
        Validate(item, value);
    };
    // Only an entry with sub-entries, that is a to-do, is sorted here. Headings and fields return
    // at once, and so does every entry when grouping is off. Returning without setting the
    // category leaves it as the list gives it.
    list.OnCategorize = [this](TPvItemList *, TPvItemProp *item, const QString &, QString &category) {
        if (!item || item->Items()->Count() == 0 || m_categorizeBy == cbNone)
            return;
        // The "Topic" field stores a topic number, and the heading shows that topic's name. For
        // example, "12" finds the topic whose ID is 12 and takes its display name. A value that is
        // not a number, an unknown ID or a missing document leaves the category unset.
        if (m_categorizeBy == cbTopic) {
            const TPvItemProp *topic = item->Items()->Find(TopicName);
            bool ok = false;
            const int id = topic ? topic->Value().toInt(&ok) : 0;
            if (ok && m_doc) {
                if (const int index = m_doc->Topics()->IndexOfTopicID(id); index >= 0)
                    category = m_doc->Topics()->Items(index)->GetDisplayName();
            }
            return;
        }
        // The remaining modes use the checked caption as the field name: cbPriority looks up
        // "Priority", and that field's value becomes the to-do's heading.
        const QString field = m_categorize->button(m_categorizeBy)->text();
        if (const TPvItemProp *sub = item->Items()->Find(field))
            category = sub->Value();
    };
    layout->addWidget(m_editor, 1);
}

TToDoPage::~TToDoPage() = default;

// The list pointer is kept, so the caller must keep the list alive while the page edits it. The
// rebuild runs between BeginUpdate and EndUpdate, so the editor arranges the entries once, not
// once per to-do.
void TToDoPage::RefreshToDos(TXMLToDoListType &list, const TQuillmarkDoc *doc)
{
    m_list = &list;
    m_doc = doc;
    TPvItemList &items = *m_editor->List();
    items.BeginUpdate();
    // The current entry is dropped before Clear frees it, so no freed entry stays current.
    items.SetCurrentItem(nullptr);
    items.Clear();
    // The old entry-to-to-do map is dropped as well, so a freed entry can no longer be taken for a
    // to-do.
    m_entries->Forget();
    for (int i = 0; i < list.Count(); ++i)
        m_entries->AddToDo(list, i);
    items.EndUpdate();
    // Clear also removed the heading entries, so grouping is built again for the new entries.
    if (m_categorizeBy != cbNone)
        Regroup();
}

int TToDoPage::ToDoIndexOf(const TPvItemProp *entry) const
{
    return m_entries->ToDoIndexOf(entry);
}

void TToDoPage::Modified()
{
    if (OnToDosModified)
        OnToDosModified();
}

// Nothing happens without a list, or when Write refuses the entry or value. After a write, the
// page regroups only when the edited field is the one grouped by. For example, while grouping by
// Status, editing a to-do's "Status" moves it under its new heading; editing its "Priority" does
// not.
void TToDoPage::Validate(TPvItemProp *item, const QString &value)
{
    if (!m_list || !item || !m_entries->Write(*m_list, item, value))
        return;
    Modified();
    m_editor->viewport()->update();
    const QString field = m_categorize->button(m_categorizeBy)->text();
    if (m_categorizeBy != cbNone && item->Name() == field)
        Regroup();
}

// Checking the button keeps the radio group in step when the mode is set from code. A regroup runs
// even when the mode is unchanged.
void TToDoPage::SetCategorizeBy(TCategorizeBy value)
{
    m_categorizeBy = value;
    if (QAbstractButton *button = m_categorize->button(value))
        button->setChecked(true);
    Regroup();
}

// Grouping is switched off while headings are added, so they go in as plain entries and the list
// arranges them only once grouping comes back on. A heading that was current is not restored; a
// current to-do or field is.
void TToDoPage::Regroup()
{
    TPvItemList &items = *m_editor->List();
    TPvItemProp *current = items.CurrentItem();
    if (current && current->Category())
        current = nullptr;
    items.BeginUpdate();
    items.SetArrangeByCategory(false);
    QStringList headings;
    if (m_categorizeBy == cbPriority)
        headings = TToDoEntries::PickList(PriorityName);
    else if (m_categorizeBy == cbStatus)
        headings = {QStringLiteral("Done"), QStringLiteral("ToDo")};
    for (const QString &name : headings) {
        TPvItemProp *heading = items.AddItem(name);
        heading->SetCategory(true);
        heading->SetExpanded(true);
    }
    items.SetArrangeByCategory(m_categorizeBy != cbNone);
    // Ungrouped, the to-dos stand in the list's order again.
    if (m_categorizeBy == cbNone)
        items.Items()->Sort([](const TPvItemProp *a, const TPvItemProp *b) { return a->Tag() < b->Tag(); });
    items.EndUpdate();
    if (current)
        items.SetCurrentItem(current);
}

// With no list, nothing is added. A full rebuild follows so that entry positions match the list
// again.
void TToDoPage::NewToDo(std::optional<int64_t> topic)
{
    if (!m_list)
        return;
    m_list->AddNewToDo(topic);
    RefreshToDos(*m_list, m_doc);
    Modified();
}

// A heading, or any entry that no to-do claims, cannot be deleted.
bool TToDoPage::CanDeleteToDo() const
{
    const TPvItemProp *current = m_editor->List()->CurrentItem();
    return current && !current->Category() && ToDoIndexOf(current) >= 0;
}

void TToDoPage::DeleteToDo()
{
    if (!m_list || !CanDeleteToDo())
        return;
    // The index is read before Delete. The rebuild that follows is needed because every later
    // to-do shifts down by one.
    const int index = ToDoIndexOf(m_editor->List()->CurrentItem());
    m_list->Delete(index);
    RefreshToDos(*m_list, m_doc);
    Modified();
}

// Empties the whole list, then rebuilds and reports it exactly as the other commands do.
void TToDoPage::ClearToDos()
{
    if (!m_list)
        return;
    m_list->Clear();
    RefreshToDos(*m_list, m_doc);
    Modified();
}
