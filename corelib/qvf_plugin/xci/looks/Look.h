#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** A pluggable drawing object for the background of the framework's small buttons. A widget that
    wants its own background derives from it and points a LookClient's `look` at its instance.

    The default look (getDefault) lives from its first use until the library unloads.
    Message thread. */
class Look
{
public:
    virtual ~Look() = default;

    /** Fills the bounds with a near-black face and a faint outline in the scheme's text colour.
        The default ignores `highlighted`. */
    virtual void drawBackground (juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted);

    /** The look used by every client that has none of its own. */
    static Look& getDefault();
};
} // namespace qvf
