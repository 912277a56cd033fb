#pragma once

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>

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

/** What hideNetworkLibrary achieved. */
enum class NetworkLibraryHiding
{
    hidden,
    notPermitted, // the system lets this process make no mount namespace of its own (not root)
    stillOpens    // the loader still finds a libcurl under one of JUCE's names
};

/** Makes this process as a machine without libcurl: in a mount namespace of its own, every
    libcurl file in the loader's folders is covered by /dev/null, so opening it fails as a broken
    install does. Nothing outside this process sees a change. Call it in a child process before
    anything opens the library, on its main thread before other threads start; the hiding is
    checked by asking the loader for each name JUCE tries. */
inline NetworkLibraryHiding hideNetworkLibrary()
{
    if (::unshare (CLONE_NEWNS) != 0 || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return NetworkLibraryHiding::notPermitted;

    juce::Array<juce::File> folders;

    for (const auto* path : { "/lib", "/lib64", "/usr/lib", "/usr/lib64", "/usr/local/lib" })
    {
        const juce::File folder (path);
        folders.add (folder);

        // The multiarch folders ("x86_64-linux-gnu").
        if (folder.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*-linux-*", juce::File::findDirectories))
                folders.add (entry.getFile());
    }

    for (const auto& folder : folders)
    {
        if (! folder.isDirectory())
            continue;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "libcurl*.so*", juce::File::findFiles))
            if (::mount ("/dev/null", entry.getFile().getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
                return NetworkLibraryHiding::notPermitted;
    }

    for (const auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
        if (auto* handle = ::dlopen (name, RTLD_LAZY | RTLD_LOCAL))
        {
            ::dlclose (handle);
            return NetworkLibraryHiding::stillOpens;
        }

    return NetworkLibraryHiding::hidden;
}
} // namespace qvf::test
