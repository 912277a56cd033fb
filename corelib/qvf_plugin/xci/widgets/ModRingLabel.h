#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
class MessageRouterProxy;
}

namespace qvf::qvf
{
/** The small button an XML slider lays over one of its modulation rings while a modulation source
    is offered: it names the ring's source, and a click on it, or a modulation source dropped on
    it, assigns the offered source to the ring (the slider listens to its clicks). 350 ms after a
    drop it announces the end of the assignment ("c" on the modulation-channel message).

    Created hidden and owned by the XML slider. Message thread. */
class ModRingLabel : public juce::Button,
                     public juce::DragAndDropTarget,
                     private juce::Timer
{
public:
    /** The description of a modulation source being dragged. */
    static constexpr const char* dragDescription = "modchan";
    static constexpr int clearDelayMs = 350;
    static constexpr juce::uint32 faceColour = 0xbf000000;
    static constexpr juce::uint8 plainOutlineAlpha = 0xcc;
    static constexpr float fontHeight = 11.0f;

    /** routerToUse may be null (then the label announces nothing). */
    explicit ModRingLabel (MessageRouterProxy* routerToUse);
    ~ModRingLabel() override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    /** True for a dragged modulation source only. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    /** Clicks the label (asynchronously) and restarts the clear timer. */
    void itemDropped (const SourceDetails& details) override;

    juce::Colour sourceColour { 0xff555555 };
    juce::String sourceName;
    MessageRouterProxy* router = nullptr;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModRingLabel)
};
} // namespace qvf::qvf
