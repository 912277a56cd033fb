// With its editor open, the plug-in's messages run on the host's message thread, which JUCE's
// hosting holds up while it calls the plug-in from a host thread: a state the host restores then is
// applied later. What the host does after the restore, from the same thread, is newer and wins:
// in every save meanwhile, and once the restore is applied.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using qvf::test::HostedPlugin;

namespace
{
constexpr int numStereoParameters = 3; // width, pan and rotation

/** A host parameter's value, plain (as a state stores it) and as the host sets it. */
struct Setting
{
    double plain;
    float normalised;
};

/** Width 0..3, pan and rotation -1..1: the values of one instance's restored state and of the
    changes its host makes after it, distinct for each instance and from one another. */
struct Scenario
{
    Setting restored[numStereoParameters];
    Setting later[numStereoParameters];

    static Scenario forInstance (int instance)
    {
        const auto step = 0.125 * (double) (instance % 4) + 0.0625 * (double) (instance / 4);
        const auto fromPlain = [] (int parameter, double plain)
        {
            return parameter == 0 ? Setting { plain, (float) (plain / 3.0) } : Setting { plain, (float) ((plain + 1.0) / 2.0) };
        };

        Scenario s;
        const double restoredPlain[] = { 1.0 - step, -0.5 + step, 0.5 - step };
        const double laterPlain[] = { 2.4 - step, 0.5 - step, -0.75 + step };

        for (int p = 0; p < numStereoParameters; ++p)
        {
            s.restored[p] = fromPlain (p, restoredPlain[p]);
            s.later[p] = fromPlain (p, laterPlain[p]);
        }

        return s;
    }
};

juce::ValueTree valueNode (const juce::ValueTree& state, int parameter)
{
    return state.getChildWithName ("params").getChildWithName (juce::String (parameter)).getChildWithName ("value");
}

constexpr const char* routingMode = "channel_input_routing";
constexpr const char* swapSetting = "shift_lrswap";

/** The instance's own state with the restored values and routing "SWAP", as an earlier edition
    saved it (without "shift_lrswap", which applying it adds: a save holding that has seen the
    restore applied). */
juce::MemoryBlock restoredState (const juce::MemoryBlock& initial, const Scenario& scenario)
{
    auto tree = HostedPlugin::readPluginState (initial).createCopy();

    for (int p = 0; p < numStereoParameters; ++p)
        valueNode (tree, p).setProperty ("value", scenario.restored[p].plain, nullptr);

    auto other = tree.getChildWithName ("other");
    other.getChildWithName ("input_routing").setProperty (routingMode, 2, nullptr);
    other.removeProperty (swapSetting, nullptr);
    return HostedPlugin::withPluginState (initial, tree);
}

/** Whether a saved state holds the restore's routing and the host's later parameter values. */
::testing::AssertionResult holdsTheLaterValues (const juce::MemoryBlock& saved, const Scenario& scenario)
{
    const auto state = HostedPlugin::readPluginState (saved);

    if ((int) state.getChildWithName ("other").getChildWithName ("input_routing")[routingMode] != 2)
        return ::testing::AssertionFailure() << "the restored routing is missing";

    for (int p = 0; p < numStereoParameters; ++p)
    {
        const double stored = valueNode (state, p)["value"];

        if (std::abs (stored - scenario.later[p].plain) > 1.0e-5)
            return ::testing::AssertionFailure() << "parameter " << p << " holds " << stored << ", set later to "
                                                 << scenario.later[p].plain << " (restored " << scenario.restored[p].plain << ")";
    }

    return ::testing::AssertionSuccess();
}

bool showsTheRestoreApplied (const juce::MemoryBlock& saved)
{
    return HostedPlugin::readPluginState (saved).getChildWithName ("other").hasProperty (swapSetting);
}

/** An instance of the bundle with its editor open on the (virtual) screen, closed before the
    instance goes. */
struct InstanceWithEditor
{
    std::unique_ptr<juce::AudioPluginInstance> instance = HostedPlugin::instantiate();
    juce::AudioProcessorEditor* editor = nullptr;

