/*
 * Builds the process's error list, deciding once, at construction, whether the opt-in log file in
 * the home folder is used.
 */
#include "qvf_core/SystemErrorBuffer.h"

#include "qvf_core/LogMessage.h"

namespace qvf
{
namespace
{
juce::String findErrorLogFile (ErrorQueueBase& bufferBeingMade)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (SystemErrorBuffer::errorLogFileName);

    return isUsableOptInLog (file, &bufferBeingMade) ? file.getFullPathName() : juce::String();
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (SystemErrorBuffer)

SystemErrorBuffer::SystemErrorBuffer()
    : errorLogFile (findErrorLogFile (*this))
{
}

SystemErrorBuffer::~SystemErrorBuffer()
{
    // Clears the singleton's pointer so that a later getInstance() builds a new instance instead
    // of returning this deleted one.
    clearSingletonInstance();
}
} // namespace qvf
