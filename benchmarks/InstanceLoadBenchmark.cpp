// What a host pays to make the product's instances, next to a plain stereo gain effect built from
// JUCE alone (benchmarks/reference) and hosted the same way through JUCE's VST3 hosting. The goals:
// the first instance in a fresh process at most 1.3 times the reference's; with a session of a
// hundred instances, each later instance at most twice the reference's; and the memory an instance
// without an editor holds at most 280 KB. The "ratio" counters are the product's figure over the
// reference's.
//
// Every figure comes from a child process of this program, so that neither plug-in finds the
// other's libraries, heap or caches warm: BM_FirstInstance runs "--first-instance <bundle>" (load
// the module, make one instance, prepare it; then its editor), BM_Session runs
// "--session <bundle> <count>" (make a hundred instances one after another, preparing each and keeping
// every one alive, as a DAW opening a session does, and time each). The product's and the
// reference's children alternate, in pairs whose order swaps each time, and the counters are the
// medians over the pairs, so a machine busy for a moment spoils one pair, not the figure.
//
// Memory per instance is the growth of the process's resident memory ("rss_kb") and of the C
// heap in use ("heap_kb") from the first instance to the last, over the instances made in between;
// storage an instance only reserves (pages it never writes) is not resident and not counted: the
// call rings between its threads (three of 32 KB) become resident as far as their traffic
// reaches, so an instance that has played a while holds somewhat more. The
// "cpu" counters are the processor time the host's thread spends per instance: on a busy machine
// the time on the clock swings with the load, the processor time far less.
//
// What remains of a later instance's cost with a hundred alive, counted in instructions (callgrind,
// making and preparing one): about 1.0 million, against the reference's 0.27 million. About 0.3
// million of it is JUCE's side of making a VST3 instance, of the kind that makes up the whole of
// the reference's cost, and 0.14 million the state chunk JUCE's hosting asks for while it makes the
// instance (to hand the component's state to its controller: the product writes its "current" tree
// as XML, doubles and all, where the reference writes a few bytes). The product's own work is
// building its state store (about 0.26 million: its copy of the definition's elements, written
// once per process, and its host parameters, 0.1 million; the walk that gives bound attributes
// their starting values, 0.07 million; the settings file, the audio thread's copy and the mirror
// of the state), binding the engine to the store (about 0.13 million: fixations and read-only
// properties) and the preset target (about 0.1 million: its library roots and the look for
// "Default", a listing of each root, which must see a preset saved since the last instance was
// made). Paths and bounds written as text are worked out once per process (TextKeyedCache), a
// library root works out only the folders its template names, and a settings file or a library
// folder that has not changed since (and whose stamp has settled) is parsed or listed once per
// process. Instructions are not most of the cost.
//
// On the clock (about 0.85-0.9 ms against the reference's 0.75-0.9 on a quiet machine) a later
// instance is set by the host thread's own work. JUCE's client takes the plug-in's message-manager
// lock while it makes the component (for both plug-ins; the product's copy of the client takes it
// once, for the whole construction, its processor included, as its store, made on the message
// thread's terms, requires). JUCE's plug-in message thread, finding its queue empty, sleeps a
// millisecond, and a lock asked for meanwhile waits out the sleep: so each of the product's
// instances waited about 0.8 ms for the lock, and cost the time the lock was held plus the
// sleep (1.5-1.7 ms), whatever its own work. The product's copy of the client has its message
// thread wait for whatever its loop listens to instead (MessageThreadIdle): the lock is answered
// at once. The reference, built with JUCE's client as it is, still waits for it on some of its
// instances. What remains is the processor time of the host's thread (the "cpu" counters, about
// 0.8 ms against 0.3): the instructions above, and page faults, which cost some 10 microseconds
// each on this virtual machine: about 35 per instance against the reference's 14 in all (the
// store's copy of the definition's elements about 6, the engine's bindings 4, the audio thread's
// copy and the mirror of the state 3). A first write into fresh mapped pages costs several times
// a heap page here, so only storage nobody writes while an instance is made is mapped (the
// engine's delay channels, one mapping); the call rings share one heap allocation. Touching heap
// pages beforehand moves the faults but not the cost (tried, not kept: the allocator hands them
// back). What would take it further is memory an instance does not write, the largest share
// being its own copy of the definition's elements (21 KB in some 180 blocks; a juce::ValueTree
// node has one parent, so sharing them needs another way of holding the layout), and a cheaper
// state chunk for the host (about a tenth of the host thread's time).
// The periodic work of every instance runs from one JUCE timer per period for the whole process
// (SharedTimer), not four timers each: each juce::Timer started re-sorts JUCE's timer list and
// wakes its thread, and a hundred instances kept four hundred of them firing.
// Nothing an instance joins is searched whole any more: a deferred-action list joins the list a
// state swap replays only while it holds calls, and a fixation hub is found by its root and steps
// (the root's own hubs alone are readied when the audio thread's copy is rebuilt).
// BM_SessionGrowth, with 400 instances, shows whether the cost still grows ("last_ms": the 391st
// to the 400th).
//
// The first instance. JUCE's hosting scans the bundle before it instantiates it: it makes and
// drops one instance, after which the module's copy of JUCE shuts down (its message thread and,
// for the product, its timer thread stop) and starts again for the instance it keeps. So
// BM_FirstInstance holds two instance constructions of each plug-in, and its cost is mostly
// counts of things rather than instructions. In one child, on the host's thread up to the
// prepared instance (callgrind): about 8.8 million instructions against the reference's 5.8
// million, 2.5 million of them the product's two constructions (store, engine, preset target);
// loading the module (relocation, static initialisers) is within 0.3 million of the reference's,
// since the module's link drops what nothing reaches. Page faults, which cost tens of
// microseconds each on a virtual machine: about 320 against 250, the rest of the difference being
// the constructions' memory and code, the static initialisers, and the message thread's second
// start, whose memory is all new again (the C library hands it the heap of the last thread to
// end, the timer thread, not its own). And waits that no instruction count shows: JUCE stops the
// timer thread the product's instance started by polling every 2 ms.
//
// The editors come last: "first_editor_ms" is the first editor opened in a fresh process (its
// typefaces are decoded there) and BM_LaterEditors opens the editors of eight instances in one
// process. A plain gain plug-in has no editor to compare them with, so those report times alone.
//
// Everything runs on the message thread, as a host makes and opens plug-ins. Under Xvfb without a
// window manager, X errors for atoms only a window manager makes are let pass, as the tests do.
#include "support/HostedBundle.h"
#include "support/X11ErrorHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int sessionInstances = 100;
constexpr int growthInstances = 400;
/** The last instances of a session, whose mean cost the "last" counters give. */
constexpr int lastInstancesTimed = 10;
constexpr int editorsOpened = 8;
constexpr int pairs = 7;
constexpr int childTimeoutMs = 300000;

