#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/displays/FlexibleMeter.h"
#include "qvf_plugin/xci/displays/MeterPeakValue.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <memory>

namespace qvf::qvf
{
/** The widget "flex_meter_multichannel": the level of the audio stream named by "stream", one
    meter per channel of the newest block side by side, over one shared readout in a 14 px strip.
    "border" (off when absent) frames the meters made from then on. The meters appear with the
    first block and are all rebuilt when a block brings another channel count.

    A product meter with another look derives from it: its own readout, its own bars (createMeter)
    and its own layout (resized).

    Built by the widget builder, owned by it; it leaves the stream listener manager when it goes
    and when a configure names another stream. Message thread only. */
class XmlMeterFlexMultiChannel : public XmlComponentInterface,
                                 public AudioStreamListenerManager::StreamListener,
                                 public juce::Component
{
public:
    static constexpr const char* typeName = "flex_meter_multichannel";
    /** The settings on "gui" it reads, undeclared: the stream to show and the bevel. */
    static constexpr const char* streamAttribute = "stream";
    static constexpr const char* borderAttribute = "border";
    static constexpr int readoutHeight = 14;

    explicit XmlMeterFlexMultiChannel (ObjConfig& config);
    ~XmlMeterFlexMultiChannel() override;

    juce::Component* getComponent() override { return this; }

    /** Subscribes to the stream named by "stream", leaving any stream an earlier run named, and
        reads "border". */
    void configure() override;

    /** Sets each meter's latest peak to the block's magnitude on its channel (0 for a clear
        block), after rebuilding the meters when the channel count changed. A block of no samples
        leaves the peaks as they are. */
    void processStreamBlock (const juce::String& streamName, const juce::AudioBuffer<float>& block,
                             double sampleRate) override;

    /** Replaces every meter with count new ones sharing the readout. */
    void setNumChannels (int count);

    int getNumMeters() const noexcept { return meters.size(); }
    FlexibleMeter& getMeter (int index) const { return *meters[index]; }
    MeterPeakValue& getReadout() noexcept { return *readout; }

    /** The meters side by side over the readout strip; nothing before the first block. */
    void resized() override;

protected:
    /** A widget whose readout is sharedReadout (not null), made a visible child. */
    XmlMeterFlexMultiChannel (ObjConfig& config, std::unique_ptr<MeterPeakValue> sharedReadout);

    /** One new meter, for setNumChannels. */
    virtual std::unique_ptr<FlexibleMeter> createMeter();

private:
    bool border = true;
    juce::String streamName;
    std::unique_ptr<MeterPeakValue> readout;
    juce::OwnedArray<FlexibleMeter> meters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlMeterFlexMultiChannel)
};
} // namespace qvf::qvf
