#pragma once

#include "qvf_dsp/Modulator.h"
#include "qvf_dsp/TempoSyncPhasor.h"

namespace qvf
{
/** The tempo-synced wavetable LFO: a modulator whose output is its phasor's table, read one step
    further on every tick. The engine owns one, next to the clock it runs from.

    As constructed it outputs 0.0 from the "Null" table with its phase standing still. Built on the
    message thread; tick runs on the audio thread, never allocating or locking. */
class TempoSyncLfo : public Modulator,
                     public TempoSyncPhasor
{
public:
    explicit TempoSyncLfo (ModulatorClock& clockToRunFrom) noexcept : Modulator (clockToRunFrom) {}

    /** Advances the phase by its increment, then outputs the table at phase + offset. */
    void tick() noexcept override;
};
} // namespace qvf
