#include "qvf_core/ErrorQueueBase.h"

namespace qvf
{
bool ErrorQueueBase::addEntry (const ErrorEntry& entry)
{
    const juce::ScopedLock sl (entries.getLock());

    if (entries.size() >= maxEntries)
        return false;

    entries.add (entry);
    return true;
}

void ErrorQueueBase::removeEntry (const ErrorEntry& entry)
{
    // juce::Array gives its storage back once less than half of it is in use.
    entries.removeFirstMatchingValue (entry);
}

ErrorEntry ErrorQueueBase::getFirst() const
{
    const juce::ScopedLock sl (entries.getLock());
    return entries.isEmpty() ? ErrorEntry::getEmpty() : entries.getFirst();
}

int ErrorQueueBase::size() const
{
    return entries.size();
}
} // namespace qvf
