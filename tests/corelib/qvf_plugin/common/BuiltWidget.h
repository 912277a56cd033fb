#pragma once

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <utility>

namespace qvf::test
{
/** One widget built by the editor's builder, for tests that make several widgets one after the
    other and drop each when they choose: from a context of its own whose definition holds just
    that widget's element, or picked from widgets already built (from a fixture's context or
    store, whose element the test changes between builds; that context or store outlives this).
    Owns the built widgets and any context handed to it; reset() drops the widget first, then its
    context. Empty until assigned. Message thread. */
template <typename Widget>
class BuiltWidget
{
public:
    BuiltWidget (std::unique_ptr<WidgetContext> contextToUse, const juce::String& path,
                 juce::Rectangle<int> parentBounds = { 0, 0, 400, 400 })
        : context (std::move (contextToUse)),
          built (context->build (parentBounds)),
          widget (&built->template get<Widget> (path))
    {
    }

    BuiltWidget (std::unique_ptr<BuiltWidgets> builtWidgets, const juce::String& path)
        : built (std::move (builtWidgets)),
          widget (&built->template get<Widget> (path))
    {
    }

    BuiltWidget() = default;

    ~BuiltWidget() { reset(); }

    BuiltWidget (BuiltWidget&& other) noexcept
        : context (std::move (other.context)),
          built (std::move (other.built)),
          widget (std::exchange (other.widget, nullptr))
    {
    }

    BuiltWidget& operator= (BuiltWidget&& other) noexcept
    {
        reset();
        context = std::move (other.context);
        built = std::move (other.built);
        widget = std::exchange (other.widget, nullptr);
        return *this;
    }

    void reset()
    {
        widget = nullptr;
        built.reset();
        context.reset();
    }

    /** The context it owns; only for one built from a context of its own. */
    WidgetContext& getContext() const noexcept { return *context; }
    Widget* get() const noexcept { return widget; }
    Widget* operator->() const noexcept { return widget; }
    Widget& operator*() const noexcept { return *widget; }

private:
    std::unique_ptr<WidgetContext> context;
    std::unique_ptr<BuiltWidgets> built;
    Widget* widget = nullptr;
};
} // namespace qvf::test
