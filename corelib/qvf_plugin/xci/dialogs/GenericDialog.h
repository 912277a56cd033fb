#pragma once

#include "qvf_plugin/xci/dialogs/DialogBackdrop.h"
#include "qvf_plugin/xci/dialogs/FocusKeepingComponent.h"
#include "qvf_plugin/xci/dialogs/GenericDialogText.h"
#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <functional>
#include <memory>

namespace juce
{
class AudioProcessorEditor;
}

namespace qvf
{
/** A dialog drawn inside the editor rather than in a window of its own: a dark framed panel with
    a centred rich text, an optional extra component (a one-line text editor, say) and a
    right-aligned row of buttons. Pressing any button hides the dialog and reports the button's
    index (from 0, in the order they were added) to the listener and then to onButton.

    Buttons too wide for one row of the content box wrap onto further rows; each button is at
    least 60 wide and wide enough for its text.

    While it shows, the dialog keeps the keyboard focus of its window (see FocusKeepingComponent):
    on its extra component when it has one, else on itself. Tab and Shift+Tab move among the extra
    component and the buttons, which show when they hold the focus; Space and Return press the
    button holding it, and a button's own key (its shortcut) presses it from anywhere in the
    dialog. Keys that reach the dialog end there, so nothing behind a dialog hears a key. Nothing behind
    it answers the mouse either: while it shows, a clear backdrop (DialogBackdrop) covers the whole
    of its parent directly behind it, whatever the dialog's own size.

    Nothing here runs a modal loop. The owner creates the dialog, fills it (addButton, setText),
    places it (add it to the nearest juce::AudioProcessorEditor, set fillParent and call
    parentSizeChanged once) and deletes it; a dismissed dialog only hides itself.

    Message thread only.
*/
class GenericDialog : public FocusKeepingComponent,
                      public juce::Button::Listener
{
public:
    /** Told which button closed the dialog. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dialogDismissed (int buttonIndex) = 0;
    };

    /** Geometry of the layout. */
    static constexpr int defaultMargin = 4;
    static constexpr int contentInset = 20;    // between the margin and the content box
    static constexpr int maxContentSize = 400; // the content box never grows beyond this
    static constexpr int itemGap = 5;
    static constexpr int buttonWidth = 60;
    static constexpr int buttonHeight = 20;
    static constexpr int extraComponentHeight = 20;
    static constexpr int fillParentInset = 20; // a fill-parent dialog is its parent less this
    static constexpr float cornerRadius = 6.0f;

    /** Hidden, without text or buttons. Takes a reference on the shared UI resources. */
    GenericDialog();
    ~GenericDialog() override;

    /** Sets the text (justified to the centre both ways), lays the dialog out and shows it in
        front of its siblings, always on top; an extra component then gets the keyboard focus. */
    void setText (const juce::AttributedString& text);

    /** Appends a button; a default KeyPress means no shortcut. */
    void addButton (const juce::String& text, const juce::KeyPress& shortcut = {});

    /** Rebuilds the laid-out children: text, extra component (when present), button row. Call it
        after putting a component into extraComponent. */
    void layoutItems();

    const GenericDialogText& getTextComponent() const noexcept { return text; }
    juce::Component& getButtonRow() noexcept { return buttonRow; }
    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }

    /** How far up from the starting component the editor is searched. */
    static constexpr int maxAncestorsSearched = 100;

    /** The nearest juce::AudioProcessorEditor: the component itself or one of at most 100
        ancestors; null when there is none. */
    static juce::AudioProcessorEditor* findEditor (juce::Component* start);

    /** Shows the dialog over the editor found from the component, filling it, in front. False,
        and the dialog stays unattached and unseen, when no editor is found. */
    bool attachToEditor (juce::Component* start);

    /** The panel of the in-editor dialogs: black at 0.8 opacity with rounded corners, framed in
        the scheme's bright text colour 5 inside its edge. */
    static void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    /** Presses the button a shortcut belongs to; consumes every key (see FocusKeepingComponent). */
    bool keyPressed (const juce::KeyPress& key) override;
    /** With fillParent set: centres the dialog in its parent at the parent's size less 20 each
        way, always on top. */
    void parentSizeChanged() override;
    void buttonClicked (juce::Button* button) override;
    /** The backdrop follows the dialog into and out of its parent. */
    void parentHierarchyChanged() override;
    /** The backdrop shows and hides with the dialog. */
    void visibilityChanged() override;

    // Set by the dialog's owner.
    int margin = defaultMargin;
    bool fillParent = false;
    Listener* listener = nullptr; // not owned
    std::function<void (int)> onButton;
    std::unique_ptr<juce::Component> extraComponent;

protected:
    /** Focuses the extra component when it shows. */
    bool focusFieldIfShowing() override;

private:
    /** Places the buttons in rows no wider than maxRowWidth, right-aligned, and sizes the row
        component around them. */
    void layoutButtons (int maxRowWidth);
    /** Puts the backdrop over the whole of the dialog's parent, directly behind the dialog and
        shown as the dialog is; takes it out of a parent the dialog has left. */
    void placeBackdrop();

    juce::DropShadower shadower;
    juce::SharedResourcePointer<SharedUiResources> sharedResources;
    GenericDialogText text;
    juce::Component buttonRow;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<juce::Component*> items;
    DialogBackdrop backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialog)
};
} // namespace qvf
