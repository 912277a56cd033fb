// The bass-bypass panel: its decibel text, layout and the trim rebuilt by configure.
#include "panowrangler/ui/panels/BassBypassPanel.h"

#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_plugin/store/DefinitionIds.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

// 2.0 is 6.02 dB and rounds to 6.0. 1e-5 is exactly -100 dB. Zero, negative and NaN gains all fall
// to the -100.0dB floor.
TEST (BassBypassPanelTest, theTrimReadsDecibelsWithOneDecimalAndAFloorOfMinusOneHundred)
{
    const std::pair<double, const char*> rows[] = { { 1.0, "0.0dB" }, { 2.0, "6.0dB" }, { 0.5, "-6.0dB" }, { 0.00001, "-100.0dB" }, { 0.0, "-100.0dB" }, { -3.0, "-100.0dB" }, { std::numeric_limits<double>::quiet_NaN(), "-100.0dB" } };

    for (const auto& [value, text] : rows)
        EXPECT_EQ (BassBypassPanel::GainSlider::decibelText (value), text) << value;
}

TEST (BassBypassPanelTest, layoutAtSixtyHighAndOneTrimAfterTwoConfigures)
{
    // Made by hand: the panel is looked at before its first configure, which the builder runs
    // at once.
    qvf::test::WidgetContext context;
    // The element is bound to the gain property under /current/other, with a range of 0 to 2 and a
    // default of 1.
    auto config = context.makeElementConfig ("Element", "BassBypassPanel");
    auto node = qvf::UiDefinition (config.element).getAttributes().getOrCreateChildWithName ("bypass_gain", nullptr);
    node.setProperty (qvf::DefinitionIds::binding, "/current/other[gain]", nullptr);
    node.setProperty ("min", 0.0, nullptr);
    node.setProperty ("max", 2.0, nullptr);
    node.setProperty ("defaultvalue", 1.0, nullptr);
    node.setProperty ("skew", 1.0, nullptr);

    BassBypassPanel panel (config);
    // Bounds are set before configure, so the panel's layout must cope with having no trim yet.
    panel.setBounds (0, 0, 120, 60); // before configure: no trim to place
    EXPECT_EQ (panel.getTrim(), nullptr);

    // Two configures followed by the attribute callbacks leave exactly one slider and one label.
    // The second configure therefore replaced the trim rather than adding another.
    panel.configure();
    panel.configure();
    panel.getDefinition().runAttributeCallbacks();

    int sliders = 0, labels = 0;

    for (auto* child : panel.getChildren())
    {
        sliders += dynamic_cast<juce::Slider*> (child) != nullptr ? 1 : 0;
        labels += dynamic_cast<EasyLabel*> (child) != nullptr ? 1 : 0;
    }

    EXPECT_EQ (sliders, 1);
    EXPECT_EQ (labels, 1);
    // The 20-high trim ends at row 58, two pixels above the panel's bottom.
    EXPECT_EQ (panel.getTrim()->getBounds(), juce::Rectangle<int> (40, 38, 50, 20));
    EXPECT_EQ (panel.getTrim()->getName(), "Trim");

    // The replaced trim hears nothing; the new one follows the store.
    auto stored = qvf::ValueTreeLocation ("/current/other", context.root()).resolve();
    stored.setProperty ("gain", 2.0, nullptr);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return panel.getTrim()->getValue() == 2.0; }));
}

TEST (BassBypassPanelTest, anElementWithoutARangeGivesAnInertTrimReadingTheFloor)
{
    // Built with no range attributes, the trim is disabled and its value reads the -100 dB floor.
    auto built = qvf::test::buildProductWidget<BassBypassPanel> ("BassBypassPanel", { 0, 0, 120, 60 });
    auto& panel = *built;

    EXPECT_FALSE (panel.getTrim()->isEnabled());
    EXPECT_EQ (BassBypassPanel::GainSlider::decibelText (panel.getTrim()->getValue()), "-100.0dB");
}
