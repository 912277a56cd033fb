// The guard that parks the message thread when the process exits with processors alive: an exit
// from any thread ends the process, even one whose message thread never comes to take the parking
// message.
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

using qvf::test::SelfChildProcess;

namespace
{
constexpr const char* entryName = "exitFromAThread";
constexpr const char* exitingLine = "exiting";

/** The child: keeps one processor alive and calls exit, either on the message thread or on a
    thread the message thread waits for (so it never takes the parking message). */
int exitFromAThread (const juce::StringArray& arguments)
{
    // Alive at exit, as a host leaves it, and held where the leak checker sees it held.
    static qvf::test::EventLog log;
    static std::vector<juce::String> marks;
    static auto* processor = new qvf::test::TestProcessor (log, marks);
    juce::ignoreUnused (processor);

    const auto exitNow = []
    {
        std::printf ("%s\n", exitingLine);
        std::fflush (stdout);
        std::exit (0);
    };

    if (arguments[0] == "message")
        exitNow();

    std::thread other (exitNow);
    other.join(); // the message thread is blocked here for good
    return 1;
}

const SelfChildProcess::Entry entry (entryName, exitFromAThread);
} // namespace

TEST (ProcessExitGuard, anExitWithAProcessorAliveEndsTheProcessFromEveryThread)
{
    const qvf::test::ScopedTemporaryHome home; // the child's, which its exit would not remove
    for (const auto* thread : { "message", "other thread, message thread blocked" })
    {
        const auto outcome = SelfChildProcess::run (entryName, { thread }, 60000);

        EXPECT_TRUE (outcome.isCleanExit()) << thread << ": " << outcome.describe();
        EXPECT_TRUE (outcome.output.contains (exitingLine)) << thread << ": " << outcome.describe();
    }
}
