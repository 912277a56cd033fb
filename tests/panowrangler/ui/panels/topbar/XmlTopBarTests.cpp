// The product's top bar: layout by size, the name in capitals following the live preset, arrows
// that show while the pointer is over the name, the save request, both menus, and a bar without
// a preset target.

#include "corelib/qvf_plugin/xci/widgets/topbar/TopBarFixture.h"

#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"
#include "panowrangler/ui/panels/topbar/TbName.h"
#include "panowrangler/ui/panels/topbar/TbNextPrev.h"
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_plugin/xci/widgets/MainMenu.h"

#include "support/ComponentSnapshot.h"

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;
using qvf::test::sameImage;
using qvf::test::takePendingErrors;
namespace MenuAccess = qvf::test::PopupMenuAccess;

/** A product top bar on the shared top-bar fixture. */
class ProductTopBarTest : public qvf::test::TopBarFixture
{
protected:
    // The fixture is set up for the "PanoWranglerTopBar" widget type, and the product's widget
    // types are registered in the constructor, before any test body calls makeBar.
    ProductTopBarTest() : qvf::test::TopBarFixture ("PanoWranglerTopBar") { registerPanoWranglerWidgetTypes(); }

    // Open popup menus are dismissed before the bar is reset, so no menu from one test is still
    // showing when its bar goes or when the next test starts.
    ~ProductTopBarTest() override
    {
        MenuAccess::dismissAll();
        bar.reset();
    }

    // Any earlier bar is dropped before the new one is built, so each call leaves one bar of the
    // given size; the default of 285 by 46 is the first layout case below.
    XmlTopBar& makeBar (int width = 285, int height = 46)
    {
        bar.reset();
        bar = buildBar<XmlTopBar> (width, height);
        return *bar;
    }

    // Where a test's own pointer is; declared before the bar, which reads it until it goes.
    juce::Component* pointerOver = nullptr;
    // The bar under test, empty until makeBar runs; it is replaced by each makeBar and reset in
    // the destructor.
    qvf::test::BuiltWidget<XmlTopBar> bar;
};

