#pragma once

// The entries of a property grid: a tree of name/value entries, each with
// the settings that decide how its value cell is shown and edited. The
// entries know nothing of painting; TPvItemList holds the grid's settings,
// events and operations over them, and a view shows them.

#include "inspector/PvTypes.h"

#include "foundation/Exceptions.h"
#include "foundation/Font.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TPvItemList;
class TPvItemProp;
class TPvItemProps;

// The errors of the grids; the message is shown to the user.
class EPvException : public Exception
{
public:
    using Exception::Exception;
};

// Thrown by a validation handler to end a commit without a message.
class EPvAbort : public Exception
{
public:
    EPvAbort()
        : Exception(QString())
    {}
};

// The handlers an entry may carry, each taking the place of the grid's
// handler of the same name for that entry. The value a commit is about to
// store is passed along, since the entry still holds the old one.
using TPvItemEvent = std::function<void(TPvItemList *sender, TPvItemProp *item)>;
using TPvGetPickListEvent =
    std::function<void(TPvItemList *sender, const QString &propName, QStringList &values)>;
using TPvValidateEvent =
    std::function<void(TPvItemList *sender, TPvItemProp *item, int col, const QString &value)>;
using TPvValidateErrorEvent =
    std::function<void(TPvItemList *sender, TPvItemProp *item, int col, const EPvException &error)>;
using TPvGetExpandableEvent = std::function<void(TPvItemList *sender, TPvItemProp *item, bool &result)>;

class TPvItemProp
{
public:
    // Entries are made by TPvItemProps::Add (or an inspector), which adopts
    // them; an entry never exists outside a list.
    TPvItemProp();
    TPvItemProp(const TPvItemProp &) = delete;
    TPvItemProp &operator=(const TPvItemProp &) = delete;
    virtual ~TPvItemProp();

    // The list the entry stands in, the entry that holds that list (null at
    // the top level) and the grid.
    TPvItemProps *Owner() const { return m_owner; }
    TPvItemProp *Parent() const;
    TPvItemList *List() const;
    int Index() const;
    // 0 at the top level.
    int Level() const;

    const QString &Name() const { return m_name; }
    void SetName(const QString &value);
    // Shown instead of the name when set (an alias).
    const QString &DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString &value);
    // What the name column shows.
    QString Caption() const { return m_displayName.isEmpty() ? m_name : m_displayName; }
    // The names from the top-level entry down to this one, joined by the
    // grid's path delimiter. Category headings only arrange and are not part
    // of a path.
    QString FullName() const;

    // One value per value column. Value() reads the current column's value
    // while this is the grid's current entry, otherwise every value trimmed
    // and joined with ";". SetValue splits at ";" when the grid shows several
    // value columns (a trailing ";" is ignored).
    QString Value() const;
    void SetValue(const QString &value);
    QString ValueOf(int col) const;
    void SetValueOf(int col, const QString &value);
    const QStringList &Values() const { return m_values; }
    void SetValues(const QStringList &values);
    // What a value cell shows; an inspector entry shows nothing while its
    // objects disagree.
    virtual QString DisplayValue(int col) const { return ValueOf(col); }
    // Whether the cell shows in the grid's changed-value font.
    virtual bool IsValueChanged(int col) const;

    const QString &Hint() const { return m_hint; }
    void SetHint(const QString &value) { m_hint = value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TPvEditStyle EditStyle() const { return m_editStyle; }
    void SetEditStyle(TPvEditStyle value) { m_editStyle = value; }
    const QString &EditMask() const { return m_editMask; }
    void SetEditMask(const QString &value) { m_editMask = value; }
    // The entry's own drop-down values; handlers may add more.
    const QStringList &PickList() const { return m_pickList; }
    void SetPickList(const QStringList &value) { m_pickList = value; }
    // A category entry is a heading that groups others.
    bool Category() const { return m_category; }
    void SetCategory(bool value);
    bool DefaultCategory() const { return m_defaultCategory; }
    void SetDefaultCategory(bool value) { m_defaultCategory = value; }
    bool Expanded() const { return m_expanded; }
    // Runs the expanding and collapsing events of the grid.
    void SetExpanded(bool value);
    // The sub-entries.
    TPvItemProps *Items() const { return m_items.get(); }
    // Whether a plus sign shows: sub-entries exist, or OnGetExpandable says so.
    bool Expandable() const;
    // For the owner's own use.
    qintptr Tag() const { return m_tag; }
    void SetTag(qintptr value) { m_tag = value; }

    // Name and value fonts; null means the grid's.
    const TFont *Font() const { return m_font.get(); }
    void SetFont(const TFont *value);
    const TFont *ValueFont() const { return m_valueFont.get(); }
    void SetValueFont(const TFont *value);
    bool ParentFont() const { return !m_font; }
    bool ParentValueFont() const { return !m_valueFont; }

    TPvItemEvent OnEditButtonClick;
    TPvGetPickListEvent OnGetPickList;
    TPvValidateEvent OnValidate;
    TPvValidateEvent OnValidated;
    TPvValidateErrorEvent OnValidateError;
    TPvItemEvent OnCollapsing;
    TPvItemEvent OnCollapsed;
    TPvItemEvent OnExpanding;
    TPvItemEvent OnExpanded;
    TPvGetExpandableEvent OnGetExpandable;
    TPvItemEvent OnVisibleChange;

protected:
    // Structure changes (visibility, read-only, category) reset the view.
    void StructureChanging();
    void StructureChanged();

private:
    friend class TPvItemProps;

    TPvItemProps *m_owner = nullptr;
    QString m_name;
    QString m_displayName;
    QStringList m_values;
    QString m_hint;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_enabled = true;
    TPvEditStyle m_editStyle = esSimple;
    QString m_editMask;
    QStringList m_pickList;
    bool m_category = false;
    bool m_defaultCategory = false;
    bool m_expanded = false;
    std::unique_ptr<TPvItemProps> m_items;
    qintptr m_tag = 0;
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<TFont> m_valueFont;
};

