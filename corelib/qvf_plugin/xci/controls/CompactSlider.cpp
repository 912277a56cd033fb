/*
 * A horizontal bar slider that is never dragged in place. The first drag event builds a pop-up
 * window around a private vertical fader, and each drag event moves that fader. The fader's value
 * object reports back through valueChanged, which maps the fader's position into this slider's
 * range by proportion. A double click lays a text editor over the bar; Return or loss of focus
 * hides it and parses its text as the new value. The pop-up exists only between the first drag
 * event and mouse-up.
 */
#include "qvf_plugin/xci/controls/CompactSlider.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
constexpr int textInset = 2;
const juce::Colour edgeShadow = juce::Colours::black.withAlpha ((juce::uint8) 0x99);
const juce::Colour edgeLight = juce::Colours::white.withAlpha ((juce::uint8) 0x33);
} // namespace

CompactSlider::CompactSlider()
{
    // Listening to a Value that refers to the fader's value object brings the fader's changes here
    // without subclassing the fader.
    faderValue.referTo (fader.getValueObject());
    faderValue.addListener (this);

    setTextBoxStyle (juce::Slider::NoTextBox, false, 100, 10);

    addChildComponent (textEditor);
    textEditor.addListener (this);
}

CompactSlider::~CompactSlider()
{
    textEditor.removeListener (this);
    faderValue.removeListener (this);
    // popupWindow is declared before fader, so it would otherwise be destroyed after the fader it
    // was built around; resetting it here removes the window first.
    popupWindow.reset();
}

void CompactSlider::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const auto proportion = valueToProportionOfLength (getValue());

    g.fillAll (schemeBackground);

    const auto barTop = schemeText.withAlpha ((juce::uint8) 0x66);
    g.setGradientFill (juce::ColourGradient (barTop, 0.0f, 0.0f, barTop.withMultipliedBrightness (0.8f), 0.0f,
                                             (float) h, false));
    // The bar's width is the value's share of the width: proportion 0.5 on a 100-pixel slider
    // fills 50 pixels, starting at (1, 1), h - 2 tall.
    g.fillRect (1, 1, juce::jmax (0, (int) ((double) w * proportion)), juce::jmax (0, h - 2));

    const auto right = (float) w, bottom = (float) h;
    g.setColour (edgeShadow);
    g.drawLine (0.0f, 0.0f, right, 0.0f, 2.0f);
    g.drawLine (0.0f, 0.0f, 0.0f, bottom, 2.0f);
    g.setColour (edgeLight);
    g.drawLine (right, 0.0f, right, bottom - 1.0f, 2.0f);
    g.drawLine (0.0f, bottom, right, bottom, 2.0f);

    const auto textHeight = juce::jmax (0, h - 2 * textInset);
    g.setColour (schemeTextBright);
    g.setFont ((float) textHeight - 1.0f);
    g.drawText (getTextFromValue (getValue()),
                juce::Rectangle<int> (textInset, textInset, juce::jmax (0, w - 2 * textInset), textHeight),
                juce::Justification::centred, true);
}

void CompactSlider::mouseDown (const juce::MouseEvent&)
{
    // A click sets nothing: only a drag (through the pop-up fader) or typed text changes the value.
}

void CompactSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (popupWindow == nullptr)
    {
        // Start from this slider's own position, wherever the fader was left by the last drag.
        fader.setValue (fader.proportionOfLengthToValue (valueToProportionOfLength (getValue())),
                        juce::dontSendNotification);
        dragStartProportion = fader.valueToProportionOfLength (fader.getValue());

        popupWindow = std::make_unique<PopupSliderWindow> (fader);
        popupWindow->setVisible (true);
        popupWindow->toFront (false);

        const auto downOnScreen = e.getMouseDownScreenPosition();
        // The window's top is placed so the fader's thumb sits roughly level with the pointer: for
        // start proportion 0.25 and height 200, top = y - 200 + 50 = y - 150.
        popupWindow->setBounds (downOnScreen.x,
                                (int) (downOnScreen.y - popupHeight + popupHeight * dragStartProportion),
                                popupWidth, popupHeight);
    }

    // Moving up (negative distance) raises the proportion: 90 pixels up from 0.25 gives 0.25 + 90
    // / 180 = 0.75; the result is clamped to 0..1.
    const auto proportion = juce::jlimit (0.0, 1.0, dragStartProportion - e.getDistanceFromDragStartY() / dragPixelsForFullRange);
    fader.setValue (fader.proportionOfLengthToValue (proportion), juce::sendNotificationAsync);
    repaint();
}

void CompactSlider::mouseUp (const juce::MouseEvent&)
{
    popupWindow.reset();
}

void CompactSlider::valueChanged (juce::Value&)
{
    // Going through proportions lets the two ranges differ: the fader at 0.6 of its length sets
    // this slider to 0.6 of its own range.
    setValue (proportionOfLengthToValue (fader.valueToProportionOfLength (fader.getValue())), juce::sendNotificationAsync);
}

void CompactSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    textEditor.setSelectAllWhenFocused (true);
    textEditor.setBounds (getLocalBounds());
    textEditor.setVisible (true);
    textEditor.toFront (true);
    textEditor.setText (getTextFromValue (getValue()), true);
    textEditor.selectAll();
}

void CompactSlider::textEditorReturnKeyPressed (juce::TextEditor&)
{
    applyTypedText();
}

void CompactSlider::textEditorFocusLost (juce::TextEditor&)
{
    applyTypedText();
}

void CompactSlider::applyTypedText()
{
    textEditor.setVisible (false);
    setValue (getValueFromText (textEditor.getText()), juce::sendNotificationAsync);
}
} // namespace qvf
