#include "qvf_core/SerializedObjects.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"

namespace qvf
{
const juce::Identifier serializedObjectType ("serialized_object");
const juce::Identifier serializedObjectTypeName ("object_type");
const juce::Identifier serializedObjectVersion ("object_version");
const juce::Identifier serializedObjectProperty ("object_property_name");

void serializeObjectsInTree (juce::ValueTree& tree)
{
    // Children first, so the nodes appended below are never walked again.
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        serializeObjectsInTree (child);
    }

    if (! tree.isValid())
        return;

    juce::Array<juce::Identifier> names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i));

    for (const auto& name : names)
    {
        const auto value = tree.getProperty (name);
        auto* object = value.getObject();

        if (! value.isObject() || object == nullptr)
            continue;

        if (auto* serializable = dynamic_cast<Serializable*> (object))
        {
            juce::ValueTree node (serializedObjectType);
            int version = 0;
            juce::String typeName;
            serializable->serialize (node, version, typeName);

            node.setProperty (serializedObjectTypeName, typeName, nullptr);
            node.setProperty (serializedObjectVersion, version, nullptr);
            node.setProperty (serializedObjectProperty, name.toString(), nullptr);
            tree.appendChild (node, nullptr);
        }

        tree.removeProperty (name, nullptr);
    }
}

bool deserializeObjectsInTree (juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);
        deserializeObjectsInTree (child);
    }

    if (! tree.isValid() || ! tree.hasType (serializedObjectType))
        return true;

    const auto creator = SerializableFactory::getInstance()->findCreator (tree[serializedObjectTypeName].toString());

    if (! creator)
        return false;

    auto parent = tree.getParent();

    if (! parent.isValid())
        return false;

    // Read from outside: an empty name is no property at all, so the object is never created.
    const auto propertyName = tree[serializedObjectProperty].toString();

    if (propertyName.isEmpty())
    {
        QVF_LOG_MESSAGE (LogLevel::info, "Skipped a stored object of type %s without a property name.",
                         tree[serializedObjectTypeName].toString());
        return false;
    }

    const auto object = creator (tree);
    parent.setProperty (propertyName, juce::var (object.get()), nullptr);
    return true;
}

void removeSerializedObjects (juce::ValueTree& tree)
{
    juce::Array<juce::ValueTree> found;

    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        auto child = tree.getChild (i);

        if (child.hasType (serializedObjectType))
            found.add (child);
        else
            removeSerializedObjects (child);
    }

    for (const auto& child : found)
        tree.removeChild (child, nullptr);
}
} // namespace qvf
