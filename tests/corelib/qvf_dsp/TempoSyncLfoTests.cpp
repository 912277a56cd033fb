// The wavetable LFO: its state as the engine builds it and what a tick reads from its table.
#include "qvf_dsp/LfoShapeList.h"
#include "qvf_dsp/TempoSyncLfo.h"

#include <gtest/gtest.h>

#include <cmath>

using qvf::ModulatorClock;
using qvf::TempoSyncLfo;

namespace
{
constexpr juce::uint32 pointStep = 1u << 21; // one table point of the 32-bit phase

struct TempoSyncLfoTest : public ::testing::Test
{
    // The table value a phase should read, worked out from the table's own points: the point the
    // top 11 bits pick, moved linearly towards the next by the remaining 21 bits.
    static double expectedAt (const LfoShapeList::Wavetable& table, juce::uint64 phase)
    {
        const auto x = (juce::uint32) phase;
        const auto* t = table.getSamples();
        const auto i = x / pointStep;
        const auto f = (double) (x % pointStep) / (double) pointStep;
        return (double) (float) (t[i] + (t[i + 1] - t[i]) * f);
    }

    ModulatorClock clock;
    TempoSyncLfo lfo { clock };
    juce::SharedResourcePointer<LfoShapeList> shapes;
};
} // namespace

TEST_F (TempoSyncLfoTest, asBuiltItStandsStillOnTheSilentNullTable)
{
    EXPECT_EQ (lfo.getOutput(), 0.0);
    EXPECT_EQ (lfo.getPhase(), 0u);
    EXPECT_EQ (lfo.getPhaseIncrement(), 0u);
    EXPECT_EQ (lfo.getPhaseOffset(), 0u);
    EXPECT_EQ (&lfo.getClock(), &clock);

    const auto& table = lfo.getWavetable();
    EXPECT_EQ (table.getName(), "Null");

    for (int i = 0; i < LfoShapeList::Wavetable::numPointsWithGuard; ++i)
        ASSERT_EQ (table.getSamples()[i], 0.0f) << i;
}

TEST_F (TempoSyncLfoTest, theNullTableOutputsZeroWhateverThePhase)
{
    lfo.setPhaseIncrement (0x9e3779b9u);
    lfo.setPhaseOffset (0x7f4a7c15u);

    for (int tick = 0; tick < 4096; ++tick)
    {
        lfo.tick();
        ASSERT_EQ (lfo.getOutput(), 0.0) << "tick " << tick;
    }

    EXPECT_NE (lfo.getPhase(), 0u); // it did move
}

TEST_F (TempoSyncLfoTest, oneStepPerTableIncrementWalksTheSinePointByPoint)
{
    lfo.setWavetable (shapes->getShape (0));
    lfo.setPhaseIncrement (pointStep);

    // Twice round the cycle: the phase wraps by itself.
    for (int k = 1; k <= 2 * 2048; ++k)
    {
        lfo.tick();
        ASSERT_NEAR (lfo.getOutput(), std::sin (juce::MathConstants<double>::twoPi * k / 2048.0), 1e-7) << "tick " << k;
    }

    EXPECT_EQ (lfo.getPhase(), 0u);
}

TEST_F (TempoSyncLfoTest, aTickReadsTheTableAtPhasePlusOffsetBetweenPoints)
{
    struct Case
    {
        const char* what;
        juce::uint32 offset, increment;
        int ticks;
        juce::uint64 readAt; // phase + offset after the ticks, before wrapping
    };

    const Case cases[] = {
        { "half way between points 0 and 1", 0, pointStep / 2, 1, pointStep / 2 },
        { "three quarters from point 5 to 6", 5 * pointStep, pointStep / 4, 3, 5 * pointStep + 3 * pointStep / 4 },
        { "the offset alone, on point 512", 512 * pointStep, 0, 1, 512 * pointStep },
        { "the phase wraps past 2^32", 0, 0x80000000u + pointStep, 2, 2 * pointStep },
        { "phase plus offset wraps past 2^32", 0xc0000000u, 0x60000000u, 1, 0x120000000ull },
        { "the last point, towards the guard", 0xffffffffu, 0, 1, 0xffffffffu },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The square's jumps make any misread point stand out.
        ModulatorClock freshClock;
        TempoSyncLfo freshLfo { freshClock };
        const auto& square = shapes->getShape (1);
        freshLfo.setWavetable (square);
        freshLfo.setPhaseOffset (c.offset);
        freshLfo.setPhaseIncrement (c.increment);

        for (int tick = 0; tick < c.ticks; ++tick)
            freshLfo.tick();

        EXPECT_EQ (freshLfo.getPhase(), (juce::uint32) (juce::uint64 (c.increment) * (juce::uint64) c.ticks));
        EXPECT_NEAR (freshLfo.getOutput(), expectedAt (square, c.readAt), 1e-7);
    }
}

TEST_F (TempoSyncLfoTest, theLastPhaseReadsPoint2047AndTheGuardGivingAlmostPointZero)
{
    for (int shape = 0; shape < shapes->size(); ++shape)
    {
        const auto& table = shapes->getShape (shape);
        SCOPED_TRACE (table.getName());

        lfo.setWavetable (table);
        lfo.setPhaseOffset (0xffffffffu);
        lfo.tick();

        // 2^-21 of the way short of the guard point, which equals point 0.
        const auto* t = table.getSamples();
        EXPECT_NEAR (lfo.getOutput(), t[0], std::abs (t[0] - t[2047]) * 1e-6 + 1e-7);
    }
}
