#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** What the in-place layout designer and its "Properties" window know of a widget: the component
    that shows it, and, through a weak reference, whether it still lives. Every widget of the
    definition tree is one; the designer names no widget class, so the builder, which attaches a
    designer to each widget it makes, stays above it.

    Message thread only.
*/
class DesignableWidget
{
public:
    virtual ~DesignableWidget() = default;

    /** The component that shows the widget, which the designer lies over and resizes. */
    virtual juce::Component* getComponent() = 0;

    /** Whether the widget is a window or dialog of the editor's own, laid over its layout (the
        preset manager, About, a message box): not a piece of the layout, so no designer takes it. */
    virtual bool isWindowOverTheLayout() const { return false; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (DesignableWidget)
};
} // namespace qvf
