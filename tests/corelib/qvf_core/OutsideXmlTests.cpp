#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideXml.h"

#include "support/HostileDocuments.h"
#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

using qvf::OutsideXml;

namespace
{
juce::String nested (int depth, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<a>", depth) + inner + juce::String::repeatedString ("</a>", depth);
}

/** As many attributes, as an element's tag writes them. */
juce::String attributesText (int count)
{
    juce::String text;

    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"\"";

    return text;
}

/** Why the gate refuses the text before JUCE's parser reads it, or empty when the parser reads it:
    what every reader of outside documents meets first. */
juce::String gateRefusal (const juce::String& text)
{
    juce::String reason;
    OutsideXml::parse (text, "a test document", &reason);
    return reason == OutsideXml::notWellFormedReason || reason == OutsideXml::noElementReason ? juce::String() : reason;
}

/** Whether a parse of the text gives a tree, why not, and the errors it logs: with the reason
    taken, and without. A refusal is told once: to a caller that takes the reason, which reports
    it, else in the log. */
struct LoggedRefusals
{
    bool taken = false;
    juce::String reason;
    std::vector<qvf::ErrorEntry> withReason, withoutReason;
};

LoggedRefusals logParse (const juce::String& text)
{
    LoggedRefusals logged;
    qvf::test::takePendingErrors();
    logged.taken = OutsideXml::parse (text, "a test document", &logged.reason) != nullptr;
    logged.withReason = qvf::test::takePendingErrors();
    OutsideXml::parse (text, "a test document");
    logged.withoutReason = qvf::test::takePendingErrors();
    return logged;
}

/** A document, and the reason it is refused for (empty when it is taken). */
struct JudgedDocument
{
    const char* what;
    juce::String text;
    juce::String refusal;
};

int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = juce::jmax (deepest, depthOf (*child));

    return deepest + 1;
}
} // namespace

TEST (OutsideXmlTest, documentsThisProgramWritesAreTakenAsTheyAre)
{
    juce::ValueTree tree ("current");
    tree.setProperty ("name", "Quotes \" ' & <angles> \r\n\t and ~ unicode \xc3\xa9", nullptr);
    juce::ValueTree child ("params");
    child.setProperty ("value", 0.25, nullptr);
    tree.appendChild (child, nullptr);

    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";

    const juce::String texts[] = {
        tree.createXml()->toString (format),
        tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
        "<a><b c=\"text &amp; &lt;more&gt; &#65;&#x42;\"/>\n\t<d/>\r\n</a>",
        "<?xml version=\"1.0\"?>\n<a x='1'/>",
        nested (OutsideXml::maximumDepth),
    };

    for (const auto& text : texts)
        EXPECT_NE (OutsideXml::parse (text, "a test document"), nullptr) << text;

    const auto deepest = OutsideXml::parse (nested (OutsideXml::maximumDepth), "a test document");
    ASSERT_NE (deepest, nullptr);
    EXPECT_EQ (depthOf (*deepest), OutsideXml::maximumDepth);
}

