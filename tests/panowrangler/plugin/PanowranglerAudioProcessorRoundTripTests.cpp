// What the product writes, it reads back as it was: a host state and a preset file that an
// instance wrote, given to another instance and written again, come out byte for byte.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/AudioSampleFile.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
juce::ValueTree current (PanowranglerAudioProcessor& p)
{
    return p.store.getCurrent().getNode();
}

juce::MemoryBlock hostState (PanowranglerAudioProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return chunk;
}

/** A state an instance can be brought to, as a user or host would. */
struct StateCase
{
    const char* name;
    std::function<void (PanowranglerAudioProcessor&)> make;
};

const StateCase stateCases[] = {
    { "a new instance's", [] (PanowranglerAudioProcessor&) {} },
    { "every parameter and the routing moved", [] (PanowranglerAudioProcessor& p)
      {
          for (int index = 0; index < p.getNumParameters(); ++index)
              qvf::PluginParameterDatabase::getParameterValue (p.store, index) = 0.25 + 0.125 * index;

          current (p).getChildWithName ("other").getChildWithName ("input_routing").setProperty ("channel_input_routing", 3, nullptr);
      } },
    { "one holding a stored sample", [] (PanowranglerAudioProcessor& p)
      {
          juce::AudioBuffer<float> samples (2, 64);

          for (int ch = 0; ch < 2; ++ch)
              for (int i = 0; i < samples.getNumSamples(); ++i)
                  samples.setSample (ch, i, (float) ((i * (ch + 3)) % 64 - 32) / 128.0f); // exact in 16 bits

          current (p).getChildWithName ("other").setProperty ("sample", juce::var (qvf::AudioSampleFile::create (samples, 48000.0, "kick.wav").get()), nullptr);
      } },
};

class PanowranglerRoundTripTest : public ::testing::Test
{
protected:
    qvf::test::ScopedTemporaryHome home;
};
} // namespace

TEST_F (PanowranglerRoundTripTest, aHostStateTheProductSavedRestoresAndSavesAgainByteForByte)
{
    for (const auto& c : stateCases)
    {
        SCOPED_TRACE (c.name);
        PanowranglerAudioProcessor writer;
        c.make (writer);
        const auto written = hostState (writer);

        // On the message thread the restore is applied before the call returns.
        PanowranglerAudioProcessor reader;
        reader.setStateInformation (written.getData(), (int) written.getSize());
        const auto rewritten = hostState (reader);

        EXPECT_EQ (rewritten.getSize(), written.getSize());
        EXPECT_EQ (rewritten.toString(), written.toString());
    }
}

TEST_F (PanowranglerRoundTripTest, aPresetTheProductSavedLoadsAndSavesAgainByteForByte)
{
    for (const auto& c : stateCases)
    {
        SCOPED_TRACE (c.name);
        juce::String written;

        {
            PanowranglerAudioProcessor writer;
            c.make (writer);
            auto& target = writer.getPresetTarget();
            ASSERT_TRUE (target.saveToFile (target.getLibrary()->getChild ("main")->getChild ("Round Trip")).wasOk());
        }

        PanowranglerAudioProcessor reader;
        auto& target = reader.getPresetTarget();
        const auto node = target.getLibrary()->getChild ("main")->getChild ("Round Trip.preset");
        ASSERT_NE (node, nullptr);
        const auto file = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main/Round Trip.preset");
        written = file.loadFileAsString();
        ASSERT_TRUE (target.loadFile (node).wasOk());
        ASSERT_TRUE (target.saveToFile (node).wasOk());

        const auto rewritten = file.loadFileAsString();
        EXPECT_EQ (rewritten.getNumBytesAsUTF8(), written.getNumBytesAsUTF8());
        EXPECT_EQ (rewritten, written);
        ASSERT_TRUE (file.deleteFile());
    }
}
