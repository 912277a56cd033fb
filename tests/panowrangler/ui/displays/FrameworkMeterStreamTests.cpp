// The product's processor feeding framework displays built from a definition, through the
// stream listener manager, as an editor would wire them.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_plugin/xci/displays/XciGoniometer.h"
#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
/** Defines a display of the given type listening to the stream named by its attribute. */
void defineDisplay (qvf::test::WidgetContext& context, const char* name, const char* typeName,
                    const char* streamAttribute, const char* streamName, juce::Rectangle<float> bounds = {})
{
    // Empty bounds leave placement to the context; only non-empty bounds are passed on.
    const auto element = bounds.isEmpty() ? context.defineElement (name, typeName) : context.defineElement (name, typeName, bounds);
    // The stream name goes under whichever gui attribute the display type reads: "stream" for the
    // meter, "source" for the goniometer.
    element.getChildWithName ("gui").setProperty (streamAttribute, streamName, nullptr);
}
} // namespace

TEST (FrameworkMeterStreamTest, theProcessorsOutputStreamLightsAMultiChannelMeterBuiltFromADefinition)
{
    PanowranglerAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    // prepareToPlay must have created exactly one stream named "output" for displays to subscribe
    // to.
    ASSERT_EQ (processor.audioStreams.count ("output"), 1u);

    // Set on the context's config before build, so the displays built from it subscribe through
    // this manager.
    qvf::AudioStreamListenerManager manager (&processor.audioStreams);
    qvf::test::WidgetContext context;
    context.config.streamListenerManager = &manager;
    defineDisplay (context, "meters", qvf::qvf::XmlMeterFlexMultiChannel::typeName, "stream", "output", { 0.0f, 0.0f, 40.0f, 120.0f });
    const auto built = context.build();
    auto& meters = built->get<qvf::qvf::XmlMeterFlexMultiChannel> ("meters");

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    // Four blocks whose samples alternate between +0.5 and −0.5, peak 0.5 on both channels.
    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            buffer.setSample (0, i, i % 2 == 0 ? 0.5f : -0.5f);
            buffer.setSample (1, i, i % 2 == 0 ? 0.5f : -0.5f);
        }

        processor.processBlock (buffer, midi);
    }

    // Called by hand, so the manager hands the queued blocks to the meters without a running
    // message loop.
    manager.timerCallback();

    ASSERT_EQ (meters.getNumMeters(), 2);
    EXPECT_GT (meters.getMeter (0).getLatestPeak(), 0.05f);
    EXPECT_GT (meters.getMeter (1).getLatestPeak(), 0.05f);

    const auto image = qvf::test::renderComponent (meters.getMeter (0));
    // Three pixel rows per segment, so the lowest segment starts at row 3 × (count − 1); alpha
    // above 200 there means it is lit.
    const auto bottomSegment = 3 * (meters.getMeter (0).getSegmentCount() - 1);
    EXPECT_GT (qvf::test::pixelAt (image, 8, bottomSegment).getAlpha(), 200);
    processor.releaseResources();
}

TEST (FrameworkMeterStreamTest, hostBlocksLongerThanTheStreamRingStillLightTheMetersAndFillTheGoniometer)
{
    // Block lengths at and beyond 8192 samples, with one just below, each played once into a fresh
    // processor.
    for (const int blockLength : { 8191, 8192, 16384, 65536 })
    {
        SCOPED_TRACE (blockLength);
        PanowranglerAudioProcessor processor;
        processor.setPlayConfigDetails (2, 2, 48000.0, blockLength);
        processor.prepareToPlay (48000.0, blockLength);

        qvf::AudioStreamListenerManager manager (&processor.audioStreams);
        qvf::test::WidgetContext context;
        context.config.streamListenerManager = &manager;

        defineDisplay (context, "meters", qvf::qvf::XmlMeterFlexMultiChannel::typeName, "stream", "output");
        // The goniometer takes its stream from "source" rather than "stream".
        defineDisplay (context, "scope", qvf::qvf::XciGoniometer::typeName, "source", "output");
        const auto built = context.build();
        auto& meters = built->get<qvf::qvf::XmlMeterFlexMultiChannel> ("meters");
        auto& scope = built->get<qvf::qvf::XciGoniometer> ("scope");

        juce::AudioBuffer<float> buffer (2, blockLength);
        juce::MidiBuffer midi;

        for (int i = 0; i < blockLength; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, i % 2 == 0 ? 0.5f : -0.5f);

        processor.processBlock (buffer, midi);
        manager.timerCallback();

        ASSERT_EQ (meters.getNumMeters(), 2);
        EXPECT_GT (meters.getMeter (0).getLatestPeak(), 0.05f);
        EXPECT_GT (meters.getMeter (1).getLatestPeak(), 0.05f);

        const auto history = scope.getHistory().snapshot();
        // Only the newest 8190 samples of the scope's history are checked, which even the shortest
        // block fills.
        EXPECT_GT (history.getMagnitude (0, qvf::ScopeHistoryBuffer::length - 8190, 8190), 0.05f);
        processor.releaseResources();
    }
}

// Played for a while with no editor, the processor keeps nothing for displays; a display that
// subscribes then gets the next block at the first tick, and that block alone.
TEST (FrameworkMeterStreamTest, aDisplayOpenedWhilePlayingGetsTheNextBlockAtItsFirstTickAndNothingOlder)
{
    // Keeps one entry per delivered block: the peak magnitude of its first channel.
    struct LevelListener : public qvf::AudioStreamListenerManager::StreamListener
    {
        void processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double) override
        {
            levels.push_back (block.getMagnitude (0, block.getNumSamples()));
        }

        std::vector<float> levels;
    };

    PanowranglerAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    const auto play = [&] (float level)
    {
        for (int i = 0; i < 64; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, i, i % 2 == 0 ? level : -level);

        processor.processBlock (buffer, midi);
    };

    // A hundred blocks at 0.9 before any manager exists.
    for (int block = 0; block < 100; ++block)
        play (0.9f);

    // With no manager, no stream has a reader.
    for (const auto& [name, stream] : processor.audioStreams)
        EXPECT_FALSE (stream->hasReader()) << name << " is read with no editor open";

    qvf::AudioStreamListenerManager manager (&processor.audioStreams);
    LevelListener display;
    // Subscribes to "input"; the next block plays at 0.25, so it can be told apart from every 0.9
    // block before it.
    manager.addListener ("input", &display);

    play (0.25f);
    manager.timerCallback();

    // Exactly one entry, and it is 0.25: none of the earlier blocks was kept for the display.
    EXPECT_EQ (display.levels, std::vector<float> { 0.25f }) << "only the block after it opened";
    processor.releaseResources();
}
