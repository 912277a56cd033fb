/*
 * Forwards each level message to the meter: its value, widened to double, becomes the meter's
 * latest peak.
 */
#include "qvf_plugin/xci/displays/XmlFlexibleMeter.h"

namespace qvf::qvf
{
// context.routerProxy must not be null.
XmlFlexibleMeter::XmlFlexibleMeter (ObjConfig& context)
    : XmlComponentInterface (context),
      messageHandler (*context.routerProxy)
{
    messageHandler.insertHandler (levelMessage, "Displays meter level",
                                  [this] (const Msg& message)
                                  { meter.setLatestPeak ((double) message.value); });
}

XmlFlexibleMeter::~XmlFlexibleMeter() = default;
} // namespace qvf::qvf
