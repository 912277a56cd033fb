// What every widget shares: the common attributes, and the rebuild on every change of its "gui"
// node, with or without a parent.
#include "RecordingWidget.h"

#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"

#include <gtest/gtest.h>

using qvf::UiDefinition;
using qvf::test::RecordingWidget;

namespace
{
/** One widget over an element of a small store tree ("current" and "definition"), under a
    100 × 100 parent beside an earlier sibling. */
struct WidgetFixture : public ::testing::Test
{
    // make performs, by hand, the per-widget steps the builder runs: construct, add to the parent,
    // configure, apply the common attributes, run the attribute callbacks. It then clears the log,
    // so each test sees only what its later writes cause.
    void make (const std::function<void (juce::ValueTree& gui)>& writeGui, bool withParent = true)
    {
        UiDefinition written (definition, "elem", "test_recording");
        auto gui = written.getGui();
        writeGui (gui);

        qvf::ObjConfig config;
        config.routerProxy = &proxy;
        config.element = written.getElement();
        config.path = "elem";
        widget = std::make_unique<RecordingWidget> (config, log);

        if (withParent)
        {
            // The sibling is added first, so the widget sits at index 1. The reconfigure test
            // moves it to index 0 and expects it back at 1.
            parent.addAndMakeVisible (sibling);
            // The widget is added without being shown. Visibility comes only from
            // applyCommonAttributes, whose "visible" defaults to true.
            parent.addChildComponent (widget.get());
        }

        widget->configure();
        widget->applyCommonAttributes (*widget);
        widget->getDefinition().runAttributeCallbacks();
        log.clear();
    }

    // Writes go through the widget's own definition, so they land on the gui node the widget
    // reacts to.
    juce::ValueTree gui() const { return widget->getDefinition().getGui(); }

    juce::ValueTree store { "store" }, current { "current" }, definition { "definition" };
    juce::Component parent, sibling;
    qvf::MessageRouter router;
    qvf::MessageRouterProxy proxy { router };
    RecordingWidget::Log log;
    std::unique_ptr<RecordingWidget> widget;

    // SetUp places current and definition under store, the layout that the "/current/test[level]"
    // binding in the last test reads through.
    void SetUp() override
    {
        store.appendChild (current, nullptr);
        store.appendChild (definition, nullptr);
        parent.setSize (100, 100);
    }
};

using XmlComponentInterfaceTest = WidgetFixture;

struct CommonAttributesCase
{
    const char* description;
    std::vector<std::pair<const char*, juce::var>> gui;
    juce::Rectangle<int> bounds;
    bool visible;
};
} // namespace