using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** The processor time the calling thread has used, in milliseconds: unlike the time on the
    clock, it hardly grows when other processes keep the machine busy. */
double threadCpuMilliseconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** Message thread: the bundle's only plug-in, scanned and instantiated as a DAW does the first
    time; nullptr, with the reason on stderr, when that fails. */
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle)
{
    return qvf::test::HostedBundle::load (bundle, sampleRate, blockSize, std::cerr);
}

/** Message thread: a later instance of a plug-in the host has scanned, made and prepared as a host
    opening a session makes it; nullptr, with the reason on stderr, when that fails. */
std::unique_ptr<juce::AudioPluginInstance> makeInstance (const juce::PluginDescription& description)
{
    auto instance = qvf::test::HostedBundle::instantiate (description, sampleRate, blockSize, std::cerr);

    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);

    return instance;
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

/** The process's resident memory and the C heap in use, in bytes. */
struct MemoryInUse
{
    double resident = 0.0, heap = 0.0;

    static MemoryInUse now()
    {
        const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
        const auto residentPages = juce::StringArray::fromTokens (statm, " ", {})[1].getLargeIntValue();
        const auto heap = mallinfo2();
        return { (double) residentPages * (double) sysconf (_SC_PAGESIZE), (double) (heap.uordblks + heap.hblkhd) };
    }
};

const juce::File productBundle { QVF_BENCH_PRODUCT_BUNDLE };
const juce::File referenceBundle { QVF_BENCH_REFERENCE_BUNDLE };

//==============================================================================
// The children's side: each prints its figures on one line.

/** Prints "<instance ms> <editor ms>" (the editor figure is 0 without an editor). */
int timeFirstInstance (const juce::File& bundle)
{
    auto start = Clock::now();
    auto instance = load (bundle);

    if (instance == nullptr)
        return 1;

    instance->prepareToPlay (sampleRate, blockSize);
    const auto instanceMs = millisecondsSince (start);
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
    return 0;
}

