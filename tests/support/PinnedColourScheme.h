#pragma once

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <array>

namespace qvf::test
{
/** Sets the framework's scheme colours to their library-load values for its lifetime and puts back
    whatever was there before. Pixel tests hold one: the product processor assigns its own text
    colours when it is built, and it may have been built earlier in the same test binary. */
class PinnedColourScheme
{
public:
    PinnedColourScheme()
    {
        for (size_t i = 0; i < saved.size(); ++i)
            saved[i] = *entries()[i];

        initQvfColourScheme();
    }

    ~PinnedColourScheme()
    {
        for (size_t i = 0; i < saved.size(); ++i)
            *entries()[i] = saved[i];
    }

    PinnedColourScheme (const PinnedColourScheme&) = delete;
    PinnedColourScheme& operator= (const PinnedColourScheme&) = delete;

private:
    static std::array<juce::Colour*, 8> entries()
    {
        return { &schemeTextBright, &schemeText, &schemeBackground, &schemeYellow,
                 &schemeAccent, &schemeBackgroundDark, &schemeDeepRed, &schemeGold };
    }

    std::array<juce::Colour, 8> saved;
};
} // namespace qvf::test
