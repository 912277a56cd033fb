#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

namespace qvf::test
{
/** Makes a symbolic link at the place (relative to the folder) holding the target text as given,
    e.g. "." or "../..", as a preset pack unpacked from an archive holds it. */
inline bool makeLink (const juce::File& folder, const juce::String& place, const juce::String& target)
{
    const auto link = folder.getChildFile (place);
    return link.getParentDirectory().createDirectory().wasOk()
           && ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

/** A preset file that loads: a state with nothing in it. */
inline bool writeEmptyState (const juce::File& file)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText ("<current/>");
}

/** Links that lead a walk in circles, and one that is a pack linked in from elsewhere in the
    library: Loop links to "." once, Twins twice, Up/Deeper to the library's top, Cross/A and
    Cross/B to each other, and Linked to the real pack Store/Pack. */
inline bool writeLinkLoops (const juce::File& root)
{
    for (const auto* preset : { "Loop/a.preset", "Twins/t.preset", "Up/Deeper/u.preset", "Store/Pack/p.preset",
                                "Cross/A/ca.preset", "Cross/B/cb.preset" })
        if (! writeEmptyState (root.getChildFile (preset)))
            return false;

    return makeLink (root, "Loop/again", ".") && makeLink (root, "Twins/x", ".") && makeLink (root, "Twins/y", ".")
           && makeLink (root, "Up/Deeper/top", "../..") && makeLink (root, "Cross/A/toB", "../B")
           && makeLink (root, "Cross/B/toA", "../A") && makeLink (root, "Linked", "Store/Pack");
}

/** Every preset of writeLinkLoops's library once, by the path a walk reaches it through. */
inline juce::StringArray linkLoopPresets()
{
    return { "Loop/a.preset", "Twins/t.preset", "Up/Deeper/u.preset", "Store/Pack/p.preset", "Linked/p.preset",
             "Cross/A/ca.preset", "Cross/A/toB/cb.preset", "Cross/B/cb.preset", "Cross/B/toA/ca.preset" };
}

/** Folders Fan/F0 .. Fan/F<levels>, each holding a preset and two links to the next: no loop,
    but 2^levels ways down from F0. */
inline bool writeLinkFan (const juce::File& root, int levels)
{
    for (int i = 0; i <= levels; ++i)
    {
        const auto folder = "Fan/F" + juce::String (i);

        if (! writeEmptyState (root.getChildFile (folder + "/f" + juce::String (i) + ".preset")))
            return false;

        if (i < levels
            && ! (makeLink (root, folder + "/p", "../F" + juce::String (i + 1))
                  && makeLink (root, folder + "/q", "../F" + juce::String (i + 1))))
            return false;
    }

    return true;
}
} // namespace qvf::test
