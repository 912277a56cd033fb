#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace qvf
{
/** Called for each element of a definition tree with the element's path (the "name"s of it and
    its ancestors joined by "/") and the element itself. */
using DefinitionTreeAction = std::function<void (const juce::String& path, juce::ValueTree& element)>;

/** Depth-first walk over a definition tree: every child of the container, and recursively every
    child of each element's "children" node, whatever its type. enterAction runs before an
    element's children are visited, leaveAction after. Children are taken by index while the index
    is below the current child count, so an action may append elements that the walk then visits.
    Both actions must be callable. Message thread.
*/
void walkDefinitionTree (const juce::ValueTree& container,
                         const DefinitionTreeAction& enterAction,
                         const DefinitionTreeAction& leaveAction);
} // namespace qvf
