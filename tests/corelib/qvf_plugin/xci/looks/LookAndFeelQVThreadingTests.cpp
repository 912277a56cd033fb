// Threads that take the first references on the shared look-and-feel at the same moment.
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using SharedLookAndFeel = juce::SharedResourcePointer<qvf::LookAndFeelQV>;

TEST (LookAndFeelQVThreading, concurrentFirstReferencesCreateExactlyOneInstance)
{
    for (const int numThreads : { 2, 8 })
    {
        std::vector<std::unique_ptr<SharedLookAndFeel>> holders ((size_t) numThreads);
        std::atomic<int> waiting { 0 };
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (int t = 0; t < numThreads; ++t)
            threads.emplace_back ([&, t]
                                  {
                                      ++waiting;

                                      while (! go.load())
                                          std::this_thread::yield();

                                      holders[(size_t) t] = std::make_unique<SharedLookAndFeel>();
                                      // Each resolves a face at once, so the resources are taken concurrently too.
                                      (*holders[(size_t) t])->getTypefaceForFont (juce::Font (12.0f)); });

        while (waiting.load() < numThreads)
            std::this_thread::yield();

        go = true;

        for (auto& thread : threads)
            thread.join();

        for (const auto& holder : holders)
            EXPECT_EQ (&holder->get(), &holders[0]->get()) << numThreads << " threads";

        EXPECT_EQ (holders[0]->getReferenceCount(), numThreads);

        // An instance takes the resources once: one holder besides this probe means one instance.
        const juce::SharedResourcePointer<qvf::SharedUiResources> probe;
        EXPECT_EQ (probe.getReferenceCount(), 2) << numThreads << " threads";

        juce::WeakReference<juce::LookAndFeel> instance (&holders[0]->get());
        holders.clear();
        EXPECT_EQ (instance.get(), nullptr) << "the last release did not delete the instance";
    }
}
} // namespace
