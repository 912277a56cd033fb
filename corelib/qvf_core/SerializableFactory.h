#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace qvf
{
/** The process-wide registry of creators for serialised objects, keyed by the type name an object
    reports when it is written (see Serializable). The core's own types are registered before the
    registry is first used; other code may add or replace creators.

    One instance per process, created on first use and deleted at library shutdown. Any thread:
    the registry has its own lock.
*/
class SerializableFactory : public juce::DeletedAtShutdown
{
public:
    /** Builds an object from its "serialized_object" node, whose version, when it has one, is
        one the type was registered as reading. Gives null when it builds none: with the reason in
        refusal when the node's data is refused (damaged, or beyond what the type takes), with
        refusal left empty when the node describes no object. Logs nothing about the refusal: the
        caller keeps the node and logs why. */
    using Creator = std::function<juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (const juce::ValueTree& node, juce::String& refusal)>;

    /** A type's creator and the latest version of its layout the creator reads (it reads every
        earlier one too, from 1 on): a node of a later version is one a later edition wrote, and
        is never handed to it. */
    struct Registration
    {
        Creator create;
        int latestVersion = 0;
    };

    SerializableFactory() = default;
    ~SerializableFactory() override;

    /** Enters the creator under the name, replacing any creator registered under it before. */
    void registerType (const juce::String& typeName, Creator creator, int latestVersion);

    /** What is registered under the name; its creator is empty when nothing is. */
    Registration find (const juce::String& typeName) const;

    JUCE_DECLARE_SINGLETON (SerializableFactory, false)

private:
    JUCE_DECLARE_NON_COPYABLE (SerializableFactory)
};
} // namespace qvf
