#include "qvf_core/SystemErrorBuffer.h"

namespace qvf
{
namespace
{
juce::String findErrorLogFile()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (SystemErrorBuffer::errorLogFileName);

    return file.existsAsFile() ? file.getFullPathName() : juce::String();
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
