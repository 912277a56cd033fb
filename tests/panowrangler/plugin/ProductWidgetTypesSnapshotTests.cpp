// One definition that places every product widget type, with the store values it binds, built
// through the registry and the tree builder and rendered: every element gets its widget, in its
// place, and each widget's area shows what that widget draws.
#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"
#include "panowrangler/ui/theme/PanoWranglerResources.h"

#include "panowrangler/plugin/PanoWranglerDefinition.h"
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/state/PanoWranglerParameters.h"
#include "panowrangler/ui/controls/PanoWrangler3DButton.h"
#include "panowrangler/ui/controls/PanoWranglerImageButton.h"
#include "panowrangler/ui/displays/BlurBar.h"
#include "panowrangler/ui/displays/MeterPeakValue.h"
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"
#include "panowrangler/ui/panels/BassBypassPanel.h"
#include "panowrangler/ui/panels/OutputPanel.h"
#include "panowrangler/ui/panels/PanoWranglerBackground.h"
#include "panowrangler/ui/panels/PanoWranglerChannel.h"
#include "panowrangler/ui/panels/XmlBottomBar.h"
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"
#include "panowrangler/ui/panels/lfo/PanoWranglerLfoPanel.h"
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

#include "corelib/qvf_plugin/common/BuiltWidgets.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/resources/EmbeddedResource.h"
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include "panowrangler/plugin/ProductEditorHome.h"
#include "panowrangler/plugin/ProductWidgetContext.h"
#include "support/ComponentSnapshot.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using qvf::PluginParameterDatabase;
using qvf::UiDefinition;
using qvf::test::coloursMatch;
using qvf::test::pixelAt;

// The button's area below is 254 × 58, twice each 127 × 29 state. The probe pairs its pixel (127,
// 10) with the off picture's pixel (63, 5), half in each direction, and a tolerance of 8 leaves
// room for the scaling.
constexpr const char* switchPicture = PanoWranglerResourceNames::tabBassBypass; // 127 x 58, two states

// Writes each pair into the element's gui tree with no undo. A later pair with the same name
// overwrites an earlier one.
void setGui (UiDefinition& element, std::initializer_list<std::pair<juce::Identifier, juce::var>> settings)
{
    for (const auto& [name, value] : settings)
        element.getGui().setProperty (name, value, nullptr);
}

/** An attribute bound to the store value of the same name under "/current/<node>", with its
    default and, for a knob, its range. */
struct Binding
{
    // Used twice: as the definition attribute that gets bound, and as the property name inside the
    // brackets of the store path.
    const char* attribute;
    // Given to defineBinding. The store only takes it as a value when setDefaultAttributeValues
    // runs at the end of writeEveryProductType.
    juce::var defaultValue;
    // A range is written only when minimum is below maximum. Leaving both at zero, as for switches
    // and selections, binds with no min, max or skew.
    double minimum = 0.0, maximum = 0.0;
};

// Builds each store path from Current::path, the node and the attribute. For example, node "fx"
// and attribute A give Current::path + "/fx[A]", so all of a panel's values sit on one node.
void bindAll (UiDefinition& element, const juce::String& node, std::initializer_list<Binding> bindings)
{
    for (const auto& binding : bindings)
    {
        PluginParameterDatabase::defineBinding (element, binding.attribute,
                                                qvf::Current::path + "/" + node + "[" + binding.attribute + "]", binding.defaultValue);

        // Only knob-like values get a range. Equal or inverted ends skip it.
        if (binding.minimum < binding.maximum)
        {
            auto attribute = element.getAttributesTree (binding.attribute);
            attribute.setProperty (qvf::DefinitionIds::min, binding.minimum, nullptr);
            attribute.setProperty (qvf::DefinitionIds::max, binding.maximum, nullptr);
            // Every range here gets the same skew, so ranges differ only in their ends.
            attribute.setProperty (qvf::DefinitionIds::skew, 1.0, nullptr);
        }
    }
}

