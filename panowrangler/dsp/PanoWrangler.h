#pragma once

#include "panowrangler/dsp/PanoWranglerBiquad.h"
#include "panowrangler/dsp/PanoWranglerDelayLine.h"
#include "panowrangler/dsp/PanoWranglerDimensionExpander.h"
#include "panowrangler/dsp/PanoWranglerShiftLine.h"
#include "panowrangler/dsp/PanoWranglerStereoChain.h"
#include "panowrangler/dsp/PanoWranglerStereoDelay.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_core/ZeroedPageBuffer.h"
#include "qvf_dsp/LfoShapeList.h"
#include "qvf_dsp/ModulatorClock.h"
#include "qvf_dsp/TempoSyncLfo.h"
#include "qvf_plugin/common/VeltraneSubProcessor.h"
#include "qvf_plugin/interthread/AudioStream.h"
#include "qvf_plugin/store/ReadOnlyTreeProperty.h"

/** The product's audio engine: input routing, the smoothed pan/width/rotation matrix and the
    output modes, with taps on its routed input ("input") and its output ("output") for the
    editor's displays.

    It reads its settings from cached properties bound to the audio thread's copy of "/current"
    and the three host parameters through the parameter database's smoother. It also builds a
    tempo-synced LFO and the state of its effect units (two pitch-shift lines, two delay lines, a
    stereo delay ring, a dimension expander), which the block function does not run: the LFO never
    advances, so the value it posts after every block is always 0. The units' eight delay channels
    are views into one storage of fresh pages, mapped once when the engine is built and unmapped
    when it goes: cleared for nothing and costing no memory until written.

    Created once per plug-in instance by the product's engine factory, while the processor base is
    being constructed (message thread), and owned and deleted by the processor. The block functions
    run on the audio thread: no lock, no wait, and no allocation except when a host sends a block
    longer than it promised in prepare (the routed buffer grows, freeing its old storage there). */
class PanoWrangler : public qvf::VeltraneSubProcessor
{
public:
    using DelayLine = PanoWranglerDelayLine;
    using ShiftLine = PanoWranglerShiftLine;
    using StereoDelay = PanoWranglerStereoDelay;
    using DimensionExpander = PanoWranglerDimensionExpander;

    using Biquad = PanoWranglerBiquad;

    /** Lengths of the effect units' storage, in samples. */
    static constexpr int delayLineLength = 16384;
    static constexpr int stereoDelayLength = 8192;

    /** The LFO clock's rate once the engine is built. */
    static constexpr int lfoClockRate = 8;

    /** Message thread, inside the processor base's construction (after its store, parameter
        database and stream registry exist): binds the settings, builds the units and registers
        the streams "input" and "output" with the processor. */
    explicit PanoWrangler (qvf::VeltraneProcessorInit& init);

    /** Message thread. Leaves the processor's stream registry as it is: only the processor's own
        destruction deletes the engine. */
    ~PanoWrangler() override;

    /** Audio thread. Routes the input, taps it, applies the smoothed matrix and the output mode in
        place, taps the output and posts the LFO value (message 1249) towards the message thread.
        Ignores the MIDI. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** Audio thread, while the host bypasses: only a single input is copied to both channels.
        No taps (the displays fall as for silence), no smoothing, no message. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The host's preparing thread, never during a block: passes the processor's sample rate (not
        the argument) to the pitch-shift lines and the streams, and sizes the work buffers for
        blocks of up to maximumBlockSize samples (they never shrink). Resets no smoothed value. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** The location a settings binding follows: path (e.g. "/other[output_mode]") under
        "/current" of the audio thread's copy when isCriticalThread is set, else of the store. */
    static void bindStoreValue (qvf::ValueTreeLocation& location, bool isCriticalThread,
                                qvf::VeltraneProcessor& processor, const juce::String& path);

