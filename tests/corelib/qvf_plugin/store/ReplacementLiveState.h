#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvf::test
{
/** A live state "current/other/input_routing" built apart from any store, with "enabled" set, to
    take the place of a store's "current" as a preset load does. */
struct ReplacementLiveState
{
    explicit ReplacementLiveState (const juce::var& enabled)
    {
        routing.setProperty ("enabled", enabled, nullptr);
        juce::ValueTree other ("other");
        other.appendChild (routing, nullptr);
        current.appendChild (other, nullptr);
    }

    /** Appends the replacement to store, then removes the store's old "current": the order in
        which a swap reaches the listeners. */
    void swapInto (juce::ValueTree& store) const
    {
        auto old = store.getChildWithName ("current");
        store.appendChild (current, nullptr);
        store.removeChild (old, nullptr);
    }

    juce::ValueTree current { "current" };
    juce::ValueTree routing { "input_routing" };
};
} // namespace qvf::test
