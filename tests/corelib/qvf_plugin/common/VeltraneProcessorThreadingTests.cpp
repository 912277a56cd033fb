// A host thread that is not the message thread builds a processor, drives it, saves and restores
// its state and releases it, while the message thread runs the instance's timers, as JUCE's VST3
// client on Linux does.
#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/SerializedObjects.h"

#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedAllocationFailure.h"
#include "support/ScopedErrorLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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

/** Makes the host's calls on a thread of its own that holds a lock of its own throughout, while
    the message thread waits for that lock; whether the calls returned while it waited. */
bool returnWhileTheMessageThreadWaitsForTheHost (const std::function<void()>& hostCalls)
{
    std::mutex hostLock;
    std::atomic<bool> hostHoldsItsLock { false }, hostDone { false };

    std::thread host ([&]
                      {
        const std::lock_guard<std::mutex> guard (hostLock);
        hostHoldsItsLock = true;
        hostCalls();
        hostDone = true; });

    while (! hostHoldsItsLock)
        std::this_thread::yield();

    // Polled rather than a timed lock, whose wait the thread sanitizer here does not follow.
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
    return hostReturned;
}

/** A host's calls from a thread of its own, each with a home of its own, and what the instances
    it makes record. */
class VeltraneProcessorHostThread : public ::testing::Test
{
protected:
    qvf::test::ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
};

/** A state chunk holding the processor's current tree with the given "mark". */
juce::MemoryBlock chunkMarked (TestProcessor& processor, const char* mark)
{
    auto state = processor.store.getCurrent().getNode().createCopy();
    state.setProperty ("mark", mark, nullptr);
    return qvf::test::makeChunk (state.toXmlString (juce::XmlElement::TextFormat().singleLine()));
}

/** The "current" tree inside a state chunk; invalid when there is none. */
juce::ValueTree stateIn (const juce::MemoryBlock& chunk)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

TEST_F (VeltraneProcessorHostThread, buildsRestoresAndReleasesAnInstanceOffTheMessageThread)
{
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
TEST_F (VeltraneProcessorHostThread, aRestoreWhileTheMessageThreadWaitsForTheHostIsDeferredAndTheLastOneWins)
{
    const qvf::test::ScopedErrorLog errorLog (home);
    const auto& logFile = errorLog.getFile();
    ASSERT_TRUE (logFile.existsAsFile());

    TestProcessor processor (log, appliedMarks);

    const auto first = chunkMarked (processor, "first");
    const auto last = chunkMarked (processor, "last");

    juce::MemoryBlock answered;

    // The message thread wants the host's lock: the host's calls must return without it.
    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             {
        processor.setStateInformation (first.getData(), (int) first.getSize());
        processor.setStateInformation (last.getData(), (int) last.getSize());
        processor.getStateInformation (answered); }));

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

// The message thread applies a deferred restore when it is free; a save the host makes from its
// thread meanwhile already answers with that restore, never with the state it replaces.
TEST_F (VeltraneProcessorHostThread, aSaveWhileADeferredRestoreIsBeingAppliedAnswersWithThatRestore)
{
    TestProcessor processor (log, appliedMarks);
    juce::ValueTree (processor.store.getCurrent().getNode()).setProperty ("mark", "replaced", nullptr);
    const auto deferred = chunkMarked (processor, "deferred");

    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             { processor.setStateInformation (deferred.getData(), (int) deferred.getSize()); }));
    ASSERT_TRUE (appliedMarks.empty());

    juce::MemoryBlock answeredMeanwhile;
    processor.presetTarget->onApplying = [&] (const juce::String&)
    {
        std::thread host ([&]
                          { processor.getStateInformation (answeredMeanwhile); });
        host.join();
    };

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! appliedMarks.empty(); }));
    processor.presetTarget->onApplying = nullptr;

    EXPECT_EQ (stateIn (answeredMeanwhile)["mark"].toString(), "deferred");

    juce::MemoryBlock answeredAfter;
    processor.getStateInformation (answeredAfter);
    EXPECT_EQ (stateIn (answeredAfter)["mark"].toString(), "deferred");
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "deferred" });
}

