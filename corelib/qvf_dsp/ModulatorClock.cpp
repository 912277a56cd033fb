#include "qvf_dsp/ModulatorClock.h"

#include <juce_core/juce_core.h>

namespace qvf
{
void ModulatorClock::setRate (int newRate) noexcept
{
    jassert (newRate > 0); // a clock runs at some rate; the derived values divide by it

    if (newRate == rate)
        return;

    rate = newRate;
    recompute();
}

void ModulatorClock::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate <= 0.0 || newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;

    if (rate > 0)
        recompute();
}

void ModulatorClock::recompute() noexcept
{
    constexpr double fullCycle = 4294967295.0; // 2³² - 1: the 32-bit phase's whole range

    phaseIncrement = (double) rate * fullCycle / sampleRate;
    samplesPerMilliCycle = sampleRate / ((double) rate * 1000.0);
}
} // namespace qvf
