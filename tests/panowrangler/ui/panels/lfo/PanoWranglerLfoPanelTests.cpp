// The LFO panel: layout and rules, the attribute handler tables, the knobs' settings, the phase
// readout, message 1249, the shape menu, its grain, and rebuilding by a second configure.
#include "panowrangler/ui/panels/lfo/PanoWranglerLfoPanel.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/state/PanoWranglerMessageIds.h"
#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_plugin/store/DefinitionIds.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"
#include "support/HostRecorder.h"
#include "support/MessageLoop.h"
#include "support/PopupMenuAccess.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;
using LfoPanelType = PanoWranglerLfoPanel;
using BuiltLfoPanel = qvf::test::BuiltWidget<LfoPanelType>;

// The rules are drawn in the caption colour, so a pixel matching it marks a rule.
const juce::Colour caption (LfoPanelType::captionColour);

/** An LFO panel element whose attributes are all bound to properties of "/current/lfo", with a
    router for message 1249. */
class LfoPanel : public ::testing::Test
{
protected:
    LfoPanel()
    {
        // The widget types are registered before any build in the cases below.
        registerPanoWranglerWidgetTypes();
        // These four are bound without a range, so the bind defaults add no min, max, default or
        // skew.
        bind (LfoPanelType::shapeAttribute);
        bind (LfoPanelType::syncAttribute);
        bind (LfoPanelType::enabledAttribute);
        bind (PanoWranglerModMatrix::destinationAttribute);
        bind (LfoPanelType::rateFreeAttribute, 0.01, 20.0, 1.0);
        bind (LfoPanelType::rateSyncAttribute, 3.0, 7.0, 4.0); // the panel's own 0 .. 24 wins
        bind (LfoPanelType::phaseAttribute, -1.0, 1.0, 0.0);
        bind (LfoPanelType::amountAttribute, -1.0, 1.0, 0.7); // the panel's own reset to 0 wins
        // With enabled stored as 1, the panel starts undimmed.
        stored().setProperty (LfoPanelType::enabledAttribute, 1, nullptr);
    }

    void bind (const juce::String& name, double min = 0.0, double max = 0.0, double defaultValue = 0.0)
    {
        auto node = qvf::UiDefinition (element).getAttributes().getOrCreateChildWithName (name, nullptr);
        // Each attribute is bound to the property of the same name on "/current/lfo".
        node.setProperty (qvf::DefinitionIds::binding, "/current/lfo[" + name + "]", nullptr);

        // A range is written only when max exceeds min, so the default (0, 0) leaves the node with
        // its binding alone.
        if (max > min)
        {
            node.setProperty ("min", min, nullptr);
            node.setProperty ("max", max, nullptr);
            node.setProperty ("defaultvalue", defaultValue, nullptr);
            node.setProperty ("skew", 1.0, nullptr);
        }
    }

    /** Builds the panel as the editor does, at the given size. */
    BuiltLfoPanel build (int width = 285, int height = 200)
    {
        auto gui = element.getChildWithName (qvf::DefinitionIds::gui);
        // The size goes onto the element's gui child as doubles before the build reads it.
        gui.setProperty (qvf::DefinitionIds::w, (double) width, nullptr);
        gui.setProperty (qvf::DefinitionIds::h, (double) height, nullptr);
        return BuiltLfoPanel (context.build(), "Element");
    }

    juce::ValueTree stored()
    {
        // getOrCreateChildWithName makes the "lfo" child on first use, so stored() never returns
        // an invalid tree.
        return context.root().getChildWithName ("current").getOrCreateChildWithName ("lfo", nullptr);
    }

    /** Sets a store value and lets its callbacks run. */
    void store (const juce::Identifier& name, const juce::var& value)
    {
        // A void value removes the property, so a row with juce::var() checks the absent case
        // rather than storing void.
        if (value.isVoid())
            stored().removeProperty (name, nullptr);
        else
            stored().setProperty (name, value, nullptr);

        // The store's callbacks may be delivered by messages, so they are pumped before the caller
        // checks anything.
        qvf::test::pumpMessages (30);
    }

