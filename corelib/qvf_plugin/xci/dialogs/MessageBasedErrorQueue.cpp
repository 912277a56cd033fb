/*
 * Turns each routed error message into a NOTICE entry owned by this queue.
 */
#include "qvf_plugin/xci/dialogs/MessageBasedErrorQueue.h"

namespace qvf
{
MessageBasedErrorQueue::MessageBasedErrorQueue (MessageRouterProxy& router, const juce::String& messageName)
    : messageHandler (router)
{
    messageHandler.insertHandler (messageName, "Error message queue.",
                                  [this] (const Msg& message)
                                  { addMessage (message.value); });
}

bool MessageBasedErrorQueue::addMessage (const juce::var& value)
{
    ErrorEntry entry;
    // Whatever the var holds is queued as its string form.
    entry.message = value.toString();
    entry.levelName = noticeLevelName;
    entry.level = noticeLevel;
    entry.owner = this;

    // Returns false when the base queue is full and the entry is dropped.
    return addEntry (entry);
}
} // namespace qvf
