#pragma once

#include "panowrangler/plugin/PanoWranglerWidgetTypes.h"

#include "corelib/qvf_plugin/common/BuiltWidget.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace qvf::test
{
/** A product widget made by the editor's builder, with the product's types registered, from a
    definition holding just its element: one of the given name (also its path) and type, with
    "gui" bounds and settings.
    prepare, if given, completes the element (bindings, the store's values) before the build.
    Message thread. */
template <typename Widget>
BuiltWidget<Widget> buildProductWidget (const juce::String& type, juce::Rectangle<float> bounds,
                                        std::initializer_list<std::pair<juce::Identifier, juce::var>> gui = {},
                                        const std::function<void (WidgetContext&, UiDefinition&)>& prepare = {},
                                        const juce::String& name = "Element")
{
    registerPanoWranglerWidgetTypes();
    auto context = std::make_unique<WidgetContext>();
    UiDefinition element (context->defineElement (name, type, bounds, gui));

    if (prepare)
        prepare (*context, element);

    return BuiltWidget<Widget> (std::move (context), name);
}
} // namespace qvf::test
