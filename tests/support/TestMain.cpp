// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h). Every test
// starts with the framework tests' own product identity installed. Started with
// "--qvf-child <entry>", it runs that entry instead of the tests (see SelfChildProcess.h). Given
// "--qvf-skipped-exit-code=<status>", a run in which a case skipped and none failed ends with that
// status, which CTest reads as a skip (cmake/QvfTestShards.cmake). With QVF_CASE_TIMES naming a
// folder, each case's time goes into a file there (scripts/slowest-tests.pl reads them).
#include "SelfChildProcess.h"
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

#include "X11ErrorHandler.h"

namespace
{
class InstallTestProductIdentity : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override
    {
        qvf::installProductIdentity (qvf::test::getTestProductIdentity());
    }
};

/** Writes each case's time, a line "<suite>.<case><TAB><milliseconds>", into a file of this
    process, "<binary>[.shard<index>]-<process id>.tsv", in the folder given: the test command
    shows the slowest cases of a pass, those of a shard among them, beside their bounds. */
class RecordCaseTimes : public ::testing::EmptyTestEventListener
{
public:
    explicit RecordCaseTimes (const juce::File& folder)
    {
        const auto binary = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
        const auto shard = juce::SystemStats::getEnvironmentVariable ("GTEST_SHARD_INDEX", {});
        file = folder.getChildFile (binary + (shard.isEmpty() ? juce::String() : ".shard" + shard) + "-"
                                    + juce::String ((int) getpid()) + ".tsv");
    }

    void OnTestEnd (const ::testing::TestInfo& info) override
    {
        file.appendText (juce::String (info.test_suite_name()) + "." + info.name() + "\t"
                             + juce::String ((juce::int64) info.result()->elapsed_time()) + "\n",
                         false, false, "\n");
    }

private:
    juce::File file;
};

/** The status asked for a run that skipped a case and failed none, when the command line asks. */
std::optional<int> findSkippedExitCode (int argc, char** argv)
{
    const juce::String option ("--qvf-skipped-exit-code=");

    for (int i = 1; i < argc; ++i)
        if (const juce::String argument (argv[i]); argument.startsWith (option))
            return argument.fromFirstOccurrenceOf (option, false, false).getIntValue();

    return std::nullopt;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new InstallTestProductIdentity);

    if (const auto caseTimes = juce::SystemStats::getEnvironmentVariable ("QVF_CASE_TIMES", {}); juce::File::isAbsolutePath (caseTimes))
        ::testing::UnitTest::GetInstance()->listeners().Append (new RecordCaseTimes (juce::File (caseTimes)));
    qvf::test::installTolerantX11ErrorHandler();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // A child entry runs outside any test, so it starts with the same identity a test would.
    qvf::installProductIdentity (qvf::test::getTestProductIdentity());

    if (const auto childResult = qvf::test::SelfChildProcess::runEntryIfAsked (argc, argv))
        return *childResult;

    const int result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();

    if (const auto skippedExitCode = findSkippedExitCode (argc, argv);
        skippedExitCode && result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
    {
        std::printf ("Skipped a case and failed none: exit status %d\n", *skippedExitCode);
        return *skippedExitCode;
    }

    return result;
}
