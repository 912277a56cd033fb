#include "qvf_core/OutsideXml.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideTree.h"
#include "qvf_core/SerializedObjects.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace qvf
{
namespace
{
using Pointer = juce::String::CharPointerType;

/** As much of JUCE's own words on a document it could not parse as the log keeps: they quote the
    document's names and characters. */
constexpr int maximumQuoteLength = 160;

/** Why a document is refused that the text ends in (or a zero byte cuts) before its root element
    is complete: JUCE takes some such documents as an empty or partial root, without a word. */
constexpr const char* cutShortReason = "it ends before its root element is complete";

/** What the program's tree does not keep, which JUCE's parser or the conversion to a value tree
    would drop without a word: a document holds an XML declaration at its start, its elements and
    white space, and nothing else. The program writes nothing else. */
constexpr const char* textReason = "it holds text between its elements";
constexpr const char* commentReason = "it holds a comment";
constexpr const char* instructionReason = "it holds a processing instruction";

/** JUCE asks the process's locale whether a character beyond ASCII is a letter, or white space:
    a name, or the gap between the names and values of a tag, would then be read one way in one
    host and another way in the next. */
constexpr const char* outsideAsciiReason = "its markup holds a character outside ASCII";

/** A character of a name as JUCE's parser reads it, for ASCII; the walk refuses every name that
    would hold another character, so that the parser never asks the locale. */
bool isIdentifierChar (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isOutsideAscii (char c) noexcept
{
    return (juce::uint8) c >= 0x80;
}

/** The end of the name at p, or limit if the name runs on to it. */
Pointer findEndOfToken (Pointer p, const char* limit) noexcept
{
    while (p.getAddress() < limit && isIdentifierChar (*p))
        ++p;

    return p;
}

std::string_view viewOf (Pointer start, Pointer end) noexcept
{
    return { start.getAddress(), (size_t) (end.getAddress() - start.getAddress()) };
}

char toUpperAscii (char c) noexcept
{
    return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c;
}

/** Whether the ASCII letters at p, which may run to end, spell the word (in capitals) in any
    case: only ASCII letters, so that no locale's case mapping makes another character match. */
bool spellsIgnoringCase (const char* p, const char* end, const char* word) noexcept
{
    for (; *word != 0; ++p, ++word)
        if (p == end || toUpperAscii (*p) != *word)
            return false;

    return true;
}

/** Whether the text from p ends before the word is spelt out, having spelt it so far (in any case
    when ignoringCase, the word then in capitals): the text was cut inside it. */
bool endsInside (const char* p, const char* end, const char* word, bool ignoringCase = false) noexcept
{
    if ((size_t) (end - p) >= std::strlen (word))
        return false;

    for (; p != end; ++p, ++word)
        if ((ignoringCase ? toUpperAscii (*p) : *p) != *word)
            return false;

    return true;
}

/** Whether "<!DOCTYPE" or "<!ENTITY", in any case, stands anywhere in the text: a search of its
    bytes, at the speed of memchr. */
bool declaresDocumentType (const char* p, const char* end) noexcept
{
    for (; (p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)))) != nullptr; ++p)
        if (end - p > 1 && p[1] == '!' && (spellsIgnoringCase (p + 2, end, "DOCTYPE") || spellsIgnoringCase (p + 2, end, "ENTITY")))
            return true;

    return false;
}

/** The characters JUCE's writer writes as they are (its table of legal characters). */
constexpr std::array<bool, 128> makeWrittenAsTheyAre() noexcept
{
    std::array<bool, 128> table {};

    for (size_t c = 0; c < table.size(); ++c)
        table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

    for (const auto* c = " .,;:-()_+=?!$#@[]/|*%~{}'\\"; *c != 0; ++c)
        table[(size_t) *c] = true;

    return table;
}

constexpr std::array<bool, 128> writtenAsTheyAre = makeWrittenAsTheyAre();

