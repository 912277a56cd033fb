#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

namespace qvf::qvf
{
/** The widget "panel": groups the child widgets the tree builder places in it.

    This is the panel's container form: with "container_only" it draws nothing at all, with
    "top_line_only" only a double rule along its top, from x = 6 to its right edge. The framed
    look with its header tab, buttons, lamp, texture and shadow, and the tabbed master panel, are
    not here yet; a panel that asks for neither form draws nothing either.

    Built and owned by the widget builder. Message thread only. */
class XmlPanel : public juce::Component,
                 public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "panel";
    static constexpr const char* containerOnlyAttribute = "container_only";
    static constexpr const char* topLineOnlyAttribute = "top_line_only";
    static constexpr float ruleStartX = 6.0f;
    static const juce::Colour upperRuleColour;
    static const juce::Colour lowerRuleColour;

    explicit XmlPanel (ObjConfig& config);
    ~XmlPanel() override;

    juce::Component* getComponent() override    { return this; }

    /** Reads "container_only" and "top_line_only" and repaints; runs again on every change. */
    void configure() override;

    void paint (juce::Graphics& g) override;

    bool isContainerOnly() const noexcept    { return containerOnly; }
    bool isTopLineOnly() const noexcept      { return topLineOnly; }

private:
    bool containerOnly = false;
    bool topLineOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlPanel)
};
} // namespace qvf::qvf
