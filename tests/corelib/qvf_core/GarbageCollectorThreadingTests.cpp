#include "qvf_core/GarbageCollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/** Counts constructions and destructions and notes any destruction off the message thread, and
    which of those the collector made at a holder's release. */
struct Counters
{
    std::atomic<int> created { 0 }, destroyed { 0 }, destroyedOffMessageThread { 0 }, releasedOffMessageThread { 0 };
};

class Tracked : public qvf::GarbageCollectedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Tracked>;

    explicit Tracked (Counters& countersToUse) : counters (countersToUse) { ++counters.created; }

    ~Tracked() override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++(qvf::GarbageCollector::isFreeingOnThisThread() ? counters.releasedOffMessageThread : counters.destroyedOffMessageThread);

        ++counters.destroyed;
    }

    int stamp = 12345; // read by holders; a premature free shows up under the sanitizers

private:
    Counters& counters;
};

TEST (GarbageCollectorThreading, objectCreatedOffTheMessageThreadJoinsOnePassLate)
{
    auto& collector = *qvf::GarbageCollector::getInstance();
    Counters counters;

    std::thread creator ([&counters]
                         { new Tracked (counters); });
    creator.join();

    collector.runCollectionPass(); // takes the object over, after its walk
    EXPECT_EQ (counters.destroyed.load(), 0);

    collector.runCollectionPass();
    EXPECT_EQ (counters.destroyed.load(), 1);
    EXPECT_EQ (counters.destroyedOffMessageThread.load(), 0);
}

// A host-side thread creates objects in batches, keeps some for a while and drops the rest,
// while the message thread runs collection passes back to back. Objects made off the message
// thread are taken over at the end of a pass and first examined by the next one; in the plug-in
// the timer puts 150 ms between the two, here the next pass waits until the creator holds
// everything the previous pass may have taken over.
TEST (GarbageCollectorThreading, registrationsFromAnotherThreadDuringPassesFreeEverythingOnceOnTheMessageThread)
{
    constexpr int numBatches = 300, batchSize = 64, keptBatches = 4;
    auto& collector = *qvf::GarbageCollector::getInstance();
    Counters counters;
    std::atomic<int> publishedBatches { 0 };
    std::atomic<int> faults { 0 };

    std::thread creator ([&]
                         {
        std::vector<std::vector<Tracked::Ptr>> kept;

        for (int batch = 0; batch < numBatches; ++batch)
        {
            std::vector<Tracked::Ptr> made;

            for (int i = 0; i < batchSize; ++i)
                made.push_back (new Tracked (counters));

            publishedBatches.store (batch + 1);

            // Keep every other object for a few batches, drop the rest now.
            std::vector<Tracked::Ptr> keep;

            for (size_t i = 0; i < made.size(); ++i)
            {
                faults += made[i]->stamp == 12345 ? 0 : 1;

                if (i % 2 == 0)
                    keep.push_back (made[i]);
            }

            made.clear();
            kept.push_back (std::move (keep));

            if ((int) kept.size() > keptBatches)
            {
                for (auto& object : kept.front())
                    faults += object->stamp == 12345 ? 0 : 1;

                kept.erase (kept.begin());
            }
        }

        kept.clear(); });

    int passesRun = 0;

    for (int required = 1; required <= numBatches;)
    {
        if (publishedBatches.load() < required)
        {
            std::this_thread::yield();
            continue;
        }

        collector.runCollectionPass();
        ++passesRun;

        // What that pass took over was registered at the latest in the batch being made now, so
        // the next pass waits until that batch is published, i.e. until its objects are held.
        required = publishedBatches.load() + 1;
    }

    creator.join();

    for (int pass = 0; pass < 3 && counters.destroyed.load() < counters.created.load(); ++pass)
        collector.runCollectionPass();

    EXPECT_GT (passesRun, 0);
    EXPECT_EQ (counters.created.load(), numBatches * batchSize);
    EXPECT_EQ (counters.destroyed.load(), counters.created.load());
    EXPECT_EQ (counters.destroyedOffMessageThread.load(), 0);
    EXPECT_EQ (faults.load(), 0);
}
// A host-side thread makes objects and lets each go through the collector, a third of them still
// held for a while by a second holder, while the message thread runs passes: an object no one else
// holds is freed at once on the host's thread, whether the collector has taken it over yet or not,
// the others by a pass once their last holder lets go; each once, none early. As above, the next
// pass waits until the creator holds what the last one may have taken over.
TEST (GarbageCollectorThreading, objectsReleasedOnAnotherThreadDuringPassesAreFreedThereAtOnceOrByAPass)
{
    constexpr int numObjects = 6000, keptFor = 64;
    auto& collector = *qvf::GarbageCollector::getInstance();
    Counters counters;
    std::atomic<int> published { 0 };
    std::atomic<int> faults { 0 };
    int keptInAll = 0;

    std::thread host ([&]
                      {
        std::vector<Tracked::Ptr> kept;

        for (int i = 0; i < numObjects; ++i)
        {
            auto* object = new Tracked (counters);
            object->incReferenceCount();
            published.store (i + 1);

            if (i % 3 == 0)
            {
                kept.push_back (object);
                ++keptInAll;
            }

            collector.release (*object);

            if ((int) kept.size() == keptFor)
            {
                for (auto& held : kept)
                    faults += held->stamp == 12345 ? 0 : 1;

                kept.clear();
            }
        } });

    for (int required = 1; required <= numObjects;)
    {
        if (published.load() < required)
        {
            std::this_thread::yield();
            continue;
        }

        collector.runCollectionPass();
        required = published.load() + 1;
    }

    host.join();

    for (int pass = 0; pass < 3 && counters.destroyed.load() < counters.created.load(); ++pass)
        collector.runCollectionPass();

    EXPECT_EQ (counters.created.load(), numObjects);
    EXPECT_EQ (counters.destroyed.load(), numObjects);
    EXPECT_EQ (counters.releasedOffMessageThread.load(), numObjects - keptInAll);
    EXPECT_EQ (counters.destroyedOffMessageThread.load(), 0);
    EXPECT_EQ (faults.load(), 0);
}
} // namespace
