#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
class MessageRouterProxy;

/** The editor's main menu, shared by every top bar: About, Tour, Manual, Settings and Audio setup
    (each from the first subscription to its message on), Support, and with Alt the machine-wide
    and per-user data folders. It opens without blocking; handleChoice carries out a chosen id.

    Manual and Support open pages of the maker's web site, whose address is the setting
    "maker_site_address" (empty by default: the two items then do nothing; only https addresses
    are opened). Folders and pages are handed to the desktop by DesktopOpener.

    Message thread only.
*/
class MainMenu
{
public:
    enum ItemIds
    {
        aboutId = 1,
        manualId = 2,
        tourId = 4,
        settingsId = 6,
        audioSetupId = 7,
        supportId = 8,
        sharedFolderId = 9,
        userFolderId = 10
    };

    static constexpr const char* showSettingsMessage = "notify/show_settings";
    static constexpr const char* showAudioSettingsMessage = "notify/show_settings_audio";

    /** The setting that holds the maker's site address, e.g. "https://example.com". */
    static constexpr const char* siteAddressSetting = "maker_site_address";

    static constexpr const char* manualPath = "manual";
    static constexpr const char* supportPath = "support";

    /** The menu for the router's current handlers and the held modifier keys. */
    static juce::PopupMenu build (MessageRouterProxy& router, juce::ModifierKeys modifiers);

    /** Shows the menu at the component and carries out the choice. The router must outlive the
        open menu (the editor closes its menus before its proxy goes). */
    static void show (juce::Component& attachTo, MessageRouterProxy& router, juce::ModifierKeys modifiers);

    /** Carries out a chosen id; 0 and unknown ids do nothing. */
    static void handleChoice (int itemId, MessageRouterProxy& router);

    /** The address of a page of the maker's site ("manual" or "support") for this product, or
        empty when no https site address is set. */
    static juce::String getPageAddress (const juce::String& page);
};
} // namespace qvf
