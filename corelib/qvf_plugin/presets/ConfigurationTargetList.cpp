/*
 * Keeps the configuration targets in a list that owns none of them, in the order they were added.
 * Duplicate instance tags are caught only by debug assertions, and a lookup scans the list in
 * order.
 */
#include "qvf_plugin/presets/ConfigurationTargetList.h"

#include "qvf_plugin/presets/ConfigurationTarget.h"

namespace qvf
{
void ConfigurationTargetList::add (ConfigurationTarget* target)
{
    jassert (target != nullptr);
    jassert (findByInstanceTag (target->getInstanceTag()) == nullptr); // instance tags are unique in a list
    targets.add (target);
}

void ConfigurationTargetList::remove (ConfigurationTarget* target)
{
    // Removes every copy of the pointer, and does nothing when the target is not in the list.
    targets.removeAllInstancesOf (target);
}

ConfigurationTarget* ConfigurationTargetList::findByInstanceTag (const juce::String& instanceTag) const
{
    for (auto* target : targets)
        if (target->getInstanceTag() == instanceTag)
            return target;

    return nullptr;
}
} // namespace qvf
