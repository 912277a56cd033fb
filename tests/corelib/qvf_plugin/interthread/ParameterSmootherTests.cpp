#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
/** The smoother's recurrence written out, one sample at a time, in double precision. */
double preciseStep (double value, float target)
{
    return 0.99 * value + 0.00999999 * (double) target;
}

/** A smoother over its own targets, with room for one run per entry. */
struct Rig
{
    explicit Rig (std::vector<float> starts)
        : targets (starts.size()),
          offsets (starts.size()),
          runs (starts.size())
    {
        for (size_t e = 0; e < starts.size(); ++e)
        {
            targets[e] = starts[e];
            smoother.addEntry (nullptr, &targets[e], starts[e]);
            runs[e].offsets = offsets[e].data();
        }
    }

    bool advance (int numSamples) { return smoother.advanceRun (runs.data(), numSamples); }

    /** Entry e's value at sample n of the last run that moved. */
    double valueAt (size_t e, int n) const { return runs[e].settlingPoint + (double) offsets[e][(size_t) n]; }

    std::vector<std::atomic<float>> targets;
    std::vector<std::array<float, (size_t) qvf::ParameterSmoother::maxRunLength>> offsets;
    std::vector<qvf::ParameterSmoother::Run> runs;
    qvf::ParameterSmoother smoother;
};

TEST (ParameterSmoother, entriesStartAtTheirInitialValueSoTheFirstBlockDoesNotRamp)
{
    Rig rig ({ 2.5f, -0.25f, 1.0f, -1.0f, 0.0f, 3.0f });

    ASSERT_EQ (rig.smoother.getNumEntries(), 6);
    EXPECT_EQ (rig.smoother.getEntry (1).target, &rig.targets[1]);

    for (int run = 0; run < 100; ++run)
        EXPECT_FALSE (rig.advance (64)) << "values at their targets do not move";

    for (size_t e = 0; e < rig.targets.size(); ++e)
    {
        const float start = rig.targets[e];
        EXPECT_EQ (rig.smoother.getValue ((int) e), start);
        EXPECT_EQ (rig.smoother.getEntry ((int) e).value, start);
        EXPECT_EQ (rig.smoother.getSettlingPoint ((int) e), (double) start);
    }
}

TEST (ParameterSmoother, runsFollowTheRecurrenceInDoublePrecisionAndReadTargetsAsTheyChange)
{
    // Runs of every length, targets changing between them, values crossing their whole range.
    Rig rig ({ 1.0f, 0.0f, -1.0f });
    const float targetSequence[] = { 3.0f, -1.0f, 0.5f, 0.5f, 2.0f, -0.999f };
    std::array<double, 3> expected { 1.0, 0.0, -1.0 };
    double worst = 0.0;
    int sample = 0;

    for (int run = 0; sample < 6000; ++run)
    {
        for (size_t e = 0; e < 3; ++e)
            rig.targets[e] = targetSequence[(size_t) (sample / 400 + (int) e) % std::size (targetSequence)];

        const int length = 1 + (run * 37) % qvf::ParameterSmoother::maxRunLength;
        ASSERT_TRUE (rig.advance (length)) << "sample " << sample;

        for (int n = 0; n < length; ++n)
            for (size_t e = 0; e < 3; ++e)
            {
                expected[e] = preciseStep (expected[e], rig.targets[e]);
                const double error = std::abs (rig.valueAt (e, n) - expected[e]);
                worst = std::max (worst, error);
                ASSERT_LT (error, 5.0e-7) << "entry " << e << ", sample " << sample + n;
            }

        for (size_t e = 0; e < 3; ++e)
            ASSERT_NEAR (rig.smoother.getValue ((int) e), expected[e], 5.0e-7) << "entry " << e;

        sample += length;
    }

    RecordProperty ("worstError", std::to_string (worst));
}

TEST (ParameterSmoother, aMovingValueComesToRestAtItsSettlingPointAndStaysThere)
{
    for (const float targetValue : { 1.0f, -1.0f, 3.0f, 0.5f, 0.0f })
    {
        SCOPED_TRACE (targetValue);
        Rig rig ({ 0.25f, 2.0f });
        rig.targets[0] = targetValue;
        double expected = 0.25;
        int samples = 0;

        while (rig.advance (64))
        {
            for (int n = 0; n < 64; ++n)
                expected = preciseStep (expected, targetValue);

            samples += 64;
            ASSERT_LT (samples, 10000) << "never comes to rest";
            EXPECT_EQ (rig.offsets[1][63], 0.0f) << "an entry at rest has no offsets";
        }

        // At rest once indistinguishable from where the recurrence heads: a few millionths short.
        const double settlingPoint = rig.smoother.getSettlingPoint (0);
        EXPECT_NEAR (settlingPoint, 0.999999 * targetValue, 1.0e-12);
        EXPECT_NEAR (expected, settlingPoint, 1.0e-11);
        EXPECT_EQ (rig.smoother.getValue (0), (float) settlingPoint);
        EXPECT_EQ (rig.smoother.getValue (1), 2.0f);

        // The same target read again changes nothing; a new one sets it moving from there.
        EXPECT_FALSE (rig.advance (64));
        rig.targets[0] = targetValue + 0.5f;
        ASSERT_TRUE (rig.advance (1));
        EXPECT_NEAR (rig.valueAt (0, 0), preciseStep (settlingPoint, targetValue + 0.5f), 1.0e-7);
    }
}

TEST (ParameterSmoother, aValueTheSinglePrecisionStepLeavesWhereItIsStaysExactly)
{
    // Restored at the end of a range and held there: the recurrence's own step does not move it,
    // so the value stays exactly at the end (and what the engine derives from it, exactly 0).
    Rig rig ({ 1.0f, 0.3f });
    rig.targets[1] = 0.7f;

    ASSERT_TRUE (rig.advance (64));
    EXPECT_EQ (rig.offsets[0][0], 0.0f);
    EXPECT_EQ (rig.runs[0].settlingPoint, 1.0);

    // A new target within a step's rounding of the value leaves it at rest as well.
    const float nearby = std::nextafter (1.0f, 2.0f);
    rig.targets[0] = nearby;
    rig.targets[1] = 0.3f;
    ASSERT_TRUE (rig.advance (64));
    EXPECT_EQ (rig.offsets[0][63], 0.0f);
    EXPECT_EQ (rig.smoother.getValue (0), 1.0f);
}

TEST (ParameterSmoother, aStepReachesSixtyThreePercentAfterAHundredSamplesAndNinetyNineAfterFourHundredFiftyNine)
{
    Rig rig ({ 0.0f });
    rig.targets[0] = 2.0f;
    std::vector<double> values;

    while (values.size() < 459)
    {
        const int length = std::min (qvf::ParameterSmoother::maxRunLength, 459 - (int) values.size());
        ASSERT_TRUE (rig.advance (length));

        for (int n = 0; n < length; ++n)
            values.push_back (rig.valueAt (0, n));
    }

    EXPECT_NEAR (values[99] / 2.0, 0.634, 0.002);
    EXPECT_NEAR (values[458] / 2.0, 0.990, 0.0005);
}

TEST (ParameterSmoother, sampleCounterCountsTheCurrentBlock)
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
