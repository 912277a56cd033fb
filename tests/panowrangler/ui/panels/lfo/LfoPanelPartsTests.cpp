// The LFO panel's moving parts: the shape drawings, the shape menu's result step, the position bar
// and the modulation destination button.
#include "panowrangler/ui/panels/lfo/ComponentMenu.h"
#include "panowrangler/ui/panels/lfo/LfoShapePushButton.h"
#include "panowrangler/ui/panels/lfo/PanoWranglerLfoPanel.h"
#include "panowrangler/ui/panels/lfo/PanoWranglerModMatrix.h"
#include "panowrangler/ui/panels/lfo/WavetableMenuComponent.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

/** The rows of one column that hold any paint, as (first, last); (-1, -1) when none. */
std::pair<int, int> paintedRows (const juce::Image& image, int x)
{
    // first is set only at the first painted row and then kept, while last moves to every painted
    // row; a column painted on rows 3 to 7 gives (3, 7), and a column with alpha 0 on every row
    // leaves both at -1.
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        if (pixelAt (image, x, y).getAlpha() > 0)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    }

    return { first, last };
}

// The SharedResourcePointer shares one LfoShapeList while any pointer to it lives, so each call
// draws from the same shape list. The button gets an empty first argument and the shape at index,
// and is rendered at the given size.
juce::Image renderShape (int index, int width, int height)
{
    juce::SharedResourcePointer<LfoShapeList> shapes;
    LfoShapePushButton button ({}, shapes->getShape (index));
    button.setSize (width, height);
    return renderComponent (button);
}
} // namespace

TEST (LfoShapePushButtonTest, aTwentyByTwelveButtonDrawsTheCycleInsideItsTwoUnitInset)
{
    const auto image = renderShape (0, 20, 12); // sine: 0 at both ends, 1 at a quarter, -1 at three quarters

    // Nothing outside the inset, but the half pixel of a 1-unit line centred on it.
    for (int y = 0; y < 12; ++y)
    {
        // The 2-unit inset keeps columns 0 and 19 free of paint on every row.
        EXPECT_EQ (pixelAt (image, 0, y).getAlpha(), 0) << y;
        EXPECT_EQ (pixelAt (image, 19, y).getAlpha(), 0) << y;
    }

    for (int x = 0; x < 20; ++x)
    {
        EXPECT_EQ (pixelAt (image, x, 0).getAlpha(), 0) << x;
        EXPECT_EQ (pixelAt (image, x, 11).getAlpha(), 0) << x;
    }

    // x runs from 2 to 18; sample 1 lies on y 2, sample -1 on y 10 (phase 0.25 at x 6, 0.75 at x 14).
    EXPECT_GT (paintedRows (image, 2).first, 0);
    // first > 0 fails both for an unpainted column (-1) and for paint that reaches row 0, so
    // columns 2 and 17 must carry the line and keep it inside the inset.
    EXPECT_GT (paintedRows (image, 17).first, 0);
    // The peak lies on y 2, and a 1-unit line centred there covers 1.5 to 2.5, so anti-aliasing
    // paints row 1 as well. In the same way the trough on y 10 ends on row 10.
    EXPECT_EQ (paintedRows (image, 6).first, 1);
    EXPECT_EQ (paintedRows (image, 14).second, 10);
    // Alpha is forced to 255 so that only the hue is compared, since the anti-aliased pixel
    // carries partial alpha; the tolerance is 8.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 6, 2).withAlpha ((juce::uint8) 255), juce::Colour (LfoShapePushButton::lineColour), 8))
        << pixelAt (image, 6, 2).toDisplayString (true);
}

TEST (LfoShapePushButtonTest, underSevenUnitsWideOnlyTheFlatLineAtSampleZeroIsDrawn)
{
    // The square's point 0 is 0.2111: y = 6 - 0.2111 * 4, about 5.16, so rows 4 and 5 only.
    for (const int width : { 6, 5 })
    {
        const auto image = renderShape (1, width, 12);

        // In every column, any painted pixel must lie within rows 4 and 5, so no other part of the
        // square shows.
        for (int x = 0; x < width; ++x)
        {
            const auto [first, last] = paintedRows (image, x);

            if (first >= 0)
            {
                EXPECT_GE (first, 4) << width << " " << x;
                EXPECT_LE (last, 5) << width << " " << x;
            }
        }

        // Column 2 must really be painted from row 4, so an image with no paint at all fails here.
        EXPECT_EQ (paintedRows (image, 2).first, 4) << width;
    }

    // At seven the square's upper half already shows (phase 1/3 lies on its top).
    const auto wider = renderShape (1, 7, 12);
    // The count starts at 12, one past the last row, so an image with no paint keeps 12 and passes
    // the check below only if some column is painted above row 4.
    int highest = 12;

    for (int x = 0; x < 7; ++x)
        if (const auto first = paintedRows (wider, x).first; first >= 0)
            highest = juce::jmin (highest, first);

    // Any painted row above 4 means more than the flat line at about 5.16 is drawn.
    EXPECT_LT (highest, 4);
}

