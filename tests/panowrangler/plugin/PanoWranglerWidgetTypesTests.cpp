/*
 * Checks the product's widget type table: its rows appear in a fixed registration order, and each
 * row's factory builds a widget with a component that takes configure twice. Registering must make
 * every type findable in the framework registry, and the last test also pins the FX page's knob
 * bounds.
 */
#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (PanoWranglerWidgetTypesTest, everyProductTypeHasARowInRegistrationOrderThatBuildsItsWidget)
{
    // Positions in this list set the order the rows must follow.
    const juce::StringArray order { "OutputPanel", "pwpanel", "BassBypassPanel", "PanoWranglerBackground",
                                    "PanoWranglerContainer", "PanoWranglerImageButton", "XciPanoWrangler3DButton",
                                    "phasemeter", "PanoWranglerInputRouting", "pano_wrangler_display",
                                    "PanoWranglerFxPanel", "PanoWranglerLfoPanel", "PanoWranglerKnob",
                                    "PanoWranglerGoniometer", "PanoWranglerMeter", "PanoWranglerTopBar",
                                    "PanoWranglerMiniBottomBar" };
    const auto rows = getPanoWranglerWidgetTypes();
    qvf::test::WidgetContext context; // each row's factory is called itself: the table is under test
    EXPECT_EQ ((int) rows.size(), order.size());
    int previous = -1;

    for (const auto& row : rows)
    {
        const auto position = order.indexOf (row.typeName);
        // Positions must rise strictly, so with equal counts each listed type appears exactly once
        // and in order; an unlisted name gives indexOf -1 and fails.
        EXPECT_GT (position, previous) << row.typeName;
        previous = position;

        auto config = context.makeElementConfig (row.typeName, row.typeName);
        std::unique_ptr<qvf::XmlComponentInterface> widget (row.factory (config));
        ASSERT_NE (widget, nullptr) << row.typeName;
        EXPECT_NE (widget->getComponent(), nullptr) << row.typeName;
        // A second configure on the same widget must run without failing.
        widget->configure();
        widget->configure();
    }
}

TEST (PanoWranglerWidgetTypesTest, theProductTypesReachTheRegistry)
{
    // Registration runs first, so each lookup below reaches the registry through it.
    registerPanoWranglerWidgetTypes();

    for (const auto& row : getPanoWranglerWidgetTypes())
        EXPECT_TRUE (qvf::findXmlComponentFactory (row.typeName) != nullptr) << row.typeName;

    EXPECT_EQ (fxPageKnobBounds, juce::Rectangle<int> (115, 180, 90, 90));
}
} // namespace
