// A definition tree in the store becomes live widgets: paths, parents, z-order, the order of the
// building steps, broken elements skipped with their subtree, and the rendered result.
#include "BuilderFixture.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "support/ComponentSnapshot.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

using qvf::UiDefinition;
using qvf::test::RecordingWidget;

namespace
{
using qvf::test::element;
using qvf::test::recordingType;
// The path names the "level" property of the "test" child under "current". writeLayout binds
// WIDTH's "value" to it, and the store-follow test writes through the same string, so the two uses
// must stay equal.
const juce::String levelBinding = "/current/test[level]";

using UiBuilderTest = qvf::test::BuilderFixture;

/** plugin (fills the parent, red)
      STEREO ADJUST (10, 10, 100, 100, blue)
        WIDTH (5, 5, 50, 50, green), "value" bound to /current/test[level] = 0.25
      hidden (120, 0, 50, 50, yellow), hidden
      front (100, 100, 60, 60, white), overlapping STEREO ADJUST */
void writeLayout (qvf::Store& store)
{
    // This element's bounds are an expression, not numbers, so it fills whatever the parent is:
    // 200 × 200 from the fixture, and 300 × 250 after the resize in the first test.
    UiDefinition plugin (store.getDefinitionTree(), "plugin", recordingType, "0, 0, parent.width, parent.height");
    plugin.getGui().setProperty ("colour", "ffff0000", nullptr);

    // element returns the appended tree, and wrapping it in UiDefinition gives access to STEREO
    // ADJUST's own children, where WIDTH goes.
    UiDefinition panel (element (plugin.getChildren(), "STEREO ADJUST", 10, 10, 100, 100, "ff0000ff"));
    UiDefinition width (element (panel.getChildren(), "WIDTH", 5, 5, 50, 50, "ff00ff00"));
    // As the expected build log shows, WIDTH's value callback receives 0.25 during the build.
    qvf::PluginParameterDatabase::defineBinding (width, "value", levelBinding, 0.25);

    // hide only marks the element. The builder still makes, parents and configures it, and the
    // render test relies on the element drawing nothing at (140, 20).
    UiDefinition (element (plugin.getChildren(), "hidden", 120, 0, 50, 50, "ffffff00")).hide();
    // front spans 100..160 and STEREO ADJUST spans 10..110, so the pixel (105, 105) shows which
    // sibling is drawn on top.
    element (plugin.getChildren(), "front", 100, 100, 60, 60, "ffffffff");
}
} // namespace

