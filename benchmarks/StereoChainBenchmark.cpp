// The stereo chain's block cost next to a plain copy of the same stereo buffers (the whole work
// of a gain-of-one effect), for 48 kHz block sizes of 64, 512 and 4096 samples. "per_sample" is
// the time per stereo sample (one left and one right value).
//
// Blocks run in place on the host buffer, as the engine runs them, so the signal passes through
// the chain again on every iteration; denormals are flushed, as on the audio thread, so a signal
// that fades away costs the same as a loud one.
#include "panowrangler/dsp/PanoWranglerStereoChain.h"
#include "qvf_plugin/interthread/ParameterSmoother.h"

#include "panowrangler/dsp/StereoChainModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>

namespace
{
struct Targets
{
    float width, rotation, pan;
};

class Rig
{
public:
    Rig (int numSamples, Targets start)
        : source (2, numSamples),
          host (2, numSamples)
    {
        juce::Random random (1);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < numSamples; ++n)
                source.setSample (channel, n, random.nextFloat() * 2.0f - 1.0f);

        host.makeCopyOf (source);
        setTargets (start);

        for (size_t i = 0; i < 3; ++i)
            smoother.addEntry (nullptr, &targets[i], targets[i].load());

        chain.prepare (numSamples);
    }

    void setTargets (Targets t)
    {
        targets[0].store (t.width, std::memory_order_relaxed);
        targets[1].store (t.rotation, std::memory_order_relaxed);
        targets[2].store (t.pan, std::memory_order_relaxed);
    }

    void copyBlock()
    {
        const int n = source.getNumSamples();
        juce::FloatVectorOperations::copy (host.getWritePointer (0), source.getReadPointer (0), n);
        juce::FloatVectorOperations::copy (host.getWritePointer (1), source.getReadPointer (1), n);
    }

    /** The engine's block, minus its taps, on the given input (the host buffer itself, or a buffer
        that keeps the source signal). */
    void chainBlock (const juce::AudioBuffer<float>& input, const PanoWranglerStereoChain::InputRouting& routing,
                     int outputMode)
    {
        const auto& routed = chain.routeInput (input, routing, 2);
        chain.applyStereoMatrix (routed, host, smoother);
        PanoWranglerStereoChain::applyOutputMode (host, outputMode);
    }

    juce::AudioBuffer<float> source, host;
    std::array<std::atomic<float>, 3> targets;
    qvf::ParameterSmoother smoother;
    PanoWranglerStereoChain chain;
};

void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter ((double) state.range (0),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

void BM_PlainCopy (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Rig rig ((int) state.range (0), { 1.0f, 0.0f, 0.0f });

    for (auto _ : state)
    {
        rig.copyBlock();
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

/** A new instance's settings (input routing that leaves the input as it is, stereo output),
    parameters at rest. */
void BM_ChainAtRest (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Rig rig ((int) state.range (0), { 1.0f, 0.0f, 0.0f });

    for (auto _ : state)
    {
        rig.chainBlock (rig.host, {}, 0);
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

/** Routing on (mid-side with a phase flip) and the mono output mode, parameters at rest. The
    routing reads a buffer that keeps the source signal, since mid-side doubles the level. */
void BM_ChainRoutedMonoOutput (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Rig rig ((int) state.range (0), { 2.4f, 0.3f, -0.2f });
    PanoWranglerStereoChain::InputRouting routing;
    routing.enabled = true;
    routing.mode = PanoWranglerStoreIds::midSideRouting;
    routing.channelRightPhase = true;

    for (auto _ : state)
    {
        rig.chainBlock (rig.source, routing, PanoWranglerStoreIds::monoOutput);
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

/** The chain while its targets jump between two settings every block, from the first block on. */
void runWithJumpingTargets (benchmark::State& state, Targets start, Targets one, Targets other)
{
    juce::ScopedNoDenormals noDenormals;
    Rig rig ((int) state.range (0), start);
    bool flip = false;

    for (auto _ : state)
    {
        flip = ! flip;
        rig.setTargets (flip ? one : other);
        rig.chainBlock (rig.host, {}, 0);
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

/** One parameter automated: the width target jumps every block, so the width moves throughout. */
void BM_ChainWidthAutomated (benchmark::State& state)
{
    runWithJumpingTargets (state, { 1.0f, 0.2f, -0.1f }, { 0.95f, 0.2f, -0.1f }, { 0.5f, 0.2f, -0.1f });
}

/** All three targets jump every block, so all three parameters move throughout. */
void BM_ChainAllAutomated (benchmark::State& state)
{
    runWithJumpingTargets (state, { 1.0f, 0.0f, 0.0f }, { 0.95f, 0.5f, 0.3f }, { 0.5f, -0.5f, -0.3f });
}

/** For scale: the tests' model, which is the arithmetic written out one sample at a time. */
void BM_LiteralPerSampleLoop (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Rig rig ((int) state.range (0), { 1.0f, 0.0f, 0.0f });
    std::vector<float> left (rig.source.getReadPointer (0), rig.source.getReadPointer (0) + state.range (0));
    std::vector<float> right (rig.source.getReadPointer (1), rig.source.getReadPointer (1) + state.range (0));
    panowrangler::test::StereoChainModel model;
    // Settings the compiler cannot see through, as the engine's come from the store and the host.
    const panowrangler::test::StereoChainModel::Targets targets { rig.targets[0].load(), rig.targets[1].load(),
                                                                  rig.targets[2].load() };
    panowrangler::test::StereoChainModel::Routing routing;
    benchmark::DoNotOptimize (&routing);
    benchmark::DoNotOptimize (&model);

    for (auto _ : state)
    {
        model.process (left, right, routing, 2, 0, targets);
        benchmark::ClobberMemory();
    }

    reportPerSample (state);
}

// Block sizes common at 48 kHz; nothing in the chain depends on the rate.
#define QVF_BLOCK_SIZES ->Arg (64)->Arg (512)->Arg (4096)

BENCHMARK (BM_PlainCopy)
QVF_BLOCK_SIZES;
BENCHMARK (BM_ChainAtRest)
QVF_BLOCK_SIZES;
BENCHMARK (BM_ChainRoutedMonoOutput)
QVF_BLOCK_SIZES;
BENCHMARK (BM_ChainWidthAutomated)
QVF_BLOCK_SIZES;
BENCHMARK (BM_ChainAllAutomated)
QVF_BLOCK_SIZES;
BENCHMARK (BM_LiteralPerSampleLoop)
QVF_BLOCK_SIZES;
} // namespace
