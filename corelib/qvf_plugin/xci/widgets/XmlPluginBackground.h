#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

namespace qvf::qvf
{
/** The widget "plugin_background": a fixed backdrop, a dark vertical gradient over the middle
    half, shadowed edges 8 px deep and two thin rules 5.5 px inside the top and bottom. No
    attributes of its own.

    Built and owned by the widget builder. Message thread only. */
class XmlPluginBackground : public juce::Component,
                            public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "plugin_background";
    static constexpr int shadowDepth = 8;
    static constexpr float ruleInset = 5.5f;

    static const juce::Colour baseColour;
    static const juce::Colour shadowColour;
    static const juce::Colour ruleColour;

    explicit XmlPluginBackground (ObjConfig& config);
    ~XmlPluginBackground() override;

    void paint (juce::Graphics& g) override;
    juce::Component* getComponent() override { return this; }
    void configure() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlPluginBackground)
};
} // namespace qvf::qvf
