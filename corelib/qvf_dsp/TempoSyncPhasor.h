#pragma once

#include "qvf_dsp/FastWavetable.h"

namespace qvf
{
/** A 32-bit phase accumulator that reads a wavetable: the full 32-bit range is one cycle, so the
    phase wraps by plain unsigned overflow. An offset shifts where the table is read without
    touching the running phase.

    As constructed it stands still (increment 0, phase 0, offset 0) on the silent "Null" table.
    Set up on the message thread before the audio thread runs it; advance and read are real-time
    safe. The wavetable must outlive the phasor or be replaced first. */
class TempoSyncPhasor
{
public:
    using Wavetable = FastWavetable<2048>;

    TempoSyncPhasor() noexcept = default;

    void setPhaseIncrement (juce::uint32 newIncrement) noexcept { phaseIncrement = newIncrement; }
    juce::uint32 getPhaseIncrement() const noexcept { return phaseIncrement; }

    void setPhaseOffset (juce::uint32 newOffset) noexcept { phaseOffset = newOffset; }
    juce::uint32 getPhaseOffset() const noexcept { return phaseOffset; }

    juce::uint32 getPhase() const noexcept { return phase; }

    void setWavetable (const Wavetable& newTable) noexcept { table = &newTable; }
    const Wavetable& getWavetable() const noexcept { return *table; }

protected:
    /** One step: phase = phase + increment, modulo 2³². */
    void advance() noexcept { phase += phaseIncrement; }

    /** The table at phase + offset (modulo 2³²). */
    float read() const noexcept { return table->interpolate (phase + phaseOffset); }

private:
    juce::uint32 phaseIncrement = 0;
    juce::uint32 phase = 0;
    juce::uint32 phaseOffset = 0;
    const Wavetable* table = &Wavetable::getNull();
};
} // namespace qvf
