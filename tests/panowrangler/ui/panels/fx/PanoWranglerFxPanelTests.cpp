// The effects panel: layout, rules and captions, the selection and enable tables, and the pages
// and mix knob rebuilt by configure.
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"

#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/controls/LabelQV.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;
using Panel = PanoWranglerFxPanel;
using BuiltFxPanel = qvf::test::BuiltWidget<Panel>;

// The grey that the rule probes below expect.
const juce::Colour captionGrey (Panel::captionColour);

/** A component keeps its alpha in eight bits. */
bool hasAlpha (const juce::Component& component, float alpha)
{
    // Eight bits of alpha give steps of 1 / 255, about 0.004, so a tolerance of 0.01 absorbs the
    // rounding.
    return std::abs (component.getAlpha() - alpha) < 0.01f;
}

/** Every knob and switch attribute, with the store property it is bound to and its range. */
struct ControlAttribute
{
    const char* name;
    const char* property;
    // These values are written into the attribute node as min, max and defaultvalue.
    double minimum, maximum, defaultValue;
};

// The fixture binds every row, and the second-configure test writes each maximum to the store.
const ControlAttribute controlAttributes[] = {
    { Panel::mixAttribute, "mix", 0.0, 1.0, 0.5 },
    { Panel::detuneAttribute, "detune", 0.0, 50.0, 10.0 },
    { Panel::timingAttribute, "timing", 0.0, 100.0, 50.0 },
    { Panel::delayAttribute, "delay", -40.0, 40.0, 0.0 },
    { Panel::sizeAttribute, "size", 0.0, 1.0, 0.5 },
    { Panel::splitAttribute, "split", -1.0, 1.0, 0.0 },
    { Panel::swapAttribute, "swap", 0.0, 1.0, 0.0 },
    { Panel::warmAttribute, "warm", 0.0, 1.0, 0.0 },
};

class FxPanel : public ::testing::Test
{
protected:
    // The selection, enable and every control attribute are bound to properties of /current/fx.
    // Each control also gets its range, default and a skew of 1.0.
    FxPanel()
    {
        registerPanoWranglerWidgetTypes();
        bind (Panel::selectionAttribute, "/current/fx[selection]");
        bind (Panel::enableAttribute, "/current/fx[enable]");

        for (const auto& control : controlAttributes)
        {
            auto node = bind (control.name, juce::String ("/current/fx[") + control.property + "]");
            node.setProperty ("min", control.minimum, nullptr);
            node.setProperty ("max", control.maximum, nullptr);
            node.setProperty ("defaultvalue", control.defaultValue, nullptr);
            node.setProperty ("skew", 1.0, nullptr);
        }
    }

    juce::ValueTree bind (const juce::String& attribute, const juce::String& binding)
    {
        // getOrCreateChildWithName reuses an existing node, so binding the same attribute twice
        // keeps one node.
        auto node = qvf::UiDefinition (element).getAttributes().getOrCreateChildWithName (attribute, nullptr);
        node.setProperty (qvf::DefinitionIds::binding, binding, nullptr);
        return node;
    }

    /** Builds the panel as the editor does, at the given size. */
    BuiltFxPanel build (int width = 285, int height = 250)
    {
        // The size comes from the definition's w and h, so the width and height are written there
        // before building.
        auto gui = element.getChildWithName (qvf::DefinitionIds::gui);
        gui.setProperty (qvf::DefinitionIds::w, (double) width, nullptr);
        gui.setProperty (qvf::DefinitionIds::h, (double) height, nullptr);
        // Each call builds a new panel from the current definition; the earlier one is left as it
        // was.
        return BuiltFxPanel (context.build(), "Element");
    }

    juce::ValueTree fx() { return qvf::ValueTreeLocation ("/current/fx", context.root()).resolve(); }

    void store (const juce::Identifier& property, const juce::var& value) { fx().setProperty (property, value, nullptr); }

    // Returns the component IDs of the visible pages joined by commas, or an empty string when no
    // page shows.
    static juce::String visiblePages (const Panel& panel)
    {
        juce::StringArray ids;

        for (auto* page : panel.getPages())
            if (page->isVisible())
                ids.add (page->getComponentID());

        return ids.joinIntoString (",");
    }