/** How JUCE's writer (XmlElement::writeTo, escapeIllegalXmlChars) writes a character of an
    attribute value: as it is when it is on its list of legal characters, else as a reference.
    The gate judges a document by what it costs once written too, so that whatever it admits,
    the program can save and read back. */
class WrittenForm
{
public:
    static bool isWrittenAsItIs (juce::juce_wchar c) noexcept { return c >= 0 && c < 128 && writtenAsTheyAre[(size_t) c]; }

    /** The bytes the writer gives the character; more than one is a reference. */
    static int bytesFor (juce::juce_wchar c) noexcept
    {
        if (isWrittenAsItIs (c))
            return 1;

        switch (c)
        {
            case '&': return 5; // &amp;
            case '"': return 6; // &quot;
            case '<':
            case '>': return 4; // &lt; &gt;
            default: break;
        }

        int digits = 1;

        for (auto rest = (juce::uint32) c; rest >= 10; rest /= 10)
            ++digits;

        return 3 + digits; // &#n;
    }
};

/** Walks a document as JUCE's XmlDocument reads it, step for step (the same white-space, tag and
    attribute rules, and the same recovery after an error), keeping only a count of the elements
    open where JUCE would be recursing, and refuses at the first comment, processing instruction
    (but the XML declaration at the start), CDATA section or text, none of which the program's
    tree keeps. Nothing is built, so the walk needs no stack however deep the document, and it
    reads each byte a bounded number of times, however the document is shaped. */
class DocumentWalk
{
public:
    /** Of the UTF-8 text from start up to end, where a zero byte stands. */
    DocumentWalk (const char* start, const char* end_, OutsideNames& namesMet)
        : p (start),
          names (namesMet),
          begin (start),
          end (end_),
          documentStart (skipAsciiWhiteSpace (start, end_))
    {
    }

    juce::String run()
    {
        // The XML declaration, then the document element.
        skipWhiteSpace();

        const bool rootBegins = refusal.isEmpty() && *p == '<';

        if (readElementStart() == Element::open && enter())
            while (depth > 0 && refusal.isEmpty())
                readNextChild();

        // Without a root element JUCE gives nothing, and says why.
        if (refusal.isNotEmpty() || ! rootBegins)
            return finish();

        // However JUCE would answer it (an empty or partial root, or an error), a document cut
        // short is never taken in part.
        if (outOfData)
        {
            refuse (cutShortReason);
            return refusal;
        }

        // JUCE refuses the document with a reason of its own.
        if (parserFails)
            return finish();

        // JUCE reads no further than the root element, and would drop what follows without a
        // word: only the white space a writer ends a file with may follow.
        if (skipAsciiWhiteSpace (p.getAddress(), end) != end)
        {
            refuse ("it holds more than white space after its root element");
            return refusal;
        }

        return finish();
    }

private:
    enum class Element
    {
        none,
        closed, // by "/>"
        open,
        broken // the tag ends where JUCE stops reading it, with or without an error
    };

    Pointer p;
    OutsideNames& names;
    const char* const begin;
    const char* const end;
    const char* const documentStart; // where the only XML declaration may stand
    bool outOfData = false;
    bool parserFails = false; // JUCE's parser reports an error and gives no element
    int depth = 0;
    int elements = 0;
    int attributesInAll = 0;
    int references = 0;
    juce::int64 nameBytes = 0;
    juce::int64 valueCopying = 0;
    juce::int64 largestValueBytes = 0;
    juce::int64 writtenBytes = 0;
    juce::int64 lastValueWrittenBytes = 0;
    juce::int64 largestWrittenValueBytes = 0;
    juce::juce_wchar referencedCharacter = 0;            // the last reference's
    std::unordered_set<std::string_view> attributeNames; // of the element being read
    juce::String refusal;

    /** Keeps the first reason, and moves to the end of the text, where every step stops. */
    bool refuse (const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;

        p = Pointer (end);
        outOfData = true;
        return false;
    }

