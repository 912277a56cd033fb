#include "qvf_core/OutsideXml.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideNames.h"

#include <cstring>

namespace qvf
{
namespace
{
using Pointer = juce::String::CharPointerType;

/** As much of JUCE's own words on a document it could not parse as the log keeps: they quote the
    document's names and characters. */
constexpr int maximumQuoteLength = 160;

bool isIdentifierChar (juce::juce_wchar c) noexcept
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

Pointer findEndOfToken (Pointer p) noexcept
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

bool startsWith (Pointer p, const char* prefix) noexcept
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
}

/** Whether the ASCII letters at p, which may run to end, spell the word in any case. */
bool spellsIgnoringCase (const char* p, const char* end, const char* word) noexcept
{
    for (; *word != 0; ++p, ++word)
        if (p == end || (*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p) != *word)
            return false;

    return true;
}

/** Whether "<!DOCTYPE" or "<!ENTITY", in any case, stands anywhere in the text: a search of its
    bytes, at the speed of memchr. */
bool declaresDocumentType (const juce::String& text) noexcept
{
    const auto* p = text.toRawUTF8();
    const auto* end = p + std::strlen (p);

    for (; (p = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)))) != nullptr; ++p)
        if (end - p > 1 && p[1] == '!' && (spellsIgnoringCase (p + 2, end, "DOCTYPE") || spellsIgnoringCase (p + 2, end, "ENTITY")))
            return true;

    return false;
}

/** Walks a document as JUCE's XmlDocument reads it, step for step (the same whitespace, comment,
    processing-instruction, tag, attribute, CDATA and text rules, and the same recovery after an
    error), keeping only a count of the elements open where JUCE would be recursing. Nothing is
    built, so the walk needs no stack however deep the document. */
class DocumentWalk
{
public:
    DocumentWalk (const juce::String& text, OutsideNames& namesMet)
        : p (text.getCharPointer()),
          names (namesMet)
    {
    }

    juce::String run()
    {
        // The XML declaration, then the document element.
        skipWhiteSpace();

        if (startsWith (p, "<?xml"))
        {
            if (! skipPast ("?>"))
                return {}; // JUCE stops at a header that never ends

            skipWhiteSpace();
        }

        if (readElementStart() != Element::open)
            return refusal;

        if (! enter())
            return refusal;

        while (depth > 0 && refusal.isEmpty())
            readNextChild();

        return refusal;
    }

private:
    enum class Element
    {
        none,
        closed,
        open
    };

    Pointer p;
    OutsideNames& names;
    bool outOfData = false;
    int depth = 0;
    int elements = 0;
    int attributesInAll = 0;
    int references = 0;
    juce::int64 nameBytes = 0;
    juce::int64 valueCopying = 0;
    juce::juce_wchar referencedCharacter = 0; // the last reference's, for its size in UTF-8
    juce::String refusal;

    bool refuse (const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;

        return false;
    }

    /** JUCE builds an element for each tag, each CDATA section and each block of text that is
        not only white space. */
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

    void skipWhiteSpace()
    {
        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (p.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*p == '<')
            {
                if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    p += 4;

                    if (! skipPast ("-->"))
                        return;

                    continue;
                }

                if (p[1] == '?')
                {
                    p += 2;

                    if (! skipPast ("?>"))
                        return;

                    continue;
                }
            }