    // Counts only direct children of the given dynamic type, not deeper ones.
    template <typename Type>
    static int countChildren (const juce::Component& parent)
    {
        int count = 0;

        for (auto* child : parent.getChildren())
            count += dynamic_cast<Type*> (child) != nullptr ? 1 : 0;

        return count;
    }

    // Finds a sibling EasyLabel on the same centre x whose bottom is no more than 5 units below
    // the target's top, so a caption may overlap the knob slightly.
    static EasyLabel* captionOf (juce::Component& target)
    {
        for (auto* child : target.getParentComponent()->getChildren())
            if (auto* label = dynamic_cast<EasyLabel*> (child))
                if (label->getBounds().getCentreX() == target.getBounds().getCentreX() && label->getBottom() <= target.getY() + 5)
                    return label;

        return nullptr;
    }

    qvf::test::WidgetContext context;
    // The element is defined at 285x250, the size build uses by default.
    juce::ValueTree element = context.defineElement ("Element", "PanoWranglerFxPanel", { 0, 0, 285, 250 });
};

TEST_F (FxPanel, layoutAt285By250PlacesSelectorMixKnobPagesAndRules)
{
    auto panel = build();
    auto& detune = *panel->getDetunePage();

    EXPECT_EQ (panel->getSelector().getBounds(), juce::Rectangle<int> (20, 15, 255, 26));
    // Button 3 starts at 3 * 63 = 189, inside the selector's own coordinates.
    EXPECT_EQ (panel->getSelector().getButton (3)->getBounds(), juce::Rectangle<int> (189, 0, 63, 26));
    EXPECT_EQ (panel->getMixKnob()->getBounds(), juce::Rectangle<int> (115, 65, 90, 90));

    // Every page fills the whole panel; a page's controls are placed in panel coordinates.
    for (auto* page : panel->getPages())
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 285, 250));

    EXPECT_EQ (detune.detuneKnob.getBounds(), juce::Rectangle<int> (115, 180, 90, 90));
    EXPECT_EQ (detune.timingKnob.getBounds(), juce::Rectangle<int> (15, 180, 90, 90));
    EXPECT_EQ (detune.swapButton.getBounds(), juce::Rectangle<int> (50, 120, 43, 27));
    EXPECT_EQ (panel->getDelayPage()->delayKnob.getBounds(), juce::Rectangle<int> (115, 180, 90, 90));
    EXPECT_EQ (panel->getExpanderPage()->sizeKnob.getBounds(), juce::Rectangle<int> (115, 180, 90, 90));
    EXPECT_EQ (panel->getExpanderPage()->warmButton.getBounds(), juce::Rectangle<int> (50, 120, 43, 27));
    EXPECT_EQ (panel->getSplitPage()->splitKnob.getBounds(), juce::Rectangle<int> (115, 180, 90, 90));

    const auto image = renderComponent (*panel);

    // Rules at x 15 from 15 to 85 and from 145 to 235; the caption stands between them.
    for (const auto y : { 15, 50, 84, 145, 200, 234 })
        EXPECT_TRUE (coloursMatch (pixelAt (image, 15, y), captionGrey)) << y;

    // These rows lie just outside the two rule runs.
    for (const auto y : { 14, 86, 144, 235 })
        EXPECT_FALSE (coloursMatch (pixelAt (image, 15, y), captionGrey)) << y;

    // The bottom rule fills row 249 only.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 110, 249), juce::Colours::black));
    EXPECT_EQ (pixelAt (image, 110, 248).getAlpha(), 0);

    // The caption "EFFECT" is drawn inside (15, 90, 60, 20) and nowhere right of it.
    bool insideBox = false, rightOfBox = false;

    for (int y = 90; y < 110; ++y)
    {
        for (int x = 16; x < 75; ++x)
            insideBox = insideBox || pixelAt (image, x, y).getAlpha() > 0;

        for (int x = 75; x < 110; ++x)
            rightOfBox = rightOfBox || pixelAt (image, x, y).getAlpha() > 0;
    }

    EXPECT_TRUE (insideBox);
    EXPECT_FALSE (rightOfBox);
}

