// The framework's top bar: layout by width, the flashing name that follows the live preset, the
// item colours, what each item does and when, its two menus, and a bar without a preset target.

#include "corelib/qvf_plugin/xci/widgets/topbar/TopBarFixture.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_plugin/xci/widgets/MainMenu.h"
#include "qvf_plugin/xci/widgets/topbar/TbLogo.h"
#include "qvf_plugin/xci/widgets/topbar/TbName.h"
#include "qvf_plugin/xci/widgets/topbar/TbNextPrev.h"
#include "qvf_plugin/xci/widgets/topbar/XmlTopBar.h"

#include "support/ComponentSnapshot.h"

namespace qvf
{
namespace
{
using qvf::TbItem;
using qvf::TbLogo;
using qvf::XmlTopBar;
using test::coloursMatch;
using test::pixelAt;
using test::renderComponent;
using test::takePendingErrors;
namespace MenuAccess = test::PopupMenuAccess;

/** A framework top bar on the shared top-bar fixture. */
class FrameworkTopBarTest : public test::TopBarFixture
{
protected:
    FrameworkTopBarTest() : test::TopBarFixture (XmlTopBar::typeName) {}

    // Dismisses any open menu before resetting the bar, so no menu is left pointing at a bar that
    // is already gone. The bar is reset here explicitly, before the base fixture destructor
    // dismisses menus again and clears the test launcher.
    ~FrameworkTopBarTest() override
    {
        MenuAccess::dismissAll();
        bar.reset();
    }

    // Resets the old bar before building the new one, because buildBar leaves dropping an earlier
    // bar to its caller. buildBar also clears the definition tree, so the new bar is the only
    // element in it.
    XmlTopBar& makeBar (int width = 800, int height = 24)
    {
        bar.reset();
        bar = buildBar<XmlTopBar> (width, height);
        return *bar;
    }

    // Dereferences getItem without a check, so the index must lie in 0 to numItems − 1 and a bar
    // must have been built.
    TbItem& item (int index) { return *bar->getItem (index); }

    test::BuiltWidget<XmlTopBar> bar;
};

TEST_F (FrameworkTopBarTest, itemsAreLaidOutBySlotWidthsWithTheNameTakingTheRest)
{
    // x and w hold the expected left edge and width of each item, indexed by item.
    struct Case
    {
        int width;
        std::vector<int> x, w;
    };

    // Slots in order: logo, name, previous, next, LOAD, SAVE, MENU; each item one unit narrower
    // than its slot. Narrower than the fixed slots, the name has no width and the rest moves left.
    for (const auto& c : { Case { 800, { 0, 155, 611, 636, 661, 711, 761 }, { 154, 455, 24, 24, 49, 49, 39 } },
                           Case { 345, { 0, 155, 156, 181, 206, 256, 306 }, { 154, 0, 24, 24, 49, 49, 39 } },
                           Case { 300, { 0, 155, 111, 136, 161, 211, 261 }, { 154, 0, 24, 24, 49, 49, 39 } } })
    {
        // Each case reuses the fixture, so makeBar drops the previous case's bar. A bar height of
        // 30 should give items 29 high.
        SCOPED_TRACE (c.width);
        makeBar (c.width, 30);

        // The right-hand group is anchored to the bar's right edge. In every case the previous
        // arrow starts 189 pixels from the right (25 + 25 + 50 + 50 + 39). At 300 it starts at 300
        // − 189 = 111, which overlaps the logo, while the name's width is clamped at 0.
        for (int i = 0; i < XmlTopBar::numItems; ++i)
        {
            EXPECT_EQ (item (i).getX(), c.x[(size_t) i]) << i;
            EXPECT_EQ (item (i).getWidth(), c.w[(size_t) i]) << i;
            EXPECT_EQ (item (i).getY(), 0);
            EXPECT_EQ (item (i).getHeight(), 29);
        }

        if (c.width == 800)
        {
            // At 800 the menu item is at 761 with width 39, ending exactly on the bar's right
            // edge.
            EXPECT_EQ (item (XmlTopBar::menuItemIndex).getRight(), 800);
        }
    }
}

TEST_F (FrameworkTopBarTest, theBarSpansItsParentAndKeepsItsPlaceAndHeight)
{
    juce::Component parent;
    parent.setSize (500, 100);
    makeBar (200, 24);
    // Sets y to 7 and the height to 24 before attaching, to check that following the parent's
    // width leaves both untouched.
    bar->setTopLeftPosition (0, 7);
    parent.addAndMakeVisible (*bar);

    parent.setSize (640, 100);
    EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 7, 640, 24));
    EXPECT_EQ (item (XmlTopBar::menuItemIndex).getRight(), 640);
    // Detaches the bar before the local parent goes out of scope, since the bar lives on in the
    // fixture.
    parent.removeChildComponent (bar.get());
}