// Each shape is refused before JUCE's parser sees it, with a line naming the document and why.
TEST (OutsideXmlTest, everyShapeTheParserCannotBearIsRefusedAndLogged)
{
    const auto attributes = [] (int count)
    { return "<a" + attributesText (count) + "/>"; };

    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        { "one level too deep", nested (OutsideXml::maximumDepth + 1) },
        { "one empty element too deep", nested (OutsideXml::maximumDepth, "<b/>") },
        { "deep below self-closed siblings", "<r>" + juce::String::repeatedString ("<s/>", 1000) + nested (OutsideXml::maximumDepth) + "</r>" },
        { "deep inside an attribute's quotes?", "<r x=\"/>\">" + nested (OutsideXml::maximumDepth) + "</r>" },
        { "deep after a broken attribute", "<r><s x=\"1\" \">" + nested (OutsideXml::maximumDepth) + "</r>" },
        { "a document type", "<!DOCTYPE r><r/>" },
        { "a document type in lower case", "<!doctype r><r/>" },
        { "an entity declaration", "<r><!ENTITY x \"y\"></r>" },
        { "an undeclared entity", "<r>&e;</r>" },
        { "markup in an undeclared entity", "<r>&<b/>;</r>" },
        { "an entity in an attribute", "<r x=\"&e;\"/>" },
        { "an unterminated character reference", "<r>&#x</r>" },
        { "a character reference to nothing", "<r>&#0;</r>" },
        { "a reference beyond unicode", "<r x=\"&#xFFFFFFFF;\"/>" },
        { "a surrogate", "<r>&#xD800;</r>" },
        { "an end tag that never closes", "<r><s></s" },
        // JUCE ends the tag at the value and reads the rest as text, the attributes after it lost.
        { "an attribute's value without quotes", "<r><s a=\"1\" b=2 c=\"3\"/></r>" },
        { "a stored object's property name without quotes",
          "<r><serialized_object object_type=\"t\" object_property_name=,\"p\"/></r>" },
        { "text after a processing instruction", "<r><?pi?>text</r>" },
        { "too many attributes", attributes (OutsideXml::maximumAttributes + 1) },
        { "a million references in one attribute", "<r x=\"" + juce::String::repeatedString ("&amp;", 1000000) + "\"/>" },
        { "references after a long text in one attribute",
          "<r x=\"" + juce::String::repeatedString ("a", 16 << 20) + juce::String::repeatedString ("&#65;", 2000) + "\"/>" },
        { "references spread over many attributes",
          "<r>" + juce::String::repeatedString ("<s x=\"" + juce::String::repeatedString ("&lt;", 2000) + "\"/>", 20) + "</r>" },
        { "references after a megabyte in one attribute",
          "<r x=\"" + juce::String::repeatedString ("a", 1 << 20) + juce::String::repeatedString ("&lt;", 40) + "\"/>" },
        { "one element too many", "<r>" + juce::String::repeatedString ("<d/>", OutsideXml::maximumElements) + "</r>" },
        { "one CDATA section too many", "<r>" + juce::String::repeatedString ("<![CDATA[c]]>", OutsideXml::maximumElements) + "</r>" },
        { "one block of text too many", "<r>" + juce::String::repeatedString ("t<d/>", OutsideXml::maximumElements / 2) + "</r>" },
        // JUCE's conversion to a value tree decodes the one as a block of the size it claims,
        // and of the other reads the first and saves the last.
        { "an attribute named as base-64 data", "<r base64:b=\"80000000.\"/>" },
        { "two attributes of one name", "<r><v value=\"1.0\" value=\"2.5\"/></r>" },
        { "an attribute and its base-64 twin", "<r x=\"1\" base64:x=\"4.AAAA\"/>" },
        // A stored object's property becomes a property of its parent.
        { "a stored object naming its property by no name", "<r><serialized_object object_type=\"t\" object_property_name=\"\"/></r>" },
        { "a stored object naming its property by a reference", "<r><serialized_object object_type=\"t\" object_property_name=\"&#97;\"/></r>" },
        { "a stored object naming a base-64 property", "<r><serialized_object object_type=\"t\" object_property_name=\"base64:p\"/></r>" },
        { "one attribute too many in all",
          "<r>" + juce::String::repeatedString ("<e" + attributesText (OutsideXml::maximumAttributes) + "/>", OutsideXml::maximumAttributesInAll / OutsideXml::maximumAttributes)
              + "<e a=\"\"/></r>" },
    };

    for (const auto& c : cases)
    {
        const auto logged = logParse (c.text);
        EXPECT_FALSE (logged.taken) << c.what;
        EXPECT_TRUE (logged.reason.isNotEmpty()) << c.what;
        EXPECT_TRUE (logged.withReason.empty()) << c.what << ": the caller that takes the reason reports it";
        ASSERT_EQ (logged.withoutReason.size(), 1u) << c.what;
        EXPECT_TRUE (logged.withoutReason[0].message.contains ("Refused to read a test document: " + logged.reason)) << c.what << ": " << logged.withoutReason[0].message;
    }

    EXPECT_EQ (gateRefusal (attributes (OutsideXml::maximumAttributes)), juce::String());

    // Every bound reached and none passed: the root, then as many elements, between blocks of
    // white space (which JUCE drops), as make up the rest, and as many attributes in all.
    const int attributeElements = OutsideXml::maximumAttributesInAll / OutsideXml::maximumAttributes;
    const int plain = OutsideXml::maximumElements - 1 - attributeElements;
    const auto full = "<r>\n" + juce::String::repeatedString ("<e" + attributesText (OutsideXml::maximumAttributes) + "/>\n", attributeElements)
                      + juce::String::repeatedString ("<d/>\n", plain) + "</r>";
    EXPECT_EQ (gateRefusal (full), juce::String());
}

