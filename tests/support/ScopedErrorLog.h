#pragma once

#include "qvf_core/LogMessage.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "support/ScopedTemporaryHome.h"

#include <juce_core/juce_core.h>

namespace qvf::test
{
/** Switches the error log on inside a temporary home for its lifetime: creates the log file
    there and starts the error buffer afresh, so that it writes to that file and its flood guard
    has counted nothing yet. When it goes, the buffer goes too, so that no later test inherits
    this home or its log, even when an assertion ends the test early. Message thread.
*/
class ScopedErrorLog
{
public:
    explicit ScopedErrorLog (const ScopedTemporaryHome& home)
        : file (home.getHome().getChildFile (SystemErrorBuffer::errorLogFileName))
    {
        file.create();
        SystemErrorBuffer::deleteInstance();
        resetLogFloodGuard();
        SystemErrorBuffer::getInstance();
    }

    ~ScopedErrorLog() { SystemErrorBuffer::deleteInstance(); }

    /** The log file; it exists once the log is on. */
    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (ScopedErrorLog)
};
} // namespace qvf::test