TEST_F (UiBuilderTest, elementsGetTheirPathsAndGoUnderTheirEnclosingElement)
{
    build (writeLayout);

    // The order is a depth-first walk: each element comes before its children, and WIDTH comes
    // before plugin's next child, hidden.
    EXPECT_EQ (builtPaths(), juce::StringArray ({ "plugin", "plugin/STEREO ADJUST", "plugin/STEREO ADJUST/WIDTH",
                                                  "plugin/hidden", "plugin/front" }));

    auto* plugin = componentOf ("plugin");
    ASSERT_NE (plugin, nullptr);
    // Only the top element goes under the fixture's parent; every nested one goes under its
    // enclosing element's component.
    EXPECT_EQ (plugin->getParentComponent(), &parent);
    EXPECT_EQ (componentOf ("plugin/STEREO ADJUST")->getParentComponent(), plugin);
    EXPECT_EQ (componentOf ("plugin/STEREO ADJUST/WIDTH")->getParentComponent(), componentOf ("plugin/STEREO ADJUST"));

    // Later siblings in front of earlier ones.
    EXPECT_LT (plugin->getIndexOfChildComponent (componentOf ("plugin/STEREO ADJUST")),
               plugin->getIndexOfChildComponent (componentOf ("plugin/front")));

    // A hidden element is added, configured and left hidden.
    auto* hidden = widget ("plugin/hidden");
    EXPECT_EQ (hidden->getParentComponent(), plugin);
    // A configure count of 1 shows that hiding the element skips neither configure nor a second
    // pass.
    EXPECT_EQ (hidden->configureCount, 1);
    EXPECT_FALSE (hidden->isVisible());
    EXPECT_TRUE (componentOf ("plugin/front")->isVisible());

    // Relative bounds follow the parent.
    EXPECT_EQ (plugin->getBounds(), juce::Rectangle<int> (0, 0, 200, 200));
    // The resize happens after the build, so plugin's bounds expression must be evaluated again.
    // front's fixed numbers stay 100, 100, 60, 60.
    parent.setSize (300, 250);
    EXPECT_EQ (plugin->getBounds(), juce::Rectangle<int> (0, 0, 300, 250));
    EXPECT_EQ (componentOf ("plugin/front")->getBounds(), juce::Rectangle<int> (100, 100, 60, 60));
    // The fixture drains errors on construction, so an empty result means this layout logged
    // nothing while building.
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (UiBuilderTest, eachWidgetIsMadeConfiguredPlacedAndGivenItsValuesBeforeItsFirstNestedWidget)
{
    build (writeLayout);

    // "named" and "designer" on the value line: the common attributes ran before the callbacks.
    const RecordingWidget::Log expected {
        "make plugin",
        "configure plugin",
        "make plugin/STEREO ADJUST",
        "configure plugin/STEREO ADJUST",
        "make plugin/STEREO ADJUST/WIDTH",
        "configure plugin/STEREO ADJUST/WIDTH",
        "value plugin/STEREO ADJUST/WIDTH=0.25 named designer",
        "make plugin/hidden",
        "configure plugin/hidden",
        "make plugin/front",
        "configure plugin/front",
    };
    // WIDTH's value line comes right after its own configure and before "make plugin/hidden", so
    // attribute callbacks run per widget during the walk, not once after the whole tree is built.
    EXPECT_EQ (log, expected);
}

TEST_F (UiBuilderTest, aBoundAttributeFollowsTheStoreAfterTheBuild)
{
    build (writeLayout);
    // Clearing the build's lines leaves only what the later store write causes.
    log.clear();

    // The binding path is resolved against the harness root, and one write of 0.75 must give
    // exactly one callback, still with "named" and "designer".
    qvf::ValueTreeLocation (levelBinding, harness->root()).find().setProperty ("level", 0.75, nullptr);

    EXPECT_EQ (log, RecordingWidget::Log { "value plugin/STEREO ADJUST/WIDTH=0.75 named designer" });
}

TEST_F (UiBuilderTest, registeringANameTwiceKeepsTheSecondFactory)
{
    int made = 0;
    // This first factory returns nullptr. If it won, the builder would skip "twice" as broken and
    // builtPaths would be empty.
    qvf::registerXmlComponentType ("test_twice", [] (qvf::ObjConfig&) -> qvf::XmlComponentInterface*
                                   { return nullptr; });
    qvf::registerXmlComponentType ("test_twice", [this, &made] (qvf::ObjConfig& context) -> qvf::XmlComponentInterface*
                                   {
        ++made;
        return new RecordingWidget (context, log); });

    build ([] (qvf::Store& store)
           { UiDefinition (store.getDefinitionTree(), "twice", "test_twice", 0, 0, 10, 10); });

    // A count of 1 shows that the second factory, registered under the same name, built the widget
    // once.
    EXPECT_EQ (made, 1);
    EXPECT_EQ (builtPaths(), juce::StringArray ({ "twice" }));
    // An unknown name yields an empty factory function, which tests false.
    EXPECT_FALSE (qvf::findXmlComponentFactory ("test_never_registered"));
}

namespace
{
// Each case places an element called "broken" either at the top or under "first", and breaks it by
// its type or by what its factory returns.
struct BrokenCase
{
    const char* description;
    const char* type; // nullptr: no "type" at all
    bool nested;
};

// The rows cover an unregistered name, a missing type, an empty type, a factory that returns
// nothing, and a widget with no component. Each must give exactly one error naming the element's
// path and type.
const BrokenCase brokenCases[] = {
    { "unknown type at top level", "test_unknown", false },
    { "unknown type, nested", "test_unknown", true },
    { "no type", nullptr, true },
    { "empty type", "", false },
    { "factory gives nothing", "test_gives_nothing", true },
    { "widget without a component", "test_no_component", false },
};

/** A widget whose getComponent gives nothing. */
struct ComponentlessWidget : public qvf::XmlComponentInterface
{
    using XmlComponentInterface::XmlComponentInterface;
    // The factory does make an object, but with no component to add the builder must still treat
    // the element as broken.
    juce::Component* getComponent() override { return nullptr; }
    void configure() override {}
};
} // namespace

TEST_F (UiBuilderTest, brokenElementsAreSkippedWithTheirNestedElementsAndLogged)
{
    qvf::registerXmlComponentType ("test_gives_nothing", [] (qvf::ObjConfig&) -> qvf::XmlComponentInterface*
                                   { return nullptr; });
    qvf::registerXmlComponentType ("test_no_component", qvf::makeXmlComponent<ComponentlessWidget>);

    for (const auto& brokenCase : brokenCases)
    {
        SCOPED_TRACE (brokenCase.description);
        // Each case gets a fresh builder and a cleared log, so widgets from the previous case
        // cannot show up in builtPaths.
        builder = std::make_unique<qvf::UiBuilder>();
        log.clear();

        // first { [broken { brokenChild }] second }, [broken { brokenChild }], third
        build ([&brokenCase] (qvf::Store& store)
               {
            const auto top = store.getDefinitionTree();
            UiDefinition first (element (top, "first", 0, 0, 100, 100, "ff000000"));
            // The nested flag decides whether "broken" sits under "first" or at the top level
            // beside it.
            const auto brokenParent = brokenCase.nested ? first.getChildren() : top;

            // Every case starts from one valid constructor call; its type is then overwritten or
            // removed below.
            UiDefinition broken (brokenParent, "broken", "placeholder", 0, 0, 10, 10);
            if (brokenCase.type == nullptr)
                broken.getElement().removeProperty ("type", nullptr);
            else
                broken.getElement().setProperty ("type", brokenCase.type, nullptr);

            // brokenChild is itself a valid recording element. Its absence from builtPaths shows
            // that the whole subtree is skipped along with its broken parent.
            element (broken.getChildren(), "brokenChild", 0, 0, 5, 5, "ff000000");
            // "second" comes after "broken" inside "first", so in the nested cases a broken
            // sibling must not stop the later ones.
            element (first.getChildren(), "second", 0, 0, 50, 50, "ff000000");
            element (top, "third", 0, 0, 100, 100, "ff000000"); });

        EXPECT_EQ (builtPaths(), juce::StringArray ({ "first", "first/second", "third" }));
        EXPECT_EQ (componentOf ("first")->getParentComponent(), &parent);
        EXPECT_EQ (componentOf ("first/second")->getParentComponent(), componentOf ("first"));
        EXPECT_EQ (componentOf ("third")->getParentComponent(), &parent);

        // Errors are drained for each case, so the count of 1 belongs to this case alone.
        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u);
        const auto brokenPath = brokenCase.nested ? "first/broken" : "broken";
        EXPECT_TRUE (errors[0].message.contains ("\"" + juce::String (brokenPath) + "\"")) << errors[0].message;
        EXPECT_TRUE (errors[0].message.contains ("type \"" + juce::String (brokenCase.type) + "\"")) << errors[0].message;
    }
}

