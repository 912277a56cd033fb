#pragma once

#include "displays/FlexibleMeter.h"
#include "displays/MeterPeakValue.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

/** The widget "PanoWranglerMeter": the level of the audio stream named by "stream" as one segment
    bar per channel of the last block, under a shared peak readout 20 units high. "border" (off
    when absent) frames each bar in a bevel. The bars appear with the first block and are rebuilt
    when a block brings another channel count.

    Message thread only. */
class XmlMeterFlexMultiChannel : public qvf::XmlComponentInterface,
                                 public qvf::AudioStreamListenerManager::StreamListener,
                                 public juce::Component
{
public:
    static constexpr int readoutHeight = 20;
    static constexpr int leftMargin = 6;

    explicit XmlMeterFlexMultiChannel (qvf::ObjConfig& context);
    ~XmlMeterFlexMultiChannel() override;

    juce::Component* getComponent() override    { return this; }

    /** Subscribes to the stream named by "stream" (a repeated run subscribes nothing twice) and
        reads "border". */
    void configure() override;

    /** Sets each bar's newest peak to the block's magnitude on its channel, after rebuilding the
        bars when the channel count changed. */
    void processStreamBlock (const juce::String& streamName, const juce::AudioBuffer<float>& block,
                             double sampleRate) override;

    /** Replaces every bar with count new ones that share the readout. */
    void setNumChannels (int count);

    int getNumBars() const noexcept                     { return bars.size(); }
    FlexibleMeter& getBar (int index) const             { return *bars[index]; }
    MeterPeakValue& getReadout() noexcept               { return readout; }

    void resized() override;

private:
    bool border = true;
    MeterPeakValue readout;
    juce::OwnedArray<FlexibleMeter> bars;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlMeterFlexMultiChannel)
};
