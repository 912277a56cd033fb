#pragma once

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <thread>

namespace qvf::bench
{
/** Any thread but the message thread: runs the function there and waits for it. */
inline void callOnMessageThread (std::function<void()> function)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread (
        [] (void* f) -> void*
        {
            (*static_cast<std::function<void()>*> (f))();
            return nullptr;
        },
        &function);
}

/** The message thread: runs the registered benchmarks on a thread of their own, as a host's
    audio thread runs a plug-in's blocks, while this thread runs JUCE's message loop (the
    plug-ins' timers, the host's parameter dispatch, the editor's painting); returns once they
    are done. */
inline void runBenchmarksBesideTheMessageLoop()
{
    auto& messageManager = *juce::MessageManager::getInstance();
    std::thread audioThread ([&messageManager]
                             {
                                 benchmark::RunSpecifiedBenchmarks();
                                 messageManager.stopDispatchLoop(); });

    messageManager.runDispatchLoop();
    audioThread.join();
}
} // namespace qvf::bench
