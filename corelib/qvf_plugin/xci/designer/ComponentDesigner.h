#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvf
{
class DesignableWidget;

/** The in-place layout designer of one widget: a transparent overlay that, while editing, lies
    over the widget's component, marks it, shows its name under the mouse, moves it when dragged
    and, on a click, shows its name, size and position in the process's "Properties" window.
    Nothing is written back into the definition tree; only the live component changes.

    "system/toggle_edit_gui" flips every designer of the editor between editing and not editing;
    the editor sends it on Shift+Escape while its layout holds the keys (not while a window,
    dialog or panel of its own over the layout holds them); the key passes through an overlay and
    through the "Properties" window to the editor. Any other key pressed on an editing overlay
    leaves editing for that designer alone.

    Owned by its widget, which replaces it each time it applies its
    common attributes. Message thread only.
*/
class ComponentDesigner : public juce::Component,
                          private juce::ComponentListener
{
public:
    /** Not editing and not a child of anything yet. Subscribes to "system/toggle_edit_gui" through
        the proxy (no subscription without one). */
    ComponentDesigner (juce::Component& target, DesignableWidget& widget, MessageRouterProxy* routerProxy);
    ~ComponentDesigner() override;

    /** Applies the editing state: while editing, a visible target gets the overlay as a child
        covering it (on top of its children for a vertical bar slider, below them otherwise), and
        covering it whole again whenever it is resized (by the "Properties" window, say); an
        invisible target, or a window over the layout (DesignableWidget::isWindowOverTheLayout),
        gets nothing. Not editing: the overlay leaves its parent, and the "Properties" window
        closes when it shows this designer's widget. */
    void toggleEditing();

    bool isEditing() const noexcept { return editing; }

    /** When this designer is editing, switches every designer of its editor out of editing (sends
        "system/toggle_edit_gui"); otherwise does nothing. */
    void leaveEditing();

    /** Whether the key is the one that switches the designers: Escape with Shift and nothing else. */
    static bool isToggleKey (const juce::KeyPress& key);

    /** Overlay figures. */
    static constexpr juce::uint32 hoverFill = 0x4c000000;
    static constexpr juce::uint32 hoverOutline = 0xffffffff;
    static constexpr juce::uint32 idleOutline = 0x4cffffff;
    static constexpr juce::uint32 alignmentMark = 0x40008000;
    static constexpr float nameFontHeight = 10.0f;
    static constexpr float alignmentMarkThickness = 2.0f;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    /** Lays the overlay over the whole of its target, resized. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void paintAlignmentMarks (juce::Graphics& g);

    bool editing = false;
    bool dragging = false;
    bool mouseIsOver = false;
    juce::Point<int> dragStartPosition;
    MessageRouterProxy* const router;
    std::unique_ptr<AutoMessageHandler<MessageRouterProxy>> messageHandler;
    juce::Component::SafePointer<juce::Component> target;
    juce::Component::SafePointer<juce::Component> targetParent;
    DesignableWidget& widget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentDesigner)
};
} // namespace qvf
