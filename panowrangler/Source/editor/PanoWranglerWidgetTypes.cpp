/*
 * Maps the element names used in the product's UI definition to the factories that build its
 * widgets, and registers that mapping with the framework.
 */
#include "editor/PanoWranglerWidgetTypes.h"

#include "controls/PanoWranglerImageButton.h"
#include "controls/XciKnobPanoWrangler.h"
#include "controls/XciPanoWrangler3DButton.h"
#include "displays/XciPanoWranglerDisplay.h"
#include "displays/XciPanoWranglerGoniometer.h"
#include "displays/XciPhaseMeter.h"
#include "displays/XmlMeterFlexMultiChannel.h"
#include "panels/BassBypassPanel.h"
#include "panels/OutputPanel.h"
#include "panels/PanoWranglerBackground.h"
#include "panels/PanoWranglerContainer.h"
#include "panels/PanoWranglerInputRouting.h"
#include "panels/PanoWranglerPanel.h"
#include "panels/XmlBottomBar.h"
#include "panels/fx/PanoWranglerFxPanel.h"
#include "panels/lfo/PanoWranglerLfoPanel.h"
#include "panels/topbar/XmlTopBar.h"

// Each entry pairs a type name with a factory. Every entry but the top bar uses makeXmlComponent;
// the top bar has its own creation function. Several names differ from their class: "phasemeter"
// builds an XciPhaseMeter, "PanoWranglerMeter" an XmlMeterFlexMultiChannel and "PanoWranglerKnob"
// an XciKnobPanoWrangler.
qvf::XmlComponentTypeTable getPanoWranglerWidgetTypes()
{
    using qvf::makeXmlComponent;

    // In this order: "OutputPanel", "pwpanel", "BassBypassPanel", "PanoWranglerBackground",
    // "PanoWranglerContainer", "PanoWranglerImageButton", "XciPanoWrangler3DButton", "phasemeter",
    // "PanoWranglerInputRouting", "pano_wrangler_display", "PanoWranglerFxPanel",
    // "PanoWranglerLfoPanel", "PanoWranglerKnob", "PanoWranglerGoniometer", "PanoWranglerMeter",
    // "PanoWranglerTopBar", "PanoWranglerMiniBottomBar".
    return {
        { "OutputPanel", makeXmlComponent<OutputPanel> },
        { "pwpanel", makeXmlComponent<PanoWranglerPanel> },
        { "BassBypassPanel", makeXmlComponent<BassBypassPanel> },
        { "PanoWranglerBackground", makeXmlComponent<PanoWranglerBackground> },
        { "PanoWranglerContainer", makeXmlComponent<PanoWranglerContainer> },
        { "PanoWranglerImageButton", makeXmlComponent<PanoWranglerImageButton> },
        { "XciPanoWrangler3DButton", makeXmlComponent<XciPanoWrangler3DButton> },
        { "phasemeter", makeXmlComponent<XciPhaseMeter> },
        { "PanoWranglerInputRouting", makeXmlComponent<PanoWranglerInputRouting> },
        { "pano_wrangler_display", makeXmlComponent<XciPanoWranglerDisplay> },
        { "PanoWranglerFxPanel", makeXmlComponent<PanoWranglerFxPanel> },
        { "PanoWranglerLfoPanel", makeXmlComponent<PanoWranglerLfoPanel> },
        { "PanoWranglerKnob", makeXmlComponent<XciKnobPanoWrangler> },
        { "PanoWranglerGoniometer", makeXmlComponent<XciPanoWranglerGoniometer> },
        { "PanoWranglerMeter", makeXmlComponent<XmlMeterFlexMultiChannel> },
        { "PanoWranglerTopBar", createPanoWranglerTopBar },
        { "PanoWranglerMiniBottomBar", makeXmlComponent<XmlBottomBar> },
    };
}

void registerPanoWranglerWidgetTypes()
{
    // Passes the function rather than a built table, so the table is built only when the framework
    // calls it.
    qvf::setProductXmlComponentTypes (getPanoWranglerWidgetTypes);
}
