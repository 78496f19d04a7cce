#include "editor/window/ToDoEntries.h"

#include "inspector/PvItemList.h"
#include "inspector/PvItemProps.h"
#include "todo/QMTToDo.h"

namespace {

const QString StatusName = QStringLiteral("Status");
const QString PriorityName = QStringLiteral("Priority");
const QString TopicName = QStringLiteral("Topic");
const QString TextName = QStringLiteral("Text");

bool HoldsOnlyText(const QDomNode &node)
{
    // An element that is empty or holds only text and CDATA counts as a leaf whose text is shown
    // as its value; mixed elements get no value.
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isText() && !child.isCDATASection())
            return false;
    }
    return true;
}

void SetNodeText(QDomNode node, const QString &value)
{
    // An attribute takes the value directly; an element loses all its children, child elements
    // included, and gets one text node, or none for an empty value.
    if (node.isAttr()) {
        node.setNodeValue(value);
        return;
    }
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    if (!value.isEmpty())
        node.appendChild(node.ownerDocument().createTextNode(value));
}

} // namespace

TToDoEntries::TToDoEntries(TPvItemList &list)
    : m_list(list)
{}

QStringList TToDoEntries::PickList(const QString &name)
{
    // Fixed lists, matched case-sensitively against the node name.
    if (name == StatusName)
        return {QStringLiteral("ToDo"), QStringLiteral("Done")};
    if (name == PriorityName)
        return {QStringLiteral("None"), QStringLiteral("Low"), QStringLiteral("Normal"),
                QStringLiteral("High"), QStringLiteral("Very High")};
    return {};
}

QStringList TToDoEntries::PickListAt(const QString &path) const
{
    const TPvItemProp *entry = m_list.FindItem(path);
    return Shows(entry) ? PickList(entry->Name()) : QStringList();
}

TPvItemProp *TToDoEntries::AddToDo(const TXMLToDoListType &todos, int index, TPvItemProp *parent)
{
    const QDomElement element = todos.Item(index).Element();
    TPvItemProp *entry = m_list.AddItem(element.nodeName(), QString(), parent);
    Fill(entry, element, index + 1);
    const TPvItemProp *text = entry->Items()->Find(TextName);
    // The to-do's entry shows the value of its "Text" sub-entry, or nothing when there is none.
    entry->SetValue(text ? text->Value() : QString());
    return entry;
}

void TToDoEntries::Fill(TPvItemProp *entry, const QDomNode &node, int tag)
{
    entry->Items()->Clear();
    entry->SetTag(tag);
    m_nodes.insert(entry, node);
    const QString name = node.nodeName();
    if (name == StatusName || name == PriorityName)
        entry->SetEditStyle(esPickList);
    if (!node.isElement() || HoldsOnlyText(node))
        entry->SetValue(node.isElement() ? node.toElement().text() : node.nodeValue());
    // "Topic" entries are read-only; Status and Priority get a pick list above.
    entry->SetReadOnly(name == TopicName);
    const QDomNamedNodeMap attributes = node.attributes();
    if (node.isElement()) {
        for (const QString &attribute : OrderedAttributeNames(node.toElement()))
            Fill(m_list.AddItem(attribute, QString(), entry), attributes.namedItem(attribute), -1);
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText() || child.isCDATASection())
            continue;
        Fill(m_list.AddItem(child.nodeName(), QString(), entry), child, -1);
    }
}

int TToDoEntries::ToDoIndexOf(const TPvItemProp *entry) const
{
    if (!Shows(entry))
        return -1;
    // An attribute of the third to-do has Tag -1, so the loop climbs to its parent with Tag 3 and
    // 2 is returned; a Tag of 0 or no tagged ancestor gives -1.
    while (entry && entry->Tag() == -1)
        entry = entry->Parent();
    return entry && entry->Tag() > 0 ? int(entry->Tag()) - 1 : -1;
}

bool TToDoEntries::Write(TXMLToDoListType &todos, TPvItemProp *entry, const QString &value)
{
    const int index = ToDoIndexOf(entry);
    if (index < 0 || index >= todos.Count())
        return false;
    // The to-do's own entry sets the to-do's text and mirrors it into the "Text" sub-entry; a
    // sub-entry writes only its node, and a "Text" directly below a to-do's entry also updates
    // that entry's shown value.
    if (entry->Tag() > 0) {
        todos.Item(index).SetText(value);
        if (TPvItemProp *text = entry->Items()->Find(TextName))
            text->SetValue(value);
    } else {
        SetNodeText(m_nodes.value(entry), value);
        if (entry->Name() == TextName && entry->Parent() && entry->Parent()->Tag() > 0)
            entry->Parent()->SetValue(value);
    }
    return true;
}
