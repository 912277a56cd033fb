#include "qvf_core/OutsideTree.h"
#include "qvf_core/OutsideXml.h"

#include "support/PendingErrors.h"

#include <gtest/gtest.h>

using qvf::OutsideTree;

// Whatever the gate admits becomes a tree of text properties that JUCE's writer writes back as it
// was read: an attribute JUCE's own conversion would decode as base-64 data keeps its text under
// its name, and text between elements, which a value tree cannot hold, is dropped.
TEST (OutsideTreeTest, attributesBecomeTextPropertiesUnderTheirNamesAndTextIsDropped)
{
    const juce::XmlElement encoded = *juce::parseXML ("<r base64:b=\"80000000.\" a=\"1.5\"><c>text</c>between<d/></r>");
    const auto tree = OutsideTree::fromXml (encoded);

    ASSERT_EQ (tree.getNumProperties(), 2);
    EXPECT_TRUE (tree["base64:b"].isString());
    EXPECT_EQ (tree["base64:b"].toString(), "80000000.");
    EXPECT_EQ (tree["a"].toString(), "1.5");
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "c");
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
    EXPECT_EQ (tree.getChild (1).getType().toString(), "d");
}

TEST (OutsideTreeTest, whatTheProgramWritesReadsBackEqual)
{
    juce::ValueTree tree ("current");
    tree.setProperty ("name", juce::String::fromUTF8 ("Quotes \" ' & <angles> \xc3\xa9 \xf0\x9f\x98\x80"), nullptr);
    tree.setProperty ("value", 0.25, nullptr);
    juce::ValueTree child ("0");
    child.setProperty ("min", -1, nullptr);
    tree.appendChild (child, nullptr);
    tree.appendChild (juce::ValueTree ("empty"), nullptr);

    const auto xml = qvf::OutsideXml::parse (tree.toXmlString(), "a test document");
    ASSERT_NE (xml, nullptr);
    const auto read = OutsideTree::fromXml (*xml);
    EXPECT_TRUE (read.isEquivalentTo (tree)) << read.toXmlString();
    EXPECT_EQ (read.toXmlString(), tree.toXmlString());
}

// A stored object's property becomes a property of its parent, written as an attribute's name and
// as an attribute's value: only a name both keep as it is, which the gate takes, is one.
TEST (OutsideTreeTest, aWritableNameIsOneTheWriterKeepsAsItIsAsANameAndAsAValue)
{
    struct Case
    {
        const char* name;
        bool writable;
    };
    const Case cases[] = {
        { "width", true },
        { "a_b-c:d.e", true },
        { "0", true },
        { "Base64:x", true },
        { "base64", true },
        { "", false },
        { "base64:x", false },
        { "base64:", false },
        { "a b", false },
        { "a&b", false },
        { "a\"b", false },
        { "a=b", false },
        { "a/b", false },
        { "\xc3\xa9", false }, // written as a reference in a value
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        EXPECT_EQ (OutsideTree::isWritableName (name), c.writable) << c.name;

        // A writable name read back, as a name and as a value, is the same name.
        if (c.writable)
        {
            juce::XmlElement element ("serialized_object");
            element.setAttribute (name, name);
            const auto xml = qvf::OutsideXml::parse (element.toString(), "a test document");
            ASSERT_NE (xml, nullptr) << c.name;
            EXPECT_EQ (xml->getAttributeName (0), name);
            EXPECT_EQ (xml->getAttributeValue (0), name);
        }
    }

    qvf::test::takePendingErrors();
}
