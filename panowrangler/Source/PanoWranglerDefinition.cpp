/*
 * Builds the plug-in's interface definition in the store's definition tree as a 285-wide column: a
 * 46-high top bar, a 430-high plugin area from y 46 and a 46-high bottom bar from y 476, then a
 * preset saver, a preset manager and an about window, the last two hidden. Inside the plugin area
 * the display takes the top 285 square and the stereo-adjust panel the 145 below it. The
 * zero-width input-routing panel sits in the same place, so its bindings are made without it
 * showing. Widget settings are written onto each element's "gui" through setGui.
 */
#include "PanoWranglerDefinition.h"

#include "PanoWranglerIdentity.h"
#include "PanoWranglerStoreIds.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>

namespace
{
using qvf::UiDefinition;
namespace ids = PanoWranglerStoreIds;

// Widget settings on "gui" that the product's widgets read.
const juce::Identifier topLineOnly { "top_line_only" };
const juce::Identifier containerOnly { "container_only" };
const juce::Identifier colour { "colour" };
const juce::Identifier label { "label" };
const juce::Identifier leftLabel { "leftLabel" };
const juce::Identifier rightLabel { "rightLabel" };
const juce::Identifier midPointLabel { "midPointLabel" };
const juce::Identifier midpointHackForWidth { "midpointHackForWidth" };
const juce::Identifier midpoint { "midpoint" };
const juce::Identifier popupTextbox { "popup_textbox" };
const juce::Identifier source { "source" };
const juce::Identifier stream { "stream" };
const juce::Identifier text { "text" };

// Every knob passes this attribute name to defineParameter in addKnob, so all three host
// parameters attach to the same attribute on their own knob.
const juce::String knobAttribute { qvf::XmlComponentInterface::valueAttribute };

// Colours travel in the tree as ints holding ARGB.
juce::var toVar (juce::Colour c)
{
    // getARGB gives an unsigned value, so after the cast an opaque colour, whose alpha byte is
    // 0xFF, is stored as a negative int.
    return (int) c.getARGB();
}

// The index, display name, range and default of one host parameter, handed unchanged to
// defineParameter by addKnob.
struct HostParameter
{
    int index;
    const char* name;
    float minimum, maximum, defaultValue;
};

using GuiSettings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

// Written in the order given, as a reader of the tree sees them.
void setGui (UiDefinition& element, GuiSettings settings)
{
    for (const auto& [name, value] : settings)
        element.getGui().setProperty (name, value, nullptr);
}

// One of the three knobs of the stereo-adjust panel: each 90 square, 40 below the panel's top,
// with its host parameter defined before its settings are written.
void addKnob (UiDefinition& panel, const char* name, float x, const HostParameter& parameter, GuiSettings settings)
{
    // In the 145-high panel a knob spans 40 to 130; with x at 5, 97 and 190 the three knobs cover
    // 5 to 95, 97 to 187 and 190 to 280 of its 285 width without overlapping.
    UiDefinition knob (panel.getChildren(), name, "PanoWranglerKnob", x, 40.0f, 90.0f, 90.0f);
    qvf::PluginParameterDatabase::defineParameter (knob, parameter.index, knobAttribute, parameter.name,
                                                   parameter.minimum, parameter.maximum, parameter.defaultValue);
    setGui (knob, settings);
}

void addStereoAdjustPanel (UiDefinition& plugin)
{
    UiDefinition panel (plugin.getChildren(), "STEREO ADJUST", "panel", 0.0f, 285.0f, 285.0f, 145.0f);
    setGui (panel, { { topLineOnly, true }, { containerOnly, true } });

    const auto steelBlue = toVar (juce::Colours::steelblue);
    // The width knob gets a slightly turned hue so that it stands apart from pan and rotation,
    // which share plain steel blue.
    const auto widthColour = toVar (juce::Colours::steelblue.withRotatedHue (-0.05f));

    // Width runs from 0 to 3 with 1 as its default; pan and rotation run from -1 to 1 with 0 as
    // theirs, and only those two ask for a midpoint and a popup text box.
    addKnob (panel, "WIDTH", 97.0f, { PanoWranglerDefinition::widthParameter, "Stereo Width", 0.0f, 3.0f, 1.0f },
             { { colour, widthColour },
               { label, "WIDTH" },
               { leftLabel, "Mono" },
               { rightLabel, "Wide" },
               { midPointLabel, "Norm" },
               { midpointHackForWidth, true } });

    addKnob (panel, "PAN", 5.0f, { PanoWranglerDefinition::panParameter, "Stereo Pan", -1.0f, 1.0f, 0.0f },
             { { midpoint, true },
               { popupTextbox, true },
               { colour, steelBlue },
               { label, "PAN" },
               { leftLabel, "L" },
               { rightLabel, "R" },
               { midPointLabel, "C" } });

    addKnob (panel, "ROTATION", 190.0f, { PanoWranglerDefinition::rotationParameter, "Stereo Rotation", -1.0f, 1.0f, 0.0f },
             { { midpoint, true },
               { popupTextbox, true },
               { colour, steelBlue },
               { label, "ROTATION" },
               { leftLabel, "L" },
               { rightLabel, "R" },
               { midPointLabel, "C" } });
}

void addDisplay (UiDefinition& plugin)
{
    UiDefinition display (plugin.getChildren(), "METER", "pano_wrangler_display", 0.0f, 0.0f, 285.0f, 285.0f);
    const auto parent = display.getChildren();

    // Between the input meter at 15 to 45 and the output meter at 240 to 270, the goniometer and
    // the phase meter both span 50 to 235, and both read the "output" source.
    UiDefinition goniometer (parent, "Goniometer", "PanoWranglerGoniometer", 50.0f, 80.0f, 185.0f, 100.0f);
    setGui (goniometer, { { source, "output" } });

    UiDefinition input (parent, "Input", "PanoWranglerMeter", 15.0f, 20.0f, 30.0f, 225.0f);
    setGui (input, { { stream, "input" } });

    UiDefinition output (parent, "Output", "PanoWranglerMeter", 240.0f, 20.0f, 30.0f, 225.0f);
    setGui (output, { { stream, "output" } });

    UiDefinition phaseMeter (parent, "Phasemeter", "phasemeter", 50.0f, 234.0f, 185.0f, 10.0f);
    setGui (phaseMeter, { { source, "output" } });
}

void addInputRouting (UiDefinition& plugin)
{
    // Placed with zero width: built and bound, so the engine's routing settings exist with their
    // defaults, but never seen.
    UiDefinition panel (plugin.getChildren(), "INPUT ROUTING", "pwpanel", 0.0f, 285.0f, 0.0f, 145.0f);
    setGui (panel, { { containerOnly, true } });

    UiDefinition routing (panel.getChildren(), "Input Routing", "PanoWranglerInputRouting",
                          "0, 0, parent.width, parent.height");
    PanoWranglerDefinition::bindInputRouting (routing);
}
} // namespace

