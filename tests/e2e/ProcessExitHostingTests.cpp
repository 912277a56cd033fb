// A host that ends the process with exit() while instances of the plug-in are still alive, as
// DAWs do when they quit: the process must end cleanly whatever the number of live instances, even
// when the bundle's timers fall due while the process's static objects are being destroyed.
#include "HostedPlugin.h"

#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using qvf::test::HostedPlugin;
using qvf::test::SelfChildProcess;

namespace
{
constexpr const char* exitEntryName = "exitWithLiveInstances";
constexpr const char* exitingLine = "exiting with live instances";

// Several ticks of the bundle's 50 ms timers.
constexpr auto timersFallDue = std::chrono::milliseconds (300);

/** The instances left alive at exit, held where the leak checker sees them held. */
std::vector<juce::AudioPluginInstance*>& keptAlive()
{
    static auto* kept = new std::vector<juce::AudioPluginInstance*>();
    return *kept;
}

void waitForTimersToFallDue()
{
    std::this_thread::sleep_for (timersFallDue);
}

/** The child: loads the bundle, keeps the given number of instances alive (they have played and
    been automated) and calls exit. Its first exit handler runs last, after the bundle's static
    objects are gone, and waits long enough for the bundle's timers to fall due. */
int exitWithLiveInstances (const juce::StringArray& arguments)
{
    std::atexit (waitForTimersToFallDue);

    const int count = arguments[0].getIntValue();

    if (count == 0 && HostedPlugin::scan().size() != 1)
        return 3;

    for (int i = 0; i < count; ++i)
    {
        auto instance = HostedPlugin::instantiate();

        if (instance == nullptr)
            return 3;

        instance->prepareToPlay (48000.0, 512);
        instance->getParameters()[0]->setValue (0.25f + 0.5f * (float) i);
        HostedPlugin::processSilence (*instance);

        // Left alive, as a host leaves its instances when it exits.
        keptAlive().push_back (instance.release());
    }

    std::printf ("%s\n", exitingLine);
    std::fflush (stdout);
    std::exit (0);
}

const SelfChildProcess::Entry exitEntry (exitEntryName, exitWithLiveInstances);
} // namespace

TEST (ProcessExitHosting, theHostExitingWithLiveInstancesEndsTheProcessCleanly)
{
    const qvf::test::ScopedTemporaryHome home;

    for (const int count : { 0, 1, 2 })
    {
        const auto outcome = SelfChildProcess::run (exitEntryName, { juce::String (count) }, 60000);

        EXPECT_TRUE (outcome.isCleanExit()) << count << " live instance(s): " << outcome.describe();
        EXPECT_TRUE (outcome.output.contains (exitingLine)) << count << " live instance(s): " << outcome.describe();
    }
}
