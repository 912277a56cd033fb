// The product processor on the framework base: its answers to the host, the scheme colours it
// writes, the "Default" preset it starts from, and its state going through its preset target.
#include "PanowranglerAudioProcessor.h"
#include "StereoChainModel.h"

#include "qvf_plugin/xci/ColourScheme.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
class PanowranglerAudioProcessorTest : public ::testing::Test
{
protected:
    juce::File getUserPresetFolder() const
    {
        // This must be the folder the processor searches for "Default.preset"; if it differs, the
        // preset test below builds an instance that never finds the file.
        return home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main");
    }

    static juce::ValueTree current (PanowranglerAudioProcessor& p) { return p.store.getCurrent().getNode(); }

    static double storedValue (PanowranglerAudioProcessor& p, int index)
    {
        return qvf::PluginParameterDatabase::getParameterValue (p.store, index).getValue();
    }

    qvf::test::ScopedTemporaryHome home;
};
} // namespace

// The fixed answers to the host (MIDI, tail, buses) are checked through a real host in the
// end-to-end tests; here, what the instance is built from.
TEST_F (PanowranglerAudioProcessorTest, anInstanceCarriesTheProductsNameParametersAndPresetTarget)
{
    PanowranglerAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "PanoWrangler Keystone");

    // Indices 0, 1 and 2 are width, rotation and pan; the later tests set and read parameters by
    // these indices.
    EXPECT_EQ (processor.getNumParameters(), 3);
    EXPECT_EQ (processor.getParameterName (0), "Stereo Width");
    EXPECT_EQ (processor.getParameterName (1), "Stereo Rotation");
    EXPECT_EQ (processor.getParameterName (2), "Stereo Pan");

    EXPECT_EQ (processor.configurationTargets.findByInstanceTag ("plugin_presets"), &processor.getPresetTarget());
    // The type tag is the product name with "_plugin_presets" appended. The preset file written
    // below must carry the same tag and instance tag.
    EXPECT_EQ (processor.getPresetTarget().getTypeTag(), "PanoWrangler Keystone_plugin_presets");
}

TEST_F (PanowranglerAudioProcessorTest, everyInstanceWritesTheProductTextColoursIntoTheScheme)
{
    // Both colours are set to red before each of two instances, so the second instance must write
    // them again rather than rely on the first having done so.
    for (int instance = 0; instance < 2; ++instance)
    {
        qvf::schemeText = juce::Colours::red;
        qvf::schemeTextBright = juce::Colours::red;

        PanowranglerAudioProcessor processor;
        EXPECT_EQ (qvf::schemeText.getARGB(), 0xffb2b2b2u);
        EXPECT_EQ (qvf::schemeTextBright.getARGB(), 0xffe6e6e6u);
    }
}

TEST_F (PanowranglerAudioProcessorTest, aNewInstanceStartsFromTheDefaultPresetWhenTheLibraryHasOne)
{
    {
        PanowranglerAudioProcessor withoutPreset;
        // With no preset, width starts at 1.0 in stored units.
        EXPECT_EQ (storedValue (withoutPreset, 0), 1.0);
    }

    // The file is written only after the first instance is gone, so only the second instance can
    // find it.
    getUserPresetFolder().createDirectory();
    getUserPresetFolder().getChildFile ("Default.preset")
        .replaceWithText ("<current><params><0><value value=\"2.5\"/></0></params>"
                          "<__ident type_tag=\"PanoWrangler Keystone_plugin_presets\" instance_tag=\"plugin_presets\"/></current>");

    PanowranglerAudioProcessor processor;
    EXPECT_EQ (storedValue (processor, 0), 2.5);
    EXPECT_FLOAT_EQ (processor.getParameter (0), 2.5f / 3.0f);
}

TEST_F (PanowranglerAudioProcessorTest, aRestoredHostStateGoesThroughTheProductTargetAndItsUpgrade)
{
    PanowranglerAudioProcessor source;
    qvf::PluginParameterDatabase::getParameterValue (source.store, 1) = 0.5;
    // Dropping the property makes the chunk look like one from an older state.
    current (source).getChildWithName ("other").removeProperty ("shift_lrswap", nullptr);

    juce::MemoryBlock chunk;
    source.getStateInformation (chunk);

    PanowranglerAudioProcessor destination;
    destination.setStateInformation (chunk.getData(), (int) chunk.getSize());

    // An older state without "shift_lrswap" gets it as it is applied.
    ASSERT_TRUE (qvf::test::pumpUntil ([&] { return storedValue (destination, 1) == 0.5; }));
    EXPECT_EQ (current (destination).getChildWithName ("other")["shift_lrswap"].toString(), "0");
    EXPECT_FLOAT_EQ (destination.getParameter (1), 0.75f);
}

TEST_F (PanowranglerAudioProcessorTest, theBlockRunsTheProductEngineOnTheHostParameters)
{
    PanowranglerAudioProcessor processor;
    // This sets 2 inputs and 2 outputs at 48 kHz with 64-sample blocks before prepareToPlay, which
    // builds one audio stream per channel as the assert requires.
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    ASSERT_EQ (processor.audioStreams.size(), 2u);

    // Width 3 (all side), rotation 0.5, pan -0.5: far from the identity, so a pass-through or a
    // missing parameter shows at once.
    processor.setParameter (0, 1.0f);
    // Rotation maps −1..1 onto 0..1, so 0.75 becomes 0.5; likewise 0.25 becomes a pan of −0.5.
    processor.setParameter (1, 0.75f);
    processor.setParameter (2, 0.25f);

    juce::AudioBuffer<float> buffer (2, 64);
    std::vector<float> left, right;

    // The ramps differ in sign and size per channel, so a channel swap or sign error shows. The
    // inputs are copied first because processBlock works in place.
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, (float) (i + 1) * 0.01f);
        buffer.setSample (1, i, (float) (i + 1) * -0.02f);
        left.push_back (buffer.getSample (0, i));
        right.push_back (buffer.getSample (1, i));
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    panowrangler::test::StereoChainModel model;
    // The model starts from its defaults (width 1, rotation 0, pan 0, routing off) like a fresh
    // engine. Both smooth toward the targets at 0.99 per sample, so the 64 outputs still sit on
    // the ramp.
    model.process (left, right, {}, 2, 0, { 3.0f, 0.5f, -0.5f });

    for (int i = 0; i < 64; ++i)
    {
        // The engine folds the steps into a matrix, so the results differ by float rounding, hence
        // 1e-6. The index is streamed so a failure names its sample.
        ASSERT_NEAR (buffer.getSample (0, i), left[(size_t) i], 1.0e-6f) << i;
        ASSERT_NEAR (buffer.getSample (1, i), right[(size_t) i], 1.0e-6f) << i;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