// Applying a deferred restore keeps the message thread busy: a restore the host gives meanwhile
// waits out the bound for the lock and is deferred in turn, and must follow the one in progress.
TEST_F (VeltraneProcessorHostThread, aRestoreGivenWhileADeferredOneIsBeingAppliedFollowsIt)
{
    TestProcessor processor (log, appliedMarks);
    const auto first = chunkMarked (processor, "first");
    const auto second = chunkMarked (processor, "second");

    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             { processor.setStateInformation (first.getData(), (int) first.getSize()); }));
    ASSERT_TRUE (appliedMarks.empty());

    processor.presetTarget->onApplying = [&] (const juce::String& mark)
    {
        if (mark != "first")
            return;

        std::thread host ([&]
                          { processor.setStateInformation (second.getData(), (int) second.getSize()); });
        host.join();
    };

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return appliedMarks.size() >= 2; },
                                       20000))
        << appliedMarks.size();
    processor.presetTarget->onApplying = nullptr;
    qvf::test::pumpMessages (50);

    EXPECT_EQ (appliedMarks, (std::vector<juce::String> { "first", "second" }));
    EXPECT_EQ (processor.store.getCurrent().getNode()["mark"], "second");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (stateIn (saved)["mark"].toString(), "second");
}

namespace
{
/** The last value the processor sent to the host for each parameter. */
class HostRecord : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sent[index] = newValue;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::optional<float> lastSent (int index)
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto found = sent.find (index);
        return found != sent.end() ? std::optional<float> (found->second) : std::nullopt;
    }

private:
    std::mutex lock;
    std::map<int, float> sent;
};

/** A parameter's plain value inside a saved state. */
float storedIn (const juce::MemoryBlock& chunk, int index)
{
    return (float) (double) stateIn (chunk).getChildWithName ("params").getChildWithName (juce::String (index)).getChildWithName ("value")["value"];
}
} // namespace

// What the host sets after it gave a restore that had to wait is newer than the restore: set
// before the restore is applied or while it is, it stays, in every save and at the host.
TEST_F (VeltraneProcessorHostThread, parametersTheHostSetsAfterADeferredRestoreKeepTheirValuesInSavesAndOnceItIsApplied)
{
    TestProcessor processor (log, appliedMarks);
    HostRecord host;
    processor.addListener (&host);

    const auto deferred = chunkMarked (processor, "deferred");
    const float before = 0.8f, whileApplied = 0.25f;
    const auto plain = [&] (int index, float normalised)
    { return processor.parameters.getRepresentation (index)->denormalise (normalised); };

    juce::MemoryBlock answeredBefore;
    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             {
        processor.setStateInformation (deferred.getData(), (int) deferred.getSize());
        processor.setParameter (0, before);
        processor.getStateInformation (answeredBefore); }));
    ASSERT_TRUE (appliedMarks.empty());

    juce::MemoryBlock answeredWhileApplied;
    processor.presetTarget->onApplying = [&] (const juce::String&)
    {
        std::thread hostThread ([&]
                                {
            processor.setParameter (2, whileApplied);
            processor.getStateInformation (answeredWhileApplied); });
        hostThread.join();
    };

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! appliedMarks.empty(); }));
    processor.presetTarget->onApplying = nullptr;

    EXPECT_EQ (stateIn (answeredBefore)["mark"].toString(), "deferred");
    EXPECT_FLOAT_EQ (storedIn (answeredBefore, 0), plain (0, before));
    EXPECT_FLOAT_EQ (storedIn (answeredWhileApplied, 0), plain (0, before));
    EXPECT_FLOAT_EQ (storedIn (answeredWhileApplied, 2), plain (2, whileApplied));

    EXPECT_FLOAT_EQ (processor.getParameter (0), before);
    EXPECT_FLOAT_EQ (processor.getParameter (2), whileApplied);
    EXPECT_NEAR (host.lastSent (0).value_or (-1.0f), before, 1.0e-6f);
    EXPECT_NEAR (host.lastSent (2).value_or (-1.0f), whileApplied, 1.0e-6f);

    // The store takes them too, and so does every later save.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return (float) (double) qvf::PluginParameterDatabase::getParameterValue (processor.store, 0).getValue() == plain (0, before)
                                                && (float) (double) qvf::PluginParameterDatabase::getParameterValue (processor.store, 2).getValue() == plain (2, whileApplied); }));
    juce::MemoryBlock answeredAfter;
    processor.getStateInformation (answeredAfter);
    EXPECT_EQ (stateIn (answeredAfter)["mark"].toString(), "deferred");
    EXPECT_FLOAT_EQ (storedIn (answeredAfter, 0), plain (0, before));
    EXPECT_FLOAT_EQ (storedIn (answeredAfter, 2), plain (2, whileApplied));

    processor.removeListener (&host);
}

