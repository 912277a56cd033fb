#include "RoundTripMedium.h"

#include "FuzzSupport.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideXml.h"

#include <cstdio>
#include <cstdlib>

namespace qvf::fuzz
{
namespace
{
/** Enough of a message to tell the fault, never a whole document: a save may be megabytes. */
constexpr int maximumMessageCharacters = 1200;

/** Bytes of a save around a place, readable on one line: printable ASCII as it is, the rest as
    \xNN. */
juce::String quoteBytes (const juce::MemoryBlock& bytes, size_t start, size_t end)
{
    juce::String quoted;
    const auto* data = static_cast<const uint8_t*> (bytes.getData());

    for (auto i = start; i < juce::jmin (end, bytes.getSize()); ++i)
    {
        if (data[i] >= 0x20 && data[i] < 0x7f && data[i] != '\\')
            quoted << (juce::juce_wchar) data[i];
        else
            quoted << "\\x" << juce::String::toHexString ((int) data[i]).paddedLeft ('0', 2);
    }

    return quoted;
}

/** Where two saves part, with the bytes of each from a little before it. */
juce::String describeDifference (const juce::MemoryBlock& first, const juce::MemoryBlock& second)
{
    const auto* a = static_cast<const uint8_t*> (first.getData());
    const auto* b = static_cast<const uint8_t*> (second.getData());
    const auto common = juce::jmin (first.getSize(), second.getSize());
    size_t at = 0;

    while (at < common && a[at] == b[at])
        ++at;

    constexpr size_t before = 40, after = 80;
    const auto from = at > before ? at - before : 0;

    return "at byte " + juce::String ((juce::int64) at) + " (the first save has "
           + juce::String ((juce::int64) first.getSize()) + " bytes, the second "
           + juce::String ((juce::int64) second.getSize()) + "): first \"" + quoteBytes (first, from, at + after)
           + "\", second \"" + quoteBytes (second, from, at + after) + "\"";
}
/** Where two live states part, as a path of element types and what differs there; empty when
    they are alike. Properties are compared by count and in order, so that a property held twice
    (as a document's repeated attribute makes it) shows, which JUCE's writer would merge. */
juce::String findDifference (const juce::ValueTree& first, const juce::ValueTree& second, const juce::String& path)
{
    const auto here = path + "/" + first.getType().toString();

    if (first.getType() != second.getType())
        return here + ": the element is \"" + second.getType().toString() + "\" in the second";

    const auto describeProperties = [] (const juce::ValueTree& tree)
    {
        juce::StringArray names;

        for (int i = 0; i < tree.getNumProperties(); ++i)
            names.add (tree.getPropertyName (i).toString());

        return juce::String (tree.getNumProperties()) + " (" + names.joinIntoString (", ") + ")";
    };

    if (first.getNumProperties() != second.getNumProperties())
        return here + ": properties " + describeProperties (first) + " against " + describeProperties (second);

    for (int i = 0; i < first.getNumProperties(); ++i)
    {
        const auto name = first.getPropertyName (i);

        // Compared as written: a value the program set as a number is read back as text.
        if (name != second.getPropertyName (i) || first[name].toString() != second[name].toString())
            return here + ": property \"" + name.toString() + "\" is \"" + first[name].toString() + "\" against \""
                   + second.getPropertyName (i).toString() + "\" = \"" + second[second.getPropertyName (i)].toString() + "\"";
    }

    if (first.getNumChildren() != second.getNumChildren())
        return here + ": " + juce::String (first.getNumChildren()) + " children against " + juce::String (second.getNumChildren());

    for (int i = 0; i < first.getNumChildren(); ++i)
    {
        const auto difference = findDifference (first.getChild (i), second.getChild (i), here);

        if (difference.isNotEmpty())
            return difference;
    }

    return {};
}
} // namespace

RoundTripMedium::RoundTripMedium (const juce::String& mediumName)
    : name (mediumName)
{
}

void RoundTripMedium::holdsTheRoundTrip (const uint8_t* data, size_t size)
{
    const auto first = take (juce::MemoryBlock (data, size));

    if (! first.taken)
    {
        if (first.logged.isEmpty())
            fail ("the input is refused without a line logged");

        if (first.change.isNotEmpty())
            fail ("the input is refused (" + first.logged + "), yet " + first.change);

        return;
    }

    const auto taken = copyLiveState();
    const auto firstSave = save();
    checkBounds (firstSave, "the save of the input");

    const auto second = take (firstSave);

    if (! second.taken)
        fail ("the save of the input is refused: " + second.logged);

    // A stored object this edition cannot rebuild is kept as it came and said again at each read;
    // anything else the save's read says, the input's did not.
    const auto firstLines = juce::StringArray::fromLines (first.logged);

    for (const auto& line : juce::StringArray::fromLines (second.logged))
        if (line.isNotEmpty() && ! firstLines.contains (line))
            fail ("the save of the input is taken with errors the input did not give: " + line);

    const auto difference = findDifference (taken, copyLiveState(), {});

    if (difference.isNotEmpty())
        fail ("the state taken from the save of the input is not the one taken from the input, at " + difference);

    const auto secondSave = save();
    checkBounds (secondSave, "the save of that save");

    if (! sameBytes (secondSave, firstSave))
        fail ("the save of the save differs from the first save " + describeDifference (firstSave, secondSave));
}

juce::int64 RoundTripMedium::getDocumentBytes (const juce::MemoryBlock& saved) const
{
    return (juce::int64) saved.getSize();
}

void RoundTripMedium::checkBounds (const juce::MemoryBlock& saved, const juce::String& which) const
{
    const auto bytes = getDocumentBytes (saved);

    if (bytes <= 0)
        fail (which + " is empty");

    // A save the reader would not even look at could never be restored.
    if (bytes > OutsideXml::maximumDocumentBytes)
        fail (which + " holds a document of " + juce::String (bytes) + " bytes, over the "
              + juce::String (OutsideXml::maximumDocumentBytes) + " the reader takes");
}

void RoundTripMedium::fail (const juce::String& what) const
{
    const auto message = "ROUND TRIP BROKEN, " + name + ": " + what;
    std::fprintf (stderr, "%s\n", cutToLength (message, maximumMessageCharacters).toRawUTF8());
    std::fflush (stderr);
    std::abort();
}
} // namespace qvf::fuzz
