#pragma once

// Three-way merge of sequences whose elements compare only as equal or not
// (contents entries, lines of a project's string lists). The changes each
// side made to the base are found as differences of sequences; a stretch of
// the base that only one side changed takes that side's version, and where
// both sides changed overlapping stretches differently the conflict covers
// the union of the stretches and keeps the first side's version.

#include <cstdint>
#include <vector>

namespace SequenceMerge {

// For every element of a: the index of the element of b it is matched with
// in a longest common subsequence, or -1. Matches ascend in both. A
// difference larger than maxDifference elements is not searched: the part
// between the common head and tail is then left unmatched, which only makes
// a merge coarser, never wrong.
std::vector<std::int32_t> MatchSequences(const std::vector<std::int32_t> &a,
                                         const std::vector<std::int32_t> &b,
                                         std::int32_t maxDifference = 2000);

enum class TSide : std::uint8_t { Base, Ours, Theirs };

struct TElement
{
    TSide Side;
    std::int32_t Index;
};

// A stretch of the base, [BaseStart, BaseEnd), that both sides changed
// differently; the result holds the first side's version of it.
struct TConflict
{
    std::int32_t BaseStart;
    std::int32_t BaseEnd;
};

struct TResult
{
    std::vector<TElement> Elements;
    std::vector<TConflict> Conflicts;
};

// Elements are identities: equal numbers are equal elements.
TResult Merge(const std::vector<std::int32_t> &base, const std::vector<std::int32_t> &ours,
              const std::vector<std::int32_t> &theirs);

} // namespace SequenceMerge