// A document cut short, as a full disk or a sync cut off leaves one, or ended early by a zero byte:
// JUCE takes some as an empty or partial root (a host's state reset to its defaults, the settings
// after the cut lost). A small document of each reader, written as the program writes it, and
// one of every construct JUCE reads, cut at every byte or ended there by a zero byte, is refused:
// from its root element's first byte on with the one reason, before it for holding no element.
// The whole document, and one cut only in the white space after its root, is taken as it is.
TEST (OutsideXmlTest, aDocumentCutAnywhereBeforeItsRootIsCompleteIsRefusedAndTheWholeOneTaken)
{
    juce::ValueTree width ("0");
    width.appendChild (juce::ValueTree ("metadata").setProperty ("max", "3.0", nullptr).setProperty ("name", "Stereo Width", nullptr), nullptr);
    width.appendChild (juce::ValueTree ("value").setProperty ("value", 2.5, nullptr), nullptr);
    juce::ValueTree params ("params");
    params.appendChild (width, nullptr);
    juce::ValueTree other ("other");
    other.appendChild (juce::ValueTree ("input_routing").setProperty ("enabled", 1, nullptr).setProperty ("channel_input_routing", 2, nullptr), nullptr);
    other.appendChild (juce::ValueTree ("serialized_object").setProperty ("object_type", "audiosamplefile", nullptr).setProperty ("object_property_name", "sample", nullptr), nullptr);
    juce::ValueTree state ("current");
    state.appendChild (params, nullptr);
    state.appendChild (other, nullptr);
    state.appendChild (juce::ValueTree ("__metadata").setProperty ("name", "Warm & \"bright\"", nullptr), nullptr);

    // The settings file keeps its settings as attributes of its root.
    juce::ValueTree settings ("config");
    settings.setProperty ("width_v2", 285, nullptr).setProperty ("height_v2", 600, nullptr);
    settings.setProperty ("library_directory", "/home/user/Presets & more", nullptr).setProperty ("consent", 1, nullptr);

    struct Document
    {
        const char* what;
        juce::String text;
        const char* rootStart;
    };
    const Document documents[] = {
        { "a host's state", state.createXml()->toString (juce::XmlElement::TextFormat().singleLine()), "<current" },
        { "a preset file", state.createXml()->toString(), "<current" },
        { "a settings file", settings.createXml()->toString(), "<config" },
        { "every construct a document may hold", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                 "<r a=\"1 &amp; &#x41;\" b='&#66;&QUOT;'>\n  <e/>\n  <f x=\"y\"></f>\n"
                                                 "\t<g c = \"&lt;/g&gt;\"><h/></g>\r\n</r>\r\n",
          "<r " },
    };

    for (const auto& document : documents)
    {
        const auto bytes = document.text.toStdString();
        const auto rootAt = bytes.find (document.rootStart);
        const auto rootEnd = bytes.rfind ('>') + 1;
        const auto whole = juce::parseXML (document.text);
        ASSERT_NE (whole, nullptr) << document.what;

        for (size_t length = 0; length <= bytes.size(); ++length)
        {
            auto endedByZero = bytes;

            if (length < bytes.size())
                endedByZero[length] = 0;

            juce::String reasons[2];
            const std::unique_ptr<juce::XmlElement> read[] = {
                OutsideXml::parse (juce::String::fromUTF8 (bytes.data(), (int) length), "a test document", &reasons[0]),
                OutsideXml::parse (endedByZero.data(), endedByZero.size(), "a test document", &reasons[1]),
            };

            for (int i = 0; i < 2; ++i)
            {
                SCOPED_TRACE (juce::String (document.what) + (i == 0 ? ", cut after " : ", a zero byte after ") + juce::String ((int) length) + " bytes");

                if (length >= rootEnd)
                {
                    ASSERT_NE (read[i], nullptr) << reasons[i];
                    EXPECT_TRUE (read[i]->isEquivalentTo (whole.get(), false));
                }
                else if (length > rootAt)
                {
                    EXPECT_EQ (read[i], nullptr);
                    EXPECT_EQ (reasons[i], "it ends before its root element is complete");
                }
                else
                {
                    EXPECT_EQ (read[i], nullptr);
                    EXPECT_TRUE (reasons[i].isNotEmpty());
                }
            }
        }
    }

    qvf::test::takePendingErrors();
}

