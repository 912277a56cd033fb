#pragma once

#include "qvf_dsp/ModulatorClock.h"

#include <juce_core/juce_core.h>

namespace qvf
{
/** The interface of a modulation source: something ticked once per sample that offers one output
    value. It runs from a clock that its owner keeps alive for the modulator's whole life.

    Constructed on the message thread; trigger, tick and release run on the audio thread and must
    not allocate or lock. */
class Modulator
{
public:
    explicit Modulator (ModulatorClock& clockToRunFrom) noexcept : clock (&clockToRunFrom) {}
    virtual ~Modulator() = default;

    /** Audio thread: a note began. Sources that follow notes restart here; free-running ones ignore
        it. */
    virtual void trigger() noexcept {}

    /** Audio thread: advances the source by one sample and updates its output. */
    virtual void tick() noexcept = 0;

    /** Audio thread: a note ended. Sources that follow notes begin to fade here; free-running ones
        ignore it. */
    virtual void release() noexcept {}

    /** The current output; 0 until the source has been ticked. */
    double getOutput() const noexcept { return output; }

    ModulatorClock& getClock() const noexcept { return *clock; }

protected:
    ModulatorClock* clock;
    double output = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE (Modulator)
};
} // namespace qvf
