#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Node types and property names of the store that reach host projects, presets and the settings
    file. Each is declared here once (a product declares its own beside its definition); they never
    change. */
namespace qvf::StoreIds
{
// The root and its children.
inline const juce::Identifier store { "store" };
inline const juce::Identifier current { "current" };
inline const juce::Identifier config { "config" };
inline const juce::Identifier definition { "definition" };
inline const juce::Identifier status { "status" };
inline const juce::Identifier alternate { "alternate" };

/** The root of the audio thread's copy. */
inline const juce::Identifier criticalThreadTree { "critical_thread_tree" };

// The host parameters: "current/params/<index>" holds "metadata" and "value".
inline const juce::Identifier params { "params" };
inline const juce::Identifier metadata { "metadata" };
/** The node that holds a parameter's value, and the property of it that does. */
inline const juce::Identifier value { "value" };

// A parameter's range (in its metadata, and on the definition's attribute that shows it) and
// name (in its metadata; also the name of a definition element and of a preset).
inline const juce::Identifier name { "name" };
inline const juce::Identifier min { "min" };
inline const juce::Identifier max { "max" };
inline const juce::Identifier skew { "skew" };

// The parameter definitions under the root: "parameter_info/<index>".
inline const juce::Identifier parameterInfo { "parameter_info" };
inline const juce::Identifier info { "info" };
inline const juce::Identifier nameDebug { "name_debug" };

/** "/" and the node type: the absolute path of a child of the root, e.g. "/current". */
inline juce::String pathOf (const juce::Identifier& child)
{
    return "/" + child.toString();
}
} // namespace qvf::StoreIds
