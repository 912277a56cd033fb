/*
 * Polls the main mouse source on a timer and turns a framework slider under it into one line of
 * text. The timer speeds up while a slider is under the mouse, and the overlay repaints only when
 * the text changes.
 */
#include "panowrangler/ui/displays/ValueOverlay.h"

#include "qvf_plugin/xci/controls/SliderBase.h"

const juce::Colour ValueOverlay::textColour (0xff767676);

ValueOverlay::ValueOverlay()
{
    startTimer (idleMilliseconds);
}

ValueOverlay::~ValueOverlay() = default;

void ValueOverlay::timerCallback()
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    // A touch source counts as nothing under the mouse, so the text clears.
    updateFor (source.isTouch() ? nullptr : source.getComponentUnderMouse());
}

void ValueOverlay::updateFor (juce::Component* componentUnderMouse)
{
    const auto before = text;

    if (auto* slider = dynamic_cast<qvf::SliderBase*> (componentUnderMouse))
    {
        // For example, a slider named "Width" whose value text is "1.50" shows "WIDTH 1.50".
        text = slider->getName().toUpperCase() + " " + slider->getTextFromValue (slider->getValue());

        // The interval is compared first so that each poll does not restart the timer at a rate it
        // already has.
        if (getTimerInterval() != activeMilliseconds)
            startTimer (activeMilliseconds);
    }
    else
    {
        if (getTimerInterval() != idleMilliseconds)
            startTimer (idleMilliseconds);

        text.clear();
    }

    if (text != before)
        repaint();
}

void ValueOverlay::paint (juce::Graphics& g)
{
    g.setColour (textColour);
    g.setFont (typefaces->regularFont (textHeight));
    g.drawText (text, getLocalBounds().reduced (2), juce::Justification::centred, false);
}
