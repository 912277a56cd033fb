#include "qvf_plugin/xci/widgets/MainMenu.h"

#include "qvf_core/DesktopOpener.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/store/GlobalConfigList.h"

namespace qvf
{
namespace
{
void send (MessageRouterProxy& router, const char* name)
{
    router.sendMessage ({ router.getRouter().getMessageId (name), juce::var() });
}

// An item belongs to an instance whose editor has offered it: the list its first handler made
// stays when that handler goes (a panel built anew, an editor closed and reopened).
bool hasBeenHandled (MessageRouterProxy& router, const char* name)
{
    return router.getRouter().hasHandlerList (router.getRouter().getMessageId (name));
}
} // namespace

juce::PopupMenu MainMenu::build (MessageRouterProxy& router, juce::ModifierKeys modifiers)
{
    juce::PopupMenu menu;
    menu.addItem (aboutId, "About");
    menu.addItem (tourId, "Tour");
    menu.addItem (manualId, "Manual");

    if (hasBeenHandled (router, showSettingsMessage))
        menu.addItem (settingsId, "Settings");

    if (hasBeenHandled (router, showAudioSettingsMessage))
        menu.addItem (audioSetupId, "Audio setup");

    menu.addSeparator();
    menu.addItem (supportId, "Support");

    if (modifiers.isAltDown())
    {
        menu.addSeparator();
        menu.addItem (sharedFolderId, "Factory Settings Folder...");
        menu.addItem (userFolderId, "User Settings Folder...");
    }

    return menu;
}

void MainMenu::show (juce::Component& attachTo, MessageRouterProxy& router, juce::ModifierKeys modifiers)
{
    juce::Component::SafePointer<juce::Component> anchor (&attachTo);

    build (router, modifiers).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&attachTo), [anchor, &router] (int itemId)
                                             {
                                                 // The proxy belongs to the editor that holds the anchor.
                                                 if (anchor != nullptr)
                                                     handleChoice (itemId, router); });
}

void MainMenu::handleChoice (int itemId, MessageRouterProxy& router)
{
    switch (itemId)
    {
        case aboutId: send (router, MessageNames::showAbout); break;
        case tourId: send (router, MessageNames::playTour); break;
        case settingsId: send (router, showSettingsMessage); break;
        case audioSetupId: send (router, showAudioSettingsMessage); break;
        case manualId:
        case supportId:
        {
            // Without a usable site address the items do nothing; getPageAddress said why in the log.
            const auto address = getPageAddress (itemId == manualId ? manualPath : supportPath);

            if (address.isNotEmpty())
                DesktopOpener::openWebPage (address);

            break;
        }
        case sharedFolderId: DesktopOpener::showInFileBrowser (getSharedDataFolder()); break;
        case userFolderId: DesktopOpener::showInFileBrowser (getUserDataFolder()); break;
        default: break;
    }
}

juce::String MainMenu::getPageAddress (const juce::String& page)
{
    const juce::SharedResourcePointer<GlobalConfigList> settings;
    auto site = settings->getSetting (siteAddressSetting).toString().trim();

    // An unset or unusable address is a setting the maker chose, not a fault: the log notes it,
    // nothing is shown to the user.
    if (site.isEmpty())
    {
        QVF_LOG_MESSAGE (LogLevel::info, "No maker site address is set: the %s page is not opened.", page);
        return {};
    }

    if (! site.startsWithIgnoreCase ("https://"))
    {
        QVF_LOG_MESSAGE (LogLevel::info, "The maker's site address must start with https:// (%s).", site);
        return {};
    }

    while (site.endsWithChar ('/'))
        site = site.dropLastCharacters (1);

    return site + "/plugin/" + juce::URL::addEscapeChars (getProductIdentity().name, false) + "/" + page + "/";
}
} // namespace qvf
