#include "qvf_plugin/common/HoldingComponent.h"

namespace qvf
{
HoldingComponent::HoldingComponent()
    : juce::Component ("HoldingComponent")
{
}

// The built widgets belong to the editor's builder, which deletes them after this component has
// let go of them.
HoldingComponent::~HoldingComponent()
{
    removeAllChildren();
}
} // namespace qvf