// The table gives the bounds of each child at four bar sizes; a parent component then checks that
// the bar follows its parent's width.
TEST_F (ProductTopBarTest, childrenAreLaidOutFromTheLeftWithTheNameAreaShrinkingAsTheBarGrowsTaller)
{
    using R = juce::Rectangle<int>;
    // One expected layout: the bar size and the bounds of each of its six children.
    struct Case
    {
        int width, height;
        R menu, name, previous, next, save, logo;
    };

    // At 285 by 46 each item is a square as tall as the bar: menu 1 to 47, name 48 to 237, save
    // 238 to 284, logo from 285 with the 0 that is left. The arrows are squares over the name's
    // two ends, previous at 48 and next at 191 (237 - 46). At 400 wide only the logo grows, to
    // 115. At 60 tall the squares grow to 60, so the name shrinks to 161. At 100 wide the name is
    // cut to 52, next is clipped to 6 and save and logo get 0.
    for (const auto& c : { Case { 285, 46, { 1, 0, 46, 46 }, { 48, 0, 189, 46 }, { 48, 0, 46, 46 }, { 191, 0, 46, 46 }, { 238, 0, 46, 46 }, { 285, 0, 0, 46 } },
                           Case { 400, 46, { 1, 0, 46, 46 }, { 48, 0, 189, 46 }, { 48, 0, 46, 46 }, { 191, 0, 46, 46 }, { 238, 0, 46, 46 }, { 285, 0, 115, 46 } },
                           Case { 285, 60, { 1, 0, 60, 60 }, { 62, 0, 161, 60 }, { 62, 0, 60, 60 }, { 163, 0, 60, 60 }, { 224, 0, 60, 60 }, { 285, 0, 0, 60 } },
                           Case { 100, 46, { 1, 0, 46, 46 }, { 48, 0, 52, 46 }, { 48, 0, 46, 46 }, { 94, 0, 6, 46 }, { 100, 0, 0, 46 }, { 100, 0, 0, 46 } } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // Each case builds a fresh bar, so no layout is carried over from the case before.
        makeBar (c.width, c.height);
        EXPECT_EQ (bar->getMenuItem()->getBounds(), c.menu);
        EXPECT_EQ (bar->getNameItem()->getBounds(), c.name);
        EXPECT_EQ (bar->getPreviousItem()->getBounds(), c.previous);
        EXPECT_EQ (bar->getNextItem()->getBounds(), c.next);
        EXPECT_EQ (bar->getSaveItem()->getBounds(), c.save);
        EXPECT_EQ (bar->getLogo()->getBounds(), c.logo);

        // The arrows lie above the name item.
        EXPECT_GT (bar->getIndexOfChildComponent (bar->getPreviousItem()), bar->getIndexOfChildComponent (bar->getNameItem()));
        EXPECT_GT (bar->getIndexOfChildComponent (bar->getNextItem()), bar->getIndexOfChildComponent (bar->getNameItem()));
    }

    // A 300-wide parent is widened after the bar is added, to show that the bar takes its width
    // from its parent rather than from the size it was built with.
    juce::Component parent;
    parent.setSize (300, 200);
    makeBar (285, 46);
    bar->setTopLeftPosition (0, 5);
    parent.addAndMakeVisible (*bar);
    // Widening the parent to 520 stretches the bar to 520, while its top of 5 and its height of 46
    // stay as they were.
    parent.setSize (520, 200);
    EXPECT_EQ (bar->getBounds(), R (0, 5, 520, 46));
    // The parent is destroyed at the end of the test body, before the fixture's destructor resets
    // the bar, so the bar is taken out of it first.
    parent.removeChildComponent (bar.get());
}

TEST_F (ProductTopBarTest, barFillShadeAndIconsDrawInTheirColours)
{
    // At 400 wide the logo has room, 115 columns from x = 285.
    makeBar (400, 46);
    const auto image = renderComponent (*bar);

    // The left column away from the bottom edge shows the plain bar fill.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 10), juce::Colour (0xff3a3a3a)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 42), juce::Colour (0xff3a3a3a)));
    // The bottom row, y = 45, is the fill with a shadow colour laid over it at five sixths of that
    // colour's alpha, within a tolerance of 3; on failure the actual pixel is printed.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 45), juce::Colour (0xff3a3a3a).overlaidWith (juce::Colour (0x4c000000).withMultipliedAlpha (5.0f / 6.0f)), 3))
        << pixelAt (image, 0, 45).toString();

    /** The brightest pixel of the item's icon box. */
    auto brightest = [] (const juce::Image& shown, juce::Rectangle<int> box)
    {
        // The search starts from opaque black, so a box with no brighter pixel reports black.
        juce::Colour best (0xff000000);

        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                if (pixelAt (shown, x, y).getBrightness() > best.getBrightness())
                    best = pixelAt (shown, x, y);

        return best;
    };

    // Each icon item is checked idle and then hovered, using the image rendered before any hover
    // for the idle case.
    for (auto* item : { bar->getMenuItem(), bar->getSaveItem() })
    {
        // A 14 by 14 box centred in the item, where the icon is drawn.
        const auto box = item->getBounds().withSizeKeepingCentre (14, 14);
        EXPECT_TRUE (coloursMatch (brightest (image, box), juce::Colour (0xff909090), 4)) << brightest (image, box).toString();

        // The item stays hovered for the render below and is unhovered afterwards, so the next
        // item starts idle.
        hover (*item, true);
        const auto hovered = renderComponent (*bar);
        EXPECT_TRUE (coloursMatch (brightest (hovered, box), juce::Colour (0xfff0f0f0), 4)) << brightest (hovered, box).toString();
        hover (*item, false);
    }

    // With the pointer elsewhere the arrows leave the bar's grey untouched.
    const auto arrowBox = bar->getPreviousItem()->getBounds().withSizeKeepingCentre (16, 16);
    EXPECT_TRUE (coloursMatch (brightest (image, arrowBox), juce::Colour (0xff3a3a3a)));
}

TEST_F (ProductTopBarTest, theNameShowsInCapitalsAndFollowsLoadSaveAndEdits)
{
    // Nothing has been saved or loaded yet, so the name is the default "Untitled".
    makeBar();
    auto& name = *bar->getNameItem();
    EXPECT_EQ (name.getDisplayText(), "Untitled");
    EXPECT_EQ (name.getName(), "Name");
    EXPECT_EQ (name.getComponentID(), "top_bar_name");
    EXPECT_EQ (bar->getMenuItem()->getComponentID(), "top_bar_menu");

    // Drawn as the capitals would be drawn, not as the stored text.
    auto drawn = [&name] (const juce::String& text)
    {
        // The reference image uses the item's own colour, font, text area and justification, so it
        // can differ from the item's rendering only in the text.
        const juce::SharedResourcePointer<SharedFonts> fonts;
        juce::Image image (juce::Image::ARGB, name.getWidth(), name.getHeight(), true);
        juce::Graphics g (image);
        g.setColour (TbItem::normalColour);
        g.setFont (fonts->regularFont (TbItem::textHeight));
        g.drawText (text, name.getTextArea(), juce::Justification::centred, true);
        return image;
    };

    const auto shown = renderComponent (name);
    // The item matches the capitals and not the stored text, while getDisplayText keeps the
    // original case: the text is upper-cased only when drawn.
    EXPECT_TRUE (sameImage (shown, drawn ("UNTITLED")));
    EXPECT_FALSE (sameImage (shown, drawn ("Untitled")));

    // Saving under the user root renames the preset after the file, without its ".preset"
    // extension.
    ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("Wide Pad.preset")).wasOk());
    EXPECT_EQ (name.getDisplayText(), "Wide Pad");
    // Editing the metadata's name updates the shown name at once, without a save.
    target->getCurrentMetadata().setName ("Wider Pad");
    EXPECT_EQ (name.getDisplayText(), "Wider Pad");
    // Loading the saved file brings back its name and drops the unsaved edit.
    ASSERT_TRUE (target->loadFile (getUserRoot()->getChild ("Wide Pad.preset")).wasOk());
    EXPECT_EQ (name.getDisplayText(), "Wide Pad");
}

