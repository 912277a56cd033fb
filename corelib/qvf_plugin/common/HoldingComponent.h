#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The root parent of an editor's built widget tree: a plain component with no behaviour of its
    own. The editor base gives it the editor's size; a product editor may then give it its design
    size and a scaling transform. The error display looks for the editor starting from it.
    Owned by the editor base. Message thread only. */
class HoldingComponent : public juce::Component
{
public:
    HoldingComponent();
    ~HoldingComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoldingComponent)
};
} // namespace qvf
