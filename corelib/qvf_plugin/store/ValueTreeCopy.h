#pragma once

#include "qvf_core/GarbageCollectedObject.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace qvf
{
/** A deep copy of a state subtree for the audio thread (see CriticalThreadValueTree).

    Built on the message thread; the audio thread installs it and later hands it back or drops its
    reference, and the garbage collector frees it once nothing else refers to it (on the message
    thread, or where the copy is let go through GarbageCollector::release), so the audio thread
    never runs this destructor.
*/
class ValueTreeCopy : public GarbageCollectedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ValueTreeCopy>;

    /** Message thread: holds the copy made for the audio thread, which nothing else holds. */
    explicit ValueTreeCopy (juce::ValueTree copy);

    ~ValueTreeCopy() override;

    const juce::ValueTree& getTree() const noexcept { return tree; }

    /** How many copies were destroyed on a thread other than the message thread, and not by the
        garbage collector, since the process started. Anything but 0 means the audio thread freed
        a copy: a fault. */
    static int getNumDestroyedOffMessageThread() noexcept;

    /** How many copies exist in the process: those in use, waiting, and not yet collected. */
    static int getNumLive() noexcept;

private:
    const juce::ValueTree tree;

    static std::atomic<int> numDestroyedOffMessageThread;
    static std::atomic<int> numLive;

    JUCE_DECLARE_NON_COPYABLE (ValueTreeCopy)
};
} // namespace qvf
