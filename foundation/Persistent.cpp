/*
 * Implements the shared base behaviour: watchers are kept in a vector created on first use,
 * without duplicates, and told on destruction; assignment hands the work from Assign to the
 * source's AssignTo, whose base version throws, so a copy succeeds only when one side overrides.
 */
#include "foundation/Persistent.h"

#include "foundation/Exceptions.h"

#include <algorithm>

TObject::~TObject()
{
    // Taken out first, so a watcher that removes itself while being told
    // does not change the list being walked.
    if (const auto watchers = std::move(m_watchers)) {
        for (TObjectWatcher *watcher : *watchers)
            watcher->ObjectDestroyed(this);
    }
}

void TObject::AddWatcher(TObjectWatcher *watcher)
{
    if (!m_watchers)
        m_watchers = std::make_unique<std::vector<TObjectWatcher *>>();
    if (std::find(m_watchers->begin(), m_watchers->end(), watcher) == m_watchers->end())
        m_watchers->push_back(watcher);
}

void TObject::RemoveWatcher(TObjectWatcher *watcher)
{
    if (!m_watchers)
        return;
    std::erase(*m_watchers, watcher);
    // Freeing the emptied vector brings the object back to one null pointer.
    if (m_watchers->empty())
        m_watchers.reset();
}

QString TObject::ClassName() const
{
    return QString::fromLatin1(MetaObject()->className());
}

void TPersistent::Assign(const TPersistent *source)
{
    if (!source)
        ThrowAssignError(QStringLiteral("nil"), ClassName());
    source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent *destination) const
{
    ThrowAssignError(ClassName(), destination ? destination->ClassName() : QStringLiteral("nil"));
}
