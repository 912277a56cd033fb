#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class ConfigurationTarget;

/** The processor's list of its configuration targets, in the order they were built; it owns
    none of them. Each target adds itself when it is built and removes itself when it goes.
    Widgets, the save dialog and the host-state restore find a target by its instance tag.

    Message thread only.
*/
class ConfigurationTargetList
{
public:
    ConfigurationTargetList() = default;

    void add (ConfigurationTarget* target);
    void remove (ConfigurationTarget* target);

    /** The first target whose instance tag equals the tag exactly, or null. */
    ConfigurationTarget* findByInstanceTag (const juce::String& instanceTag) const;

    int size() const noexcept { return targets.size(); }
    ConfigurationTarget* operator[] (int index) const noexcept { return targets[index]; }
    ConfigurationTarget* const* begin() const noexcept { return targets.begin(); }
    ConfigurationTarget* const* end() const noexcept { return targets.end(); }

private:
    juce::Array<ConfigurationTarget*> targets;

    JUCE_DECLARE_NON_COPYABLE (ConfigurationTargetList)
};
} // namespace qvf
