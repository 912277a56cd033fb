#include "qvf_plugin/xci/dialogs/DialogBox.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
DialogBox::DialogBox()
{
    // A window of the editor's own over the layout: the keys its OK button holds are not the
    // layout's (VeltranePluginEditor::layoutHoldsTheKeys), so Shift+Escape there switches no designer.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    addAndMakeVisible (okButton, -1);
    okButton.addListener (this);
}

DialogBox::~DialogBox() = default;

void DialogBox::showMessage (const juce::String& text)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! showing)
    {
        message = text;
        setVisible (true);
        toFront (false);
        setAlwaysOnTop (true);
        setBoundsRelative (0.0f, 0.33f, 1.0f, 0.33f);
        showing = true;
        buttonCount = 1;
        resized();
        repaint();
        return;
    }

    if (pending.size() < maxPending)
    {
        pending.add (text);
        return;
    }

    // The queue stays bounded, but no text goes unrecorded. Logged as information, which never
    // reaches the error display and so cannot come back here.
    QVF_LOG_MESSAGE (LogLevel::info, "Message box queue full, text dropped: %s", text);
}

void DialogBox::paint (juce::Graphics& g)
{
    GenericDialog::drawPanel (g, getLocalBounds().toFloat());

    juce::GlyphArrangement text;
    text.addJustifiedText (g.getCurrentFont(), message, (float) textInset, 0.0f,
                           (float) (getWidth() - 2 * textInset), juce::Justification::horizontallyCentred);

    const auto textHeight = text.getBoundingBox (0, -1, true).getBottom();

    if (textHeight < (float) getHeight())
        text.moveRangeOfGlyphs (0, -1, 0.0f, ((float) getHeight() - textHeight) * 0.5f);

    g.setColour (schemeTextBright);
    text.draw (g);
}

void DialogBox::resized()
{
    const int groupWidth = buttonCount * (buttonWidth + buttonGap) - buttonGap;
    okButton.setBounds (getWidth() / 2 - groupWidth / 2, getHeight() - buttonBottomOffset, buttonWidth, buttonHeight);
}

void DialogBox::buttonClicked (juce::Button*)
{
    if (pending.isEmpty())
    {
        if (isCurrentlyModal())
            exitModalState (0);

        setVisible (false);
        showing = false;
        return;
    }

    message = pending[0];
    pending.remove (0);
    repaint();
}
} // namespace qvf
