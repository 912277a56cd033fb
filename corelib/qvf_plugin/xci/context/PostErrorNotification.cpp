/*
 * Reports an error by looking up the router's id for the error-notification message name and
 * sending the text under that id through the proxy, on the message thread.
 */
#include "qvf_plugin/xci/context/PostErrorNotification.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"

#include <juce_events/juce_events.h>

namespace qvf
{
void postErrorNotification (MessageRouterProxy& routerProxy, const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto id = routerProxy.getRouter().getMessageId (MessageNames::notifyError);
    routerProxy.sendMessage (Msg (id, text));
}
} // namespace qvf