    static const char* skipAsciiWhiteSpace (const char* q, const char* limit) noexcept
    {
        while (q < limit && juce::CharacterFunctions::isWhitespace (*q))
            ++q;

        return q;
    }

    /** The bounds that are known only once the whole document is walked. */
    juce::String finish()
    {
        if (refusal.isNotEmpty())
            return refusal;

        // The same bound holds for the save, whose values come back as the writer escaped them.
        if ((end - begin) - largestValueBytes > OutsideXml::maximumMarkupBytes
            || writtenBytes + writtenFrameBytes - largestWrittenValueBytes > OutsideXml::maximumMarkupBytes)
            return markupRefusal();

        if (writtenBytes + writtenFrameBytes > maximumWrittenBytes)
            return "it would come to more than " + juce::String (maximumWrittenBytes) + " bytes once saved";

        return {};
    }

    /** The writer's XML declaration and the line breaks around it and after the document. */
    static constexpr juce::int64 writtenFrameBytes = 64;

    /** What a save of a document taken may come to, leaving room for what a restore adds. */
    static constexpr juce::int64 maximumWrittenBytes = OutsideXml::maximumDocumentBytes - OutsideXml::restoreHeadroomBytes;

    static juce::String markupRefusal()
    {
        return "it holds more than " + juce::String (OutsideXml::maximumMarkupBytes) + " bytes beside its largest attribute value, read or once saved";
    }

    /** Everything walked so far but the largest attribute value is never less than the same at the
        end: refusing here as soon as it passes the bound reads no further. */
    bool markupFits()
    {
        if (p.getAddress() >= markupLimit() && markupLimit() < end)
            return refuse (markupRefusal());

        return true;
    }

    /** Where the walk would pass the bound on what is not the largest value: no search or run of
        markup or white space goes further (the one place it may is a longer value). */
    const char* markupLimit() const noexcept
    {
        return begin + juce::jmin ((juce::int64) (end - begin), largestValueBytes + OutsideXml::maximumMarkupBytes + 1);
    }

    /** JUCE builds an element for each tag. */
    bool countElement()
    {
        if (++elements > OutsideXml::maximumElements)
            return refuse ("it holds more than " + juce::String (OutsideXml::maximumElements) + " elements");

        return true;
    }

    /** Every name JUCE reads, from start to endOfName, goes through its pool of identifiers. */
    bool countName (Pointer start, Pointer endOfName)
    {
        nameBytes += endOfName.getAddress() - start.getAddress();
        names.add (start.getAddress(), endOfName.getAddress());

        if (nameBytes > OutsideXml::maximumNameBytes)
            return refuse ("its element and attribute names come to more than " + juce::String (OutsideXml::maximumNameBytes) + " bytes");

        return true;
    }

    /** A reference read, or one the writer will write. */
    bool countReferences (int count)
    {
        references += count;

        if (references > OutsideXml::maximumReferences)
            return refuse ("it holds more than " + juce::String (OutsideXml::maximumReferences) + " references, read or once saved");

        return true;
    }

    /** JUCE's conversion to a value tree decodes an attribute whose name begins with "base64:" as
        a block of the size its text claims, and of two attributes of one name keeps both, the
        first read, the last saved: the program writes neither. */
    bool admitAttributeName (std::string_view name)
    {
        if (name.substr (0, std::strlen (OutsideTree::base64Prefix)) == OutsideTree::base64Prefix)
            return refuse ("an attribute's name begins with \"" + juce::String (OutsideTree::base64Prefix) + "\"");

        if (! attributeNames.insert (name).second)
            return refuse ("an element holds two attributes of the same name");

        return true;
    }

    /** The property a stored object names becomes a property of its parent once the object is
        rebuilt: its name counts as the names of elements and attributes do, and must be one the
        program writes (a reference in it would be one it does not). */
    bool countObjectProperty (Pointer start, Pointer endOfValue)
    {
        if (! OutsideTree::isWritableName (start.getAddress(), endOfValue.getAddress()))
            return refuse ("a stored object names its property by a name the program does not write");

        return countName (start, endOfValue);
    }

