#include "qvf_core/GarbageCollector.h"

#include <algorithm>

namespace qvf
{
namespace
{
thread_local int freeingDepth = 0;
} // namespace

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
        if (object != nullptr)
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
    const std::lock_guard<std::mutex> guard (lock);

    if (juce::MessageManager::existsAndIsCurrentThread())
        objects.push_back (object);
    else
        handedOver.push_back (object);
}

void GarbageCollector::release (GarbageCollectedObject& object)
{
    bool onlyTheCollectorLeft = false;

    {
        const std::lock_guard<std::mutex> guard (lock);

        // The caller's reference and the collector's: nobody else can reach the object, so no
        // other thread can take a new reference while it is destroyed here.
        if (object.getReferenceCount() == 2)
        {
            if (const auto found = std::find (objects.begin(), objects.end(), &object); found != objects.end())
            {
                *found = nullptr;
                onlyTheCollectorLeft = true;
            }
            else if (const auto waiting = std::find (handedOver.begin(), handedOver.end(), &object); waiting != handedOver.end())
            {
                handedOver.erase (waiting);
                onlyTheCollectorLeft = true;
            }
        }
    }

    object.decReferenceCount();

    if (onlyTheCollectorLeft)
        free (object);
}

bool GarbageCollector::isFreeingOnThisThread() noexcept
{
    return freeingDepth > 0;
}

void GarbageCollector::free (GarbageCollectedObject& object)
{
    ++freeingDepth;
    object.decReferenceCount();
    --freeingDepth;
}

void GarbageCollector::collect()
{
    // Only a pass takes entries off the list, and passes run one at a time: the place reached
    // stays valid while an object is freed unlocked.
    std::list<GarbageCollectedObject*>::iterator next;

    {
        const std::lock_guard<std::mutex> guard (lock);
        next = objects.begin();
    }

    for (;;)
    {
        GarbageCollectedObject* unheld = nullptr;

        {
            const std::lock_guard<std::mutex> guard (lock);

            while (unheld == nullptr && next != objects.end())
            {
                auto* object = *next;

                // A count of 1 means nobody else can reach the object, so no other thread can take
                // a new reference while it is destroyed here.
                if (object == nullptr || object->getReferenceCount() == 1)
                {
                    next = objects.erase (next);
                    unheld = object;
                }
                else
                {
                    ++next;
                }
            }

            if (unheld == nullptr && next == objects.end())
                break;
        }

        if (unheld != nullptr)
            free (*unheld);
    }

    // After the walk, not before: an object created off the message thread is then examined no
    // sooner than one full interval after it registered, which gives its creator time to take
    // its reference.
    adoptHandedOverObjects();
}

void GarbageCollector::adoptHandedOverObjects()
{
    const std::lock_guard<std::mutex> guard (lock);
    objects.splice (objects.end(), handedOver);
}

void GarbageCollector::timerCallback()
{
    collect();
}
} // namespace qvf
