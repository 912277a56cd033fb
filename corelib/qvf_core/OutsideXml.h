#pragma once

#include <juce_core/juce_core.h>

#include <exception>
#include <memory>
#include <utility>

namespace qvf
{
/** The one way in for XML that came from outside the program: a host's state chunk, a preset
    file, the settings file, a stored sample's metadata.

    JUCE's parser recurses once per nested element (a few tens of thousands of levels overflow the
    stack, and the time grows with the square of the depth), follows a document type declaration
    to any file it names (a FIFO hangs it, /dev/zero never ends), expands entities without bounds,
    in a few malformed shapes loops forever or reads past the end of its text, and spends on what
    it builds far more than the text's size: hundreds of bytes and microseconds per element and
    per attribute, and a copy of an attribute's whole value at each reference in it. Before JUCE
    sees a document, one linear pass that walks it exactly as JUCE's parser would counts what the
    parser would build and refuses every such shape: a document type or entity declaration,
    nesting deeper than maximumDepth, an entity reference that is not one of the five predefined
    ones or a character reference to a real character, more elements than maximumElements or
    attributes than maximumAttributesInAll (maximumAttributes in one element), attribute values
    whose references would have the parser copy more than maximumValueCopying bytes, text after
    a processing instruction that JUCE would read again and again, and what JUCE would take in
    part (below). What the parser pays for by the byte is bounded by bytes: the whole document
    (maximumDocumentBytes), all of it beside its largest attribute value (maximumMarkupBytes),
    the names in it (maximumNameBytes) and the references it decodes (maximumReferences), so
    that every document taken is read within a second on an idle machine, in less memory than
    ten times its size and 32 MB. The walk reads each byte a bounded number of times, and none
    past the bound on what is beside the largest value.

    The program saves what it takes with JUCE's writer, which writes each character markup
    reserves or that is not printable ASCII as a reference (a quote as six bytes). So a document
    is judged by what it costs read and by what it will cost once written: such a character in an
    attribute value counts as a reference (towards maximumReferences, and towards the
    value copying at its place) as a reference read does, one read counts once, and the document
    as the writer would write it (estimated from above) stays within maximumDocumentBytes less
    restoreHeadroomBytes. Whatever is taken is therefore saved in a form that is taken again,
    equal to what was held; anything else is refused at the first read. Documents this program
    writes have none of these shapes and stay far within every bound.

    What the parser reads becomes the program's tree through OutsideTree, so the walk refuses too
    what JUCE's own conversion would give a meaning of its own and the program never writes: an
    attribute whose name begins with "base64:", two attributes of one name in an element, and a
    stored object naming its property (which becomes a property of its parent) by a name that is
    not OutsideTree::isWritableName; such a name counts as element and attribute names do.

    The walk refuses as well what JUCE would take in part, or take in one process and not in
    another: text that ends (or a zero byte ends) before the root element is complete, which
    JUCE may take as an empty or partial root; anything but white space after the root element,
    an XML declaration after the start, a comment or another processing instruction anywhere,
    which JUCE drops without a word, and text, a reference or a CDATA section between elements
    (a character of another script among them, which JUCE reads as white space or as text by
    the locale), which the program's tree does not hold; and a character
    outside ASCII in markup, in a name or between the names and values of a tag, which JUCE
    reads as a letter or as white space by the process's locale. The program writes ASCII names
    only.

    The parser was chosen over one made for untrusted input because the documents this program
    writes are JUCE's own dialect of XML: value trees name elements by any identifier, the
    parameters' by their index ("<0>"), which a conforming parser refuses.

    Documents are always parsed from their text here, never from a juce::File, so nothing but
    the file the caller read is ever opened.

    Any thread but the audio thread; refusals are logged.
*/
class OutsideXml
{
public:
    /** Deeper than any tree this program writes. The deepest, the store with its interface
        definition, nests nine levels; each widget nested in another adds two. A test keeps the
        product's deepest tree within half of this. */
    static constexpr int maximumDepth = 64;

    /** More than any element this program writes carries: JUCE stores attributes in a list that
        it searches for each one it adds. */
    static constexpr int maximumAttributes = 1024;

    /** Elements in one document: the program's largest document holds a few hundred. Each costs
        the parser, and the value tree made of it, a few hundred bytes and microseconds. */
    static constexpr int maximumElements = 16384;

    /** Attributes in one document, at a similar cost each (and a name JUCE keeps in its
        process-wide pool of identifiers). */
    static constexpr int maximumAttributesInAll = 32768;

