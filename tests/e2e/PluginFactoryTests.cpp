// The bundle as a host finds it: identity, buses and a processed block.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

using qvf::test::HostedPlugin;

// The ASSERT stops the test before found[0] is read when the scan finds no class or several.
TEST (PluginFactory, bundleDescribesOneStereoEffectWithItsIdentity)
{
    auto found = HostedPlugin::scan();
    ASSERT_EQ (found.size(), 1);

    const auto& d = *found[0];
    EXPECT_EQ (d.name, "PanoWrangler Keystone");
    EXPECT_EQ (d.manufacturerName, "Tonal Bazaar");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_EQ (d.version, "2.0.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

// Two separate scans must derive the same identifiers, which a host uses to find a saved plug-in
// again.
TEST (PluginFactory, classIdIsStableAcrossScans)
{
    auto first = HostedPlugin::scan();
    auto second = HostedPlugin::scan();
    ASSERT_EQ (first.size(), 1);
    ASSERT_EQ (second.size(), 1);
    EXPECT_EQ (first[0]->uniqueId, second[0]->uniqueId);
    EXPECT_EQ (first[0]->deprecatedUid, second[0]->deprecatedUid);
}

TEST (PluginFactory, instanceHasStereoBusesNamedInputAndOutput)
{
    auto plugin = HostedPlugin::instantiate();
    // Stops here when loading failed; instantiate has already reported why.
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), "PanoWrangler Keystone");
    ASSERT_EQ (plugin->getBusCount (true), 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST (PluginFactory, processesAStereoBlock)
{
    auto plugin = HostedPlugin::instantiate (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    // Each channel gets a sine with its own step per sample, 0.01 on the left and 0.02 on the
    // right, so the two channels differ.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, std::sin ((float) i * 0.01f * (float) (ch + 1)));

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);

    // Only finiteness is checked, not the output's level; the ASSERT stops at the first NaN or
    // infinity.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    // Pairs the prepareToPlay above.
    plugin->releaseResources();
}