    static EasyLabel* labelOf (juce::Component& target)
    {
        // A label registers itself under ownerPropertyName on its target. The cast gives nullptr
        // when that property is missing or holds another object.
        return dynamic_cast<EasyLabel*> (target.getProperties()[EasyLabel::ownerPropertyName].getObject());
    }

    // context comes first, because element and router are initialised from it in declaration
    // order.
    qvf::test::WidgetContext context;
    juce::ValueTree element = context.defineElement ("Element", "PanoWranglerLfoPanel", { 0, 0, 285, 200 });
    qvf::MessageRouter& router = context.router;
};
} // namespace

TEST_F (LfoPanel, controlsCaptionsAndRulesSitAtTheirPlaces)
{
    auto panel = build (285, 200);

    EXPECT_EQ (panel->getSyncButton()->getBounds(), juce::Rectangle<int> (10, 80, 43, 27));
    EXPECT_EQ (panel->getPositionIndicator().getBounds(), juce::Rectangle<int> (20, 104, 23, 6));
    EXPECT_EQ (panel->getRateFreeKnob()->getBounds(), juce::Rectangle<int> (120, 38, 80, 80));
    // Both rate knobs share the same bounds; the sync value decides which one shows.
    EXPECT_EQ (panel->getRateSyncKnob()->getBounds(), juce::Rectangle<int> (120, 38, 80, 80));
    EXPECT_EQ (panel->getAmountKnob()->getBounds(), juce::Rectangle<int> (50, 38, 80, 80));
    EXPECT_EQ (panel->getDestinationButton()->getBounds(), juce::Rectangle<int> (40, 180, 40, 12));
    EXPECT_EQ (panel->getPhaseKnob()->getBounds(), juce::Rectangle<int> (120, 180, 24, 12));
    EXPECT_EQ (panel->getShapeButton().getBounds(), juce::Rectangle<int> (255, 180, 20, 12));
    // The indicator is child 0, so it is painted before, and beneath, every other child.
    EXPECT_EQ (panel->getChildComponent (0), &panel->getPositionIndicator());
    EXPECT_TRUE (panel->getPositionIndicator().isOpaque());

    // Left captions overlap their targets by the gap; badges sit on the knobs' top edges.
    const std::tuple<juce::Component*, const char*, int> sideLabels[] = {
        { &panel->getShapeButton(), "SHAPE", 14 }, { panel->getPhaseKnob(), "PHASE", 14 }, { panel->getDestinationButton(), "DEST", 20 }
    };

    for (const auto& [target, text, overlap] : sideLabels)
    {
        // For a side label, right edge = target x + overlap. For the shape button that is 255 + 14
        // = 269, for the phase knob 120 + 14 = 134, and for the destination button 40 + 20 = 60.
        auto* label = labelOf (*target);
        ASSERT_NE (label, nullptr) << text;
        EXPECT_EQ (label->getText(), text);
        EXPECT_EQ (label->getRight(), target->getX() + overlap) << text;
        EXPECT_EQ (label->getParentComponent(), panel.get()) << text;
    }

    const std::pair<juce::Component*, const char*> badges[] = {
        { panel->getAmountKnob(), "AMOUNT" }, { panel->getRateSyncKnob(), "SPEED" }, { panel->getRateFreeKnob(), "SPEED" }
    };

    for (const auto& [target, text] : badges)
    {
        auto* label = labelOf (*target);
        ASSERT_NE (label, nullptr) << text;
        EXPECT_EQ (label->getText(), text);
        // A badge's bottom edge sits on the knob's top edge, y 38. Its box is lfoColour at 0.9
        // brightness.
        EXPECT_EQ (label->getBottom(), target->getY()) << text;
        EXPECT_EQ (label->getOptions().boxColour, juce::Colour (LfoPanelType::lfoColour).withMultipliedBrightness (0.9f).getARGB());
    }

    // Upper rule (10, 10, 1, 25); at 200 high the lower one runs from y 105 to 190.
    auto image = renderComponent (*panel);
    // The upper rule spans y 10 to 35 at x 10, so y 20 lies on it. The lower rule covers y 150 and
    // y 189 but not y 191.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 20), caption));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 150), caption));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 189), caption));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 10, 191), caption));

    // At 115 high there is none: only the grain shows there.
    panel->setSize (285, 115);
    image = renderComponent (*panel);
    // At 115 high, y 111 lies where the lower rule would run. It must show the grain instead:
    // black at alpha 0x33 to 0x4c, the same range the grain test checks in the noise image.
    const auto grain = pixelAt (image, 10, 111);
    EXPECT_FALSE (coloursMatch (grain, caption));
    EXPECT_GE (grain.getAlpha(), 0x33);
    EXPECT_LE (grain.getAlpha(), 0x4c);
}

