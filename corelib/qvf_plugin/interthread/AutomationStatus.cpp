/*
 * Keeps one flag per parameter index that is set while a drag holds the host's change gesture, and
 * passes each begin and end on to the processor. All three public methods ignore indices outside
 * the count given at construction.
 */
#include "qvf_plugin/interthread/AutomationStatus.h"

namespace qvf
{
AutomationStatus::AutomationStatus (juce::AudioProcessor& processorToNotify, int numParameters)
    : processor (processorToNotify),
      inGesture (static_cast<size_t> (juce::jmax (0, numParameters)), false)
{
}

// Silences deprecation warnings, for GCC-like compilers only, around the index-based gesture calls
// on the processor.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void AutomationStatus::beginGesture (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! isValidIndex (index))
        return;

    inGesture[static_cast<size_t> (index)] = true;
    processor.beginParameterChangeGesture (index);
}

void AutomationStatus::endGesture (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! isValidIndex (index))
        return;

    inGesture[static_cast<size_t> (index)] = false;
    processor.endParameterChangeGesture (index);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

bool AutomationStatus::isInGesture (int index) const
{
    return isValidIndex (index) && inGesture[static_cast<size_t> (index)];
}

bool AutomationStatus::isValidIndex (int index) const noexcept
{
    // Rejects negatives and anything from the size up: with 4 parameters, 0 to 3 pass while -1 and
    // 4 fail.
    return juce::isPositiveAndBelow (index, static_cast<int> (inGesture.size()));
}
} // namespace qvf
