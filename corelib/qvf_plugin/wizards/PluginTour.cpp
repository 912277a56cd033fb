/*
 * Runs a guided tour over the editor from steps stored in the tour node: describe steps frame a
 * widget and show a fading text bubble, full-screen steps cover the tour with text, and reveal and
 * hide steps change a widget's visibility as the tour passes them. startTour covers the parent and
 * starts the fade timer; showStep and moveBack move between shown steps, applying or undoing the
 * reveal and hide steps between them. Ending sends a message and counts finished tours in the
 * global settings.
 */
#include "qvf_plugin/wizards/PluginTour.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/wizards/FindComponentById.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf
{
namespace
{
constexpr int highlightGrowth = 2;
constexpr float highlightThickness = 3.0f;
constexpr float bubbleTextInset = 8.0f;
constexpr int fullScreenInset = 10;
constexpr int roomNeededAboveOrBelow = 191;
constexpr int bubbleOffsetAbove = 192; // from the target's top: the bubble ends 20 above the frame
constexpr int bubbleGapBelow = 10;
constexpr int bubbleOffsetLeft = 262;
constexpr int bubbleGapRight = 8;
constexpr int edgeMargin = 2;
constexpr float fadeStep = 0.12f;
constexpr float fadeFull = 0.9f;
constexpr float bubbleVisibleFade = 0.7f;
constexpr float backwardsFade = 0.5f;
constexpr float fullScreenFade = 0.95f;
const juce::Colour bubbleBackground (0xcc000000);
const juce::Colour frameColour (0xffffff00); // yellow
const juce::Colour headingColour (0xffffffff);
const juce::Colour bodyColour (0xffd3d3d3); // light grey

constexpr int endButtonHeight = 18;
constexpr int buttonWidth = 60;
constexpr int buttonRaise = 15; // from the bottom edge: the lower 3 units lie outside the tour

// Any other word gives -1, which readSteps logs and skips.
int parseAction (const juce::String& word)
{
    if (word == "describe")
        return PluginTour::describe;
    if (word == "reveal")
        return PluginTour::reveal;
    if (word == "hide")
        return PluginTour::hide;
    if (word == "full_screen_text")
        return PluginTour::fullScreenText;
    return -1;
}

// Only these two stop showStep and moveBack; reveal and hide steps are passed over silently.
bool isShownStep (int action)
{
    return action == PluginTour::describe || action == PluginTour::fullScreenText;
}

// For example "Turn it/to the left" becomes two lines.
juce::String withLineBreaks (const juce::String& text)
{
    return text.replace ("/", "\n");
}
} // namespace

// Steps are read only here, so targets are the components below the editor at construction time.
PluginTour::PluginTour (ObjConfig& config, juce::Component& editor)
    : objConfig (&config),
      messageHandler (*config.routerProxy)
{
    jassert (config.routerProxy != nullptr && config.store != nullptr); // the editor fills both

    setWantsKeyboardFocus (true);
    bubbleText.setJustification (juce::Justification::left);
    bubbleText.setWordWrap (juce::AttributedString::byWord);

    readSteps (editor);

    messageHandler.insertHandler (playTourMessage, "Play the tour now", [this] (const Msg&)
                                  { startTour(); });
}

PluginTour::~PluginTour()
{
    stopTimer();
}

void PluginTour::readSteps (juce::Component& editor)
{
    // When the store has no tour node an empty one is added to it, so the tour has no steps and
    // ends as soon as it starts.
    auto tourNode = objConfig->store->getRoot().getOrCreateChildWithName (tourNodeType, nullptr);

    for (const auto& node : tourNode)
    {
        const auto word = node[actionProperty].toString();
        const auto action = parseAction (word);

        if (action < 0)
        {
            QVF_LOG_MESSAGE (LogLevel::error, "Tour configuration error: unknown action: %s", word);
            continue;
        }

        TourStep step;
        step.action = action;
        step.heading = node[headingProperty].toString();
        step.text = node[textProperty].toString();

        // Every action but full-screen text, reveal and hide included, needs an existing
        // component.
        if (action != fullScreenText)
        {
            const auto id = node[componentIdProperty].toString();
            step.target = findComponentById (id, editor);

            // Framing, showing or hiding needs a widget: a step without one is left out.
            if (step.target == nullptr)
            {
                QVF_LOG_MESSAGE (LogLevel::info, "Tour step skipped: no component with the id %s", id);
                continue;
            }
        }

        steps.add (step);
    }
}

juce::ValueTree PluginTour::getSettings() const
{
    return objConfig->store->getGlobalConfig().getConfigTree();
}

void PluginTour::startTour()
{
    // currentStep is reset to -1 so that showStep advances to index 0.
    JUCE_ASSERT_MESSAGE_THREAD

    objConfig->routerProxy->sendMessage (Msg (objConfig->routerProxy->getRouter().getMessageId (tourStartedMessage), {}));

    if (auto* parent = getParentComponent())
        setBounds (0, 0, parent->getWidth(), parent->getHeight());

    addAndMakeVisible (endTourButton);
    endTourButton.setButtonText ("END TOUR");
    endTourButton.addListener (this);
    endTourButton.setBounds (0, getHeight() - buttonRaise, buttonWidth, endButtonHeight);

    setVisible (true);
    startTimer (timerIntervalMs);
    currentStep = -1;
    movingBackwards = false;
    grabKeyboardFocus();

    showStep();
}

void PluginTour::showStep()
{
    // With steps [describe A, reveal B, hide C, describe D] at index 0, this reveals B, hides C
    // and presents D at 3. Running past the last step, or having no steps, ends the tour.
    for (++currentStep; currentStep < steps.size(); ++currentStep)
    {
        const auto& step = steps.getReference (currentStep);

        if (isShownStep (step.action))
        {
            presentStep (step);
            return;
        }

        if (step.target != nullptr)
            step.target->setVisible (step.action == reveal);
    }

    stopRunning();
    endTour();
}

void PluginTour::moveBack()
{
    // Looks backwards for the nearest shown step before the current one.
    int previous = currentStep - 1;

    while (previous >= 0 && ! isShownStep (steps[previous].action))
        --previous;

    // On the first shown step there is nothing to go back to: show it again, changing nothing.
    if (previous < 0)
    {
        // currentStep lies outside the steps when the tour is stopped, so nothing is presented
        // then.
        if (juce::isPositiveAndBelow (currentStep, steps.size()))
            presentStep (steps.getReference (currentStep));

        return;
    }

    // Undo the reveal and hide steps between, latest first.
    for (int i = currentStep - 1; i > previous; --i)
        if (auto* target = steps.getReference (i).target.getComponent())
            target->setVisible (steps.getReference (i).action != reveal);

    // In the example [describe A, reveal B, hide C, describe D] at 3, the loop above shows C, then
    // hides B, and the tour returns to A.
    currentStep = previous;
    presentStep (steps.getReference (currentStep));
}

// A describe step restarts the fade at 0, or at 0.5 when going back so the bubble reappears
// sooner; a full-screen step starts at 0.95, already past where the timer stops raising it, so it
// shows at once without a frame.
void PluginTour::presentStep (const TourStep& step)
{
    bubbleText.clear();

    if (step.action == describe)
    {
        // With a null target, bubbleArea and highlightArea keep their last values.
        if (step.target != nullptr)
            placeBubble (*step.target);

        const auto headingFont = LookAndFeelQV::getDefaultFont (7.0f);
        bubbleText.append (step.heading, headingFont, headingColour);
        bubbleText.append ("\n\n", headingFont, headingColour);
        bubbleText.append (withLineBreaks (step.text), LookAndFeelQV::getDefaultFont (5.0f), bodyColour);
        fade = movingBackwards ? backwardsFade : 0.0f;
        hasHighlight = true;
        repaint();
        return;
    }

    placeFullScreenBubble();
    fade = fullScreenFade;

    const auto headingFont = LookAndFeelQV::getDefaultFont (12.0f).boldened();
    bubbleText.append ("\n\n" + step.heading, headingFont, headingColour);
    bubbleText.append ("\n\n", headingFont, headingColour);
    bubbleText.append (withLineBreaks (step.text), LookAndFeelQV::getDefaultFont (6.0f), bodyColour);
    hasHighlight = false;
}

// For a 400 by 300 tour the bubble is 380 by 280 at 10,10; jmax keeps the size at zero or above.
void PluginTour::placeFullScreenBubble()
{
    bubbleArea = juce::Rectangle<int> (fullScreenInset, fullScreenInset,
                                       juce::jmax (0, getWidth() - 2 * fullScreenInset),
                                       juce::jmax (0, getHeight() - 2 * fullScreenInset))
                     .toFloat();
}

// Frames the target grown by 2 on each side. When the half opposite the target's centre leaves at
// least 191 of height, the bubble goes above (lower-half target) or below it, left-aligned with
// the frame and shifted left to end within the width; otherwise it goes beside it, left of a
// right-half target or right of a left-half one, top-aligned and shifted up to end within the
// height.
void PluginTour::placeBubble (juce::Component& target)
{
    const int W = getWidth();
    const int H = getHeight();
    const auto area = getLocalArea (&target, target.getLocalBounds());

    // jmax keeps the grown frame from a negative size: a width of -10 gives -4 + 4, so 0.
    highlightArea = { area.getX() - highlightGrowth, area.getY() - highlightGrowth,
                      juce::jmax (area.getWidth(), -2 * highlightGrowth) + 2 * highlightGrowth,
                      juce::jmax (area.getHeight(), -2 * highlightGrowth) + 2 * highlightGrowth };

    const int hx = highlightArea.getX(), hy = highlightArea.getY();
    const int hw = highlightArea.getWidth(), hh = highlightArea.getHeight();
    const int cy = hy + hh / 2;
    const bool targetInLowerHalf = cy >= H / 2;
    // For H 600 and a frame at y 398, height 24, the centre 410 is in the lower half and 398 is
    // free above.
    const int freeHeight = targetInLowerHalf ? hy : H - (hy + hh);
    int x, y;

    if (freeHeight >= roomNeededAboveOrBelow)
    {
        x = hx;
        y = targetInLowerHalf ? area.getY() - bubbleOffsetAbove : hy + hh + bubbleGapBelow;

        if (const int overhang = bubbleWidth + x - W; overhang > 0)
            x -= overhang;
    }
    else
    {
        y = hy;
        x = hx + hw / 2 >= W / 2 ? area.getX() - bubbleOffsetLeft : area.getX() + hw + bubbleGapRight;

        if (const int overhang = bubbleHeight + y - H; overhang > 0)
            y -= overhang;
    }

    const int mw = juce::jmax (0, W - 2 * edgeMargin);
    const int mh = juce::jmax (0, H - 2 * edgeMargin);
    // The corner is clamped between 2 and the last position where the bubble fits within the
    // margins; when it cannot fit, it starts at 2 and the next line cuts its size to the space
    // within the margins.
    x = x < edgeMargin ? edgeMargin : juce::jmin (x, juce::jmax (mw - bubbleWidth, 0) + edgeMargin);
    y = y < edgeMargin ? edgeMargin : juce::jmin (y, juce::jmax (mh - bubbleHeight, 0) + edgeMargin);

    bubbleArea = juce::Rectangle<int> (x, y, juce::jmin (mw, bubbleWidth), juce::jmin (mh, bubbleHeight)).toFloat();
}

// currentStep -1 tells resized and moveBack that no step is current.
void PluginTour::stopRunning()
{
    setVisible (false);
    stopTimer();
    currentStep = -1;
}

// A missing setting is void and converts to 0, so the first finished tour stores 1.
void PluginTour::endTour()
{
    auto& router = objConfig->routerProxy->getRouter();
    objConfig->routerProxy->sendMessage (Msg (router.getMessageId (tourEndedMessage), {}));

    auto settings = getSettings();
    settings.setProperty (finishedToursSetting, (int) settings[finishedToursSetting] + 1, nullptr);
}

// Ending early counts as a finished tour, as reaching the last step does.
void PluginTour::buttonClicked (juce::Button*)
{
    stopRunning();
    movingBackwards = false;
    endTour();
}

// From 0 the ticks give 0.12, 0.24 up to 0.84, then 0.96 becomes 1 on the eighth tick; the bubble
// is drawn from 0.72, the sixth. Starting back at 0.5 it shows after two ticks.
void PluginTour::timerCallback()
{
    if (fade >= fadeFull)
        return;

    fade += fadeStep;

    if (fade >= fadeFull)
        fade = 1.0f;

    repaint();
}

// A click on the tour advances, as the right arrow key does.
void PluginTour::mouseUp (const juce::MouseEvent&)
{
    movingBackwards = false;
    showStep();
}

// Other keys are not handled and return false.
bool PluginTour::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::rightKey)
    {
        movingBackwards = false;
        showStep();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::leftKey)
    {
        movingBackwards = true;
        moveBack();
        return true;
    }

    return false;
}

// Alpha and saturation both follow fade, so the frame goes from transparent white towards opaque
// yellow.
void PluginTour::paint (juce::Graphics& g)
{
    if (hasHighlight)
    {
        g.setColour (frameColour.withAlpha (fade).withSaturation (fade));
        g.drawRect (highlightArea, (int) highlightThickness);
    }

    if (fade >= bubbleVisibleFade)
    {
        g.setColour (bubbleBackground);
        g.fillRect (bubbleArea);
        bubbleText.draw (g, bubbleArea.reduced (bubbleTextInset));
    }
}

// Re-places the button and the current step's bubble for the new size; a stopped tour moves only
// the button.
void PluginTour::resized()
{
    endTourButton.setBounds (0, getHeight() - buttonRaise, buttonWidth, endButtonHeight);

    if (! juce::isPositiveAndBelow (currentStep, steps.size()))
        return;

    const auto& step = steps.getReference (currentStep);

    if (step.action == describe && step.target != nullptr)
        placeBubble (*step.target);
    else if (step.action == fullScreenText)
        placeFullScreenBubble();
}
} // namespace qvf
