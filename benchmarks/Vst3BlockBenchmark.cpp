// The product's block cost as a host sees it: the built VST3 bundle loaded through JUCE's VST3
// hosting, next to a stereo gain effect (benchmarks/reference) hosted the same way. The goal is a
// block at most twice the reference's at 512 and 4096 samples, at rest and with every parameter
// automated; each PanoWrangler benchmark's "ratio" counter is that quotient, with the reference
// timed in the same run over the same number of blocks, automated when the product is. "per_sample"
// is the time per stereo sample (one left and one right value).
//
// As in a host, the blocks run on an audio thread of their own, in place on one stereo buffer of
// noise at 48 kHz, while the main thread runs the message loop (prepares, the plug-ins' timers,
// the host's parameter dispatch). Parameter values are set from the audio thread, as host
// automation is, so they reach the plug-in inside its process call. The product runs with its
// parameters at their defaults, held at other values (the engine at rest away from identity), and
// automated: the host sets every parameter of the plug-in before every block, each to the other
// end of its automation, so the smoothing never comes to rest. The reference's gain then jumps
// the same way, and it ramps across every block.
#include "HostThreads.h"
#include "support/HostedBundle.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// Blocks run in place, so a width above one grows the signal a little on every pass; refilling the
// buffer from the noise every so many blocks keeps it in range. Both plug-ins pay the same refill,
// a thirty-second of a buffer copy per block.
constexpr int blocksPerRefill = 32;

// Run before timing: a second of audio, long enough for smoothed parameters to come to rest.
constexpr int warmUpSamples = 48000;

/** A host parameter's setting in plain units, with the range the plug-in declares for it. */
struct ParameterSetting
{
    const char* name;
    float minimum, maximum, value;

    float normalised() const noexcept { return (value - minimum) / (maximum - minimum); }
};

using Settings = std::vector<ParameterSetting>;

const Settings heldSettings { { "Stereo Width", 0.0f, 3.0f, 1.5f },
                              { "Stereo Rotation", -1.0f, 1.0f, 0.3f },
                              { "Stereo Pan", -1.0f, 1.0f, -0.2f } };

// The other end of the automation, so that every parameter moves on every jump.
const Settings automationSettings { { "Stereo Width", 0.0f, 3.0f, 0.8f },
                                    { "Stereo Rotation", -1.0f, 1.0f, -0.1f },
                                    { "Stereo Pan", -1.0f, 1.0f, 0.25f } };

// The reference's gain, held and automated the same way.
const Settings referenceHeldSettings { { { "Gain", 0.0f, 2.0f, 1.0f } } };
const Settings referenceAutomationSettings { { { "Gain", 0.0f, 2.0f, 0.8f } } };

enum class ParameterMode
{
    defaults,
    held,
    automated
};

struct HostedPlugins
{
    std::unique_ptr<juce::AudioPluginInstance> product, reference;
};

/** Message thread: the bundle's only plug-in, instantiated as a DAW does; nullptr, with the reason
    on stderr, when that fails. */
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle)
{
    return qvf::test::HostedBundle::load (bundle, sampleRate, 512, std::cerr);
}

using qvf::bench::callOnMessageThread;

/** The VST3 setup calls belong on the message thread; a repeated prepare with the same block
    size costs nothing. */
void prepare (juce::AudioPluginInstance& instance, int blockSize)
{
    callOnMessageThread ([&]
                         { instance.prepareToPlay (sampleRate, blockSize); });
}

/** The instance's parameters named in the settings, in the same order; empty, with the missing name
    in missing, when one is not there (a bundle built before the product's parameters were). */
std::vector<juce::AudioProcessorParameter*> findParameters (juce::AudioPluginInstance& instance,
                                                            const Settings& settings, juce::String& missing)
{
    std::vector<juce::AudioProcessorParameter*> found;

    for (const auto& setting : settings)
    {
        juce::AudioProcessorParameter* match = nullptr;

        for (auto* parameter : instance.getParameters())
            if (parameter->getName (256) == setting.name)
                match = parameter;

        if (match == nullptr)
        {
            missing = setting.name;
            return {};
        }

        found.push_back (match);
    }

    return found;
}

