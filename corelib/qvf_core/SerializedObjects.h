#pragma once

#include "qvf_core/Serializable.h"

#include <juce_data_structures/juce_data_structures.h>

/** Objects kept in tree properties, written as "serialized_object" children.

    Writing a tree: serializeObjectsInTree, then the XML (work on a deep copy when the live tree
    must stay unchanged). Reading one from outside: the XML, once OutsideXml has admitted it, to a
    tree (OutsideTree), findStoredObjectRefusal (a reason refuses the document), then
    deserializeObjectsInTree. A rebuilt object's node stays where it stood among its element's
    children, and the object's next save is written in its place: a load and a save never reorder
    a document, so that a document read and saved is saved the same at every later save, and its
    first save is the document itself when it came as the program writes. An object node this
    edition cannot rebuild stays in the tree as it came, so that the next save writes it again
    unchanged and an object of a later edition survives a load and a save here. The functions
    work on a tree the calling thread owns, without an undo manager; listeners see every change
    as it happens.
*/
namespace qvf
{
/** Replaces, in the whole subtree, every property holding an object by a "serialized_object"
    child: in the place of the node the object was rebuilt from (see deserializeObjectsInTree),
    or, for an object the program made, after the node's other children. A property holding an
    object that is not Serializable, or a null object, is removed and nothing replaces it (nor the
    node it was rebuilt from): no object is ever written as text. The node of an object rebuilt
    whose property the program has let go or replaced by a value goes too. Objects inside array
    values are left alone; "serialized_object" nodes kept as they came are written as they are. */
void serializeObjectsInTree (juce::ValueTree& tree);

/** Rebuilds the objects described by "serialized_object" nodes anywhere below the tree's root
    and puts each into its parent's property that the node names; the node stays in its place,
    holding the object, for the next save to write it there. A node is left as it came, with one
    log line giving the reason, when its type is not registered, its version is not a whole
    number from 1 on as a save writes one (decimal digits alone, at most nine, no leading zero:
    "0", "-1", "+1", "01" or " 1" are none) or is later than the latest its type reads
    (SerializableFactory), it names no property, its parent holds that property already (of
    two nodes naming one property, the first this edition can rebuild is rebuilt), or its
    creator builds nothing (it describes no object, or its data is refused): no property is set
    for it. A node's own children belong to its creator and are not searched. The property names
    are the gate's (OutsideXml refuses a document naming one the program does not write). */
void deserializeObjectsInTree (juce::ValueTree& tree);

/** Why a tree read from outside may not be taken for what its stored objects stand for, as part of
    a sentence; empty when it may. A stored object that names as its property one of
    settingNames, the settings the program reads by name (as a number, a switch or a text of its
    own), would stand in for that setting once rebuilt, read as 0, as true or as a text nobody
    wrote, and the upgrade of an older state would take it for one that lacks the setting: such a
    document is refused, whatever the object's type. Nodes inside a stored object are not
    searched. Any thread. */
juce::String findStoredObjectRefusal (const juce::ValueTree& tree, const juce::StringArray& settingNames);
} // namespace qvf
