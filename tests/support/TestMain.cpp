// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h). Started with
// "--qvf-child <entry>", it runs that entry instead of the tests (see SelfChildProcess.h).
#include "SelfChildProcess.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "X11ErrorHandler.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    qvf::test::installTolerantX11ErrorHandler();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (const auto childResult = qvf::test::SelfChildProcess::runEntryIfAsked (argc, argv))
        return *childResult;

    const int result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();
    return result;
}