TEST_F (FrameworkTopBarTest, itemsCarryTheirIdsAndOnlyLoadAndMenuTriggerOnMouseDown)
{
    makeBar();
    EXPECT_EQ (bar->getNameItem()->getComponentID(), "top_bar_name");
    EXPECT_EQ (bar->getLoadItem()->getComponentID(), "top_bar_load");
    EXPECT_EQ (bar->getMenuItem()->getComponentID(), "top_bar_menu");
    EXPECT_EQ (bar->getNameItem()->getName(), "Name");
    EXPECT_EQ (TbLogo::getLogoText(), "TestMaker | TestMakerLtd");

    // SAVE acts when the button comes up.
    press (item (XmlTopBar::saveItem));
    // A press alone sends nothing. The save request appears only on release, carrying
    // "plugin_presets" as its value.
    EXPECT_TRUE (saveRequests.isEmpty());
    release (item (XmlTopBar::saveItem));
    EXPECT_EQ (saveRequests, juce::StringArray ("plugin_presets"));

    // LOAD and MENU open their menus as the button goes down.
    showOnDesktop();

    // Menus are checked only after showOnDesktop, since they need a window. waitForMenu runs
    // before release, so each menu must already be open on the press. Dismissing before release
    // keeps the release off any menu item.
    for (auto index : { XmlTopBar::loadItemIndex, XmlTopBar::menuItemIndex })
    {
        press (item (index));
        EXPECT_TRUE (MenuAccess::waitForMenu()) << index;
        MenuAccess::dismissAll();
        release (item (index));
    }
}

TEST_F (FrameworkTopBarTest, theNameFollowsTheLivePresetAndFlashesOnEveryChange)
{
    makeBar();
    auto& name = *bar->getNameItem();

    // Right after construction: the live state's name, flashing once.
    EXPECT_EQ (name.getPresetName(), "Untitled");
    // The first flash starts at 1.4 straight after construction, with no tick yet.
    EXPECT_TRUE (name.isFlashing());
    EXPECT_FLOAT_EQ (name.getFlash(), 1.4f);

    // Nine ticks end the flash at exactly 1; the eight before leave it above.
    for (int tick = 1; tick <= 9; ++tick)
    {
        name.timerCallback();
        EXPECT_EQ (name.isFlashing(), tick < 9) << tick;
        EXPECT_EQ (name.getFlash() > 1.0f, tick < 9) << tick;
    }

    // This is an exact comparison, not an approximate one: the decay must land on 1 exactly at the
    // ninth tick.
    EXPECT_EQ (name.getFlash(), 1.0f);

    // The same name again does not flash; save, edit and load each show their name and flash.
    name.setName ("Untitled");
    // The previous flash has already finished, so isFlashing here shows that an unchanged name
    // does not start a new one.
    EXPECT_FALSE (name.isFlashing());

    ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("Saved Sound.preset")).wasOk());
    EXPECT_EQ (name.getPresetName(), "Saved Sound");
    EXPECT_TRUE (name.isFlashing());

    // One tick takes the flash below 1.4, so seeing 1.4 again after the edit proves the flash
    // restarted.
    name.timerCallback();
    // The name is changed through the target's metadata, not the item, so the item must be
    // listening to the live state.
    target->getCurrentMetadata().setName ("Edited");
    EXPECT_EQ (name.getPresetName(), "Edited");
    EXPECT_FLOAT_EQ (name.getFlash(), 1.4f); // restarted mid-flash

    ASSERT_TRUE (target->loadFile (getUserRoot()->getChild ("Saved Sound.preset")).wasOk());
    EXPECT_EQ (name.getPresetName(), "Saved Sound");

    // A change elsewhere in the live state reads the name again without a flash.
    for (int tick = 0; tick < 9; ++tick)
        name.timerCallback();

    // The earlier flash has run out over the nine ticks above, so a false here means this
    // unrelated property did not start a new one.
    live().setProperty ("some_value", 3, nullptr);
    EXPECT_FALSE (name.isFlashing());
}