TEST_F (UiBuilderTest, theBuiltTreeRendersPlacedInZOrderWithTheHiddenWidgetLeftOut)
{
    build (writeLayout);
    const auto image = qvf::test::renderComponent (parent);

    struct Probe
    {
        int x, y;
        juce::uint32 colour;
        const char* what;
    };
    // WIDTH at (5, 5) inside STEREO ADJUST at (10, 10) covers 15..65, so (40, 40) is inside WIDTH
    // while (12, 12) is blue only. (140, 20) lies within hidden's 120..170 × 0..50. (180, 180)
    // lies past front's 160 edge.
    const Probe probes[] = {
        { 2, 2, 0xffff0000, "plugin fills the parent" },
        { 12, 12, 0xff0000ff, "STEREO ADJUST" },
        { 40, 40, 0xff00ff00, "WIDTH inside STEREO ADJUST, at its offset" },
        { 105, 105, 0xffffffff, "front lies over STEREO ADJUST" },
        { 140, 20, 0xffff0000, "the hidden widget shows nothing" },
        { 180, 180, 0xffff0000, "plugin past front" },
    };

    for (const auto& probe : probes)
        EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, probe.x, probe.y), juce::Colour (probe.colour)))
            << probe.what << ": " << qvf::test::pixelAt (image, probe.x, probe.y).toDisplayString (true);
}

TEST_F (UiBuilderTest, afterTheEditToggleTheOverlayOutlinesEachWidgetAndFillsUnderThePointer)
{
    build (writeLayout);
    // The toggle travels through the router that the fixture handed to the builder via its proxy,
    // and switches on the designer overlays.
    router.sendMessage ({ router.getMessageId (qvf::MessageNames::toggleEditGui), {} });

    const auto blue = juce::Colour (0xff0000ff);
    auto image = qvf::test::renderComponent (parent);

    // The outline runs along STEREO ADJUST's edge (10, 10 .. 110, 110), faint while the pointer is
    // elsewhere; the inside stays untouched.
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 10, 90),
                                          blue.overlaidWith (juce::Colour (qvf::ComponentDesigner::idleOutline))));
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 20, 90), blue));

    auto* designer = widget ("plugin/STEREO ADJUST")->getDesigner();
    ASSERT_NE (designer, nullptr);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // Calling mouseEnter on the designer directly stands in for the pointer arriving at (10, 80)
    // in the designer's coordinates.
    designer->mouseEnter (juce::MouseEvent (mouse, { 10.0f, 80.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, designer, designer,
                                            juce::Time::getCurrentTime(), { 10.0f, 80.0f }, juce::Time::getCurrentTime(), 0, false));
    image = qvf::test::renderComponent (parent);

    // Under the pointer, the edge pixel turns from the faint idle outline to solid white.
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 10, 90), juce::Colours::white));
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 20, 90),
                                          blue.overlaidWith (juce::Colour (qvf::ComponentDesigner::hoverFill))));
    // WIDTH lies over the overlay, which goes below the target's children.
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (image, 40, 40), juce::Colour (0xff00ff00)));
}