TEST_F (LfoPanel, theSyncValueShowsExactlyOneRateKnob)
{
    // Made by hand: the panel is looked at before its first delivery, which the builder makes at
    // once.
    auto config = context.elementConfig (element, "Element");
    // The panel is constructed and configured with no store delivery in between.
    auto panel = std::make_unique<LfoPanelType> (config);
    panel->configure();
    EXPECT_TRUE (panel->getRateFreeKnob()->isVisible()); // before the first delivery both show
    EXPECT_TRUE (panel->getRateSyncKnob()->isVisible());

    // Only 1 and 1.0 count as synced. 0, 0.5, 2 and an absent value all show the free knob, and
    // the rows run in sequence, each changing from the one before.
    const std::pair<juce::var, bool> rows[] = { { 1, true }, { 0, false }, { 0.5, false }, { 2, false }, { 1.0, true }, { juce::var(), false } };

    for (const auto& [value, synced] : rows)
    {
        store (LfoPanelType::syncAttribute, value);
        SCOPED_TRACE (value.toString());
        EXPECT_EQ (panel->getRateSyncKnob()->isVisible(), synced);
        EXPECT_EQ (panel->getRateFreeKnob()->isVisible(), ! synced);
        EXPECT_EQ (panel->getSyncButton()->getToggleState(), synced);
    }
}

TEST_F (LfoPanel, theShapeValueShowsANamedShapeAndIgnoresOthers)
{
    auto panel = build();
    // No shape is stored yet, and the button shows the first shape.
    EXPECT_EQ (panel->getShapeButton().getWavetable().getName(), "Sine");

    // The rows run in order. 6, -1 and 100 name no shape, so each leaves the name set by the row
    // before: 6 and -1 keep "Steady Then Move" from 5, and 100 keeps "Square" from 1.
    const std::pair<int, const char*> rows[] = { { 5, "Steady Then Move" }, { 6, "Steady Then Move" }, { -1, "Steady Then Move" }, { 1, "Square" }, { 100, "Square" } };

    for (const auto& [value, name] : rows)
    {
        store (LfoPanelType::shapeAttribute, value);
        EXPECT_EQ (panel->getShapeButton().getWavetable().getName(), name) << value;
    }
}

TEST_F (LfoPanel, theEnabledValueDimsEveryChildOrRestoresIt)
{
    auto panel = build();
    // Only 1 and 1.0 restore full alpha; 0 and 2 both dim to 0.5.
    const std::pair<juce::var, float> rows[] = { { 0, 0.5f }, { 1, 1.0f }, { 2, 0.5f }, { 1.0, 1.0f } };

    for (const auto& [value, alpha] : rows)
    {
        store (LfoPanelType::enabledAttribute, value);

        // Every child is checked, labels included, within 0.01.
        for (auto* child : panel->getChildren())
            EXPECT_NEAR (child->getAlpha(), alpha, 0.01f) << value.toString() << " " << child->getName();
    }

    int labels = 0;

    for (auto* child : panel->getChildren())
        labels += dynamic_cast<EasyLabel*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (labels, 6); // the labels are among the dimmed children
}

