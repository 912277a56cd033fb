// One rule for a range, skew or default a slider cannot use, tried on the three controls that read
// theirs from a definition attribute: the framework's slider widget and the product knob keep what
// their slider had and report it to the user, the panel knob goes inert and only logs it; none
// draws or stores a value that is not a finite number, not even on a double-click or an Alt-click.
#include "panowrangler/ui/controls/PanoWranglerKnob.h"
#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/PluginParameterKnob.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
namespace ids = qvf::DefinitionIds;

constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();

struct UnusableRange
{
    const char* description;
    double min, max, skew;
    double defaultValue = 0.5;

    bool rangeUsable() const { return std::isfinite (min) && std::isfinite (max) && max > min; }
    bool skewUsable() const { return std::isfinite (skew) && skew > 0.0; }
    bool defaultUsable() const { return std::isfinite (defaultValue); }
};

const UnusableRange unusableRanges[] = {
    { "min equal to max", 1.0, 1.0, 1.0 },
    { "min above max", 2.0, 1.0, 1.0 },
    { "NaN minimum", notANumber, 1.0, 1.0 },
    { "NaN maximum", 0.0, notANumber, 1.0 },
    { "infinite maximum", 0.0, infinity, 1.0 },
    { "skew 0", 0.0, 2.0, 0.0 },
    { "negative skew", 0.0, 2.0, -2.0 },
    { "NaN skew", 0.0, 2.0, notANumber },
    { "infinite skew", 0.0, 2.0, infinity },
    { "nothing usable", 3.0, -3.0, -1.0 },
    { "NaN default", 0.0, 2.0, 1.0, notANumber },
    { "infinite default", 0.0, 2.0, 1.0, infinity },
    { "negative infinite default", 0.0, 2.0, 1.0, -infinity },
};

/** An element whose "value" is bound to "/current/control[value]" with the row's range. */
struct UnusableRangeElement
{
    UnusableRangeElement (const juce::String& type, const UnusableRange& row)
        : context (widgets.makeElementConfig ("Element", type))
    {
        context.element.getChildWithName (ids::attributes)
            .getOrCreateChildWithName (qvf::XmlComponentInterface::valueAttribute, nullptr)
            .setProperty (ids::binding, "/current/control[value]", nullptr)
            .setProperty (ids::min, row.min, nullptr)
            .setProperty (ids::max, row.max, nullptr)
            .setProperty (ids::skew, row.skew, nullptr)
            .setProperty (ids::defaultValue, row.defaultValue, nullptr);
        stored().setProperty ("value", 0.5, nullptr);
        qvf::test::takePendingErrors();
    }

    juce::ValueTree stored() { return widgets.root().getOrCreateChildWithName ("current", nullptr).getOrCreateChildWithName ("control", nullptr); }

    /** Turns slider to its end as a user would, then reads the store. */
    double storedAfterTurningToTheEnd (juce::Slider& slider)
    {
        slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
        return stored()["value"];
    }

    /** Double-clicks slider, then Alt-clicks it, as a user would, and reads the store after each. */
    std::array<double, 2> storedAfterReturningToTheDefault (juce::Slider& slider)
    {
        const juce::Point<float> centre { static_cast<float> (slider.getWidth()) / 2.0f, static_cast<float> (slider.getHeight()) / 2.0f };
        slider.mouseDoubleClick (qvf::test::makeMouseEvent (slider, centre, centre, 2));
        const double afterDoubleClick = stored()["value"];

        const auto altClick = qvf::test::makeMouseEvent (slider, centre, centre, 1, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
        slider.mouseDown (altClick);
        slider.mouseUp (altClick);
        return { afterDoubleClick, stored()["value"] };
    }

    qvf::test::WidgetContext widgets;
    qvf::ObjConfig context; // the element's, for the controls made by hand
};

/** What every control shows whatever its rule: the slider's scale stays finite. */
void expectFinite (const juce::Slider& slider)
{
    EXPECT_LT (slider.getMinimum(), slider.getMaximum());
    EXPECT_TRUE (std::isfinite (slider.getSkewFactor()) && slider.getSkewFactor() > 0.0);
    EXPECT_TRUE (std::isfinite (const_cast<juce::Slider&> (slider).valueToProportionOfLength (slider.getValue())));
    EXPECT_TRUE (std::isfinite (slider.getDoubleClickReturnValue()));
}

/** The controls that keep what their slider had report the trouble to the user. */
void expectReportedAndFinite (const juce::Slider& slider)
{
    const auto errors = qvf::test::takePendingErrors();
    ASSERT_FALSE (errors.empty());
    EXPECT_TRUE (errors.back().message.contains ("no usable range")) << errors.back().message;
    expectFinite (slider);
}

struct SliderScale
{
    double min, max, skew, defaultValue;
};

/** The range, skew and double-click value a slider shows: the row's where usable, else those it
    had before. */
void expectKeptWhereUnusable (const juce::Slider& slider, const UnusableRange& row, SliderScale before)
{
    EXPECT_EQ (slider.getMinimum(), row.rangeUsable() ? row.min : before.min);
    EXPECT_EQ (slider.getMaximum(), row.rangeUsable() ? row.max : before.max);
    EXPECT_EQ (slider.getSkewFactor(), row.skewUsable() ? row.skew : before.skew);
    EXPECT_EQ (slider.getDoubleClickReturnValue(), row.defaultUsable() ? row.defaultValue : before.defaultValue);
}

/** Whatever the row, a double-click or an Alt-click leaves a finite number in the store. */
void expectFiniteAfterReturningToTheDefault (UnusableRangeElement& made, juce::Slider& slider)
{
    for (const auto stored : made.storedAfterReturningToTheDefault (slider))
        EXPECT_TRUE (std::isfinite (stored)) << stored;
}
} // namespace

