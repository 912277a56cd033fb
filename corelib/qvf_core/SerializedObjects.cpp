#include "qvf_core/SerializedObjects.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"

namespace qvf
{
const juce::Identifier serializedObjectType ("serialized_object");
const juce::Identifier serializedObjectTypeName ("object_type");
const juce::Identifier serializedObjectVersion ("object_version");
const juce::Identifier serializedObjectProperty ("object_property_name");

namespace
{
// Text from outside quoted in a log line: cut so that the reason after it survives the line's cut.
constexpr int maximumQuotedLength = 100;

void logKeptNode (const juce::ValueTree& node, int level, const juce::String& reason)
{
    QVF_LOG_MESSAGE (level,
                     "A stored object is kept as it came, not rebuilt: %s.",
                     "its type \"" + cutToLength (node[serializedObjectTypeName].toString(), maximumQuotedLength) + "\" for the property \""
                         + cutToLength (node[serializedObjectProperty].toString(), maximumQuotedLength) + "\": " + reason);
}

/** Builds the object the node describes into the parent's property; false, with a log line,
    when it does not. */
bool rebuildObject (const juce::ValueTree& node, juce::ValueTree& parent)
{
    const auto creator = SerializableFactory::getInstance()->findCreator (node[serializedObjectTypeName].toString());

    if (! creator)
    {
        logKeptNode (node, LogLevel::info, "this edition knows no such type");
        return false;
    }

    const auto propertyName = node[serializedObjectProperty].toString();

    if (! OutsideTree::isWritableName (propertyName))
    {
        logKeptNode (node, LogLevel::error, "its property name is not one the program writes");
        return false;
    }

    const juce::Identifier property (propertyName);

    if (parent.hasProperty (property))
    {
        logKeptNode (node, LogLevel::error, "its element holds that property already");
        return false;
    }

    juce::String refusal;
    const auto object = creator (node, refusal);

    if (object == nullptr)
    {
        if (refusal.isEmpty())
            logKeptNode (node, LogLevel::info, "it describes no object");
        else
            logKeptNode (node, LogLevel::error, refusal);

        return false;
    }

    parent.setProperty (property, juce::var (object.get()), nullptr);
    return true;
}
} // namespace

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

        // JUCE counts an array as an object; a null object is one too.
        if (! value.isObject() || value.isArray())
            continue;

        if (auto* serializable = dynamic_cast<Serializable*> (value.getObject()))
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

void deserializeObjectsInTree (juce::ValueTree& tree)
{
    for (int i = 0; i < tree.getNumChildren();)
    {
        auto child = tree.getChild (i);

        if (! child.hasType (serializedObjectType))
        {
            deserializeObjectsInTree (child);
            ++i;
        }
        else if (rebuildObject (child, tree))
        {
            tree.removeChild (i, nullptr);
        }
        else
        {
            ++i;
        }
    }
}
} // namespace qvf
