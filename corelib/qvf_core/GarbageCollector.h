#pragma once

#include "qvf_core/GarbageCollectedObject.h"

#include <juce_events/juce_events.h>

#include <list>
#include <mutex>

namespace qvf
{
/** Frees GarbageCollectedObjects on the message thread. It holds one reference on every
    registered object and, every 150 ms, runs a collection pass that releases (and so destroys)
    each object whose only remaining reference is its own.

    A pass walks the objects in registration order, so when destroying one object leaves another
    with only the collector's reference, the other goes in the same pass if it was registered
    later, and in the next pass otherwise.

    Registration is safe from any thread but the audio thread: objects registered on the message
    thread join the list at once; objects registered elsewhere are handed over under a lock that
    only registrations and the end of each pass take, and join the list at the end of the next
    pass. The list itself is touched only on the message thread.

    One instance per process (a JUCE singleton, recreated on use after deletion), deleted at
    library shutdown. Its destructor runs up to 100 passes, then gives up its references on the
    objects still held elsewhere without destroying them: the last other holder frees each.
*/
class GarbageCollector : public juce::DeletedAtShutdown, private juce::Timer
{
public:
    static constexpr int collectionIntervalMs = 150;
    static constexpr int maxShutdownPasses = 100;

    ~GarbageCollector() override;

    /** Message thread. One collection pass (the timer runs one every 150 ms). */
    void runCollectionPass();

    JUCE_DECLARE_SINGLETON (GarbageCollector, false)

private:
    friend class GarbageCollectedObject;

    GarbageCollector();

    /** Any thread but the audio thread: takes the collector's reference on the new object. */
    void registerObject (GarbageCollectedObject* object);

    void collect();
    void adoptHandedOverObjects();
    void timerCallback() override;

    std::list<GarbageCollectedObject*> objects; // message thread only; one reference each

    std::mutex handOverLock;
    std::list<GarbageCollectedObject*> handedOver; // registered off the message thread

    JUCE_DECLARE_NON_COPYABLE (GarbageCollector)
};
} // namespace qvf
