// The plug-in backdrop: the gradient's span, the edge shadows and the two rules.
#include "qvf_plugin/xci/widgets/XmlPluginBackground.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlPluginBackgroundTests
{
using namespace qvf;
using namespace ::qvf::test;
using ::qvf::qvf::XmlPluginBackground;

TEST (XmlPluginBackgroundTest, aHundredPixelBackgroundGradesFromQuarterToThreeQuartersWithShadowsAndRules)
{
    WidgetContext context;
    context.defineElement ("background", XmlPluginBackground::typeName, { 0.0f, 0.0f, 200.0f, 100.0f });
    auto built = context.build();
    auto& component = *built->get ("background").getComponent();
    const auto image = renderComponent (component);

    const auto top = XmlPluginBackground::baseColour;
    const auto bottom = XmlPluginBackground::baseColour.withMultipliedBrightness (0.6f);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 15), top));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 25), top));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 75), bottom));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 85), bottom));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 100, 50), top));

    // Shadows darken each edge, most at the edge itself.
    for (auto [x, y] : { std::pair (0, 50), std::pair (199, 50), std::pair (100, 0), std::pair (100, 99) })
        EXPECT_LT (pixelAt (image, x, y).getBrightness(), 0.06f) << x << "," << y;

    EXPECT_LT (pixelAt (image, 1, 50).getBrightness(), pixelAt (image, 6, 50).getBrightness());

    // Rules at y = 5.5 and 94.5: grey at a third of its strength over the gradient.
    EXPECT_GT (pixelAt (image, 100, 5).getBrightness(), pixelAt (image, 100, 7).getBrightness());
    EXPECT_GT (pixelAt (image, 100, 94).getBrightness(), pixelAt (image, 100, 92).getBrightness());
}
} // namespace XmlPluginBackgroundTests