/** Replaces the store's definition with every product type once (the display holding its scopes
    as in the product's layout, the container holding a panel), side by side on a canvas of
    900 × 800, each bound to store values the way the product binds its own; the store then
    takes the bound values' defaults as it does for the product's own definition. */
void writeEveryProductType (qvf::Store& store)
{
    auto top = store.getDefinitionTree();
    // Clearing the tree drops the product's own layout, so the builder sees only the elements
    // written below.
    top.removeAllChildren (nullptr);

    // Three columns at x = 0, 300 and 600 to 800. The lowest element ends at y 790, inside the 900
    // × 800 canvas.
    UiDefinition topBar (top, "TOPLINE", "PanoWranglerTopBar", 0.0f, 0.0f, 285.0f, 46.0f);
    UiDefinition bottomBar (top, "BOTTOMLINE", "PanoWranglerMiniBottomBar", 0.0f, 50.0f, 285.0f, 46.0f);
    UiDefinition background (top, "plugin", "PanoWranglerBackground", 0.0f, 100.0f, 285.0f, 430.0f);

    using Fx = PanoWranglerFxPanel;
    UiDefinition fx (top, "FX", "PanoWranglerFxPanel", 0.0f, 540.0f, 285.0f, 250.0f);
    // Selection, enable, swap and warm have no range. The others pair a default with their ends,
    // e.g. a delay of 0.0 within −40 to 40.
    bindAll (fx, "fx", { { Fx::selectionAttribute, 0 }, { Fx::enableAttribute, 1.0 }, { Fx::mixAttribute, 0.5, 0.0, 1.0 }, { Fx::detuneAttribute, 10.0, 0.0, 50.0 }, { Fx::timingAttribute, 50.0, 0.0, 100.0 }, { Fx::delayAttribute, 0.0, -40.0, 40.0 }, { Fx::sizeAttribute, 0.5, 0.0, 1.0 }, { Fx::splitAttribute, 0.0, -1.0, 1.0 }, { Fx::swapAttribute, 0.0 }, { Fx::warmAttribute, 0.0 } });

    UiDefinition display (top, "METER", "pano_wrangler_display", 300.0f, 0.0f, 285.0f, 285.0f);
    // Children of the display take coordinates local to it. The goniometer's (50, 80) lands at
    // (350, 80) on the canvas, as its probe's bounds expect.
    UiDefinition goniometer (display.getChildren(), "Goniometer", "PanoWranglerGoniometer", 50.0f, 80.0f, 185.0f, 100.0f);
    setGui (goniometer, { { "source", "output" } });
    UiDefinition input (display.getChildren(), "Input", "PanoWranglerMeter", 15.0f, 20.0f, 30.0f, 225.0f);
    setGui (input, { { "stream", "input" } });
    UiDefinition phaseMeter (display.getChildren(), "Phasemeter", "phasemeter", 50.0f, 234.0f, 185.0f, 10.0f);
    setGui (phaseMeter, { { "source", "output" } });

    UiDefinition routing (top, "Input Routing", "PanoWranglerInputRouting", 300.0f, 290.0f, 285.0f, 145.0f);
    // Uses the product's own binding routine, so the routing widget binds exactly as in the
    // product.
    PanoWranglerDefinition::bindInputRouting (routing);

    using Lfo = PanoWranglerLfoPanel;
    UiDefinition lfo (top, "LFO", "PanoWranglerLfoPanel", 300.0f, 440.0f, 285.0f, 250.0f);
    bindAll (lfo, "lfo", { { Lfo::shapeAttribute, 0 }, { Lfo::syncAttribute, 0.0 }, { Lfo::enabledAttribute, 1.0 }, { Lfo::rateFreeAttribute, 1.0, 0.01, 20.0 }, { Lfo::rateSyncAttribute, 12.0, 0.0, 24.0 }, { Lfo::phaseAttribute, 0.0, 0.0, 1.0 }, { Lfo::amountAttribute, 0.0, -1.0, 1.0 } });

    UiDefinition panel (top, "PANEL", "pwpanel", 600.0f, 0.0f, 60.0f, 40.0f);
    setGui (panel, { { "container_only", true } });

    UiDefinition knob (top, "WIDTH", "PanoWranglerKnob", 600.0f, 50.0f, 90.0f, 90.0f);
    // Defined as a real parameter rather than a store binding, with range 0 to 3 and default 1.
    PluginParameterDatabase::defineParameter (knob, PanoWranglerParameters::widthParameter, qvf::XmlComponentInterface::valueAttribute,
                                              "Stereo Width", 0.0f, 3.0f, 1.0f);
    // The colour is stored as an ARGB int. The probe then looks for steelblue inside the knob with
    // a tolerance of 3.
    setGui (knob, { { "colour", (int) juce::Colours::steelblue.getARGB() }, { "label", "WIDTH" }, { "midpointHackForWidth", true } });

    UiDefinition button3D (top, "SYNC", "XciPanoWrangler3DButton", 700.0f, 50.0f, 100.0f, 40.0f);
    // Bound to the "raised" node with value 1.0. The button's probes expect its default colour at
    // (4, 4) and its ink colour at the corner.
    bindAll (button3D, "raised", { { qvf::XmlComponentInterface::valueAttribute, 1.0 } });

    UiDefinition imageButton (top, "SWITCH", "PanoWranglerImageButton", 600.0f, 150.0f, 254.0f, 58.0f);
    setGui (imageButton, { { "image_name", switchPicture } });
    bindAll (imageButton, "picture", { { qvf::XmlComponentInterface::valueAttribute, 0.0 } });

    UiDefinition container (top, "CONTAINER", "PanoWranglerContainer", 600.0f, 220.0f, 120.0f, 60.0f);
    // Local to the container, so (10, 10) inside (600, 220) gives the canvas bounds (610, 230, 40,
    // 40) that the probe checks.
    UiDefinition inner (container.getChildren(), "INNER", "pwpanel", 10.0f, 10.0f, 40.0f, 40.0f);
    setGui (inner, { { "container_only", true } });

    UiDefinition output (top, "OUTPUT", "OutputPanel", 600.0f, 290.0f, 200.0f, 30.0f);

    UiDefinition bass (top, "BASS", "BassBypassPanel", 600.0f, 330.0f, 120.0f, 60.0f);
    bindAll (bass, "bass", { { BassBypassPanel::gainAttribute, 1.0, 0.0, 2.0 } });

    // Gives each bound store value its default, so every widget reads a value when it is built.
    store.setDefaultAttributeValues (top);
}

