#include "qvf_core/OutsideTree.h"

#include <algorithm>
#include <cstring>

namespace qvf
{
namespace
{
/** A character JUCE's parser reads as part of a name that its writer also writes as it is in an
    attribute value: the parser's own test takes letters of other scripts only under some locales,
    and the writer writes them in a value as references. */
bool isWritableNameCharacter (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}
} // namespace

juce::ValueTree OutsideTree::fromXml (const juce::XmlElement& admitted)
{
    juce::ValueTree tree (admitted.getTagName());

    // JUCE keeps attributes in a list it counts and indexes from its head: with the gate's bounds
    // on attributes, this costs at most a few hundredths of a second for a whole document.
    for (int i = 0, count = admitted.getNumAttributes(); i < count; ++i)
        tree.setProperty (admitted.getAttributeName (i), admitted.getAttributeValue (i), nullptr);

    // The gate keeps the nesting within OutsideXml::maximumDepth.
    for (const auto* child : admitted.getChildIterator())
        if (! child->isTextElement())
            tree.appendChild (fromXml (*child), nullptr);

    return tree;
}

bool OutsideTree::isWritableName (const juce::String& name)
{
    const auto* start = name.toRawUTF8();
    return isWritableName (start, start + name.getNumBytesAsUTF8());
}

bool OutsideTree::isWritableName (const char* start, const char* end) noexcept
{
    const auto prefixLength = std::strlen (base64Prefix);

    if (start == end || ((size_t) (end - start) >= prefixLength && std::memcmp (start, base64Prefix, prefixLength) == 0))
        return false;

    return std::all_of (start, end, isWritableNameCharacter);
}
} // namespace qvf