void PanoWranglerDefinition::bindInputRouting (qvf::UiDefinition& routing)
{
    // There is one entry per row of the routing settings table. Of each row only the store id and
    // the initial value are used, and the initial value is wrapped in a var to serve as the
    // binding's default.
    const std::pair<const char*, juce::var> bindings[] = {
#define PANOWRANGLER_BINDING(id, storedName, field, type, initial, upgraded) { ids::id, juce::var (initial) },
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_BINDING)
#undef PANOWRANGLER_BINDING
    };

    // Each path joins qvf::Current::path with the setting's part from inputRoutingPath, which for
    // "enabled" is "/other/input_routing[enabled]".
    for (const auto& [attribute, defaultValue] : bindings)
        qvf::PluginParameterDatabase::defineBinding (routing, attribute, qvf::Current::path + ids::inputRoutingPath (attribute),
                                                     defaultValue);
}

const juce::String PanoWranglerDefinition::aboutText {
    PanoWranglerIdentity::get().name + " " + PanoWranglerIdentity::get().version + "\n"
                                                                                   "Stereo width, pan and rotation with input routing.\n"
                                                                                   "(c) "
    + PanoWranglerIdentity::get().maker + ". All rights reserved.\n"
                                          "\n"
                                          "Embedded typefaces: Open Sans (Apache License 2.0), FontAwesome (SIL Open Font License 1.1) and "
                                          "DejaVu Sans Condensed (Bitstream Vera licence); "
                                          "their notices are in the plug-in's Resources/licences folder."
};

void PanoWranglerDefinition::initialise (qvf::Store& store)
{
    const auto definition = store.getDefinitionTree();

    UiDefinition topBar (definition, "TOPLINE", "PanoWranglerTopBar", 0.0f, 0.0f, 285.0f, 46.0f);
    UiDefinition bottomBar (definition, "BOTTOMLINE", "PanoWranglerMiniBottomBar", 0.0f, 476.0f, 285.0f, 46.0f);

    UiDefinition plugin (definition, "plugin", "PanoWranglerBackground", 0.0f, 46.0f, 285.0f, 430.0f);
    addStereoAdjustPanel (plugin);
    addDisplay (plugin);
    addInputRouting (plugin);

    // Its bounds expression gives it zero size and it is left visible, unlike the preset manager
    // and about window, which fill their parent and are hidden.
    UiDefinition presetSaver (definition, "Preset Save Dialog", "preset_saver", "0, 0, 0, 0");

    UiDefinition presetManager (definition, "Main Preset Manager", "configuration_manager_view",
                                "0, 0, parent.width, parent.height");
    presetManager.hide();

    UiDefinition about (definition, "About Window", "about_window", "0, 0, parent.width, parent.height");
    setGui (about, { { text, aboutText } });
    about.hide();
}