TEST_F (ProductTopBarTest, aLongNameEndsInAnEllipsisClearOfTheArrowsShownOverItsEnds)
{
    // The name item is 189 wide at 285 by 46 and 161 wide at 400 by 60, so the long name overflows
    // at both sizes.
    for (const auto& size : { juce::Point<int> (285, 46), juce::Point<int> (400, 60) })
    {
        SCOPED_TRACE (size.toString());
        makeBar (size.x, size.y);
        // A pointer check that answers true for every component keeps both arrows drawn for each
        // render.
        bar->setPointerCheck ([] (const juce::Component&)
                              { return true; }); // the arrows show
        auto& name = *bar->getNameItem();

        // A render with an empty name is the baseline: any pixel that changes once the long name
        // is set belongs to the name's text.
        name.setName ({});
        const auto bare = renderComponent (*bar);
        name.setName (longName());
        const auto named = renderComponent (*bar);

        // The long name draws something inside the name item.
        EXPECT_GT (differingPixels (bare, named, name.getBounds()), 0);

        for (auto* arrow : { bar->getPreviousItem(), bar->getNextItem() })
        {
            const auto glyphBox = arrow->getGlyphBox() + arrow->getPosition();
            // Not one pixel of either arrow's glyph box changes, so the ellipsised text stops
            // short of the glyphs.
            EXPECT_EQ (differingPixels (bare, named, glyphBox), 0) << (arrow->isPrevious() ? "previous" : "next");
            EXPECT_FALSE ((name.getTextArea() + name.getPosition()).intersects (glyphBox));
        }

        // The text area lies wholly inside the name item.
        EXPECT_TRUE (name.getBounds().contains (name.getTextArea() + name.getPosition()));
    }
}

