#pragma once

// The differences of one pair of texts as a user steps through them: a
// difference is a maximal run of script entries that are not ekSame. Each
// is located in both texts and in both difference views, where a CR LF
// counts as one position and every addition leaves a placeholder on the
// side that lacks it, so a view can select exactly the run it marked.

#include "diff/Diff.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct TDifference
{
    // Entries [FirstEntry, EndEntry) of the script.
    std::int32_t FirstEntry = 0;
    std::int32_t EndEntry = 0;
    // Positions [Start, End) in each difference view, placeholders counted.
    std::int32_t OriginalViewStart = 0;
    std::int32_t OriginalViewEnd = 0;
    std::int32_t HistoryViewStart = 0;
    std::int32_t HistoryViewEnd = 0;
};

class TDifferenceNavigator
{
public:
    // Finds the runs of a script computed over the two texts (CR LF between
    // paragraphs, as the views report them). No difference is current.
    void Assign(std::span<const TDiffEntry> entries, const QString &originalText, const QString &historyText);
    void Clear();

    int Count() const { return int(m_differences.size()); }
    const TDifference &At(int index) const { return m_differences.at(std::size_t(index)); }

    // -1 while none is.
    int Current() const { return m_current; }
    void SetCurrent(int index) { m_current = (index >= 0 && index < Count()) ? index : -1; }
    // Moves to the next (previous) difference; false, and nothing changes,
    // past the last (before the first).
    bool Next();
    bool Previous();

    // The next row after from (before it when backwards) for which
    // hasDifferences holds, among rowCount rows; -1 when there is none.
    static int FindRow(int from, int rowCount, bool forwards,
                       const std::function<bool(int row)> &hasDifferences);

private:
    std::vector<TDifference> m_differences;
    int m_current = -1;
};
