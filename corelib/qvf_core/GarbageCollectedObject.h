#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** A reference-counted object that is never freed on the audio thread: on creation it registers
    with the process's GarbageCollector, which keeps one reference and frees the object in a
    collection pass on the message thread once that reference is the only one left, or at once
    where a holder lets it go through GarbageCollector::release (any thread but the audio
    thread). Other holders on any thread, the audio thread included, can therefore drop their
    references without running the destructor.

    Create it on any thread except the audio thread (registration allocates), and hand it to a
    counted reference straight away: until its creator holds a reference, the collector's is the
    only one. Objects created off the message thread join the collection one pass late to give
    their creator that time.
*/
class GarbageCollectedObject : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<GarbageCollectedObject>;

    ~GarbageCollectedObject() override;

protected:
    GarbageCollectedObject();

private:
    JUCE_DECLARE_NON_COPYABLE (GarbageCollectedObject)
};
} // namespace qvf
