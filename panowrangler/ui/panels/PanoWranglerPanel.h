#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "pwpanel": an opaque black frame for a product panel. The tree builder places the
    element's children in it; it reads no setting of its own ("container_only" included).

    Message thread only. */
class PanoWranglerPanel : public juce::Component,
                          public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "pwpanel";
    explicit PanoWranglerPanel (qvf::ObjConfig& context);
    ~PanoWranglerPanel() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerPanel)
};