TEST_F (LfoPanel, theKnobsTakeThePanelsOwnRangeResetUnitsAndTexts)
{
    auto panel = build();

    auto& rateSync = *panel->getRateSyncKnob();
    // The range 0 to 24 in steps of 1 replaces the 3 to 7 range bound in the fixture.
    EXPECT_EQ (rateSync.getMinimum(), 0.0);
    EXPECT_EQ (rateSync.getMaximum(), 24.0);
    EXPECT_EQ (rateSync.getInterval(), 1.0);
    EXPECT_EQ (rateSync.getTextFromValue (0.0), "1/128");
    EXPECT_EQ (rateSync.getTextFromValue (24.0), "16");
    EXPECT_EQ (rateSync.leftLabel, "1/128");
    EXPECT_EQ (rateSync.rightLabel, "16 bars");
    EXPECT_NE (rateSync.valuePopup, nullptr);

    auto& rateFree = *panel->getRateFreeKnob();
    EXPECT_EQ (rateFree.units, "Hz");
    EXPECT_EQ (rateFree.leftLabel, "Slow");
    EXPECT_EQ (rateFree.rightLabel, "Fast");
    EXPECT_EQ (rateFree.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (rateFree.colour, juce::Colour (LfoPanelType::lfoColour));
    EXPECT_NE (rateFree.valuePopup, nullptr);

    auto& amount = *panel->getAmountKnob();
    juce::Slider& amountSlider = amount;
    // The amount knob is centred at 0, and a double-click returns it to 0 rather than to the 0.7
    // default bound in the fixture.
    EXPECT_TRUE (amount.midpoint);
    EXPECT_TRUE (amount.isDoubleClickReturnEnabled());
    EXPECT_EQ (amount.getDoubleClickReturnValue(), 0.0);
    EXPECT_EQ (amount.leftLabel, "-");
    EXPECT_EQ (amount.rightLabel, "+");

    // A double-click returns the amount to 0 and stores it.
    store (LfoPanelType::amountAttribute, 0.6);
    EXPECT_EQ (amount.getValue(), 0.6);
    // The event is a double-click with a click count of 2, at the centre of the 80 by 80 knob.
    amountSlider.mouseDoubleClick (qvf::test::makeMouseEvent (amount, { 40.0f, 40.0f }, { 40.0f, 40.0f }, 2));
    // The knob's value changes at once. The store follows only after messages are pumped.
    EXPECT_EQ (amount.getValue(), 0.0);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return (double) stored()[LfoPanelType::amountAttribute] == 0.0; }));

    EXPECT_EQ (panel->getSyncButton()->getButtonText(), "SYNC");
    EXPECT_TRUE (panel->getSyncButton()->getClickingTogglesState());
}

TEST_F (LfoPanel, thePhaseReadsAsATruncatedPercentage)
{
    // The percentage is truncated toward zero, not rounded: 0.999 gives 99%, and -0.009 gives 0%,
    // with no sign.
    const std::pair<double, const char*> rows[] = { { 0.999, "99%" }, { -0.25, "-25%" }, { 0.0, "0%" }, { 1.0, "100%" }, { -0.009, "0%" } };

    for (const auto& [value, text] : rows)
        EXPECT_EQ (LfoPanelType::PhaseAdjuster::phaseText (value), text) << value;

    auto panel = build();
    store (LfoPanelType::phaseAttribute, 0.42);
    EXPECT_EQ (panel->getPhaseKnob()->getValue(), 0.42);
    EXPECT_EQ (panel->getPhaseKnob()->getName(), "Phase");

    // A readout in orange and nothing else.
    const auto image = renderComponent (*panel->getPhaseKnob());
    bool orange = false;

    // The readout passes if any pixel matches lfoColour within 8.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            orange = orange || coloursMatch (pixelAt (image, x, y), juce::Colour (LfoPanelType::lfoColour), 8);

    EXPECT_TRUE (orange);
}

