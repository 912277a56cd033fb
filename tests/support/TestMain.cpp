// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h). Every test
// starts with the framework tests' own product identity installed.
#include "support/TestProductIdentity.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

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

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const int result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();
    return result;
}