TEST (WavetableMenuComponentTest, anItemDrawsTheShapeFullHeightOnBlackWithASeparatorBelow)
{
    juce::SharedResourcePointer<LfoShapeList> shapes;
    WavetableMenuComponent item (shapes->getShape (5));
    // The name and the component ID come from shape 5 and from the component's type, not from the
    // size or the drawing.
    EXPECT_EQ (item.getName(), "Steady Then Move");
    EXPECT_EQ (item.getComponentID(), "WavetableMenuComponent");

    int width = 0, height = 0;
    item.getIdealSize (width, height);
    // The ideal size is fixed at 40 by 30 whatever shape the item holds.
    EXPECT_EQ (juce::Point<int> (width, height), juce::Point<int> (40, 30));

    WavetableMenuComponent sine (shapes->getShape (0));
    sine.setSize (40, 30);
    const auto image = renderComponent (sine);

    // Pixels that the wave and the separator do not reach keep the background colour exactly, with
    // no tolerance.
    EXPECT_EQ (pixelAt (image, 0, 0), juce::Colour (WavetableMenuComponent::backgroundColour));
    EXPECT_EQ (pixelAt (image, 39, 15), juce::Colour (WavetableMenuComponent::backgroundColour));
    // No vertical inset: the sine's peak (x 11 of w 36) reaches the top row, its trough the bottom.
    EXPECT_GT (pixelAt (image, 11, 0).getBrightness(), 0.2f);
    // The separator: a 1-unit line centred on the bottom edge, half of it inside.
    const auto separator = juce::Colour (WavetableMenuComponent::backgroundColour)
                               .interpolatedWith (juce::Colour (WavetableMenuComponent::separatorColour), 0.5f);
    // Tolerance 3. Both column 2 and column 39 carry the blend, so the separator runs the full
    // width, past the 2-unit horizontal inset of the wave.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2, 29), separator, 3));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 39, 29), separator, 3));
}

TEST (ComponentMenuTest, theMenuListsEveryItemAndOnlyAnItemsIdSelects)
{
    juce::SharedResourcePointer<LfoShapeList> shapes;
    PanoWranglerLfoPanel::ShapeMenu menu;

    // The items follow the shape list's order, so item i holds shape i.
    for (int i = 0; i < shapes->size(); ++i)
        menu.items.push_back (shapes->getShape (i));

    std::vector<juce::String> titles;

    const auto popup = menu.createMenu();

    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        // Each entry is recorded as "id text", so the ids and the order are checked in one
        // comparison.
        titles.push_back (juce::String (it.getItem().itemID) + " " + it.getItem().text);
        // Every entry must carry a WavetableMenuComponent as its custom component, not plain text
        // alone.
        EXPECT_NE (dynamic_cast<WavetableMenuComponent*> (it.getItem().customComponent.get()), nullptr);
    }

    // Ids run from 1, one more than the item's index, so the result 0 stays free to mean that the
    // menu was dismissed. "Triange" is the name as the shape list gives it.
    const std::vector<juce::String> expected { "1 Sine", "2 Square", "3 Triange", "4 Saw", "5 Soft Motion", "6 Steady Then Move" };
    EXPECT_EQ (titles, expected);

    std::vector<int> chosen;
    menu.handleMenuResult (3); // no callback yet: nothing to call
    menu.onSelect = [&chosen] (int index)
    { chosen.push_back (index); };

    for (const int result : { 0, 3, 1, 6, 7, -1, 100 })
        menu.handleMenuResult (result);

    // Of the results 0, 3, 1, 6, 7, -1 and 100, only 3, 1 and 6 lie within the six ids; each
    // becomes its id minus 1. The results 0, 7, -1 and 100 call nothing.
    EXPECT_EQ (chosen, (std::vector<int> { 2, 0, 5 }));
}

