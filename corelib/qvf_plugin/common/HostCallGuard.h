#pragma once

#include <exception>

namespace qvf
{
/** Runs the work of a call a host makes into the plug-in so that no exception leaves the call: a
    host built without exceptions in mind (most are) aborts on one, taking the user's session with
    it. An exception that escapes the work (std::bad_alloc when memory runs out, for one) is
    logged with what the call was doing and answered with the call's failure; whatever the work
    did before it stays as it left it.

    The VST3 client's copy (cmake/QvfJuce.cmake) runs under it the calls that read the host's
    bytes or build blocks as large as the host asks: IComponent::setState, getState and setActive,
    and IAudioProcessor::setupProcessing.

    Any thread but the audio thread (the log line allocates). Keeps no state. */
class HostCallGuard
{
public:
    /** What call answers, or failed when it throws; doing names the work for the log line
        ("save the state for the host"). */
    template <typename Result, typename Call>
    static Result run (const char* doing, Result failed, Call&& call) noexcept
    {
        try
        {
            return call();
        }
        catch (const std::exception& e)
        {
            logFailure (doing, e.what());
        }
        catch (...)
        {
            logFailure (doing, "an exception of no known type");
        }

        return failed;
    }

private:
    /** Logs at error level; a log line that cannot be made is dropped, as nothing may throw. */
    static void logFailure (const char* doing, const char* reason) noexcept;
};
} // namespace qvf