/** Where a widget stands on the canvas, and a colour it draws in an area of it (in
    the widget's own coordinates; a single pixel, or a run of text in which some fully covered
    pixel shows the text colour). */
struct Probe
{
    // A name, or a parent and child joined by "/", as built->find expects.
    const char* path;
    const char* type;
    // Canvas coordinates, compared with the widget's bounds mapped into the canvas.
    juce::Rectangle<int> bounds;
    juce::Rectangle<int> area;
    juce::Colour colour;
    // Passed as is to coloursMatch. Zero is used where the colour is drawn flat.
    int tolerance;
};

// A single-pixel area for probes that need only one pixel.
juce::Rectangle<int> at (int x, int y)
{
    return { x, y, 1, 1 };
}

/** The image button's off picture: the upper half of its embedded two-state picture. */
juce::Image switchOffPicture()
{
    // Index 0 is the off state. The binding's default of 0.0 leaves the button off when the
    // snapshot is taken.
    return PanoWranglerImageButton::splitStates (qvf::decodeEmbeddedImage (qvf::getEmbeddedResource (switchPicture)))[0];
}

// One widget may have several probes. For example, the FX text probe's area {15, 90, 60, 20} is
// moved by the bounds' (0, 540) to scan (15, 630, 60, 20) in the image.
std::vector<Probe> probes (const juce::Image& offPicture)
{
    const juce::Colour black (0xff000000);

    return {
        { "TOPLINE", "PanoWranglerTopBar", { 0, 0, 285, 46 }, at (0, 10), XmlTopBar::fillColour, 2 },
        { "BOTTOMLINE", "PanoWranglerMiniBottomBar", { 0, 50, 285, 46 }, at (10, 0), black, 0 },
        { "BOTTOMLINE", "PanoWranglerMiniBottomBar", { 0, 50, 285, 46 }, at (10, 1), XmlBottomBar::gradientTop, 2 },
        { "plugin", "PanoWranglerBackground", { 0, 100, 285, 430 }, at (0, 200), black, 0 },
        { "plugin", "PanoWranglerBackground", { 0, 100, 285, 430 }, at (100, 20), PanoWranglerBackground::gradientTop, 2 },
        { "FX", "PanoWranglerFxPanel", { 0, 540, 285, 250 }, at (15, 50), juce::Colour (PanoWranglerFxPanel::captionColour), 0 },
        { "FX", "PanoWranglerFxPanel", { 0, 540, 285, 250 }, at (100, 249), black, 0 },
        { "FX", "PanoWranglerFxPanel", { 0, 540, 285, 250 }, { 15, 90, 60, 20 }, juce::Colour (PanoWranglerFxPanel::captionColour), 8 },
        { "METER", "pano_wrangler_display", { 300, 0, 285, 285 }, at (5, 5), XciPanoWranglerDisplay::gradientStart, 2 },
        { "METER/Goniometer", "PanoWranglerGoniometer", { 350, 80, 185, 100 }, at (92, 10), XciPanoWranglerGoniometer::gridColour, 2 },
        { "METER/Input", "PanoWranglerMeter", { 315, 20, 30, 225 }, { 0, 0, 30, 20 }, MeterPeakValue::textColour, 16 }, // thin glyphs on the display's dark ground
        { "METER/Phasemeter", "phasemeter", { 350, 234, 185, 10 }, at (2, 5), BlurBar<LeftToRight>::backgroundColour, 2 },
        { "Input Routing", "PanoWranglerInputRouting", { 300, 290, 285, 145 }, at (82, 53), juce::Colour (PanoWranglerChannel::leftOnColour), 0 },
        { "LFO", "PanoWranglerLfoPanel", { 300, 440, 285, 250 }, at (41, 109), juce::Colour (PanoWranglerLfoPanel::LfoPositionIndicator::groundColour), 0 },
        { "PANEL", "pwpanel", { 600, 0, 60, 40 }, at (30, 20), black, 0 },
        { "WIDTH", "PanoWranglerKnob", { 600, 50, 90, 90 }, at (45, 35), juce::Colours::white, 0 },
        { "WIDTH", "PanoWranglerKnob", { 600, 50, 90, 90 }, at (40, 45), juce::Colours::steelblue, 3 },
        { "SYNC", "XciPanoWrangler3DButton", { 700, 50, 100, 40 }, at (4, 4), juce::Colour (PanoWrangler3DButton::defaultColour), 0 },
        { "SYNC", "XciPanoWrangler3DButton", { 700, 50, 100, 40 }, at (0, 0), juce::Colour (PanoWrangler3DButton::inkColour), 0 },
        { "SWITCH", "PanoWranglerImageButton", { 600, 150, 254, 58 }, at (127, 10), offPicture.getPixelAt (63, 5), 8 },
        { "CONTAINER", "PanoWranglerContainer", { 600, 220, 120, 60 }, at (100, 50), juce::Colours::transparentBlack, 0 },
        { "CONTAINER/INNER", "pwpanel", { 610, 230, 40, 40 }, at (20, 20), black, 0 },
        { "OUTPUT", "OutputPanel", { 600, 290, 200, 30 }, at (150, 29), black, 0 },
        { "OUTPUT", "OutputPanel", { 600, 290, 200, 30 }, { 10, 8, 100, 14 }, OutputPanel::captionColour, 8 },
        { "BASS", "BassBypassPanel", { 600, 330, 120, 60 }, { 10, 16, 100, 28 }, juce::Colour (BassBypassPanel::captionColour), 8 },
    };
}

