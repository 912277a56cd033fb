// The engine inside the bundle as a host drives it: host automation, a restored state and the
// "Default" preset each reach the audio path, and the output is what the independent model of the
// chain says, sample by sample.
#include "HostedPlugin.h"

#include "panowrangler/dsp/StereoChainModel.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

using panowrangler::test::PreciseStereoChainModel;
using panowrangler::test::StereoChainModel;
using qvf::test::HostedPlugin;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The engine's square roots may be a few units in the last place away from the model's.
constexpr float tolerance = 1.0e-5f;

struct Range
{
    float min, max;
};

// "Stereo Width", "Stereo Rotation", "Stereo Pan": linear.
constexpr Range parameterRanges[] = { { 0.0f, 3.0f }, { -1.0f, 1.0f }, { -1.0f, 1.0f } };

float toPlain (int parameter, float normalised)
{
    const auto& range = parameterRanges[parameter];
    return range.min + normalised * (range.max - range.min);
}

/** Stereo noise at half scale, different on each channel; the seed picks the block. */
juce::AudioBuffer<float> noiseBlock (int seed)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (seed);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < blockSize; ++n)
            buffer.setSample (channel, n, random.nextFloat() - 0.5f);

    return buffer;
}

/** A block as the model holds it: left and right. */
struct ModelBlock
{
    explicit ModelBlock (const juce::AudioBuffer<float>& buffer)
        : left (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples()),
          right (buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples())
    {
    }

    float maxDifference (const juce::AudioBuffer<float>& buffer) const
    {
        float difference = 0.0f;

        for (int n = 0; n < buffer.getNumSamples(); ++n)
            difference = juce::jmax (difference,
                                     std::abs (buffer.getSample (0, n) - left[(size_t) n]),
                                     std::abs (buffer.getSample (1, n) - right[(size_t) n]));

        return difference;
    }

    std::vector<float> left, right;
};

/** A model whose smoothed values have settled on the targets, as the engine's have once the
    settings have been held for a while. The engine follows the recurrence in double precision, and
    settles where that does. */
PreciseStereoChainModel settledModel (const StereoChainModel::Targets& targets)
{
    PreciseStereoChainModel model;
    std::vector<float> left (16384, 0.0f), right (16384, 0.0f);
    model.process (left, right, {}, 2, 0, targets);
    return model;
}

/** Runs blocks of noise through the plug-in until one comes out as the model at these settled
    settings says, pumping the message loop between blocks as a host's threads run side by side.
    Settings reach the audio thread asynchronously (the smoother glides, the plug-in's own message
    thread installs a new state), so the first blocks may still show the old ones. Then checks that
    the following blocks keep to it. */
::testing::AssertionResult settlesOn (juce::AudioPluginInstance& plugin,
                                      const StereoChainModel::Routing& routing,
                                      const StereoChainModel::Targets& targets)
{
    const auto settled = settledModel (targets);
    juce::MidiBuffer midi;
    int seed = 1000;
    float difference = 0.0f;

    const auto nextBlockMatches = [&]
    {
        auto buffer = noiseBlock (++seed);
        ModelBlock expected (buffer);
        auto model = settled;
        model.process (expected.left, expected.right, routing, 2, 0, targets);

        plugin.processBlock (buffer, midi);
        difference = expected.maxDifference (buffer);
        return difference < tolerance;
    };

    if (! qvf::test::pumpUntil (nextBlockMatches, 10000))
        return ::testing::AssertionFailure() << "the output never matched the model; last difference " << difference;

    for (int block = 0; block < 8; ++block)
        if (! nextBlockMatches())
            return ::testing::AssertionFailure() << "matched, then block " << block << " differs by " << difference;

    return ::testing::AssertionSuccess();
}

juce::ValueTree inputRoutingOf (const juce::ValueTree& state)
{
    return state.getChildWithName ("other").getChildWithName ("input_routing");
}

class HostedEngineTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> instantiatePrepared()
    {
        auto plugin = HostedPlugin::instantiate (sampleRate, blockSize);

        if (plugin != nullptr)
            plugin->prepareToPlay (sampleRate, blockSize);

        return plugin;
    }

    juce::File getUserPresetFolder() const
    {
        return home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main");
    }

    // Set before any instance exists: the plug-in finds its settings and its user library from
    // HOME and XDG_DATA_HOME as it is built, and none of the developer's presets get in the way.
    qvf::test::ScopedTemporaryHome home;
};
} // namespace

