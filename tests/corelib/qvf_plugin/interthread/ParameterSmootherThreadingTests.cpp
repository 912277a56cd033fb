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
TEST (ParameterSmootherThreading, TargetsRaisedOnAHostThreadAreSmoothedInOrder)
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

        hostDone.store (true, std::memory_order_release);
    });

    std::array<std::array<float, 64>, 3> block {};
    float* const values[] = { block[0].data(), block[1].data(), block[2].data() };
    std::array<float, 3> previous {};
    bool inOrder = true;
    int blocksAfterHost = 0;

    // Run until the host has finished and the values have come to rest on the final targets.
    while (blocksAfterHost < 100000)
    {
        if (hostDone.load (std::memory_order_acquire))
            ++blocksAfterHost;

        const int written = smoother.advanceBlock (values, 64);

        if (written == 0 && hostDone.load (std::memory_order_acquire))
            break;

        for (size_t entry = 0; entry < 3; ++entry)
            for (int n = 0; n < written; ++n)
            {
                inOrder = inOrder && block[entry][(size_t) n] >= previous[entry];
                previous[entry] = block[entry][(size_t) n];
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
