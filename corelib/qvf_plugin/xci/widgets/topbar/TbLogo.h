#pragma once

#include "qvf_plugin/xci/widgets/topbar/TbItem.h"

namespace qvf::qvf
{
/** The logo of the framework's top bar: one line naming the publisher and the maker, in the
    bar's text colour. Clicking it does nothing.

    Owned by its bar. Message thread only. */
class TbLogo : public TbItem
{
public:
    static constexpr int slotIndex = 0;

    explicit TbLogo (TbColours colours);
    ~TbLogo() override;

    /** The publisher's name, " | " and the maker's name as one word, from the product's identity. */
    static juce::String getLogoText();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TbLogo)
};
} // namespace qvf::qvf