TEST (ComponentMenuTest, aResultArrivingAfterTheMenuObjectWentSelectsNothing)
{
    int calls = 0;
    // The step is kept outside the block, so it outlives the menu that made it.
    std::function<void (int)> resultStep;

    {
        PanoWranglerLfoPanel::ShapeMenu menu;
        // A single item makes result 1 valid, so the first call counts.
        menu.items.push_back (LfoShapeList::Wavetable::getNull());
        menu.onSelect = [&calls] (int)
        { ++calls; };
        resultStep = menu.makeResultStep();
        resultStep (1);
    }

    resultStep (1); // under AddressSanitizer a touch of the gone menu would show here
    // Only the call made while the menu lived reached onSelect.
    EXPECT_EQ (calls, 1);
}

TEST (LfoPositionIndicatorTest, theBarGrowsFromTheCentreByTheValue)
{
    // 44 x 10: inner rectangle x 2 to 42, centre 22, half-width 20.
    struct Row
    {
        float position;
        int barFrom, barTo;
    };
    // The bar runs from the centre 22 by position times the half-width 20. For 0.5 that gives 22 +
    // 10 = 32, and for -0.25 it gives 22 - 5 = 17. For 3.0 it would reach 82, but the expected bar
    // stops at the component's edge 44 and covers the right inset too.
    const Row rows[] = { { 0.0f, 22, 22 }, { 0.5f, 22, 32 }, { -1.0f, 2, 22 }, { 3.0f, 22, 44 }, { -0.25f, 17, 22 } };

    const juce::Colour ground (PanoWranglerLfoPanel::LfoPositionIndicator::groundColour);
    // The trough colour is composited over the ground, because the rendered pixel shows the two
    // together.
    const auto trough = ground.overlaidWith (juce::Colour (PanoWranglerLfoPanel::LfoPositionIndicator::troughColour));
    const juce::Colour bar (PanoWranglerLfoPanel::LfoPositionIndicator::barColour);

    for (const auto& row : rows)
    {
        PanoWranglerLfoPanel::LfoPositionIndicator indicator;
        // The indicator is made opaque as the panel makes it (the panel test checks isOpaque).
        indicator.setOpaque (true);
        indicator.setSize (44, 10);
        indicator.setPosition (row.position);
        const auto image = renderComponent (indicator);

        for (int x = 0; x < 44; ++x)
        {
            // The bar wins first. Outside it, columns 0 and 1 and columns 42 and 43 are the inset
            // in ground colour, and every other column shows the trough. Row 5 lies mid-height.
            const auto expected = (x >= row.barFrom && x < row.barTo) ? bar : (x < 2 || x >= 42) ? ground
                                                                                                 : trough;
            EXPECT_TRUE (coloursMatch (pixelAt (image, x, 5), expected)) << row.position << " at x " << x;
        }

        // Row 0 lies in the vertical inset, so it stays ground even under the bar.
        EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 0), ground)) << row.position; // the inset stays ground
    }
}

TEST (LfoPositionIndicatorTest, aValueThatIsNoNumberDrawsNoBar)
{
    PanoWranglerLfoPanel::LfoPositionIndicator indicator;
    indicator.setSize (44, 10);

    for (const auto position : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        indicator.setPosition (position);
        const auto image = renderComponent (indicator);
        // NaN must draw no bar at x 30. Positive infinity must draw one there, right of the
        // centre.
        const auto expectBar = std::isinf (position);
        EXPECT_EQ (coloursMatch (pixelAt (image, 30, 5), juce::Colour (PanoWranglerLfoPanel::LfoPositionIndicator::barColour)), expectBar);
    }
}

namespace
{
/** A destination button on an element whose "p_mod_dest_a" is bound to "/current/other[mod_dest_a]".
    The button is a part the panel makes for itself, not a widget type of its own: made here as the
    panel makes it, from the panel's context and definition. */
struct DestinationFixture
{
    explicit DestinationFixture (bool bound = true)
    {
        // Without a binding, no attribute child is made, so the button has nothing to write
        // through.
        if (bound)
            qvf::UiDefinition (config.element)
                .getAttributes()
                .getOrCreateChildWithName (PanoWranglerModMatrix::destinationAttribute, nullptr)
                .setProperty (qvf::DefinitionIds::binding, "/current/other[mod_dest_a]", nullptr);

        // The definition is made after the binding is set, so the button is built from an element
        // that already holds its binding.
        definition = std::make_unique<qvf::UiDefinition> (config.element);
        button = std::make_unique<PanoWranglerModMatrix> (config, *definition);
    }

