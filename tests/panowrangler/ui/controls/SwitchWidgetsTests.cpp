// The image and 3-D switch widgets built from a definition element: the value and group table,
// "enable" opacity, text, colour and the image halves.
#include "panowrangler/ui/controls/PanoWranglerImageButton.h"
#include "panowrangler/ui/controls/XciPanoWrangler3DButton.h"
#include "panowrangler/ui/theme/PanoWranglerResources.h"

#include "qvf_plugin/store/DefinitionIds.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

using Settings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

// Each binding that build sets points at property "v" or "e" of this node, so tests read and write
// the switch's state here.
juce::ValueTree storedIn (const juce::ValueTree& root) { return qvf::ValueTreeLocation ("/current/other", root).resolve(); }

/** A switch of the kind whose "value" and "enable" are bound to "/current/other", where the
    store holds "v" = storedValue (unless void) when it is built. */
template <typename Kind>
qvf::test::BuiltWidget<typename Kind::Widget> build (Settings settings = {}, const juce::var& storedValue = {},
                                                     juce::Rectangle<float> bounds = { 0, 0, 100, 100 },
                                                     const juce::String& elementName = "Element")
{
    // The callback binds "value" to "v" and "enable" to "e" of the shared node, renames the
    // element only when a name other than "Element" is asked for, and writes "v" only for a
    // non-void storedValue.
    return qvf::test::buildProductWidget<typename Kind::Widget> (
        Kind::typeName, bounds, settings, [&] (qvf::test::WidgetContext& context, qvf::UiDefinition& definition)
        {
            auto attributes = definition.getAttributes();
            attributes.getOrCreateChildWithName ("value", nullptr).setProperty (qvf::DefinitionIds::binding, "/current/other[v]", nullptr);
            attributes.getOrCreateChildWithName ("enable", nullptr).setProperty (qvf::DefinitionIds::binding, "/current/other[e]", nullptr);

            // Only a non-default name is written to the gui, which is how checkEnableAlphaAndText
            // gets "SYNC" as the button's text.
            if (elementName != "Element")
                definition.getGui().setProperty ("name", elementName, nullptr);

            if (! storedValue.isVoid())
                storedIn (context.root()).setProperty ("v", storedValue, nullptr); },
        elementName);
}

template <typename Widget>
juce::ValueTree stored (const qvf::test::BuiltWidget<Widget>& widget)
{
    // Goes through the widget's own context, so it sees the node that the widget's bindings write.
    return storedIn (widget.getContext().root());
}

// Waits for the click to be handled before resetting the state, so the reset comes after whatever
// state the click itself left.
void click (juce::Button& button)
{
    qvf::test::clickAndWait (button);
    button.setState (juce::Button::buttonNormal); // ends the click's flash
}

template <typename Kind>
void checkGroupTable()
{
    struct Row
    {
        // The "button_group_value" setting; empty means a plain on/off switch.
        const char* group;
        // Put in "v" before the widget is built.
        juce::var stored;
        // Toggle state expected straight after building.
        bool on;
        // What "v" must hold after one click.
        double afterClick;
        bool onAfterClick; // the button shows on exactly while the store holds its group
    };
    // With no group any non-zero value reads on and a click writes 0 or 1. Group "3" with 2 stored
    // reads off, and a click writes 3, which turns it on; from 3 a click writes 0 and it reads
    // off.
    const Row rows[] = {
        { "", 2, true, 0.0, false },
        { "", 0, false, 1.0, true },
        { "3", 3, true, 0.0, false },
        { "3", 2, false, 3.0, true },
        { "0", 0, true, 0.0, true }, // turning it off writes the 0 that keeps it on
        { "0", 5, false, 0.0, true },
        // Stored values no int can hold read as no member of the group.
        { "3", 1.0e300, false, 3.0, true },
        { "3", -1.0e300, false, 3.0, true },
        { "3", std::numeric_limits<double>::infinity(), false, 3.0, true },
        { "0", std::numeric_limits<double>::quiet_NaN(), false, 0.0, true },
    };

    for (const auto& row : rows)
    {
        // Labels each failure with its row, since every row runs in one test.
        SCOPED_TRACE (juce::String ("group '") + row.group + "' stored " + row.stored.toString());
        // A fresh widget for each row, so no row sees the state an earlier click left.
        auto widget = build<Kind> ({ { "button_group_value", row.group } }, row.stored);

        EXPECT_EQ (widget->getToggleState(), row.on);
        click (*widget);
        // Checked apart from the value, since a double 3.0 would pass the value comparison.
        EXPECT_TRUE (stored (widget)["v"].isInt()) << "stored as \"1\", \"0\" or the group value, never as \"3.0\"";
        EXPECT_EQ ((double) stored (widget)["v"], row.afterClick);
        // The state must follow what was written, not simply flip, which is why group "0" rows
        // stay on.
        EXPECT_EQ (widget->getToggleState(), row.onAfterClick);
    }
}

