// The stereo field: circle placement, size and colour from the bound values, the order they are
// drawn in, the dashed cross, and values that are not finite.
#include "qvf_plugin/xci/displays/XmlStereoVisualiser.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/store/ValueTreeLocation.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlStereoVisualiserTests
{
using namespace qvf;
using namespace ::qvf::test;
using ::qvf::qvf::XmlStereoVisualiser;

namespace
{
struct Values
{
    double width = 0.0, delay = 0.0;
    bool widthEnabled = false, delayEnabled = false;
};

/** A visualiser whose four attributes are bound to /current/field in a store of its own. */
struct Field
{
    explicit Field (Values v, int w = 200, int h = 100)
    {
        store.appendChild (juce::ValueTree ("current"), nullptr);
        store.appendChild (definition, nullptr);
        store.getChildWithName ("current").appendChild (values, nullptr);
        element = UiDefinition (definition, "field", XmlStereoVisualiser::typeName).getElement();

        for (auto name : { "width", "delay", "width_enabled", "delay_enabled" })
            UiDefinition (element).getAttributes().getOrCreateChildWithName (name, nullptr).setProperty (::qvf::DefinitionIds::binding, juce::String ("/current/field[") + name + "]", nullptr);

        set (v);
        config.element = element;
        config.path = "field";
        widget = std::make_unique<XmlStereoVisualiser> (config);
        widget->setSize (w, h);
    }

    void set (Values v)
    {
        values.setProperty ("width", v.width, nullptr);
        values.setProperty ("delay", v.delay, nullptr);
        values.setProperty ("width_enabled", v.widthEnabled, nullptr);
        values.setProperty ("delay_enabled", v.delayEnabled, nullptr);
    }

    juce::ValueTree store { "store" }, definition { "definition" }, values { "field" }, element;
    ObjConfig config;
    std::unique_ptr<XmlStereoVisualiser> widget;
};

bool isReddish (juce::Colour c)
{
    return c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40;
}
} // namespace

TEST (XmlStereoVisualiserTest, bothSwitchesOffDrawTwoFullCirclesTwentyPixelsEitherSide)
{
    Field field ({ 3.0, 40.0, false, false });
    const auto image = renderComponent (*field.widget);

    // Centres at x = 80 and 120 on y = 50; each 50 across. The strokes lie at the rims.
    EXPECT_TRUE (isReddish (pixelAt (image, 80, 50)));
    EXPECT_TRUE (isReddish (pixelAt (image, 120, 50)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 55, 50), juce::Colour (0xffff4141), 30));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 144, 50), juce::Colour (0xffff4141), 30));
    EXPECT_FALSE (isReddish (pixelAt (image, 40, 50)));
    EXPECT_FALSE (isReddish (pixelAt (image, 160, 50)));
}

TEST (XmlStereoVisualiserTest, boundValuesMoveShrinkAndOrderTheCircles)
{
    struct Case
    {
        const char* name;
        Values values;
        int smallCentreX; // -1: no small circle
        int rightRimX;    // x of the outermost right rim
    };

    const Case cases[] = {
        { "width 0: both at the centre", { 0.0, 0.0, true, false }, -1, 125 },
        { "delay 40: small right circle", { 1.0, 40.0, true, true }, 120, 133 },
        { "delay -40: small left circle", { 1.0, -40.0, true, true }, 80, 145 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Field field (c.values);
        const auto image = renderComponent (*field.widget);

        EXPECT_TRUE (isReddish (pixelAt (image, c.rightRimX - 1, 50)));
        EXPECT_FALSE (isReddish (pixelAt (image, c.rightRimX + 3, 50)));

        if (c.smallCentreX >= 0)
        {
            // Diameter 25 at brightness 0.5 (0xff802020): its rim 12.5 px from its centre, under
            // the full-size circle's fill where they overlap, dark red where they do not.
            const auto outerSide = c.smallCentreX > 100 ? c.smallCentreX + 12 : c.smallCentreX - 12;
            EXPECT_TRUE (coloursMatch (pixelAt (image, outerSide, 50), juce::Colour (0xff802020), 40))
                << pixelAt (image, outerSide, 50).toDisplayString (true);
        }
    }
}

TEST (XmlStereoVisualiserTest, aChangedBindingRepaintsFromTheNewValueAndNonFiniteValuesCountAsZero)
{
    Field field ({ 1.0, 0.0, true, false });
    field.values.setProperty ("width", 2.0, nullptr);
    EXPECT_EQ (field.widget->getEffectiveWidth(), 2.0);

    field.values.setProperty ("width", std::numeric_limits<double>::infinity(), nullptr);
    EXPECT_EQ (field.widget->getEffectiveWidth(), 0.0);
    field.values.setProperty ("delay", std::nan (""), nullptr);
    EXPECT_EQ (field.widget->getDelayValue(), 0.0);

    const auto image = renderComponent (*field.widget);
    EXPECT_TRUE (isReddish (pixelAt (image, 100, 50)));
}

TEST (XmlStereoVisualiserTest, theDashedCrossRunsThroughTheHalfPixelCentre)
{
    Field field ({ 5.0, 0.0, true, false }, 100, 60);
    const auto image = renderComponent (*field.widget);

    // x = 50.5 lights pixel column 50; the dash pattern 4 on, 2 off from the top.
    EXPECT_GT (pixelAt (image, 50, 10).getGreen(), pixelAt (image, 48, 10).getGreen());
    EXPECT_EQ (pixelAt (image, 50, 1).getGreen(), pixelAt (image, 50, 2).getGreen());
    EXPECT_GT (pixelAt (image, 50, 2).getGreen(), pixelAt (image, 50, 4).getGreen());
    EXPECT_GT (pixelAt (image, 20, 30).getGreen(), pixelAt (image, 20, 28).getGreen());
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 30), juce::Colour (0xff808080), 60));
}

TEST (XmlStereoVisualiserTest, theSmallDelayedCircleIsDrawnFirstUnderTheFullSizeOne)
{
    // Width 0 puts both circles at the centre (100, 50): the small one (diameter 25, 0xff802020)
    // then lies wholly inside the full one, whose half-transparent fill veils its rim when it is
    // drawn second, as it is for either sign of the delay.
    for (const auto delay : { 40.0, -40.0 })
    {
        SCOPED_TRACE (delay);
        Field field ({ 0.0, delay, true, true });
        const auto image = renderComponent (*field.widget);
        const auto smallRim = pixelAt (image, 112, 50);
        const auto veiled = juce::Colour (0xff802020).overlaidWith (juce::Colour (0x80ff4141));

        EXPECT_TRUE (coloursMatch (smallRim, veiled, 30)) << smallRim.toDisplayString (true);
        EXPECT_FALSE (coloursMatch (smallRim, juce::Colour (0xff802020), 30)) << smallRim.toDisplayString (true);
    }
}
} // namespace XmlStereoVisualiserTests
