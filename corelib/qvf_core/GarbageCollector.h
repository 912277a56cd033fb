#pragma once

#include "qvf_core/GarbageCollectedObject.h"

#include <juce_events/juce_events.h>

#include <list>
#include <mutex>

namespace qvf
{
/** Frees GarbageCollectedObjects off the audio thread. It holds one reference on every registered
    object and, every 150 ms, runs a collection pass on the message thread that releases (and so
    destroys) each object whose only remaining reference is its own. A holder that lets go of an
    object where it may be freed can have it freed there at once instead (release).

    A pass walks the objects in registration order, so when destroying one object leaves another
    with only the collector's reference, the other goes in the same pass if it was registered
    later, and in the next pass otherwise.

    Registration is safe from any thread but the audio thread: objects registered on the message
    thread join the list at once; objects registered elsewhere are handed over and join the list
    at the end of the next pass. Both lists are shared under a lock that registrations, releases
    and each step of a pass take, never while an object is destroyed; only passes take objects
    off the list.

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

    /** Any thread but the audio thread: drops a reference the caller holds on the object, and
        frees the object here and now when the collector's is then the only one left, rather than
        at the next pass. */
    void release (GarbageCollectedObject& object);

    /** Whether the calling thread is freeing objects for the collector right now (in a pass or
        in release): an object's destructor may ask where it runs. */
    static bool isFreeingOnThisThread() noexcept;

    JUCE_DECLARE_SINGLETON (GarbageCollector, false)

private:
    friend class GarbageCollectedObject;

    GarbageCollector();

    /** Any thread but the audio thread: takes the collector's reference on the new object. */
    void registerObject (GarbageCollectedObject* object);

    /** Lets go of the collector's reference, and so frees the object, on this thread. */
    static void free (GarbageCollectedObject& object);

    void collect();
    void adoptHandedOverObjects();
    void timerCallback() override;

    std::mutex lock;
    // One reference each. An object freed by release leaves an empty entry behind, which the next
    // pass removes: a pass's place in the list stays valid while it frees an object unlocked.
    std::list<GarbageCollectedObject*> objects;
    std::list<GarbageCollectedObject*> handedOver; // registered off the message thread

    JUCE_DECLARE_NON_COPYABLE (GarbageCollector)
};
} // namespace qvf