void applySettings (const std::vector<juce::AudioProcessorParameter*>& parameters, const Settings& settings) noexcept
{
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i]->setValue (settings[i].normalised());
}

/** A plug-in's parameters as a host automates them: before every block, every one is set to the
    other end of its automation. */
class Automation
{
public:
    Automation (std::vector<juce::AudioProcessorParameter*> parametersToMove, const Settings& oneEnd,
                const Settings& otherEnd)
        : parameters (std::move (parametersToMove)),
          ends { &oneEnd, &otherEnd }
    {
    }

    void beforeBlock() noexcept
    {
        atOtherEnd = ! atOtherEnd;
        applySettings (parameters, *ends[atOtherEnd ? 1 : 0]);
    }

private:
    std::vector<juce::AudioProcessorParameter*> parameters;
    std::array<const Settings*, 2> ends;
    bool atOtherEnd = false;
};

void resetToDefaults (juce::AudioPluginInstance& instance)
{
    for (auto* parameter : instance.getParameters())
        parameter->setValue (parameter->getDefaultValue());
}

/** One stereo buffer of noise run through a plug-in block after block, in place, as a host runs an
    insert effect. Audio thread. */
class BlockRunner
{
public:
    explicit BlockRunner (int numSamples)
        : noise (2, numSamples),
          buffer (2, numSamples)
    {
        juce::Random random (1);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < numSamples; ++n)
                noise.setSample (channel, n, random.nextFloat() * 2.0f - 1.0f);

        refill();
    }

    void run (juce::AudioPluginInstance& instance) noexcept
    {
        if (++blocksSinceRefill == blocksPerRefill)
            refill();

        instance.processBlock (buffer, midi);
    }

    void warmUp (juce::AudioPluginInstance& instance) noexcept
    {
        for (int done = 0; done < warmUpSamples; done += buffer.getNumSamples())
            run (instance);
    }

    /** True when one block from fresh noise comes out exactly as it went in. */
    bool leavesSignalUnchanged (juce::AudioPluginInstance& instance) noexcept
    {
        refill();
        instance.processBlock (buffer, midi);
        bool unchanged = true;

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                unchanged = unchanged && buffer.getSample (channel, n) == noise.getSample (channel, n);

        refill();
        return unchanged;
    }

    /** Wall-clock seconds for numBlocks blocks, each after the automation's move when there is one. */
    double secondsFor (juce::AudioPluginInstance& instance, benchmark::IterationCount numBlocks,
                       Automation* automation) noexcept
    {
        const auto start = std::chrono::steady_clock::now();

        for (benchmark::IterationCount i = 0; i < numBlocks; ++i)
        {
            if (automation != nullptr)
                automation->beforeBlock();

            run (instance);
        }

        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

private:
    void refill() noexcept
    {
        blocksSinceRefill = 0;

        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::copy (buffer.getWritePointer (channel), noise.getReadPointer (channel),
                                               buffer.getNumSamples());
    }

    juce::AudioBuffer<float> noise, buffer;
    juce::MidiBuffer midi;
    int blocksSinceRefill = 0;
};

