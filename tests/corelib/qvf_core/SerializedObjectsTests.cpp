#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"
#include "qvf_core/SerializedObjects.h"

#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
/** A serialisable object carrying one text, written as the property "payload". */
class TextObject : public juce::ReferenceCountedObject,
                   public qvf::Serializable
{
public:
    explicit TextObject (juce::String textToKeep) : text (std::move (textToKeep)) {}

    void serialize (juce::ValueTree& node, int& version, juce::String& typeName) const override
    {
        node.setProperty ("payload", text, nullptr);
        version = 3;
        typeName = "test_text_object";
    }

    juce::String getDescription() const override { return "TextObject " + text; }

    const juce::String text;
};

class PlainObject : public juce::ReferenceCountedObject
{
};

juce::String textOf (const juce::var& value)
{
    auto* object = dynamic_cast<TextObject*> (value.getObject());
    return object != nullptr ? object->text : juce::String ("<none>");
}

/** Registers the test type and counts its creator's calls. */
class SerializedObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qvf::SerializableFactory::getInstance()->registerType (
            "test_text_object",
            [this] (const juce::ValueTree& node, juce::String& refusal) -> juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>
            {
                ++creatorCalls;

                if (! node.hasProperty ("payload"))
                    return nullptr;

                if (node["payload"] == juce::var (refusedPayload))
                {
                    refusal = "its payload is refused";
                    return nullptr;
                }

                return new TextObject (node["payload"].toString());
            });
    }

    void TearDown() override { qvf::SerializableFactory::getInstance()->registerType ("test_text_object", {}); }

    static void readBack (juce::ValueTree& tree) { qvf::deserializeObjectsInTree (tree); }

    static constexpr const char* refusedPayload = "refused";
    int creatorCalls = 0;
};

TEST_F (SerializedObjectsTest, anObjectBecomesALastChildNodeAndComesBackAsTheLastProperty)
{
    juce::ValueTree node ("node");
    node.setProperty ("before", 1, nullptr);
    node.setProperty ("sample", new TextObject ("kick"), nullptr);
    node.setProperty ("after", "two", nullptr);
    node.appendChild (juce::ValueTree ("existing"), nullptr);

    qvf::serializeObjectsInTree (node);

    EXPECT_FALSE (node.hasProperty ("sample"));
    ASSERT_EQ (node.getNumChildren(), 2);
    EXPECT_TRUE (node.getChild (0).hasType ("existing"));
    // The node's bytes are what presets and settings files keep.
    EXPECT_EQ (node.getChild (1).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<serialized_object payload=\"kick\" object_type=\"test_text_object\" object_version=\"3\" "
               "object_property_name=\"sample\"/>");

    readBack (node);

    ASSERT_EQ (node.getNumChildren(), 1);
    EXPECT_TRUE (node.getChild (0).hasType ("existing"));
    ASSERT_EQ (node.getNumProperties(), 3);
    EXPECT_EQ (node.getPropertyName (2).toString(), "sample");
    EXPECT_EQ (textOf (node["sample"]), "kick");
    EXPECT_EQ (node["before"], juce::var (1));
    EXPECT_EQ (node["after"], juce::var ("two"));
}

TEST_F (SerializedObjectsTest, objectsSeveralLevelsDeepAreAllWrittenAndRebuilt)
{
    juce::ValueTree root ("root");
    juce::ValueTree middle ("middle");
    juce::ValueTree leaf ("leaf");
    root.appendChild (middle, nullptr);
    middle.appendChild (leaf, nullptr);
    root.setProperty ("a", new TextObject ("top"), nullptr);
    middle.setProperty ("b", new TextObject ("mid"), nullptr);
    leaf.setProperty ("c", new TextObject ("deep"), nullptr);
    leaf.setProperty ("d", new TextObject ("deeper"), nullptr);

    qvf::serializeObjectsInTree (root);

    EXPECT_EQ (root.getNumProperties() + middle.getNumProperties() + leaf.getNumProperties(), 0);
    ASSERT_EQ (root.getNumChildren(), 2);
    EXPECT_TRUE (root.getChild (0).hasType ("middle")) << "the middle node keeps its place";
    EXPECT_EQ (middle.getNumChildren(), 2);
    ASSERT_EQ (leaf.getNumChildren(), 2);
    EXPECT_EQ (leaf.getChild (0)["object_property_name"], juce::var ("c"));
    EXPECT_EQ (leaf.getChild (1)["object_property_name"], juce::var ("d"));

    readBack (root);

    EXPECT_EQ (textOf (root["a"]), "top");
    EXPECT_EQ (textOf (middle["b"]), "mid");
    EXPECT_EQ (textOf (leaf["c"]), "deep");
    EXPECT_EQ (textOf (leaf["d"]), "deeper");
    EXPECT_EQ (root.getNumChildren(), 1);
    EXPECT_EQ (middle.getNumChildren(), 1);
    EXPECT_EQ (leaf.getNumChildren(), 0);
}

TEST_F (SerializedObjectsTest, anObjectThatIsNotSerialisableIsDroppedFromTheWrittenTree)
{
    juce::ValueTree node ("node");
    node.setProperty ("plain", new PlainObject(), nullptr);
    node.setProperty ("null", juce::var (static_cast<juce::ReferenceCountedObject*> (nullptr)), nullptr);
    node.setProperty ("array", juce::Array<juce::var> { 1, 2 }, nullptr);

    qvf::serializeObjectsInTree (node);

    EXPECT_FALSE (node.hasProperty ("plain"));
    EXPECT_FALSE (node.hasProperty ("null")) << "a null object is never written as text";
    EXPECT_EQ (node.getNumChildren(), 0);
    EXPECT_TRUE (node["array"].isArray()) << "non-object values are left alone";
}

