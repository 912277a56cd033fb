/*
 * Turns button and mouse events into messages on the modulation channel, each a one-letter prefix
 * followed by the button label. It listens on the same channel to switch itself off. Without a
 * router proxy nothing is sent or received.
 */
#include "qvf_plugin/xci/widgets/XmlModulationSource.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/widgets/ModRingLabel.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

namespace qvf::qvf
{
XmlModulationSource::XmlModulationSource (ObjConfig& context) : XmlComponentInterface (context)
{
    button.setClickingTogglesState (true);
    button.addListener (this);
    // Registering as a mouse listener of the button brings its enter, exit and drag events here.
    button.addMouseListener (this, false);

    if (context.routerProxy != nullptr)
    {
        // The id is looked up once; post reuses it for every message.
        messageId = context.routerProxy->getRouter().getMessageId (MessageNames::modulationChannel);
        channelHandler.emplace (*context.routerProxy);
        channelHandler->addHandler (MessageNames::modulationChannel, [this] (const Msg& message)
                                    { channelMessage (message); });
    }
}

XmlModulationSource::~XmlModulationSource()
{
    button.removeMouseListener (this);
    button.removeListener (this);
}

void XmlModulationSource::configure()
{
    const auto name = config.element.getProperty (DefinitionIds::name).toString();
    button.label = name;
    button.colour = XmlSliderQV::ModulationSources::colourFor (name);
    button.repaint();
}

void XmlModulationSource::post (const juce::String& prefix)
{
    if (config.routerProxy != nullptr)
        config.routerProxy->sendMessage (Msg (messageId, prefix + button.label));
}

void XmlModulationSource::buttonClicked (juce::Button*)
{
    // Turning on sends "s" and turning off sends "c", each followed by the label.
    post (button.getToggleState() ? "s" : "c");
}

void XmlModulationSource::mouseEnter (const juce::MouseEvent&)
{
    post ("h");
}

void XmlModulationSource::mouseExit (const juce::MouseEvent&)
{
    post ("d");
}

void XmlModulationSource::mouseDrag (const juce::MouseEvent& e)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&button);

    // Turning on announces the source once, at the first drag event.
    button.setToggleState (true, juce::sendNotificationSync);

    // Starting only when no drag is active keeps later drag events of the same gesture from
    // starting another drag.
    if (container != nullptr && ! container->isDragAndDropActive())
        container->startDragging (ModRingLabel::dragDescription, &button, juce::ScaledImage(), false, nullptr, &e.source);
}

void XmlModulationSource::channelMessage (const Msg& message)
{
    // The first character is the prefix. Any channel message whose remaining name differs from the
    // label turns this button off without sending anything, whatever its prefix, including another
    // source's hover.
    const auto name = message.value.toString().substring (1);

    if (name != button.label)
        button.setToggleState (false, juce::dontSendNotification);
}
} // namespace qvf::qvf
