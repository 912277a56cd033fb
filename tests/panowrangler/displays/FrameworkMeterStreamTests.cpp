// The product's processor feeding a framework level meter built from a definition, through the
// stream listener manager, as an editor would wire them.
#include "PanowranglerAudioProcessor.h"

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"
#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

TEST (FrameworkMeterStreamTest, theProcessorsOutputStreamLightsAMultiChannelMeterBuiltFromADefinition)
{
    PanowranglerAudioProcessor processor;
    // Two inputs and two outputs, so the output stream carries two channels and the meter is
    // expected to show two meters.
    processor.setPlayConfigDetails (2, 2, 48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    // The stream is looked up after prepareToPlay; the test stops here if no stream is keyed
    // "output", since nothing below could pass without it.
    ASSERT_EQ (processor.audioStreams.count ("output"), 1u);

    qvf::AudioStreamListenerManager manager (&processor.audioStreams);
    qvf::test::WidgetContext context;
    context.config.streamListenerManager = &manager;
    auto config = context.makeElementConfig ("levels", qvf::qvf::XmlMeterFlexMultiChannel::typeName);
    // The gui child's "stream" property names the processor stream the widget listens to, and it
    // must match the key checked above.
    config.element.getChildWithName ("gui").setProperty ("stream", "output", nullptr);
    auto widget = std::unique_ptr<qvf::XmlComponentInterface> (
        qvf::findXmlComponentFactory (qvf::qvf::XmlMeterFlexMultiChannel::typeName) (config));
    widget->configure();
    auto& meters = dynamic_cast<qvf::qvf::XmlMeterFlexMultiChannel&> (*widget);
    meters.setSize (40, 120);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 64; ++i)
        {
            // Alternating ±0.5 gives each channel a peak of 0.5, well above the 0.05 the meters
            // are held to.
            buffer.setSample (0, i, i % 2 == 0 ? 0.5f : -0.5f);
            buffer.setSample (1, i, i % 2 == 0 ? 0.5f : -0.5f);
        }

        processor.processBlock (buffer, midi);
    }

    // The manager's timer callback is called by hand, so the four blocks reach the meters once,
    // with no timer and no waiting.
    manager.timerCallback();

    ASSERT_EQ (meters.getNumMeters(), 2);
    EXPECT_GT (meters.getMeter (0).getLatestPeak(), 0.05f);
    EXPECT_GT (meters.getMeter (1).getLatestPeak(), 0.05f);

    const auto image = qvf::test::renderComponent (meters.getMeter (0));
    // The checked row is three times the index of the last segment; with 40 segments that is 3 ·
    // 39 = 117, inside the 120-pixel height set above.
    const auto bottomSegment = 3 * (meters.getMeter (0).getSegmentCount() - 1);
    // An alpha above 200 at that row means the lowest segment of the first meter is drawn lit.
    EXPECT_GT (qvf::test::pixelAt (image, 8, bottomSegment).getAlpha(), 200);
    processor.releaseResources();
}
