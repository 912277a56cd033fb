#include "qvf_plugin/store/ValueTreeCopy.h"

#include "qvf_core/GarbageCollector.h"

#include <juce_events/juce_events.h>

namespace qvf
{
std::atomic<int> ValueTreeCopy::numDestroyedOffMessageThread { 0 };
std::atomic<int> ValueTreeCopy::numLive { 0 };

ValueTreeCopy::ValueTreeCopy (juce::ValueTree copy)
    : tree (std::move (copy))
{
    numLive.fetch_add (1, std::memory_order_relaxed);
}

ValueTreeCopy::~ValueTreeCopy()
{
    numLive.fetch_sub (1, std::memory_order_relaxed);

    // Freeing a whole tree may take long and frees memory; it must never happen on the audio
    // thread, which is why copies are garbage-collected.
    if (! juce::MessageManager::existsAndIsCurrentThread() && ! GarbageCollector::isFreeingOnThisThread())
    {
        jassertfalse;
        numDestroyedOffMessageThread.fetch_add (1, std::memory_order_relaxed);
    }
}

int ValueTreeCopy::getNumDestroyedOffMessageThread() noexcept
{
    return numDestroyedOffMessageThread.load (std::memory_order_relaxed);
}

int ValueTreeCopy::getNumLive() noexcept
{
    return numLive.load (std::memory_order_relaxed);
}
} // namespace qvf