/** Makes count instances, keeping each alive, and prints "<mean ms of the 2nd to the last>
    <mean ms of the last ten> <resident bytes per later instance> <heap bytes per later instance>
    <mean processor ms of the 2nd to the last> <mean processor ms of the last ten>". */
int timeSession (const juce::File& bundle, int count)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    instances.push_back (load (bundle));

    if (instances.front() == nullptr)
        return 1;

    instances.front()->prepareToPlay (sampleRate, blockSize);
    const auto description = instances.front()->getPluginDescription();
    const auto before = MemoryInUse::now();
    std::vector<double> times, processorTimes;

    for (int i = 1; i < count; ++i)
    {
        const auto start = Clock::now();
        const auto processorStart = threadCpuMilliseconds();
        instances.push_back (makeInstance (description));
        times.push_back (millisecondsSince (start));
        processorTimes.push_back (threadCpuMilliseconds() - processorStart);

        if (instances.back() == nullptr)
            return 1;
    }

    const auto after = MemoryInUse::now();
    const auto mean = [] (auto begin, auto end)
    { return std::accumulate (begin, end, 0.0) / (double) std::distance (begin, end); };
    const auto later = (double) (count - 1);

    std::cout << mean (times.begin(), times.end()) << " " << mean (times.end() - lastInstancesTimed, times.end()) << " "
              << (after.resident - before.resident) / later << " " << (after.heap - before.heap) / later << " "
              << mean (processorTimes.begin(), processorTimes.end()) << " "
              << mean (processorTimes.end() - lastInstancesTimed, processorTimes.end()) << std::endl;
    return 0;
}

/** Runs this program afresh with the arguments and returns the numbers it printed; nothing, with
    the reason on stderr, when the child fails. */
std::optional<std::vector<double>> runChild (const juce::StringArray& arguments)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::StringArray command { self.getFullPathName() };
    command.addArray (arguments);

    if (! child.start (command, juce::ChildProcess::wantStdOut))
        return std::nullopt;

    const auto output = child.readAllProcessOutput();

    if (! child.waitForProcessToFinish (childTimeoutMs) || child.getExitCode() != 0)
    {
        std::cerr << command.joinIntoString (" ") << " failed: " << output << "\n";
        return std::nullopt;
    }

    std::vector<double> figures;

    for (const auto& token : juce::StringArray::fromTokens (output.trim(), " ", {}))
        figures.push_back (token.getDoubleValue());

    return figures;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

/** The figures of both plug-ins' children, run in alternating pairs: the medians of each figure,
    product's then reference's. */
struct PairedFigures
{
    std::vector<double> product, reference;
};

std::optional<PairedFigures> runPairs (benchmark::State& state, const juce::StringArray& modeArguments)
{
    std::vector<std::vector<double>> productRuns, referenceRuns;

    for (auto _ : state)
    {
        const auto runOne = [&] (const juce::File& bundle, std::vector<std::vector<double>>& runs)
        {
            juce::StringArray arguments (modeArguments);
            arguments.insert (1, bundle.getFullPathName());

            if (auto figures = runChild (arguments))
            {
                runs.push_back (std::move (*figures));
                return true;
            }

            return false;
        };

        const bool productFirst = productRuns.size() % 2 == 0;
        const bool ran = productFirst ? runOne (productBundle, productRuns) && runOne (referenceBundle, referenceRuns)
                                      : runOne (referenceBundle, referenceRuns) && runOne (productBundle, productRuns);

        if (! ran)
        {
            state.SkipWithError ("a child process failed");
            return std::nullopt;
        }

        state.SetIterationTime (productRuns.back()[0] / 1000.0);
    }

    const auto medians = [] (const std::vector<std::vector<double>>& runs)
    {
        std::vector<double> result;

        for (size_t figure = 0; figure < runs.front().size(); ++figure)
        {
            std::vector<double> values;

            for (const auto& run : runs)
                values.push_back (run[figure]);

            result.push_back (median (values));
        }

        return result;
    };

    return PairedFigures { medians (productRuns), medians (referenceRuns) };
}

//==============================================================================
void BM_FirstInstance (benchmark::State& state)
{
    if (const auto figures = runPairs (state, { "--first-instance" }))
    {
        state.counters["ms"] = figures->product[0];
        state.counters["reference_ms"] = figures->reference[0];
        state.counters["ratio"] = figures->product[0] / figures->reference[0];
        state.counters["first_editor_ms"] = figures->product[1];
    }
}