TEST_F (XmlComponentInterfaceTest, commonAttributesAreAppliedFromGuiAndTheElement)
{
    // Missing numbers read as 0, as "x alone" gives 12, 0, 0, 0. Fractions truncate, so 20.9 gives
    // 20. In bounds the third and fourth terms are right and bottom edges: with a 100-wide parent,
    // 100 − 10 gives w 90, and 100 − 5 − 20 gives h 75.
    const CommonAttributesCase cases[] = {
        { "x with bounds: bounds ignored", { { "x", 5 }, { "y", 6 }, { "w", 7 }, { "h", 8 }, { "bounds", "0, 0, parent.width, parent.height" } }, { 5, 6, 7, 8 }, true },
        { "x alone", { { "x", 12 } }, { 12, 0, 0, 0 }, true },
        { "12.7 truncates", { { "x", 12.7 }, { "y", 3.2 }, { "w", 20.9 }, { "h", 10.0 } }, { 12, 3, 20, 10 }, true },
        { "bounds relative to the parent", { { "bounds", "10, 20, parent.width, parent.height - 5" } }, { 10, 20, 90, 75 }, true },
        { "no visible: shown", { { "x", 1 }, { "y", 1 }, { "w", 1 }, { "h", 1 } }, { 1, 1, 1, 1 }, true },
        { "visible false: hidden", { { "x", 1 }, { "y", 1 }, { "w", 1 }, { "h", 1 }, { "visible", false } }, { 1, 1, 1, 1 }, false },
        { "gui name unlike the element's", { { "name", "Shown" }, { "x", 2 }, { "y", 2 }, { "w", 2 }, { "h", 2 } }, { 2, 2, 2, 2 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Clearing the definition leaves each case a single "elem" element, not one more per loop.
        definition.removeAllChildren (nullptr);
        make ([&c] (juce::ValueTree& g)
              {
            g.removeProperty ("x", nullptr); // as written by the authoring constructor: name and id only
            for (const auto& [name, value] : c.gui)
                g.setProperty (name, value, nullptr); });

        EXPECT_EQ (widget->getBounds(), c.bounds);
        EXPECT_EQ (widget->isVisible(), c.visible);
        // The name and ID come from the element, not from gui "name", as the "Shown" case checks.
        EXPECT_EQ (widget->getName(), "elem");
        EXPECT_EQ (widget->getComponentID(), "elem");
        EXPECT_TRUE (widget->isEnabled());
        ASSERT_NE (widget->getDesigner(), nullptr);
        EXPECT_EQ (widget->getDesigner()->getName(), "elem-designer");
        widget.reset();
    }
}

TEST_F (XmlComponentInterfaceTest, declaresVisibleEnabledAndNameWithTheirDefaults)
{
    make ([] (juce::ValueTree&) {});
    const auto& declarations = widget->getDefinition().getDeclarations();

    // at throws for a missing declaration, so an undeclared attribute fails the test rather than
    // passing quietly.
    EXPECT_EQ (declarations.at ("visible").defaultValue, juce::var (true));
    EXPECT_EQ (declarations.at ("enabled").defaultValue, juce::var (true));
    EXPECT_EQ (declarations.at ("name").defaultValue, juce::var ("Unnamed"));
    EXPECT_EQ (declarations.at ("visible").description, "Is component visible");
}

TEST_F (XmlComponentInterfaceTest, writingVisibleFalseHidesAtOnceAndEnabledFalseDisables)
{
    make ([] (juce::ValueTree&) {});
    ASSERT_TRUE (widget->isVisible());

    gui().setProperty ("visible", false, nullptr);
    EXPECT_FALSE (widget->isVisible());

    gui().setProperty ("enabled", false, nullptr);
    EXPECT_FALSE (widget->isEnabled());
}

TEST_F (XmlComponentInterfaceTest, anyGuiWriteReconfiguresOnceReaddsInFrontAndReplacesTheDesigner)
{
    make ([] (juce::ValueTree&) {});
    // toBack puts the widget behind the sibling, so a later index of 1 can only come from the
    // widget being re-added.
    widget->toBack();
    ASSERT_EQ (parent.getIndexOfChildComponent (widget.get()), 0);

    auto* oldDesigner = widget->getDesigner();
    const auto configures = widget->configureCount;

    // "tooltip" is none of the declared common attributes, yet any write to gui triggers the
    // rebuild.
    gui().setProperty ("tooltip", "a tip", nullptr);

    EXPECT_EQ (widget->configureCount, configures + 1);
    EXPECT_EQ (widget->getParentComponent(), &parent);
    EXPECT_EQ (parent.getIndexOfChildComponent (widget.get()), 1);
    EXPECT_NE (widget->getDesigner(), oldDesigner);
    // The replacement designer starts out not editing.
    EXPECT_FALSE (widget->getDesigner()->isEditing());
    EXPECT_EQ (log, RecordingWidget::Log { "configure elem" });
}

TEST_F (XmlComponentInterfaceTest, aGuiWriteOnAWidgetWithoutParentConfiguresAndRunsCallbacksWithoutReadding)
{
    make ([] (juce::ValueTree&) {}, false);

    // Bind "value" to a store property, then write gui.
    widget->getDefinition().getAttributes().getOrCreateChildWithName ("value", nullptr).setProperty ("binding", "/current/test[level]", nullptr);
    current.getOrCreateChildWithName ("test", nullptr).setProperty ("level", 0.5, nullptr);
    const auto kept = widget->getDefinition().bindAttribute ("value", [this] (const juce::var& v)
                                                             { log.push_back ("bound " + v.toString()); });
    auto* oldDesigner = widget->getDesigner();

    gui().setProperty ("visible", false, nullptr);

    EXPECT_EQ (widget->getParentComponent(), nullptr);
    EXPECT_FALSE (widget->isVisible());
    EXPECT_NE (widget->getDesigner(), oldDesigner);
    // With no parent, the rebuild still configures and runs the callbacks, which receive the
    // store's 0.5, and the parent stays null.
    EXPECT_EQ (log, (RecordingWidget::Log { "configure elem", "bound 0.5" }));
}
