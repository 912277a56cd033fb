#pragma once

#include "qvf_plugin/common/VeltraneProcessorInit.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qvf
{
/** The audio engine behind a VeltraneProcessor. The processor does no signal processing itself:
    it asks the product's factory for one engine at the end of its construction, owns it, and
    forwards every audio callback to it after running the records queued for the audio thread.

    Threads: constructed and destroyed on the message thread (inside the processor's construction
    and teardown); processBlock and processBlockBypassed run on the audio thread and must not lock,
    block or allocate; prepareToPlay runs on the thread the host uses to set up processing, never
    during a block.
*/
class VeltraneSubProcessor
{
public:
    /** Keeps a copy of the processor's pointers; they stay valid for the engine's whole life. */
    explicit VeltraneSubProcessor (const VeltraneProcessorInit& initToUse) : init (initToUse) {}

    virtual ~VeltraneSubProcessor() = default;

    /** Audio thread: processes the block in place. The MIDI buffer is the host's. */
    virtual void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    /** Audio thread: the block while the host bypasses the plug-in. */
    virtual void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;

    /** Called by the processor's prepareToPlay, after it has stored the sample rate. Does nothing
        unless overridden. */
    virtual void prepareToPlay (double /*sampleRate*/, int /*maximumBlockSize*/) {}

protected:
    const VeltraneProcessorInit init;

private:
    JUCE_DECLARE_NON_COPYABLE (VeltraneSubProcessor)
};
} // namespace qvf
