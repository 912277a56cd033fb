// What a host pays to make the product's instances, next to a plain stereo gain effect
// (benchmarks/reference) hosted the same way through JUCE's VST3 hosting. The goal: the first
// instance in a process and each later one at most twice the reference's; the "ratio" counters are
// those quotients.
//
// The first instance in a process includes loading the bundle, so each run of
// BM_FirstInstance starts this program afresh ("--first-instance <bundle>"), once for the product
// and once for the reference, and takes the time the child reports. BM_LaterInstances makes eight
// instances of each, with both bundles already loaded, as a host opening a project does. Their
// editors come last: BM_FirstEditor is the first editor opened in a fresh process (its typefaces are
// decoded there) and BM_LaterEditors opens the editors of eight instances in one process. A plain
// gain plug-in has no editor of its own to compare them with, so those two report times alone.
//
// Everything runs on the message thread, as a host makes and opens plug-ins. Under Xvfb without a
// window manager, X errors for atoms only a window manager makes are let pass, as the tests do.
#include "support/HostedBundle.h"
#include "support/X11ErrorHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int instancesPerProject = 8;

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** Message thread: the bundle's only plug-in, scanned and instantiated as a DAW does the first
    time; nullptr, with the reason on stderr, when that fails. */
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle)
{
    return qvf::test::HostedBundle::load (bundle, sampleRate, blockSize, std::cerr);
}

/** Message thread: a later instance of a plug-in the host has scanned, as a host opening a
    project makes it. */
std::unique_ptr<juce::AudioPluginInstance> makeInstance (const juce::PluginDescription& description)
{
    juce::String error;
    return qvf::test::HostedBundle::instantiate (description, sampleRate, blockSize, error);
}

/** Opens the instance's editor as a host does, in a window of its own; false when it has none. */
bool openEditor (juce::AudioPluginInstance& instance)
{
    auto* editor = instance.createEditorIfNeeded();

    if (editor == nullptr)
        return false;

    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    return true;
}

void closeEditor (juce::AudioPluginInstance& instance)
{
    delete instance.getActiveEditor();
}

const juce::File productBundle { QVF_BENCH_PRODUCT_BUNDLE };
const juce::File referenceBundle { QVF_BENCH_REFERENCE_BUNDLE };

//==============================================================================
// The child's side of the fresh-process figures: prints "<instance ms> <editor ms>" (the editor
// figure is 0 without an editor).

int timeFirstInstance (const juce::File& bundle)
{
    juce::ScopedJuceInitialiser_GUI juce;
    qvf::test::installTolerantX11ErrorHandler();

    auto start = Clock::now();
    auto instance = load (bundle);
    const auto instanceMs = millisecondsSince (start);

    if (instance == nullptr)
        return 1;

    double editorMs = 0.0;

    if (instance->hasEditor())
    {
        start = Clock::now();

        if (! openEditor (*instance))
            return 1;

        editorMs = millisecondsSince (start);
        closeEditor (*instance);
    }

    std::cout << instanceMs << " " << editorMs << std::endl;
    instance.reset();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}

struct FirstFigures
{
    double instanceMs = 0.0, editorMs = 0.0;
};

/** Runs this program afresh to time the bundle's first instance and editor; nothing, with the
    reason on stderr, when the child fails. */
std::optional<FirstFigures> timeInFreshProcess (const juce::File& bundle)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    if (! child.start (juce::StringArray { self.getFullPathName(), "--first-instance", bundle.getFullPathName() },
                       juce::ChildProcess::wantStdOut))
        return std::nullopt;

    const auto output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
    {
        std::cerr << "timing a first instance of " << bundle.getFullPathName() << " failed: " << output << "\n";
        return std::nullopt;
    }

    const auto figures = juce::StringArray::fromTokens (output.trim(), " ", {});
    return FirstFigures { figures[0].getDoubleValue(), figures[1].getDoubleValue() };
}

//==============================================================================
void BM_FirstInstance (benchmark::State& state)
{
    double productMs = 0.0, referenceMs = 0.0, editorMs = 0.0;

    for (auto _ : state)
    {
        const auto product = timeInFreshProcess (productBundle);
        const auto reference = timeInFreshProcess (referenceBundle);

        if (! product || ! reference)
        {
            state.SkipWithError ("a child process failed");
            return;
        }

        productMs += product->instanceMs;
        referenceMs += reference->instanceMs;
        editorMs += product->editorMs;
        state.SetIterationTime (product->instanceMs / 1000.0);
    }

    const auto runs = (double) state.iterations();
    state.counters["reference_ms"] = referenceMs / runs;
    state.counters["ratio"] = productMs / referenceMs;
    state.counters["first_editor_ms"] = editorMs / runs;
}

/** Seconds to make instancesPerProject instances of the plug-in (the instances are then
    released, outside the time). */
double secondsToMakeInstances (const juce::PluginDescription& description, bool& failed)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    const auto start = Clock::now();

    for (int i = 0; i < instancesPerProject; ++i)
        instances.push_back (makeInstance (description));

    const auto seconds = millisecondsSince (start) / 1000.0;

    for (const auto& instance : instances)
        failed = failed || instance == nullptr;

    return seconds;
}

void BM_LaterInstances (benchmark::State& state)
{
    // Both bundles loaded and scanned, as in a host that has made an instance of each before.
    const auto product = load (productBundle);
    const auto reference = load (referenceBundle);

    if (product == nullptr || reference == nullptr)
    {
        state.SkipWithError ("a bundle could not be loaded");
        return;
    }

    const auto productDescription = product->getPluginDescription();
    const auto referenceDescription = reference->getPluginDescription();
    double productSeconds = 0.0, referenceSeconds = 0.0;
    bool failed = false;

    for (auto _ : state)
    {
        const auto seconds = secondsToMakeInstances (productDescription, failed);
        referenceSeconds += secondsToMakeInstances (referenceDescription, failed);
        productSeconds += seconds;
        state.SetIterationTime (seconds);
    }

    if (failed)
        state.SkipWithError ("an instance could not be made");

    state.counters["per_instance_ms"] = productSeconds * 1000.0 / (double) (state.iterations() * instancesPerProject);
    state.counters["reference_per_instance_ms"] = referenceSeconds * 1000.0 / (double) (state.iterations() * instancesPerProject);
    state.counters["ratio"] = productSeconds / referenceSeconds;
}

void BM_LaterEditors (benchmark::State& state)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < instancesPerProject; ++i)
        if (auto instance = load (productBundle))
            instances.push_back (std::move (instance));

    if (instances.size() != (size_t) instancesPerProject)
    {
        state.SkipWithError ("an instance could not be made");
        return;
    }

    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();

        for (auto& instance : instances)
            if (! openEditor (*instance))
                state.SkipWithError ("the product opened no editor");

        const auto seconds = millisecondsSince (start) / 1000.0;
        totalSeconds += seconds;
        state.SetIterationTime (seconds);

        for (auto& instance : instances)
            closeEditor (*instance);
    }

    state.counters["per_editor_ms"] = totalSeconds * 1000.0 / (double) (state.iterations() * instancesPerProject);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 3 && juce::String (argv[1]) == "--first-instance")
        return timeFirstInstance (juce::File (argv[2]));

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    qvf::test::installTolerantX11ErrorHandler();

    benchmark::RegisterBenchmark ("BM_FirstInstance", BM_FirstInstance)->Iterations (7)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_LaterInstances", BM_LaterInstances)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_LaterEditors", BM_LaterEditors)->UseManualTime()->Unit (benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