class TPvItemProps
{
public:
    // parent is the entry whose sub-entries these are, or null for the grid.
    TPvItemProps(TPvItemList *list, TPvItemProp *parent);
    TPvItemProps(const TPvItemProps &) = delete;
    TPvItemProps &operator=(const TPvItemProps &) = delete;
    ~TPvItemProps();

    TPvItemList *List() const { return m_list; }
    TPvItemProp *Parent() const { return m_parent; }

    int Count() const { return static_cast<int>(m_items.size()); }
    // EListError outside 0 .. Count - 1.
    TPvItemProp *Items(int index) const;
    int IndexOf(const TPvItemProp *item) const;

    // A new plain entry at the end. While the grid arranges by category, a
    // new entry at the top level goes under its category. With propUnique
    // set, a name that exists among the siblings fails with "Property name
    // is not unique: %s".
    TPvItemProp *Add(const QString &name, const QString &value = QString());
    // Adopts an entry made elsewhere (an inspector's entries).
    TPvItemProp *AddItem(std::unique_ptr<TPvItemProp> item);
    TPvItemProp *InsertItem(int index, std::unique_ptr<TPvItemProp> item);
    std::unique_ptr<TPvItemProp> Extract(int index);
    void Delete(int index);
    void Clear();

    // The sibling of that name (the grid's case sensitivity), or null; the
    // entries inside category headings count as siblings.
    TPvItemProp *Find(const QString &name) const;
    // The category heading of that name among these entries, or null.
    TPvItemProp *FindCategory(const QString &name) const;
    // Takes a category heading out, moving its entries back into this list
    // where the heading stood, or dropping them. Anything but a category
    // heading: "Cannot delete item, not a category".
    void RemoveCategory(TPvItemProp *heading, bool dropEntries = false);

    // "Name=Category" lines that put an entry of that name into a category.
    const QStringList &Categories() const { return m_categories; }
    void SetCategories(const QStringList &value) { m_categories = value; }
    QString CategoryOf(const QString &name) const;
    const QString &DefaultCategoryName() const { return m_defaultCategoryName; }
    void SetDefaultCategoryName(const QString &value) { m_defaultCategoryName = value; }

    // Stable sort of these entries (not of their sub-entries).
    void Sort(const std::function<bool(const TPvItemProp *a, const TPvItemProp *b)> &less);

private:
    TPvItemList *m_list;
    TPvItemProp *m_parent;
    std::vector<std::unique_ptr<TPvItemProp>> m_items;
    QStringList m_categories;
    QString m_defaultCategoryName;
};
