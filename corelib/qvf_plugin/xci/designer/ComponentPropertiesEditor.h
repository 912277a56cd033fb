#pragma once

#include "qvf_plugin/xci/dialogs/FocusKeepingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
class DesignableWidget;

/** The content of the "Properties" window: the name, width, height, x and y of one widget's
    component as text rows. Width and height typed in resize the component at its position; a
    value that is no size from minimumSize to maximumSize is refused, and the row shows the
    component's size again. Name, x and y are shown only: their rows take no typing and have no
    field's box.

    While it shows it keeps its window's keyboard focus on a row (see FocusKeepingComponent): the
    row being typed into, else the width row, whose text field it opens, so typing after a click
    on a designer goes into the width. A row whose edit ends on Return or Escape opens again, its
    text selected, as a text field keeps the keys after Return; a click elsewhere ends the edit
    for good.

    It reaches its widget and component only through weak and safe pointers: once either is gone
    the rows still show their text, and typing into them changes nothing. Owned by the window.
    Message thread only.
*/
class ComponentPropertiesEditor : public FocusKeepingComponent,
                                  private juce::Value::Listener,
                                  private juce::Label::Listener,
                                  private juce::KeyListener
{
public:
    explicit ComponentPropertiesEditor (DesignableWidget& widget);
    ~ComponentPropertiesEditor() override;

    /** The widget shown, or null once it is gone. */
    DesignableWidget* getWidget() const noexcept;

    /** The rows' values, for tests that type into them. */
    juce::Value& getNameValue() noexcept { return nameValue; }
    juce::Value& getWidthValue() noexcept { return widthValue; }
    juce::Value& getHeightValue() noexcept { return heightValue; }
    juce::Value& getXValue() noexcept { return xValue; }
    juce::Value& getYValue() noexcept { return yValue; }

    static constexpr int defaultWidth = 300;
    static constexpr int defaultHeight = 200;

    /** The sizes the width and height rows take. A widget of no width or height can neither be
        seen nor clicked to mend it; every widget type draws up to the largest, and some keep an
        image of their whole size. */
    static constexpr int minimumSize = 1;
    static constexpr int maximumSize = 2000;

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Consumes every key but Tab and Shift+Escape, which goes on to the window; an open row
        passes Shift+Escape on to the window as well. */
    bool keyPressed (const juce::KeyPress& key) override;

protected:
    bool focusFieldIfShowing() override;

private:
    void valueChanged (juce::Value& value) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label* label, juce::TextEditor& textEditor) override;
    /** An edit ended by its own keys (Return, Escape, or the row's value changing under it) opens
        the row again, so the keys stay with the rows. */
    void editorHidden (juce::Label* label, juce::TextEditor& textEditor) override;
    /** Opens the row's text field with its text selected and gives it the keys. */
    static void openField (juce::Label& field);
    /** Keys typed into an open row, before the row's text field: Shift+Escape goes to the window. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;

    juce::Value nameValue, widthValue, heightValue, xValue, yValue;
    juce::PropertyPanel panel;
    juce::Array<juce::Component::SafePointer<juce::Label>> fields; // the rows' labels, top to bottom
    juce::Component::SafePointer<juce::Label> widthField;
    juce::WeakReference<DesignableWidget> widget;
    juce::Component::SafePointer<juce::Component> component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentPropertiesEditor)
};
} // namespace qvf