/** Clicks a switch of group "0" again and again: whatever the click, the store keeps 0 and the
    button stays on. */
template <typename Kind>
void checkGroupZeroStaysOn()
{
    // 2 is no member of group "0", so the switch starts off and the first click is the one that
    // turns it on.
    auto widget = build<Kind> ({ { "button_group_value", "0" } }, 2);
    ASSERT_FALSE (widget->getToggleState());

    // If clicks toggled, the second would turn the switch off; each of the three must instead
    // write 0 again and leave it on.
    for (int clickNumber = 1; clickNumber <= 3; ++clickNumber)
    {
        click (*widget);
        EXPECT_EQ ((double) stored (widget)["v"], 0.0) << "click " << clickNumber;
        EXPECT_TRUE (widget->getToggleState()) << "click " << clickNumber;
    }
}

template <typename Kind>
void checkEnableAlphaAndText()
{
    // No button_text is set, so the element's name becomes the text.
    auto widget = build<Kind> ({}, {}, { 0, 0, 100, 100 }, "SYNC");
    EXPECT_EQ (widget->getButtonText(), "SYNC");

    // Writing "e" as false through the store must halve the widget's opacity.
    stored (widget).setProperty ("e", false, nullptr);
    EXPECT_NEAR (widget->getAlpha(), 0.5f, 0.01f);
    // From "v" unset, one click writes 1 even while dimmed: "enable" changes opacity only.
    click (*widget); // still live
    EXPECT_EQ ((double) stored (widget)["v"], 1.0);
    stored (widget).setProperty ("e", true, nullptr);
    EXPECT_FLOAT_EQ (widget->getAlpha(), 1.0f);

    // button_text takes over from the name, but only once configure reads the definition again.
    widget->getDefinition().getGui().setProperty ("button_text", "FREE", nullptr);
    widget->configure();
    EXPECT_EQ (widget->getButtonText(), "FREE");
}

// Each kind pairs a widget class with its definition type name, so the same check templates run
// against both widgets.
struct ThreeD
{
    using Widget = XciPanoWrangler3DButton;
    static constexpr const char* typeName = "XciPanoWrangler3DButton";
};

struct Image
{
    using Widget = PanoWranglerImageButton;
    static constexpr const char* typeName = "PanoWranglerImageButton";
};
} // namespace

TEST (SwitchWidgetsTest, theGroupTableHoldsForBothWidgets)
{
    checkGroupTable<ThreeD>();
    checkGroupTable<Image>();
}

TEST (SwitchWidgetsTest, aSwitchInGroupZeroShowsOnWhileTheStoreHoldsZero)
{
    checkGroupZeroStaysOn<ThreeD>();
    checkGroupZeroStaysOn<Image>();
}

TEST (SwitchWidgetsTest, enableDimsWithoutDisablingAndTheNameIsTheFallbackText)
{
    checkEnableAlphaAndText<ThreeD>();
    checkEnableAlphaAndText<Image>();
}

