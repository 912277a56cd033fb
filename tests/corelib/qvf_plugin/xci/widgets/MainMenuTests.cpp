/*
 * Tests the main menu and the desktop opener with the launcher replaced by a recorder, so no
 * program is started. The fixture installs a lambda that stores each argument list in launches and
 * reports success, and its destructor removes it again. The tests compare the built menu's items
 * as "id text" strings, the messages sent through the router for chosen ids, and the recorded
 * argument lists. The settings items depend on the router having or having had handlers, and the
 * alt modifier adds two folder items. Web pages open only for https addresses, and refused
 * addresses leave no pending error.
 */
#include "qvf_plugin/xci/widgets/MainMenu.h"

#include "qvf_core/DesktopOpener.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/store/GlobalConfig.h"
#include "qvf_plugin/store/GlobalConfigList.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvf
{
namespace
{
/** Records what the desktop would have been asked to open. */
class MainMenuTest : public ::testing::Test
{
protected:
    MainMenuTest()
    {
        // Installed before any test body runs, so every open request made during a test is
        // recorded instead of performed.
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& arguments)
                                            {
            launches.push_back (arguments);
            // Returning true tells the opener that each launch succeeded.
            return true; });
    }

    // The lambda captures this, so clearing the launcher here keeps it from outliving the fixture.
    ~MainMenuTest() override { DesktopOpener::setLauncherForTests ({}); }

    // Builds a fresh GlobalConfig on storeRoot and registers it through a ScopedEntry, replacing
    // any pair from an earlier call. It then writes the site address that the manual and support
    // items read.
    void setSiteAddress (const juce::String& address)
    {
        settings = std::make_unique<GlobalConfig> (ValueTreeLocation ("/config", storeRoot));
        // The entry is built from settings, so settings must exist first.
        entry = std::make_unique<GlobalConfigList::ScopedEntry> (*settings);
        settings->getConfigTree().setProperty (MainMenu::siteAddressSetting, address, nullptr);
    }

    // Flattens the menu into "-" for each separator and "id text" otherwise, such as "6 Settings",
    // so one comparison checks texts, ids and order together.
    static std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> items;

        // The iterator is constructed without the recursive flag, so only top-level items are
        // listed.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem().isSeparator ? juce::String ("-")
                                                      : juce::String (it.getItem().itemID) + " " + it.getItem().text);

        return items;
    }

    test::ScopedTemporaryHome home;
    MessageRouter router;
    // Members are initialised in declaration order, so router already exists when the proxy is
    // bound to it.
    MessageRouterProxy proxy { router };
    std::vector<juce::StringArray> launches;
    // The root tree that the "/config" location of setSiteAddress is resolved against.
    juce::ValueTree storeRoot { "store" };
    std::unique_ptr<GlobalConfig> settings;
    std::unique_ptr<GlobalConfigList::ScopedEntry> entry;
};

TEST_F (MainMenuTest, settingsItemsNeedAHandlerAndAltAddsTheDataFolders)
{
    // Ids are not in display order: Tour has 4 but comes before Manual with 2. With no handler,
    // ids 6 and 7 are absent.
    const std::vector<juce::String> plain { "1 About", "4 Tour", "2 Manual", "-", "8 Support" };
    EXPECT_EQ (itemsOf (MainMenu::build (proxy, {})), plain);

    AutoMessageHandler<MessageRouter> handlers (router);
    handlers.addHandler (MainMenu::showSettingsMessage, [] (const Msg&) {});
    handlers.addHandler (MainMenu::showAudioSettingsMessage, [] (const Msg&) {});

    const std::vector<juce::String> full { "1 About", "4 Tour", "2 Manual", "6 Settings", "7 Audio setup", "-",
                                           "8 Support", "-", "9 Factory Settings Folder...",
                                           "10 User Settings Folder..." };
    // With handlers and alt held, Settings and Audio setup appear, followed by a separator and the
    // two folder items 9 and 10.
    EXPECT_EQ (itemsOf (MainMenu::build (proxy, juce::ModifierKeys::altModifier)), full);
}

TEST_F (MainMenuTest, settingsItemsStayOnceTheirMessagesHaveHadAHandler)
{
    const std::vector<juce::String> withSettings { "1 About", "4 Tour", "2 Manual", "6 Settings", "7 Audio setup", "-", "8 Support" };

    {
        // The handlers are removed when this object goes out of scope at the closing brace.
        AutoMessageHandler<MessageRouter> handlers (router);
        handlers.addHandler (MainMenu::showSettingsMessage, [] (const Msg&) {});
        handlers.addHandler (MainMenu::showAudioSettingsMessage, [] (const Msg&) {});
    }

    // No handler is registered any more, yet the next line expects the settings items to still be
    // shown.
    EXPECT_FALSE (router.hasHandlers (router.getMessageId (MainMenu::showSettingsMessage)));
    EXPECT_EQ (itemsOf (MainMenu::build (proxy, {})), withSettings);

    // A message merely numbered (as the menu's own send does) has no handler list.
    EXPECT_FALSE (router.hasHandlerList (router.getMessageId ("notify/never_handled")));
}

