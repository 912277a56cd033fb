// The folder entry picker on a temporary folder: stepping, the menu and its chosen ids, the
// "on" switch in both forms, capitalised names, the layout and the drag highlight.
#include "qvf_plugin/xci/widgets/XciFileBrowser.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "corelib/qvf_plugin/common/BuiltWidget.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciFileBrowserTests
{
using namespace qvf;
using namespace ::qvf::test;
using ::qvf::qvf::XciFileBrowser;

namespace
{
/** A file browser over a temporary folder, 200 by 24, with "value" (and optionally "on") bound to
    /current/browser in a store of its own, made by the editor's builder. */
struct Browser
{
    using Settings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

    // Every definition change (the bindings, the seeded "on", "default_folder" and the settings)
    // is made before context.build(), because the widget is made from the finished definition.
    // Changing the gui later needs configure(), as the nudge test shows.
    explicit Browser (Settings settings = {}, bool bindOn = false, juce::var initialOn = false)
    {
        // getNonexistentChildFile only picks an unused name, so the folder has to be created here
        // before any entries can be made in it.
        folder.createDirectory();
        bind ("value");

        if (bindOn)
        {
            bind ("on");
            // The initial "on" is written after its binding exists, so the built widget starts
            // from it; with false the menu button reads "Off".
            values.setProperty ("on", initialOn, nullptr);
        }

        // The gui child holds the widget's settings; "default_folder" points the browser at the
        // fresh, empty temporary folder.
        auto gui = element.getChildWithName ("gui");
        gui.setProperty ("default_folder", folder.getFullPathName(), nullptr);

        for (const auto& [name, value] : settings)
            gui.setProperty (name, value, nullptr);

        widget = BuiltWidget<XciFileBrowser> (context.build(), "browser");
    }

    ~Browser()
    {
        // The widget goes first, while the folder it lists still exists, and only then is the
        // folder removed with everything the test made in it.
        widget.reset();
        folder.deleteRecursively();
    }

    void bind (const juce::String& attribute)
    {
        // Each attribute is bound to a property of the store node at 72: for example, bind ("on")
        // writes "/current/browser[on]".
        UiDefinition (element).getAttributes().getOrCreateChildWithName (attribute, nullptr).setProperty (::qvf::DefinitionIds::binding, "/current/browser[" + attribute + "]", nullptr);
    }

    juce::File entry (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String value() const { return values["value"].toString(); }

    // With nothing yet at this name, each Browser starts from an empty folder of its own.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("file_browser", "", false);
    // context must stay declared before element and values, since both are initialised from it.
    WidgetContext context;
    juce::ValueTree element = context.defineElement ("browser", XciFileBrowser::typeName, { 0, 0, 200, 24 });
    // Created on demand, so the test can read and write the bound properties whether or not the
    // widget has written them yet.
    juce::ValueTree values = context.root().getChildWithName ("current").getOrCreateChildWithName ("browser", nullptr);
    BuiltWidget<XciFileBrowser> widget;
};

// Flattens a menu to "id:text" strings, with "-" for separators, so a whole menu can be compared
// as one StringArray: for example { "1:Off", "2:Choose File...", "-", "3:a" }.
juce::StringArray menuTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "-" : juce::String (it.getItem().itemID) + ":" + it.getItem().text);

    return texts;
}
} // namespace

TEST (XciFileBrowserTest, nudgingStepsThroughTheListingAndStopsAtEitherEnd)
{
    Browser b ({ { "nudge_buttons", true } });
    const auto listing = [&]
    { return b.widget->listFolder(); };

    for (auto name : { "a.wav", "b.wav", "c.wav" })
        ASSERT_TRUE (b.entry (name).create().wasOk());

    const auto entries = listing();
    ASSERT_EQ (entries.size(), 3);
    const auto path = [&] (int i)
    { return entries[i].getFullPathName(); };

    struct Step
    {
        int startIndex;
        int delta;
        int expectedIndex;
    };
    // Each row gives a start index, a step and the expected index. {2, 1, 2} and {0, -1, 0} stop
    // at the ends. A start of -1 is a path outside the listing, and that lands on the first entry
    // in either direction.
    const Step steps[] = { { 1, 1, 2 }, { 2, 1, 2 }, { 1, -1, 0 }, { 0, -1, 0 }, { -1, 1, 0 }, { -1, -1, 0 } };

    for (const auto& s : steps)
    {
        b.values.setProperty ("value", s.startIndex < 0 ? juce::String ("/nowhere/x.wav") : path (s.startIndex), nullptr);
        b.widget->nudgeFile (s.delta);
        EXPECT_EQ (b.value(), path (s.expectedIndex)) << s.startIndex << " " << s.delta;
    }

    // The buttons run the same steps.
    b.values.setProperty ("value", path (0), nullptr);
    // The next button should take the same step as nudgeFile (+1), from entry 0 to entry 1.
    b.widget->getNextButton().triggerClick();
    // Queued messages get a chance to run before the value is read.
    pumpMessages (20);
    EXPECT_EQ (b.value(), path (1));
}

