/*
 * Paints a dark face with a one-pixel outline in the source's colour, faded unless highlighted,
 * and the source name centred. A dropped modulation source clicks the button and starts a one-shot
 * timer, which sends "c" on the modulation-channel message when a router is set.
 */
#include "qvf_plugin/xci/widgets/ModRingLabel.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"

namespace qvf::qvf
{
ModRingLabel::ModRingLabel (MessageRouterProxy* routerToUse) : juce::Button ({}),
                                                               router (routerToUse)
{
}

ModRingLabel::~ModRingLabel()
{
    stopTimer();
}

void ModRingLabel::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    const auto area = getLocalBounds();
    g.fillAll (juce::Colour (faceColour));

    g.setColour (isHighlighted ? sourceColour : sourceColour.withAlpha (plainOutlineAlpha));
    g.drawRect (area, 1);
    g.setFont (fontHeight);
    g.drawText (sourceName, area, juce::Justification::centred, false);
}

bool ModRingLabel::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.isString() && details.description.toString() == dragDescription;
}

void ModRingLabel::itemDropped (const SourceDetails&)
{
    triggerClick();
    // A second drop before the timer fires restarts the 350 ms wait, so only one "c" follows a
    // burst of drops.
    startTimer (clearDelayMs);
}

void ModRingLabel::timerCallback()
{
    // Stopping first makes the timer one-shot.
    stopTimer();

    if (router != nullptr)
    {
        auto& messageRouter = router->getRouter();
        router->sendMessage (Msg (messageRouter.getMessageId (MessageNames::modulationChannel), juce::String ("c")));
    }
}
} // namespace qvf::qvf
