// A host thread that is not the message thread builds a processor, drives it, saves and restores
// its state and releases it, while the message thread runs the instance's timers, as JUCE's VST3
// client on Linux does.
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/MessageLoop.h"
#include "support/ScopedErrorLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

using qvf::test::EventLog;
using qvf::test::TestProcessor;

namespace
{
class HostThread : public juce::Thread
{
public:
    explicit HostThread (std::function<void()> work) : juce::Thread ("Host thread"),
                                                       body (std::move (work)) {}

    ~HostThread() override { stopThread (10000); }

    void run() override
    {
        body();
        finished = true;
    }

    std::atomic<bool> finished { false };

private:
    std::function<void()> body;
};

/** Reads what the message thread writes, with the message thread held still. */
template <typename Function>
auto underMessageManagerLock (Function function)
{
    const juce::MessageManagerLock lock;
    return function();
}
} // namespace

TEST (VeltraneProcessorHostThread, buildsRestoresAndReleasesAnInstanceOffTheMessageThread)
{
    qvf::test::ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
    std::atomic<bool> restored { false };
    std::atomic<bool> releasedWithoutPendingWork { false };

    HostThread host ([&]
                     {
        std::unique_ptr<TestProcessor> processor;

        {
            // As the product's plug-in entry point does.
            const juce::MessageManagerLock lock;
            processor = std::make_unique<TestProcessor> (log, appliedMarks);
        }

        processor->setParameter (0, 0.5f);

        juce::MemoryBlock chunk;
        processor->getStateInformation (chunk);

        auto state = underMessageManagerLock ([&] { return processor->store.getCurrent().getNode().createCopy(); });
        state.setProperty ("mark", "from host", nullptr);
        const auto marked = qvf::test::makeChunk (state.toXmlString (juce::XmlElement::TextFormat().singleLine()));
        processor->setStateInformation (marked.getData(), (int) marked.getSize());

        // The restore is in place when the call returns, on the host's thread too.
        restored = underMessageManagerLock ([&]
        {
            return appliedMarks.size() == 1 && processor->store.getCurrent().getNode()["mark"] == "from host";
        });

        processor.reset();
        releasedWithoutPendingWork = log.take().back() == EventLog::engineDeleted; });

    host.startThread();
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return host.finished.load(); },
                                       20000));

    EXPECT_TRUE (restored);
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "from host" });
    EXPECT_TRUE (releasedWithoutPendingWork);
}

// JUCE's hosting holds a lock of its own while it calls the plug-in from a host thread; with the
// editor open, the plug-in's message thread is the host's, which may be waiting for that lock.
TEST (VeltraneProcessorHostThread, aRestoreWhileTheMessageThreadWaitsForTheHostIsDeferredAndTheLastOneWins)
{
    qvf::test::ScopedTemporaryHome home;
    const qvf::test::ScopedErrorLog errorLog (home);
    const auto& logFile = errorLog.getFile();
    ASSERT_TRUE (logFile.existsAsFile());

    EventLog log;
    std::vector<juce::String> appliedMarks;
    TestProcessor processor (log, appliedMarks);

    const auto chunkMarked = [&] (const char* mark)
    {
        auto state = processor.store.getCurrent().getNode().createCopy();
        state.setProperty ("mark", mark, nullptr);
        return qvf::test::makeChunk (state.toXmlString (juce::XmlElement::TextFormat().singleLine()));
    };

    const auto first = chunkMarked ("first");
    const auto last = chunkMarked ("last");

    std::mutex hostLock;
    std::atomic<bool> hostHoldsItsLock { false }, hostDone { false };
    juce::MemoryBlock answered;

    std::thread host ([&]
                      {
        const std::lock_guard<std::mutex> guard (hostLock);
        hostHoldsItsLock = true;
        processor.setStateInformation (first.getData(), (int) first.getSize());
        processor.setStateInformation (last.getData(), (int) last.getSize());
        processor.getStateInformation (answered);
        hostDone = true; });

    while (! hostHoldsItsLock)
        std::this_thread::yield();

    // The message thread wants the host's lock: the host's calls must return without it. Polled
    // rather than a timed lock, whose wait the thread sanitizer here does not follow.
    bool hostReturned = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (! (hostReturned = hostLock.try_lock()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    if (hostReturned)
        hostLock.unlock();
    else
        qvf::test::pumpUntil ([&]
                              { return hostDone.load(); },
                              20000);

    host.join();
    ASSERT_TRUE (hostReturned);

    // Nothing was applied meanwhile, yet the host already reads the state it gave last.
    EXPECT_TRUE (appliedMarks.empty());
    const auto answeredXml = juce::AudioProcessor::getXmlFromBinary (answered.getData(), (int) answered.getSize());
    ASSERT_NE (answeredXml, nullptr);
    EXPECT_EQ (answeredXml->getStringAttribute ("mark"), "last");

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! appliedMarks.empty(); }));
    qvf::test::pumpMessages (50);
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "last" });
    EXPECT_EQ (processor.store.getCurrent().getNode()["mark"], "last");
    EXPECT_TRUE (logFile.loadFileAsString().contains ("the state the host restored is applied as soon as it is free"));
}
