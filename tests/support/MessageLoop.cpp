#include "MessageLoop.h"

namespace juce
{
// JUCE's own dispatch step (its Linux event loop). The build forbids modal loops, so
// MessageManager::runDispatchLoopUntil is not compiled; the tests drive the loop with this.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace qvf::test
{
void pumpMessages (int milliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto endTime = juce::Time::currentTimeMillis() + milliseconds;

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < endTime);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        pumpMessages (5);
    }

    return true;
}
} // namespace qvf::test
