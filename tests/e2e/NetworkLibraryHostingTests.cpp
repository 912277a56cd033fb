// Crash reports are the plug-in's only use of the network, and they are sent rarely if ever: a
// host that loads the bundle, makes instances and plays them must not load the network library
// (libcurl and the libraries it needs), which would cost every process that loads the plug-in.
// JUCE opens it the first time a URL is fetched; the crash-report tests show a report still
// arrives through it.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"
#include "support/NetworkLibrary.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

using qvf::test::HostedPlugin;
using qvf::test::SelfChildProcess;

namespace
{
constexpr const char* networkProbeEntryName = "hostWithoutTheNetworkLibrary";
constexpr int instancesHosted = 4;

// The child's exit codes.
constexpr int loadedByHosting = 1;
constexpr int cannotHostInstances = 3;

/** The child: makes and plays instances as a host loading a project does, then looks for the
    network library among the libraries it has mapped. */
int hostWithoutTheNetworkLibrary (const juce::StringArray&)
{
    auto instances = HostedPlugin::instantiatePlaying (instancesHosted);

    if (instances.empty())
        return cannotHostInstances;

    qvf::test::pumpMessages (200); // the instances' timers run a few times
    const bool loaded = qvf::test::isNetworkLibraryLoaded();
    instances.clear();
    return loaded ? loadedByHosting : 0;
}

const SelfChildProcess::Entry networkProbeEntry (networkProbeEntryName, hostWithoutTheNetworkLibrary);
} // namespace

TEST (NetworkLibraryHosting, hostingInstancesLoadsNoNetworkLibrary)
{
    const qvf::test::ScopedTemporaryHome home;
    const auto outcome = SelfChildProcess::run (networkProbeEntryName, {}, 120000);
    EXPECT_NE (outcome.exitCode, loadedByHosting) << outcome.describe();
    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
}
