/*
 * Keeps the grid's entry tree and settings and applies the rules for which rows show, where
 * entries are categorized, what drop-downs offer and how values are committed, reporting to an
 * optional view. Structural changes go through BeginUpdate and EndUpdate, usually by
 * TPvUpdateScope, so the view sees one BeginReset and EndReset pair for the outermost bracket.
 * NotifyValuesChanged is only recorded while a value-change bracket is open and does nothing while
 * an update bracket is open. Top-level entries queued in m_uncategorized go under their headings
 * when the outermost update bracket closes. CommitValue runs validation, acceptance and
 * OnValidated, and passes failures to an error handler or throws them.
 */
#include "inspector/PvItemList.h"

#include "inspector/PvStrings.h"

TPvItemList::TPvItemList()
    : m_items(std::make_unique<TPvItemProps>(this, nullptr))
    , m_titleCaptions{PvStrings::PropertyTitle(), PvStrings::ValueTitle()}
{}

TPvItemList::~TPvItemList()
{
    // With the view cleared, anything raised while the entries are destroyed reaches no view.
    m_view = nullptr;
    // m_items is the first member and would otherwise be destroyed last, after m_uncategorized,
    // which Forget erases from.
    m_items.reset();
}

void TPvItemList::SetArrangeByCategory(bool value)
{
    if (m_arrangeByCategory == value)
        return;
    TPvUpdateScope scope(*this);
    m_arrangeByCategory = value;
    if (value) {
        Arrange();
        return;
    }
    // Walking from the end keeps the indices still to visit valid while headings are removed.
    for (int i = m_items->Count() - 1; i >= 0; --i) {
        if (m_items->Items(i)->Category())
            m_items->RemoveCategory(m_items->Items(i));
    }
}

void TPvItemList::SetDisplayOptions(TPvDisplayOptions value)
{
    if (m_displayOptions == value)
        return;
    TPvUpdateScope scope(*this);
    m_displayOptions = value;
}

void TPvItemList::SetTitleCaptions(const QStringList &value)
{
    TPvUpdateScope scope(*this);
    m_titleCaptions = value;
}

QString TPvItemList::TitleCaption(int column) const
{
    if (column < m_titleCaptions.size())
        return m_titleCaptions.at(column);
    // Columns past the list repeat the last caption when there are at least two: with two
    // captions, column 3 gets the second; with one or none, the default value title is used.
    return m_titleCaptions.size() > 1 ? m_titleCaptions.last() : PvStrings::ValueTitle();
}

void TPvItemList::SetValueFont(const TFont *value)
{
    if (!value) {
        m_valueFont.reset();
    } else {
        // The font is created on first use and then only assigned, so later calls reuse it.
        if (!m_valueFont)
            m_valueFont = std::make_unique<TFont>();
        m_valueFont->Assign(value);
    }
    NotifyValuesChanged();
}

void TPvItemList::SetCategoryFont(const TFont *value)
{
    if (!value) {
        m_categoryFont.reset();
    } else {
        if (!m_categoryFont)
            m_categoryFont = std::make_unique<TFont>();
        m_categoryFont->Assign(value);
    }
    NotifyValuesChanged();
}

void TPvItemList::SetTitleCaptionFont(const TFont *value)
{
    if (!value) {
        m_titleCaptionFont.reset();
    } else {
        if (!m_titleCaptionFont)
            m_titleCaptionFont = std::make_unique<TFont>();
        m_titleCaptionFont->Assign(value);
    }
    NotifyValuesChanged();
}

int TPvItemList::ValueColumnCount() const
{
    // Without doMultiColValues there is one value column whatever m_valueColumns holds.
    return m_displayOptions.Contains(doMultiColValues) ? m_valueColumns : 1;
}

void TPvItemList::SetValueColumnCount(int value)
{
    // Counts below 1 are ignored, and an unchanged count opens no update bracket.
    if (value < 1 || value == m_valueColumns)
        return;
    TPvUpdateScope scope(*this);
    m_valueColumns = value;
}

TPvItemProp *TPvItemList::AddItem(const QString &name, const QString &value, TPvItemProp *parent)
{
    return (parent ? parent->Items() : m_items.get())->Add(name, value);
}

TPvItemProp *TPvItemList::FindItem(const QString &fullName) const
{
    if (fullName.isEmpty())
        return nullptr;
    // With an empty delimiter the whole name is one step; with ".", "Font.Size" finds "Font" at
    // the top level, then "Size" among its items.
    const QStringList names =
        m_pathDelimiter.isEmpty() ? QStringList{fullName} : fullName.split(m_pathDelimiter);
    TPvItemProp *item = nullptr;
    const TPvItemProps *props = m_items.get();
    for (const QString &name : names) {
        item = props->Find(name);
        // Any missing step makes the whole lookup fail.
        if (!item)
            return nullptr;
        props = item->Items();
    }
    return item;
}

