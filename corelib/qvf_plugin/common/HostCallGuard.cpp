#include "qvf_plugin/common/HostCallGuard.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
void HostCallGuard::logFailure (const char* doing, const char* reason) noexcept
{
    try
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Could not %s.", juce::String (doing) + ": " + juce::String (reason));
    }
    catch (...)
    {
        // Out of memory even for the line: the call's failure is still answered.
    }
}
} // namespace qvf
