#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class ErrorQueueBase;

/** One pending error, as the error buffer and the editor's error display hold it. A value type.

    A default entry (empty texts, level -1, no owner) stands for "no entry"; test for it with
    isEmpty(), which looks at the level only.
*/
struct ErrorEntry
{
    juce::String message;            ///< the text shown to the user
    juce::String levelName;          ///< "ERROR", "SERIOUS ERROR", "INVALID" or "NOTICE"
    juce::String line;               ///< reporting source line as decimal text; may be empty
    juce::String sourcePath;         ///< reporting source file; may be empty
    int level = -1;                  ///< -1 means no entry
    ErrorQueueBase* owner = nullptr; ///< the queue holding the entry (not owned); may be null

    bool isEmpty() const noexcept { return level == -1; }

    /** The owner is not compared: an entry equals its copy in any queue. */
    bool operator== (const ErrorEntry& other) const
    {
        return level == other.level && message == other.message && line == other.line
               && sourcePath == other.sourcePath && levelName == other.levelName;
    }

    bool operator!= (const ErrorEntry& other) const { return ! operator== (other); }

    /** The library's one shared empty entry; copy it to clear an entry on show. */
    static const ErrorEntry& getEmpty()
    {
        static const ErrorEntry empty;
        return empty;
    }
};
} // namespace qvf
