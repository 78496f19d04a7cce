/*
 * Turns a difference script into differences that can be stepped through. Assign walks the
 * entries, folds each run of entries that are not ekSame into one TDifference holding its entry
 * range and its position range in both views, and clears the selection. TViewPositions converts
 * text indexes into view positions for each side while keeping a running count of placeholders, so
 * each position depends on the entries before it. Next and Previous move the selection, and
 * FindRow searches rows with a test the caller supplies.
 */
#include "diff/DifferenceNavigator.h"

#include <algorithm>

namespace {

// Where the characters of one text land in its difference view: CR LF pairs
// fold into one position, and placeholders inserted so far push the rest on.
class TViewPositions
{
public:
    // m_crLfBefore[i] counts the CR LF pairs that begin before index i. For "a\r\nb" it holds
    // 0,0,1,1, so b lands at view position 2 and both the CR and the LF at 1. The two extra slots
    // hold the total for an index one or two past the end.
    explicit TViewPositions(const QString &text)
        : m_crLfBefore(std::size_t(text.size()) + 2, 0)
    {
        std::int32_t pairs = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_crLfBefore[std::size_t(i)] = pairs;
            if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++pairs;
        }
        m_crLfBefore[std::size_t(text.size())] = pairs;
        m_crLfBefore[std::size_t(text.size()) + 1] = pairs;
    }

    // The view position of the character at index.
    std::int32_t Character(std::int32_t index) const
    {
        // An index outside the table clamps to its ends, so -1 reads slot 0.
        const auto clamped = std::clamp<std::int64_t>(index, 0, std::int64_t(m_crLfBefore.size()) - 1);
        return index + m_inserted - m_crLfBefore[std::size_t(clamped)];
    }

    // A placeholder after the character at index: where it goes.
    std::int32_t Placeholder(std::int32_t afterIndex)
    {
        // The placeholder takes the position of the next character, which moves right by one along
        // with every later character. In "ab", a placeholder after index 0 goes to 1, and b then
        // to 2.
        const std::int32_t position = Character(afterIndex + 1);
        ++m_inserted;
        return position;
    }

private:
    std::vector<std::int32_t> m_crLfBefore;
    std::int32_t m_inserted = 0;
};

} // namespace

void TDifferenceNavigator::Assign(std::span<const TDiffEntry> entries, const QString &originalText,
                                  const QString &historyText)
{
    m_differences.clear();
    // -1 means no difference is selected, so the first Next selects index 0.
    m_current = -1;
    TViewPositions original(originalText);
    TViewPositions history(historyText);
    bool inRun = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TDiffEntry &entry = entries[i];
        // A same entry ends the current run, so the next differing entry starts a new TDifference.
        if (entry.Kind == ekSame) {
            inRun = false;
            continue;
        }
        std::int32_t positionO = 0;
        std::int32_t positionH = 0;
        switch (entry.Kind) {
        // An added character exists only in history, so the original view gets a placeholder after
        // Index1. Removed is the mirror case, and a changed entry uses real characters on both
        // sides.
        case ekAdded:
            positionO = original.Placeholder(entry.Index1);
            positionH = history.Character(entry.Index2);
            break;
        case ekRemoved:
            positionO = original.Character(entry.Index1);
            positionH = history.Placeholder(entry.Index2);
            break;
        default:
            positionO = original.Character(entry.Index1);
            positionH = history.Character(entry.Index2);
            break;
        }
        // A run starts with empty ranges at its first entry's positions. Each entry then moves the
        // ends just past its own positions and EndEntry to one past its index.
        if (!inRun) {
            m_differences.push_back(
                {std::int32_t(i), std::int32_t(i), positionO, positionO, positionH, positionH});
            inRun = true;
        }
        TDifference &difference = m_differences.back();
        difference.EndEntry = std::int32_t(i) + 1;
        difference.OriginalViewEnd = positionO + 1;
        difference.HistoryViewEnd = positionH + 1;
    }
}

void TDifferenceNavigator::Clear()
{
    m_differences.clear();
    m_current = -1;
}

bool TDifferenceNavigator::Next()
{
    // Fails at the last difference, or when there are none, and leaves the selection unchanged.
    if (m_current + 1 >= Count())
        return false;
    ++m_current;
    return true;
}

bool TDifferenceNavigator::Previous()
{
    // Also fails when nothing is selected (-1), so Previous never selects from no selection.
    if (m_current <= 0)
        return false;
    --m_current;
    return true;
}

int TDifferenceNavigator::FindRow(int from, int rowCount, bool forwards,
                                  const std::function<bool(int row)> &hasDifferences)
{
    // Forwards starts after from, so a from of -1 starts at row 0. Backwards starts before from,
    // clamped so that a from past the end starts at the last row. Returns -1 when no row in that
    // direction passes the test.
    for (int row = forwards ? from + 1 : std::min(from, rowCount) - 1; row >= 0 && row < rowCount;
         row += forwards ? 1 : -1)
        if (hasDifferences(row))
            return row;
    return -1;
}
