#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class MessageRouterProxy;

/** Reports an error to the user: sends "notify/error" with the text through the proxy, at once.
    The editor's error display shows it; with no handler of "notify/error" nothing happens.
    Everything before the first "**" of the text is its title. Message thread only. */
void postErrorNotification (MessageRouterProxy& routerProxy, const juce::String& text);
} // namespace qvf
