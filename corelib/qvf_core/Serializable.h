#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvf
{
/** Node and property names of a serialised object. Persisted in presets, host state and settings. */
inline const juce::Identifier serializedObjectType { "serialized_object" };
inline const juce::Identifier serializedObjectTypeName { "object_type" };
inline const juce::Identifier serializedObjectVersion { "object_version" };
inline const juce::Identifier serializedObjectProperty { "object_property_name" };

/** An object kept in a juce::ValueTree property (a juce::var holding a
    juce::ReferenceCountedObject) that can survive the tree being written as XML: before writing,
    serializeObjectsInTree asks it to describe itself in plain properties of a "serialized_object"
    node, written where the node it was read from stood; after reading, the creator registered for
    its type name with SerializableFactory builds it again (a node it cannot rebuild stays in the
    tree as it came). Derive from this and from juce::ReferenceCountedObject.
*/
class Serializable
{
public:
    virtual ~Serializable() = default;

    /** Writes the object's data as properties (or children) of the node, and reports the version
        of that layout (counted from 1: no reader rebuilds a node of version 0 or less) and the
        type name its creator is registered under. Writes the same at every call, so that two
        saves of a document are equal. Runs on the thread that writes the tree. */
    virtual void serialize (juce::ValueTree& node, int& version, juce::String& typeName) const = 0;

    /** One line describing the object, for logs and debugging. */
    virtual juce::String getDescription() const = 0;
};
} // namespace qvf