TEST_F (FrameworkTopBarTest, barItemsAndNameDrawInTheirColours)
{
    makeBar (800, 24);
    auto& name = *bar->getNameItem();
    name.setName ("Sound");
    // Rendered at scale 3, so each component pixel covers three image pixels in each direction.
    // That is why every coordinate below is multiplied by 3.
    const auto flashing = renderComponent (*bar, 3.0f);

    for (int tick = 0; tick < 9; ++tick)
        name.timerCallback();

    const auto resting = renderComponent (*bar, 3.0f);

    /** The brightest pixel inside an item: the full-coverage core of its text or arrow. */
    auto brightest = [] (const juce::Image& image, juce::Component& c)
    {
        // Starts from opaque black so that any brighter pixel in the item replaces it.
        juce::Colour best (0xff000000);

        for (int y = c.getY() * 3; y < c.getBottom() * 3; ++y)
            for (int x = c.getX() * 3; x < c.getRight() * 3; ++x)
                if (pixelAt (image, x, y).getBrightness() > best.getBrightness())
                    best = pixelAt (image, x, y);

        return best;
    };

    // The bar is black down to two rows above its bottom; the items fill themselves dark grey.
    EXPECT_TRUE (coloursMatch (pixelAt (resting, 3 * 154 + 1, 10), juce::Colours::black));
    // x = 3 × 154 + 1 falls in the one-pixel gap between the logo (width 154) and the name (x
    // 155). y = 3 × 23 + 1 lies in the bar's bottom row, which is left transparent.
    EXPECT_EQ (pixelAt (resting, 3 * 154 + 1, 3 * 23 + 1).getAlpha(), 0);
    EXPECT_TRUE (coloursMatch (pixelAt (resting, 1, 1), juce::Colour (0xff2b2b2b)));

    struct Case
    {
        int index;
        juce::Colour colour;
    };

    // At rest, LOAD draws brighter (e6) than the other items (99).
    for (auto c : { Case { XmlTopBar::loadItemIndex, juce::Colour (0xffe6e6e6) }, Case { XmlTopBar::saveItem, juce::Colour (0xff999999) },
                    Case { XmlTopBar::menuItemIndex, juce::Colour (0xff999999) }, Case { XmlTopBar::previousItem, juce::Colour (0xff999999) },
                    Case { XmlTopBar::logoItem, juce::Colour (0xff999999) } })
        EXPECT_TRUE (coloursMatch (brightest (resting, item (c.index)), c.colour, 4)) << c.index << " " << brightest (resting, item (c.index)).toString();

    // The flashing name draws at d6 and fades to the resting grey 99 once the nine ticks have
    // passed.
    EXPECT_TRUE (coloursMatch (brightest (flashing, name), juce::Colour (0xffd6d6d6), 4)) << brightest (flashing, name).toString();
    EXPECT_TRUE (coloursMatch (brightest (resting, name), juce::Colour (0xff999999), 4)) << brightest (resting, name).toString();

    // Under the mouse: LOAD turns white, the others light grey; the name and logo stay.
    for (auto c : { Case { XmlTopBar::loadItemIndex, juce::Colour (0xffffffff) }, Case { XmlTopBar::saveItem, juce::Colour (0xffcccccc) },
                    Case { XmlTopBar::nextItem, juce::Colour (0xffcccccc) }, Case { XmlTopBar::nameItemIndex, juce::Colour (0xff999999) } })
    {
        auto& hovered = item (c.index);
        // Each case hovers one item, renders, then leaves again, so no hover state carries over
        // into the next case.
        hover (hovered, true);
        const auto image = renderComponent (*bar, 3.0f);
        EXPECT_TRUE (coloursMatch (brightest (image, hovered), c.colour, 4)) << c.index << " " << brightest (image, hovered).toString();
        hover (hovered, false);
    }
}

TEST_F (FrameworkTopBarTest, aLongNameStaysOutOfTheArrows)
{
    for (int width : { 800, 400, 345 })
    {
        SCOPED_TRACE (width);
        makeBar (width, 24);
        auto& name = *bar->getNameItem();

        // An empty name is the baseline rendering. Only the name item's pixels should change when
        // the long name is set.
        name.setName ({});
        const auto bare = renderComponent (*bar);
        name.setName (longName());
        const auto named = renderComponent (*bar);

        // At 345 the name has width 0, so there must be no difference at all inside its bounds.
        EXPECT_EQ (differingPixels (bare, named, name.getBounds()) > 0, name.getWidth() > 0);

        for (auto index : { XmlTopBar::previousItem, XmlTopBar::nextItem })
            EXPECT_EQ (differingPixels (bare, named, item (index).getBounds()), 0) << index;
    }
}

TEST_F (FrameworkTopBarTest, theArrowsStepThroughTheLibrary)
{
    // Two presets in the user root give the arrows a library of two to step through.
    savePresets ({ "a", "b" });
    makeBar();

    std::vector<juce::String> seen;

    for (auto index : { XmlTopBar::nextItem, XmlTopBar::nextItem, XmlTopBar::previousItem })
    {
        press (item (index));
        release (item (index));
        // Records file name and shown name together, so the test checks both that the file loaded
        // and that the name item followed it.
        seen.push_back (currentFile() + "/" + bar->getNameItem()->getPresetName());
    }

    // From "Untitled", next goes to the first preset, next again to the second, and previous goes
    // back.
    EXPECT_EQ (seen, (std::vector<juce::String> { "a/a", "b/b", "a/a" }));
}

