/*
 * Implements the grid's entries (TPvItemProp) and the ordered, owning lists that hold them
 * (TPvItemProps). Each entry owns a TPvItemProps of its sub-entries and points back through
 * m_owner to the list holding it, from which Parent, List and Index are found. Setters return
 * early on an unchanged value. Otherwise value and look changes call NotifyValuesChanged on the
 * grid, and changes to which rows exist are wrapped in BeginUpdate and EndUpdate. Insertions,
 * removals, clears and sorts hold a TPvUpdateScope on the grid while they run, and top-level
 * inserts are placed under a category when the grid arranges by category.
 */
#include "inspector/PvItemProps.h"

#include "inspector/PvItemList.h"
#include "inspector/PvStrings.h"

#include <algorithm>

TPvItemProp::TPvItemProp() = default;

// m_owner is still set here, so List() can still reach the grid for Forget.
TPvItemProp::~TPvItemProp()
{
    // Sub-entries go first, so the grid forgets them while this entry can
    // still name their list.
    m_items.reset();
    if (TPvItemList *list = List())
        list->Forget(this);
}

// Top-level entries return null, because their owning list has no parent entry.
TPvItemProp *TPvItemProp::Parent() const
{
    return m_owner ? m_owner->Parent() : nullptr;
}

TPvItemList *TPvItemProp::List() const
{
    return m_owner ? m_owner->List() : nullptr;
}

// An entry taken out by Extract has no owner and reports -1.
int TPvItemProp::Index() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

// Category headings count as levels too: a top-level entry is 0, and its sub-entries are 1.
int TPvItemProp::Level() const
{
    int level = 0;
    for (const TPvItemProp *parent = Parent(); parent; parent = parent->Parent())
        ++level;
    return level;
}

void TPvItemProp::SetName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

