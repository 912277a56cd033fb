#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A caption that attaches itself to another component, its target: it lives in the target's
    parent beside the target, follows it when it moves, resizes, changes parent, shows or hides,
    and is owned by the target (through the target's property "_label_object"), so a widget adds
    a caption with one call and forgets it:

        new EasyLabel (&knob, "Width", options);

    Attaching a second label to the same target releases the first. An interactive label over a
    slider shows the slider's value while the pointer hovers, and a double-click on that value
    opens a text field in which a value can be typed.

    Message thread only. */
class EasyLabel : public juce::Component,
                  private juce::ComponentListener,
                  private juce::TextEditor::Listener,
                  public juce::ReferenceCountedObject
{
public:
    /** Where the label sits relative to its target. */
    enum Placement
    {
        above = 0,
        aboveFullWidth = 1,
        below = 2,
        belowMiddle = 3,
        left = 4,
        atPoint = 5
    };

    enum Style
    {
        plain = 0,
        boxed = 1
    };

    /** The target property that owns the label. */
    static constexpr const char* ownerPropertyName = "_label_object";

    /** Construction settings, passed by value. */
    struct Options
    {
        /** Anchor of atPoint, in the coordinates of the target's parent. */
        juce::Point<int> position;
        /** Text colour (and the colour of the value the overlay shows). */
        juce::uint32 textColour = 0xff000000;
        /** Box behind the text in the boxed style. */
        juce::uint32 boxColour = 0xff808080;
        /** A Placement; any other value leaves the label's bounds alone. */
        int placement = above;
        /** A Style; any other value draws no text and sizes with JUCE's default font. */
        int style = plain;
        /** Distance to the target in units; negative values move the label onto the target. */
        int gap = 0;
        /** Narrowest width of the text area. */
        int minimumWidth = 0;
        float fontHeight = 12.0f;
        /** Takes the pointer, shows a slider target's value on hover and edits it on a double-click. */
        bool interactive = false;
        /** Bold text in the plain style. */
        bool bold = false;
    };

    /** A boxed caption above its target: black text on a box of boxColour, at least 60 units
        wide. */
    static Options badge (juce::Colour boxColour, int gap = 5, float fontHeight = 14.0f);

    /** A boxed caption left of its target: text of textColour with no box behind it, at least 60
        units wide. */
    static Options sideCaption (juce::Colour textColour, int gap, float fontHeight = 14.0f);

    /** Attaches a new label to target (which must not be null) and hands it to the target's
        property "_label_object"; the creator keeps no pointer. A boxed label shows its text in
        upper case. */
    EasyLabel (juce::Component* target, const juce::String& text, Options options);
    ~EasyLabel() override;

    /** Places the label beside its target by the placement, from the text's size in makeFont(). */
    void updatePosition();

    /** The font of the label's text: boxed, the product's regular face at the font height; plain,
        JUCE's default face at the font height limited to 0.1 .. 10000 (bold when asked); any other
        style, a default font. */
    juce::Font makeFont() const;

    const juce::String& getText() const noexcept { return text; }
    const Options& getOptions() const noexcept { return options; }

    /** The hover read-out of an interactive label over a slider, or null. */
    juce::Component* getValueOverlay() const noexcept { return valueOverlay.get(); }
    /** The open value editor, or null. */
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    /** Shows a slider's current value in the label's colour, while the pointer is over an
        interactive label or its slider. Repaints on every value change. */
    class SliderValueOverlay : public juce::Component,
                               private juce::Slider::Listener
    {
    public:
        SliderValueOverlay (juce::Slider& slider, EasyLabel& owner);
        ~SliderValueOverlay() override;

        void paint (juce::Graphics& g) override;

        /** The slider is being deleted (its slider part already is): never touch it again. */
        void forgetSlider() noexcept { slider = nullptr; }

    private:
        void sliderValueChanged (juce::Slider*) override;

        juce::Slider* slider;
        EasyLabel& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderValueOverlay)
    };

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    /** Joins the target's parent, on top, and takes the target's place and visibility. */
    void followTargetParent();
    void detachFromTarget();
    void closeValueEditor();
    juce::Slider* getSliderTarget() const;
    juce::Justification textJustification() const;

    juce::Colour textColour, boxColour;
    juce::Component* target;
    juce::String text;
    const Options options;
    std::unique_ptr<SliderValueOverlay> valueOverlay;
    std::unique_ptr<juce::TextEditor> valueEditor;
    juce::SharedResourcePointer<SharedFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EasyLabel)
};
