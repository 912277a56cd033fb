#include "qvf_core/GarbageCollector.h"

namespace qvf
{
JUCE_IMPLEMENT_SINGLETON (GarbageCollector)

GarbageCollector::GarbageCollector()
{
    startTimer (collectionIntervalMs);
}

GarbageCollector::~GarbageCollector()
{
    clearSingletonInstance();
    adoptHandedOverObjects();

    for (int pass = 0; pass < maxShutdownPasses && ! objects.empty(); ++pass)
        collect();

    // Still held elsewhere: the collector gives up its references without destroying anything,
    // so these objects stay alive for their other holders and the last of them frees them
    // (keeping the references would leak them for good).
    for (auto* object : objects)
        object->decReferenceCount();

    objects.clear();
    stopTimer();
}

void GarbageCollector::runCollectionPass()
{
    JUCE_ASSERT_MESSAGE_THREAD
    collect();
}

void GarbageCollector::registerObject (GarbageCollectedObject* object)
{
    object->incReferenceCount();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        objects.push_back (object);
    }
    else
    {
        const std::lock_guard<std::mutex> lock (handOverLock);
        handedOver.push_back (object);
    }
}

void GarbageCollector::collect()
{
    for (auto it = objects.begin(); it != objects.end();)
    {
        auto* object = *it;

        // A count of 1 means nobody else can reach the object, so no other thread can take a new
        // reference while it is destroyed here.
        if (object->getReferenceCount() == 1)
        {
            it = objects.erase (it);
            object->decReferenceCount();
        }
        else
        {
            ++it;
        }
    }

    // After the walk, not before: an object created off the message thread is then examined no
    // sooner than one full interval after it registered, which gives its creator time to take
    // its reference.
    adoptHandedOverObjects();
}

void GarbageCollector::adoptHandedOverObjects()
{
    const std::lock_guard<std::mutex> lock (handOverLock);
    objects.splice (objects.end(), handedOver);
}

void GarbageCollector::timerCallback()
{
    collect();
}
} // namespace qvf