    bool open()
    {
        if (instance == nullptr || (editor = instance->createEditorIfNeeded()) == nullptr)
            return false;

        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        return qvf::test::pumpUntil ([this]
                                     { return editor->getPeer() != nullptr && editor->isShowing(); });
    }

    ~InstanceWithEditor()
    {
        if (editor != nullptr)
        {
            instance->editorBeingDeleted (editor);
            delete editor;
        }

        if (instance != nullptr)
            instance->releaseResources();
    }
};
} // namespace

// Each instance's host thread restores a state, sets width, pan and rotation, plays a block (where
// the plug-in takes them) and saves, while the message thread is held up; then the restores are
// applied.
TEST (DeferredRestoreHosting, parametersTheHostSetsAfterADeferredRestoreWinInItsSavesAndOnceItIsApplied)
{
    for (const int count : { 1, 8 })
    {
        SCOPED_TRACE (juce::String (count) + " instances");
        std::vector<std::unique_ptr<InstanceWithEditor>> instances;
        std::vector<juce::MemoryBlock> restored;

        for (int i = 0; i < count; ++i)
        {
            instances.push_back (std::make_unique<InstanceWithEditor>());
            ASSERT_TRUE (instances.back()->open()) << "instance " << i;
            instances.back()->instance->prepareToPlay (48000.0, 512);
            restored.push_back (restoredState (HostedPlugin::saveState (*instances.back()->instance), Scenario::forInstance (i)));
            ASSERT_FALSE (restored.back().isEmpty());
        }

        std::vector<juce::MemoryBlock> saved ((size_t) count);
        std::atomic<int> hostsDone { 0 };
        std::vector<std::thread> hosts;

        for (int i = 0; i < count; ++i)
            hosts.emplace_back ([&, i]
                                {
                // The host keeps its message thread held up across its calls, as a busy one is:
                // the restore waits for it in vain and is applied once the host lets go.
                const juce::MessageManagerLock busyMessageThread;
                auto& instance = *instances[(size_t) i]->instance;
                const auto& block = restored[(size_t) i];
                instance.setStateInformation (block.getData(), (int) block.getSize());

                for (int p = 0; p < numStereoParameters; ++p)
                    instance.getParameters()[p]->setValue (Scenario::forInstance (i).later[p].normalised);

                HostedPlugin::processSilence (instance);
                saved[(size_t) i] = HostedPlugin::saveState (instance);
                ++hostsDone; });

        const bool returned = qvf::test::pumpUntil ([&]
                                                    { return hostsDone.load() == count; },
                                                    30000);

        for (auto& host : hosts)
            returned ? host.join() : host.detach();

        ASSERT_TRUE (returned) << "the host threads' calls never returned";

        for (int i = 0; i < count; ++i)
        {
            EXPECT_FALSE (showsTheRestoreApplied (saved[(size_t) i])) << "instance " << i << ": the restore did not wait";
            EXPECT_TRUE (holdsTheLaterValues (saved[(size_t) i], Scenario::forInstance (i))) << "the save of instance " << i;
        }

        // Once each restore is applied (its upgrade shows), its parameters keep the later values,
        // at the host and in the host's next save.
        for (int i = 0; i < count; ++i)
        {
            auto& instance = *instances[(size_t) i]->instance;
            ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                               { return showsTheRestoreApplied (HostedPlugin::saveState (instance)); },
                                               20000))
                << "instance " << i;
        }

        qvf::test::pumpMessages (50);

        for (int i = 0; i < count; ++i)
        {
            auto& instance = *instances[(size_t) i]->instance;
            const auto scenario = Scenario::forInstance (i);

            for (int p = 0; p < numStereoParameters; ++p)
                EXPECT_NEAR (instance.getParameters()[p]->getValue(), scenario.later[p].normalised, 1.0e-6f)
                    << "instance " << i << ", parameter " << p << " (restored " << scenario.restored[p].normalised << ")";

            EXPECT_TRUE (holdsTheLaterValues (HostedPlugin::saveState (instance), scenario)) << "instance " << i << " after the restore";
        }
    }
}
