#pragma once

#include "qvf_plugin/presets/ConfigurationTarget.h"

namespace qvf
{
/** The configuration target whose part of the store is the live state "current": the plug-in's
    presets. On construction it registers the user root ("$USER_LIBRARY_DIR/Presets/main",
    created when missing) and then the factory root ("$FACTORY_LIBRARY_DIR/Presets/main").

    Owned by the product processor as a member; message thread only.
*/
class PluginPresetConfigurationTarget : public ConfigurationTarget
{
public:
    PluginPresetConfigurationTarget (MessageRouter& router,
                                     Store& store,
                                     ConfigurationTargetList& list,
                                     const Options& options);

    /** Tells every listener, the last registered first. */
    void refresh() override;

    /** A deep copy of the live "current" node (invalid when the store has none). */
    juce::String getDataFromPlugin (juce::ValueTree& out) override;

    /** Replaces the live "current" node by the tree in one step (observers hear of it only once
        the whole tree is in place, with the host parameters' nodes present), then rewrites each
        parameter's metadata from the parameter database. A tree that is not a "current" node is
        refused and the live state stays as it was. */
    juce::String applyPreset (const juce::ValueTree& preset) override;

    /** "/current" of the store. */
    ValueTreeLocation getLocation() const override;

    /** The instance tag of the target through which host state is restored and whose presets the
        top bar steps through. */
    static constexpr const char* stateTargetTag = "plugin_presets";

    /** The product's roots, in registration order. */
    static constexpr const char* userRootLocation = "$USER_LIBRARY_DIR/Presets/main";
    static constexpr const char* userRootName = "User Presets";
    static constexpr const char* factoryRootLocation = "$FACTORY_LIBRARY_DIR/Presets/main";
    static constexpr const char* factoryRootName = "Factory Presets";
};
} // namespace qvf