TEST_F (MainMenuTest, chosenIdsSendTheirMessagesOrOpenTheFolders)
{
    AutoMessageHandler<MessageRouter> handlers (router);
    std::vector<juce::String> received;

    // Each handler records its name followed by the message value's text. The expected list holds
    // the bare names, so each of these sends carries a value that converts to no text.
    for (auto name : { "notify/show_about", "notify/play_tour", "notify/show_settings", "notify/show_settings_audio" })
        handlers.addHandler (name, [&received, name] (const Msg& m)
                             { received.push_back (name + m.value.toString()); });

    // Ids 0 and 3 are not items of this menu, and the expected results show that they send nothing
    // and launch nothing.
    for (int id : { 1, 4, 6, 7, 0, 3, 9, 10 })
        MainMenu::handleChoice (id, proxy);

    EXPECT_EQ (received, (std::vector<juce::String> { "notify/show_about", "notify/play_tour", "notify/show_settings",
                                                      "notify/show_settings_audio" }));
    ASSERT_EQ (launches.size(), 2u);
    // Folder items launch xdg-open with the folder path as a single second argument.
    EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", getSharedDataFolder().getFullPathName() }));
    EXPECT_EQ (launches[1], (juce::StringArray { "xdg-open", getUserDataFolder().getFullPathName() }));
}

/** The texts of the errors pending for the in-editor error display, which clears them. */
std::vector<juce::String> takeShownErrors()
{
    // Each pending error becomes "level: message". Taking the errors clears them, so a call whose
    // result is ignored discards errors left by earlier steps.
    std::vector<juce::String> texts;

    for (const auto& entry : test::takePendingErrors())
        texts.push_back (entry.levelName + ": " + entry.message);

    return texts;
}

TEST_F (MainMenuTest, manualAndSupportOpenOnlyAnHttpsSiteFromTheSettingsAndRefuseOthersQuietly)
{
    struct Case
    {
        const char* site;
        std::vector<juce::String> expected;
    };

    // The empty, http and file sites are all refused without a launch. The https site gets the
    // product's manual and support paths appended, with the spaces in the product name encoded as
    // %20.
    for (const auto& c : { Case { "", {} },
                           Case { "http://example.com", {} },
                           Case { "file:///etc/passwd", {} },
                           Case { "https://example.com/", { "https://example.com/plugin/Framework%20Test%20Product/manual/", "https://example.com/plugin/Framework%20Test%20Product/support/" } } })
    {
        SCOPED_TRACE (c.site);
        launches.clear();
        setSiteAddress (c.site);
        takeShownErrors();

        MainMenu::handleChoice (MainMenu::manualId, proxy);
        MainMenu::handleChoice (MainMenu::supportId, proxy);

        // A site left unset or set to something else is no fault to show the user.
        EXPECT_EQ (takeShownErrors(), std::vector<juce::String>());

        std::vector<juce::String> opened;

        for (const auto& launch : launches)
        {
            // Every launch must be exactly the program plus one address.
            ASSERT_EQ (launch.size(), 2);
            opened.push_back (launch[1]);
        }

        EXPECT_EQ (opened, c.expected);
    }
}

TEST (DesktopOpenerTest, anAddressThatIsNotHttpsIsRefusedWithoutAnErrorToShow)
{
    std::vector<juce::StringArray> launches;
    DesktopOpener::setLauncherForTests ([&] (const juce::StringArray& arguments)
                                        { launches.push_back (arguments); return true; });
    takeShownErrors();

    // openWebPage returns false for each of these addresses, so only the https call below reaches
    // the launcher.
    for (const auto* address : { "", "http://example.com/", "file:///etc/passwd", "javascript:alert(1)" })
        EXPECT_FALSE (DesktopOpener::openWebPage (address)) << address;

    EXPECT_TRUE (DesktopOpener::openWebPage ("https://example.com/manual/"));
    // Removed before launches, which the lambda captures by reference, goes out of scope.
    DesktopOpener::setLauncherForTests ({});

    EXPECT_EQ (takeShownErrors(), std::vector<juce::String>());
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", "https://example.com/manual/" }));
}

TEST (DesktopOpenerTest, aFolderWithShellCharactersReachesTheOpenerAsOneArgument)
{
    std::vector<juce::StringArray> launches;
    DesktopOpener::setLauncherForTests ([&] (const juce::StringArray& arguments)
                                        { launches.push_back (arguments); return true; });

    test::ScopedTemporaryHome home;
    // The name mixes substitution, quotes and a semicolon. The test checks that it arrives
    // unchanged as one element of the argument list.
    const auto folder = home.getRoot().getChildFile ("$(touch pwned) 'quoted' \"double\"; x");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("a.preset");
    ASSERT_TRUE (file.replaceWithText ("x"));

    DesktopOpener::showInFileBrowser (folder);
    // Showing a file opens the folder that contains it, so both calls record the same arguments.
    DesktopOpener::showInFileBrowser (file);
    DesktopOpener::setLauncherForTests ({});

    ASSERT_EQ (launches.size(), 2u);

    for (const auto& launch : launches)
        EXPECT_EQ (launch, (juce::StringArray { "xdg-open", folder.getFullPathName() }));
}

} // namespace
} // namespace qvf