// The deferred restore is read on the message thread, where memory may run out as well: it is
// refused as the host's own call would refuse it, and nothing is thrown into the message loop.
TEST_F (VeltraneProcessorHostThread, aDeferredRestoreThatRunsOutOfMemoryIsRefusedAndChangesNothing)
{
    if (! qvf::test::ScopedAllocationFailure::isAvailable())
        GTEST_SKIP() << "allocations cannot be made to fail under a sanitizer, which owns the allocator";

    TestProcessor processor (log, appliedMarks);
    auto live = juce::ValueTree (processor.store.getCurrent().getNode());
    live.setProperty ("mark", "before", nullptr);

    // A stored sample whose data, once decoded, takes a block larger than any allocation may be.
    constexpr std::size_t failingFrom = 1 << 20;
    juce::AudioBuffer<float> silence (1, (int) failingFrom / 2);
    silence.clear();
    auto withSample = live.createCopy();
    withSample.setProperty ("mark", "deferred", nullptr);
    withSample.setProperty ("sample", juce::var (qvf::AudioSampleFile::create (silence, 44100.0, "long.wav").get()), nullptr);
    qvf::serializeObjectsInTree (withSample);
    const auto deferred = qvf::test::makeChunk (withSample.toXmlString (juce::XmlElement::TextFormat().singleLine()));

    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             { processor.setStateInformation (deferred.getData(), (int) deferred.getSize()); }));
    qvf::test::takePendingErrors();

    {
        const qvf::test::ScopedAllocationFailure shortOfMemory (failingFrom);
        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return ! qvf::SystemErrorBuffer::getInstance()->getFirst().isEmpty(); },
                                           20000));
    }

    const auto errors = qvf::test::takePendingErrors();
    ASSERT_FALSE (errors.empty());
    EXPECT_TRUE (errors[0].message.contains ("Could not read the state the host restored")) << errors[0].message;
    EXPECT_TRUE (appliedMarks.empty());
    EXPECT_EQ (processor.store.getCurrent().getNode()["mark"], "before");

    // The host is answered with what the plug-in holds, not with the state it could not read.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_EQ (stateIn (saved)["mark"].toString(), "before");
}

