#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace qvf
{
/** Turns a document from outside, once OutsideXml::parse has admitted it, into the value tree the
    program works on: the one conversion the readers of the host's state, of preset files and of
    the settings file share.

    JUCE's own conversion (juce::ValueTree::fromXml) gives some text meanings of its own: an
    attribute whose name begins with "base64:" becomes a block of memory of whatever size its
    text claims, and each of two attributes of the same name becomes a property, of which the
    program reads and changes the first while JUCE's writer saves the last. Here every attribute
    becomes a text property under its name. The program writes neither shape, and the gate
    refuses both before the parser reads the document, with its reason (OutsideXml::parse), as
    it refuses text between elements, which a value tree cannot hold; what is left, the program
    saves as it was read.

    Any thread but the audio thread; no locks.
*/
class OutsideTree
{
public:
    /** The start of an attribute name that JUCE's conversion decodes as base-64 data. Nothing the
        program writes begins so. */
    static constexpr const char* base64Prefix = "base64:";

    /** The tree of an element OutsideXml::parse returned: its type is the element's name, its
        properties the element's attributes as text, its children the element's children (the
        gate admits no text among them; one given anyway is not kept). */
    static juce::ValueTree fromXml (const juce::XmlElement& admitted);

    /** Whether the program would write this property name as it is and read it back as the same
        name, both as an attribute's name and as an attribute's value (as a stored object's
        property is named): one or more ASCII letters, digits, '_', '-', ':' or '.', and not
        beginning with base64Prefix. */
    static bool isWritableName (const juce::String& name);

    /** The same, of the UTF-8 text from start up to end. */
    static bool isWritableName (const char* start, const char* end) noexcept;
};
} // namespace qvf