    bool enter()
    {
        if (++depth > OutsideXml::maximumDepth)
            return refuse ("it is nested deeper than " + juce::String (OutsideXml::maximumDepth) + " elements");

        return true;
    }

    juce::juce_wchar readNextChar() noexcept
    {
        const auto c = p.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --p;
        }

        return c;
    }

    /** JUCE's skip of white space, comments and processing instructions, which passes only the
        XML declaration at the start of the document and refuses any other comment or
        instruction. JUCE skips all the process's locale calls white space, so the walk skips
        ASCII's and refuses a character beyond ASCII where the skip stops, but where text may
        follow (the caller refuses it as text). */
    void skipWhiteSpace (bool textMayFollow = false)
    {
        for (;;)
        {
            if (! markupFits())
                return;

            const auto* limit = markupLimit();
            const auto* q = skipAsciiWhiteSpace (p.getAddress(), limit);
            p = Pointer (q);

            if (q == limit && limit < end)
            {
                markupFits();
                return;
            }

            if (p.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (isOutsideAscii (*q))
            {
                if (! textMayFollow)
                    refuse (outsideAsciiReason);

                return;
            }

            if (*p == '<')
            {
                // JUCE skips comments and processing instructions wherever white space may
                // stand, and keeps none of them.
                if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    refuse (commentReason);
                    return;
                }

                if (p[1] == '?')
                {
                    // JUCE skips any XML declaration: one after the start of the document would
                    // be dropped without a word.
                    if (! isDeclaration (q + 2))
                    {
                        refuse (instructionReason);
                        return;
                    }

                    if (q != documentStart)
                    {
                        refuse ("it holds an XML declaration after its start");
                        return;
                    }

                    p += 2;

                    if (! skipPastDeclaration())
                        return;

                    continue;
                }
            }

            return;
        }
    }

    /** Whether the processing instruction whose target starts at q is an XML declaration (the
        target "xml" in any case, which XML reserves). */
    bool isDeclaration (const char* q) const noexcept
    {
        return spellsIgnoringCase (q, end, "XML") && (q + 3 == end || ! isIdentifierChar ((juce::uint8) q[3]));
    }

    /** Moves past the end of the XML declaration, the one processing instruction a document
        holds; without one the text has run out, or the document is refused if the search
        stopped at the bound on markup. */
    bool skipPastDeclaration()
    {
        static constexpr char declarationEnd[] = "?>";
        const auto* from = p.getAddress();
        const auto* limit = markupLimit();
        const auto* found = from >= limit ? nullptr : static_cast<const char*> (::memmem (from, (size_t) (limit - from), declarationEnd, 2));

        if (found == nullptr)
        {
            if (markupLimit() < end)
                return refuse (markupRefusal());

            outOfData = true;
            return false;
        }

        p = Pointer (found + 2);
        return true;
    }

    /** At an ampersand: passes over a reference JUCE turns into one real character; refuses any
        other (named entities come from a document type, and JUCE parses an unknown one's name
        as markup; a character reference to no character corrupts its text). */
    bool skipReference()
    {
        ++p;

        if (! countReferences (1))
            return false;

        struct Entity
        {
            const char* name;
            juce::juce_wchar character;
        };

        // Compared as JUCE does, in any case, but only in ASCII's: JUCE maps case by the process's
        // locale, which may take a letter of another script for one of these.
        for (const auto& entity : { Entity { "AMP;", '&' }, Entity { "QUOT;", '"' }, Entity { "APOS;", '\'' }, Entity { "LT;", '<' }, Entity { "GT;", '>' } })
        {
            if (spellsIgnoringCase (p.getAddress(), end, entity.name))
            {
                p += (int) std::strlen (entity.name);
                referencedCharacter = entity.character;
                return true;
            }

            if (endsInside (p.getAddress(), end, entity.name, true))
                return refuse (cutShortReason);
        }

        if (*p == '#')
        {
            ++p;
            const bool hex = *p == 'x' || *p == 'X';

            if (hex)
                ++p;

            juce::int64 code = 0;
            int digits = 0;

            for (; *p != ';'; ++p)
            {
                if (p.getAddress() == end)
                    return refuse (cutShortReason);

                const auto c = *p;
                const int value = hex ? juce::CharacterFunctions::getHexDigitValue (c)
                                      : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);

                if (value < 0 || ++digits > (hex ? 8 : 12))
                    return refuse ("it holds a malformed character reference");

                code = code * (hex ? 16 : 10) + value;
            }

            ++p;

            if (digits == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || code == 0)
                return refuse ("it holds a reference to no character");

            referencedCharacter = (juce::juce_wchar) code;
            return true;
        }

        return refuse ("it refers to an entity");
    }

    /** JUCE grows an attribute's value by what it adds, copying all it has built so far, at
        each reference in the value and again at the text that follows it: twice the bytes built
        before the reference, summed over the document. A character the writer will write as a
        reference costs the same once the document is saved and read again, and counts as one;
        a reference counts once, whatever the writer makes of its character. */
    void skipQuotedString()
    {
        const auto quote = (char) *p;
        const auto* valueStart = p.getAddress() + 1;
        const auto* q = valueStart;
        juce::int64 built = 0;
        lastValueWrittenBytes = 0;

        for (;;)
        {
            // A run JUCE reads and writes as it is.
            const auto* run = q;

            while (*q != quote && WrittenForm::isWrittenAsItIs ((juce::uint8) *q))
                ++q;

            built += q - run;
            lastValueWrittenBytes += q - run;

            if (*q == quote)
                break;

            if (*q == 0)
            {
                p = Pointer (q);
                outOfData = true;
                return;
            }

            valueCopying += 2 * built;

            if (valueCopying > OutsideXml::maximumValueCopying)
            {
                refuse ("its attribute values hold too many references to read in time, read or once saved");
                return;
            }

            juce::juce_wchar character = 0;
            p = Pointer (q);

            if (*q == '&')
            {
                if (! skipReference())
                    return;

                character = referencedCharacter;
            }
            else
            {
                character = p.getAndAdvance();

                if (! countReferences (1))
                    return;
            }

            q = p.getAddress();
            built += (juce::int64) juce::CharPointer_UTF8::getBytesRequiredFor (character);
            lastValueWrittenBytes += WrittenForm::bytesFor (character);
        }

        largestValueBytes = juce::jmax (largestValueBytes, (juce::int64) (q - valueStart));
        largestWrittenValueBytes = juce::jmax (largestWrittenValueBytes, lastValueWrittenBytes);
        p = Pointer (q + 1);
    }

    /** JUCE's readNextElement up to the point where it would recurse into the children. */
    Element readElementStart()
    {
        skipWhiteSpace();

        if (outOfData || *p != '<')
            return Element::none;

        ++p;
        auto endOfToken = findEndOfToken (p, markupLimit());

        if (endOfToken == p)
        {
            skipWhiteSpace();
            endOfToken = findEndOfToken (p, markupLimit());

            if (endOfToken == p)
            {
                parserFails = true; // "tag name missing"
                return Element::none;
            }
        }

        if (! countElement() || ! countName (p, endOfToken))
            return Element::closed;

        // The writer indents by two spaces a level, starts the element on a line of its own,
        // and names it again at its end tag.
        const auto elementName = (juce::int64) (endOfToken.getAddress() - p.getAddress());
        writtenBytes += 9 + 4 * depth + 2 * elementName;

        const bool storesObject = viewOf (p, endOfToken) == serializedObjectType.toString().toRawUTF8();
        attributeNames.clear();
        p = endOfToken;
        int attributes = 0;

        for (;;)
        {
            skipWhiteSpace();
            const auto c = *p;

            if (c == '/' && p[1] == '>')
            {
                p += 2;
                return Element::closed;
            }

            if (c == '>')
            {
                ++p;
                return Element::open;
            }

            if (! isIdentifierChar (c))
            {
                // The text ends inside "/>", or JUCE stops at a character that begins no
                // attribute, with an error unless the text has run out.
                if (endsInside (p.getAddress(), end, "/>"))
                    outOfData = true;
                else if (! outOfData)
                    parserFails = true;

                return Element::broken;
            }

            const auto endOfName = findEndOfToken (p, markupLimit());

            if (! countName (p, endOfName) || ! admitAttributeName (viewOf (p, endOfName)))
                return Element::closed;

            const bool namesObjectProperty = storesObject && viewOf (p, endOfName) == serializedObjectProperty.toString().toRawUTF8();
            const auto attributeName = (juce::int64) (endOfName.getAddress() - p.getAddress());
            p = endOfName;
            skipWhiteSpace();

            if (readNextChar() != '=')
            {
                parserFails = true; // "expected '='"
                return Element::broken;
            }

            skipWhiteSpace();

            // JUCE ends the tag here without a word, and reads what follows as the element's
            // text: the attribute and every one after it would be lost.
            if (*p != '"' && *p != '\'')
            {
                if (outOfData)
                    return Element::broken;

                refuse ("an attribute's value stands in no quotes");
                return Element::closed;
            }

            if (++attributes > OutsideXml::maximumAttributes)
            {
                refuse ("an element has more than " + juce::String (OutsideXml::maximumAttributes) + " attributes");
                return Element::closed;
            }

            if (++attributesInAll > OutsideXml::maximumAttributesInAll)
            {
                refuse ("it holds more than " + juce::String (OutsideXml::maximumAttributesInAll) + " attributes");
                return Element::closed;
            }

            const auto valueStart = p + 1;
            skipQuotedString();

            if (refusal.isNotEmpty() || (namesObjectProperty && ! outOfData && ! countObjectProperty (valueStart, p - 1)))
                return Element::closed;

            // ' name="value"', each after the first on a line of its own once the line is long,
            // indented to the element's name.
            writtenBytes += 4 + attributeName + lastValueWrittenBytes + (attributes > 1 ? 3 + 2 * depth + elementName : 0);
        }
    }

    /** One pass of JUCE's readChildElements loop for the innermost open element; leaving that
        loop closes the element. */
    void readNextChild()
    {
        skipWhiteSpace (true);

        if (outOfData)
        {
            --depth;
            return;
        }

        if (*p == '<')
        {
            if (p[1] == '/')
            {
                const auto* limit = markupLimit();
                const auto* close = static_cast<const char*> (std::memchr (p.getAddress(), '>', (size_t) (limit - p.getAddress())));

                // JUCE would search the rest of the text again at every level it closes.
                if (close == nullptr)
                {
                    refuse (limit < end ? markupRefusal() : juce::String (cutShortReason));
                    return;
                }

                p = Pointer (close + 1);
                --depth;
                return;
            }

            // JUCE would take the start of a comment or section the text ends in for a tag
            // without a name.
            if (endsInside (p.getAddress(), end, "<!--") || endsInside (p.getAddress(), end, "<![CDATA["))
            {
                outOfData = true;
                --depth;
                return;
            }

            // JUCE keeps a section as a block of text, which the program's tree does not hold.
            if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                refuse (textReason);
                return;
            }

            // An element without children is a level of the tree too, though the parser does
            // not recurse for it.
            switch (readElementStart())
            {
                case Element::none: --depth; return;
                case Element::closed:
                case Element::broken:
                    if (enter())
                        --depth;
                    return;
                case Element::open: enter(); return;
            }

            return;
        }

        // A block of text (a character that is not ASCII white space, or a reference): JUCE keeps
        // it as an element, which the program's tree does not hold. So is white space of another
        // script, which JUCE reads as white space or as text by the process's locale.
        refuse (textReason);
    }
};

