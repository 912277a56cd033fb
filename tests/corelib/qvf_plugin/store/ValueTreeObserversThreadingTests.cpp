// Observers of a tree owned by another thread (the audio thread's copy of the state) never
// record while the message thread holds sharedFlag: they run at once, and nothing of theirs
// reaches the queues the message thread drains.
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/ReadOnlyTreeProperty.h"
#include "qvf_plugin/store/ValueTreeActions.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using qvf::ReadOnlyTreeProperty;
using qvf::ValueTreeActions;
using qvf::ValueTreeLocation;

namespace
{
const juce::Identifier otherModeId ("mode");

// current(other[mode=mode])
juce::ValueTree makeCurrent (int mode)
{
    juce::ValueTree current ("current");
    current.appendChild (juce::ValueTree ("other").setProperty (otherModeId, mode, nullptr), nullptr);
    return current;
}

// Swaps the root's "current" for a replacement, as a copy install does on the audio thread.
void swapCurrent (juce::ValueTree& root, const juce::ValueTree& replacement)
{
    auto old = root.getChildWithName ("current");
    root.appendChild (replacement, nullptr);
    root.removeChild (old, nullptr);
}
} // namespace

TEST (ValueTreeObserversThreading, aCallOnAnotherThreadDuringAHoldRunsAtOnceAndIsNeverReplayed)
{
    int runs = 0;
    qvf::Actions<void (int)> list;
    list.add ([&runs] (int)
              { ++runs; });

    qvf::sharedFlag.hold();
    std::thread other ([&list]
                       { list.call (1); });
    other.join();
    EXPECT_EQ (runs, 1);
    qvf::sharedFlag.release();

    EXPECT_EQ (runs, 1);
}

TEST (ValueTreeObserversThreading, anObserverOnAnotherThreadDuringAHoldAllocatesNothing)
{
    juce::ValueTree copyRoot ("critical_thread_tree");
    copyRoot.appendChild (makeCurrent (0), nullptr);
    auto other = copyRoot.getChild (0).getChild (0);
    ReadOnlyTreeProperty<int> mode;
    mode.set (ValueTreeLocation ("/current/other[mode]", copyRoot));

    long allocations = -1, frees = -1;
    int seen = -1;

    qvf::sharedFlag.hold();
    std::thread audio ([&]
                       {
        qvf::test::AllocationCounter counter;
        other.setProperty (otherModeId, 7, nullptr);
        seen = mode.get();
        allocations = counter.getAllocations();
        frees = counter.getFrees(); });
    audio.join();
    qvf::sharedFlag.release();

    EXPECT_EQ (seen, 7);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
}

TEST (ValueTreeObserversThreading, listsBoundToACopyStayImmediateWhileTheMessageThreadSwapsSubtrees)
{
    constexpr int audioIterations = 20000;
    constexpr int installEvery = 64;
    constexpr int installCount = audioIterations / installEvery;
    constexpr int installedModeBase = 1000000;

    // The message thread's store and its observers.
    juce::ValueTree store ("store");
    store.appendChild (makeCurrent (-1), nullptr);
    qvf::Current current (store);
    ReadOnlyTreeProperty<int> storeMode;
    storeMode.set (ValueTreeLocation ("/current/other[mode]", store));
    int storeLastSeen = -1, storeDeliveries = 0;
    ValueTreeActions storeActions;
    ASSERT_TRUE (storeActions.add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current/other[mode]", store),
        [&] (const juce::var& v)
        { storeLastSeen = (int) v; ++storeDeliveries; })));

    // The copy, owned by the second thread once it starts; its observers are built here, on the
    // message thread, as the engine builds its bindings.
    juce::ValueTree copyRoot ("critical_thread_tree");
    copyRoot.appendChild (makeCurrent (-1), nullptr);
    ReadOnlyTreeProperty<int> copyMode;
    copyMode.set (ValueTreeLocation ("/current/other[mode]", copyRoot));
    int copyLastSeen = -1, copyDeliveries = 0, copyAnyFired = 0;
    ValueTreeActions copyActions;
    ASSERT_TRUE (copyActions.add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current/other[mode]", copyRoot),
        [&] (const juce::var& v)
        { copyLastSeen = (int) v; ++copyDeliveries; })));
    ASSERT_TRUE (copyActions.add (std::make_unique<ValueTreeActions::ActionAnyItem> (
        ValueTreeLocation ("/current", copyRoot), [&]
        { ++copyAnyFired; },
        true)));

    // Copies to install are built beforehand, as the message thread builds them for the audio thread.
    std::vector<juce::ValueTree> installs;
    for (int k = 0; k < installCount; ++k)
        installs.push_back (makeCurrent (installedModeBase + k));

    std::atomic<bool> swapping { false }, audioDone { false };
    int copyMismatches = 0;

    std::thread audio ([&]
                       {
        while (! swapping.load())
            std::this_thread::yield();

        auto other = copyRoot.getChildWithName ("current").getChildWithName ("other");
        int nextInstall = 0;

        for (int i = 0; i < audioIterations; ++i)
        {
            other.setProperty (otherModeId, i, nullptr);
            if (copyMode.get() != i || copyLastSeen != i)
                ++copyMismatches;

            if ((i + 1) % installEvery == 0)
            {
                const auto& replacement = installs[(size_t) nextInstall];
                const int installedMode = installedModeBase + nextInstall++;
                swapCurrent (copyRoot, replacement);
                other = replacement.getChild (0);

                if (copyMode.get() != installedMode || copyLastSeen != installedMode)
                    ++copyMismatches;
            }
        }

        audioDone = true; });

    int swaps = 0, storeMismatches = 0;

    // The second thread starts once swapping is under way, and swapping goes on until it is done.
    do
    {
        const bool swapped = qvf::Current::swapTree (current.getFixation(), current.getNode(), makeCurrent (swaps), {});

        if (! swapped || storeMode.get() != swaps || storeLastSeen != swaps)
            ++storeMismatches;

        ++swaps;
        swapping = true;
    } while (! audioDone.load());

    audio.join();

    EXPECT_GT (swaps, 0);
    EXPECT_EQ (storeMismatches, 0);
    EXPECT_EQ (storeDeliveries, swaps); // one re-bind delivery per swap, replayed at its release

    // Every copy observer ran once per event, at once, on its own thread.
    EXPECT_EQ (copyMismatches, 0);
    EXPECT_EQ (copyDeliveries, audioIterations + installCount);
    EXPECT_EQ (copyAnyFired, audioIterations + installCount);

    // Nothing of the copy's was recorded: another release replays nothing.
    qvf::sharedFlag.hold();
    qvf::sharedFlag.release();
    EXPECT_EQ (copyDeliveries, audioIterations + installCount);
    EXPECT_EQ (copyAnyFired, audioIterations + installCount);
}
