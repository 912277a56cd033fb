/*
 * Collects the product's widget types for the editor that the framework builds from its XML
 * description. Each row pairs a widget's typeName with the function that constructs it. The
 * registration function hands the table-building function to the framework registry, not a
 * finished table, so the rows are made only when the registry asks for them.
 */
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

    // A new table is built on every call. Every row but one uses the framework's generic
    // makeXmlComponent for its type; the XmlTopBar row goes through createPanoWranglerTopBar
    // instead.
    return {
        { OutputPanel::typeName, makeXmlComponent<OutputPanel> },
        { PanoWranglerPanel::typeName, makeXmlComponent<PanoWranglerPanel> },
        { BassBypassPanel::typeName, makeXmlComponent<BassBypassPanel> },
        { PanoWranglerBackground::typeName, makeXmlComponent<PanoWranglerBackground> },
        { PanoWranglerContainer::typeName, makeXmlComponent<PanoWranglerContainer> },
        { PanoWranglerImageButton::typeName, makeXmlComponent<PanoWranglerImageButton> },
        { XciPanoWrangler3DButton::typeName, makeXmlComponent<XciPanoWrangler3DButton> },
        { XciPhaseMeter::typeName, makeXmlComponent<XciPhaseMeter> },
        { PanoWranglerInputRouting::typeName, makeXmlComponent<PanoWranglerInputRouting> },
        { XciPanoWranglerDisplay::typeName, makeXmlComponent<XciPanoWranglerDisplay> },
        { PanoWranglerFxPanel::typeName, makeXmlComponent<PanoWranglerFxPanel> },
        { PanoWranglerLfoPanel::typeName, makeXmlComponent<PanoWranglerLfoPanel> },
        { XciKnobPanoWrangler::typeName, makeXmlComponent<XciKnobPanoWrangler> },
        { XciPanoWranglerGoniometer::typeName, makeXmlComponent<XciPanoWranglerGoniometer> },
        { XmlMeterFlexMultiChannel::typeName, makeXmlComponent<XmlMeterFlexMultiChannel> },
        { XmlTopBar::typeName, createPanoWranglerTopBar },
        { XmlBottomBar::typeName, makeXmlComponent<XmlBottomBar> },
    };
}

void registerPanoWranglerWidgetTypes()
{
    // No widget is made and no table is built here; the registry calls getPanoWranglerWidgetTypes
    // when it needs the rows.
    qvf::setProductXmlComponentTypes (getPanoWranglerWidgetTypes);
}
