#pragma once

#include <juce_core/juce_core.h>

#include <ctime>

#include <sys/stat.h>

#include <vector>

namespace qvf::test
{
/** XML documents no reader of outside input may take in (nor take long over), each with the root
    element a reader expects, so that only what makes it hostile can refuse it. The files they name are made in a
    folder of their own: a FIFO (a reader that opens it waits for a writer for ever) and a file
    whose secret text must never turn up anywhere. /dev/zero is named as it is. */
class HostileDocuments
{
public:
    struct Document
    {
        juce::String name;
        juce::String text;
    };

    static constexpr const char* secret = "SECRET-TEXT-FROM-OUTSIDE";

    /** Deep enough to overflow the stack of a parser that recurses per element. */
    static constexpr int deepNesting = 50000;

    /** Enough references in one attribute value to take a parser that copies the value at each
        of them seconds. */
    static constexpr int referenceCount = 1000000;

    /** A sanitizer build slows everything alike: its guards allow ten times as much again. */
#if defined(QVF_SANITIZED_BUILD)
    static constexpr double sanitizerSlowdown = 10.0;
#else
    static constexpr double sanitizerSlowdown = 1.0;
#endif

    /** A guard against a reader that hangs, or whose time grows faster than the document: ten
        times what the slowest reader takes on an idle machine to answer one of these documents
        or one at the byte cap. The slowest, the hosted component refusing a document one byte
        over the cap, took 0.68 s of processor time (measured with that case run alone, beside
        other work: an idle machine takes less). Processor time does not shield a case from a
        memory bus that other processes share: under ctest -j8 with other work the same answer
        took 2.3 s. That a reader refuses is checked by its result; what the gate must reach in
        speed is measured by benchmarks/OutsideXmlBenchmark, not here. */
    static constexpr double answerBoundMs = 10 * 700.0 * sanitizerSlowdown;

    /** The same guard over the largest document a reader takes, a preset carrying a stored
        sample near its bound: about a second to load or save on an idle machine, ten times that
        and more on a busy one (JUCE's writer grows its text a mebibyte at a time, copying all it
        holds: 10.1 s of processor time measured with two test runs side by side; 3.5 s to load
        and 5.4 s to save measured beside other work). A read or save that grew faster than the
        document's size takes minutes. */
    static constexpr double largestDocumentBoundMs = 30000.0 * sanitizerSlowdown;

    /** The processor time all threads of this process have used so far, in milliseconds: what
        the bounds above are measured in. */
    static double processorMs()
    {
        timespec now {};
        ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
    }

    /** The most memory a reader may take at once for a document of this many bytes. */
    static constexpr long long peakBytesBound (size_t documentSize) { return 10 * (long long) documentSize + (32 << 20); }

    HostileDocuments()
    {
        folder.createDirectory();
        secretFile.replaceWithText (secret);
        ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600);
    }

    ~HostileDocuments() { folder.deleteRecursively(); }

    const juce::File& getFifo() const noexcept { return fifo; }
    const juce::File& getSecretFile() const noexcept { return secretFile; }

    /** Every hostile document with the given root element. */
    std::vector<Document> documents (const juce::String& root) const
    {
        const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        const auto quoted = [] (const juce::File& f)
        { return "\"" + f.getFullPathName() + "\""; };

        return {
            { "deep nesting", header + "<" + root + ">" + juce::String::repeatedString ("<a>", deepNesting)
                                  + juce::String::repeatedString ("</a>", deepNesting) + "</" + root + ">" },
            { "deep markup in an undeclared entity", header + "<" + root + ">&" + juce::String::repeatedString ("<a>", deepNesting)
                                                         + ";</" + root + ">" },
            { "entities in a document type", header + "<!DOCTYPE " + root + " [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">"
                                                                            "<!ENTITY c \"&b;&b;&b;&b;&b;\">]><"
                                                 + root + " x=\"&c;\"/>" },
            { "an external entity", header + "<!DOCTYPE " + root + " [<!ENTITY e SYSTEM " + quoted (secretFile) + ">]><"
                                        + root + " x=\"&e;\"/>" },
            { "a document type naming a file", header + "<!DOCTYPE " + root + " SYSTEM " + quoted (secretFile) + "><"
                                                   + root + " x=\"&e;\"/>" },
            { "a document type naming a FIFO", header + "<!DOCTYPE " + root + " SYSTEM " + quoted (fifo) + "><"
                                                   + root + " x=\"&e;\"/>" },
            { "a document type naming /dev/zero", header + "<!DOCTYPE " + root + " SYSTEM \"/dev/zero\"><"
                                                      + root + " x=\"&e;\"/>" },
            { "a million references in one attribute", header + "<" + root + " x=\""
                                                           + juce::String::repeatedString ("&amp;", referenceCount) + "\"/>" },
            { "references after a million characters in one attribute", header + "<" + root + " x=\"" + juce::String::repeatedString ("a", 1000000)
                                                                            + juce::String::repeatedString ("&lt;", 16384) + "\"/>" },
            { "a million sibling elements", header + "<" + root + ">" + juce::String::repeatedString ("<d/>", 1 << 20) + "</" + root + ">" },
            { "2,000 elements of 1,024 attributes", header + "<" + root + ">" + juce::String::repeatedString ("<e" + attributes (1024) + "/>", 2000)
                                                        + "</" + root + ">" },
            { "a million CDATA sections", header + "<" + root + ">" + juce::String::repeatedString ("<![CDATA[c]]>", 1 << 20)
                                              + "</" + root + ">" },
            // What the parser pays for by the byte: names through its process-wide pool, a string
            // built for each reference, and JUCE's own error quoting a name it refuses whole.
            { "16,000 distinct element names of 1,900 bytes", header + "<" + root + ">" + distinctNames ("<", 16000, 1900, "/>") + "</" + root + ">" },
            { "32,000 distinct attribute names of 500 bytes",
              header + "<" + root + ">" + juce::String::repeatedString ("<e" + distinctNames (" ", 1000, 500, "=\"\"") + "/>", 32) + "</" + root + ">" },
            { "4 million references in text", header + "<" + root + ">" + juce::String::repeatedString ("&lt;", 4 << 20) + "</" + root + ">" },
            { "2 million character references in text", header + "<" + root + ">" + juce::String::repeatedString ("&#128512;", 2 << 20) + "</" + root + ">" },
            { "an element name of 8 MB the parser refuses", header + "<" + root + "><" + juce::String::repeatedString ("N", 8 << 20) + " !/></" + root + ">" },
        };
    }

private:
    /** As many names as count, each of length bytes and told apart only by its last characters,
        each between before and after. */
    static juce::String distinctNames (const juce::String& before, int count, int length, const juce::String& after)
    {
        juce::MemoryOutputStream text;

        for (int i = 0; i < count; ++i)
        {
            const auto number = juce::String (i);
            text << before << juce::String::repeatedString ("n", length - number.length()) << number << after;
        }

        return text.toString();
    }

    static juce::String attributes (int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"\"";

        return text;
    }

    juce::File folder { juce::File::createTempFile ("hostile") };
    juce::File secretFile { folder.getChildFile ("secret.txt") };
    juce::File fifo { folder.getChildFile ("fifo") };
};
} // namespace qvf::test
