#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
/** The recurrence as the design writes it, one sample at a time. */
float literalStep (float value, float target)
{
    return 0.99f * value + 0.00999999f * target;
}

TEST (ParameterSmoother, EntriesStartAtTheirInitialValueSoTheFirstBlockDoesNotRamp)
{
    std::array<std::atomic<float>, 2> targets;
    targets[0] = 2.5f;
    targets[1] = -0.25f;
    qvf::ParameterSmoother smoother;
    smoother.addEntry (nullptr, &targets[0], 2.5f);
    smoother.addEntry (nullptr, &targets[1], -0.25f);

    ASSERT_EQ (smoother.getNumEntries(), 2);
    EXPECT_EQ (smoother.getEntry (0).value, 2.5f);
    EXPECT_EQ (smoother.getValue (0), 2.5f);
    EXPECT_EQ (smoother.getValue (1), -0.25f);
    EXPECT_EQ (smoother.getEntry (1).target, &targets[1]);

    float first[16], second[16];
    float* const values[] = { first, second };
    EXPECT_EQ (smoother.advanceBlock (values, 16), 0) << "values at their targets do not move";
    EXPECT_EQ (smoother.getValue (0), 2.5f);
}

TEST (ParameterSmoother, AdvanceFollowsTheRecurrenceForEveryEntryAndReadsTargetsAsTheyChange)
{
    std::array<std::atomic<float>, 3> targets;
    qvf::ParameterSmoother smoother;
    const float starts[] = { 1.0f, 0.0f, -1.0f };

    for (size_t i = 0; i < 3; ++i)
    {
        targets[i] = 0.0f;
        smoother.addEntry (nullptr, &targets[i], starts[i]);
    }

    std::array<float, 3> expected { starts[0], starts[1], starts[2] };
    const float targetSequence[] = { 3.0f, -1.0f, 0.5f, 0.5f, 2.0f };

    for (int sample = 0; sample < 2000; ++sample)
    {
        for (size_t i = 0; i < 3; ++i)
            targets[i] = targetSequence[(size_t) (sample / 400 + (int) i) % 5];

        smoother.advance();

        for (size_t i = 0; i < 3; ++i)
        {
            expected[i] = literalStep (expected[i], targets[i]);
            ASSERT_EQ (smoother.getValue ((int) i), expected[i]) << "entry " << i << ", sample " << sample;
        }
    }
}

