#pragma once

#include <functional>
#include <list>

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
    // A list, so an action that adds another does not move the one that is running; it takes no
    // memory while empty, as it is for the many short-lived providers built with a definition.
    std::list<ChangeAction> changeActions;
};
} // namespace qvf
