// The mirror of the live state copied by a host thread while the message thread edits, restructures
// and replaces the live node: every copy is whole, and none is older than the one before it.
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/CurrentMirror.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
const juce::Identifier currentType ("current");
const juce::Identifier stepId ("step");

/** The latest step a state holds, and whether every child it holds was made at that step or
    before it: the message thread numbers the state before it adds a child of the same step. */
struct Reading
{
    int step = -1;
    bool whole = false;

    static Reading of (const juce::ValueTree& state)
    {
        Reading reading { state[stepId], state.isValid() };

        for (const auto& child : state)
            reading.whole = reading.whole && (int) child[stepId] <= reading.step;

        return reading;
    }
};
} // namespace

TEST (CurrentMirrorThreading, copiesTakenWhileTheLiveStateChangesAreWholeAndNeverGoBack)
{
    constexpr int steps = 3000;

    juce::ValueTree store ("store");
    qvf::Current current (store);
    qvf::CurrentMirror mirror (store, currentType);

    std::atomic<bool> editing { true };
    std::atomic<int> copies { 0 }, faults { 0 };

    std::thread host ([&]
                      {
        int lastStep = -1;

        while (editing)
        {
            const auto reading = Reading::of (mirror.copyState());

            if (! reading.whole || reading.step < lastStep)
                ++faults;

            lastStep = reading.step;
            ++copies;
        } });

    for (int step = 0; step < steps; ++step)
    {
        auto live = juce::ValueTree (current.getNode());

        switch (step % 4)
        {
            case 0:
            case 1:
                live.setProperty (stepId, step, nullptr);
                break;
            case 2:
                live.setProperty (stepId, step, nullptr);
                live.appendChild (juce::ValueTree ("child").setProperty (stepId, step, nullptr), nullptr);

                if (live.getNumChildren() > 3)
                    live.removeChild (0, nullptr);
                break;
            default:
            {
                // A preset replaces the whole state, keeping the step count going.
                auto replacement = live.createCopy().setProperty (stepId, step, nullptr);
                replacement.moveChild (0, replacement.getNumChildren() - 1, nullptr);
                current.replaceWith (replacement);
                break;
            }
        }

        // Let the host copy in between, now and then.
        if (step % 64 == 0)
            std::this_thread::yield();
    }

    // At least one copy after the last change, which must hold it.
    const auto copiesBefore = copies.load();

    while (copies.load() < copiesBefore + 2)
        std::this_thread::yield();

    editing = false;
    host.join();

    EXPECT_EQ (faults.load(), 0);
    EXPECT_GT (copies.load(), 2);
    EXPECT_EQ (Reading::of (mirror.copyState()).step, steps - 1);
    EXPECT_TRUE (mirror.copyState().isEquivalentTo (current.getNode()));
}
