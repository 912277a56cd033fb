#include "qvf_core/SystemErrorBuffer.h"

#include "qvf_core/PlatformFolders.h"

namespace qvf
{
namespace
{
juce::String findErrorLogFile()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (SystemErrorBuffer::errorLogFileName);

    return isUsableOptInFile (file) ? file.getFullPathName() : juce::String();
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (SystemErrorBuffer)

SystemErrorBuffer::SystemErrorBuffer()
    : errorLogFile (findErrorLogFile())
{
}

SystemErrorBuffer::~SystemErrorBuffer()
{
    clearSingletonInstance();
}
} // namespace qvf
