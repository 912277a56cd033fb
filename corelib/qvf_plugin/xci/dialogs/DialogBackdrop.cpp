#include "qvf_plugin/xci/dialogs/DialogBackdrop.h"

namespace qvf
{
DialogBackdrop::DialogBackdrop()
{
    setInterceptsMouseClicks (true, false);
    setMouseClickGrabsKeyboardFocus (false);
    setWantsKeyboardFocus (false);
    setAlwaysOnTop (true);
}

DialogBackdrop::~DialogBackdrop() = default;

void DialogBackdrop::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

// A component hands the wheel to its parent by default, which would reach whatever listens there.
void DialogBackdrop::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void DialogBackdrop::mouseMagnify (const juce::MouseEvent&, float) {}
} // namespace qvf