TEST (SliderAttachmentRulesTest, theSliderWidgetKeepsANewSlidersRangeAndSkewAndStillWritesBack)
{
    const qvf::Knob fresh;

    for (const auto& row : unusableRanges)
    {
        SCOPED_TRACE (row.description);
        UnusableRangeElement made (qvf::qvf::XmlSliderQV::typeName, row);
        const auto built = made.widgets.build();
        auto& widget = built->get<qvf::qvf::XmlSliderQV> ("Element");
        auto& slider = widget.getSlider();

        expectReportedAndFinite (slider);
        expectKeptWhereUnusable (slider, row, { fresh.getMinimum(), fresh.getMaximum(), fresh.getSkewFactor(), fresh.getDoubleClickReturnValue() });
        expectFiniteAfterReturningToTheDefault (made, slider);

        EXPECT_EQ (made.storedAfterTurningToTheEnd (slider), (double) (float) slider.getMaximum());
    }
}

TEST (SliderAttachmentRulesTest, theProductKnobKeepsWhatItHadAndStillWritesBack)
{
    for (const auto& row : unusableRanges)
    {
        SCOPED_TRACE (row.description);
        // Made by hand: the knob is given a range and skew before its first configure, which
        // the builder runs at once.
        UnusableRangeElement made ("PanoWranglerKnob", row);
        XciKnobPanoWrangler knob (made.context);
        knob.setRange (-4.0, 4.0, 0.0);
        knob.setSkewFactor (0.5);
        knob.setDoubleClickReturnValue (true, -1.0, juce::ModifierKeys::altModifier);
        knob.configure();

        expectReportedAndFinite (knob);
        expectKeptWhereUnusable (knob, row, { -4.0, 4.0, 0.5, -1.0 });
        expectFiniteAfterReturningToTheDefault (made, knob);

        EXPECT_EQ (made.storedAfterTurningToTheEnd (knob), (double) (float) knob.getMaximum());
    }
}

TEST (SliderAttachmentRulesTest, thePanelKnobGoesInertFollowingAndWritingNothingAndOnlyTheLogNotesIt)
{
    qvf::test::ScopedTemporaryHome home;
    const qvf::test::ScopedErrorLog log (home);

    for (const auto& row : unusableRanges)
    {
        SCOPED_TRACE (row.description);
        // A part of a panel, which its panel makes: no widget of its own for the builder.
        UnusableRangeElement made ("test_panel", row);
        qvf::UiDefinition panel (made.context.element);
        qvf::PluginParameterKnob<PanoWranglerKnob> knob ("Knob", made.context, panel, qvf::XmlComponentInterface::valueAttribute);
        panel.runAttributeCallbacks();

        EXPECT_TRUE (qvf::test::takePendingErrors().empty()) << "an error dialog would show it";
        expectFinite (knob);
        EXPECT_FALSE (knob.isEnabled());
        expectFiniteAfterReturningToTheDefault (made, knob);

        EXPECT_EQ (made.storedAfterTurningToTheEnd (knob), 0.5);
        made.stored().setProperty ("value", 0.25, nullptr);

        EXPECT_EQ (knob.getValue(), knob.getMaximum());
    }

    EXPECT_TRUE (log.getFile().loadFileAsString().contains ("no usable range"));
}

TEST (SliderAttachmentRulesTest, aPanelKnobNamingNoAttributeIsInertAndReportsNothing)
{
    UnusableRangeElement made ("test_panel", { "usable", 0.0, 2.0, 1.0 });
    qvf::UiDefinition panel (made.context.element);
    qvf::PluginParameterKnob<PanoWranglerKnob> knob ("Knob", made.context, panel, "bypass_gain");
    panel.runAttributeCallbacks();

    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
    EXPECT_FALSE (knob.isEnabled());
    expectFinite (knob);
    knob.setValue (knob.getMaximum(), juce::sendNotificationSync);
    EXPECT_EQ ((double) made.stored()["value"], 0.5);
}