TEST (XciFileBrowserTest, theMenuListsSubFoldersAndHiddenFilesAndAChosenIdMapsToItsListing)
{
    Browser b;
    ASSERT_TRUE (b.entry ("Kick 01.wav").create().wasOk());
    ASSERT_TRUE (b.entry (".hidden").create().wasOk());
    ASSERT_TRUE (b.entry ("sub").createDirectory().wasOk());

    // The listing keeps the hidden file and the sub folder, so it has three entries.
    const auto listing = b.widget->listFolder();
    ASSERT_EQ (listing.size(), 3);
    const auto menu = menuTexts (b.widget->buildFileMenu (listing));
    EXPECT_EQ (menu.size(), 3);
    EXPECT_TRUE (menu.contains ("sub", false) || menu.joinIntoString ("|").contains (":sub"));
    // Entry names are shown without their extension.
    EXPECT_TRUE (menu.joinIntoString ("|").contains (":Kick 01"));

    // The folder changes while the menu is open: the id still names the entry it was shown for.
    const auto subIndex = listing.indexOf (b.entry ("sub"));
    // The new file would come first in a fresh listing, but the id is resolved against the listing
    // the menu was built from, so it still names "sub".
    ASSERT_TRUE (b.entry ("aaa.wav").create().wasOk());
    b.widget->menuItemChosen (XciFileBrowser::firstEntryItem + subIndex, listing);
    EXPECT_EQ (b.value(), b.entry ("sub").getFullPathName());

    // An id past the end of the listing and 0, a dismissed menu, both leave the value empty.
    b.widget->menuItemChosen (XciFileBrowser::firstEntryItem + 10, listing);
    EXPECT_EQ (b.value(), "");
    b.widget->menuItemChosen (0, listing);
    EXPECT_EQ (b.value(), "");
}

TEST (XciFileBrowserTest, capitalizeShowsUpperCaseNamesInTheMenuAndOnTheButton)
{
    Browser b ({ { "capitalize", true } });
    ASSERT_TRUE (b.entry ("Kick 01.wav").create().wasOk());
    const auto listing = b.widget->listFolder();

    // With no "Off" or "Choose File..." items, the single entry still has id 3, the same
    // firstEntryItem as when those items are present.
    EXPECT_EQ (menuTexts (b.widget->buildFileMenu (listing)), juce::StringArray ("3:KICK 01"));
    b.widget->menuItemChosen (XciFileBrowser::firstEntryItem, listing);
    EXPECT_EQ (b.widget->getMenuButton().getButtonText(), "KICK 01");
}

TEST (XciFileBrowserTest, aBoundOffStartsAsOffAndChoosingAnEntrySwitchesItOn)
{
    // "allow_add_file" adds "Choose File..."; a bound "on" that starts false adds the "Off" item
    // and the "Off" button text.
    Browser b ({ { "allow_add_file", true } }, true, false);
    ASSERT_TRUE (b.entry ("a.wav").create().wasOk());
    EXPECT_EQ (b.widget->getMenuButton().getButtonText(), "Off");

    const auto listing = b.widget->listFolder();
    EXPECT_EQ (menuTexts (b.widget->buildFileMenu (listing)), juce::StringArray ({ "1:Off", "2:Choose File...", "-", "3:a" }));

    b.widget->menuItemChosen (XciFileBrowser::firstEntryItem, listing);
    EXPECT_EQ (b.value(), b.entry ("a.wav").getFullPathName());
    EXPECT_TRUE ((bool) b.values["on"]);
    EXPECT_EQ (b.widget->getMenuButton().getButtonText(), "a");

    // offItem writes false to the bound "on" and brings back the "Off" text.
    b.widget->menuItemChosen (XciFileBrowser::offItem, listing);
    EXPECT_FALSE ((bool) b.values["on"]);
    EXPECT_EQ (b.widget->getMenuButton().getButtonText(), "Off");
}

