#pragma once

#include "panowrangler/ui/panels/topbar/TbItem.h"
#include "panowrangler/ui/panels/topbar/TbNameArea.h"

/** The previous or next arrow of the product's top bar, lying over one end of the name item. It
    is drawn only while the pointer is over the name item or either arrow; once drawn it checks
    every 100 ms and vanishes when the pointer has left them.

    Owned by its bar. Message thread only. */
class TbNextPrev : public TbItem,
                   public juce::Timer
{
public:
    static constexpr int previousGlyph = 0xf104;
    static constexpr int nextGlyph = 0xf105;
    static constexpr int arrowSize = 16;
    static constexpr int hideCheckIntervalMs = 100;

    TbNextPrev (TbNameArea area, bool isPrevious, ClickAction clickAction);
    ~TbNextPrev() override;

    bool isPrevious() const noexcept { return previous; }

    /** True while the arrow is drawn and watching for the pointer to leave. */
    bool isArrowDrawn() const noexcept { return isTimerRunning(); }

    /** The box the arrow's glyph is drawn in, centred in the arrow. */
    juce::Rectangle<int> getGlyphBox() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** One check for the pointer (the timer's tick); public so tests run it without waiting. */
    void timerCallback() override;

private:
    const TbNameArea nameArea;
    const bool previous;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbNextPrev)
};