void TPvItemProp::SetDisplayName(const QString &value)
{
    if (m_displayName == value)
        return;
    m_displayName = value;
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

// Category names are left out of the path. For example, Width under Size under the category Layout
// gives "Size.Width" with the "." delimiter used when there is no list.
QString TPvItemProp::FullName() const
{
    const QString delimiter = List() ? List()->PathDelimiter() : QStringLiteral(".");
    QString path = m_name;
    for (const TPvItemProp *parent = Parent(); parent; parent = parent->Parent()) {
        if (!parent->Category())
            path = parent->Name() + delimiter + path;
    }
    return path;
}

// The current entry returns its current column's text untrimmed. Otherwise one value is trimmed,
// and several are trimmed and joined, so " a " and "b" give "a;b".
QString TPvItemProp::Value() const
{
    const TPvItemList *list = List();
    if (list && list->CurrentItem() == this && list->CurrentColumn() >= 0)
        return ValueOf(list->CurrentColumn());
    if (m_values.size() <= 1)
        return ValueOf(0).trimmed();
    QStringList trimmed;
    trimmed.reserve(m_values.size());
    for (const QString &value : m_values)
        trimmed << value.trimmed();
    return trimmed.join(u';');
}

// With no list or a single value column, the whole text is stored as one value, semicolons
// included. Otherwise it is split at each ';', and one trailing empty part is dropped, so "a;b;"
// becomes "a" and "b".
void TPvItemProp::SetValue(const QString &value)
{
    const TPvItemList *list = List();
    if (!list || list->ValueColumnCount() <= 1) {
        SetValues({value});
        return;
    }
    QStringList values = value.split(u';');
    if (values.size() > 1 && values.last().isEmpty())
        values.removeLast();
    SetValues(values);
}

QString TPvItemProp::ValueOf(int col) const
{
    return col >= 0 && col < m_values.size() ? m_values.at(col) : QString();
}

// Pads missing columns with empty strings. For example, ["x"] written at column 2 becomes ["x",
// "", value]. Negative columns are ignored.
void TPvItemProp::SetValueOf(int col, const QString &value)
{
    if (col < 0)
        return;
    if (col < m_values.size() && m_values.at(col) == value)
        return;
    while (m_values.size() <= col)
        m_values << QString();
    m_values[col] = value;
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

void TPvItemProp::SetValues(const QStringList &values)
{
    if (m_values == values)
        return;
    m_values = values;
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

// Returns false for every column, so the model's changed-value font is never chosen through this
// method.
bool TPvItemProp::IsValueChanged(int) const
{
    return false;
}

// Entries without a grid change silently; with one, the change is bracketed by BeginUpdate and
// EndUpdate.
void TPvItemProp::StructureChanging()
{
    if (TPvItemList *list = List())
        list->BeginUpdate();
}

void TPvItemProp::StructureChanged()
{
    if (TPvItemList *list = List())
        list->EndUpdate();
}

void TPvItemProp::SetReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    StructureChanging();
    m_readOnly = value;
    StructureChanged();
}

// The handler runs after the bracket closes. The entry's own handler wins, and the list's handler
// runs only when the entry has none.
void TPvItemProp::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    StructureChanging();
    m_visible = value;
    StructureChanged();
    TPvItemList *list = List();
    if (OnVisibleChange)
        OnVisibleChange(list, this);
    else if (list && list->OnVisibleChange)
        list->OnVisibleChange(list, this);
}

void TPvItemProp::SetEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

void TPvItemProp::SetCategory(bool value)
{
    if (m_category == value)
        return;
    StructureChanging();
    m_category = value;
    StructureChanged();
}

void TPvItemProp::SetExpanded(bool value)
{
    if (m_expanded == value)
        return;
    TPvItemList *list = List();
    // The handler runs before the flag flips, so OnExpanding can still add sub-entries. If it
    // throws, the entry stays as it was.
    const TPvItemEvent &before =
        value ? (OnExpanding ? OnExpanding : (list ? list->OnExpanding : OnExpanding))
              : (OnCollapsing ? OnCollapsing : (list ? list->OnCollapsing : OnCollapsing));
    if (before)
        before(list, this);
    m_expanded = value;
    // The view hears of the change between the before and after handlers.
    if (list && list->View())
        list->View()->ExpandedChanged(this);
    const TPvItemEvent &after = value
                                    ? (OnExpanded ? OnExpanded : (list ? list->OnExpanded : OnExpanded))
                                    : (OnCollapsed ? OnCollapsed : (list ? list->OnCollapsed : OnCollapsed));
    if (after)
        after(list, this);
}

// The entry is expandable when any sub-entry is shown, or when it has any sub-entries at all while
// there is no grid. The handler may then change that answer through the reference.
bool TPvItemProp::Expandable() const
{
    bool result = false;
    if (m_items) {
        const TPvItemList *list = List();
        for (int i = 0; i < m_items->Count() && !result; ++i)
            result = !list || list->ShowsItem(m_items->Items(i));
    }
    TPvItemList *list = List();
    auto *self = const_cast<TPvItemProp *>(this);
    if (OnGetExpandable)
        OnGetExpandable(list, self, result);
    else if (list && list->OnGetExpandable)
        list->OnGetExpandable(list, self, result);
    return result;
}

// The entry keeps its own copy through Assign, and null clears it. The grid is notified even when
// nothing changed.
void TPvItemProp::SetFont(const TFont *value)
{
    if (!value) {
        m_font.reset();
    } else {
        if (!m_font)
            m_font = std::make_unique<TFont>();
        m_font->Assign(value);
    }
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

void TPvItemProp::SetValueFont(const TFont *value)
{
    if (!value) {
        m_valueFont.reset();
    } else {
        if (!m_valueFont)
            m_valueFont = std::make_unique<TFont>();
        m_valueFont->Assign(value);
    }
    if (TPvItemList *list = List())
        list->NotifyValuesChanged();
}

TPvItemProps::TPvItemProps(TPvItemList *list, TPvItemProp *parent)
    : m_list(list)
    , m_parent(parent)
    , m_defaultCategoryName(PvStrings::DefaultCategoryName())
{}

// Entries go from the back. Each one is already out of the vector while it is destroyed, so its
// Index() is -1, but its m_owner still points here, so it can reach the grid.
TPvItemProps::~TPvItemProps()
{
    // From the last, each entry still standing in the list while it goes, so
    // Forget finds everything it needs.
    while (!m_items.empty()) {
        std::unique_ptr<TPvItemProp> item = std::move(m_items.back());
        m_items.pop_back();
        item.reset();
    }
}

TPvItemProp *TPvItemProps::Items(int index) const
{
    // Out-of-range indexes throw EListError; Extract and Delete call this only for the check.
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[index].get();
}

int TPvItemProps::IndexOf(const TPvItemProp *item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_items[i].get() == item)
            return i;
    }
    return -1;
}

// Fields are set directly, so the entry raises no notification of its own before it is inserted.
TPvItemProp *TPvItemProps::Add(const QString &name, const QString &value)
{
    auto item = std::make_unique<TPvItemProp>();
    item->m_name = name;
    item->m_values = QStringList{value};
    return AddItem(std::move(item));
}

TPvItemProp *TPvItemProps::AddItem(std::unique_ptr<TPvItemProp> item)
{
    return InsertItem(Count(), std::move(item));
}