TEST (XciFileBrowserTest, theOnOffButtonReadsOnIsItsTextPlusTwentyEightWideAndSwitchesTheBoundOn)
{
    Browser b ({ { "on_off_button", true } }, true, false);
    auto& button = b.widget->getOnOffButton();
    // t is the rounded-up width of "ON" at 12 points. The button is t + 28 wide, and the menu
    // button starts 2 pixels later, inset 2 at top and bottom. For t = 20 the button is 0..48 and
    // the menu button is x 50, width 150, height 20.
    const auto t = (int) std::ceil (juce::Font (12.0f).getStringWidthFloat ("ON"));

    EXPECT_EQ (button.getButtonText(), "ON");
    EXPECT_EQ (button.getParentComponent(), b.widget.get());
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, t + 28, 24));
    EXPECT_EQ (b.widget->getMenuButton().getBounds(), juce::Rectangle<int> (t + 30, 2, 200 - (t + 30), 20));
    EXPECT_EQ (button.style.ledStyle, PushButton::ovalLed);
    // In the button form the menu carries no "Off" item.
    EXPECT_FALSE (menuTexts (b.widget->buildFileMenu ({})).contains ("1:Off"));

    // Each call flips the bound "on": false to true, then back to false.
    b.widget->updateOnOffButton();
    EXPECT_TRUE ((bool) b.values["on"]);
    EXPECT_TRUE (button.getToggleState());
    b.widget->updateOnOffButton();
    EXPECT_FALSE ((bool) b.values["on"]);
}

TEST (XciFileBrowserTest, nudgeButtonsLeaveWhenSwitchedOffAndTheMenuButtonTakesTheWidth)
{
    Browser b ({ { "nudge_buttons", true } });
    // The nudge buttons are 24 square at the right with 2 pixel gaps: next at 200 - 24 = 176, prev
    // at 176 - 2 - 24 = 150, and the menu button is 150 - 2 = 148 wide.
    EXPECT_EQ (b.widget->getNextButton().getBounds(), juce::Rectangle<int> (176, 0, 24, 24));
    EXPECT_EQ (b.widget->getPrevButton().getBounds(), juce::Rectangle<int> (150, 0, 24, 24));
    EXPECT_EQ (b.widget->getMenuButton().getBounds(), juce::Rectangle<int> (0, 0, 148, 24));

    // After the setting changes, configure() takes both nudge buttons out of the widget and gives
    // the menu button the full 200.
    b.widget->getDefinition().getGui().setProperty ("nudge_buttons", false, nullptr);
    b.widget->configure();

    EXPECT_EQ (b.widget->getNextButton().getParentComponent(), nullptr);
    EXPECT_EQ (b.widget->getPrevButton().getParentComponent(), nullptr);
    EXPECT_EQ (b.widget->getMenuButton().getBounds(), juce::Rectangle<int> (0, 0, 200, 24));
}

TEST (XciFileBrowserTest, aFileDragIsHighlightedUntilItLeavesOrDrops)
{
    Browser b ({ { "allow_add_file", true } });
    EXPECT_TRUE (b.widget->isInterestedInFileDrag ({ "/tmp/x.wav" }));

    b.widget->fileDragEnter ({ "/tmp/x.wav" }, 5, 5);
    // While hovering, the centre pixel (100, 12) is drawn, not transparent.
    const auto hover = renderComponent (*b.widget);
    EXPECT_TRUE (b.widget->isDragHovering());
    EXPECT_GT (pixelAt (hover, 100, 12).getAlpha(), 0);

    // A drop ends the hover, and so does an exit after a new enter.
    b.widget->filesDropped ({ "/tmp/x.wav" }, 5, 5);
    EXPECT_FALSE (b.widget->isDragHovering());

    b.widget->fileDragEnter ({ "/tmp/x.wav" }, 5, 5);
    b.widget->fileDragExit ({ "/tmp/x.wav" });
    EXPECT_FALSE (b.widget->isDragHovering());

    // Without "allow_add_file" drags are refused, yet the extension list still holds "*.wav".
    Browser closed;
    EXPECT_FALSE (closed.widget->isInterestedInFileDrag ({ "/tmp/x.wav" }));
    EXPECT_TRUE (closed.widget->getFileExtensions().contains ("*.wav"));
}
} // namespace XciFileBrowserTests
