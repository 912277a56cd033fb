#include "panowrangler/plugin/PanoWranglerDefinition.h"

#include "panowrangler/plugin/PanoWranglerIdentity.h"
#include "panowrangler/state/PanoWranglerParameters.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"
#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"
#include "panowrangler/ui/displays/XciPhaseMeter.h"
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"
#include "panowrangler/ui/panels/PanoWranglerBackground.h"
#include "panowrangler/ui/panels/PanoWranglerInputRouting.h"
#include "panowrangler/ui/panels/PanoWranglerPanel.h"
#include "panowrangler/ui/panels/XmlBottomBar.h"
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/widgets/XmlPanel.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"
#include "qvf_plugin/xci/windows/XciPresetSaver.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>

namespace
{
using qvf::UiDefinition;
namespace ids = PanoWranglerStoreIds;

const juce::String knobAttribute { qvf::XmlComponentInterface::valueAttribute };

// Colours travel in the tree as ints holding ARGB.
juce::var toVar (juce::Colour c)
{
    return (int) c.getARGB();
}

struct HostParameter
{
    int index;
    const char* name;
    float minimum, maximum, defaultValue;
};

/** The knobs of the stereo-adjust panel that carry the host parameters, in the order the
    parameters are defined. */
struct KnobParameter
{
    const char* knob;
    HostParameter parameter;
};

const KnobParameter widthKnob { "WIDTH", { PanoWranglerParameters::widthParameter, "Stereo Width", 0.0f, 3.0f, 1.0f } };
const KnobParameter panKnob { "PAN", { PanoWranglerParameters::panParameter, "Stereo Pan", -1.0f, 1.0f, 0.0f } };
const KnobParameter rotationKnob { "ROTATION", { PanoWranglerParameters::rotationParameter, "Stereo Rotation", -1.0f, 1.0f, 0.0f } };
const KnobParameter* const knobParameters[] = { &widthKnob, &panKnob, &rotationKnob };

const char* const pluginElementName = "plugin";
const char* const stereoAdjustElementName = "STEREO ADJUST";

void defineKnobParameter (UiDefinition& knob, const HostParameter& parameter)
{
    qvf::PluginParameterDatabase::defineParameter (knob, parameter.index, knobAttribute, parameter.name,
                                                   parameter.minimum, parameter.maximum, parameter.defaultValue);
}

using GuiSettings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

// Written in the order given, as a reader of the tree sees them.
void setGui (UiDefinition& element, GuiSettings settings)
{
    for (const auto& [name, value] : settings)
        element.getGui().setProperty (name, value, nullptr);
}

// One of the three knobs of the stereo-adjust panel: each 90 square, 40 below the panel's top,
// with its host parameter defined before its settings are written.
void addKnob (UiDefinition& panel, float x, const KnobParameter& knobParameter, GuiSettings settings)
{
    UiDefinition knob (panel.getChildren(), knobParameter.knob, XciKnobPanoWrangler::typeName, x, 40.0f, 90.0f, 90.0f);
    defineKnobParameter (knob, knobParameter.parameter);
    setGui (knob, settings);
}

// The pan and rotation knobs: centred at the top of the arc, steel blue, captioned with their
// name. "popup_textbox" is the framework slider's setting, which the product knob does not read.
void addCentredKnob (UiDefinition& panel, float x, const KnobParameter& knobParameter)
{
    const auto* name = knobParameter.knob;
    addKnob (panel, x, knobParameter,
             { { XciKnobPanoWrangler::midpointAttribute, true },
               { qvf::qvf::XmlSliderQV::popupTextBoxAttribute, true },
               { XciKnobPanoWrangler::colourAttribute, toVar (juce::Colours::steelblue) },
               { XciKnobPanoWrangler::labelAttribute, name },
               { XciKnobPanoWrangler::leftLabelAttribute, "L" },
               { XciKnobPanoWrangler::rightLabelAttribute, "R" },
               { XciKnobPanoWrangler::midPointLabelAttribute, "C" } });
}

void addStereoAdjustPanel (UiDefinition& plugin)
{
    UiDefinition panel (plugin.getChildren(), stereoAdjustElementName, qvf::qvf::XmlPanel::typeName, 0.0f, 285.0f, 285.0f, 145.0f);
    setGui (panel, { { qvf::qvf::XmlPanel::topLineOnlyAttribute, true }, { qvf::qvf::XmlPanel::containerOnlyAttribute, true } });

    const auto widthColour = toVar (juce::Colours::steelblue.withRotatedHue (-0.05f));

    addKnob (panel, 97.0f, widthKnob,
             { { XciKnobPanoWrangler::colourAttribute, widthColour },
               { XciKnobPanoWrangler::labelAttribute, "WIDTH" },
               { XciKnobPanoWrangler::leftLabelAttribute, "Mono" },
               { XciKnobPanoWrangler::rightLabelAttribute, "Wide" },
               { XciKnobPanoWrangler::midPointLabelAttribute, "Norm" },
               { XciKnobPanoWrangler::midpointHackForWidthAttribute, true } });

    addCentredKnob (panel, 5.0f, panKnob);
    addCentredKnob (panel, 190.0f, rotationKnob);
}

void addDisplay (UiDefinition& plugin)
{
    UiDefinition display (plugin.getChildren(), "METER", XciPanoWranglerDisplay::typeName, 0.0f, 0.0f, 285.0f, 285.0f);
    const auto parent = display.getChildren();

    UiDefinition goniometer (parent, "Goniometer", XciPanoWranglerGoniometer::typeName, 50.0f, 80.0f, 185.0f, 100.0f);
    setGui (goniometer, { { XciPanoWranglerGoniometer::sourceAttribute, "output" } });

    UiDefinition input (parent, "Input", XmlMeterFlexMultiChannel::typeName, 15.0f, 20.0f, 30.0f, 225.0f);
    setGui (input, { { XmlMeterFlexMultiChannel::streamAttribute, "input" } });

    UiDefinition output (parent, "Output", XmlMeterFlexMultiChannel::typeName, 240.0f, 20.0f, 30.0f, 225.0f);
    setGui (output, { { XmlMeterFlexMultiChannel::streamAttribute, "output" } });

    UiDefinition phaseMeter (parent, "Phasemeter", XciPhaseMeter::typeName, 50.0f, 234.0f, 185.0f, 10.0f);
    setGui (phaseMeter, { { XciPhaseMeter::sourceAttribute, "output" } });
}

void addInputRouting (UiDefinition& plugin)
{
    // Placed with zero width: built and bound, so the engine's routing settings exist with their
    // defaults, but never seen.
    UiDefinition panel (plugin.getChildren(), "INPUT ROUTING", PanoWranglerPanel::typeName, 0.0f, 285.0f, 0.0f, 145.0f);
    // A setting of the framework panel that this panel does not read: it changes nothing here.
    setGui (panel, { { qvf::qvf::XmlPanel::containerOnlyAttribute, true } });

    UiDefinition routing (panel.getChildren(), "Input Routing", PanoWranglerInputRouting::typeName,
                          "0, 0, parent.width, parent.height");
    PanoWranglerDefinition::bindInputRouting (routing);

    // Loading a state without the swap setting (an earlier edition's) gives "other" one: a new
    // instance holds it from the start, so that what it writes loads and saves again unchanged.
    qvf::PluginParameterDatabase::defineBinding (panel, ids::shiftLeftRightSwap,
                                                 qvf::Current::path + "/" + ids::other + "[" + ids::shiftLeftRightSwap + "]", 0);
}

// The element named name among the elements under container; invalid when there is none.
juce::ValueTree findChildElement (const juce::ValueTree& container, const char* name)
{
    return container.getChildWithProperty (qvf::DefinitionIds::name, juce::String (name));
}

// Writes the editor's elements under definition, defining the host parameters on the knobs.
void writeElements (const juce::ValueTree& definition)
{
    UiDefinition topBar (definition, "TOPLINE", XmlTopBar::typeName, 0.0f, 0.0f, 285.0f, 46.0f);
    UiDefinition bottomBar (definition, "BOTTOMLINE", XmlBottomBar::typeName, 0.0f, 476.0f, 285.0f, 46.0f);

    UiDefinition plugin (definition, pluginElementName, PanoWranglerBackground::typeName, 0.0f, 46.0f, 285.0f, 430.0f);
    addStereoAdjustPanel (plugin);
    addDisplay (plugin);
    addInputRouting (plugin);

    UiDefinition presetSaver (definition, "Preset Save Dialog", qvf::qvf::XciPresetSaver::typeName, "0, 0, 0, 0");

    UiDefinition presetManager (definition, "Main Preset Manager", qvf::XciConfigurationManagerView::typeName,
                                "0, 0, parent.width, parent.height");
    presetManager.hide();

    UiDefinition about (definition, "About Window", qvf::qvf::XciAboutWindow::typeName, "0, 0, parent.width, parent.height");
    setGui (about, { { qvf::qvf::XciAboutWindow::textAttribute, PanoWranglerDefinition::aboutText } });
    about.hide();
}
} // namespace

