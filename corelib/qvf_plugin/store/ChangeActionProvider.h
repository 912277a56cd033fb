#pragma once

#include <deque>
#include <functional>

namespace qvf
{
/** An ordered list of actions to run when something the provider watches changes. Actions are
    kept, in the order added, as long as the provider lives. Message thread. */
class ChangeActionProvider
{
public:
    struct ChangeAction
    {
        void* owner = nullptr; // the object that added the action
        std::function<void()> action;
    };

    /** Appends an action. It must be callable. */
    void addChangeAction (void* owner, std::function<void()> action);

protected:
    ChangeActionProvider() = default;
    ~ChangeActionProvider() = default;

    /** Runs every action, the first added first. */
    void runChangeActions();

private:
    // A deque, so an action that adds another does not move the one that is running.
    std::deque<ChangeAction> changeActions;
};
} // namespace qvf
