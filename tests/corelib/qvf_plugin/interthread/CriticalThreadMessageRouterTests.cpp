/*
 * Tests the relay that hands router messages to handlers on the audio thread through one call
 * ring, and carries audio-side posts back to the router through a second ring. Each test builds a
 * router, two lock-free rings and the relay over them. It registers audio-side handlers with the
 * relay or message-side handlers with the router, then sends. It then runs a ring by hand,
 * standing in for the consuming thread. No handler sees a message until its ring's runPending is
 * called, so every test sends, then runs, then checks the shared log.
 */
#include "qvf_plugin/interthread/CriticalThreadMessageRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Log = std::vector<juce::String>;

// Audio-side handler that appends "name:id=value" to a shared log, so a single log shows which
// handler got which message and in what order.
class AudioSideHandler : public qvf::CriticalThreadMessageHandler
{
public:
    AudioSideHandler (juce::String handlerName, Log& sharedLog) : name (std::move (handlerName)),
                                                                  log (sharedLog) {}

    void handleCriticalThreadMessage (const qvf::Msg& message) override
    {
        log.push_back (name + ":" + juce::String (message.id) + "=" + message.value.toString());
    }

private:
    juce::String name;
    // Held by reference, so the log must outlive the handler; in each test the handlers are
    // declared after the log's owner and are destroyed first.
    Log& log;
};

// Stands for a handler registered directly on the router; its entries carry the fixed prefix
// "router".
class MessageSideHandler : public qvf::QvfMessageHandler
{
public:
    explicit MessageSideHandler (Log& sharedLog) : log (sharedLog) {}

    void handleMessage (const qvf::Msg& message) override
    {
        log.push_back ("router:" + juce::String (message.id) + "=" + message.value.toString());
    }

private:
    Log& log;
};

// Members are built in declaration order, so the router and both rings exist before the relay
// takes references to them; moving relay above them would hand it unconstructed objects.
struct Relay
{
    // ringCapacity sizes only the audio-bound ring, so a test can make that ring small enough to
    // overflow.
    explicit Relay (int ringCapacity = 16384) : toAudioThread (ringCapacity) {}

    qvf::MessageRouter router;
    qvf::LockFreeCallQueue toAudioThread;
    qvf::LockFreeCallQueue toMessageThread { 16384 };
    qvf::CriticalThreadMessageRouter relay { router, toAudioThread, toMessageThread };
    Log log;
};

TEST (CriticalThreadMessageRouter, relayedMessagesReachAudioHandlersWhenTheRingRunsInRegistrationOrder)
{
    Relay setup;
    AudioSideHandler first ("first", setup.log), second ("second", setup.log), elsewhere ("elsewhere", setup.log);
    const int id = setup.router.getMessageId ("notify/audio");
    setup.relay.addHandler (id, &first);
    setup.relay.addHandler (id, &second);
    // Registered under a different number, so it must stay out of the log; runPending returning 2
    // shows one record per matching handler.
    setup.relay.addHandler (id + 1, &elsewhere);

    setup.router.sendMessage ({ id, 0.5 });
    EXPECT_TRUE (setup.log.empty()); // nothing runs before the audio thread runs its ring

    EXPECT_EQ (setup.toAudioThread.runPending(), 2);
    EXPECT_EQ (setup.log, (Log { "first:0=0.5", "second:0=0.5" }));
}

TEST (CriticalThreadMessageRouter, eachAudioHandlerGetsEachMessageOnce)
{
    Relay setup;
    AudioSideHandler a ("a", setup.log), b ("b", setup.log), c ("c", setup.log);
    setup.relay.addHandler (3, &a);
    setup.relay.addHandler (3, &b);
    setup.relay.addHandler (3, &c);

    setup.router.sendMessage ({ 3, "x" });
    setup.toAudioThread.runPending();

    EXPECT_EQ (setup.log, (Log { "a:3=x", "b:3=x", "c:3=x" }));
}

TEST (CriticalThreadMessageRouter, messageWithoutAudioHandlersPostsNothing)
{
    Relay setup;
    // Called directly instead of through the router; number 12 has no audio handlers, so no record
    // enters the ring and runPending reports 0.
    setup.relay.handleMessage ({ 12, "x" });

    EXPECT_EQ (setup.toAudioThread.runPending(), 0);
}

TEST (CriticalThreadMessageRouter, handlerWhoseRecordDoesNotFitMissesTheMessage)
{
    constexpr int recordSize = qvf::LockFreeCallQueue::getRecordSize (
        &qvf::CriticalThreadMessageHandler::handleCriticalThreadMessage);
    // A record fits only while its size plus one byte is free: the first leaves recordSize plus 16
    // bytes, the second leaves 16 bytes, too few for the third, so c misses each message; running
    // the ring between sends frees the room again for y.
    Relay setup (2 * recordSize + qvf::LockFreeCallQueue::recordAlignment); // room for two records
    AudioSideHandler a ("a", setup.log), b ("b", setup.log), c ("c", setup.log);
    setup.relay.addHandler (1, &a);
    setup.relay.addHandler (1, &b);
    setup.relay.addHandler (1, &c);

    setup.router.sendMessage ({ 1, "x" });
    setup.toAudioThread.runPending();
    setup.router.sendMessage ({ 1, "y" });
    setup.toAudioThread.runPending();

    EXPECT_EQ (setup.log, (Log { "a:1=x", "b:1=x", "a:1=y", "b:1=y" }));
}

TEST (CriticalThreadMessageRouter, audioSidePostsReachTheRouterWhenTheMessageRingRuns)
{
    constexpr int numberedMessage = 1249;
    Relay setup;
    MessageSideHandler handler (setup.log);
    setup.router.addHandler (numberedMessage, &handler);

    // Returns true once the record is queued; the router's handler runs only when toMessageThread
    // is run.
    EXPECT_TRUE (setup.relay.postToMessageThread ({ numberedMessage, 0.25 }));
    EXPECT_TRUE (setup.log.empty());

    setup.toMessageThread.runPending();
    EXPECT_EQ (setup.log, (Log { "router:1249=0.25" }));

    // A closed ring refuses records, and postToMessageThread reports that refusal as false.
    setup.toMessageThread.close();
    EXPECT_FALSE (setup.relay.postToMessageThread ({ numberedMessage, 1.0 }));
}

TEST (CriticalThreadMessageRouter, destroyedRelayIsNoLongerCalledByTheRouter)
{
    qvf::MessageRouter router;
    qvf::LockFreeCallQueue toAudioThread (1024), toMessageThread (1024);
    Log log;
    AudioSideHandler a ("a", log);

    auto relay = std::make_unique<qvf::CriticalThreadMessageRouter> (router, toAudioThread, toMessageThread);
    relay->addHandler (2, &a);
    // The relay is destroyed while its handler for 2 is still registered; the send afterwards must
    // post nothing, so the test expects the relay's destructor to unregister it from the router.
    relay.reset();

    router.sendMessage ({ 2, {} });
    EXPECT_EQ (toAudioThread.runPending(), 0);
}
} // namespace
