#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The first component below root whose component ID is exactly id: the root's direct children
    first, in child order, then each child's subtree in turn, depth first, by the same rule. The
    root itself is never compared. Null when nothing matches. Message thread. */
juce::Component* findComponentById (const juce::String& id, juce::Component& root);
} // namespace qvf