void reportSession (benchmark::State& state, int count)
{
    if (const auto figures = runPairs (state, { "--session", juce::String (count) }))
    {
        const auto& product = figures->product;
        const auto& reference = figures->reference;
        state.counters["later_ms"] = product[0];
        state.counters["reference_later_ms"] = reference[0];
        state.counters["later_ratio"] = product[0] / reference[0];
        state.counters["last_ms"] = product[1];
        state.counters["reference_last_ms"] = reference[1];
        state.counters["last_ratio"] = product[1] / reference[1];
        state.counters["rss_kb"] = product[2] / 1024.0;
        state.counters["reference_rss_kb"] = reference[2] / 1024.0;
        state.counters["heap_kb"] = product[3] / 1024.0;
        state.counters["reference_heap_kb"] = reference[3] / 1024.0;
        state.counters["later_cpu_ms"] = product[4];
        state.counters["later_cpu_ratio"] = product[4] / reference[4];
        state.counters["last_cpu_ms"] = product[5];
        state.counters["last_cpu_ratio"] = product[5] / reference[5];
    }
}

void BM_Session (benchmark::State& state)
{
    reportSession (state, sessionInstances);
}

void BM_SessionGrowth (benchmark::State& state)
{
    reportSession (state, growthInstances);
}

void BM_LaterEditors (benchmark::State& state)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

    for (int i = 0; i < editorsOpened; ++i)
        if (auto instance = load (productBundle))
            instances.push_back (std::move (instance));

    if (instances.size() != (size_t) editorsOpened)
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

    state.counters["per_editor_ms"] = totalSeconds * 1000.0 / (double) (state.iterations() * editorsOpened);
}

/** What restoring an instance's state costs the host's thread as a project loads: each plug-in's
    own saved state given back to a prepared instance through JUCE's VST3 hosting, processor time
    per restore, the product's over the reference's. The work a restore leaves for the message
    thread's timers (the audio thread's copy of the state) is not in it. */
void BM_Restore (benchmark::State& state)
{
    constexpr int restoresPerIteration = 200;

    struct Restored
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::MemoryBlock saved;
        double processorMs = 0.0;

        double restore()
        {
            const auto start = threadCpuMilliseconds();

            for (int i = 0; i < restoresPerIteration; ++i)
                instance->setStateInformation (saved.getData(), (int) saved.getSize());

            const auto spent = threadCpuMilliseconds() - start;
            processorMs += spent;
            return spent;
        }
    };

    Restored product { load (productBundle), {} }, reference { load (referenceBundle), {} };

    for (auto* restored : { &product, &reference })
    {
        if (restored->instance == nullptr)
        {
            state.SkipWithError ("an instance could not be made");
            return;
        }

        restored->instance->prepareToPlay (sampleRate, blockSize);
        restored->instance->getStateInformation (restored->saved);
    }

    for (auto _ : state)
    {
        state.SetIterationTime (product.restore() / 1000.0);
        reference.restore();
    }

    const auto restores = (double) (state.iterations() * restoresPerIteration);
    state.counters["state_bytes"] = (double) product.saved.getSize();
    state.counters["restore_cpu_ms"] = product.processorMs / restores;
    state.counters["reference_state_bytes"] = (double) reference.saved.getSize();
    state.counters["reference_restore_cpu_ms"] = reference.processorMs / restores;
    state.counters["restore_cpu_ratio"] = product.processorMs / reference.processorMs;
}

/** A child's work, in a process with JUCE's message manager as a host has it. */
int runAsChild (char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    qvf::test::installTolerantX11ErrorHandler();
    const juce::File bundle (argv[2]);
    const auto result = juce::String (argv[1]) == "--first-instance" ? timeFirstInstance (bundle)
                                                                     : timeSession (bundle, juce::String (argv[3]).getIntValue());
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if ((argc == 3 && juce::String (argv[1]) == "--first-instance") || (argc == 4 && juce::String (argv[1]) == "--session"))
        return runAsChild (argv);

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    juce::ScopedJuceInitialiser_GUI juce;
    qvf::test::installTolerantX11ErrorHandler();

    benchmark::RegisterBenchmark ("BM_FirstInstance", BM_FirstInstance)->Iterations (pairs)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_Session", BM_Session)->Iterations (pairs)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_SessionGrowth", BM_SessionGrowth)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_LaterEditors", BM_LaterEditors)->UseManualTime()->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("BM_Restore", BM_Restore)->Iterations (10)->UseManualTime()->Unit (benchmark::kMillisecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
