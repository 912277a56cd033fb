#pragma once

#include <juce_events/juce_events.h>

namespace qvf
{
/** JUCE's message-manager lock, waited for at most a given time.

    A host may call into the plug-in from one of its threads while holding a lock of its own that
    the message thread is waiting for (JUCE's hosting does so around every state call, and with
    the editor open the plug-in's messages run on the host's message thread): waiting for the
    message thread there without bound never returns. Whoever takes this lock says what to do
    when it could not be had.

    Any thread but the audio thread. On the message thread, or on a thread that already holds the
    lock, it is had at once. Scoped: released when it goes.
*/
class BoundedMessageManagerLock
{
public:
    explicit BoundedMessageManagerLock (int timeoutMilliseconds);

    /** Whether the lock was had within the time (false too when there is no message manager). */
    bool isLocked() const noexcept { return locked; }

private:
    // Gives the lock back when it goes, if it was had.
    juce::MessageManager::Lock lock;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (BoundedMessageManagerLock)
};
} // namespace qvf
