// The LFO clock: its state as the engine builds it, and what follows from rate and sample rate.
#include "qvf_dsp/ModulatorClock.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using qvf::ModulatorClock;

TEST (ModulatorClockTest, startsAtRateMinusOneAnd44100WithNothingDerived)
{
    const ModulatorClock clock;

    EXPECT_EQ (clock.getRate(), -1);
    EXPECT_EQ (clock.getSampleRate(), 44100.0);
    EXPECT_EQ (clock.getPhaseIncrement(), 0.0);
    EXPECT_EQ (clock.getSamplesPerMilliCycle(), 0.0);
}

TEST (ModulatorClockTest, rateAndSampleRateGiveIncrementAndSamplesPerMilliCycle)
{
    struct Case
    {
        int rate;
        double sampleRate;
        double increment;            // rate · (2³² - 1) / sample rate
        double samplesPerMilliCycle; // sample rate / (rate · 1000)
    };

    const Case cases[] = {
        { 8, 44100.0, 779132.3891156462, 5.5125 }, // as the engine sets it up
        { 8, 48000.0, 715827.8825, 6.0 },
        { 8, 96000.0, 357913.94125, 12.0 },
        { 1, 22050.0, 194783.09727891156, 22.05 },
        { 20, 192000.0, 447392.4265625, 9.6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " at " + juce::String (c.sampleRate));

        // Both orders: rate first (as the engine's constructor) and sample rate first.
        ModulatorClock rateFirst;
        rateFirst.setRate (c.rate);
        rateFirst.setSampleRate (c.sampleRate);

        ModulatorClock sampleRateFirst;
        sampleRateFirst.setSampleRate (c.sampleRate);
        sampleRateFirst.setRate (c.rate);

        for (const auto* clock : { &rateFirst, &sampleRateFirst })
        {
            EXPECT_EQ (clock->getRate(), c.rate);
            EXPECT_EQ (clock->getSampleRate(), c.sampleRate);
            EXPECT_NEAR (clock->getPhaseIncrement(), c.increment, 1e-9 * c.increment);
            EXPECT_NEAR (clock->getSamplesPerMilliCycle(), c.samplesPerMilliCycle, 1e-12);
        }
    }
}

TEST (ModulatorClockTest, aSampleRateThatIsNotPositiveIsIgnored)
{
    ModulatorClock clock;
    clock.setRate (8);
    clock.setSampleRate (48000.0);

    for (const auto rate : { 0.0, -44100.0 })
    {
        clock.setSampleRate (rate);

        EXPECT_EQ (clock.getSampleRate(), 48000.0);
        EXPECT_DOUBLE_EQ (clock.getPhaseIncrement(), 715827.8825);
        EXPECT_DOUBLE_EQ (clock.getSamplesPerMilliCycle(), 6.0);
    }
}