void PanoWranglerDefinition::bindInputRouting (qvf::UiDefinition& routing)
{
    const std::pair<const char*, juce::var> bindings[] = {
#define PANOWRANGLER_BINDING(id, storedName, field, type, initial, upgraded, upgradePosition) { ids::id, juce::var (initial) },
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_BINDING)
#undef PANOWRANGLER_BINDING
    };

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
    // Every instance starts from the same elements. Writing them node by node is most of the cost
    // of a new instance, so they are written once per process, into a store of their own, and
    // each instance takes a deep copy: its layout stays its own to change. The host parameters
    // are the instance's, so they are defined again on its copies of the knobs.
    static const auto elements = []
    {
        juce::ValueTree root (qvf::StoreIds::store);
        auto definition = root.getOrCreateChildWithName (qvf::StoreIds::definition, nullptr);
        writeElements (definition);
        root.removeChild (definition, nullptr);
        return definition;
    }();

    auto definition = store.getDefinitionTree();

    for (const auto& element : elements)
        definition.appendChild (element.createCopy(), nullptr);

    const auto knobs = findChildElement (findChildElement (definition, pluginElementName).getChildWithName (qvf::DefinitionIds::children),
                                         stereoAdjustElementName)
                           .getChildWithName (qvf::DefinitionIds::children);

    for (const auto* knobParameter : knobParameters)
    {
        UiDefinition knob (findChildElement (knobs, knobParameter->knob));
        defineKnobParameter (knob, knobParameter->parameter);
    }
}

juce::StringArray PanoWranglerDefinition::getSettingNames() const
{
    juce::StringArray names { ids::shiftLeftRightSwap, ids::fxSelection, ids::modDestinationA, ids::lfoShape, ids::outputMode, ids::isUsingPanBeforeWidth };

#define PANOWRANGLER_ADD_SETTING_NAME(id, storedName, field, type, initial, upgraded, upgradePosition) names.add (ids::id);
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_ADD_SETTING_NAME)
#undef PANOWRANGLER_ADD_SETTING_NAME

    return names;
}
