#include "qvf_plugin/store/ChangeActionProvider.h"

#include <juce_core/juce_core.h>

namespace qvf
{
void ChangeActionProvider::addChangeAction (void* owner, std::function<void()> action)
{
    jassert (action != nullptr); // an empty action would throw each time it is run
    changeActions.push_back ({ owner, std::move (action) });
}

void ChangeActionProvider::runChangeActions()
{
    for (auto& changeAction : changeActions)
        changeAction.action();
}
} // namespace qvf
