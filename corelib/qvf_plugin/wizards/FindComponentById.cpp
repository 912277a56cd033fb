/*
 * Finds a component by ID, comparing every child of a node before searching any child's subtree,
 * so a direct child wins over deeper matches.
 */
#include "qvf_plugin/wizards/FindComponentById.h"

namespace qvf
{
juce::Component* findComponentById (const juce::String& id, juce::Component& root)
{
    for (auto* child : root.getChildren())
        if (child->getComponentID() == id)
            return child;

    for (auto* child : root.getChildren())
        if (auto* found = findComponentById (id, *child))
            return found;

    return nullptr;
}
} // namespace qvf