TEST (SwitchWidgetsTest, onlyAColourWithAnAlphaByteChangesTheFace)
{
    // A void colour keeps the default; 0xffff0000 has a non-zero top byte and is used; 0x00ff00
    // has a zero top byte and is ignored; 0x01000000, with the smallest non-zero top byte, is
    // still used.
    const std::pair<juce::var, juce::uint32> rows[] = { { juce::var(), PanoWrangler3DButton::defaultColour },
                                                        { (juce::int64) 0xffff0000, 0xffff0000 },
                                                        { 0x00ff00, PanoWrangler3DButton::defaultColour },
                                                        { (juce::int64) 0x01000000, 0x01000000 } };

    for (const auto& [value, expected] : rows)
    {
        auto widget = build<ThreeD> ({ { "colour", value } });
        EXPECT_EQ (widget->colour, juce::Colour (expected)) << value.toString();
    }
}

TEST (SwitchWidgetsTest, aTwoStatePictureIsCutInHalvesAndEachIsStretchedToTheButton)
{
    // Red on the top 29 rows and blue on the bottom 29, so each half is a single colour that shows
    // which half came out.
    juce::Image picture (juce::Image::ARGB, 127, 58, true);
    picture.clear ({ 0, 0, 127, 29 }, juce::Colours::red);
    picture.clear ({ 0, 29, 127, 29 }, juce::Colours::blue);
    const auto halves = PanoWranglerImageButton::splitStates (picture);
    ASSERT_EQ (halves.size(), 2);
    EXPECT_EQ (halves[0].getBounds(), juce::Rectangle<int> (0, 0, 127, 29));
    // The second half's pixels are read from its own row 0, which is blue, so it comes from the
    // lower half.
    EXPECT_EQ (halves[1].getPixelAt (5, 0), juce::Colours::blue);

    // For a height of 7 the second half is 3 rows high.
    const auto odd = PanoWranglerImageButton::splitStates (juce::Image (juce::Image::ARGB, 10, 7, true));
    EXPECT_EQ (odd[1].getBounds(), juce::Rectangle<int> (0, 0, 10, 3));

    // An invalid picture still yields two entries, the first of them invalid.
    const auto none = PanoWranglerImageButton::splitStates ({});
    ASSERT_EQ (none.size(), 2);
    EXPECT_FALSE (none[0].isValid());

    // An embedded picture, 127 x 58, in a button of 254 x 58.
    auto widget = build<Image> ({ { "image_name", PanoWranglerResourceNames::tabBassBypass } }, {}, { 0, 0, 254, 58 });
    // The named resource is split the same way, into halves of 127 x 29.
    ASSERT_EQ (widget->getImages().size(), 2);
    ASSERT_TRUE (widget->getImages()[0].isValid());
    EXPECT_EQ (widget->getImages()[0].getBounds(), juce::Rectangle<int> (0, 0, 127, 29));

    const auto off = renderComponent (*widget);
    // dontSendNotification changes only what is drawn; the store is untouched.
    widget->setToggleState (true, juce::dontSendNotification);
    const auto on = renderComponent (*widget);

    // x 127 is the middle of the 254-wide button and pixel (63, 5) is near the middle of a 127 x
    // 29 half, so matching within 8 shows each half stretched over the whole button.
    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (off, 127, 10), widget->getImages()[0].getPixelAt (63, 5), 8));
    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (on, 127, 10), widget->getImages()[1].getPixelAt (63, 5), 8));
    EXPECT_GT (pixelAt (on, 127, 10).getBrightness(), pixelAt (off, 127, 10).getBrightness() + 0.1f); // the selected tab is lit
    EXPECT_GT (pixelAt (on, 127, 55).getAlpha(), 0);                                                  // the half fills the whole height

    // An unknown name leaves the button blank but working.
    widget->getDefinition().getGui().setProperty ("image_name", "no_such_picture", nullptr);
    // configure reads the gui again; with no picture found, nothing is drawn at the centre.
    widget->configure();
    EXPECT_EQ (pixelAt (renderComponent (*widget), 127, 20).getAlpha(), 0);
    // Whatever state the earlier setToggleState left, one click must write the opposite: 0 when it
    // was on, 1 when off.
    const auto wasOn = widget->getToggleState();
    click (*widget);
    EXPECT_EQ ((double) stored (widget)["v"], wasOn ? 0.0 : 1.0);
}
