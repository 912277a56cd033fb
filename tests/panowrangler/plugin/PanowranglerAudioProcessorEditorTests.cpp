// The product editor made in-process from a product processor: the widget tree it builds, its
// scaling, and widgets rebuilt through the layout designer's path.
#include "panowrangler/plugin/ProductEditorFixture.h"

#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"
#include "panowrangler/ui/theme/EasyLabel.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/windows/manager/View.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

/** Every component of a type under root, in tree order. */
template <typename Type>
juce::Array<Type*> findAll (juce::Component& root)
{
    juce::Array<Type*> found;

    if (auto* match = dynamic_cast<Type*> (&root))
        found.add (match);

    for (auto* child : root.getChildren())
        found.addArray (findAll<Type> (*child));

    return found;
}

using ProductEditor = qvf::test::ProductEditorFixture;

TEST_F (ProductEditor, theEditorBuildsTheProductLayoutAtItsDesignSize)
{
    auto& e = open();
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (e.getWidth(), 285);
    EXPECT_EQ (e.getHeight(), 522);

    auto& content = e.getHoldingComponent();
    const auto knobs = findAll<XciKnobPanoWrangler> (content);
    ASSERT_EQ (knobs.size(), 3);
    EXPECT_EQ (findAll<XciPanoWranglerDisplay> (content).size(), 1);
    EXPECT_EQ (findAll<XmlMeterFlexMultiChannel> (content).size(), 2);

    // Each knob has its caption, and the three sit side by side 40 below the display.
    EXPECT_EQ (findAll<EasyLabel> (content).size(), 3);

    for (auto* knob : knobs)
    {
        EXPECT_EQ (content.getLocalArea (knob, knob->getLocalBounds()).getY(), 46 + 285 + 40);
        EXPECT_EQ (knob->getWidth(), 90);
    }
}

TEST_F (ProductEditor, theWidgetTreeStaysAtTheDesignSizeAndIsScaledToTheWindow)
{
    auto& e = open();
    auto& content = e.getHoldingComponent();

    e.setSize (427, 782);
    EXPECT_EQ (content.getWidth(), 285);
    EXPECT_EQ (content.getHeight(), 522);
    EXPECT_FLOAT_EQ (content.getTransform().mat00, 427.0f / 285.0f);
    EXPECT_FLOAT_EQ (content.getTransform().mat11, 427.0f / 285.0f);
    EXPECT_EQ (content.getTransform().mat02, 0.0f);

    // The constrainer the host asks keeps the limits and the aspect.
    ASSERT_NE (e.getConstrainer(), nullptr);
    auto bounds = juce::Rectangle<int> (0, 0, 600, 1099);
    e.getConstrainer()->checkBounds (bounds, e.getBounds(), {}, false, false, true, true);
    EXPECT_EQ (bounds.getWidth(), 427);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 285.0 / 522.0, 0.005);
    EXPECT_TRUE (e.isResizable());
}

TEST_F (ProductEditor, everyWidgetRebuiltTwiceThroughItsGuiKeepsTheEditorWhole)
{
    auto& e = open();
    const auto& widgets = e.getUiBuilder().getComponents();
    ASSERT_GT (widgets.size(), 10);

    auto& content = e.getHoldingComponent();
    std::vector<juce::Component::SafePointer<EasyLabel>> captionsBefore;

    for (auto* caption : findAll<EasyLabel> (content))
        captionsBefore.emplace_back (caption);

    // What the layout designer does on each edit: a change of the element's "gui" settings.
    for (int round = 1; round <= 2; ++round)
        for (auto* widget : widgets)
            widget->getDefinition().getGui().setProperty ("designer_edit", round, nullptr);

    qvf::test::pumpMessages (100);

    // The knobs made new captions, which replaced the old ones: still exactly one per knob. The
    // knob still shows its default straight up.
    EXPECT_EQ (findAll<EasyLabel> (content).size(), 3);

    for (const auto& caption : captionsBefore)
        EXPECT_EQ (caption.getComponent(), nullptr);

    const auto knobs = findAll<XciKnobPanoWrangler> (content);
    ASSERT_EQ (knobs.size(), 3);
    const auto image = renderComponent (*knobs[0]);
    EXPECT_EQ (pixelAt (image, 45, 35), juce::Colours::white);

    // The meters still take the input stream.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.5f), buffer.setSample (1, i, 0.5f);

    processor->processBlock (buffer, midi);
    const auto meters = findAll<XmlMeterFlexMultiChannel> (content);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return meters[0]->getNumBars() == 2; }));
}

