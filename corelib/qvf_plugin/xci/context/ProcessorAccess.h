#pragma once

namespace qvf
{
class AutomationStatus;

/** What a widget may reach of the plug-in's processor, which is built on a layer above the
    widgets: the host's change gestures of its parameters. The processor base implements it; a
    widget finds it in its construction context (ObjConfig::processor) and never names the
    processor's class.

    Message thread only.
*/
class ProcessorAccess
{
public:
    virtual ~ProcessorAccess() = default;

    /** The instance's gesture table: a control opens a host parameter's change gesture through it
        when the user's drag starts and closes it when the drag ends. */
    virtual AutomationStatus& getAutomationStatus() noexcept = 0;
};
} // namespace qvf