TEST_F (FxPanel, theLowerRuleStartsOnlyAbove160High)
{
    // The lower rule is height − 160 long, starting at row 145: 160 gives nothing, 161 gives 1 row
    // and 200 gives 40.
    for (const auto& [height, ruleLength] : { std::pair { 160, 0 }, std::pair { 161, 1 }, std::pair { 200, 40 } })
    {
        auto panel = build (285, height);
        const auto image = renderComponent (*panel);

        for (int y = 140; y < height; ++y)
            EXPECT_EQ (coloursMatch (pixelAt (image, 15, y), captionGrey), y >= 145 && y < 145 + ruleLength)
                << height << " at " << y;
    }
}

TEST_F (FxPanel, captionsSitAboveTheirKnobs)
{
    auto panel = build();
    auto& detune = *panel->getDetunePage();

    // Each caption is 68 wide and centred on its 90-wide knob, so x is the knob's x + 11. Most
    // captions sit 13 above the knob's top (180 − 13 = 167; 65 − 13 = 52); DELAY sits at 162.
    const std::tuple<juce::Component*, const char*, juce::Point<int>> rows[] = {
        { &detune.detuneKnob, "DETUNE", { 126, 167 } },
        { &detune.timingKnob, "TIMING", { 26, 167 } },
        { &panel->getDelayPage()->delayKnob, "DELAY", { 126, 162 } },
        { &panel->getExpanderPage()->sizeKnob, "SIZE", { 126, 167 } },
        { &panel->getSplitPage()->splitKnob, "FOCUS", { 126, 167 } },
        { panel->getMixKnob(), "MIX", { 126, 52 } },
    };

    for (const auto& [knob, text, position] : rows)
    {
        auto* caption = captionOf (*knob);
        ASSERT_NE (caption, nullptr) << text;
        EXPECT_EQ (caption->getText(), text);
        EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (position.x, position.y, 68, 18)) << text;
    }

    EXPECT_EQ (detune.swapButton.getButtonText(), "R-L");
    EXPECT_EQ (panel->getExpanderPage()->warmButton.getButtonText(), "WARM");
    EXPECT_EQ (detune.detuneKnob.units, "cents");
    EXPECT_EQ (panel->getDelayPage()->delayKnob.midPointLabel, "0ms");
    EXPECT_TRUE (panel->getDelayPage()->delayKnob.midpoint);
    EXPECT_TRUE (panel->getSplitPage()->splitKnob.midpoint);
    EXPECT_EQ (panel->getMixKnob()->rightLabel, "Wet");
    EXPECT_EQ (panel->getMixKnob()->colour, PanoWranglerKnob::defaultColour);
}

// The template's own caption slot is empty in the product; a caption handed to the timing knob's
// follower sits above the knob, 10 high, overlapping its top edge by one unit, and follows it.
TEST_F (FxPanel, theTimingKnobsCaptionFollowerPlacesItsCaptionJustAboveTheKnob)
{
    auto panel = build();
    auto& timing = panel->getDetunePage()->timingKnob;
    auto& detune = panel->getDetunePage()->detuneKnob;

    // A caption is placed when its knob next moves.
    timing.setLabel (std::make_unique<qvf::LabelQV> ("Timing", "Timing"));
    detune.setLabel (std::make_unique<qvf::LabelQV> ("Detune", "Detune"));
    timing.setTopLeftPosition (20, 100);
    detune.setTopLeftPosition (20, 100);
    // On a move the caption takes the knob's x and width, is 10 high, and is placed at y 100 − 9 =
    // 91.
    EXPECT_EQ (timing.getLabel()->getBounds(), juce::Rectangle<int> (20, 91, 90, 10));

    panel->getDetunePage()->resized();
    // After resized puts the timing knob at 15,180, its caption follows to 15,171.
    EXPECT_EQ (timing.getLabel()->getBounds(), juce::Rectangle<int> (15, 171, 90, 10));
    EXPECT_EQ (detune.getLabel()->getBounds(), juce::Rectangle<int> (115, 272, 90, 12)) << "the other knobs keep the default";
}

