#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"

#include "panowrangler/ui/controls/PanoWranglerImageButton.h"
#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"
#include "panowrangler/ui/controls/XciPanoWrangler3DButton.h"
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"
#include "panowrangler/ui/displays/XciPhaseMeter.h"
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"
#include "panowrangler/ui/panels/BassBypassPanel.h"
#include "panowrangler/ui/panels/OutputPanel.h"
#include "panowrangler/ui/panels/PanoWranglerBackground.h"
#include "panowrangler/ui/panels/PanoWranglerContainer.h"
#include "panowrangler/ui/panels/PanoWranglerInputRouting.h"
#include "panowrangler/ui/panels/PanoWranglerPanel.h"
#include "panowrangler/ui/panels/XmlBottomBar.h"
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"
#include "panowrangler/ui/panels/lfo/PanoWranglerLfoPanel.h"
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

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
    qvf::setProductXmlComponentTypes (getPanoWranglerWidgetTypes);
}
