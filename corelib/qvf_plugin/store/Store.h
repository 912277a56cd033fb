#pragma once

#include "qvf_plugin/store/CriticalThreadValueTree.h"
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/CurrentMirror.h"
#include "qvf_plugin/store/GlobalConfigList.h"
#include "qvf_plugin/store/StoreDefinitionInitalizer.h"

#include <memory>

namespace qvf
{
/** All the state of one plug-in instance, in one value tree addressed by paths.

    The root "store" has the children, in this order: "current" (the live state the host saves
    and presets replace), "config" (settings shared through the settings file), "definition"
    (the editor's definition tree), "status" and "alternate" (kept empty), then what the product
    definition adds ("parameter_info"). The audio thread reads a copy of "current" under a
    separate root (getCriticalThreadValueTree()).

    Owned by the processor base, built after the router and the job queues. Message thread only,
    but for copyCurrentState; the audio thread never touches this tree.
*/
class Store
{
public:
    /** Builds the tree, runs the product's definition once, writes the defaults of every bound
        attribute of the definition into the store and starts the audio thread's copy, which posts
        its records into toAudioThread (the ring the processor runs at the start of each block).
        The initialiser is destroyed before the constructor returns. settingNames are the
        settings the framework reads by name beyond the store's own (those of the editor, of the
        library, of crash reports); see getSettingNames. */
    Store (std::unique_ptr<StoreDefinitionInitalizer> initialiser,
           LockFreeCallQueue& toAudioThread,
           const juce::StringArray& settingNames = {});

    ~Store();

    /** The root node "store", from which store paths are resolved. */
    juce::ValueTree getRoot() const { return storeTree; }
    juce::ValueTree getDefinitionTree() const { return definitionTree; }
    juce::ValueTree getStatusTree() const { return statusTree; }
    juce::ValueTree getAlternateTree() const { return alternateTree; }

    /** The holder of the live "current" node. */
    Current& getCurrent() noexcept { return current; }

    /** Any thread but the audio thread: a deep copy of "current" as the message thread last left
        it, taken without the message thread (see CurrentMirror). */
    juce::ValueTree copyCurrentState() const { return currentMirror->copyState(); }

    /** The names of the settings the program reads by name, which no stored object in a state, a
        preset or the settings file may stand for (findStoredObjectRefusal): a parameter's value
        and metadata, the preset's name, those given at construction and those the product's
        definition names (StoreDefinitionInitalizer::getSettingNames). The same for every store
        of a product, whatever else the process holds. */
    const juce::StringArray& getSettingNames() const noexcept { return settingNames; }

    /** The settings object bound to "config". */
    GlobalConfig& getGlobalConfig() noexcept { return globalConfig; }

    /** The audio thread's copy of "current". */
    CriticalThreadValueTree& getCriticalThreadValueTree() noexcept { return *criticalThreadValueTree; }

    /** Writes the "defaultvalue" of every bound attribute in the definition tree to the place its
        binding names, creating missing nodes; an attribute without "defaultvalue" writes a void
        value. A value already there is overwritten, and of two attributes bound to one place the
        later in walk order wins. Unbound attributes are skipped; bindings that cannot be resolved
        are logged and skipped. */
    void setDefaultAttributeValues (const juce::ValueTree& definition);

private:
    juce::ValueTree storeTree;
    juce::ValueTree definitionTree, statusTree, alternateTree;
    std::unique_ptr<CriticalThreadValueTree> criticalThreadValueTree;
    // Before the settings object, which reads the file as it is made.
    const juce::StringArray settingNames;
    Current current;
    GlobalConfig globalConfig;
    GlobalConfigList::ScopedEntry globalConfigEntry;
    // Built last, once the definition has filled the tree, and gone first.
    std::unique_ptr<CurrentMirror> currentMirror;

    JUCE_DECLARE_NON_COPYABLE (Store)
};
} // namespace qvf
