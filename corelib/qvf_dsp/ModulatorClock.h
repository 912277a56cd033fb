#pragma once

namespace qvf
{
/** The rate record a modulator runs from: a rate in cycles per second and what follows from it at
    the current sample rate. Owned by the engine beside the modulators that point to it.

    Constructed (rate -1, sample rate 44 100, nothing derived yet) on the message thread; the engine
    sets the rate once at construction and refreshes the sample rate from the audio thread. */
class ModulatorClock
{
public:
    static constexpr double initialSampleRate = 44100.0;

    ModulatorClock() = default;

    /** Any thread that owns the clock. Stores a new rate and recomputes the derived values; the
        same rate again changes nothing. The rate is positive. */
    void setRate (int newRate) noexcept;

    /** Audio thread, once per block: follows the processor's sample rate, recomputing the derived
        values when it differs from the stored one. A rate that is not positive (a processor not yet
        prepared) is ignored: the clock keeps the last real one. Never allocates or locks. */
    void setSampleRate (double newSampleRate) noexcept;

    int getRate() const noexcept { return rate; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** rate · (2³² - 1) / sample rate: the per-sample step of a 32-bit phase making one cycle per
        1/rate seconds. 0 until a rate is set. */
    double getPhaseIncrement() const noexcept { return phaseIncrement; }

    /** sample rate / (rate · 1000): the samples in a thousandth of a cycle. 0 until a rate is set. */
    double getSamplesPerMilliCycle() const noexcept { return samplesPerMilliCycle; }

private:
    void recompute() noexcept;

    int rate = -1;
    double phaseIncrement = 0.0;
    double sampleRate = initialSampleRate;
    double samplesPerMilliCycle = 0.0;
};
} // namespace qvf