TEST_F (FxPanel, theStoredSelectionPicksPageCaptionAndButton)
{
    auto panel = build();

    // Right after configure, before the callbacks, the detune page shows under "EFFECT": made by
    // hand, as the builder runs the callbacks at once.
    auto config = context.elementConfig (element, "Element");
    Panel fresh (config);
    // configure alone, without the callbacks, must already show a page and a caption.
    fresh.configure();
    EXPECT_EQ (visiblePages (fresh), "DETUNE");
    EXPECT_EQ (fresh.getCaption(), "EFFECT");

    struct Row
    {
        juce::var stored;
        const char* page;
        const char* caption;
        int selectedIndex;
    };

    // Values 0 to 3 map to DETUNE, DELAY, EXPANDER and SPLIT, with the caption REFLECT for 2.
    // Values out of range, negative, NaN or huge show no page and an empty caption but leave the
    // selector on its last choice. 2.0 is accepted like 2.
    const Row rows[] = {
        { 2, "EXPANDER", "REFLECT", 2 },
        { 0, "DETUNE", "DETUNE", 0 },
        { 3, "SPLIT", "SPLIT", 3 },
        { 1, "DELAY", "DELAY", 1 },
        { 5, "", "", 1 }, // no such effect: the selector keeps its choice
        { -1, "", "", 1 },
        { 2.0, "EXPANDER", "REFLECT", 2 },
        { std::numeric_limits<double>::quiet_NaN(), "", "", 2 },
        { 1.0e300, "", "", 2 },
    };

    for (const auto& row : rows)
    {
        store ("selection", row.stored);
        // The store update reaches the panel through the message loop, so the loop is pumped until
        // the caption matches.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return panel->getCaption() == row.caption; }))
            << row.stored.toString();
        EXPECT_EQ (visiblePages (*panel), row.page) << row.stored.toString();
        EXPECT_EQ (panel->getSelector().selectedIndex, row.selectedIndex) << row.stored.toString();
    }

    // Reflect shows the size knob and the "WARM" switch.
    store ("selection", 2);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return panel->getCaption() == "REFLECT"; }));
    auto& reflect = *panel->getExpanderPage();
    EXPECT_EQ (visiblePages (*panel), "EXPANDER");

    for (juce::Component* control : { (juce::Component*) &reflect.sizeKnob, (juce::Component*) &reflect.warmButton })
        EXPECT_TRUE (control->isVisible() && control->getParentComponent() == &reflect);
}

TEST_F (FxPanel, aSelectionClickWritesTheStoreOrWithoutABindingOnlySwitchesThePage)
{
    auto panel = build();

    // A bound click writes the button's value to the store and switches the page.
    panel->getSelector().getButton (1)->triggerClick();
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return panel->getCaption() == "DELAY"; }));
    EXPECT_EQ (fx()["selection"], juce::var (1));
    EXPECT_EQ (visiblePages (*panel), "DELAY");

    // With the binding removed, the panel built next has nothing to write to.
    qvf::UiDefinition (element).getAttributes().getChildWithName (Panel::selectionAttribute).removeProperty (qvf::DefinitionIds::binding, nullptr);
    auto unbound = build();
    unbound->getSelector().getButton (3)->triggerClick();
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return visiblePages (*unbound) == "SPLIT"; }));
    EXPECT_EQ (unbound->getCaption(), "EFFECT");
    // The store still holds the 1 written by the first panel.
    EXPECT_EQ (fx()["selection"], juce::var (1));
}

TEST_F (FxPanel, fxEnableOfExactlyOneGivesFullOpacityAndAnythingElseHalf)
{
    auto panel = build();

    // Only a value equal to 1, as true, 1 or 1.0, gives full opacity. 0.99 and 2 dim like 0 and
    // false.
    const std::pair<juce::var, float> rows[] = { { true, 1.0f }, { 0, 0.5f }, { 1, 1.0f }, { false, 0.5f }, { 1.0, 1.0f }, { 0.99, 0.5f }, { 2, 0.5f } };

    for (const auto& [stored, alpha] : rows)
    {
        store ("enable", stored);
        // Waiting on the selector's alpha first lets the loop below check all the children at
        // once.
        ASSERT_TRUE (qvf::test::pumpUntil ([&, a = alpha]
                                           { return hasAlpha (panel->getSelector(), a); }))
            << stored.toString();

        for (auto* child : panel->getChildren())
        {
            EXPECT_TRUE (hasAlpha (*child, alpha)) << stored.toString() << " " << child->getName();
            // Dimming changes opacity only; every child stays enabled.
            EXPECT_TRUE (child->isEnabled());
        }
    }

    EXPECT_GE (countChildren<EasyLabel> (*panel), 1); // the mix caption dims with the rest
}

