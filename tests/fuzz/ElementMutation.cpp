#include "ElementMutation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace qvf::fuzz
{
namespace
{
constexpr size_t notFound = std::numeric_limits<size_t>::max();

bool holdsAt (const uint8_t* data, size_t size, size_t offset, const char* marker)
{
    const auto length = std::strlen (marker);
    return offset <= size && length <= size - offset && std::memcmp (data + offset, marker, length) == 0;
}

/** Where the first token at or after from ends, or notFound. */
size_t findEnd (const uint8_t* text, size_t size, size_t from, const char* token)
{
    const auto length = std::strlen (token);

    for (auto at = from; at <= size && length <= size - at; ++at)
        if (std::memcmp (text + at, token, length) == 0)
            return at + length;

    return notFound;
}

/** Where a start tag whose name begins at from ends (past its '>'), or notFound. A quoted value
    may hold '>'. */
size_t findStartTagEnd (const uint8_t* text, size_t size, size_t from)
{
    uint8_t quote = 0;

    for (auto at = from; at < size; ++at)
    {
        const auto c = text[at];

        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return at + 1;
    }

    return notFound;
}

/** Whether a start tag's name may begin with c: JUCE takes names XML does not (a parameter's
    index, say), so anything but space and the markup's own characters. */
bool beginsName (uint8_t c)
{
    return c > ' ' && std::strchr ("<>/!?=\"'", c) == nullptr;
}

/** A 32-bit size in the input's framing. */
struct SizeField
{
    size_t offset = 0;
    bool bigEndian = false;

    uint32_t read (const uint8_t* data) const
    {
        uint32_t value = 0;

        for (size_t i = 0; i < 4; ++i)
            value |= (uint32_t) data[offset + i] << (8 * (bigEndian ? 3 - i : i));

        return value;
    }

    void write (uint8_t* data, uint32_t value) const
    {
        for (size_t i = 0; i < 4; ++i)
            data[offset + i] = (uint8_t) (value >> (8 * (bigEndian ? 3 - i : i)));
    }
};

/** The document's bytes in the input, and the sizes that count them. */
struct Frame
{
    size_t begin = 0;
    size_t end = 0;
    std::array<SizeField, 3> sizes {};
    size_t numSizes = 0;
};

/** The processor's chunk at offset, as its reader takes it: the text up to its declared length or
    to the input's end, whichever comes first. */
std::optional<Frame> findStateChunk (const uint8_t* data, size_t size, size_t offset, Frame frame)
{
    constexpr size_t headerSize = 8;

    if (! holdsAt (data, size, offset, "VC2!") || size - offset < headerSize)
        return std::nullopt;

    const SizeField length { offset + 4, false };
    frame.sizes[frame.numSizes++] = length;
    frame.begin = offset + headerSize;
    frame.end = frame.begin + std::min ((size_t) length.read (data), size - frame.begin);
    return frame;
}

std::optional<Frame> findComponentState (const uint8_t* data, size_t size)
{
    constexpr size_t prefixSize = 8, bankHeaderSize = 160, bankChunkSizeOffset = 156;

    if (! holdsAt (data, size, 0, "VstW") || size < prefixSize)
        return std::nullopt;

    const auto remainingHeader = (size_t) SizeField { 4, true }.read (data);

    if (remainingHeader > size - prefixSize)
        return std::nullopt;

    const auto bank = prefixSize + remainingHeader;

    if (size - bank < bankHeaderSize || ! holdsAt (data, size, bank, "CcnK") || ! holdsAt (data, size, bank + 8, "FBCh"))
        return std::nullopt;

    Frame frame;
    frame.sizes[frame.numSizes++] = { bank + 4, true };
    frame.sizes[frame.numSizes++] = { bank + bankChunkSizeOffset, true };
    return findStateChunk (data, size, bank + bankHeaderSize, frame);
}

std::optional<Frame> findFrame (const uint8_t* data, size_t size, DocumentFraming framing)
{
    switch (framing)
    {
        case DocumentFraming::bare: return Frame { 0, size };
        case DocumentFraming::stateChunk: return findStateChunk (data, size, 0, {});
        case DocumentFraming::componentState: return findComponentState (data, size);
    }

    return std::nullopt;
}

using Bytes = std::vector<uint8_t>;

void append (Bytes& to, const Bytes& from, size_t begin, size_t end)
{
    to.insert (to.end(), from.begin() + (std::ptrdiff_t) begin, from.begin() + (std::ptrdiff_t) end);
}

/** The document with the element's bytes also at place. */
Bytes copied (const Bytes& text, const XmlElement& element, size_t place)
{
    Bytes result;
    append (result, text, 0, place);
    append (result, text, element.begin, element.end);
    append (result, text, place, text.size());
    return result;
}

/** The document with the two elements, first before second and not within it, in each other's
    place. */
Bytes swapped (const Bytes& text, const XmlElement& first, const XmlElement& second)
{
    Bytes result;
    append (result, text, 0, first.begin);
    append (result, text, second.begin, second.end);
    append (result, text, first.end, second.begin);
    append (result, text, first.begin, first.end);
    append (result, text, second.end, text.size());
    return result;
}

/** The document with the element taken from where it stood to place, which lies outside it. */
Bytes moved (const Bytes& text, const XmlElement& element, size_t place)
{
    Bytes result;

    if (place <= element.begin)
    {
        append (result, text, 0, place);
        append (result, text, element.begin, element.end);
        append (result, text, place, element.begin);
        append (result, text, element.end, text.size());
    }
    else
    {
        append (result, text, 0, element.begin);
        append (result, text, element.end, place);
        append (result, text, element.begin, element.end);
        append (result, text, place, text.size());
    }

    return result;
}

/** One mutation of the document, or none when the draw gives one that changes nothing. */
std::optional<Bytes> mutateOnce (const Bytes& text, const std::vector<XmlElement>& elements, std::minstd_rand& random)
{
    const auto pick = [&random] (size_t count)
    { return (size_t) random() % count; };

    // Between elements: before and after each, and at the start of each one's content.
    const auto pickPlace = [&]
    {
        const auto& element = elements[pick (elements.size())];
        const std::array<size_t, 3> places { element.begin, element.end, element.content };
        return places[pick (element.content < element.end ? 3 : 2)];
    };

    const auto& element = elements[pick (elements.size())];

    switch (pick (3))
    {
        case 0:
            return copied (text, element, pick (2) == 0 ? element.end : pickPlace());

        case 1:
        {
            std::vector<const XmlElement*> siblings;

            for (const auto& other : elements)
                if (other.parent == element.parent && other.begin != element.begin)
                    siblings.push_back (&other);

            if (siblings.empty())
                return std::nullopt;

            const auto& sibling = *siblings[pick (siblings.size())];
            return element.begin < sibling.begin ? swapped (text, element, sibling) : swapped (text, sibling, element);
        }

        default:
        {
            const auto place = pickPlace();

            if (place >= element.begin && place <= element.end)
                return std::nullopt;

            return moved (text, element, place);
        }
    }
}
} // namespace

std::vector<XmlElement> findXmlElements (const uint8_t* text, size_t size)
{
    std::vector<XmlElement> elements, open;
    size_t at = 0;

    while (at < size)
    {
        const auto* found = static_cast<const uint8_t*> (std::memchr (text + at, '<', size - at));

        if (found == nullptr)
            break;

        const auto tag = (size_t) (found - text);
        size_t end = notFound;

        if (holdsAt (text, size, tag, "<!--"))
            end = findEnd (text, size, tag + 4, "-->");
        else if (holdsAt (text, size, tag, "<![CDATA["))
            end = findEnd (text, size, tag + 9, "]]>");
        else if (holdsAt (text, size, tag, "<?"))
            end = findEnd (text, size, tag + 2, "?>");
        else if (holdsAt (text, size, tag, "<!"))
            end = findEnd (text, size, tag + 2, ">");
        else if (holdsAt (text, size, tag, "</"))
        {
            end = findEnd (text, size, tag + 2, ">");

            if (end != notFound && ! open.empty())
            {
                elements.push_back (open.back());
                elements.back().end = end;
                open.pop_back();
            }
        }
        else if (tag + 1 < size && beginsName (text[tag + 1]))
        {
            end = findStartTagEnd (text, size, tag + 1);

            if (end != notFound)
            {
                const XmlElement element { tag, end, end, open.empty() ? XmlElement::noParent : open.back().begin };

                if (text[end - 2] == '/')
                    elements.push_back (element);
                else
                    open.push_back (element);
            }
        }
        else
        {
            // A '<' that begins no markup is text.
            end = tag + 1;
        }

        if (end == notFound)
            break;

        at = end;
    }

    return elements;
}

size_t mutateXmlElements (uint8_t* data, size_t size, size_t maxSize, unsigned int seed, DocumentFraming framing)
{
    const auto frame = findFrame (data, size, framing);

    if (! frame)
        return 0;

    const Bytes text (data + frame->begin, data + frame->end);
    const auto elements = findXmlElements (text.data(), text.size());

    if (elements.empty())
        return 0;

    std::minstd_rand random (seed);

    // A few draws: one may give a swap with no sibling, or a move to where the element stands.
    for (int draw = 0; draw < 4; ++draw)
    {
        const auto mutated = mutateOnce (text, elements, random);

        if (! mutated)
            continue;

        const auto grown = mutated->size() - text.size();

        if (grown > maxSize || size > maxSize - grown)
            return 0;

        constexpr size_t largestSize = std::numeric_limits<uint32_t>::max();

        for (size_t i = 0; i < frame->numSizes; ++i)
            if (grown > largestSize || frame->sizes[i].read (data) > largestSize - grown)
                return 0;

        for (size_t i = 0; i < frame->numSizes; ++i)
            frame->sizes[i].write (data, frame->sizes[i].read (data) + (uint32_t) grown);

        std::memmove (data + frame->begin + mutated->size(), data + frame->end, size - frame->end);
        std::memcpy (data + frame->begin, mutated->data(), mutated->size());
        return size + grown;
    }

    return 0;
}
} // namespace qvf::fuzz