TPvItemProp *TPvItemProps::InsertItem(int index, std::unique_ptr<TPvItemProp> item)
{
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // With propUnique, a name already found here or inside a category here is refused; categories
    // are exempt.
    if (m_list && m_list->PropertyOptions().Contains(propUnique) && !item->Category() && Find(item->Name()))
        throw EPvException(PvStrings::PropertyNotUnique().arg(item->Name()));
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    TPvItemProp *added = item.get();
    item->m_owner = this;
    // An inserted entry keeps any sub-entry list it already has.
    if (!item->m_items)
        item->m_items = std::make_unique<TPvItemProps>(m_list, added);
    m_items.insert(m_items.begin() + index, std::move(item));
    // Only top-level, non-category entries are arranged. If an outer update is open (count above
    // 1), the entry is queued in m_uncategorized; otherwise it is placed at once.
    if (m_list && !m_parent && m_list->ArrangeByCategory() && !added->Category()) {
        // One bracket is this insertion's own.
        if (m_list->UpdateCount() > 1)
            m_list->m_uncategorized.push_back(added);
        else
            m_list->Categorize(added);
    }
    return added;
}

std::unique_ptr<TPvItemProp> TPvItemProps::Extract(int index)
{
    Items(index);
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    std::unique_ptr<TPvItemProp> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    // The caller now owns the entry, detached from any list.
    item->m_owner = nullptr;
    return item;
}

void TPvItemProps::Delete(int index)
{
    Items(index);
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    std::unique_ptr<TPvItemProp> item = std::move(m_items[index]);
    m_items.erase(m_items.begin() + index);
    // The entry is destroyed while the scope is still open, so Forget runs inside the update
    // bracket.
    item.reset();
}

void TPvItemProps::Clear()
{
    // An empty list opens no update bracket.
    if (m_items.empty())
        return;
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    while (!m_items.empty()) {
        std::unique_ptr<TPvItemProp> item = std::move(m_items.back());
        m_items.pop_back();
        item.reset();
    }
}

// Direct entries that are not categories are searched first, then the contents of categories,
// recursively. Other sub-entries are not searched. Matching is case-insensitive unless the grid
// says otherwise.
TPvItemProp *TPvItemProps::Find(const QString &name) const
{
    const Qt::CaseSensitivity cs =
        m_list && m_list->CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto &item : m_items) {
        if (!item->Category() && item->Name().compare(name, cs) == 0)
            return item.get();
    }
    for (const auto &item : m_items) {
        if (item->Category()) {
            if (TPvItemProp *found = item->Items()->Find(name))
                return found;
        }
    }
    return nullptr;
}

// Only direct children are searched.
TPvItemProp *TPvItemProps::FindCategory(const QString &name) const
{
    const Qt::CaseSensitivity cs =
        m_list && m_list->CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto &item : m_items) {
        if (item->Category() && item->Name().compare(name, cs) == 0)
            return item.get();
    }
    return nullptr;
}

void TPvItemProps::RemoveCategory(TPvItemProp *heading, bool dropEntries)
{
    const int at = IndexOf(heading);
    // A heading that is not in this list, or is not a category, throws.
    if (at < 0 || !heading->Category())
        throw EPvException(PvStrings::NotACategory());
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    TPvItemProps *inner = heading->Items();
    int insertAt = at + 1;
    // Unless dropEntries is set, sub-entries move in order to just after the heading. For example,
    // a heading at 2 holding X and Y leaves X at 3 and Y at 4 before the heading is deleted.
    while (!dropEntries && inner->Count() > 0) {
        std::unique_ptr<TPvItemProp> entry = inner->Extract(0);
        // Extract cleared the owner, so the moved entry is re-attached to this list.
        entry->m_owner = this;
        m_items.insert(m_items.begin() + insertAt++, std::move(entry));
    }
    Delete(IndexOf(heading));
}

// Lines are read as "name=category", with both sides trimmed and the name compared without case.
// The first match wins, so "Width = Layout" gives "Layout". Lines starting with '=' never match,
// and no match gives an empty string.
QString TPvItemProps::CategoryOf(const QString &name) const
{
    for (const QString &line : m_categories) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && QStringView(line).left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

void TPvItemProps::Sort(const std::function<bool(const TPvItemProp *a, const TPvItemProp *b)> &less)
{
    std::unique_ptr<TPvUpdateScope> scope;
    if (m_list)
        scope = std::make_unique<TPvUpdateScope>(*m_list);
    // The sort is stable, so entries that compare equal keep their order; only this level is
    // sorted, not sub-entries.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const auto &a, const auto &b) { return less(a.get(), b.get()); });
}
