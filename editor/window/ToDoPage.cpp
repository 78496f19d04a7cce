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

const QString StatusName = QStringLiteral("Status");
const QString PriorityName = QStringLiteral("Priority");
const QString TopicName = QStringLiteral("Topic");
const QString TextName = QStringLiteral("Text");

bool HoldsOnlyText(const QDomNode &node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isText() && !child.isCDATASection())
            return false;
    }
    return true;
}

void SetNodeText(QDomNode node, const QString &value)
{
    if (node.isAttr()) {
        node.setNodeValue(value);
        return;
    }
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    if (!value.isEmpty())
        node.appendChild(node.ownerDocument().createTextNode(value));
}

TPvItemProp *TopEntry(TPvItemProp *entry)
{
    while (entry && entry->Tag() == -1)
        entry = entry->Parent();
    return entry;
}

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
    const QString choices[] = {QStringLiteral("None"), QStringLiteral("Category"), PriorityName, StatusName,
                               TopicName};
    for (int i = 0; i < 5; ++i) {
        auto *button = new QRadioButton(choices[i], group);
        button->setObjectName(QStringLiteral("rbCategorize%1").arg(choices[i]));
        button->setChecked(i == 0);
        m_categorize->addButton(button, i);
        groupLayout->addWidget(button);
    }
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
    list.OnGetPickList = [](TPvItemList *, const QString &name, QStringList &values) {
        values = PickList(name);
    };
    list.OnSelectCell = [](TPvItemList *, int col, int, bool &canSelect) { canSelect = col != 0; };
    list.OnValidated = [this](TPvItemList *, TPvItemProp *item, int, const QString &value) {
        Validate(item, value);
    };
    list.OnCategorize = [this](TPvItemList *, TPvItemProp *item, const QString &, QString &category) {
        if (!item || item->Items()->Count() == 0 || m_categorizeBy == cbNone)
            return;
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
        const QString field = m_categorize->button(m_categorizeBy)->text();
        if (const TPvItemProp *sub = item->Items()->Find(field))
            category = sub->Value();
    };
    layout->addWidget(m_editor, 1);
}

TToDoPage::~TToDoPage() = default;

QStringList TToDoPage::PickList(const QString &name)
{
    if (name == StatusName)
        return {QStringLiteral("ToDo"), QStringLiteral("Done")};
    if (name == PriorityName)
        return {QStringLiteral("None"), QStringLiteral("Low"), QStringLiteral("Normal"),
                QStringLiteral("High"), QStringLiteral("Very High")};
    return {};
}

void TToDoPage::FillToDoEntry(TPvItemProp *entry, const QDomNode &node, int tag)
{
    entry->Items()->Clear();
    entry->SetTag(tag);
    m_nodes.insert(entry, node);
    const QString name = node.nodeName();
    if (name == StatusName || name == PriorityName)
        entry->SetEditStyle(esPickList);
    if (!node.isElement() || HoldsOnlyText(node))
        entry->SetValue(node.isElement() ? node.toElement().text() : node.nodeValue());
    entry->SetReadOnly(name == TopicName);
    const QDomNamedNodeMap attributes = node.attributes();
    if (node.isElement()) {
        for (const QString &attribute : OrderedAttributeNames(node.toElement()))
            FillToDoEntry(m_editor->List()->AddItem(attribute, QString(), entry),
                          attributes.namedItem(attribute), -1);
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            continue;
        FillToDoEntry(m_editor->List()->AddItem(child.nodeName(), QString(), entry), child, -1);
    }
}

void TToDoPage::RefreshToDos(TXMLToDoListType &list, const TQuillmarkDoc *doc)
{
    m_list = &list;
    m_doc = doc;
    TPvItemList &items = *m_editor->List();
    items.BeginUpdate();
    items.SetCurrentItem(nullptr);
    items.Clear();
    m_nodes.clear();
    const QList<TXMLToDoType> todos = list.Items();
    for (int i = 0; i < todos.size(); ++i) {
        TPvItemProp *entry = items.AddItem(todos[i].Element().nodeName());
        FillToDoEntry(entry, todos[i].Element(), i + 1);
        const TPvItemProp *text = entry->Items()->Find(TextName);
        entry->SetValue(text ? text->Value() : QString());
    }
    items.EndUpdate();
    if (m_categorizeBy != cbNone)
        Regroup();
}

int TToDoPage::ToDoIndexOf(const TPvItemProp *entry) const
{
    const TPvItemProp *top = TopEntry(const_cast<TPvItemProp *>(entry));
    return top && top->Tag() > 0 ? int(top->Tag()) - 1 : -1;
}

void TToDoPage::Modified()
{
    if (OnToDosModified)
        OnToDosModified();
}

void TToDoPage::Validate(TPvItemProp *item, const QString &value)
{
    if (!m_list || !item)
        return;
    const int index = ToDoIndexOf(item);
    if (index < 0 || index >= m_list->Count())
        return;
    Modified();
    TXMLToDoType todo = m_list->Item(index);
    if (item->Tag() > 0) {
        todo.SetText(value);
        if (TPvItemProp *text = item->Items()->Find(TextName))
            text->SetValue(value);
    } else {
        SetNodeText(m_nodes.value(item), value);
        if (item->Name() == TextName && item->Parent() && item->Parent()->Tag() > 0)
            item->Parent()->SetValue(value);
    }
    m_editor->viewport()->update();
    const QString field = m_categorize->button(m_categorizeBy)->text();
    if (m_categorizeBy != cbNone && item->Name() == field)
        Regroup();
}

void TToDoPage::SetCategorizeBy(TCategorizeBy value)
{
    m_categorizeBy = value;
    if (QAbstractButton *button = m_categorize->button(value))
        button->setChecked(true);
    Regroup();
}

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
        headings = PickList(PriorityName);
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

void TToDoPage::NewToDo(std::optional<int64_t> topic)
{
    if (!m_list)
        return;
    Modified();
    m_list->AddNewToDo(topic);
    RefreshToDos(*m_list, m_doc);
}

bool TToDoPage::CanDeleteToDo() const
{
    const TPvItemProp *current = m_editor->List()->CurrentItem();
    return current && !current->Category() && ToDoIndexOf(current) >= 0;
}

void TToDoPage::DeleteToDo()
{
    if (!m_list || !CanDeleteToDo())
        return;
    const int index = ToDoIndexOf(m_editor->List()->CurrentItem());
    Modified();
    m_list->Delete(index);
    RefreshToDos(*m_list, m_doc);
}

void TToDoPage::ClearToDos()
{
    if (!m_list)
        return;
    Modified();
    m_list->Clear();
    RefreshToDos(*m_list, m_doc);
}