// JUCE reads no further than the root element and drops whatever follows it without a word, and
// skips an XML declaration wherever it stands as any processing instruction: only white space
// may follow the root (a writer ends a file with a line break), and a declaration stands only at
// the start. The program writes no comment or instruction after the root either.
TEST (OutsideXmlTest, onlyWhiteSpaceFollowsTheRootAndADeclarationStandsOnlyAtTheStart)
{
    const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const juce::String after ("it holds more than white space after its root element");
    const juce::String misplaced ("it holds an XML declaration after its start");

    const JudgedDocument cases[] = {
        { "a second root", declaration + " <r a=\"1\"/><r a=\"2\"/>", after },
        { "a second root after an end tag", "<r><s/></r>\r\n<s/>", after },
        { "text after the root", "<r/>text", after },
        { "a reference after the root", "<r/>&amp;", after },
        { "a comment after the root", "<r/>\n<!-- c -->\n", after },
        { "a processing instruction after the root", "<r/><?p?>", after },
        { "a section after the root", "<r/><![CDATA[c]]>", after },
        { "a character outside ASCII after the root", juce::String::fromUTF8 ("<r/>\xc3\xa9"), after },
        // JUCE stops reading the root's tag there and would drop what follows.
        { "a value without quotes in the root's tag", "<r a=1/>", "an attribute's value stands in no quotes" },
        { "a declaration after the root", "<r/>" + declaration, after },
        { "a second declaration", declaration + declaration + "<r/>", misplaced },
        { "a declaration after a comment", "<!-- c -->" + declaration + "<r/>", "it holds a comment" },
        { "a declaration inside the root", "<r>" + declaration + "</r>", misplaced },
        { "a declaration in capitals inside the root", "<r><s/><?XML version=\"1.0\"?></r>", misplaced },
        { "a declaration inside a tag", "<r " + declaration + " a=\"1\"/>", misplaced },
        { "a line break after the root", declaration + "<r/>\n", {} },
        { "white space and line breaks after the root", "<r></r> \t\r\n\r\n", {} },
        { "a declaration after white space", "\r\n " + declaration + "<r/>", {} },
        { "an instruction whose target begins with xml", declaration + "<?xml-stylesheet href=\"s\"?><r/>", "it holds a processing instruction" },
        { "an instruction inside the root whose target begins with xml", declaration + "<r><?xml-x?></r>", "it holds a processing instruction" },
    };

    for (const auto& c : cases)
    {
        const auto logged = logParse (c.text);
        EXPECT_EQ (logged.reason, c.refusal) << c.what;
        EXPECT_EQ (logged.taken, c.refusal.isEmpty()) << c.what;
        EXPECT_TRUE (logged.withReason.empty()) << c.what;
        ASSERT_EQ (logged.withoutReason.size(), c.refusal.isEmpty() ? 0u : 1u) << c.what;

        if (! logged.withoutReason.empty())
        {
            EXPECT_TRUE (logged.withoutReason[0].message.contains ("Refused to read a test document: " + c.refusal)) << logged.withoutReason[0].message;
        }
    }
}

namespace
{
/** Runs the process in the locale while it lives, as a host may set it. */
class ScopedLocale
{
public:
    explicit ScopedLocale (const char* name) : previous (std::setlocale (LC_ALL, nullptr)) { set = std::setlocale (LC_ALL, name) != nullptr; }
    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    bool set = false;

private:
    std::string previous;
};
} // namespace

// JUCE asks the process's locale whether a character beyond ASCII is a letter (of a name) or white
// space (between names, or before the root), and maps case by it: the same bytes were taken in
// a host in a UTF-8 locale and refused in one in the C locale, or read past the gate's walk,
// which took such a space for text where JUCE skipped it. Names and the markup between them are
// ASCII in every document the program writes: any other character there is refused, the same in
// every locale, before JUCE reads it, and so is one between elements; in values it is taken as
// ever.
TEST (OutsideXmlTest, documentsAreJudgedTheSameInEveryLocale)
{
    const auto ideographicSpace = juce::String::fromUTF8 ("\xe3\x80\x80"), acute = juce::String::fromUTF8 ("\xc3\xa9");
    const auto longS = juce::String::fromUTF8 ("\xc5\xbf"), cjk = juce::String::fromUTF8 ("\xe4\xb8\x80");
    const juce::String outsideAscii ("its markup holds a character outside ASCII");

    const JudgedDocument cases[] = {
        { "names in other scripts", "<odd " + acute + "t" + acute + "=\"1\" " + cjk + "=\"2\"/>", outsideAscii },
        { "an element name in another script", "<r><" + acute + "t" + acute + "/></r>", outsideAscii },
        { "an element name going on in another script", "<odd" + acute + "/>", outsideAscii },
        { "an attribute name going on in another script", "<r><s a" + acute + "=\"1\"/></r>", outsideAscii },
        { "a space of another script before the root", ideographicSpace + "<r/>", outsideAscii },
        { "a document too deep behind a space of another script", ideographicSpace + nested (OutsideXml::maximumDepth + 1), outsideAscii },
        { "a space of another script after the tag's name", "<r" + ideographicSpace + "a=\"1\"/>", outsideAscii },
        { "a space of another script before the equals sign", "<r a" + ideographicSpace + "=\"1\"/>", outsideAscii },
        { "a space of another script before the value", "<r a=" + ideographicSpace + "\"1\"/>", outsideAscii },
        { "a space of another script before the name", "<" + ideographicSpace + "r/>", outsideAscii },
        { "a letter of another script that a locale spells as one in an entity", "<r a=\"&apo" + longS + ";\"/>", "it refers to an entity" },
        // JUCE skips it as white space in a UTF-8 locale and keeps it as text in the C locale:
        // either way the program's tree drops it.
        { "a space of another script between elements", "<r><d/>" + ideographicSpace + "<d/></r>", "it holds text between its elements" },
        { "other scripts in text", "<r>" + cjk + "<s/></r>", "it holds text between its elements" },
        { "other scripts in values", "<r a=\"" + acute + "t" + acute + "\"><s b=\"" + ideographicSpace + cjk + "\"/></r>", {} },
        { "ASCII names", "<odd ete=\"1\" a-b.c:d_e=\"2\"/>", {} },
    };

    for (const auto& c : cases)
    {
        juce::String answers[2];

        for (int i = 0; i < 2; ++i)
        {
            const ScopedLocale locale (i == 0 ? "C" : "C.UTF-8");
            ASSERT_TRUE (locale.set);
            const auto xml = OutsideXml::parse (c.text, "a test document", &answers[i]);

            if (xml == nullptr && answers[i].isEmpty())
                answers[i] = "refused without a reason";
        }

        EXPECT_EQ (answers[0], c.refusal) << c.what << " in the C locale";
        EXPECT_EQ (answers[1], c.refusal) << c.what << " in a UTF-8 locale";
    }

    qvf::test::takePendingErrors();
}

