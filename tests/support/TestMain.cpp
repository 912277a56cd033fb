// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h). Every test
// starts with the framework tests' own product identity installed. Started with
// "--qvf-child <entry>", it runs that entry instead of the tests (see SelfChildProcess.h).
#include "SelfChildProcess.h"
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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
    return result;
}
