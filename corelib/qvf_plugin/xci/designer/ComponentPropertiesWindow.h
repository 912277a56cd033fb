#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
class ComponentDesigner;
class ComponentPropertiesEditor;
class DesignableWidget;

/** The "Properties" desktop window of the in-place layout designer. At most one exists in the
    process: it is created on first need (getInstance), deletes itself when its close button is
    pressed, closes when the widget it shows is deleted or its designer stops editing (Shift+Escape
    in the editor too), and is deleted at library shutdown at the latest, so no window of ours is
    left on the desktop when the host unloads the bundle.

    Its content is a ComponentPropertiesEditor, replaced on each click of a designer. Shift+Escape
    in it leaves the designer as it does in the editor: the designers stop editing and the window
    closes. Closing it, either way, gives the keys back to the window of the widget it showed.
    Message thread only.
*/
class ComponentPropertiesWindow : public juce::DocumentWindow,
                                  private juce::DeletedAtShutdown
{
public:
    static constexpr const char* title = "Properties";
    static constexpr int titleBarHeight = 15;

    /** The initial bounds on the desktop. */
    static juce::Rectangle<int> getInitialBounds() noexcept { return { 200, 200, 400, 300 }; }

    ComponentPropertiesWindow();
    ~ComponentPropertiesWindow() override;

    /** Makes a new editor for the widget the window's content, deleting the previous content,
        brings the window to the front and gives the editor the keyboard focus, whatever held it
        before. The designer that asked, if any, is the one Shift+Escape here switches off. */
    void showWidget (DesignableWidget& widget, ComponentDesigner* opener = nullptr);

    /** The current content, or null. */
    ComponentPropertiesEditor* getEditor() const;

    /** Deletes the window when its content shows the widget; otherwise does nothing. */
    static void closeIfShowing (const DesignableWidget& widget);

    /** Deletes the window after giving the keys back to the shown widget's window. */
    void closeButtonPressed() override;
    /** Shift+Escape: leaves the designer (see the class comment). */
    bool keyPressed (const juce::KeyPress& key) override;

    JUCE_DECLARE_SINGLETON (ComponentPropertiesWindow, false)

private:
    /** Brings the window of the widget shown to the front with the keyboard focus, which its
        window manager then gives it, as the user's click would, and takes this window off the
        screen, to be deleted. */
    void handKeysBack();

    juce::Component::SafePointer<ComponentDesigner> designer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentPropertiesWindow)
};
} // namespace qvf