juce::String findSizeRefusal (juce::int64 utf8Bytes)
{
    if (utf8Bytes > OutsideXml::maximumDocumentBytes)
        return "it is larger than " + juce::String (OutsideXml::maximumDocumentBytes) + " bytes";

    return {};
}

/** Why the UTF-8 text from begin up to the zero byte at end may not be read, apart from the
    names it would bring; names receives them. */
juce::String walkDocument (const char* begin, const char* end, OutsideNames& names)
{
    if (const auto refusal = findSizeRefusal ((juce::int64) (end - begin)); refusal.isNotEmpty())
        return refusal;

    if (auto refusal = DocumentWalk (begin, end, names).run(); refusal.isNotEmpty())
        return refusal;

    // JUCE reads a document type (and the files and entities it names) before the document.
    if (declaresDocumentType (begin, end))
        return "it declares a document type or entities";

    return {};
}
} // namespace

bool OutsideXml::admitsSize (juce::int64 utf8Bytes, const juce::String& source)
{
    const auto refusal = findSizeRefusal (utf8Bytes);

    if (refusal.isEmpty())
        return true;

    logRefusal (source, refusal);
    return false;
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse (const juce::String& text, const juce::String& source, juce::String* reason)
{
    const auto* begin = text.toRawUTF8();
    return parse (begin, begin + std::strlen (begin), &text, source, reason);
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse (const char* utf8, size_t bytes, const juce::String& source, juce::String* reason)
{
    const auto* end = utf8 + ::strnlen (utf8, bytes);
    jassert (end < utf8 + bytes || *end == 0); // the text must end at a zero byte
    return parse (utf8, end, nullptr, source, reason);
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse (const char* begin, const char* end, const juce::String* text, const juce::String& source, juce::String* reason)
{
    // Holds the document's names, once admitted, until its tree holds them.
    OutsideNames names;
    auto refusal = walkDocument (begin, end, names);

    if (refusal.isEmpty())
        refusal = names.admit();

    if (refusal.isNotEmpty())
    {
        // A caller that takes the reason reports it (once, in its own words); else nobody would.
        if (reason != nullptr)
            *reason = refusal;
        else
            logRefusal (source, refusal);

        return nullptr;
    }

    std::optional<juce::XmlDocument> document;
    std::unique_ptr<juce::XmlElement> xml;

    try
    {
        document.emplace (text != nullptr ? *text : juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end)));
        xml = document->getDocumentElement();
    }
    catch (const std::bad_alloc& e)
    {
        // Bounded as it is, the tree may still not fit a process short of memory.
        logFailedRead (source, e);

        if (reason != nullptr)
            *reason = failedReadReason;

        return nullptr;
    }

    if (xml == nullptr)
    {
        // JUCE's own words quote the names and characters of the document: they stay in the
        // local log, and the reason, which may reach an error report, carries none of them.
        // JUCE quotes a name it refuses whole, however long.
        const auto& parseError = document->getLastParseError();
        const juce::String why = parseError.isNotEmpty() ? notWellFormedReason : noElementReason;

        if (parseError.isNotEmpty())
            QVF_LOG_MESSAGE (LogLevel::info, "Could not parse %s.", source + ": " + cutToLength (parseError, maximumQuoteLength));

        // A caller that takes the reason reports it; else nobody would.
        if (reason != nullptr)
            *reason = why;
        else
            logRefusal (source, why);
    }

    return xml;
}

void OutsideXml::logRefusal (const juce::String& source, const juce::String& refusal)
{
    QVF_LOG_MESSAGE (LogLevel::error, "Refused to read %s.", source + ": " + refusal);
}

void OutsideXml::logFailedRead (const juce::String& source, const std::exception& e)
{
    QVF_LOG_MESSAGE (LogLevel::error, "Could not read %s.", source + ": " + juce::String (e.what()));
}
} // namespace qvf