juce::String singleLine (const juce::ValueTree& tree)
{
    return tree.toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** What a save writes of a tree read from the text: read, objects rebuilt, objects written. */
juce::String readAndSave (const juce::String& text)
{
    auto tree = juce::ValueTree::fromXml (text);
    qvf::deserializeObjectsInTree (tree);
    qvf::serializeObjectsInTree (tree);
    return singleLine (tree);
}

// A node this edition cannot rebuild sets no property (a null object or a name it does not write
// would be saved as text an attribute of its own, or markup) and is kept as it came, saved again
// as it came at every save, with one log line saying why.
TEST_F (SerializedObjectsTest, anObjectThisEditionCannotRebuildIsKeptAsItCameAndLoggedOnce)
{
    struct Row
    {
        const char* description;
        const char* type;
        juce::String propertyName;
        juce::var payload; // void: none
        const char* reason;
        bool isError;
        const char* heldByParent = nullptr;
    };

    const Row rows[] = {
        { "a type of a later edition", "later_object", "lost", "x", "this edition knows no such type", false },
        { "a creator that makes nothing", "test_text_object", "empty", {}, "it describes no object", false },
        { "a creator that refuses the data", "test_text_object", "refused", refusedPayload, "its payload is refused", true },
        { "a name that writes an attribute of its own", "test_text_object", "x=\"1\" value", {}, "its property name is not one", true },
        { "a name that writes an element", "test_text_object", "a\"/><value value=\"3\"/><b c", {}, "its property name is not one", true },
        { "a name holding '+'", "test_text_object", "a+b", "x", "its property name is not one", true },
        { "an empty name", "test_text_object", "", "x", "its property name is not one", true },
        { "a name holding a space", "test_text_object", "a b", "x", "its property name is not one", true },
        { "a name in another script, which a save writes as references", "test_text_object", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), "x", "its property name is not one", true },
        { "a name starting with \"base64:\"", "test_text_object", "base64:a", "x", "its property name is not one", true },
        { "a name the element holds already", "test_text_object", "held", "x", "its element holds that property already", true, "held" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        const qvf::test::ScopedTemporaryHome home;
        const qvf::test::ScopedErrorLog log (home);
        qvf::test::takePendingErrors();

        juce::ValueTree parent ("node");
        parent.setProperty ("before", 1, nullptr);

        if (row.heldByParent != nullptr)
            parent.setProperty (row.heldByParent, "plain", nullptr);

        juce::ValueTree stored (qvf::serializedObjectType);

        if (! row.payload.isVoid())
            stored.setProperty ("payload", row.payload, nullptr);

        stored.setProperty ("object_type", row.type, nullptr);
        stored.setProperty ("object_version", 7, nullptr);
        stored.setProperty ("object_property_name", row.propertyName, nullptr);
        parent.appendChild (juce::ValueTree ("first"), nullptr);
        parent.appendChild (stored.createCopy(), nullptr);
        parent.appendChild (juce::ValueTree ("last"), nullptr);
        const auto asRead = parent.createCopy();

        qvf::deserializeObjectsInTree (parent);

        EXPECT_TRUE (parent.isEquivalentTo (asRead)) << singleLine (parent);

        const auto logged = log.getFile().loadFileAsString();
        EXPECT_EQ (logged.indexOf ("A stored object is kept as it came"), logged.lastIndexOf ("A stored object is kept as it came")) << logged;
        EXPECT_TRUE (logged.contains ("A stored object is kept as it came, not rebuilt: its type \"" + juce::String (row.type) + "\"")) << logged;
        EXPECT_TRUE (logged.contains (row.reason)) << logged;
        EXPECT_EQ (qvf::test::takePendingErrors().size(), row.isError ? 1u : 0u);

        // Saved as it came, and again so after a load.
        const auto document = singleLine (asRead);
        const auto firstSave = readAndSave (document);
        EXPECT_EQ (firstSave, document);
        EXPECT_EQ (readAndSave (firstSave), document);
    }

    qvf::test::takePendingErrors();
}

TEST_F (SerializedObjectsTest, aNodeReadOnItsOwnCreatesNothing)
{
    juce::ValueTree orphan (qvf::serializedObjectType);
    orphan.setProperty ("payload", "x", nullptr);
    orphan.setProperty ("object_type", "test_text_object", nullptr);
    orphan.setProperty ("object_property_name", "p", nullptr);
    const auto asRead = orphan.createCopy();

    qvf::deserializeObjectsInTree (orphan);

    EXPECT_TRUE (orphan.isEquivalentTo (asRead));
    EXPECT_EQ (creatorCalls, 0);
}

TEST_F (SerializedObjectsTest, aTreeWithoutObjectsPassesThroughUnchanged)
{
    juce::ValueTree root ("root");
    root.setProperty ("x", 1.5, nullptr);
    juce::ValueTree child ("child");
    child.setProperty ("name", "c", nullptr);
    root.appendChild (child, nullptr);
    const auto original = root.createCopy();

    qvf::serializeObjectsInTree (root);
    EXPECT_TRUE (root.isEquivalentTo (original));

    readBack (root);
    EXPECT_TRUE (root.isEquivalentTo (original));
}

TEST_F (SerializedObjectsTest, aRoundTripThroughXmlRebuildsTheObject)
{
    juce::ValueTree root ("current");
    root.setProperty ("sample", new TextObject ("snare"), nullptr);

    qvf::serializeObjectsInTree (root);
    auto reread = juce::ValueTree::fromXml (root.toXmlString());
    readBack (reread);

    EXPECT_EQ (textOf (reread["sample"]), "snare");
    EXPECT_EQ (reread.getNumChildren(), 0);
}
} // namespace
