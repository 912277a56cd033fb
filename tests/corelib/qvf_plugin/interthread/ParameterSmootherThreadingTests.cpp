#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
// A host thread raises every target step by step while the audio thread smooths. Since the targets
// only ever rise and the values start below them, every smoothed value the audio thread produces
// must be at least the one before: a torn, stale-after-fresh or otherwise out-of-order read of a
// target would show as a step back.
TEST (ParameterSmootherThreading, targetsRaisedOnAHostThreadAreSmoothedInOrder)
{
    constexpr int numSteps = 20000;
    constexpr float finalTarget = 2.0f;
    std::array<std::atomic<float>, 3> targets;
    qvf::ParameterSmoother smoother;

    for (auto& target : targets)
    {
        target.store (0.0f);
        smoother.addEntry (nullptr, &target, 0.0f);
    }

    std::atomic<bool> hostDone { false };
    std::thread host ([&]
                      {
        for (int step = 1; step <= numSteps; ++step)
            for (auto& target : targets)
                target.store (finalTarget * (float) step / (float) numSteps, std::memory_order_relaxed);

        hostDone.store (true, std::memory_order_release); });

    std::array<std::array<float, (size_t) qvf::ParameterSmoother::maxRunLength>, 3> offsets {};
    std::array<qvf::ParameterSmoother::Run, 3> runs {};
    std::array<double, 3> previous {};

    for (size_t entry = 0; entry < 3; ++entry)
        runs[entry].offsets = offsets[entry].data();

    bool inOrder = true;
    int blocksAfterHost = 0;

    // Run until the host has finished and the values have come to rest on the final targets.
    while (blocksAfterHost < 100000)
    {
        // Read before the run, so that a run which finds every value at rest has seen the final
        // targets (the host stores them before it says it is done).
        const bool hostWasDone = hostDone.load (std::memory_order_acquire);

        if (hostWasDone)
            ++blocksAfterHost;

        const bool moving = smoother.advanceRun (runs.data(), qvf::ParameterSmoother::maxRunLength);

        if (! moving && hostWasDone)
            break;

        for (size_t entry = 0; entry < 3 && moving; ++entry)
            for (size_t n = 0; n < offsets[entry].size(); ++n)
            {
                const double value = runs[entry].settlingPoint + (double) offsets[entry][n];
                inOrder = inOrder && value >= previous[entry];
                previous[entry] = value;
            }
    }

    host.join();

    EXPECT_TRUE (inOrder);

    for (int entry = 0; entry < 3; ++entry)
    {
        EXPECT_LT (smoother.getValue (entry), finalTarget);
        EXPECT_NEAR (smoother.getValue (entry), finalTarget, 2.0e-5f);
    }
}
} // namespace
