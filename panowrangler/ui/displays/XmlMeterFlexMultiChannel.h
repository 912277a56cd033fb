#pragma once

#include "panowrangler/ui/displays/FlexibleMeter.h"
#include "panowrangler/ui/displays/MeterPeakValue.h"

#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"

/** The widget "PanoWranglerMeter": the framework's multi-channel meter (the level of the stream
    named by "stream", one bar per channel of the last block, "border" off when absent, bars
    rebuilt when the channel count changes) in the product's look: the product's bars, and the
    shared readout 20 units high above them.

    Message thread only. */
class XmlMeterFlexMultiChannel : public qvf::qvf::XmlMeterFlexMultiChannel
{
public:
    /** Hides the framework meter's name: definitions ask for this look by its own type. */
    static constexpr const char* typeName = "PanoWranglerMeter";
    static constexpr int readoutHeight = 20;
    static constexpr int leftMargin = 6;
    /** Width kept free beside the bars: the left margin and 4 units on the right. */
    static constexpr int horizontalMargins = 10;

    explicit XmlMeterFlexMultiChannel (qvf::ObjConfig& context);
    ~XmlMeterFlexMultiChannel() override;

    int getNumBars() const noexcept { return getNumMeters(); }
    FlexibleMeter& getBar (int index) const;
    MeterPeakValue& getReadout() noexcept;

    /** The readout across the top, then the bars side by side below it. */
    void resized() override;

protected:
    std::unique_ptr<qvf::qvf::FlexibleMeter> createMeter() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlMeterFlexMultiChannel)
};
