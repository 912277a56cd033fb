#include "qvf_plugin/xci/widgets/XmlPanel.h"

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include "support/ComponentSnapshot.h"
#include "support/WidgetElement.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

TEST (XmlPanelTest, aContainerPanelDrawsNothingEvenWithTheTopLineSet)
{
    qvf::test::WidgetElement element ("panel", { { "container_only", true }, { "top_line_only", true } });
    qvf::qvf::XmlPanel panel (element.context);
    panel.configure();
    panel.setSize (100, 40);
    const auto image = renderComponent (panel);

    for (const auto& [x, y] : { std::pair { 50, 0 }, { 50, 1 }, { 50, 20 }, { 3, 0 } })
        EXPECT_EQ (pixelAt (image, x, y).getAlpha(), 0) << x << "," << y;
}

TEST (XmlPanelTest, aTopLinePanelDrawsTwoRulesFromSixToItsRightEdge)
{
    qvf::test::WidgetElement element ("panel", { { "top_line_only", true } });
    qvf::qvf::XmlPanel panel (element.context);
    panel.configure();
    panel.setSize (100, 40);
    const auto image = renderComponent (panel);

    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (image, 50, 0), qvf::qvf::XmlPanel::upperRuleColour, 4));
    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (image, 99, 1), qvf::qvf::XmlPanel::lowerRuleColour, 4));
    EXPECT_EQ (pixelAt (image, 5, 0).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 50, 2).getAlpha(), 0);

    // Reconfigured as a container, the rules go.
    element.gui().setProperty ("container_only", true, nullptr);
    panel.configure();
    EXPECT_EQ (pixelAt (renderComponent (panel), 50, 0).getAlpha(), 0);
}

TEST (XmlPanelTest, thePanelIsBuiltUnderItsFrameworkTypeName)
{
    qvf::ensureXmlComponentTypesRegistered();
    EXPECT_TRUE (qvf::findXmlComponentFactory ("panel") != nullptr);
}
} // namespace
