#pragma once

#include "qvf_plugin/presets/ConfigMetadataLive.h"
#include "qvf_plugin/xci/context/ObjConfig.h"
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace qvf
{
class ConfigurationTarget;
class MessageRouterProxy;

/** Everything a top bar does with the instance's presets and its main menu, shared by the
    framework's and the product's bars: it finds the "plugin_presets" target, steps through the
    library, opens the preset drop-down and the main menu, asks the preset saver to save and
    follows the live preset name.

    Without a "plugin_presets" target (or without a router) the bar is built without its preset
    functions: hasPresetFunctions() is false, one ERROR is logged, the name is never reported and
    the preset actions do nothing. The main menu needs only the router.

    Owned by its top bar, which declares it before its items so that the items go first. Both
    menus open without blocking; their callbacks check that the menu's owner still exists.
    Message thread only.
*/
class TopBarPresets
{
public:
    /** Logged once when a bar is built without its preset target; "%s" is the wanted tag. */
    static constexpr const char* noTargetMessage = "The top bar found no preset target \"%s\": its preset functions are off.";

    explicit TopBarPresets (const ObjConfig& context);
    ~TopBarPresets();

    /** True when the bar has its preset target and a router to reach it with. */
    bool hasPresetFunctions() const noexcept { return target != nullptr && router != nullptr; }

    ConfigurationTarget* getTarget() const noexcept { return target; }

    /** The preset drop-down, or null without preset functions. */
    ConfigurationTargetMenuView* getMenuView() const noexcept { return menuView.get(); }

    void loadPrevious();
    void loadNext();

    /** Sends the save request (message 8000 with the target's tag), answered by the preset saver. */
    void requestSave();

    /** Opens the preset drop-down attached to the component. */
    void showPresetMenu (juce::Component& attachTo);

    /** Opens the main menu attached to the component for the modifier keys of the click. */
    void showMainMenu (juce::Component& attachTo, juce::ModifierKeys modifiers);

    /** Calls showName with the live preset's name ("Untitled" when it has none) at once and after
        every change of the live state, until this object goes. Never called without preset
        functions. */
    void followName (std::function<void (const juce::String&)> showName);

private:
    ConfigurationTarget* target = nullptr;
    MessageRouterProxy* router = nullptr;
    std::unique_ptr<ConfigurationTargetMenuView> menuView;
    std::unique_ptr<ConfigMetadataLive> liveMetadata;

    JUCE_DECLARE_NON_COPYABLE (TopBarPresets)
};
} // namespace qvf
