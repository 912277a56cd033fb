// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h). Every test
// starts with the framework tests' own product identity installed. Started with
// "--qvf-child <entry>", it runs that entry instead of the tests (see SelfChildProcess.h). Given
// "--qvf-skipped-exit-code=<status>", a run in which a case skipped and none failed ends with that
// status, which CTest reads as a skip (cmake/QvfTestShards.cmake).
#include "SelfChildProcess.h"
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>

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