TEST_F (ProductTopBarTest, aNameThatFitsShowsWholeAndALongerOneKeepsEveryLetterThatFits)
{
    makeBar();
    auto& name = *bar->getNameItem();
    // The pointer check reads this flag by reference, so each pass can show or hide the arrows
    // without installing a new check.
    bool arrowsShow = false;
    bar->setPointerCheck ([&arrowsShow] (const juce::Component&)
                          { return arrowsShow; });

    const juce::SharedResourcePointer<SharedFonts> fonts;
    const auto font = fonts->regularFont (TbItem::textHeight);

    // The columns where the name's letters lie: those where the bar differs from a bar without.
    const auto inkColumns = [this, &name] (const juce::String& text)
    {
        name.setName ({});
        const auto bare = renderComponent (*bar);
        name.setName (text);
        const auto named = renderComponent (*bar);
        juce::Range<int> ink;

        for (int x = name.getX(); x < name.getRight(); ++x)
            if (differingPixels (bare, named, { x, 0, 1, bar->getHeight() }) > 0)
                ink = ink.isEmpty() ? juce::Range<int> (x, x + 1) : ink.getUnionWith (x);

        return ink;
    };

    struct Case
    {
        juce::String text;
        bool fits; // within the name item, even with the arrows showing
    };

    for (const auto& c : { Case { "Factory Default", true }, Case { "Vocal Widener", true }, Case { "Master Stereo 2", true },
                           Case { "Extremely Wide Stereo Spread For Drums", false }, Case { longName(), false } })
    {
        for (const auto shown : { false, true })
        {
            SCOPED_TRACE (c.text + (shown ? ", arrows shown" : ", arrows hidden"));
            arrowsShow = shown;
            // The text area in bar coordinates, read after arrowsShow has been set for this pass.
            const auto area = (name.getTextArea() + name.getPosition()).getHorizontalRange();
            const auto ink = inkColumns (c.text);
            // The upper-cased text is measured, since that is what the item draws.
            const auto textWidth = font.getStringWidthFloat (c.text.toUpperCase());

            ASSERT_FALSE (ink.isEmpty());
            // One column of slack is allowed on either side of the text area.
            EXPECT_GE (ink.getStart(), area.getStart() - 1);
            EXPECT_LE (ink.getEnd(), area.getEnd() + 1);
            // Each row's fits flag is checked against the font's own measurement, so the table
            // cannot drift from the font.
            EXPECT_EQ (textWidth <= (float) area.getLength(), c.fits);

            if (c.fits)
            {
                // A name that fits must show ink across all but 3 pixels of its measured width.
                EXPECT_GE ((float) ink.getLength(), textWidth - 3.0f) << "the whole name";
            }
            else
            {
                EXPECT_GE (ink.getLength(), area.getLength() - 12) << "letters up to the ellipsis, not whole words";
            }

            // Shown arrows keep their glyphs clear; hidden ones leave the name the whole item.
            for (auto* arrow : { bar->getPreviousItem(), bar->getNextItem() })
            {
                const auto glyph = (arrow->getGlyphBox() + arrow->getPosition()).getHorizontalRange();
                // Ink reaches an arrow's glyph columns only when the arrows are hidden and the
                // name is too long, so hidden arrows give the text the name item's full width.
                EXPECT_EQ (ink.intersects (glyph), ! shown && ! c.fits) << (arrow->isPrevious() ? "previous" : "next");
            }
        }
    }
}

TEST_F (ProductTopBarTest, arrowsStepThroughTheLibraryAndSaveSendsTheSaveRequest)
{
    // Two presets, "a" and "b", are saved to the library before the bar is built.
    savePresets ({ "a", "b" });
    makeBar();

    std::vector<juce::String> seen;

    // From the unsaved "Untitled", the first next goes to "a", the second to "b", and previous
    // goes back to "a"; each step records the current file and the shown name.
    for (auto* arrow : { bar->getNextItem(), bar->getNextItem(), bar->getPreviousItem() })
    {
        click (*arrow);
        seen.push_back (currentFile() + "/" + bar->getNameItem()->getDisplayText());
    }

    EXPECT_EQ (seen, (std::vector<juce::String> { "a/a", "b/b", "a/a" }));

    // A press alone sends nothing, as the comment on the next line says.
    press (*bar->getSaveItem());
    EXPECT_TRUE (saveRequests.isEmpty()); // acts on mouse up
    release (*bar->getSaveItem());
    // Release sends one save request, naming "plugin_presets".
    EXPECT_EQ (saveRequests, juce::StringArray ("plugin_presets"));
}

