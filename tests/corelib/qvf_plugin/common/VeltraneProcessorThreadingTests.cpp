// A host thread that is not the message thread builds a processor, drives it, saves and restores
// its state and releases it, while the message thread runs the instance's timers, as JUCE's VST3
// client on Linux does.
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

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