// Scans the area row by row and stops at the first matching pixel. An empty area checks nothing
// and returns false.
bool showsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursMatch (pixelAt (image, x, y), colour, tolerance))
                return true;

    return false;
}

TEST (ProductWidgetTypesSnapshotTest, aDefinitionOfEveryProductTypeBuildsAndDrawsEachWidgetInItsPlace)
{
    // Registering first lets the builder know every product type. An unknown type would turn up
    // later as a pending error.
    registerPanoWranglerWidgetTypes();

    // The instance's own context, as its editor gives it to every widget.
    qvf::test::ProductEditorHome home;
    PanowranglerAudioProcessor processor;
    // Discards errors raised while the processor was being constructed, so the loop below counts
    // only those from writing and building.
    qvf::test::takePendingErrors();
    writeEveryProductType (processor.store);
    qvf::test::ProductWidgetContext context (processor);

    // Builds every element of the rewritten definition under one parent of 900 × 800, which
    // becomes the canvas that gets rendered.
    auto built = std::make_unique<qvf::test::BuiltWidgets> (processor.store, context.config, juce::Rectangle<int> (900, 800));
    auto& canvas = built->getParent();

    // Nothing was skipped or refused: no unknown type, no binding that did not bind.
    for (const auto& error : qvf::test::takePendingErrors())
        ADD_FAILURE() << error.message;

    // A set holds each type once, so the check below proves that each registered type was built at
    // least once. "pwpanel" is placed twice and still counts once.
    std::set<juce::String> typesBuilt;

    for (auto* widget : built->getComponents())
        typesBuilt.insert (widget->getConfig().element[qvf::DefinitionIds::type].toString());

    for (const auto& row : getPanoWranglerWidgetTypes())
        EXPECT_EQ (typesBuilt.count (row.typeName), 1u) << row.typeName;

    // Rendered once for all probes, with the image's pixels in canvas coordinates.
    const auto image = qvf::test::renderComponent (canvas);

    const auto offPicture = switchOffPicture();
    // Without a decoded picture the switch probe's colour would mean nothing, so the test stops
    // here.
    ASSERT_TRUE (offPicture.isValid());

    for (const auto& probe : probes (offPicture))
    {
        SCOPED_TRACE (juce::String (probe.path) + " (" + probe.type + ")");
        // A missing widget fails only its own probe; the loop then goes on to the rest.
        auto* found = built->find (probe.path);

        if (found == nullptr)
        {
            ADD_FAILURE() << "no widget was built";
            continue;
        }

        EXPECT_EQ (found->getConfig().element[qvf::DefinitionIds::type].toString(), probe.type);

        auto* component = found->getComponent();
        ASSERT_NE (component, nullptr);
        EXPECT_TRUE (component->isVisible());
        // Maps the component's bounds into canvas coordinates, so nested widgets are compared in
        // the same frame as top-level ones.
        EXPECT_EQ (canvas.getLocalArea (component, component->getLocalBounds()), probe.bounds);

        // Moves the widget-local area into image coordinates by the widget's canvas position.
        const auto area = probe.area + probe.bounds.getPosition();
        // On a miss, the message gives the area's first pixel, which helps to see what was drawn
        // there instead.
        EXPECT_TRUE (showsColour (image, area, probe.colour, probe.tolerance))
            << "expected " << probe.colour.toString() << " in " << area.toString() << ", first pixel "
            << pixelAt (image, area.getX(), area.getY()).toString();
    }

    // Destroys the widgets at this point, while the context, processor and home they were built
    // from still exist.
    built.reset();
}
} // namespace
