#pragma once

#include "qvf_core/ErrorEntry.h"

namespace qvf
{
/** A thread-safe list of at most five pending errors. The process-wide SystemErrorBuffer is one;
    the editor's message-fed queue is the other. Entries are removed by whoever showed them.

    Every operation takes the list's own (recursive) lock, so any thread may call them. Not for
    the audio thread.
*/
class ErrorQueueBase
{
public:
    static constexpr int maxEntries = 5;

    ErrorQueueBase() = default;
    ~ErrorQueueBase() = default;

    /** Appends a copy while fewer than maxEntries are pending; the size test and the append
        happen under one lock, so concurrent writers never push the list past the limit.
        Returns false (and keeps nothing) when the list is full. */
    bool addEntry (const ErrorEntry& entry);

    /** Removes the first entry equal to the given one (owner not compared); does nothing when
        there is none. Call it on the entry's owner. */
    void removeEntry (const ErrorEntry& entry);

    /** A copy of the oldest entry, or an empty entry (level -1) when the list is empty. */
    ErrorEntry getFirst() const;

    int size() const;

private:
    juce::Array<ErrorEntry, juce::CriticalSection> entries;

    JUCE_DECLARE_NON_COPYABLE (ErrorQueueBase)
};
} // namespace qvf