TEST_F (LfoPanel, message1249ThroughTheRouterMovesTheBarUntilThePanelGoes)
{
    auto panel = build();
    EXPECT_EQ (panel->getPositionIndicator().getPosition(), 0.0f);

    // sendMessage reaches the indicator before it returns, since the position is checked straight
    // after with no pumping.
    router.sendMessage (qvf::Msg (PanoWranglerMessageIds::lfoValueMessageId, 0.5));
    EXPECT_EQ (panel->getPositionIndicator().getPosition(), 0.5f);
    router.sendMessage (qvf::Msg (PanoWranglerMessageIds::lfoValueMessageId, -0.75));
    EXPECT_EQ (panel->getPositionIndicator().getPosition(), -0.75f);

    // Configuring again subscribes nothing more.
    panel->configure();
    router.sendMessage (qvf::Msg (PanoWranglerMessageIds::lfoValueMessageId, 0.25));
    EXPECT_EQ (panel->getPositionIndicator().getPosition(), 0.25f);

    const auto image = renderComponent (*panel);
    // The indicator sits at x 20, 23 wide. With the 2-unit inset, its inner span centres at 31.5
    // with a half-width of 9.5, so 0.25 carries the bar to about 33.9 and x 32 lies on it. y 107
    // is the indicator's middle row (104 + 3).
    EXPECT_TRUE (coloursMatch (pixelAt (image, 20 + 2 + 10, 107), juce::Colour (LfoPanelType::LfoPositionIndicator::barColour)));

    panel.reset();
    // Destroying the panel removes its handler, so the message sent next reaches nothing.
    EXPECT_FALSE (router.hasHandlers (PanoWranglerMessageIds::lfoValueMessageId));
    router.sendMessage (qvf::Msg (PanoWranglerMessageIds::lfoValueMessageId, 1.0));
}

TEST_F (LfoPanel, aChosenShapeIsStoredAndShownAndUnboundOnlyShown)
{
    auto panel = build();
    auto& menu = panel->getShapeMenu();
    // The menu holds one item per shape in the list, in order.
    ASSERT_EQ (menu.items.size(), 6u);
    EXPECT_EQ (menu.items[4].getName(), "Soft Motion");

    // Result 3 is the id of index 2: the store gets 2, and the button shows the shape at index 2.
    menu.handleMenuResult (3); // the third item
    EXPECT_EQ ((int) stored()[LfoPanelType::shapeAttribute], 2);
    EXPECT_EQ (panel->getShapeButton().getWavetable().getName(), "Triange");

    // Result 0 changes neither the store nor the button.
    menu.handleMenuResult (0); // dismissed
    EXPECT_EQ ((int) stored()[LfoPanelType::shapeAttribute], 2);

    // Without a binding only the button changes.
    qvf::UiDefinition (element).getAttributesTree (LfoPanelType::shapeAttribute).removeProperty (qvf::DefinitionIds::binding, nullptr);
    auto unbound = build();
    // shapeChosen takes the index itself, not a menu id: 3 gives the fourth shape, "Saw". The
    // store keeps the 2 written earlier.
    unbound->shapeChosen (3);
    EXPECT_EQ (unbound->getShapeButton().getWavetable().getName(), "Saw");
    EXPECT_EQ ((int) stored()[LfoPanelType::shapeAttribute], 2);
}

TEST_F (LfoPanel, twoPanelsHaveTheirOwnGrainOfTranslucentBlack)
{
    auto first = build();
    auto second = build();
    const auto& a = first->getNoiseImage();
    const auto& b = second->getNoiseImage();
    // The grain is a 75 by 75 ARGB image per panel.
    ASSERT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 75, 75));
    EXPECT_EQ (a.getFormat(), juce::Image::ARGB);

    int differences = 0;

    for (int y = 0; y < 75; ++y)
    {
        for (int x = 0; x < 75; ++x)
        {
            const auto pixel = a.getPixelAt (x, y);
            // Alpha is checked between 0x33 and 0x4c, and brightness is checked at 0, so every
            // pixel is translucent black.
            ASSERT_GE (pixel.getAlpha(), 0x33);
            ASSERT_LE (pixel.getAlpha(), 0x4c);
            ASSERT_EQ (pixel.getBrightness(), 0.0f);
            differences += pixel != b.getPixelAt (x, y) ? 1 : 0;
        }
    }

    // More than half of the 5625 pixels must differ between the two panels, so the grain is made
    // separately for each panel and not shared.
    EXPECT_GT (differences, 75 * 75 / 2);
}

