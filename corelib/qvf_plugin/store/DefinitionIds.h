#pragma once

#include "qvf_plugin/store/StoreIds.h"

#include <juce_data_structures/juce_data_structures.h>

/** Node types and property names of the definition tree. They reach host projects and presets
    through the store, so they never change. */
namespace qvf::DefinitionIds
{
// An element and its three children.
inline const juce::Identifier object { "object" };
inline const juce::Identifier& name = StoreIds::name;
inline const juce::Identifier type { "type" };
inline const juce::Identifier gui { "gui" };
inline const juce::Identifier attributes { "attributes" };
inline const juce::Identifier children { "children" };

// Properties of an attribute node under "attributes".
inline const juce::Identifier binding { "binding" };
inline const juce::Identifier defaultValue { "defaultvalue" };
inline const juce::Identifier paramId { "param_id" };
inline const juce::Identifier& min = StoreIds::min;
inline const juce::Identifier& max = StoreIds::max;
inline const juce::Identifier& skew = StoreIds::skew;

// Common properties of "gui".
inline const juce::Identifier componentId { "component_id" };
inline const juce::Identifier bounds { "bounds" };
inline const juce::Identifier x { "x" };
inline const juce::Identifier y { "y" };
inline const juce::Identifier w { "w" };
inline const juce::Identifier h { "h" };
inline const juce::Identifier visible { "visible" };
} // namespace qvf::DefinitionIds