    /** JUCE grows an attribute's value a few bytes at a time, copying all it holds so far at each
        character or entity reference in it and at the text after it, into memory newly taken
        from the system once the value is large: a megabyte's value with 16,000 references took it
        half a minute. The bytes it would copy so, summed over the document, stay below this
        (a tenth of a second's copying at the slowest measured); a value of 4,000 characters of
        another script, each written as a reference, fits. */
    static constexpr juce::int64 maximumValueCopying = (juce::int64) 1 << 26;

    /** The largest document read, in bytes of UTF-8: the largest the program's documents may
        carry is a stored sample (a WAV file of up to AudioSampleFile::maxWavBytes as one base-64
        value, 89,478,486 characters), with room for the rest of the state around it. The parser
        reads such a value in about a quarter of a second, and reading or saving the whole
        sample (decoding the WAV file, or writing it again) takes under a second, at twice its
        size in memory. */
    static constexpr juce::int64 maximumDocumentBytes = (juce::int64) 96 << 20;

    /** Room a save of a document taken keeps below maximumDocumentBytes for what the program
        itself adds on a restore (the attributes an upgrade adds to a document of an earlier
        edition), so that its save is taken again. */
    static constexpr juce::int64 restoreHeadroomBytes = (juce::int64) 64 << 10;

    /** Bytes of everything in one document but its largest attribute value: markup, names, the
        other values and white space. The parser reads these a character at a time, and the
        gate walks them: this much takes each a few hundredths of a second, where the whole
        document's size would take more than a second. The program's documents hold tens of
        kilobytes of them; its one large thing, a stored sample, is one attribute value. */
    static constexpr juce::int64 maximumMarkupBytes = (juce::int64) 4 << 20;

    /** Bytes of all element and attribute names in one document, counting every name the
        parser reads, also one it then refuses. Each name goes through JUCE's process-wide pool
        of identifiers, which keeps its names sorted, comparing them byte for byte at every name
        added: 16,000 distinct names of 1,900 bytes took seconds to read and as long again at
        every save. The program's documents hold a few kilobytes of names; a megabyte of them,
        in names of any length, is read in about a tenth of a second and saved as fast. */
    static constexpr juce::int64 maximumNameBytes = (juce::int64) 1 << 20;

    /** Character and entity references in one document's attribute values: the
        parser builds a new string for each, a few hundred nanoseconds apiece (15 million took
        seconds). JUCE writes one for each character that markup reserves or that is not
        printable ASCII, so a name or path in another script is written as references: the
        program's documents hold a few thousand at most. This many are read in about a twentieth
        of a second. */
    static constexpr int maximumReferences = 1 << 18;

    /** Whether a document of this many bytes of UTF-8 may be read at all, answered before any of
        it is decoded or copied: one over maximumDocumentBytes is logged as parse logs a refusal. */
    static bool admitsSize (juce::int64 utf8Bytes, const juce::String& source);

    /** Parses a document from outside. A refused document, or text that is not XML, gives null
        and is logged (at error level, naming where it came from, e.g. "the settings file
        /home/.../settings.dat", with the reason), unless the caller takes the reason (reason,
        when given, receives why), which it then reports itself: the user hears of a refusal
        once. A read that throws is logged in any case. A path in source is quoted with
        quotedPath, so that the reason survives the cut of the line. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text,
                                                    const juce::String& source,
                                                    juce::String* reason = nullptr);

    /** As parse, of UTF-8 text that lies elsewhere, up to its first zero byte, which stands at
        utf8[bytes] or before: the text is judged where it lies and copied, for the parser, only
        once it is taken, so that a large document refused costs no copy. */
    static std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t bytes, const juce::String& source, juce::String* reason = nullptr);

    /** Why a read that threw was refused, as part of a sentence. */
    static constexpr const char* failedReadReason = "there is not enough memory to read it";

    /** Why text the gate took was not read. */
    static constexpr const char* notWellFormedReason = "it is not well-formed XML";
    static constexpr const char* noElementReason = "it holds no element";

    /** Runs a reader of outside input from source, so that no exception leaves it: one thrown on
        the way (memory running out, above all, in a process short of it) is logged at error
        level and the reader answers refused instead. */
    template <typename Read>
    static auto readGuarded (const juce::String& source, decltype (std::declval<Read&>()()) refused, Read&& read)
        -> decltype (read())
    {
        try
        {
            return read();
        }
        catch (const std::exception& e)
        {
            logFailedRead (source, e);
            return refused;
        }
    }

private:
    /** The text from begin up to the zero byte at end, held by text when it is given: judged,
        then made a string for the parser (unless text holds it) once it is taken. */
    static std::unique_ptr<juce::XmlElement> parse (const char* begin, const char* end, const juce::String* text,
                                                    const juce::String& source, juce::String* reason);

    static void logRefusal (const juce::String& source, const juce::String& refusal);
    static void logFailedRead (const juce::String& source, const std::exception& e);
};
} // namespace qvf
