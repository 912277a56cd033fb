#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"
#include "qvf_core/SerializedObjects.h"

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
            [this] (const juce::ValueTree& node) -> juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>
            {
                ++creatorCalls;

                if (! node.hasProperty ("payload"))
                    return nullptr;

                return new TextObject (node["payload"].toString());
            });
    }

    void TearDown() override { qvf::SerializableFactory::getInstance()->registerType ("test_text_object", {}); }

    static void readBack (juce::ValueTree& tree)
    {
        ASSERT_TRUE (qvf::deserializeObjectsInTree (tree));
        qvf::removeSerializedObjects (tree);
    }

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
    node.setProperty ("array", juce::Array<juce::var> { 1, 2 }, nullptr);

    qvf::serializeObjectsInTree (node);

    EXPECT_FALSE (node.hasProperty ("plain"));
    EXPECT_EQ (node.getNumChildren(), 0);
    EXPECT_TRUE (node["array"].isArray()) << "non-object values are left alone";
}

TEST_F (SerializedObjectsTest, anUnregisteredTypeIsKeptByTheReadThenRemoved)
{
    juce::ValueTree node ("node");
    juce::ValueTree stored (qvf::serializedObjectType);
    stored.setProperty ("object_type", "no_such_type", nullptr);
    stored.setProperty ("object_version", 1, nullptr);
    stored.setProperty ("object_property_name", "lost", nullptr);
    node.appendChild (stored, nullptr);

    EXPECT_TRUE (qvf::deserializeObjectsInTree (node));
    EXPECT_EQ (node.getNumChildren(), 1);
    EXPECT_FALSE (node.hasProperty ("lost"));

    EXPECT_FALSE (qvf::deserializeObjectsInTree (stored)) << "called on the node itself it reports the failure";

    qvf::removeSerializedObjects (node);
    EXPECT_EQ (node.getNumChildren(), 0);
    EXPECT_FALSE (node.hasProperty ("lost"));
}

TEST_F (SerializedObjectsTest, aNodeWithoutPropertyNameOrParentCreatesNothing)
{
    juce::ValueTree node ("node");
    juce::ValueTree unnamed (qvf::serializedObjectType);
    unnamed.setProperty ("payload", "x", nullptr);
    unnamed.setProperty ("object_type", "test_text_object", nullptr);
    unnamed.setProperty ("object_property_name", "", nullptr);
    node.appendChild (unnamed, nullptr);

    EXPECT_TRUE (qvf::deserializeObjectsInTree (node));
    EXPECT_EQ (node.getNumProperties(), 0);

    juce::ValueTree orphan = unnamed.createCopy();
    orphan.setProperty ("object_property_name", "p", nullptr);
    EXPECT_FALSE (qvf::deserializeObjectsInTree (orphan));

    EXPECT_EQ (creatorCalls, 0);
}

TEST_F (SerializedObjectsTest, aCreatorThatMakesNothingLeavesANullObject)
{
    juce::ValueTree node ("node");
    juce::ValueTree stored (qvf::serializedObjectType);
    stored.setProperty ("object_type", "test_text_object", nullptr);
    stored.setProperty ("object_property_name", "empty", nullptr);
    node.appendChild (stored, nullptr);

    readBack (node);

    ASSERT_TRUE (node.hasProperty ("empty"));
    EXPECT_TRUE (node["empty"].isObject());
    EXPECT_EQ (node["empty"].getObject(), nullptr);
    EXPECT_EQ (creatorCalls, 1);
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