// JUCE copies an attribute's value at each reference in it; texts as long as a person writes, in
// any script, are read as they are. Element text, which the program's tree does not hold, is
// refused at once, however many references it holds.
TEST (OutsideXmlTest, valuesFullOfReferencesAreTakenAndTextFullOfThemIsRefusedAtOnce)
{
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9\xe6\x97\xa5"), 2000);
    juce::ValueTree tree ("current");
    tree.setProperty ("name", accented, nullptr);
    tree.appendChild (juce::ValueTree ("notes").setProperty ("text", juce::String::repeatedString ("<&>\n", 1000), nullptr), nullptr);
    const auto written = tree.toXmlString();
    ASSERT_GE (written.length(), 4000 * 6);

    const auto read = OutsideXml::parse (written, "a test document");
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (juce::ValueTree::fromXml (*read).isEquivalentTo (tree));

    const auto pairs = OutsideXml::maximumReferences / 2;
    const auto inText = "<r>" + juce::String::repeatedString ("&amp;&#65;", pairs) + "</r>";
    const auto start = juce::Time::getMillisecondCounterHiRes();
    juce::String reason;
    const auto readText = OutsideXml::parse (inText, "a test document", &reason);
    // Refused at its first character; the bound only has to tell that from the minutes a
    // quadratic reading takes, also in a sanitizer build on a busy machine.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 30000.0);
    EXPECT_EQ (readText, nullptr);
    EXPECT_EQ (reason, "it holds text between its elements");
}