TEST_F (HostedEngineTest, automatedParametersShapeTheOutputAsTheModelSaysAcrossBlocks)
{
    auto plugin = instantiatePrepared();
    ASSERT_NE (plugin, nullptr);

    struct Move
    {
        int parameter;
        float normalised;
    };

    // The host's automation: the moves made before each block. The plain values are exact in
    // single precision, and the moves come faster than the smoother settles, so every block
    // carries a glide that crosses into the next.
    const std::vector<std::vector<Move>> automation = {
        {},
        { { 0, 0.5f } },  // width 1.5
        { { 1, 0.75f } }, // rotation 0.5
        { { 2, 0.25f } }, // pan -0.5
        {},
        { { 0, 1.0f }, { 1, 0.0f } }, // width 3 (no mid), rotation -1
        { { 0, 0.0f }, { 2, 1.0f } }, // width 0 (no side), pan 1
        {},
        { { 0, 0.25f }, { 1, 0.5f }, { 2, 0.625f } }, // width 0.75, rotation 0, pan 0.25
        {},
        {},
    };

    // A fresh instance smooths from the parameters' defaults, as the model does, in double
    // precision as the engine follows the recurrence.
    PreciseStereoChainModel model;
    StereoChainModel::Targets targets;
    juce::MidiBuffer midi;

    for (size_t block = 0; block < automation.size(); ++block)
    {
        for (const auto& move : automation[block])
        {
            plugin->getParameters()[move.parameter]->setValue (move.normalised);
            const auto plain = toPlain (move.parameter, move.normalised);
            (move.parameter == 0 ? targets.width : move.parameter == 1 ? targets.rotation
                                                                       : targets.pan) = plain;
        }

        auto buffer = noiseBlock ((int) block + 1);
        ModelBlock expected (buffer);
        model.process (expected.left, expected.right, {}, 2, 0, targets);

        plugin->processBlock (buffer, midi);
        ASSERT_LT (expected.maxDifference (buffer), tolerance) << "block " << block;
    }

    plugin->releaseResources();
}

TEST_F (HostedEngineTest, anInputRoutingChangeInARestoredStateReachesTheAudioThread)
{
    auto plugin = instantiatePrepared();
    ASSERT_NE (plugin, nullptr);

    // Routing on, both inputs on, no inversion, straight: the signal passes as it is.
    StereoChainModel::Routing routing;
    routing.enabled = true;
    ASSERT_TRUE (settlesOn (*plugin, routing, {}));

    // The project the host restores was saved with the inputs swapped and the left one inverted.
    const auto saved = HostedPlugin::saveState (*plugin);
    auto state = HostedPlugin::readPluginState (saved);
    ASSERT_TRUE (inputRoutingOf (state).isValid());
    inputRoutingOf (state).setProperty ("channel_input_routing", 2, nullptr);
    inputRoutingOf (state).setProperty ("channel_l_phase", 1, nullptr);

    const auto restored = HostedPlugin::withPluginState (saved, state);
    ASSERT_FALSE (restored.isEmpty());
    plugin->setStateInformation (restored.getData(), (int) restored.getSize());

    routing.mode = 2;
    routing.leftPhase = true;
    EXPECT_TRUE (settlesOn (*plugin, routing, {}));

    // The host saves what it now plays.
    const auto routingNow = inputRoutingOf (HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)));
    EXPECT_EQ ((int) routingNow["channel_input_routing"], 2);
    EXPECT_TRUE ((bool) routingNow["channel_l_phase"]);

    plugin->releaseResources();
}

TEST_F (HostedEngineTest, aDefaultPresetInTheUserLibraryIsWhereANewInstanceStarts)
{
    // The preset is the plug-in's own state, made wider, panned right and with the inputs swapped.
    juce::ValueTree preset;
    {
        auto source = instantiatePrepared();
        ASSERT_NE (source, nullptr);
        preset = HostedPlugin::readPluginState (HostedPlugin::saveState (*source));
        source->releaseResources();
    }

    ASSERT_TRUE (preset.isValid());
    const auto parameterValue = [&preset] (int index)
    {
        return preset.getChildWithName ("params").getChildWithName (juce::String (index)).getChildWithName ("value");
    };

    ASSERT_TRUE (parameterValue (0).isValid());
    parameterValue (0).setProperty ("value", 2.25, nullptr);
    parameterValue (2).setProperty ("value", 0.5, nullptr);
    inputRoutingOf (preset).setProperty ("channel_input_routing", 2, nullptr);

    // As the library writes a preset: UTF-8 with CRLF line ends, identified as a plug-in preset.
    juce::ValueTree ident ("__ident");
    ident.setProperty ("type_tag", "PanoWrangler Keystone_plugin_presets", nullptr);
    ident.setProperty ("instance_tag", "plugin_presets", nullptr);
    ident.setProperty ("plugin_name", "PanoWrangler Keystone", nullptr);
    preset.appendChild (ident, nullptr);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\r\n";
    ASSERT_TRUE (getUserPresetFolder().createDirectory());
    ASSERT_TRUE (getUserPresetFolder().getChildFile ("Default.preset").replaceWithText (preset.createXml()->toString (format)));

    auto plugin = instantiatePrepared();
    ASSERT_NE (plugin, nullptr);

    // The host reads the preset's values as soon as the instance exists...
    EXPECT_NEAR (plugin->getParameters()[0]->getValue(), 0.75f, 1.0e-6f);
    EXPECT_NEAR (plugin->getParameters()[1]->getValue(), 0.5f, 1.0e-6f);
    EXPECT_NEAR (plugin->getParameters()[2]->getValue(), 0.75f, 1.0e-6f);

    // ...and the audio path plays its settings.
    StereoChainModel::Routing swapped;
    swapped.enabled = true;
    swapped.mode = 2;
    EXPECT_TRUE (settlesOn (*plugin, swapped, { 2.25f, 0.0f, 0.5f }));

    plugin->releaseResources();
}
