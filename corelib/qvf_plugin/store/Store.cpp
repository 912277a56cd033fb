#include "qvf_plugin/store/Store.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/WalkDefinitionTree.h"
#include "qvf_plugin/xci/DefinitionIds.h"
#include "qvf_plugin/xci/UiDefinition.h"

namespace qvf
{
namespace
{
// Node types of the store's layout; they reach host projects and presets.
const juce::Identifier storeType ("store");
const juce::Identifier definitionType ("definition");
const juce::Identifier statusType ("status");
const juce::Identifier alternateType ("alternate");
constexpr const char* configPath = "/config";
} // namespace

Store::Store (std::unique_ptr<StoreDefinitionInitalizer> initialiser, LockFreeCallQueue& toAudioThread)
    : storeTree (storeType),
      current (storeTree),
      globalConfig (ValueTreeLocation (configPath, storeTree)),
      globalConfigEntry (globalConfig)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (initialiser != nullptr); // every product defines its editor and parameters

    definitionTree = storeTree.getOrCreateChildWithName (definitionType, nullptr);
    statusTree = storeTree.getOrCreateChildWithName (statusType, nullptr);
    alternateTree = storeTree.getOrCreateChildWithName (alternateType, nullptr);

    if (initialiser != nullptr)
        initialiser->initialise (*this);

    setDefaultAttributeValues (storeTree.getChildWithName (definitionType));

    criticalThreadValueTree = std::make_unique<CriticalThreadValueTree> (ValueTreeLocation (Current::path, storeTree),
                                                                         toAudioThread);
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
                juce::Value bound;

                if (ui.getBoundValue (name, bound))
                    bound = attribute.getProperty (DefinitionIds::defaultValue);
                else if (const auto binding = ui.getAttributeBinding (name); binding.isNotEmpty())
                    // The definition is the program's own, read once here: a binding in it that
                    // cannot bind is a mistake worth showing (a widget asking later only notes it).
                    QVF_LOG_MESSAGE (LogLevel::error, "Attribute binding ignored: %s", name + " -> \"" + binding + "\"");
            }
        },
        [] (const juce::String&, juce::ValueTree&) {});
}
} // namespace qvf
