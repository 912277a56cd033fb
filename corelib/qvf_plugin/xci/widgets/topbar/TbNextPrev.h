#pragma once

#include "qvf_plugin/xci/widgets/topbar/TbItem.h"

namespace qvf::qvf
{
/** The previous-preset (pointing left) or next-preset (pointing right) arrow of the framework's
    top bar: a filled triangle in a square as high as the item less 8, centred across it.

    Owned by its bar. Message thread only. */
class TbNextPrev : public TbItem
{
public:
    TbNextPrev (TbColours colours, bool isPrevious, int slot, ClickAction clickAction);
    ~TbNextPrev() override;

    bool isPrevious() const noexcept { return previous; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** The triangle for an item of this size. */
    static juce::Path makeArrow (int width, int height, bool pointsLeft);

private:
    const bool previous;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbNextPrev)
};
} // namespace qvf::qvf
