#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

/** The widget "PanoWranglerContainer": a transparent container that paints nothing, so only the
    children the tree builder places in it are seen.

    Message thread only. */
class PanoWranglerContainer : public juce::Component,
                              public qvf::XmlComponentInterface
{
public:
    static constexpr const char* typeName = "PanoWranglerContainer";
    explicit PanoWranglerContainer (qvf::ObjConfig& context);
    ~PanoWranglerContainer() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerContainer)
};