TEST_F (FrameworkTopBarTest, theLoadMenuLoadsTheChosenPreset)
{
    savePresets ({ "a", "b" });
    makeBar();
    showOnDesktop();

    press (item (XmlTopBar::loadItemIndex));
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_TRUE (MenuAccess::itemTexts().contains ("Manage..."));
    MenuAccess::dismissAll();
    release (item (XmlTopBar::loadItemIndex));

    // The chosen id is carried out by the menu view's own function.
    auto& view = *bar->getPresets().getMenuView();
    // The index comes from the view's latest build, which was made when the menu opened. The
    // ASSERT_GE stops a missing preset (−1) from being used to form an id.
    const auto a = presetIndex (view, "a");
    ASSERT_GE (a, 0);
    // Menu ids for files start at firstFileId, so the item at index i is chosen with firstFileId +
    // i.
    view.handleChoice (ConfigurationTargetMenuView::firstFileId + a);
    EXPECT_EQ (currentFile(), "a");
    EXPECT_EQ (bar->getNameItem()->getPresetName(), "a");
}

TEST_F (FrameworkTopBarTest, theMainMenuShowsTheFoldersWithAltAndOpensThemAsOneArgument)
{
    // The per-user data folder lies under a folder whose name a shell would run.
    const auto hostile = hostileFolder();
    // XDG_DATA_HOME places the per-user data folder under the hostile folder for this test only.
    const test::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", hostile.getFullPathName());
    makeBar();
    showOnDesktop();

    press (item (XmlTopBar::menuItemIndex));
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_EQ (MenuAccess::itemTexts(), (juce::StringArray { "About", "Tour", "Manual", "Support" }));
    MenuAccess::dismissAll();
    release (item (XmlTopBar::menuItemIndex));

    AutoMessageHandler<MessageRouter> settings (router);
    settings.addHandler (MainMenu::showSettingsMessage, [] (const Msg&) {});
    // Holding alt adds Settings and the two folder entries to the four plain items.
    press (item (XmlTopBar::menuItemIndex), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_EQ (MenuAccess::itemTexts(), (juce::StringArray { "About", "Tour", "Manual", "Settings", "Support",
                                                             "Factory Settings Folder...", "User Settings Folder..." }));

    ASSERT_TRUE (MenuAccess::press ("User Settings Folder..."));
    // Opening the folder happens through the message loop, so the test pumps until the recording
    // launcher has been called.
    ASSERT_TRUE (test::pumpUntil ([this]
                                  { return ! launches.empty(); }));
    release (item (XmlTopBar::menuItemIndex));

    ASSERT_EQ (launches.size(), 1u);
    // The path reaches the launcher as a single argument after "xdg-open", so no shell ever parses
    // its quotes or $(...).
    EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", getUserDataFolder().getFullPathName() }));
    EXPECT_TRUE (getUserDataFolder().isAChildOf (hostile));
    // No "pwned" file exists, so the command substitution in the folder name never ran.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (FrameworkTopBarTest, aMenuClosedAfterItsBarIsGoneDoesNothing)
{
    makeBar();
    showOnDesktop();
    press (item (XmlTopBar::menuItemIndex), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (MenuAccess::waitForMenu());

    // The bar is destroyed while its alt menu is still open. The press result is ignored, since
    // only its effect matters.
    bar.reset();
    MenuAccess::press ("User Settings Folder...");
    MenuAccess::dismissAll();
    // Gives any queued launch twenty chances to run before checking that none happened.
    test::pumpMessages (20);
    EXPECT_TRUE (launches.empty());
}

TEST_F (FrameworkTopBarTest, aBarWithoutPresetTargetWorksWithoutItsPresetFunctions)
{
    // Without a target, the configuration's target list is empty.
    target.reset(); // leaves the list empty
    // Drains errors left from setup, so that only the ones raised by building the bar are counted.
    takePendingErrors();

    makeBar();
    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].levelName, "ERROR");
    EXPECT_TRUE (errors[0].message.contains ("plugin_presets")) << errors[0].message;

    EXPECT_EQ (bar->getNameItem()->getPresetName(), "");
    EXPECT_FALSE (bar->getPresets().hasPresetFunctions());

    // Each preset item must be disabled, and pressing it must neither send a request nor throw.
    for (auto index : { XmlTopBar::previousItem, XmlTopBar::nextItem, XmlTopBar::loadItemIndex, XmlTopBar::saveItem })
    {
        EXPECT_FALSE (item (index).isEnabled()) << index;
        press (item (index));
        release (item (index));
    }

    // The main menu does not depend on presets, so it stays enabled.
    EXPECT_TRUE (item (XmlTopBar::menuItemIndex).isEnabled());
    EXPECT_TRUE (saveRequests.isEmpty());
    renderComponent (*bar); // draws without a name
}
} // namespace
} // namespace qvf