            return;
        }
    }

    /** Moves past the next terminator; without one the text has run out. */
    bool skipPast (const char* terminator)
    {
        const auto close = p.indexOf (juce::CharPointer_ASCII (terminator));

        if (close < 0)
        {
            outOfData = true;
            return false;
        }

        p += close + (int) std::strlen (terminator);
        return true;
    }

    /** At an ampersand: passes over a reference JUCE turns into one real character; refuses any
        other (named entities come from a document type, and JUCE parses an unknown one's name
        as markup; a character reference to no character corrupts its text). */
    bool skipReference()
    {
        ++p;

        if (++references > OutsideXml::maximumReferences)
            return refuse ("it holds more than " + juce::String (OutsideXml::maximumReferences) + " references");

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);

            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                p += length;
                referencedCharacter = '&';
                return true;
            }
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

    /** Passes over one character of an attribute value or of text; false at the end of the
        text or at a refused reference. */
    bool skipCharacter()
    {
        const auto c = *p;

        if (c == 0)
        {
            outOfData = true;
            return false;
        }

        if (c == '&')
            return skipReference();

        ++p;
        return true;
    }

    /** JUCE grows an attribute's value by what it adds, copying all it has built so far, at
        each reference in the value and again at the text that follows it: twice the bytes built
        before the reference, summed over the document. */
    void skipQuotedString()
    {
        const auto quote = *p;
        ++p;
        juce::int64 built = 0;

        while (*p != quote)
        {
            const auto* before = p.getAddress();
            const bool reference = *p == '&';

            if (reference)
            {
                valueCopying += 2 * built;

                if (valueCopying > OutsideXml::maximumValueCopying)
                {
                    refuse ("its attribute values hold too many references to read in time");
                    return;
                }
            }

            if (! skipCharacter())
                return;

            built += reference ? (juce::int64) juce::CharPointer_UTF8::getBytesRequiredFor (referencedCharacter)
                               : (juce::int64) (p.getAddress() - before);
        }

        ++p;
    }

    /** JUCE's readNextElement up to the point where it would recurse into the children. */
    Element readElementStart()
    {
        skipWhiteSpace();

        if (outOfData || *p != '<')
            return Element::none;

        ++p;
        auto endOfToken = findEndOfToken (p);

        if (endOfToken == p)
        {
            skipWhiteSpace();
            endOfToken = findEndOfToken (p);

            if (endOfToken == p)
                return Element::none;
        }

        if (! countElement() || ! countName (p, endOfToken))
            return Element::closed;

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
                return Element::closed;

            const auto endOfName = findEndOfToken (p);

            if (! countName (p, endOfName))
                return Element::closed;

            p = endOfName;
            skipWhiteSpace();

            if (readNextChar() != '=')
                return Element::closed;

            skipWhiteSpace();

            if (*p != '"' && *p != '\'')
                return Element::closed;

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

            skipQuotedString();

            if (refusal.isNotEmpty())
                return Element::closed;
        }
    }

    /** One pass of JUCE's readChildElements loop for the innermost open element; leaving that
        loop closes the element. */
    void readNextChild()
    {
        const auto beforeWhiteSpace = p;
        skipWhiteSpace();

        if (outOfData)
        {
            --depth;
            return;
        }

        if (*p == '<')
        {
            if (p[1] == '/')
            {
                const auto close = p.indexOf ((juce::juce_wchar) '>');

                // JUCE would search the rest of the text again at every level it closes.
                if (close < 0)
                {
                    refuse ("an end tag never closes");
                    return;
                }

                p += close + 1;
                --depth;
                return;
            }

            if (p[1] == '!' && juce::CharacterFunctions::compareUpTo (p + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                p += 9;

                if (skipPast ("]]>"))
                    countElement();

                return;
            }

            // An element without children is a level of the tree too, though the parser does
            // not recurse for it.
            switch (readElementStart())
            {
                case Element::none: --depth; return;
                case Element::closed:
                    if (enter())
                        --depth;
                    return;
                case Element::open: enter(); return;
            }

            return;
        }

        // A block of text, read from before the white space JUCE skipped.
        p = beforeWhiteSpace;
        bool holdsText = false;

        for (;;)
        {
            const auto c = *p;

            if (c == '<')
            {
                if (p[1] == '!' && p[2] == '-' && p[3] == '-')
                {
                    p += 4;

                    if (! skipPast ("-->"))
                    {
                        --depth;
                        return;
                    }

                    continue;
                }

                break;
            }

            holdsText = holdsText || ! juce::CharacterFunctions::isWhitespace (c);

            if (! skipCharacter())
            {
                if (outOfData)
                    --depth;

                return;
            }
        }

        if (holdsText && ! countElement())
            return;

        // Only a processing instruction before the text gets here: JUCE's white-space skip passes
        // over it, its text reader stops at it, and neither ever moves on.
        if (p == beforeWhiteSpace)
            refuse ("it holds text after a processing instruction");
    }
};

/** Why the document may not be read, apart from the names it would bring; names receives them. */
juce::String walkDocument (const juce::String& text, OutsideNames& names)
{
    if ((juce::int64) text.getNumBytesAsUTF8() > OutsideXml::maximumDocumentBytes)
        return "it is larger than " + juce::String (OutsideXml::maximumDocumentBytes) + " bytes";

    // JUCE reads a document type (and the files and entities it names) before the document.
    if (declaresDocumentType (text))
        return "it declares a document type or entities";

    return DocumentWalk (text, names).run();
}
} // namespace

juce::String OutsideXml::findRefusal (const juce::String& text)
{
    OutsideNames names;
    const auto refusal = walkDocument (text, names);
    return refusal.isNotEmpty() ? refusal : names.findRefusal();
}

std::unique_ptr<juce::XmlElement> OutsideXml::parse (const juce::String& text, const juce::String& source, juce::String* reason)
{
    // Holds the document's names, once admitted, until its tree holds them.
    OutsideNames names;
    auto refusal = walkDocument (text, names);

    if (refusal.isEmpty())
        refusal = names.admit();

    if (refusal.isNotEmpty())
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Refused to read %s.", source + ": " + refusal);

        if (reason != nullptr)
            *reason = refusal;

        return nullptr;
    }

    juce::XmlDocument document (text);
    std::unique_ptr<juce::XmlElement> xml;

    try
    {
        xml = document.getDocumentElement();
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
        const auto& parseError = document.getLastParseError();
        const juce::String why = parseError.isNotEmpty() ? "it is not well-formed XML" : "it holds no element";

        if (parseError.isNotEmpty())
            QVF_LOG_MESSAGE (LogLevel::info, "Could not parse %s.", source + ": " + cutToLength (parseError, maximumQuoteLength));

        // A caller that takes the reason reports it; else nobody would.
        if (reason != nullptr)
            *reason = why;
        else
            QVF_LOG_MESSAGE (LogLevel::error, "Refused to read %s.", source + ": " + why);
    }

    return xml;
}

void OutsideXml::logFailedRead (const juce::String& source, const std::exception& e)
{
    QVF_LOG_MESSAGE (LogLevel::error, "Could not read %s.", source + ": " + juce::String (e.what()));
}
} // namespace qvf
