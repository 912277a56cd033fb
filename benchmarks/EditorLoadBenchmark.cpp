// What an open editor costs the rest of the process while audio plays: the built VST3 bundle
// loaded through JUCE's VST3 hosting, fed a stereo signal in real time, in blocks of 512 at 48 kHz,
// on an audio thread of its own, while the main thread runs the message loop, which carries the
// editor's timers and painting. The goal is one editor with audio playing at most 5 % of a core.
//
// Each run plays a few seconds with no editor, then as long with the editor open. The CPU time of
// every thread but the audio thread (the message thread, and whatever the window system's client
// does for it) over the wall time, in percent of one core, is measured for both;
// "editor_core_percent", the difference, is what the editor costs, and
// "editor_message_thread_percent" the message thread's part of it. Run under Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24"); the run repeats five times and the median is the
// figure. "load1" is the machine's one-minute load average at the end of a run: the figure is
// only as good as the machine was quiet.
#include "HostThreads.h"
#include "support/HostedBundle.h"
#include "support/X11ErrorHandler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 512;

// Played before the measurement, so the editor's first paints and the displays' rise are not in it.
constexpr double settleSeconds = 1.0;
constexpr double measuredSeconds = 4.0;

using qvf::bench::callOnMessageThread;

double secondsOf (const timeval& t) noexcept
{
    return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6;
}

/** CPU seconds the whole process has used so far. */
double processCpuSeconds() noexcept
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return secondsOf (usage.ru_utime) + secondsOf (usage.ru_stime);
}

/** CPU seconds the thread behind the clock has used so far. */
double threadCpuSeconds (clockid_t clock) noexcept
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double oneMinuteLoad()
{
    std::ifstream loadavg ("/proc/loadavg");
    double load = 0.0;
    loadavg >> load;
    return load;
}

/** The audio thread's side: a signal that keeps every display busy (a tone on the left, a slower
    one of another level on the right, so the goniometer, the meters and the phase meter all
    move), played in blocks at the pace of the sample rate. */
class RealTimePlayer
{
public:
    explicit RealTimePlayer (juce::AudioPluginInstance& instanceToPlay)
        : instance (instanceToPlay)
    {
    }

    /** Plays for the given time, sleeping between blocks as an audio device's thread does. */
    void play (double seconds)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto numSamples = (juce::int64) (seconds * sampleRate);

        for (juce::int64 done = 0; done < numSamples; done += blockLength)
        {
            std::this_thread::sleep_until (start + std::chrono::duration<double> ((double) done / sampleRate));

            for (int i = 0; i < blockLength; ++i)
            {
                const auto t = (double) (position + i) / sampleRate;
                buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * t));
                buffer.setSample (1, i, 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 313.0 * t));
            }

            instance.processBlock (buffer, midi);
            position += blockLength;
        }
    }

private:
    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer { 2, blockLength };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
};

/** Shares of one core, in percent, over a stretch of play. */
struct Load
{
    double allButAudio = 0.0; // every thread but the audio thread
    double messageThread = 0.0;
    double audio = 0.0;
};

/** What the process spends while the player (the calling thread) plays for the measured time. */
Load playAndMeasure (RealTimePlayer& player, clockid_t messageThreadClock)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const auto processStart = processCpuSeconds();
    const auto audioStart = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID);
    const auto messageStart = threadCpuSeconds (messageThreadClock);

    player.play (measuredSeconds);

    const auto messageSeconds = threadCpuSeconds (messageThreadClock) - messageStart;
    const auto audioSeconds = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID) - audioStart;
    const auto processSeconds = processCpuSeconds() - processStart;
    const auto wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    const auto percent = [wallSeconds] (double seconds)
    { return 100.0 * seconds / wallSeconds; };

    return { percent (processSeconds - audioSeconds), percent (messageSeconds), percent (audioSeconds) };
}

/** Each run plays with no editor, then opens the editor and plays on: what the editor adds is the
    difference, so whatever else the process does while audio plays is left out of it. */
void benchmarkEditorLoad (benchmark::State& state, juce::AudioPluginInstance& instance, clockid_t messageThreadClock)
{
    juce::ScopedNoDenormals noDenormals;
    callOnMessageThread ([&]
                         { instance.prepareToPlay (sampleRate, blockLength); });

    RealTimePlayer player (instance);

    for (auto _ : state)
    {
        player.play (settleSeconds);
        const auto withoutEditor = playAndMeasure (player, messageThreadClock);

        callOnMessageThread ([&]
                             {
                                 if (auto* editor = instance.createEditorIfNeeded())
                                 {
                                     editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                                     editor->setVisible (true);
                                 } });

        if (instance.getActiveEditor() == nullptr)
        {
            state.SkipWithError ("the plug-in opened no editor");
            return;
        }

        player.play (settleSeconds);
        const auto withEditor = playAndMeasure (player, messageThreadClock);

        callOnMessageThread ([&]
                             { delete instance.getActiveEditor(); });

        state.counters["editor_core_percent"] = withEditor.allButAudio - withoutEditor.allButAudio;
        state.counters["editor_message_thread_percent"] = withEditor.messageThread - withoutEditor.messageThread;
        state.counters["core_percent_with_editor"] = withEditor.allButAudio;
        state.counters["core_percent_without_editor"] = withoutEditor.allButAudio;
        state.counters["message_thread_percent_with_editor"] = withEditor.messageThread;
        state.counters["message_thread_percent_without_editor"] = withoutEditor.messageThread;
        state.counters["audio_core_percent"] = withEditor.audio;
        state.counters["load1"] = oneMinuteLoad();
    }
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    qvf::test::installTolerantX11ErrorHandler();
    juce::ScopedJuceInitialiser_GUI juce;

    auto product = qvf::test::HostedBundle::load (juce::File (QVF_BENCH_PRODUCT_BUNDLE), sampleRate, blockLength, std::cerr);

    if (product == nullptr)
        return 1;

    clockid_t messageThreadClock {};

    if (pthread_getcpuclockid (pthread_self(), &messageThreadClock) != 0)
        return 1;

    benchmark::RegisterBenchmark ("BM_PanoWranglerEditorWithAudio", [&product, messageThreadClock] (benchmark::State& s)
                                  { benchmarkEditorLoad (s, *product, messageThreadClock); })
        ->Iterations (1)
        ->Repetitions (5)
        ->ReportAggregatesOnly (true)
        ->UseRealTime()
        ->Unit (benchmark::kSecond);

    qvf::bench::runBenchmarksBesideTheMessageLoop();

    product = nullptr;
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