// Disabled: it moves the display's real pointer and misses the enter event now and then, even
// running alone; to be driven by synthetic mouse events instead.
TEST_F (ProductTopBarTest, theArrowsShowWhileThePointerIsOverTheNameAndVanishAfterItLeaves)
{
    // The bar is 400 wide, so the logo has room to take the pointer off the name later on.
    makeBar (400, 46);
    auto& previous = *bar->getPreviousItem();
    auto& next = *bar->getNextItem();

    // The test's own pointer, moved by synthetic enter and exit events: the display's pointer,
    // shared with other tests, is neither read nor moved.
    bar->setPointerCheck ([this] (const juce::Component& c)
                          { return pointerOver != nullptr && (pointerOver == &c || c.isParentOf (pointerOver)); });
    // The bar is put on the desktop, so the arrows' timers and repaints have a live component to
    // run against.
    showOnDesktop();
    // Sends an exit to the component the pointer leaves and an enter to the one it reaches, so at
    // most one component is hovered at a time.
    const auto moveTo = [this] (juce::Component* place)
    {
        if (pointerOver != nullptr)
            hover (*pointerOver, false);

        pointerOver = place;

        if (pointerOver != nullptr)
            hover (*pointerOver, true);
    };

    // Over the save item the arrows stay hidden, even after a repaint and 50 pumped messages.
    moveTo (bar->getSaveItem());
    bar->repaint();
    qvf::test::pumpMessages (50);
    EXPECT_FALSE (previous.isArrowDrawn());
    EXPECT_FALSE (next.isArrowDrawn());

    // Onto the middle of the name: both arrows draw and start watching every 100 ms.
    moveTo (bar->getNameItem());
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return previous.isArrowDrawn() && next.isArrowDrawn(); }));
    // Each arrow's timer runs at hideCheckIntervalMs, which the next line pins to 100.
    EXPECT_EQ (previous.getTimerInterval(), TbNextPrev::hideCheckIntervalMs);
    EXPECT_EQ (TbNextPrev::hideCheckIntervalMs, 100);

    // While the pointer stays over the name or moves onto an arrow, a check keeps them.
    previous.timerCallback();
    moveTo (&next);
    previous.timerCallback();
    next.timerCallback();
    EXPECT_TRUE (previous.isArrowDrawn());
    EXPECT_TRUE (next.isArrowDrawn());

    // Once it leaves, the next check hides them: run at once here, by each arrow's own timer there.
    moveTo (bar->getLogo());
    // Only next is checked at once; previous waits for its own timer, which pumpUntil lets fire.
    next.timerCallback();
    EXPECT_FALSE (next.isArrowDrawn());
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! previous.isArrowDrawn(); }));

    // Back over the name, they show again.
    moveTo (bar->getNameItem());
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return previous.isArrowDrawn() && next.isArrowDrawn(); }));
    // With no component under the pointer, the pointer check is false for all of them and both
    // arrows hide.
    moveTo (nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! previous.isArrowDrawn() && ! next.isArrowDrawn(); }));
}

