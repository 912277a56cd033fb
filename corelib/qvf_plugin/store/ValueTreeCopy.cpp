#include "qvf_plugin/store/ValueTreeCopy.h"

#include <juce_events/juce_events.h>

namespace qvf
{
std::atomic<int> ValueTreeCopy::numDestroyedOffMessageThread { 0 };

ValueTreeCopy::ValueTreeCopy (const juce::ValueTree& source)
    : tree (source.createCopy())
{
}

ValueTreeCopy::~ValueTreeCopy()
{
    // Freeing a whole tree may take long and frees memory; it must never happen on the audio
    // thread, which is why copies are garbage-collected.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        jassertfalse;
        numDestroyedOffMessageThread.fetch_add (1, std::memory_order_relaxed);
    }
}

int ValueTreeCopy::getNumDestroyedOffMessageThread() noexcept
{
    return numDestroyedOffMessageThread.load (std::memory_order_relaxed);
}
} // namespace qvf
