/*
 * Binds a top bar to the instance's preset target and router. The constructor looks the target up
 * and makes the preset drop-down only when both are present. Each action checks hasPresetFunctions
 * before forwarding; the main menu checks only the router. followName keeps one live-state watcher
 * that reports name changes.
 */
#include "qvf_plugin/xci/widgets/topbar/TopBarPresets.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/interthread/Msg.h"
#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/presets/ConfigurationTargetList.h"
#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"
#include "qvf_plugin/xci/widgets/MainMenu.h"

namespace qvf
{
TopBarPresets::TopBarPresets (const ObjConfig& context)
    : router (context.routerProxy)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (context.configurationTargets != nullptr)
        target = context.configurationTargets->findByInstanceTag (PluginPresetConfigurationTarget::stateTargetTag);

    // A target found without a router is dropped too, so hasPresetFunctions stays false and
    // menuView stays null.
    if (! hasPresetFunctions())
    {
        target = nullptr;
        QVF_LOG_MESSAGE (LogLevel::error, noTargetMessage, PluginPresetConfigurationTarget::stateTargetTag);
        return;
    }

    menuView = std::make_unique<ConfigurationTargetMenuView> (target, *router);
}

TopBarPresets::~TopBarPresets()
{
    // The menu first, then the name watcher, as the bar's own members would go.
    menuView.reset();
    liveMetadata.reset();
}

void TopBarPresets::loadPrevious()
{
    if (hasPresetFunctions())
        target->loadPrevious();
}

void TopBarPresets::loadNext()
{
    if (hasPresetFunctions())
        target->loadNext();
}

void TopBarPresets::requestSave()
{
    if (hasPresetFunctions())
        router->sendMessage ({ MessageIds::savePreset, juce::var (target->getInstanceTag()) });
}

void TopBarPresets::showPresetMenu (juce::Component& attachTo)
{
    if (menuView != nullptr)
        menuView->menuResult (&attachTo);
}

void TopBarPresets::showMainMenu (juce::Component& attachTo, juce::ModifierKeys modifiers)
{
    if (router != nullptr)
        MainMenu::show (attachTo, *router, modifiers);
}

void TopBarPresets::followName (std::function<void (const juce::String&)> showName)
{
    if (! hasPresetFunctions() || showName == nullptr)
        return;

    liveMetadata = target->createMetadataLive();
    auto* live = liveMetadata.get();
    // The callback holds the raw watcher pointer, which stays valid because liveMetadata owns the
    // watcher; a second followName call replaces it.
    live->onChange = [live, showName]
    { showName (live->getMetadata().getName()); };
    // Reports the current name at once instead of waiting for the first change.
    live->onChange();
}
} // namespace qvf
