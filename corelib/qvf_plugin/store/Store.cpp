/*
 * Builds one plug-in instance's state tree and fills it from the product's definition. The
 * constructor gathers the names of the settings the program reads, makes the root's fixed
 * children, runs the initialiser once, and writes each bound attribute's default into the store.
 * Only then does it make the audio thread's copy and the mirror, so both start from a filled tree.
 */
#include "qvf_plugin/store/Store.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/StoreIds.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/store/WalkDefinitionTree.h"

namespace qvf
{
namespace
{
// The framework's own names come first, then the given ones, then the definition's;
// removeDuplicates (false) compares case-sensitively and keeps the first of each, so a given
// "value" is dropped.
juce::StringArray collectSettingNames (const juce::StringArray& given, const StoreDefinitionInitalizer* definition)
{
    // A parameter's value and metadata (applying a state writes the metadata over), and the
    // preset's name.
    juce::StringArray names;

    for (const auto* id : { &StoreIds::value, &StoreIds::name, &StoreIds::min, &StoreIds::max, &StoreIds::skew })
        names.add (id->toString());

    names.addArray (given);

    // With no initialiser, only the framework's names and the given ones are kept.
    if (definition != nullptr)
        names.addArray (definition->getSettingNames());

    names.removeDuplicates (false);
    return names;
}
} // namespace

Store::Store (std::unique_ptr<StoreDefinitionInitalizer> initialiser, LockFreeCallQueue& toAudioThread, const juce::StringArray& givenSettingNames)
    : storeTree (StoreIds::store),
      settingNames (collectSettingNames (givenSettingNames, initialiser.get())),
      current (storeTree),
      globalConfig (ValueTreeLocation (StoreIds::pathOf (StoreIds::config), storeTree), settingNames),
      globalConfigEntry (globalConfig)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (initialiser != nullptr); // every product defines its editor and parameters

    // Made before the definition runs, so it finds these children; getOrCreate keeps a child that
    // is already there.
    definitionTree = storeTree.getOrCreateChildWithName (StoreIds::definition, nullptr);
    statusTree = storeTree.getOrCreateChildWithName (StoreIds::status, nullptr);
    alternateTree = storeTree.getOrCreateChildWithName (StoreIds::alternate, nullptr);

    if (initialiser != nullptr)
        initialiser->initialise (*this);

    // Runs after initialise, which wrote the attributes and their bindings.
    setDefaultAttributeValues (storeTree.getChildWithName (StoreIds::definition));

    criticalThreadValueTree = std::make_unique<CriticalThreadValueTree> (ValueTreeLocation (Current::path, storeTree),
                                                                         toAudioThread);
    currentMirror = std::make_unique<CurrentMirror> (storeTree, StoreIds::current);
    initialiser.reset();
}

Store::~Store()
{
    JUCE_ASSERT_MESSAGE_THREAD
}

void Store::setDefaultAttributeValues (const juce::ValueTree& definition)
{
    JUCE_ASSERT_MESSAGE_THREAD

    walkDefinitionTree (
        definition,
        [] (const juce::String&, juce::ValueTree& element)
        {
            UiDefinition ui (element);
            const auto attributes = element.getChildWithName (DefinitionIds::attributes);

            for (int i = 0; i < attributes.getNumChildren(); ++i)
            {
                const auto attribute = attributes.getChild (i);
                const auto name = attribute.getType().toString();

                // True once the default is written; false for an attribute without a binding, or
                // with one that does not resolve.
                if (ui.setBoundValue (name, attribute.getProperty (DefinitionIds::defaultValue)))
                    continue;

                // An attribute with no binding at all is skipped silently.
                if (const auto binding = ui.getAttributeBinding (name); binding.isNotEmpty())
                    // The definition is the program's own, read once here: a binding in it that
                    // cannot bind is a mistake worth showing (a widget asking later only notes it).
                    QVF_LOG_MESSAGE (LogLevel::error, "Attribute binding ignored: %s", name + " -> \"" + binding + "\"");
            }
        },
        [] (const juce::String&, juce::ValueTree&) {});
}
} // namespace qvf