// A restore deferred until the message thread is free answers saves with the state as it came, and
// once applied with the same bytes: its stored samples are saved where they stood, first in their
// element, where once applied the one rebuilt moved after the element's other children (and of
// two naming one property, the other was rebuilt at the next load).
TEST_F (VeltraneProcessorHostThread, aDeferredRestoreOfStoredSamplesIsSavedAsItCameBeforeAndAfterItIsApplied)
{
    TestProcessor processor (log, appliedMarks);
    auto state = processor.store.getCurrent().getNode().createCopy();

    for (const auto channels : { 1, 2 })
    {
        juce::AudioBuffer<float> samples (channels, 8);
        samples.clear();
        juce::ValueTree holder ("holder");
        holder.setProperty ("sample", juce::var (qvf::AudioSampleFile::create (samples, 44100.0, "kick.wav").get()), nullptr);
        qvf::serializeObjectsInTree (holder);
        state.addChild (holder.getChild (0).createCopy(), channels - 1, nullptr);
    }

    juce::MemoryBlock given;
    juce::AudioProcessor::copyXmlToBinary (*state.createXml(), given);

    juce::MemoryBlock answeredMeanwhile;
    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             {
        processor.setStateInformation (given.getData(), (int) given.getSize());
        processor.getStateInformation (answeredMeanwhile); }));

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! appliedMarks.empty(); }));
    const auto* held = dynamic_cast<qvf::AudioSampleFile*> (processor.store.getCurrent().getNode()["sample"].getObject());
    ASSERT_NE (held, nullptr);
    EXPECT_EQ (held->getBuffer()->getNumChannels(), 1) << "the first of the two";

    juce::MemoryBlock answeredAfter;
    processor.getStateInformation (answeredAfter);
    EXPECT_EQ (answeredMeanwhile, given);
    EXPECT_EQ (answeredAfter, given);
}

TEST_F (VeltraneProcessorHostThread, aSaveWhileTheMessageThreadWaitsForTheHostAnswersAtOnceWithEveryEarlierChange)
{
    TestProcessor processor (log, appliedMarks);

    // A save on the message thread, then edits there that it does not hold.
    auto live = juce::ValueTree (processor.store.getCurrent().getNode());
    live.setProperty ("mark", "saved", nullptr);
    juce::MemoryBlock early;
    processor.getStateInformation (early);
    live.setProperty ("mark", "edited", nullptr);
    live.getOrCreateChildWithName ("other", nullptr).setProperty ("mode", 2, nullptr);

    // Then the host sets the width and saves, twice, from its thread.
    const float widths[] = { 0.5f, 0.9f };
    std::vector<juce::MemoryBlock> answers;
    std::vector<double> answerMs;

    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             {
        for (const auto width : widths)
        {
            processor.setParameter (0, width);
            const auto start = juce::Time::getMillisecondCounterHiRes();
            answers.emplace_back();
            processor.getStateInformation (answers.back());
            answerMs.push_back (juce::Time::getMillisecondCounterHiRes() - start);
        } }));

    for (size_t i = 0; i < std::size (widths); ++i)
    {
        // A save that does not wait answers in about a millisecond (0.7 ms measured beside other
        // work); one that waited for the message thread would not return before it.
        EXPECT_LT (answerMs[i], 500.0) << "save " << i;

        const auto state = stateIn (answers[i]);
        EXPECT_EQ (state["mark"], "edited") << "save " << i;
        EXPECT_EQ (state.getChildWithName ("other")["mode"], juce::var (2)) << "save " << i;
        EXPECT_FLOAT_EQ ((float) (double) state.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"],
                         processor.parameters.getRepresentation (0)->denormalise (widths[i]))
            << "save " << i;
    }

    // Saving changed nothing live: the database's tick brings the host's value into the store.
    EXPECT_EQ (live["mark"], "edited");
}

TEST_F (VeltraneProcessorHostThread, aFirstSaveWhileTheMessageThreadWaitsForTheHostHoldsTheStateAndRestores)
{
    TestProcessor processor (log, appliedMarks);
    juce::ValueTree (processor.store.getCurrent().getNode()).setProperty ("mark", "built", nullptr);

    juce::MemoryBlock answered;
    ASSERT_TRUE (returnWhileTheMessageThreadWaitsForTheHost ([&]
                                                             { processor.getStateInformation (answered); }));

    EXPECT_TRUE (stateIn (answered).isEquivalentTo (processor.store.getCurrent().getNode()));

    TestProcessor restored (log, appliedMarks);
    restored.setStateInformation (answered.getData(), (int) answered.getSize());
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "built" });
    EXPECT_TRUE (restored.store.getCurrent().getNode().isEquivalentTo (processor.store.getCurrent().getNode()));
}