// What the parser pays for by the byte is bounded by bytes, whatever shape spends them: the names
// (element and attribute names count together, a name the parser refuses too), the references
// and the whole document. At each bound a document is
// taken, one byte or reference beyond it refused.
TEST (OutsideXmlTest, namesReferencesAndTheWholeDocumentAreBoundedByBytes)
{
    const auto name = [] (juce::int64 bytes)
    { return juce::String::repeatedString ("n", (int) bytes); };
    const auto references = [] (int count)
    { return juce::String::repeatedString ("&lt;", count); };
    // A document of exactly this many bytes: one long attribute value, as a stored sample is.
    const auto documentOf = [] (juce::int64 bytes)
    { return "<r v=\"" + juce::String::repeatedString ("A", (int) bytes - 9) + "\"/>"; };

    struct Case
    {
        const char* what;
        std::function<juce::String (juce::int64 beyond)> text; // beyond: 0 at the bound, 1 past it
    };
    const Case cases[] = {
        { "one element name", [&] (juce::int64 beyond)
          { return "<" + name (OutsideXml::maximumNameBytes + beyond) + "/>"; } },
        { "element and attribute names", [&] (juce::int64 beyond)
          { return "<r><" + name (OutsideXml::maximumNameBytes / 2) + " " + name (OutsideXml::maximumNameBytes / 2 - 1 + beyond) + "=\"\"/></r>"; } },
        { "a name the parser refuses", [&] (juce::int64 beyond)
          { return "<r " + name (OutsideXml::maximumNameBytes - 1 + beyond) + "/>"; } },
        { "element and attribute names and the property a stored object names", [&] (juce::int64 beyond)
          {
              const juce::String before ("serialized_object"), attribute ("object_property_name");
              return "<r><" + before + " " + attribute + "=\""
                     + name (OutsideXml::maximumNameBytes - 1 - before.length() - attribute.length() + beyond) + "\"/></r>";
          } },
        // Spread over values short enough for JUCE to copy each at every reference in time.
        { "references in attribute values", [&] (juce::int64 beyond)
          {
              constexpr int perValue = 64;
              return "<r a=\"&#x1F600;" + references ((int) beyond) + "\">"
                     + juce::String::repeatedString ("<s v=\"" + references (perValue) + "\"/>", OutsideXml::maximumReferences / perValue - 1)
                     + "<s v=\"" + references (perValue - 1) + "\"/></r>";
          } },
        // A save of what is taken must be taken again, with room for what a restore adds: the
        // bound is on the document as JUCE's writer would write it (with its declaration and line
        // breaks), estimated from above within a few hundred bytes.
        { "the whole document as saved", [&] (juce::int64 beyond)
          {
              const auto savedBound = OutsideXml::maximumDocumentBytes - OutsideXml::restoreHeadroomBytes;
              const auto writtenBeside = (juce::int64) juce::parseXML (documentOf (100))->toString().getNumBytesAsUTF8() - 100;
              return documentOf (savedBound - writtenBeside + (beyond == 0 ? -256 : 1));
          } },
        // The writer writes each '"' of a value as "&quot;": a value of many of them (first, where
        // what the parser copies at each stays small) fits read, some tens of kilobytes short of
        // the bound, and passes it once saved. JUCE's own writer measures the saved size.
        { "the whole document as saved, a value of quotes", [&] (juce::int64 beyond)
          {
              const auto savedBound = OutsideXml::maximumDocumentBytes - OutsideXml::restoreHeadroomBytes;
              const auto quoted = [] (juce::int64 filler)
              { return "<r v='" + juce::String::repeatedString ("\"", 8000) + juce::String::repeatedString ("A", (int) filler) + "'/>"; };
              const auto writtenBeside = (juce::int64) juce::parseXML (quoted (100))->toString().getNumBytesAsUTF8() - 100;
              const auto text = quoted (savedBound - writtenBeside + (beyond == 0 ? -256 : 1));
              EXPECT_LT ((juce::int64) text.getNumBytesAsUTF8(), savedBound - 5 * 8000 + 256);
              return text;
          } },
        { "the whole document as read", [&] (juce::int64 beyond)
          { return beyond == 0 ? "<r/>" : documentOf (OutsideXml::maximumDocumentBytes + beyond); } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (gateRefusal (c.text (0)), juce::String()) << c.what;
        EXPECT_NE (gateRefusal (c.text (1)), juce::String()) << c.what;
    }
}

// All that is not the one long attribute value (markup and white space) is bounded far below the
// cap, so that the parser, which reads them a character at a time, and the gate answer a document
// of any shape at the cap at once; comments, processing instructions, CDATA sections and text,
// which the program's tree does not keep, are refused at the first.
TEST (OutsideXmlTest, everyShapeBesideOneLongValueIsBoundedFarBelowTheCap)
{
    // A document of exactly bytes: the piece repeated between the head and the tail, padded with
    // spaces.
    const auto sized = [] (juce::int64 bytes, const juce::String& head, const juce::String& piece, const juce::String& tail)
    {
        const auto room = bytes - (juce::int64) (head.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8());
        const auto pieceBytes = (juce::int64) piece.getNumBytesAsUTF8();
        return head + juce::String::repeatedString (piece, (int) (room / pieceBytes)) + juce::String::repeatedString (" ", (int) (room % pieceBytes)) + tail;
    };

    struct Shape
    {
        const char* what;
        juce::String head, piece, tail;
        juce::String refusalWithinTheBound = {}; // for what it is, not for its size
    };
    const Shape shapes[] = {
        { "white space", "<r>", "\r\n\t ", "</r>" },
        { "carriage returns", "<r>", "\r", "</r>" },
        { "comments", "<r>", "<!--c-->", "</r>", "it holds a comment" },
        { "processing instructions", "<r>", "<?p?>", "</r>", "it holds a processing instruction" },
        { "one CDATA section of brackets", "<r><![CDATA[", "]", "]]></r>", "it holds text between its elements" },
        { "names, references, comments and text", "<r>", "<n a=\"&amp;\"/><!-- c -->&lt;" + juce::String::repeatedString ("text ", 200), "</r>", "it holds a comment" },
        { "an unterminated comment", "<r><!--", "-", "</r>", "it holds a comment" },
    };

    // Within the bound as read and as saved (where a section or a tag takes a few bytes more).
    for (const auto& shape : shapes)
    {
        EXPECT_EQ (gateRefusal (sized (OutsideXml::maximumMarkupBytes - 8192, shape.head, shape.piece, shape.tail)), shape.refusalWithinTheBound)
            << shape.what;

        const auto atTheCap = sized (OutsideXml::maximumDocumentBytes, shape.head, shape.piece, shape.tail);
        juce::String reason;
        const auto start = qvf::test::HostileDocuments::processorMs();
        EXPECT_EQ (OutsideXml::parse (atTheCap, "a test document", &reason), nullptr) << shape.what;
        EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::answerBoundMs) << shape.what;
        EXPECT_TRUE (shape.refusalWithinTheBound.isEmpty() ? reason.contains ("beside its largest attribute value") : reason == shape.refusalWithinTheBound)
            << shape.what << ": " << reason;
    }

    // Saved, each element goes on a line of its own, indented by its depth: a tree of little text
    // may pass the bound once saved.
    const auto indented = nested (OutsideXml::maximumDepth - 1, juce::String::repeatedString ("<bbbbbbbbbb/>", 16000));
    ASSERT_LT (indented.length(), OutsideXml::maximumMarkupBytes / 16);
    const auto indentedRefusal = gateRefusal (indented);
    EXPECT_TRUE (indentedRefusal.contains ("beside its largest attribute value")) << indentedRefusal;

    // The one long value itself may fill the rest.
    const auto longValue = sized (OutsideXml::maximumDocumentBytes / 2, "<r><s a=\"", "A", "\"/>" + juce::String::repeatedString ("\r\n\t ", (int) OutsideXml::maximumMarkupBytes / 16) + "</r>");
    EXPECT_EQ (gateRefusal (longValue), juce::String());
    qvf::test::takePendingErrors();
}