TEST_F (FxPanel, theTimingKnobMovesInWholeStepsShownAsAPercentageOfItsRange)
{
    auto panel = build();
    auto& timing = panel->getDetunePage()->timingKnob;

    EXPECT_EQ (timing.getMinimum(), 0.0);
    EXPECT_EQ (timing.getMaximum(), 100.0);
    // An interval of 1 snaps 33.4 to 33.
    EXPECT_EQ (timing.getInterval(), 1.0);
    timing.setValue (33.4);
    EXPECT_EQ (timing.getValue(), 33.0);
    EXPECT_EQ (timing.getTextFromValue (timing.getValue()), "33%");
    EXPECT_EQ (timing.leftLabel, "Tight");
    EXPECT_EQ (timing.rightLabel, "Loose");
}

TEST_F (FxPanel, aSecondConfigureLeavesFourPagesAndOneMixKnobWhichFollowTheStore)
{
    auto panel = build();
    panel->configure();
    panel->getDefinition().runAttributeCallbacks();

    EXPECT_EQ (panel->getPages().size(), Panel::numEffects);
    EXPECT_EQ (countChildren<Panel::PitchPanel> (*panel) + countChildren<Panel::DelayPanel> (*panel)
                   + countChildren<Panel::ExpanderPanel> (*panel) + countChildren<Panel::SplitPanel> (*panel),
               4);
    // The page knobs live inside their pages, so the mix knob is the panel's only direct knob
    // child.
    EXPECT_EQ (countChildren<Panel::Knob> (*panel), 1);
    EXPECT_EQ (countChildren<EasyLabel> (*panel), 1);
    EXPECT_EQ (countChildren<Panel::EffectSelector> (*panel), 1);
    // The selector is the last child, so it is painted over the pages.
    EXPECT_EQ (panel->getChildren().getLast(), &panel->getSelector());
    // 7 children: four pages, the mix knob, its caption and the selector.
    EXPECT_EQ (panel->getChildren().size(), 7);
    EXPECT_EQ (panel->getMixKnob()->getBounds(), juce::Rectangle<int> (115, 65, 90, 90));
    EXPECT_EQ (panel->getDetunePage()->getBounds(), juce::Rectangle<int> (0, 0, 285, 250));

    // Every bound store value changes: the replaced controls hear nothing (AddressSanitizer
    // checks that), the new ones follow.
    for (const auto& control : controlAttributes)
        store (control.property, control.maximum);

    store ("selection", 3);
    store ("enable", 0);

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return panel->getMixKnob()->getValue() == 1.0; }));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return panel->getSplitPage()->splitKnob.getValue() == 1.0; }));
    EXPECT_TRUE (panel->getDetunePage()->swapButton.getToggleState());
    EXPECT_TRUE (panel->getExpanderPage()->warmButton.getToggleState());
    EXPECT_EQ (panel->getDelayPage()->delayKnob.getValue(), 40.0);
    EXPECT_EQ (visiblePages (*panel), "SPLIT");
    EXPECT_TRUE (hasAlpha (*panel->getMixKnob(), 0.5f));
}

TEST_F (FxPanel, anElementWithoutRangesGivesInertControlsThatDrawAndWriteNothing)
{
    // Built from the product definition with no ranges added by the fixture, so the controls get
    // no min or max.
    auto built = qvf::test::buildProductWidget<Panel> ("PanoWranglerFxPanel", { 0, 0, 285, 250 });
    auto& panel = *built;
    panel.configure();
    panel.getDefinition().runAttributeCallbacks();

    EXPECT_FALSE (panel.getMixKnob()->isEnabled());
    EXPECT_FALSE (panel.getDetunePage()->timingKnob.isEnabled());
    // Even without a range, the timing knob holds a finite value.
    EXPECT_TRUE (std::isfinite (panel.getDetunePage()->timingKnob.getValue()));

    for (auto* page : panel.getPages())
    {
        // Each page is made visible so that rendering draws every one of them, not just the
        // selected page.
        page->setVisible (true);
        renderComponent (*page);
    }

    renderComponent (panel);
    // The caption stays at its default because no store handlers were registered.
    EXPECT_EQ (panel.getCaption(), "EFFECT"); // never bound: the handlers were not registered
}
} // namespace
