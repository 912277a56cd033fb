#pragma once

#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"

#include <initializer_list>
#include <utility>

namespace qvf::test
{
/** One element of a definition tree, as a product widget's factory receives it: a "store" root
    with a "definition" child holding the element, and a context naming it. Settings go on "gui".
    Message thread. */
struct WidgetElement
{
    using Settings = std::initializer_list<std::pair<juce::Identifier, juce::var>>;

    explicit WidgetElement (const juce::String& type, Settings settings = {}, juce::Rectangle<float> bounds = { 0, 0, 100, 100 })
    {
        root.appendChild (definition, nullptr);
        UiDefinition created (definition, "Element", type, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        element = created.getElement();

        for (const auto& [name, value] : settings)
            gui().setProperty (name, value, nullptr);

        context.element = element;
        context.path = "Element";
    }

    juce::ValueTree gui() const { return element.getChildWithName ("gui"); }

    juce::ValueTree root { "store" };
    juce::ValueTree definition { "definition" };
    juce::ValueTree element;
    ObjConfig context;
};
} // namespace qvf::test
