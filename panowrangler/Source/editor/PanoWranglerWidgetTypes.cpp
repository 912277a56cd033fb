#include "editor/PanoWranglerWidgetTypes.h"

qvf::XmlComponentTypeTable getPanoWranglerWidgetTypes()
{
    // One row per product widget type as it lands, in this order: "OutputPanel", "pwpanel",
    // "BassBypassPanel", "PanoWranglerBackground", "PanoWranglerContainer",
    // "PanoWranglerImageButton", "XciPanoWrangler3DButton", "phasemeter",
    // "PanoWranglerInputRouting", "pano_wrangler_display", "PanoWranglerFxPanel",
    // "PanoWranglerLfoPanel", "PanoWranglerKnob", "PanoWranglerGoniometer", "PanoWranglerMeter",
    // "PanoWranglerTopBar", "PanoWranglerMiniBottomBar".
    // A row reads { "pwpanel", qvf::makeXmlComponent<PanoWranglerPanel> }.
    return {};
}

void registerPanoWranglerWidgetTypes()
{
    qvf::setProductXmlComponentTypes (getPanoWranglerWidgetTypes);
}
