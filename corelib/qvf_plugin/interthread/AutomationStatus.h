#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qvf
{
/** Which host parameters a control is dragging. A control opens the host's change gesture when
    its drag starts and closes it when the drag ends; the parameter database reads the flags so
    that it opens no second gesture inside one. Owned by the processor base.

    Message thread only.
*/
class AutomationStatus
{
public:
    AutomationStatus (juce::AudioProcessor& processor, int numParameters);

    /** Marks the parameter as dragged and opens the host's change gesture. An index outside the
        parameter count is ignored: controls take it from their definition. */
    void beginGesture (int index);

    /** Clears the flag and closes the host's change gesture; an index outside the parameter count
        is ignored. */
    void endGesture (int index);

    /** True while a control holds the gesture of that parameter; false for any other index. */
    bool isInGesture (int index) const;

private:
    bool isValidIndex (int index) const noexcept;

    juce::AudioProcessor& processor;
    std::vector<bool> inGesture;

    JUCE_DECLARE_NON_COPYABLE (AutomationStatus)
};
} // namespace qvf