    juce::var stored() const
    {
        // When "current" or "other" or the property is absent, the read gives a void var. The
        // unbound test relies on this.
        return context.root().getChildWithName ("current").getChildWithName ("other")["mod_dest_a"];
    }

    // context is declared first so that it is built before config, whose initialiser calls into
    // it. Members are built in declaration order.
    qvf::test::WidgetContext context;
    qvf::ObjConfig config = context.makeElementConfig ("Element", "PanoWranglerLfoPanel");
    std::unique_ptr<qvf::UiDefinition> definition;
    std::unique_ptr<PanoWranglerModMatrix> button;
};

std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    // Each item is copied out, so the actions can be called after the menu object is gone.
    std::vector<juce::PopupMenu::Item> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());

    return items;
}
} // namespace

TEST (PanoWranglerModMatrixTest, theMenuListsPanRotationWidthAndAChoiceReachesTheButtonThroughTheStore)
{
    DestinationFixture fixture;
    const auto items = itemsOf (fixture.button->createMenu());
    // This is an ASSERT, so the indexing below never runs past fewer items.
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].text, "PAN");
    EXPECT_EQ (items[1].text, "ROTATION");
    EXPECT_EQ (items[2].text, "WIDTH");

    // The write to the store happens at once, as the next line checks. The button's own
    // destination follows only after messages are pumped.
    items[1].action();
    EXPECT_TRUE (fixture.stored().isInt());
    EXPECT_EQ ((int) fixture.stored(), 1);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return fixture.button->getDestination() == 1; }));
    // The button's text for 1 is "ROTATE", not the menu's "ROTATION".
    EXPECT_EQ (PanoWranglerModMatrix::buttonText (fixture.button->getDestination()), "ROTATE");

    // The menu order PAN, ROTATION, WIDTH maps to the destinations 2, 1, 0.
    items[0].action();
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return fixture.button->getDestination() == 2; }));
    items[2].action();
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return fixture.button->getDestination() == 0; }));
}

TEST (PanoWranglerModMatrixTest, theButtonReadsItsDestinationAndAnythingElseBlank)
{
    // Only 0, 1 and 2 have text; 3 and -1 both read blank.
    const std::pair<int, const char*> rows[] = { { 0, "WIDTH" }, { 1, "ROTATE" }, { 2, "PAN" }, { 3, "" }, { -1, "" } };

    for (const auto& [destination, text] : rows)
        EXPECT_EQ (PanoWranglerModMatrix::buttonText (destination), text) << destination;

    // Blank means nothing drawn at all.
    DestinationFixture fixture;
    fixture.button->setSize (40, 12);
    // The value 3 is written straight into the store, bypassing the menu, so the button must pick
    // it up from the store.
    fixture.context.root().getChildWithName ("current").getOrCreateChildWithName ("other", nullptr).setProperty ("mod_dest_a", 3, nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return fixture.button->getDestination() == 3; }));
    const auto image = renderComponent (*fixture.button);

    // Every pixel must have alpha 0: a blank text draws neither text nor a frame.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (pixelAt (image, x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (PanoWranglerModMatrixTest, withoutABindingAChoiceStoresNothingAndTheButtonKeepsItsText)
{
    DestinationFixture fixture (false);
    itemsOf (fixture.button->createMenu())[0].action();
    // A fixed number of messages is pumped, because the expected result is that nothing changes,
    // and there is nothing for pumpUntil to wait on.
    qvf::test::pumpMessages (20);
    EXPECT_TRUE (fixture.stored().isVoid());
    // The destination keeps its starting value 0.
    EXPECT_EQ (fixture.button->getDestination(), 0);
}

TEST (PanoWranglerModMatrixTest, aReplacedButtonHearsNoFurtherStoreChanges)
{
    DestinationFixture fixture;
    // Assigning the new button destroys the first one before chooseDestination writes through the
    // store. Any listener the first button left would be reached after it is gone.
    fixture.button = std::make_unique<PanoWranglerModMatrix> (fixture.config, *fixture.definition);
    fixture.button->chooseDestination (2);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return fixture.button->getDestination() == 2; }));
}
