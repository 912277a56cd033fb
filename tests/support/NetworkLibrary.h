#pragma once

#include <juce_core/juce_core.h>

namespace qvf::test
{
/** Whether this process has libcurl, the library JUCE fetches URLs with, mapped: JUCE opens it
    the first time a URL is fetched, so a process that has sent nothing must not have it. Read
    from the process's own memory map; any thread. */
inline bool isNetworkLibraryLoaded()
{
    const auto maps = juce::File ("/proc/self/maps").loadFileAsString();
    return maps.contains ("/libcurl.so") || maps.contains ("/libcurl-");
}
} // namespace qvf::test
