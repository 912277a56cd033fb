#pragma once

#include "qvf_core/SystemErrorBuffer.h"

#include <vector>

namespace qvf::test
{
/** Removes and returns every error pending in the process-wide error buffer, oldest first. Call
    it before the code under test to start from an empty buffer (it holds at most five), and
    after it to see what was logged above the information level. */
inline std::vector<ErrorEntry> takePendingErrors()
{
    std::vector<ErrorEntry> taken;

    if (auto* buffer = SystemErrorBuffer::getInstance())
    {
        for (auto entry = buffer->getFirst(); ! entry.isEmpty(); entry = buffer->getFirst())
        {
            buffer->removeEntry (entry);
            taken.push_back (entry);
        }
    }

    return taken;
}
} // namespace qvf::test