TEST_F (LfoPanel, aSecondConfigureReplacesTheControlsAndEveryStoreChangeReachesOnlyTheNewOnes)
{
    auto panel = build();
    auto* firstDestination = panel->getDestinationButton();
    panel->configure();
    // A second configure makes a new destination button rather than keeping the first.
    EXPECT_NE (panel->getDestinationButton(), firstDestination);
    panel->configure();
    // The attribute callbacks are run once more by hand after a third configure, so any callback
    // left from earlier controls would run here too.
    panel->getDefinition().runAttributeCallbacks();

    int sliders = 0, buttons = 0, labels = 0;

    for (auto* child : panel->getChildren())
    {
        sliders += dynamic_cast<juce::Slider*> (child) != nullptr ? 1 : 0;
        buttons += dynamic_cast<juce::Button*> (child) != nullptr ? 1 : 0;
        labels += dynamic_cast<EasyLabel*> (child) != nullptr ? 1 : 0;
    }

    // The counts are four sliders, three buttons and the same six labels the dimming test counts,
    // so the earlier configures left no extra controls behind.
    EXPECT_EQ (sliders, 4);
    EXPECT_EQ (buttons, 3);
    EXPECT_EQ (labels, 6);

    // Under AddressSanitizer a callback of a replaced control would reach freed memory here.
    store (LfoPanelType::shapeAttribute, 4);
    store (LfoPanelType::syncAttribute, 1);
    store (LfoPanelType::enabledAttribute, 0);
    store (PanoWranglerModMatrix::destinationAttribute, 2);
    store (LfoPanelType::rateFreeAttribute, 5.0);
    store (LfoPanelType::rateSyncAttribute, 12);
    store (LfoPanelType::phaseAttribute, 0.5);
    store (LfoPanelType::amountAttribute, -0.5);

    EXPECT_EQ (panel->getShapeButton().getWavetable().getName(), "Soft Motion");
    EXPECT_TRUE (panel->getRateSyncKnob()->isVisible());
    EXPECT_FALSE (panel->getRateFreeKnob()->isVisible());
    EXPECT_EQ (panel->getSyncButton()->getToggleState(), true);
    // Stored enabled 0 dims the amount knob, like every other child, to 0.5.
    EXPECT_NEAR (panel->getAmountKnob()->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (panel->getDestinationButton()->getDestination(), 2);
    EXPECT_EQ (panel->getRateFreeKnob()->getValue(), 5.0);
    EXPECT_EQ (panel->getRateSyncKnob()->getValue(), 12.0);
    EXPECT_EQ (panel->getPhaseKnob()->getValue(), 0.5);
    EXPECT_EQ (panel->getAmountKnob()->getValue(), -0.5);

    // The panel's own handlers run once per change: a shape chosen writes once and shows once.
    int writes = 0;
    // The counter counts every property change on the "lfo" node, whoever makes it.
    struct Counter : juce::ValueTree::Listener
    {
        explicit Counter (int& n) : count (n) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int& count;
    } counter (writes);

    auto lfo = stored();
    lfo.addListener (&counter);
    // Result 1 is index 0. The only write allowed is the menu's own, with no handler echoing it
    // back into the store.
    panel->getShapeMenu().handleMenuResult (1);
    qvf::test::pumpMessages (30);
    lfo.removeListener (&counter);
    EXPECT_EQ (writes, 1); // no handler wrote back
    EXPECT_EQ (panel->getShapeButton().getWavetable().getName(), "Sine");
}

TEST_F (LfoPanel, aPanelDestroyedWhileItsShapeMenuIsOpenSelectsNothing)
{
    auto panel = build();
    // The stored shape 3 is the value that must survive the menu.
    store (LfoPanelType::shapeAttribute, 3);

    auto* modalManager = juce::ModalComponentManager::getInstance();
    const auto modalBefore = modalManager->getNumModalComponents();
    // The shape menu opens asynchronously, so the case waits until a new modal component shows up.
    panel->buttonClicked (&panel->getShapeButton());
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return modalManager->getNumModalComponents() > modalBefore; }));

    panel.reset();
    // After the panel goes, the modal count must return to its earlier value, and the stored shape
    // must stay 3.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return modalManager->getNumModalComponents() == modalBefore; }));
    qvf::test::pumpMessages (50);
    EXPECT_EQ ((int) stored()[LfoPanelType::shapeAttribute], 3);
}

