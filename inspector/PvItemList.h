#pragma once

// The entry grid without its window: the entries, the grid's settings and
// events, and every operation with a rule behind it (which rows show, how
// entries fall into categories, what a drop-down offers, how an edited value
// is validated and committed). A view (TPvItemListEditor) shows it through
// TPvItemListView and calls it for every user action, so tests drive all of
// this without a window.

#include "inspector/PvItemProps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What the grid tells the view that shows it.
class TPvItemListView
{
public:
    // Around any change of which entries exist or show; brackets nest only
    // on the grid's side, so the view sees one pair.
    virtual void BeginReset() = 0;
    virtual void EndReset() = 0;
    // Values, fonts or hints changed, the rows did not.
    virtual void ValuesChanged() = 0;
    virtual void CurrentChanged() = 0;
    virtual void ExpandedChanged(TPvItemProp *item) = 0;
    // An inspected object went away; the view schedules a rescan once the
    // current event is over, since the object's owner is mid-destruction.
    virtual void RescanRequested() = 0;

protected:
    ~TPvItemListView() = default;
};

class TPvItemList
{
public:
    using TCategorizeEvent = std::function<void(TPvItemList *sender, TPvItemProp *item,
                                                const QString &propName, QString &category)>;
    using TSelectCellEvent = std::function<void(TPvItemList *sender, int col, int row, bool &canSelect)>;
    using TShowHintsEvent = std::function<void(TPvItemList *sender, TPvItemProp *item, QString &hint)>;

    TPvItemList();
    TPvItemList(const TPvItemList &) = delete;
    TPvItemList &operator=(const TPvItemList &) = delete;
    virtual ~TPvItemList();

    TPvItemProps *Items() const { return m_items.get(); }

    // Settings.
    bool ArrangeByCategory() const { return m_arrangeByCategory; }
    // Turning it on moves every top-level entry under its category heading;
    // turning it off removes the headings and puts their entries back.
    void SetArrangeByCategory(bool value);
    TPvDisplayOptions DisplayOptions() const { return m_displayOptions; }
    void SetDisplayOptions(TPvDisplayOptions value);
    // Titles of the name column and of the value columns.
    const QStringList &TitleCaptions() const { return m_titleCaptions; }
    void SetTitleCaptions(const QStringList &value);
    QString TitleCaption(int column) const;
    const QString &PathDelimiter() const { return m_pathDelimiter; }
    void SetPathDelimiter(const QString &value) { m_pathDelimiter = value; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool value) { m_sorted = value; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value) { m_caseSensitive = value; }
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int value) { m_dropDownRows = value; }
    // Pixels per tree level.
    int Indent() const { return m_indent; }
    void SetIndent(int value) { m_indent = value; }
    TPvPropertyOptions PropertyOptions() const { return m_propertyOptions; }
    void SetPropertyOptions(TPvPropertyOptions value) { m_propertyOptions = value; }
    // Null means the view's own font.
    const TFont *ValueFont() const { return m_valueFont.get(); }
    void SetValueFont(const TFont *value);
    const TFont *CategoryFont() const { return m_categoryFont.get(); }
    void SetCategoryFont(const TFont *value);
    const TFont *TitleCaptionFont() const { return m_titleCaptionFont.get(); }
    void SetTitleCaptionFont(const TFont *value);
    // The font of values that differ from their default; null when such
    // values are not marked.
    virtual const TFont *ChangedValueFont() const { return nullptr; }
    // Value columns; an item list editor sets how many, an inspector in
    // multi-column mode has one per object.
    virtual int ValueColumnCount() const;
    void SetValueColumnCount(int value);

    // Operations.
    // A new entry at the top level, or under parent. While arranged by
    // category, a new top-level entry goes under its heading at once, or,
    // inside an update bracket, when the bracket closes (so the owner can
    // finish setting it up first).
    TPvItemProp *AddItem(const QString &name, const QString &value = QString(),
                         TPvItemProp *parent = nullptr);
    // By full name, name by name along the path (category headings are
    // looked through); null when absent.
    TPvItemProp *FindItem(const QString &fullName) const;
    // The same, failing with "Property not found: %s".
    TPvItemProp *ItemByName(const QString &fullName) const;
    void Clear();
    // No view updates in between; closing the outermost bracket resets the
    // view once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    // Whether the entry has a row while its parents are expanded: visible,
    // and read-only entries only with doShowReadOnly (headings, sets and
    // objects always).
    virtual bool ShowsItem(const TPvItemProp *item) const;
    // The rows top to bottom (without the title row): every shown entry
    // whose parents are all expanded.
    QList<TPvItemProp *> Rows() const;
    TPvItemProp *RowItem(int row) const;

    TPvItemProp *CurrentItem() const { return m_current; }
    // The value column of the current cell, or -1 on the name column.
    int CurrentColumn() const { return m_currentColumn; }
    // Makes the entry current, expanding its parents; null makes none
    // current.
    void SetCurrentItem(TPvItemProp *item, int col = -1);
    // The user moves to a cell; OnSelectCell may refuse.
    bool SelectCell(TPvItemProp *item, int col);

    // Whether the value cell takes edits.
    virtual bool CanEdit(const TPvItemProp *item, int col) const;
    // The drop-down values: the entry's pick list, then what the entry's
    // handler (or, without one, the grid's) adds.
    QStringList PickListOf(TPvItemProp *item);
    // The hint, after OnShowHints.
    QString HintOf(TPvItemProp *item);
    // The "..." button of the entry.
    void EditButtonClick(TPvItemProp *item);

    // Commits an edited value: validation, acceptance (an inspector writes
    // the objects), OnValidated. A failure becomes an EPvException with the
    // user's text in its message, handed to OnValidateError, or thrown when
    // there is none. Returns whether the value was accepted; a read-only or
    // disabled entry refuses.
    bool CommitValue(TPvItemProp *item, int col, const QString &text);

    void SetView(TPvItemListView *view) { m_view = view; }
    TPvItemListView *View() const { return m_view; }

    // Events.
    TPvGetPickListEvent OnGetPickList;
    TPvValidateEvent OnValidate;
    TPvValidateEvent OnValidated;
    TPvValidateErrorEvent OnValidateError;
    TCategorizeEvent OnCategorize;
    TSelectCellEvent OnSelectCell;
    TPvItemEvent OnCollapsing;
    TPvItemEvent OnCollapsed;
    TPvItemEvent OnExpanding;
    TPvItemEvent OnExpanded;
    TPvItemEvent OnVisibleChange;
    TPvGetExpandableEvent OnGetExpandable;
    TShowHintsEvent OnShowHints;

