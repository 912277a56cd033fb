#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/ModulationSourceButton.h"

#include <optional>

namespace qvf::qvf
{
/** The widget "mod_source": a toggle button in a modulation source's colour, named after the
    source (the element's "name"). Turning it on (a click or the start of a drag) offers the source
    to every XML slider with modulation rings, turning it off by a click withdraws it; hovering
    marks the rings the source feeds. Dragging it onto a ring label assigns it there. Every other
    source's announcement turns it off silently.

    Subscribes itself to the modulation-channel message and leaves the router when destroyed.
    Built and owned by the widget builder. Message thread only. */
class XmlModulationSource : public XmlComponentInterface,
                            public juce::Button::Listener,
                            public juce::MouseListener
{
public:
    static constexpr const char* typeName = "mod_source";

    explicit XmlModulationSource (ObjConfig& context);
    ~XmlModulationSource() override;

    juce::Component* getComponent() override { return &button; }
    void configure() override;
    void buttonClicked (juce::Button*) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    ModulationSourceButton& getButton() noexcept { return button; }

private:
    void post (const juce::String& prefix);
    void channelMessage (const Msg& message);

    ModulationSourceButton button;
    int messageId = -1;
    // Declared after the button: it leaves the router before the button goes.
    std::optional<AutoMessageHandler<MessageRouterProxy>> channelHandler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlModulationSource)
};
} // namespace qvf::qvf
