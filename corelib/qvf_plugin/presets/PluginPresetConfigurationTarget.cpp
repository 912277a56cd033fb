/*
 * Implements the preset target over the store's live "current" node. The constructor registers the
 * two product roots, and getDataFromPlugin hands out a copy of that node. applyPreset swaps a
 * whole preset into the node and then overwrites each known parameter's range, skew and name from
 * the running program's parameter database. A preset's metadata thus supplies only what the
 * database does not set.
 */
#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"

#include "qvf_plugin/presets/LibraryRootLocation.h"
#include "qvf_plugin/presets/PresetFileFormat.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"

namespace qvf
{
namespace
{
// Shown when applyPreset refuses a tree; the %s receives the outermost node's type, or "(none)"
// for an invalid tree.
constexpr const char* notAState = "This is not a plug-in state: its outermost node is \"%s\", not \"current\".";

/** A parameter node's type is its index in decimal; anything else names no parameter. */
bool isParameterIndex (const juce::String& type)
{
    // At most nine digits, so getIntValue cannot overflow an int. An empty type or one with a sign
    // is rejected. Example: "12" passes, but "-1", "x3" and "1234567890" do not.
    return type.isNotEmpty() && type.containsOnly ("0123456789") && type.length() < 10;
}
} // namespace

PluginPresetConfigurationTarget::PluginPresetConfigurationTarget (MessageRouter& router,
                                                                  Store& storeToUse,
                                                                  ConfigurationTargetList& list,
                                                                  const Options& options)
    : ConfigurationTarget (router, storeToUse, list, options)
{
    // Registered first, so every walk and the menu visit user presets before factory ones.
    addLibraryRoot (userRootLocation, userRootName, LibraryRootLocation::userRootFlags);
    addLibraryRoot (factoryRootLocation, factoryRootName, LibraryRootLocation::factoryRootFlags);
}

void PluginPresetConfigurationTarget::refresh()
{
    // Only tells the listeners; nothing is reread here.
    notifyListeners();
}

juce::String PluginPresetConfigurationTarget::getDataFromPlugin (juce::ValueTree& out)
{
    out = getStore().getCurrent().getNode().createCopy();
    PluginParameterDatabase::replaceNonFiniteValues (out, getStore().getRoot());
    // An empty string reports no error, as in applyPreset, whose refusal returns the error text
    // instead.
    return {};
}

juce::String PluginPresetConfigurationTarget::applyPreset (const juce::ValueTree& preset)
{
    JUCE_ASSERT_MESSAGE_THREAD
    using namespace PresetFileFormat;

    // Anything but a "current" node would leave the store without its live state.
    if (! preset.hasType (rootType))
        return juce::String (notAState).replace ("%s", preset.isValid() ? preset.getType().toString() : juce::String ("(none)"));

    // The type check comes first, so a refused tree never reaches the live state.
    auto& current = getStore().getCurrent();
    current.replaceWith (preset);

    // The values come from the preset; each parameter's range and name are the program's own.
    auto live = current.getNode();
    // Creates an empty params node when the preset has none, so the loop below then does nothing.
    auto params = live.getOrCreateChildWithName (StoreIds::params, nullptr);

    for (int i = 0; i < params.getNumChildren(); ++i)
    {
        auto parameter = params.getChild (i);
        const auto type = parameter.getType().toString();

        // A child whose type is not a plain index is kept, but its metadata is left as the preset
        // had it.
        if (! isParameterIndex (type))
            continue;

        // When the database gives no info for the index, the metadata the preset brought stays.
        if (auto* info = PluginParameterDatabase::getParameterInfo (getStore(), type.getIntValue()))
        {
            // Only these four properties are overwritten; any other metadata from the preset
            // stays.
            auto metadata = parameter.getOrCreateChildWithName (StoreIds::metadata, nullptr);
            metadata.setProperty (StoreIds::max, (double) info->maximum, nullptr);
            metadata.setProperty (StoreIds::min, (double) info->minimum, nullptr);
            metadata.setProperty (StoreIds::skew, (double) info->skew, nullptr);
            metadata.setProperty (StoreIds::name, info->name, nullptr);
        }
    }

    return {};
}

ValueTreeLocation PluginPresetConfigurationTarget::getLocation() const
{
    return ValueTreeLocation (Current::path, getStore().getRoot());
}
} // namespace qvf
