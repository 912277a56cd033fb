#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Objects kept in tree properties, written as "serialized_object" children.

    Writing a tree: serializeObjectsInTree, then the XML (work on a deep copy when the live tree
    must stay unchanged). Reading one: XML to tree, then deserializeObjectsInTree. An object node
    this edition cannot rebuild stays in the tree as it came, so that the next save writes it again
    unchanged and an object of a later edition survives a load and a save here. The functions work
    on a tree the calling thread owns, without an undo manager; listeners see every change as it
    happens.
*/
namespace qvf
{
/** Node and property names of a serialised object. Persisted in presets, host state and settings. */
extern const juce::Identifier serializedObjectType;     // "serialized_object"
extern const juce::Identifier serializedObjectTypeName; // "object_type"
extern const juce::Identifier serializedObjectVersion;  // "object_version"
extern const juce::Identifier serializedObjectProperty; // "object_property_name"

/** Replaces, in the whole subtree, every property holding an object by a "serialized_object"
    child appended after the node's other children. A property holding an object that is not
    Serializable, or a null object, is removed and nothing replaces it: no object is ever written
    as text. Objects inside array values are left alone; "serialized_object" nodes already in the
    tree (kept from a read) are written as they are. */
void serializeObjectsInTree (juce::ValueTree& tree);

/** Rebuilds the objects described by "serialized_object" nodes anywhere below the tree's root,
    puts each into its parent's property that the node names, and removes the node. A node is
    left in place as it came, with one log line giving the reason, when its type is not
    registered, its property name is not one the program writes as an XML attribute name (empty,
    or a character XML names do not take), its parent holds that property already, or its creator
    builds nothing (it describes no object, or its data is refused): no property is set for it.
    A node's own children belong to its creator and are not searched. */
void deserializeObjectsInTree (juce::ValueTree& tree);
} // namespace qvf