TEST (ParameterSmoother, AdvanceBlockMatchesSampleBySampleAdvanceAndWritesNothingForValuesAtRest)
{
    struct Move
    {
        float start, target;
    };

    struct Case
    {
        const char* name;
        std::vector<Move> entries;
        int numSamples;
    };

    const Case cases[] = {
        { "held", { { 1.0f, 1.0f } }, 64 },
        { "moving throughout", { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f } }, 64 },
        { "three coming to rest at different times", { { 0.0f, 1.0f }, { 2.0f, 1.5f }, { -1.0f, 0.5f } }, 5000 },
        { "a long tail into the smallest numbers", { { 1.0f, 0.0f }, { 3.0f, 0.0f } }, 12000 },
        // Entries go in groups of four; a group at rest must still fill its arrays when another moves.
        { "first group at rest, second moving", { { 1, 1 }, { 2, 2 }, { 0, 0 }, { 3, 3 }, { 0, 2 }, { 1, 1 } }, 3000 },
        { "first group moving, second at rest", { { 0, 3 }, { 2, 2 }, { 0, 0 }, { 3, 3 }, { 0.2f, 0.2f } }, 300 },
        { "both groups at rest", { { 0, 0 }, { 2, 2 }, { 1, 1 }, { 3, 3 }, { 0.2f, 0.2f } }, 300 },
        { "a single sample", { { 0.3f, 0.7f }, { 0.3f, 0.3f } }, 1 },
        { "no samples", { { 0.5f, -0.75f } }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto numEntries = c.entries.size();
        std::vector<std::atomic<float>> targets (numEntries);
        qvf::ParameterSmoother block, perSample;

        for (size_t e = 0; e < numEntries; ++e)
        {
            targets[e] = c.entries[e].target;
            block.addEntry (nullptr, &targets[e], c.entries[e].start);
            perSample.addEntry (nullptr, &targets[e], c.entries[e].start);
        }

        // One spare slot per array shows that nothing is written past the reported length.
        std::vector<std::vector<float>> values (numEntries, std::vector<float> ((size_t) c.numSamples + 1,
                                                                                std::numeric_limits<float>::quiet_NaN()));
        std::vector<float*> pointers;
        for (auto& v : values)
            pointers.push_back (v.data());

        const int moving = block.advanceBlock (pointers.data(), c.numSamples);
        ASSERT_TRUE (moving == 0 || moving == c.numSamples) << moving;

        for (int n = 0; n < c.numSamples; ++n)
        {
            perSample.advance();

            for (size_t e = 0; e < numEntries; ++e)
            {
                const float expected = perSample.getValue ((int) e);

                if (n < moving)
                    ASSERT_EQ (values[e][(size_t) n], expected) << "entry " << e << ", sample " << n;
                else
                    ASSERT_EQ (block.getValue ((int) e), expected) << "entry " << e << ", sample " << n << " at rest";
            }
        }

        for (size_t e = 0; e < numEntries; ++e)
        {
            EXPECT_TRUE (std::isnan (values[e][(size_t) moving])) << "entry " << e;
            EXPECT_EQ (block.getValue ((int) e), perSample.getValue ((int) e));
            EXPECT_EQ (block.getEntry ((int) e).value, block.getEntry ((int) e).valueCopy);
        }

        float spare[1];
        float* const spares[] = { spare, spare, spare, spare, spare, spare };
        EXPECT_EQ (block.advanceBlock (spares, 0), 0);
    }
}

TEST (ParameterSmoother, AStepReachesSixtyThreePercentAfterAHundredSamplesAndNinetyNineAfterFourHundredFiftyNine)
{
    std::atomic<float> target { 2.0f };
    qvf::ParameterSmoother smoother;
    smoother.addEntry (nullptr, &target, 0.0f);
    std::vector<float> values (459);
    float* const pointers[] = { values.data() };
    smoother.advanceBlock (pointers, 459);

    EXPECT_NEAR (values[99] / 2.0f, 0.634f, 0.002f);
    EXPECT_NEAR (values[458] / 2.0f, 0.990f, 0.0005f);
}

TEST (ParameterSmoother, SettlesAFewMillionthsShortOfItsTarget)
{
    for (float targetValue : { 1.0f, -1.0f, 3.0f, 0.5f })
    {
        SCOPED_TRACE (targetValue);
        std::atomic<float> target { targetValue };
        qvf::ParameterSmoother smoother;
        smoother.addEntry (nullptr, &target, 0.0f);
        std::vector<float> values (10000);
        float* const pointers[] = { values.data() };

        ASSERT_EQ (smoother.advanceBlock (pointers, 10000), 10000);
        const float shortfall = (targetValue - smoother.getValue (0)) / targetValue;

        EXPECT_EQ (smoother.advanceBlock (pointers, 10000), 0) << "the value has come to rest";
        EXPECT_GT (shortfall, 0.0f);
        EXPECT_LT (shortfall, 5.0e-6f);
    }
}

TEST (ParameterSmoother, SampleCounterCountsTheCurrentBlock)
{
    qvf::ParameterSmoother smoother;
    smoother.resetSampleCounter();
    smoother.addToSampleCounter (512);
    EXPECT_EQ (smoother.getSampleCounter(), 512);
    smoother.resetSampleCounter();
    smoother.addToSampleCounter (64);
    EXPECT_EQ (smoother.getSampleCounter(), 64);
}
} // namespace
