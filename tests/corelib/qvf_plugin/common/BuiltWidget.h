#pragma once

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <utility>

namespace qvf::test
{
/** One widget built by the editor's builder from a context whose definition holds just that
    widget's element: for tests that make several widgets one after the other and drop each when
    they choose. Owns the built widgets and, when handed one, the context; reset() drops the
    widget first, then an owned context. A shared context (a fixture's, whose element the test
    changes between builds) must outlive this. Message thread. */
template <typename Widget>
class BuiltWidget
{
public:
    BuiltWidget (std::unique_ptr<WidgetContext> contextToUse, const juce::String& path,
                 juce::Rectangle<int> parentBounds = { 0, 0, 400, 400 })
        : ownedContext (std::move (contextToUse)),
          context (ownedContext.get()),
          built (context->build (parentBounds)),
          widget (&built->template get<Widget> (path))
    {
    }

    BuiltWidget (WidgetContext& sharedContext, const juce::String& path,
                 juce::Rectangle<int> parentBounds = { 0, 0, 400, 400 })
        : context (&sharedContext),
          built (context->build (parentBounds)),
          widget (&built->template get<Widget> (path))
    {
    }

    ~BuiltWidget() { reset(); }

    BuiltWidget (BuiltWidget&& other) noexcept
        : ownedContext (std::move (other.ownedContext)),
          context (std::exchange (other.context, nullptr)),
          built (std::move (other.built)),
          widget (std::exchange (other.widget, nullptr))
    {
    }

    BuiltWidget& operator= (BuiltWidget&& other) noexcept
    {
        reset();
        ownedContext = std::move (other.ownedContext);
        context = std::exchange (other.context, nullptr);
        built = std::move (other.built);
        widget = std::exchange (other.widget, nullptr);
        return *this;
    }

    void reset()
    {
        widget = nullptr;
        built.reset();
        context = nullptr;
        ownedContext.reset();
    }

    WidgetContext& getContext() const noexcept { return *context; }
    Widget* get() const noexcept { return widget; }
    Widget* operator->() const noexcept { return widget; }
    Widget& operator*() const noexcept { return *widget; }

private:
    std::unique_ptr<WidgetContext> ownedContext;
    WidgetContext* context;
    std::unique_ptr<BuiltWidgets> built;
    Widget* widget;
};
} // namespace qvf::test