TEST_F (LfoPanel, aGestureIndexOutsideTheHostParametersStartsNoGesture)
{
    // The processor runs inside a temporary home folder, and every host event it sends is
    // recorded.
    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
    qvf::test::HostRecorder host;
    processor.addListener (&host);
    context.config.processor = &processor;
    // Parameter id 99 is set on the amount knob, as the case name says, an index outside the host
    // parameters.
    qvf::UiDefinition (element).getAttributesTree (LfoPanelType::amountAttribute).setProperty (qvf::DefinitionIds::paramId, 99, nullptr);

    auto panel = build();
    juce::Slider& amount = *panel->getAmountKnob();
    // A drag upward from y 40 to y 10 moves the knob, and a gesture would start here if the index
    // were accepted.
    amount.mouseDown (qvf::test::makeMouseEvent (amount, { 40.0f, 40.0f }, { 40.0f, 40.0f }));
    amount.mouseDrag (qvf::test::makeMouseEvent (amount, { 40.0f, 10.0f }, { 40.0f, 40.0f }));
    EXPECT_FALSE (processor.automationStatus.isInGesture (99));
    amount.mouseUp (qvf::test::makeMouseEvent (amount, { 40.0f, 10.0f }, { 40.0f, 40.0f }));
    qvf::test::pumpMessages (30);

    // No host event of any kind may be recorded. When one is, the message lists them.
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
    // The drag still raised the amount above 0 in the store; only the host gesture was left out.
    EXPECT_GT ((double) stored()[LfoPanelType::amountAttribute], 0.0); // the value was still written

    panel.reset();
    processor.removeListener (&host);
}

// A pop-up menu closes of itself while no window of the process has the keyboard focus, which
// would hide whether the panel closes it: as in a host, the panel shows in a window that holds the
// focus. The window takes the display's focus: the case runs alone.
class LfoPanelOnDesktop : public LfoPanel
{
protected:
    /** Shows the panel in a window of its own that takes the keyboard focus; whether it did. */
    bool showInAFocusedWindow (juce::Component& panel)
    {
        holder.setSize (285, 200);
        // The holder takes keyboard focus, and toFront(true) asks for it, so the menu is not
        // closed by focus loss.
        holder.setWantsKeyboardFocus (true);
        holder.addAndMakeVisible (panel);
        holder.addToDesktop (0);
        holder.setVisible (true);
        holder.toFront (true);
        // The wait ends only when the process is in the foreground and the holder's own window has
        // the focus.
        return qvf::test::pumpUntil ([&]
                                     { return juce::Process::isForegroundProcess() && holder.getPeer()->isFocused(); });
    }

