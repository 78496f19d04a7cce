#include "editor/window/TopicToDosBranch.h"

#include "inspector/PvInspector.h"
#include "quillmarkdoc/QMTopics.h"
#include "todo/QMTToDo.h"

TTopicToDosBranch::TTopicToDosBranch(TPvInspector &inspector)
    : m_inspector(inspector)
    , m_entries(inspector)
{
    // A scan frees every entry; the addresses may come back as entries of
    // topic properties, which must never be taken for to-do fields.
    inspector.OnBeforeScan = [this](TPvInspector *, TPvItemProp *, bool &) { m_entries.Forget(); };
    inspector.OnAfterScan = [this](TPvInspector *, TPvItemProp *item) {
        if (!item)
            AddBranch();
    };
    // Topic properties with pick lists bring their own handlers; this one
    // serves the to-do fields.
    inspector.OnGetPickList = [this](TPvItemList *, const QString &path, QStringList &values) {
        if (const QStringList own = m_entries.PickListAt(path); !own.isEmpty())
            values = own;
    };
}

void TTopicToDosBranch::AddBranch()
{
    TXMLToDoListType *todos = ToDoList ? ToDoList() : nullptr;
    const TQMTopic *topic = Topic ? Topic() : nullptr;
    if (!todos || !topic)
        return;
    TPvItemProp *branch = m_inspector.AddItem(QStringLiteral("ToDos"));
    branch->SetReadOnly(true);
    for (int i = 0; i < todos->Count(); ++i) {
        // A "Topic" that is no number belongs to no topic.
        bool isNumber = false;
        const qint64 number = todos->Item(i).TopicText().toLongLong(&isNumber);
        if (isNumber && number == topic->TopicID())
            m_entries.AddToDo(*todos, i, branch);
    }
}

int TTopicToDosBranch::ChosenToDo() const
{
    return m_entries.ToDoIndexOf(m_inspector.CurrentItem());
}

bool TTopicToDosBranch::Write(TPvItemProp *entry, const QString &value)
{
    TXMLToDoListType *todos = ToDoList ? ToDoList() : nullptr;
    return todos && m_entries.Write(*todos, entry, value);
}
