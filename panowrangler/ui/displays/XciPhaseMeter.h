#pragma once

#include "panowrangler/ui/displays/PhaseMeter.h"

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

/** The widget "phasemeter": how well the two channels of the stream named by "source" agree in
    polarity. Each sample scores +1 when both channels have the same sign (0 counts as positive)
    and -1 otherwise; a 5 Hz second-order low-pass smooths the score, and the meter shows the last
    smoothed value of each block: rightwards while the channels agree, leftwards while they
    oppose. The filter state carries over from block to block.

    Message thread only. */
class XciPhaseMeter : public qvf::XmlComponentInterface,
                      public qvf::AudioStreamListenerManager::StreamListener
{
public:
    static constexpr const char* typeName = "phasemeter";

    /** The setting on "gui" it reads, undeclared: the stream to follow. */
    static constexpr const char* sourceAttribute = "source";

    /** Smoothed values this close to zero become zero. */
    static constexpr double zeroThreshold = 1.0e-8;

    /** A second-order Butterworth low-pass by the bilinear transform. Kept, and run, in double
        precision: at 5 Hz the poles sit so close to 1 that single precision loses the filter's
        gain at high rates (at 192 kHz its feedback sums to exactly 1, an integrator that drifts
        and never settles on either side). */
    struct Coefficients
    {
        double a0 = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    };

    explicit XciPhaseMeter (qvf::ObjConfig& context);
    ~XciPhaseMeter() override;

    juce::Component* getComponent() override { return &meter; }

    /** Subscribes to the stream named by "source" unless it is empty. */
    void configure() override;

    /** Updates the coefficients for the block's rate (a rate that is not a positive finite number
        keeps them), filters the block and shows its last value. A block of fewer than two channels
        changes nothing. */
    void processStreamBlock (const juce::String& streamName, const juce::AudioBuffer<float>& block,
                             double sampleRate) override;

    /** The low-pass at the cut-off for the sample rate. */
    static Coefficients makeCoefficients (double cutoff, double sampleRate);

    Coefficients getCoefficients() const;
    const PhaseMeter& getMeter() const noexcept { return meter; }

private:
    double cutoff = 5.0;
    juce::SpinLock coefficientLock;
    Coefficients coefficients;
    double z1 = 0.0, z2 = 0.0;
    PhaseMeter meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XciPhaseMeter)
};
