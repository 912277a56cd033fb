#include "qvf_core/GarbageCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** A collected object that reports its destruction and may hold another collected object. */
class Tracked : public qvf::GarbageCollectedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Tracked>;

    explicit Tracked (int& destroyedCounter, Ptr heldObject = nullptr)
        : destroyed (destroyedCounter),
          held (std::move (heldObject))
    {
    }

    ~Tracked() override { ++destroyed; }

private:
    int& destroyed;
    Ptr held;
};

qvf::GarbageCollector& collector()
{
    return *qvf::GarbageCollector::getInstance();
}

TEST (GarbageCollector, objectOnlyTheCollectorHoldsIsFreedAtTheNextPass)
{
    int destroyed = 0;
    new Tracked (destroyed);
    EXPECT_EQ (destroyed, 0);

    collector().runCollectionPass();

    EXPECT_EQ (destroyed, 1);
}

TEST (GarbageCollector, objectHeldElsewhereSurvivesUntilThePassAfterItsLastHolderLetsGo)
{
    int destroyed = 0;
    Tracked::Ptr holder (new Tracked (destroyed));
    auto secondHolder = holder;

    for (int pass = 0; pass < 3; ++pass)
        collector().runCollectionPass();

    holder = nullptr;
    collector().runCollectionPass();
    EXPECT_EQ (destroyed, 0);

    secondHolder = nullptr; // the last other holder: nothing is freed on this line
    EXPECT_EQ (destroyed, 0);

    collector().runCollectionPass();
    EXPECT_EQ (destroyed, 1);
}

// When freeing one object leaves another with only the collector's reference, the other goes in
// the same pass if it was registered later, otherwise in the next one.
TEST (GarbageCollector, objectsFreedByAFreedObjectGoInTheSameOrTheNextPassByRegistrationOrder)
{
    struct Case
    {
        const char* what;
        bool holderRegisteredFirst;
        int passesUntilHeldIsFreed;
    };

    const std::vector<Case> cases {
        { "held registered after its holder", true, 1 },
        { "held registered before its holder", false, 2 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        int holderDestroyed = 0, heldDestroyed = 0;

        if (testCase.holderRegisteredFirst)
        {
            // The holder must exist before the held object, yet own it: it takes it afterwards.
            struct LateHolder : qvf::GarbageCollectedObject
            {
                LateHolder (int& counter) : destroyed (counter) {}
                ~LateHolder() override { ++destroyed; }
                int& destroyed;
                Tracked::Ptr held;
            };

            auto* holder = new LateHolder (holderDestroyed);
            holder->held = new Tracked (heldDestroyed);
        }
        else
        {
            new Tracked (holderDestroyed, new Tracked (heldDestroyed));
        }

        collector().runCollectionPass();
        EXPECT_EQ (holderDestroyed, 1);
        EXPECT_EQ (heldDestroyed, testCase.passesUntilHeldIsFreed == 1 ? 1 : 0);

        collector().runCollectionPass();
        EXPECT_EQ (heldDestroyed, 1);
    }
}

// A holder that lets go of an object where it may be freed has it freed there at once when no
// one else holds it, not at the next pass, which then frees nothing twice; an object another still
// holds goes at the pass after that one lets go.
TEST (GarbageCollector, anObjectReleasedByItsLastOtherHolderIsFreedAtOnce)
{
    const struct
    {
        const char* what;
        bool heldElsewhere;
    } cases[] = {
        { "held by no one else", false },
        { "still held elsewhere", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int destroyed = 0;
        Tracked::Ptr elsewhere;
        auto* object = new Tracked (destroyed);
        object->incReferenceCount();

        if (c.heldElsewhere)
            elsewhere = object;

        collector().release (*object);
        EXPECT_EQ (destroyed, c.heldElsewhere ? 0 : 1);

        elsewhere = nullptr;
        collector().runCollectionPass();
        EXPECT_EQ (destroyed, 1);
        collector().runCollectionPass();
        EXPECT_EQ (destroyed, 1);
    }
}

TEST (GarbageCollector, shutdownFreesWhatOnlyItHoldsAndLeavesObjectsHeldElsewhereAlive)
{
    int chainDestroyed = 0, heldDestroyed = 0;

    // A chain registered innermost first needs one pass per link.
    Tracked::Ptr link;

    for (int i = 0; i < 5; ++i)
        link = new Tracked (chainDestroyed, link);

    link = nullptr;

    Tracked::Ptr stillHeld (new Tracked (heldDestroyed));

    qvf::GarbageCollector::deleteInstance();

    EXPECT_EQ (chainDestroyed, 5);
    EXPECT_EQ (heldDestroyed, 0);
    EXPECT_EQ (stillHeld->getReferenceCount(), 1); // the collector let go without destroying it
    EXPECT_EQ (qvf::GarbageCollector::getInstanceWithoutCreating(), nullptr);

    stillHeld = nullptr; // the last holder frees it now
    EXPECT_EQ (heldDestroyed, 1);

    // A new collector comes with the next object, and collects as before.
    int laterDestroyed = 0;
    new Tracked (laterDestroyed);
    ASSERT_NE (qvf::GarbageCollector::getInstanceWithoutCreating(), nullptr);
    collector().runCollectionPass();
    EXPECT_EQ (laterDestroyed, 1);
}
} // namespace