TEST_F (ProductEditor, theManageMessageShowsThePresetManagerOverTheWholeEditor)
{
    auto& e = open();
    const auto managers = findAll<qvf::XciConfigurationManagerView> (e.getHoldingComponent());
    ASSERT_EQ (managers.size(), 1);
    auto& window = managers[0]->getWindow();
    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (window.getBounds(), e.getHoldingComponent().getLocalBounds());

    // What the preset menu's "Manage..." sends.
    auto& proxy = e.getRouterProxy();
    proxy.sendMessage ({ proxy.getRouter().getMessageId (qvf::MessageNames::openPresetManager), "plugin_presets" });

    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.title, "Plugin Presets");
    ASSERT_NE (managers[0]->getView(), nullptr);
    EXPECT_FALSE (managers[0]->getView()->getBounds().isEmpty());
}

/** Whether a person sees the component in the editor and can click it: some of it lies inside
    every parent up to the editor, and a click in the middle of that part lands on it or on a
    child of it. */
bool isInPlainView (juce::Component& editor, juce::Component& component)
{
    if (! component.isShowing())
        return false;

    auto area = editor.getLocalArea (&component, component.getLocalBounds());

    for (auto* parent = component.getParentComponent(); parent != nullptr && parent != editor.getParentComponent();
         parent = parent->getParentComponent())
        area = area.getIntersection (editor.getLocalArea (parent, parent->getLocalBounds()));

    if (area.isEmpty())
        return false;

    auto* hit = editor.getComponentAt (area.getCentre());
    return hit == &component || component.isParentOf (hit);
}

/** Every component the editor's keys can reach: those Tab moves among, and those a click on any
    component that takes no focus hands it to. */
juce::Array<juce::Component*> reachableByTheKeys (juce::Component& editor)
{
    juce::Array<juce::Component*> reachable;
    const auto traverser = editor.createKeyboardFocusTraverser();

    for (auto* c : traverser->getAllComponents (&editor))
        reachable.addIfNotAlreadyThere (c);

    for (auto* c : findAll<juce::Component> (editor))
        if (! c->getWantsKeyboardFocus())
            if (auto* handed = traverser->getDefaultComponent (c))
                reachable.addIfNotAlreadyThere (handed);

    return reachable;
}

// The keys reach only what a person sees: the input-routing panel is built with no width, and Tab
// and a click on the panels once gave its switches the focus, where Return toggled them.
TEST_F (ProductEditor, everyComponentTheKeysCanReachIsOneAPersonSeesAtEverySizeAndOverThePresetManager)
{
    auto& e = open();
    e.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    e.setVisible (true);

    const auto checkReachable = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const auto reachable = reachableByTheKeys (e);
        EXPECT_FALSE (reachable.isEmpty());

        for (auto* c : reachable)
        {
            EXPECT_TRUE (isInPlainView (e, *c)) << typeid (*c).name() << " " << e.getLocalArea (c, c->getLocalBounds()).toString();
            EXPECT_EQ (dynamic_cast<juce::Button*> (c), nullptr) << typeid (*c).name() << ": no button of the editor draws its focus";
        }
    };

    checkReachable ("at the design size");
    e.setSize (427, 782);
    checkReachable ("at the widest size");

    auto& proxy = e.getRouterProxy();
    proxy.sendMessage ({ proxy.getRouter().getMessageId (qvf::MessageNames::openPresetManager), "plugin_presets" });
    checkReachable ("over the preset manager");

    e.removeFromDesktop();
}
} // namespace