// A document is judged by what it costs read and once JUCE's writer has saved it, which writes a
// reference for each character markup reserves or that is not printable ASCII: such a character
// counts as a reference as one read does, and one read counts once.
TEST (OutsideXmlTest, charactersTheWriterWritesAsReferencesCountAsReferences)
{
    const auto value = [] (const char* utf8, int count)
    { return "<r v='" + juce::String::repeatedString (juce::String::fromUTF8 (utf8), count) + "'/>"; };
    const auto text = [] (const char* utf8, int count)
    { return "<r>x" + juce::String::repeatedString (juce::String::fromUTF8 (utf8), count) + "</r>"; };

    struct Case
    {
        const char* what;
        juce::String taken, refused;
    };
    const Case cases[] = {
        { "quotes in a value, copied at each", value ("\"", 8000), value ("\"", 8200) },
        { "accented letters in a value, copied at each", value ("\xc3\xa9", 5700), value ("\xc3\xa9", 6000) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (gateRefusal (c.taken), juce::String()) << c.what;
        EXPECT_NE (gateRefusal (c.refused), juce::String()) << c.what;
    }

    // White space JUCE drops is never written; text, which the program's tree does not hold, is
    // refused whatever it costs.
    EXPECT_EQ (gateRefusal ("<r>" + juce::String::repeatedString ("\t", OutsideXml::maximumReferences + 1) + "<s/></r>"), juce::String());
    EXPECT_EQ (gateRefusal (text ("\t", 1)), "it holds text between its elements");
}

// Every name goes through one pool of the process, whose inserts and sweeps cost all it holds:
// each document of many distinct names read after others took longer than the one before (the
// fourth over two seconds). A document brings at most so many names new to the process, and the
// process holds at most so many from outside: documents kept one after another, each of new names
// sorting before all the others, are each read in time until that bound, where one is refused
// with its reason; once they are let go, the next is read again.
TEST (OutsideXmlTest, documentsOfManyNewNamesReadOneAfterAnotherEachTakeNoLongerUntilTheProcessBound)
{
    int id = 1 << 28;
    const auto nextDocument = [&id]
    {
        juce::MemoryOutputStream text;
        text << "<r>";

        for (int element = 1; element < qvf::OutsideNames::maximumNewNamesInDocument; ++element)
            text << "<n" << juce::String::toHexString (--id).paddedLeft ('0', 8) << "/>";

        text << "</r>";
        return text.toString();
    };

    std::vector<std::unique_ptr<juce::XmlElement>> kept;

    for (;;)
    {
        ASSERT_LE ((int) kept.size(), qvf::OutsideNames::maximumNamesHeld / qvf::OutsideNames::maximumNewNamesInDocument) << "no bound for the process";
        const auto text = nextDocument();
        juce::String reason;
        const auto started = qvf::test::HostileDocuments::processorMs();
        auto xml = OutsideXml::parse (text, "a test", &reason);
        EXPECT_LT (qvf::test::HostileDocuments::processorMs() - started, qvf::test::HostileDocuments::answerBoundMs) << "document " << kept.size();

        if (xml == nullptr)
        {
            EXPECT_TRUE (reason.contains ("names from other documents")) << reason;
            break;
        }

        kept.push_back (std::move (xml));
    }

    kept.clear();
    EXPECT_NE (OutsideXml::parse (nextDocument(), "a test"), nullptr);
    qvf::test::takePendingErrors();
}

// JUCE's own words on a document it cannot parse quote a name it refuses whole: the log quotes a
// short prefix of them, never the name.
TEST (OutsideXmlTest, aRefusedNameIsQuotedInTheLogOnlyByAShortPrefix)
{
    const qvf::test::ScopedTemporaryHome home;
    const qvf::test::ScopedErrorLog log (home);
    const auto longName = juce::String::repeatedString ("N", 500000);

    juce::String reason;
    EXPECT_EQ (OutsideXml::parse ("<" + longName + " !/>", "a test document", &reason), nullptr);
    EXPECT_EQ (reason, "it is not well-formed XML");

    const auto logged = log.getFile().loadFileAsString();
    EXPECT_TRUE (logged.contains ("Could not parse a test document: illegal character found in NNN")) << logged.substring (0, 300);
    EXPECT_LT (logged.length(), 400) << logged.substring (0, 300);
}

TEST (OutsideXmlTest, theHostileDocumentsOfEveryReaderAreRefused)
{
    const qvf::test::HostileDocuments hostile;

    for (const auto& document : hostile.documents ("current"))
        EXPECT_EQ (OutsideXml::parse (document.text, "a test document"), nullptr) << document.name;

    qvf::test::takePendingErrors();
}

// Malformed text that is not hostile still reaches the parser, which answers with its own reason:
// also a root element JUCE stops reading with an error, though more follows where it stops.
TEST (OutsideXmlTest, textThatIsNotXmlGivesTheParsersReason)
{
    for (const juce::String text : { "", "not xml", "<a x=\"1\" y></a>", "<a !/>", "<a><!b/></a>", "<a><b !/></a>" })
    {
        qvf::test::takePendingErrors();
        juce::String reason;
        EXPECT_EQ (OutsideXml::parse (text, "a test document", &reason), nullptr) << text;
        EXPECT_TRUE (reason.isNotEmpty()) << text;

        const auto errors = qvf::test::takePendingErrors();
        EXPECT_TRUE (errors.empty()) << text << ": " << errors.front().message;
    }
}

// An oracle sweep: documents one level too deep, mangled at random with markup characters. Any
// the walk lets through must, when JUCE's parser makes a tree of it, be no deeper than the
// limit: the walk never counts fewer levels than the parser recurses.
TEST (OutsideXmlTest, noMangledDocumentTheWalkPassesIsDeeperThanTheLimit)
{
    const juce::String base = "<?xml version=\"1.0\"?><r a=\"1\" b='2'>\n"
                              + juce::String::repeatedString ("<a x=\"&amp;/>\" y='<![CDATA[<b>]]>'>\n", OutsideXml::maximumDepth)
                              + "<leaf/>" + juce::String::repeatedString ("</a>", OutsideXml::maximumDepth) + "</r>";
    const juce::String alphabet = "<>/\"'=!-?[]&;#x a\n";
    juce::Random random (20261212);

    for (int round = 0; round < 3000; ++round)
    {
        auto text = base;

        for (int edit = random.nextInt ({ 1, 6 }); --edit >= 0;)
        {
            const int at = random.nextInt (text.length());

            if (random.nextBool())
                text = text.replaceSection (at, 1, {});
            else
                text = text.replaceSection (at, 0, juce::String::charToString (alphabet[random.nextInt (alphabet.length())]));
        }

        if (const auto xml = OutsideXml::parse (text, "a test document"))
        {
            ASSERT_LE (depthOf (*xml), OutsideXml::maximumDepth) << text;
        }
    }

    qvf::test::takePendingErrors();
}

// Bounded as every tree is, a process short of memory may still fail to build one: the reader
// answers as for a refused document, logged, and nothing is thrown out of it to the host.
TEST (OutsideXmlTest, aReaderThatRunsOutOfMemoryAnswersWithARefusal)
{
    qvf::test::takePendingErrors();

    const auto answer = OutsideXml::readGuarded ("a test document", juce::String ("refused"), []() -> juce::String
                                                 { throw std::bad_alloc(); });
    EXPECT_EQ (answer, "refused");

    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_TRUE (errors[0].message.contains ("Could not read a test document")) << errors[0].message;

    EXPECT_EQ (OutsideXml::readGuarded ("a test document", 0, []
                                        { return 7; }),
               7);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}
