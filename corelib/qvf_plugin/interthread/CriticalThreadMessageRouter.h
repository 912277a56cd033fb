#pragma once

#include "qvf_plugin/interthread/CriticalThreadMessageHandler.h"
#include "qvf_plugin/interthread/LockFreeCallQueue.h"
#include "qvf_plugin/interthread/MessageRouter.h"

#include <map>
#include <vector>

namespace qvf
{
/** The bridge between the router and the audio thread, in both directions.

    Towards the audio thread: an ordinary router handler that, for each message it subscribed to,
    posts one record per audio-thread handler into the ring towards the audio thread; each record
    calls its handler's handleCriticalThreadMessage with a copy of the message when the processor
    runs that ring at the start of the next block. A handler whose record does not fit misses that
    message.

    Towards the message thread: postToMessageThread lets audio-thread code (the engine) queue a
    router message; the job queues' timer sends it on the message thread.

    Owned by the processor base, built after the router and the job queues; unregisters itself
    from the router when destroyed. Handlers are not owned and must outlive the relay.
*/
class CriticalThreadMessageRouter : public QvfMessageHandler
{
public:
    CriticalThreadMessageRouter (MessageRouter& routerToUse,
                                 LockFreeCallQueue& ringToAudioThread,
                                 LockFreeCallQueue& ringToMessageThread);
    ~CriticalThreadMessageRouter() override;

    /** Message thread. The handler will receive every message with this number on the audio
        thread, after the handlers registered before it. */
    void addHandler (int id, CriticalThreadMessageHandler* handler);

    /** Message thread (called by the router): relays the message, see the class comment. */
    void handleMessage (const Msg& message) override;

    /** Audio thread. Queues the message for MessageRouter::sendMessage on the message thread;
        false when the ring had no room or is closed, in which case the message is lost. */
    bool postToMessageThread (const Msg& message);

    MessageRouter& getRouter() const noexcept { return router; }
    LockFreeCallQueue& getToMessageThread() const noexcept { return toMessageThread; }

private:
    MessageRouter& router;
    LockFreeCallQueue& toAudioThread;
    LockFreeCallQueue& toMessageThread;
    std::map<int, std::vector<CriticalThreadMessageHandler*>> handlers;

    JUCE_DECLARE_NON_COPYABLE (CriticalThreadMessageRouter)
};
} // namespace qvf
