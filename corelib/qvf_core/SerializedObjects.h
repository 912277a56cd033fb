#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Objects kept in tree properties, written as "serialized_object" children.

    Writing a tree: serializeObjectsInTree, then the XML (work on a deep copy when the live tree
    must stay unchanged). Reading one: XML to tree, deserializeObjectsInTree, then, when it returned
    true, removeSerializedObjects. The functions work on a tree the calling thread owns, without an
    undo manager; listeners see every change as it happens.
*/
namespace qvf
{
/** Node and property names of a serialised object. Persisted in presets, host state and settings. */
extern const juce::Identifier serializedObjectType;     // "serialized_object"
extern const juce::Identifier serializedObjectTypeName; // "object_type"
extern const juce::Identifier serializedObjectVersion;  // "object_version"
extern const juce::Identifier serializedObjectProperty; // "object_property_name"

/** Replaces, in the whole subtree, every property holding an object by a "serialized_object"
    child appended after the node's other children. Objects that are not Serializable are removed
    and nothing replaces them; objects inside array values are left alone. */
void serializeObjectsInTree (juce::ValueTree& tree);

/** Rebuilds the objects described by "serialized_object" nodes anywhere in the subtree and puts
    each into the property of the node's parent that it came from (a null object when its creator
    made none). Nodes stay in place. On a node that is not itself a "serialized_object" it returns
    true whatever happened below; on such a node it returns false when its type is not registered,
    it has no parent, or it names no property (then nothing is created). */
bool deserializeObjectsInTree (juce::ValueTree& tree);

/** Removes every "serialized_object" node of the subtree, with whatever hangs below it. */
void removeSerializedObjects (juce::ValueTree& tree);
} // namespace qvf