protected:
    friend class TPvItemProp;
    friend class TPvItemProps;

    // Step 2 of a commit; the plain grid stores the text in the entry.
    virtual void AcceptValue(TPvItemProp *item, int col, const QString &text);
    // The message of a failed commit.
    virtual QString InvalidValueMessage(const TPvItemProp *item, const QString &text,
                                        const QString &reason) const;

    // Puts a top-level entry under its category heading.
    void Categorize(TPvItemProp *item);
    // Every top-level entry that is no heading goes under its heading.
    void Arrange();
    void NotifyValuesChanged();
    // Around many value changes: the view hears of them once at the end.
    void BeginValueChanges() { ++m_valueChanges; }
    void EndValueChanges();
    void RequestRescan();
    // An entry is going away.
    void Forget(const TPvItemProp *item);

private:
    TPvItemProp *DefaultCategoryHeading();
    TPvItemProp *CategoryHeading(const QString &name);
    void AppendRows(const TPvItemProps *items, QList<TPvItemProp *> &rows) const;

    std::unique_ptr<TPvItemProps> m_items;
    bool m_arrangeByCategory = false;
    TPvDisplayOptions m_displayOptions{doColumnTitles, doFitColsToWidth, doShowReadOnly};
    QStringList m_titleCaptions;
    QString m_pathDelimiter = QStringLiteral(".");
    bool m_sorted = false;
    bool m_caseSensitive = false;
    int m_dropDownRows = 8;
    int m_indent = 11;
    TPvPropertyOptions m_propertyOptions;
    std::unique_ptr<TFont> m_valueFont;
    std::unique_ptr<TFont> m_categoryFont;
    std::unique_ptr<TFont> m_titleCaptionFont;
    int m_valueColumns = 1;
    int m_updateCount = 0;
    int m_valueChanges = 0;
    bool m_valuesChanged = false;
    // Top-level entries added inside an update bracket, to be categorized
    // when it closes.
    std::vector<TPvItemProp *> m_uncategorized;
    TPvItemProp *m_current = nullptr;
    int m_currentColumn = -1;
    TPvItemListView *m_view = nullptr;
};

// Begin/end-update bracket of a grid that also closes when the work throws.
class TPvUpdateScope
{
public:
    explicit TPvUpdateScope(TPvItemList &list)
        : m_list(list)
    {
        m_list.BeginUpdate();
    }
    TPvUpdateScope(const TPvUpdateScope &) = delete;
    TPvUpdateScope &operator=(const TPvUpdateScope &) = delete;
    ~TPvUpdateScope() { m_list.EndUpdate(); }

private:
    TPvItemList &m_list;
};