TPvItemProp *TPvItemList::ItemByName(const QString &fullName) const
{
    TPvItemProp *item = FindItem(fullName);
    if (!item)
        throw EPvException(PvStrings::PropertyNotFound().arg(fullName));
    return item;
}

void TPvItemList::Clear()
{
    TPvUpdateScope scope(*this);
    m_items->Clear();
}

void TPvItemList::BeginUpdate()
{
    // Only the first, outermost call reaches the view.
    if (m_updateCount++ == 0 && m_view)
        m_view->BeginReset();
}

void TPvItemList::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored.
    if (m_updateCount == 0)
        return;
    // The queue is flushed only as the outermost bracket closes, while the count is still 1.
    if (m_updateCount == 1 && !m_uncategorized.empty()) {
        // Still inside the bracket, so the view hears of it all at once.
        const std::vector<TPvItemProp *> pending = std::move(m_uncategorized);
        m_uncategorized.clear();
        for (TPvItemProp *item : pending) {
            // Skips entries that were moved under a parent, already sit under a heading, or were
            // queued before arrangement was turned off.
            if (m_arrangeByCategory && item->Owner() == m_items.get() && !item->Category())
                Categorize(item);
        }
    }
    if (--m_updateCount == 0 && m_view)
        m_view->EndReset();
}

bool TPvItemList::ShowsItem(const TPvItemProp *item) const
{
    if (!item->Visible())
        return false;
    // A read-only entry with child items still shows, even without doShowReadOnly.
    return !item->ReadOnly() || m_displayOptions.Contains(doShowReadOnly) || item->Category() ||
           item->Items()->Count() > 0;
}

void TPvItemList::AppendRows(const TPvItemProps *items, QList<TPvItemProp *> &rows) const
{
    for (int i = 0; i < items->Count(); ++i) {
        TPvItemProp *item = items->Items(i);
        if (!ShowsItem(item))
            continue;
        rows << item;
        // A collapsed entry hides all its descendants.
        if (item->Expanded())
            AppendRows(item->Items(), rows);
    }
}

QList<TPvItemProp *> TPvItemList::Rows() const
{
    QList<TPvItemProp *> rows;
    AppendRows(m_items.get(), rows);
    return rows;
}

TPvItemProp *TPvItemList::RowItem(int row) const
{
    // The row list is rebuilt on every call, so each lookup walks the whole tree.
    const QList<TPvItemProp *> rows = Rows();
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

void TPvItemList::SetCurrentItem(TPvItemProp *item, int col)
{
    if (item) {
        // Every ancestor is expanded so the entry has a row.
        for (TPvItemProp *parent = item->Parent(); parent; parent = parent->Parent())
            parent->SetExpanded(true);
    }
    // A col of -1 means "keep the column", so only the item has to match for the early return.
    if (item == m_current && (col < 0 || col == m_currentColumn))
        return;
    m_current = item;
    // col -1 keeps the current column for a new item; a null item always resets it to -1.
    if (col >= 0 || !item)
        m_currentColumn = item ? col : -1;
    if (m_view)
        m_view->CurrentChanged();
}

bool TPvItemList::SelectCell(TPvItemProp *item, int col)
{
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col + 1, item ? static_cast<int>(Rows().indexOf(item)) : -1, canSelect);
    if (!canSelect)
        return false;
    // Unlike SetCurrentItem, this neither expands parents nor tells the view.
    m_current = item;
    m_currentColumn = item ? col : -1;
    return true;
}

bool TPvItemList::CanEdit(const TPvItemProp *item, int col) const
{
    return item && !item->ReadOnly() && item->Enabled() && !item->Category() && col >= 0 &&
           col < ValueColumnCount();
}

QStringList TPvItemList::PickListOf(TPvItemProp *item)
{
    QStringList values = item ? item->PickList() : QStringList();
    // The entry's handler replaces the grid's; only one of them runs.
    if (item && item->OnGetPickList)
        item->OnGetPickList(this, item->FullName(), values);
    else if (OnGetPickList)
        OnGetPickList(this, item ? item->FullName() : QString(), values);
    return values;
}

QString TPvItemList::HintOf(TPvItemProp *item)
{
    QString hint = item ? item->Hint() : QString();
    if (OnShowHints)
        OnShowHints(this, item, hint);
    return hint;
}

void TPvItemList::EditButtonClick(TPvItemProp *item)
{
    if (item && item->OnEditButtonClick)
        item->OnEditButtonClick(this, item);
}