    /** Opens the panel's destination menu, then lets the panel go: whether the menu went with it
        and left every modal component there was before. */
    static ::testing::AssertionResult destinationMenuGoesWithThePanel (BuiltLfoPanel& panel)
    {
        auto* modalManager = juce::ModalComponentManager::getInstance();
        const auto modalBefore = modalManager->getNumModalComponents();
        // triggerClick opens the destination menu as a real click would, and the menu becomes
        // modal asynchronously.
        panel->getDestinationButton()->triggerClick();

        if (! qvf::test::pumpUntil ([&]
                                    { return modalManager->getNumModalComponents() > modalBefore; }))
            return ::testing::AssertionFailure() << "the menu never opened";

        panel.reset();

        // Both a menu left open and a modal component closed that was already open before change
        // the count, so the count must return to exactly its earlier value.
        if (! qvf::test::pumpUntil ([&]
                                    { return modalManager->getNumModalComponents() == modalBefore; }))
            return ::testing::AssertionFailure() << modalManager->getNumModalComponents() << " modal components, " << modalBefore << " before";

        return ::testing::AssertionSuccess();
    }

    juce::Component holder;
};

TEST_F (LfoPanelOnDesktop, anOpenDestinationMenuClosesWhenThePanelGoesAndStoresNothing)
{
    auto panel = build();
    ASSERT_TRUE (showInAFocusedWindow (*panel));
    store (PanoWranglerModMatrix::destinationAttribute, 1);

    EXPECT_TRUE (destinationMenuGoesWithThePanel (panel));
    EXPECT_EQ ((int) stored()[PanoWranglerModMatrix::destinationAttribute], 1);
}

// Another instance's editor, or another control, may hold a menu of its own open meanwhile: the
// panel that goes closes its own menu and leaves that one open.
TEST_F (LfoPanelOnDesktop, aPanelThatGoesLeavesAMenuItDidNotOpen)
{
    auto panel = build();
    ASSERT_TRUE (showInAFocusedWindow (*panel));

    juce::Component otherEditor;
    otherEditor.setBounds (400, 0, 200, 100);
    otherEditor.addToDesktop (0);
    otherEditor.setVisible (true);
    juce::PopupMenu otherMenu;
    otherMenu.addItem (1, "OTHER");
    bool otherMenuClosed = false;
    otherMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (otherEditor),
                             [&otherMenuClosed] (int)
                             { otherMenuClosed = true; });
    // Right after showMenuAsync, the currently modal component is the other menu's window. The
    // SafePointer turns null if that window is deleted.
    const juce::Component::SafePointer<juce::Component> otherWindow (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (otherWindow, nullptr);

    EXPECT_TRUE (destinationMenuGoesWithThePanel (panel));
    // The other menu's callback did not run, and its window is still alive and modal.
    EXPECT_FALSE (otherMenuClosed);
    ASSERT_NE (otherWindow, nullptr);
    EXPECT_TRUE (otherWindow->isCurrentlyModal (false));

    // Escape closes the other menu, so the case leaves no menu open behind it.
    otherWindow->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return otherMenuClosed; }));
}

TEST_F (LfoPanel, anOpenShapeMenuLeavesTheScreenWhenThePanelGoes)
{
    // As in an editor: the panel shows in a window of its own, and the menu opens beside it in
    // another.
    juce::Component window;
    window.setSize (285, 200);
    auto panel = build();
    window.addAndMakeVisible (*panel);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& desktop = juce::Desktop::getInstance();
    // The menu opens in its own desktop window, so the desktop count rises by the menu.
    const auto windowsBefore = desktop.getNumComponents();
    panel->buttonClicked (&panel->getShapeButton());
    ASSERT_TRUE (qvf::test::PopupMenuAccess::waitForMenu());
    ASSERT_GT (desktop.getNumComponents(), windowsBefore);
    // The open menu must list all six shapes.
    ASSERT_EQ (qvf::test::PopupMenuAccess::itemTexts().size(), 6);

    // An editor the host deletes takes its menus with it before the call returns, not whenever
    // the menu next looks at the pointer or the focus.
    panel.reset();
    // The menu's items must be gone at once, with no messages pumped.
    EXPECT_TRUE (qvf::test::PopupMenuAccess::itemTexts().isEmpty());
    // The menu's window leaves the desktop once messages are pumped.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return desktop.getNumComponents() == windowsBefore; }));
    EXPECT_TRUE (qvf::test::PopupMenuAccess::itemTexts().isEmpty());
}
