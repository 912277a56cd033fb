#include "qvf_plugin/common/MessageThreadIdle.h"

#include <juce_events/juce_events.h>

#include <utility>

// Declared by JUCE for its plug-in clients, outside its module header.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace qvf
{
MessageThreadIdle::MessageThreadIdle (int longestWaitMilliseconds)
    : longestWaitMs (longestWaitMilliseconds)
{
}

void MessageThreadIdle::wait()
{
    if (std::exchange (endedEarly, false))
    {
        juce::Thread::sleep (longestWaitMs);
        return;
    }

    // The descriptors the loop's callbacks read, as they stand now: one closed since is reported
    // at once and gone from the next round's list.
    watched.clear();

    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        watched.push_back ({ fd, POLLIN, 0 });

    if (watched.empty())
    {
        juce::Thread::sleep (longestWaitMs);
        return;
    }

    endedEarly = poll (watched.data(), (nfds_t) watched.size(), longestWaitMs) != 0;
}
} // namespace qvf