bool TPvItemList::CommitValue(TPvItemProp *item, int col, const QString &text)
{
    // A refused cell is rejected before any handler runs.
    if (!CanEdit(item, col))
        return false;
    QString reason;
    try {
        // Validation handlers reject a value by throwing.
        if (item->OnValidate)
            item->OnValidate(this, item, col, text);
        else if (OnValidate)
            OnValidate(this, item, col, text);
        AcceptValue(item, col, text);
        if (item->OnValidated)
            item->OnValidated(this, item, col, text);
        else if (OnValidated)
            OnValidated(this, item, col, text);
        return true;
    } catch (const EPvAbort &) {
        NotifyValuesChanged();
        return false;
    } catch (const Exception &error) {
        reason = error.Message();
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
    }
    // The error is built after the catch blocks, from whichever message they captured.
    const EPvException error(InvalidValueMessage(item, text, reason));
    // The cell shows the entry's value again, which never took the text.
    NotifyValuesChanged();
    if (item->OnValidateError)
        item->OnValidateError(this, item, col, error);
    else if (OnValidateError)
        OnValidateError(this, item, col, error);
    else
        throw error;
    return false;
}

void TPvItemList::AcceptValue(TPvItemProp *item, int col, const QString &text)
{
    item->SetValueOf(col, text);
}

QString TPvItemList::InvalidValueMessage(const TPvItemProp *, const QString &text,
                                         const QString &reason) const
{
    // One substitution for both, so a "%1" the user typed stays as typed.
    return PvStrings::InvalidPropertyValue().arg(text, reason);
}

TPvItemProp *TPvItemList::CategoryHeading(const QString &name)
{
    if (TPvItemProp *heading = m_items->FindCategory(name))
        return heading;
    int at = 0;
    // New headings go after the last existing one: for [H1, H2, a, b] the new heading lands at
    // index 2.
    for (int i = 0; i < m_items->Count(); ++i) {
        if (m_items->Items(i)->Category())
            at = i + 1;
    }
    auto heading = std::make_unique<TPvItemProp>();
    heading->SetName(name);
    heading->SetCategory(true);
    // Headings start expanded so their entries keep their rows.
    heading->SetExpanded(true);
    return m_items->InsertItem(at, std::move(heading));
}

TPvItemProp *TPvItemList::DefaultCategoryHeading()
{
    for (int i = 0; i < m_items->Count(); ++i) {
        // The default heading is found by its flag, not by its name.
        if (m_items->Items(i)->Category() && m_items->Items(i)->DefaultCategory())
            return m_items->Items(i);
    }
    TPvItemProp *heading = CategoryHeading(m_items->DefaultCategoryName());
    heading->SetDefaultCategory(true);
    return heading;
}

void TPvItemList::Categorize(TPvItemProp *item)
{
    TPvUpdateScope scope(*this);
    QString category = m_items->CategoryOf(item->Name());
    // The handler may change the category; an empty result sends the entry under the default
    // heading.
    if (OnCategorize)
        OnCategorize(this, item, item->FullName(), category);
    TPvItemProp *heading = category.isEmpty() ? DefaultCategoryHeading() : CategoryHeading(category);
    const int at = m_items->IndexOf(item);
    // An entry that is no longer at the top level is left where it is.
    if (at < 0)
        return;
    heading->Items()->AddItem(m_items->Extract(at));
}

void TPvItemList::Arrange()
{
    TPvUpdateScope scope(*this);
    QList<TPvItemProp *> entries;
    // Entries are collected first because Categorize extracts them from m_items, which shifts the
    // indices.
    for (int i = 0; i < m_items->Count(); ++i) {
        if (!m_items->Items(i)->Category())
            entries << m_items->Items(i);
    }
    for (TPvItemProp *item : entries)
        Categorize(item);
}

void TPvItemList::NotifyValuesChanged()
{
    if (m_valueChanges > 0)
        m_valuesChanged = true;
    else if (m_updateCount == 0 && m_view)
        m_view->ValuesChanged();
}

void TPvItemList::EndValueChanges()
{
    // Only the closing of the last nested bracket notifies, and only if a change was recorded; an
    // unmatched call is ignored.
    if (m_valueChanges > 0 && --m_valueChanges == 0 && m_valuesChanged) {
        m_valuesChanged = false;
        NotifyValuesChanged();
    }
}

void TPvItemList::RequestRescan()
{
    if (m_view)
        m_view->RescanRequested();
}

void TPvItemList::Forget(const TPvItemProp *item)
{
    // Dropping the entry from the queue keeps EndUpdate from reaching a destroyed entry.
    std::erase(m_uncategorized, item);
    if (m_current == item) {
        m_current = nullptr;
        m_currentColumn = -1;
    }
}
