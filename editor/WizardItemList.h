#pragma once

// The check list of the wizard page without a widget: one entry per topic,
// ordered by number or by title, with its check state, the selection
// commands and filters, the incremental search and the count of checked
// entries. The page shows it; tests drive it alone.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TQMTopic;
class TQMTopics;

// Where a filter looks for its pattern, numbered as the page's choice box.
enum class TTitlePlacement { Contains = 0, StartsWith = 1, EndsWith = 2 };

class TWizardItemList
{
public:
    struct Entry
    {
        TQMTopic *Topic;
        int32_t Number;
        QString Title;
        // "%6.6d %s": the number with six digits, a blank, the title.
        QString Text;
        bool Checked = false;
    };

    // One entry per topic, every one unchecked, ordered by number (ties keep
    // the collection's order) or by title. Sets the selection-changed flag.
    void Fill(const TQMTopics &topics, bool sortByNumber);
    void Clear();
    bool SortByNumber() const { return m_sortByNumber; }

    int Count() const { return int(m_entries.size()); }
    const Entry &At(int index) const { return m_entries[size_t(index)]; }
    int IndexOfTopic(const TQMTopic *topic) const;

    void SetChecked(int index, bool checked);
    void Toggle(int index) { SetChecked(index, !At(index).Checked); }
    int CheckedCount() const { return m_checkedCount; }
    // The topics of the checked entries, in list order.
    QList<TQMTopic *> CheckedTopics() const;

    void CheckAll();
    void CheckNone();
    // Checks (or with uncheck, unchecks) every entry whose text the pattern
    // matches; checks already made stay.
    void CheckMatching(TTitlePlacement placement, const QString &pattern, bool ignoreEnds, bool uncheck);
    // An entry is affected when any of the patterns matches it.
    void CheckMatchingAny(TTitlePlacement placement, const QStringList &patterns, bool ignoreEnds,
                          bool uncheck);
    // Only the entries ending with "See Also" stay checked.
    void SelectSeeAlso();

    static bool MatchEntry(TTitlePlacement placement, const QString &text, bool ignoreEnds,
                           const QString &pattern);

    // The entry the typed text leads to, or -1: by number, the first entry
    // whose number is at least the typed whole number; by title, the first
    // whose lower-cased title is not less than the lower-cased text.
    int IncrementalSearch(const QString &typed) const;

    // Set by every change of a check state, every selection command and
    // every fill; the hierarchy wizard reads and clears it.
    bool SelectionChanged() const { return m_selectionChanged; }
    void ClearSelectionChanged() { m_selectionChanged = false; }

private:
    std::vector<Entry> m_entries;
    int m_checkedCount = 0;
    bool m_sortByNumber = true;
    bool m_selectionChanged = true;
};
