#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace qvf
{
/** The one way in for XML that came from outside the program: a host's state chunk, a preset
    file, the settings file, a stored sample's metadata.

    JUCE's parser recurses once per nested element (a few tens of thousands of levels overflow the
    stack, and the time grows with the square of the depth), follows a document type declaration
    to any file it names (a FIFO hangs it, /dev/zero never ends), expands entities without bounds
    and, in a few malformed shapes, loops forever or reads past the end of its text. Before JUCE
    sees a document, one linear pass that walks it exactly as JUCE's parser would refuses every
    such shape: a document type or entity declaration, nesting deeper than maximumDepth, an
    entity reference that is not one of the five predefined ones or a character reference to a
    real character, attribute values holding more references than JUCE builds in time
    (maximumReferenceCopying), an element with more than maximumAttributes attributes, an end tag that never
    closes, and text after a processing instruction that JUCE would read again and again.
    Documents this program writes never have any of them.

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

    /** JUCE builds an attribute's value piece by piece, copying all it holds so far at each
        character or entity reference in it: a million references in one value cost it seconds,
        growing with the square of their number. The bytes it would copy so, summed over the
        document, stay below this (well under a second's copying); one value of 65,000
        references of eight bytes (a long text in another script) fits. */
    static constexpr juce::int64 maximumReferenceCopying = (juce::int64) 1 << 34;

    /** Empty when the text may be given to JUCE's parser; else the reason it may not, as part of
        a sentence ("it is nested deeper than 64 elements"). Linear in the text's length. */
    static juce::String findRefusal (const juce::String& text);

    /** Parses a document from outside. A refused document is logged (at error level, naming
        where it came from, e.g. "the settings file /home/.../settings.dat") and gives null, as
        does text that is not XML; reason, when given, receives why. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text,
                                                    const juce::String& source,
                                                    juce::String* reason = nullptr);
};
} // namespace qvf