TEST_F (ProductTopBarTest, theMenuOpensOnMouseDownWithTheFoldersOnlyWithAlt)
{
    // XDG_DATA_HOME points at the fixture's folder for the rest of the test, so the opened user
    // folder can be checked to resolve inside it.
    const auto hostile = hostileFolder();
    const qvf::test::ScopedEnvironmentVariable dataHome ("XDG_DATA_HOME", hostile.getFullPathName());
    makeBar();
    showOnDesktop();
    auto& menu = *bar->getMenuItem();

    // The menu opens on the press itself, unlike the name and save items, which wait for mouse up.
    press (menu);
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_EQ (MenuAccess::itemTexts(), (juce::StringArray { "About", "Tour", "Manual", "Support" }));
    // The menu is dismissed before the release, so the release does not land on an open menu.
    MenuAccess::dismissAll();
    release (menu);

    // A no-op handler for the audio-settings message is added to the router, held only while
    // settings is in scope.
    qvf::AutoMessageHandler<qvf::MessageRouter> settings (router);
    settings.addHandler (qvf::MainMenu::showAudioSettingsMessage, [] (const qvf::Msg&) {});
    // With alt held the menu gains "Audio setup" and the two folder items.
    press (menu, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_EQ (MenuAccess::itemTexts(), (juce::StringArray { "About", "Tour", "Manual", "Audio setup", "Support",
                                                             "Factory Settings Folder...", "User Settings Folder..." }));

    // Choosing the user folder launches a program, which the fixture records in launches;
    // pumpUntil waits for it to arrive.
    ASSERT_TRUE (MenuAccess::press ("User Settings Folder..."));
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return ! launches.empty(); }));
    release (menu);

    // One launch only: xdg-open on the user data folder.
    ASSERT_EQ (launches.size(), 1u);
    EXPECT_EQ (launches[0], (juce::StringArray { "xdg-open", qvf::getUserDataFolder().getFullPathName() }));
    EXPECT_TRUE (qvf::getUserDataFolder().isAChildOf (hostile));
}

TEST_F (ProductTopBarTest, clickingTheNameOpensThePresetMenuAndAChoiceLoadsItsPreset)
{
    savePresets ({ "a", "b" });
    makeBar();
    showOnDesktop();

    press (*bar->getNameItem());
    // Messages are pumped, so a menu opened by the press would already show when it is checked.
    qvf::test::pumpMessages (20);
    EXPECT_TRUE (MenuAccess::itemTexts().isEmpty()); // acts on mouse up
    release (*bar->getNameItem());
    ASSERT_TRUE (MenuAccess::waitForMenu());
    EXPECT_TRUE (MenuAccess::itemTexts().contains ("Refresh"));
    MenuAccess::dismissAll();

    // The choice is passed to the menu view directly, with the id firstFileId plus the index of
    // "b", instead of being clicked in the popup.
    auto& view = *bar->getPresets().getMenuView();
    const auto b = presetIndex (view, "b");
    ASSERT_GE (b, 0);
    view.handleChoice (qvf::ConfigurationTargetMenuView::firstFileId + b);
    EXPECT_EQ (currentFile(), "b");
    EXPECT_EQ (bar->getNameItem()->getDisplayText(), "b");
}

TEST_F (ProductTopBarTest, aBarWithoutPresetTargetDoesNothingWithPresets)
{
    // The preset target is dropped before the bar is built, and errors already pending are taken
    // away, so only the bar's own errors are counted.
    target.reset();
    takePendingErrors();

    makeBar();
    const auto errors = takePendingErrors();
    // Building the bar logs one error, at level ERROR.
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].levelName, "ERROR");

    // With no target there is no name to show, not even "Untitled".
    EXPECT_EQ (bar->getNameItem()->getDisplayText(), "");

    // Each preset item is disabled and is still clicked, to show a click on it does nothing.
    for (juce::Component* item : { (juce::Component*) bar->getPreviousItem(), (juce::Component*) bar->getNameItem(),
                                   (juce::Component*) bar->getNextItem(), (juce::Component*) bar->getSaveItem() })
    {
        EXPECT_FALSE (item->isEnabled());
        click (*item);
    }

    // The main menu does not need a preset target and stays enabled.
    EXPECT_TRUE (bar->getMenuItem()->isEnabled());
    EXPECT_TRUE (saveRequests.isEmpty());
    EXPECT_TRUE (MenuAccess::itemTexts().isEmpty());
    // Rendering a bar without a target must still complete.
    renderComponent (*bar);
}
} // namespace
