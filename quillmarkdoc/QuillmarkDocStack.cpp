/*
 * Keeps undo entries in a deque with the oldest at the front. Push appends at the back and Trim
 * then drops from the front until at most MaxSize remain. Pop and Peek work only on the back.
 */
#include "quillmarkdoc/QuillmarkDocStack.h"

#include "quillmarkdoc/QuillmarkDocSnapshot.h"

TQuillmarkDocStack::~TQuillmarkDocStack() = default;

void TQuillmarkDocStack::Push(std::unique_ptr<TQuillmarkDocSnapshot> snapshot, TUndoCompanion companion)
{
    // A null snapshot is dropped together with its companion, so the stack never holds an empty
    // entry.
    if (!snapshot)
        return;
    m_entries.push_back({std::move(snapshot), std::move(companion)});
    Trim();
}

std::unique_ptr<TQuillmarkDocSnapshot> TQuillmarkDocStack::Pop()
{
    TUndoCompanion ignored;
    return Pop(ignored);
}

std::unique_ptr<TQuillmarkDocSnapshot> TQuillmarkDocStack::Pop(TUndoCompanion &companion)
{
    // Cleared first, so an empty stack never leaves a stale action in the caller's variable.
    companion = nullptr;
    if (m_entries.empty())
        return nullptr;
    Entry top = std::move(m_entries.back());
    m_entries.pop_back();
    companion = std::move(top.companion);
    return std::move(top.snapshot);
}

const TQuillmarkDocSnapshot *TQuillmarkDocStack::Peek() const
{
    return m_entries.empty() ? nullptr : m_entries.back().snapshot.get();
}

void TQuillmarkDocStack::Clear()
{
    m_entries.clear();
}

void TQuillmarkDocStack::SetMaxSize(int value)
{
    if (value < 0 || value == m_maxSize)
        return;
    m_maxSize = value;
    Trim();
}

void TQuillmarkDocStack::Trim()
{
    // For example, with MaxSize 3 and 5 entries the two oldest go. With MaxSize 0 every Push is
    // freed at once.
    while (int(m_entries.size()) > m_maxSize)
        m_entries.pop_front();
}
