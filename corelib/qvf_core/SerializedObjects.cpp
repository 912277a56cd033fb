#include "qvf_core/SerializedObjects.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/SerializableFactory.h"

#include <optional>

namespace qvf
{
namespace
{
// Text from outside quoted in a log line: cut so that the reason after it survives the line's cut.
constexpr int maximumQuotedLength = 100;

/** Put on the node of an object rebuilt in place, holding the object: the node marks where the
    object's next save stands. A document holds only text, so no node read has it, and a save
    replaces the node, so none is ever written. */
const juce::Identifier rebuiltObjectMark ("rebuilt_object");

bool isRebuiltNode (const juce::ValueTree& node)
{
    return node.hasType (serializedObjectType) && node[rebuiltObjectMark].isObject();
}

void logKeptNode (const juce::ValueTree& node, int level, const juce::String& reason)
{
    QVF_LOG_MESSAGE (level,
                     "A stored object is kept as it came, not rebuilt: %s.",
                     "its type \"" + cutToLength (node[serializedObjectTypeName].toString(), maximumQuotedLength) + "\" for the property \""
                         + cutToLength (node[serializedObjectProperty].toString(), maximumQuotedLength) + "\": " + reason);
}

/** The version in the text, when it is written as a save writes one: a whole number from 1 on,
    in decimal digits alone, without a leading zero, and of at most nine digits, so that an int
    holds it and no text of any length wraps to a version a type reads. */
std::optional<int> readVersion (const juce::String& text)
{
    constexpr int maximumDigits = 9;

    if (text.isEmpty() || text.length() > maximumDigits || ! text.containsOnly ("0123456789") || text[0] == '0')
        return std::nullopt;

    return text.getIntValue();
}

/** Why the node's version keeps it from its type's creator, or an empty text; level receives
    the level to log it at. A node without a version is handed to the creator, as every edition
    did. A version is read only in the form a save writes it, so that a node rebuilt is saved
    under the same text. */
juce::String findVersionRefusal (const juce::ValueTree& node, int latestVersion, int& level)
{
    if (! node.hasProperty (serializedObjectVersion))
        return {};

    const auto text = node[serializedObjectVersion].toString();
    const auto version = readVersion (text);

    if (! version.has_value())
    {
        level = LogLevel::error;
        return "its version \"" + cutToLength (text, maximumQuotedLength) + "\" is no version number";
    }

    if (*version > latestVersion)
    {
        level = LogLevel::info;
        return "its version " + text + " is later than " + juce::String (latestVersion) + ", the latest this edition reads";
    }

    return {};
}

/** The object the node describes; null, with a log line, when it builds none. */
juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> rebuildObject (const juce::ValueTree& node, const juce::ValueTree& parent)
{
    const auto type = SerializableFactory::getInstance()->find (node[serializedObjectTypeName].toString());

    if (! type.create)
    {
        logKeptNode (node, LogLevel::info, "this edition knows no such type");
        return nullptr;
    }

    int level = LogLevel::info;

    if (const auto refusal = findVersionRefusal (node, type.latestVersion, level); refusal.isNotEmpty())
    {
        logKeptNode (node, level, refusal);
        return nullptr;
    }

    // A name the program writes: the gate refuses a document naming any other (OutsideXml).
    // The program writes every object's name: a node without one would become a property no
    // save can name.
    const auto propertyName = node[serializedObjectProperty].toString();

    if (propertyName.isEmpty())
    {
        logKeptNode (node, LogLevel::error, "it names no property");
        return nullptr;
    }

    if (parent.hasProperty (propertyName))
    {
        logKeptNode (node, LogLevel::error, "its element holds that property already");
        return nullptr;
    }

    juce::String refusal;
    auto object = type.create (node, refusal);

    if (object == nullptr)
    {
        if (refusal.isEmpty())
            logKeptNode (node, LogLevel::info, "it describes no object");
        else
            logKeptNode (node, LogLevel::error, refusal);
    }

    return object;
}

/** Puts the node written for the property's object where the object's node stood when it was
    read, or after the element's other children when it was not read; a null node, for an
    object that is not written, only takes the old one away. */
void placeWrittenNode (juce::ValueTree& tree, const juce::Identifier& property, const juce::ValueTree& written)
{
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);

        if (isRebuiltNode (child) && child[serializedObjectProperty].toString() == property.toString())
        {
            tree.removeChild (i, nullptr);

            if (written.isValid())
                tree.addChild (written, i, nullptr);

            return;
        }
    }

    if (written.isValid())
        tree.appendChild (written, nullptr);
}
} // namespace

void serializeObjectsInTree (juce::ValueTree& tree)
{
    // A stored object's node belongs to its creator: nothing in it is walked.
    for (auto child : tree)
        if (! child.hasType (serializedObjectType))
            serializeObjectsInTree (child);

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

        juce::ValueTree written;

        if (auto* serializable = dynamic_cast<Serializable*> (value.getObject()))
        {
            written = juce::ValueTree (serializedObjectType);
            int version = 0;
            juce::String typeName;
            serializable->serialize (written, version, typeName);
            jassert (version >= 1); // no reader rebuilds a node of a version below 1

            written.setProperty (serializedObjectTypeName, typeName, nullptr);
            written.setProperty (serializedObjectVersion, version, nullptr);
            written.setProperty (serializedObjectProperty, name.toString(), nullptr);
        }

        tree.removeProperty (name, nullptr);
        placeWrittenNode (tree, name, written);
    }

    // The node of an object the program has let go since it was read goes with it.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (isRebuiltNode (tree.getChild (i)))
            tree.removeChild (i, nullptr);
}

void deserializeObjectsInTree (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        if (! child.hasType (serializedObjectType))
        {
            deserializeObjectsInTree (child);
            continue;
        }

        if (isRebuiltNode (child))
            continue;

        if (const auto object = rebuildObject (child, tree))
        {
            tree.setProperty (child[serializedObjectProperty].toString(), juce::var (object.get()), nullptr);
            child.setProperty (rebuiltObjectMark, juce::var (object.get()), nullptr);
        }
    }
}

juce::String findStoredObjectRefusal (const juce::ValueTree& tree, const juce::StringArray& settingNames)
{
    for (const auto& child : tree)
    {
        if (child.hasType (serializedObjectType))
        {
            if (const auto property = child[serializedObjectProperty].toString(); settingNames.contains (property))
                return "a stored object stands for \"" + property + "\", a setting the program reads";
        }
        else if (auto refusal = findStoredObjectRefusal (child, settingNames); refusal.isNotEmpty())
        {
            return refusal;
        }
    }

    return {};
}
} // namespace qvf
