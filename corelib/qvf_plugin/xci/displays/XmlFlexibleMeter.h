#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/displays/FlexibleMeter.h"

namespace qvf::qvf
{
/** The widget "flex_meter": one level meter with its own readout, showing the linear level
    carried by the router message "notify/flex_meter_level". Declares no attributes of its own.

    Built by the widget builder, owned by it; its subscription ends with it. Message thread only. */
class XmlFlexibleMeter : public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "flex_meter";
    static constexpr const char* levelMessage = "notify/flex_meter_level";

    explicit XmlFlexibleMeter (ObjConfig& config);
    ~XmlFlexibleMeter() override;

    juce::Component* getComponent() override { return &meter; }
    void configure() override {}

    FlexibleMeter& getMeter() noexcept { return meter; }

private:
    AutoMessageHandler<MessageRouterProxy> messageHandler;
    FlexibleMeter meter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlFlexibleMeter)
};
} // namespace qvf::qvf