    //==============================================================================
    // What construction and prepare set, for inspection; the block functions never change these.
    const qvf::AudioStream& getInputStream() const noexcept { return inputStream; }
    const qvf::AudioStream& getOutputStream() const noexcept { return outputStream; }
    const ShiftLine& getShiftLine (int index) const noexcept { return index == 0 ? shiftLineA : shiftLineB; }
    const DelayLine& getDelayLine (int index) const noexcept { return index == 0 ? delayLineA : delayLineB; }
    const StereoDelay& getStereoDelay() const noexcept { return stereoDelay; }
    const DimensionExpander& getDimensionExpander() const noexcept { return dimensionExpander; }
    const qvf::ZeroedPageBuffer& getDelayStorage() const noexcept { return delayStorage; }
    const qvf::ModulatorClock& getLfoClock() const noexcept { return lfoClock; }
    const qvf::TempoSyncLfo& getLfo() const noexcept { return lfo; }
    const LfoShapeList& getShapeList() const noexcept { return *shapeList; }

    /** The longest block prepared for or seen so far (0 before either). */
    int getRoutedBufferLength() const noexcept { return chain.getRoutedBufferLength(); }

private:
    PanoWranglerStereoChain::InputRouting readInputRouting() const noexcept;
    void postLfoValue();

    // Where each unit's samples start in the delay storage: end to end, in the order the units are
    // declared below.
    static constexpr int shiftLineAStart = 0;
    static constexpr int shiftLineBStart = shiftLineAStart + ShiftLine::numStorageSamples;
    static constexpr int delayLineAStart = shiftLineBStart + ShiftLine::numStorageSamples;
    static constexpr int delayLineBStart = delayLineAStart + delayLineLength;
    static constexpr int stereoDelayStart = delayLineBStart + delayLineLength;
    static constexpr int dimensionExpanderStart = stereoDelayStart + StereoDelay::numStorageSamplesFor (stereoDelayLength);
    static constexpr int delayStorageLength = dimensionExpanderStart + DimensionExpander::numStorageSamples;

    PanoWranglerStereoChain chain;

    // Declared before the units that view it, so it is mapped before they are built and unmapped
    // after they are gone.
    qvf::ZeroedPageBuffer delayStorage { delayStorageLength };

    ShiftLine shiftLineA { delayStorage.getSamples() + shiftLineAStart },
        shiftLineB { delayStorage.getSamples() + shiftLineBStart };

    // The settings, followed on the audio thread's copy of "/current". Those not read by the block
    // function are bound all the same, so the state they name exists as the engine has it.
    qvf::ReadOnlyTreeProperty<int> fxSelection, modDestinationA, lfoShape;

    /** One cached property per input-routing setting, named after its InputRouting field. */
    struct InputRoutingProperties
    {
#define PANOWRANGLER_DECLARE_PROPERTY(id, storedName, field, type, initial, upgraded, upgradePosition) qvf::ReadOnlyTreeProperty<type> field;
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_DECLARE_PROPERTY)
#undef PANOWRANGLER_DECLARE_PROPERTY
    };

    InputRoutingProperties inputRouting;
    qvf::ReadOnlyTreeProperty<int> outputMode;
    qvf::ReadOnlyTreeProperty<bool> shiftLeftRightSwap, isUsingPanBeforeWidth;

    juce::SharedResourcePointer<LfoShapeList> shapeList;

    qvf::ModulatorClock lfoClock;
    qvf::TempoSyncLfo lfo { lfoClock };

    DelayLine delayLineA { delayStorage.getSamples() + delayLineAStart, delayLineLength },
        delayLineB { delayStorage.getSamples() + delayLineBStart, delayLineLength };
    StereoDelay stereoDelay { delayStorage.getSamples() + stereoDelayStart, stereoDelayLength };
    DimensionExpander dimensionExpander { delayStorage.getSamples() + dimensionExpanderStart };

    qvf::AudioStream inputStream { "input" };
    qvf::AudioStream outputStream { "output" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWrangler)
};