void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter ((double) state.range (0),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

/** The instance's parameters named in the settings, or a skipped benchmark saying which is missing. */
std::vector<juce::AudioProcessorParameter*> parametersOrSkip (benchmark::State& state, juce::AudioPluginInstance& instance,
                                                              const Settings& settings)
{
    juce::String missing;
    auto parameters = findParameters (instance, settings, missing);

    if (parameters.empty())
        state.SkipWithError (("the plug-in has no parameter \"" + missing + "\"").toRawUTF8());

    return parameters;
}

void benchmarkReference (benchmark::State& state, HostedPlugins& plugins, ParameterMode mode)
{
    juce::ScopedNoDenormals noDenormals;
    auto& reference = *plugins.reference;
    const auto parameters = parametersOrSkip (state, reference, referenceHeldSettings);

    if (parameters.empty())
        return;

    const int numSamples = (int) state.range (0);
    prepare (reference, numSamples);
    applySettings (parameters, referenceHeldSettings);
    Automation automation (parameters, referenceHeldSettings, referenceAutomationSettings);
    const bool automated = mode == ParameterMode::automated;

    BlockRunner runner (numSamples);
    runner.warmUp (reference);

    for (auto _ : state)
    {
        if (automated)
            automation.beforeBlock();

        runner.run (reference);
    }

    reportPerSample (state);
}

void benchmarkProduct (benchmark::State& state, HostedPlugins& plugins, ParameterMode mode)
{
    juce::ScopedNoDenormals noDenormals;
    auto& product = *plugins.product;
    auto& reference = *plugins.reference;
    const auto parameters = parametersOrSkip (state, product, heldSettings);
    const auto referenceParameters = parametersOrSkip (state, reference, referenceHeldSettings);

    if (parameters.empty() || referenceParameters.empty())
        return;

    const int numSamples = (int) state.range (0);
    prepare (product, numSamples);
    prepare (reference, numSamples);

    resetToDefaults (product);

    if (mode != ParameterMode::defaults)
        applySettings (parameters, heldSettings);

    applySettings (referenceParameters, referenceHeldSettings);

    BlockRunner runner (numSamples);
    runner.warmUp (product);

    // A figure for settings that never reached the engine (or an engine that ignores them) would
    // pass for the cost of the real work, so such a run says so.
    if (mode != ParameterMode::defaults && runner.leavesSignalUnchanged (product))
        state.SetLabel ("no effect: the output equals the input at these settings");

    const bool automated = mode == ParameterMode::automated;
    Automation productAutomation (parameters, heldSettings, automationSettings);
    Automation referenceAutomation (referenceParameters, referenceHeldSettings, referenceAutomationSettings);
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
    {
        if (automated)
            productAutomation.beforeBlock();

        runner.run (product);
    }

    const double productSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    runner.warmUp (reference);
    const double referenceSeconds = runner.secondsFor (reference, state.iterations(),
                                                       automated ? &referenceAutomation : nullptr);

    reportPerSample (state);
    state.counters["ratio"] = productSeconds / referenceSeconds;
}

void registerBenchmarks (HostedPlugins& plugins)
{
    // Block sizes common at 48 kHz; the goal is stated for 512 and 4096.
    const auto withBlockSizes = [] (benchmark::internal::Benchmark* b)
    { b->Arg (64)->Arg (512)->Arg (4096)->UseRealTime(); };

    withBlockSizes (benchmark::RegisterBenchmark ("BM_GainReferenceHeld", [&] (benchmark::State& s)
                                                  { benchmarkReference (s, plugins, ParameterMode::held); }));
    withBlockSizes (benchmark::RegisterBenchmark ("BM_GainReferenceAutomated", [&] (benchmark::State& s)
                                                  { benchmarkReference (s, plugins, ParameterMode::automated); }));

    const std::array<std::pair<const char*, ParameterMode>, 3> modes { { { "BM_PanoWranglerDefaults", ParameterMode::defaults },
                                                                         { "BM_PanoWranglerHeld", ParameterMode::held },
                                                                         { "BM_PanoWranglerAutomated", ParameterMode::automated } } };

    for (const auto& [name, mode] : modes)
        withBlockSizes (benchmark::RegisterBenchmark (name, [&plugins, mode = mode] (benchmark::State& s)
                                                      { benchmarkProduct (s, plugins, mode); }));
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;

    HostedPlugins plugins { load (juce::File (QVF_BENCH_PRODUCT_BUNDLE)), load (juce::File (QVF_BENCH_REFERENCE_BUNDLE)) };

    if (plugins.product == nullptr || plugins.reference == nullptr)
        return 1;

    registerBenchmarks (plugins);

    qvf::bench::runBenchmarksBesideTheMessageLoop();

    plugins = {};
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
