#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvf::fuzz
{
/** Mutations of whole elements of the XML document in a fuzz target's input: an element copied
    beside itself or to another place between elements, two sibling elements swapped, an element
    moved (into another, among others). These are the shapes a document's readers get wrong (two
    nodes of one name, an order that must hold), and libFuzzer's byte mutations almost never make
    them: they would have to copy an element's bytes exactly.

    Elements are found by a scan of the markup alone, bounded by the document's bytes; no XML
    library reads the document, so a damaged one is mutated as far as its tags match. Any thread;
    keeps no state.
*/

/** Where the document lies in a target's input, and the sizes around it that must grow with it. */
enum class DocumentFraming
{
    /** The input is the document. */
    bare,
    /** The processor's chunk: "VC2!", the text's length (little-endian), the text. */
    stateChunk,
    /** The VST3 component's state in the layout its client writes: "VstW" and its header's size,
        the bank header (its own size and, last, the chunk's, big-endian), then the processor's
        chunk, followed by the client's private data. */
    componentState
};

/** An element: its bytes from the '<' of its start tag to the end of its end tag, or of its start
    tag when that closes itself. */
struct XmlElement
{
    size_t begin = 0;
    size_t end = 0;
    /** Where its content begins: the end of its start tag (its end, when that closes itself). */
    size_t content = 0;
    /** The begin of the element that holds it, or noParent at the top of the document. */
    size_t parent = 0;

    static constexpr size_t noParent = SIZE_MAX;

    bool operator== (const XmlElement& other) const
    {
        return begin == other.begin && end == other.end && content == other.content && parent == other.parent;
    }
};

/** The elements of text, each once, in the order their ends come. Comments, CDATA sections,
    processing instructions and declarations hold no elements; a quoted attribute value may hold
    '>'. An end tag closes the element opened last, whatever it names. The scan ends at markup that
    never closes: an element open there is no element. */
std::vector<XmlElement> findXmlElements (const uint8_t* text, size_t size);

/** Mutates one element of the document in data (see DocumentFraming), in place, chosen by seed
    alone: copied (beside itself half of the time), swapped with a sibling or moved. Answers the
    input's new size, never more than maxSize, with every size framing the document grown by what a
    copy added; or 0, leaving data as it was, when no such mutation fits: the framing is not there,
    the document holds no element to move, or a copy would pass maxSize. */
size_t mutateXmlElements (uint8_t* data, size_t size, size_t maxSize, unsigned int seed, DocumentFraming framing);
} // namespace qvf::fuzz
