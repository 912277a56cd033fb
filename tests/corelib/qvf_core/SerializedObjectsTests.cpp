#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"
#include "qvf_core/SerializedObjects.h"

#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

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
            },
            3);
    }

    void TearDown() override { qvf::SerializableFactory::getInstance()->registerType ("test_text_object", {}, 0); }

    static void readBack (juce::ValueTree& tree) { qvf::deserializeObjectsInTree (tree); }

    static constexpr const char* refusedPayload = "refused";
    int creatorCalls = 0;
};

TEST_F (SerializedObjectsTest, anObjectMadeInTheProgramBecomesALastChildNodeAndComesBackAsTheLastProperty)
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

    ASSERT_EQ (node.getNumChildren(), 2) << "the node stays where the next save writes the object";
    EXPECT_TRUE (node.getChild (0).hasType ("existing"));
    EXPECT_TRUE (node.getChild (1).hasType (qvf::serializedObjectType));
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

// A node this edition cannot rebuild sets no property (a null object would be saved as text) and
// is kept as it came, saved again as it came at every save, with one log line saying why.
TEST_F (SerializedObjectsTest, anObjectThisEditionCannotRebuildIsKeptAsItCameAndLoggedOnce)
{
    struct Row
    {
        const char* description;
        const char* type;
        const char* version; // null: none
        juce::var payload;   // void: none
        const char* reason;
        bool isError;
        const char* heldByParent = nullptr;
        bool namesItsProperty = true;
    };

    const Row rows[] = {
        { "a type of a later edition", "later_object", "1", "x", "this edition knows no such type", false },
        { "a creator that makes nothing", "test_text_object", "3", {}, "it describes no object", false },
        { "a creator that refuses the data", "test_text_object", "3", refusedPayload, "its payload is refused", true },
        { "a name the element holds already", "test_text_object", "3", "x", "its element holds that property already", true, "held" },
        // A later edition's layout, which this edition's creator would misread.
        { "a version later than its type reads", "test_text_object", "4", "x", "its version 4 is later than 3, the latest this edition reads", false },
        { "a sample of a later version", "audiosamplefile", "2", "x", "its version 2 is later than 1, the latest this edition reads", false },
        { "a version later than an int holds", "test_text_object", "99999999999999999999", "x", "its version \"99999999999999999999\" is no version number", true },
        { "a version that is no number", "test_text_object", "three", "x", "its version \"three\" is no version number", true },
        { "a version not written as a save writes it", "test_text_object", "03", "x", "its version \"03\" is no version number", true },
        { "a negative zero", "test_text_object", "-0", "x", "its version \"-0\" is no version number", true },
        { "an empty version", "test_text_object", "", "x", "its version \"\" is no version number", true },
        // Versions count from 1, in plain decimal as a save writes them; any other spelling of a
        // version the type reads is no version a save writes.
        { "a version of zero", "test_text_object", "0", "x", "its version \"0\" is no version number", true },
        { "a negative version", "test_text_object", "-1", "x", "its version \"-1\" is no version number", true },
        { "a version with a plus", "test_text_object", "+1", "x", "its version \"+1\" is no version number", true },
        { "a version after a space", "test_text_object", " 1", "x", "its version \" 1\" is no version number", true },
        { "a version before a space", "test_text_object", "1 ", "x", "its version \"1 \" is no version number", true },
        { "a version with a fraction", "test_text_object", "1.0", "x", "its version \"1.0\" is no version number", true },
        // Read into 32 bits, each would wrap to a version the type reads (1, 3) or past it.
        { "a version that wraps to 1", "test_text_object", "4294967297", "x", "its version \"4294967297\" is no version number", true },
        { "a version that wraps to 3", "test_text_object", "4294967299", "x", "its version \"4294967299\" is no version number", true },
        { "a version of twelve digits", "test_text_object", "100000000003", "x", "its version \"100000000003\" is no version number", true },
        // Its object would become a property no save can name.
        { "a node naming no property", "test_text_object", "3", "x", "it names no property", true, nullptr, false },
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

        if (row.version != nullptr)
            stored.setProperty ("object_version", row.version, nullptr);

        if (row.namesItsProperty)
            stored.setProperty ("object_property_name", row.heldByParent != nullptr ? row.heldByParent : "sample", nullptr);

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

// A node whose version this edition cannot read holds no property: the next node naming the
// same property, of a version it reads, is the one rebuilt, and the first stays as it came.
TEST_F (SerializedObjectsTest, aNodeOfAVersionThisEditionCannotReadLeavesItsPropertyToTheNextNamingIt)
{
    for (const auto* version : { "0", "-1", "4294967299", "03" })
    {
        SCOPED_TRACE (version);
        const auto stored = [] (const char* payload, const char* storedVersion)
        {
            return "<serialized_object payload=\"" + juce::String (payload) + "\" object_type=\"test_text_object\" object_version=\""
                   + storedVersion + "\" object_property_name=\"sample\"/>";
        };
        const auto document = "<e>" + stored ("unread", version) + stored ("read", "3") + "</e>";
        qvf::test::takePendingErrors();

        auto tree = juce::ValueTree::fromXml (document);
        qvf::deserializeObjectsInTree (tree);

        EXPECT_EQ (textOf (tree["sample"]), "read");
        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].message.contains ("its version \"" + juce::String (version) + "\" is no version number")) << errors[0].message;

        qvf::serializeObjectsInTree (tree);
        EXPECT_EQ (singleLine (tree), document);
    }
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
}
} // namespace

namespace
{
/** A stored text object, as the writer writes it. */
juce::String storedText (const juce::String& payload, const juce::String& property)
{
    return "<serialized_object payload=\"" + payload + "\" object_type=\"test_text_object\" object_version=\"3\" object_property_name=\""
           + property + "\"/>";
}

/** The element at the path of child names below the root ("" for the root). */
juce::ValueTree elementAt (juce::ValueTree tree, const juce::String& path)
{
    for (const auto& name : juce::StringArray::fromTokens (path, "/", ""))
        tree = tree.getChildWithName (name);

    return tree;
}
} // namespace

// A rebuilt object is saved where its node stood, so a load and a save never reorder a document:
// saved after its element's other children, an object moved at the first save, and of two naming
// one property the other was rebuilt at the next load, so that they swapped at every load and
// save and the object the program held alternated.
TEST_F (SerializedObjectsTest, aDocumentReadAndSavedIsSavedAsItCameWithEveryObjectInItsPlace)
{
    struct Row
    {
        const char* description;
        juce::String document;
        const char* element; // where the object read stands, and what it holds
        const char* property;
        const char* held;
    };

    const Row rows[] = {
        { "an object before the other children", "<e>" + storedText ("a", "sample") + "<x/><y/></e>", "", "sample", "a" },
        { "an object between children", "<e><x/>" + storedText ("a", "sample") + "<y/></e>", "", "sample", "a" },
        { "two objects naming one property", "<current><other><h>" + storedText ("first", "sample") + storedText ("second", "sample") + "</h><z/></other></current>",
          "other/h", "sample", "first" },
        { "two objects naming one property, apart", "<h>" + storedText ("first", "sample") + "<x/>" + storedText ("second", "sample") + "</h>", "", "sample", "first" },
        { "objects at several depths beside a node kept as it came",
          "<r a=\"1\">" + storedText ("top", "t") + "<m><serialized_object object_type=\"later_object\" object_property_name=\"k\"/>" + storedText ("mid", "m")
              + "<n/></m><z/></r>",
          "m", "m", "mid" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        auto tree = juce::ValueTree::fromXml (row.document);
        ASSERT_TRUE (tree.isValid());

        qvf::deserializeObjectsInTree (tree);
        EXPECT_EQ (textOf (elementAt (tree, row.element)[row.property]), row.held);

        qvf::serializeObjectsInTree (tree);
        const auto firstSave = singleLine (tree);
        EXPECT_EQ (firstSave, row.document);
        EXPECT_EQ (readAndSave (firstSave), firstSave);
    }

    qvf::test::takePendingErrors();
}

// The node an object was rebuilt from stands for the object only while the property holds it: an
// object the program let go is not saved again from that node, and what the program puts in its
// place is saved where the node stood when it is an object, as a value of its element otherwise.
TEST_F (SerializedObjectsTest, aRebuiltObjectsNodeIsSavedOnlyWhileItsPropertyHoldsAnObject)
{
    struct Row
    {
        const char* description;
        std::function<void (juce::ValueTree&)> change;
        juce::String saved;
    };

    const Row rows[] = {
        { "kept", [] (juce::ValueTree&) {}, "<e><x/>" + storedText ("a", "sample") + "<y/></e>" },
        { "let go", [] (juce::ValueTree& e)
          { e.removeProperty ("sample", nullptr); },
          "<e><x/><y/></e>" },
        { "replaced by a value", [] (juce::ValueTree& e)
          { e.setProperty ("sample", "text", nullptr); },
          "<e sample=\"text\"><x/><y/></e>" },
        { "replaced by another object", [] (juce::ValueTree& e)
          { e.setProperty ("sample", new TextObject ("b"), nullptr); },
          "<e><x/>" + storedText ("b", "sample") + "<y/></e>" },
        { "replaced by an object that is not written", [] (juce::ValueTree& e)
          { e.setProperty ("sample", new PlainObject(), nullptr); },
          "<e><x/><y/></e>" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        auto tree = juce::ValueTree::fromXml ("<e><x/>" + storedText ("a", "sample") + "<y/></e>");
        qvf::deserializeObjectsInTree (tree);
        row.change (tree);

        qvf::serializeObjectsInTree (tree);
        EXPECT_EQ (singleLine (tree), row.saved);
    }
}

// An object standing for a setting the program reads would be read as 0, as true or as a text
// nobody wrote: the document is refused, whatever the object's type and wherever it stands.
TEST_F (SerializedObjectsTest, aStoredObjectStandingForASettingRefusesTheDocument)
{
    const juce::StringArray settingNames { "value", "enabled" };

    struct Row
    {
        const char* description;
        juce::String document;
        const char* refusedFor; // null: taken
    };

    const Row rows[] = {
        { "a parameter's value", "<r><params><0><value>" + storedText ("a", "value") + "</value></0></params></r>", "value" },
        { "a switch, of a type this edition does not know",
          "<r><other><input_routing channel_l_phase=\"0\"><serialized_object object_type=\"later_object\" object_property_name=\"enabled\"/>"
          "</input_routing></other></r>",
          "enabled" },
        { "a setting of the root", "<r>" + storedText ("a", "enabled") + "</r>", "enabled" },
        { "an object under a name no setting has", "<r><other><h>" + storedText ("a", "sample") + "</h></other></r>", nullptr },
        { "a setting's name in another case", "<r>" + storedText ("a", "Value") + "</r>", nullptr },
        { "a setting written as a value", "<r><value value=\"1.5\"/></r>", nullptr },
        { "a node inside a stored object, which belongs to its creator",
          "<r><serialized_object object_type=\"t\" object_property_name=\"s\">" + storedText ("a", "value") + "</serialized_object></r>", nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        const auto refusal = qvf::findStoredObjectRefusal (juce::ValueTree::fromXml (row.document), settingNames);

        if (row.refusedFor == nullptr)
            EXPECT_EQ (refusal, "");
        else
            EXPECT_EQ (refusal, "a stored object stands for \"" + juce::String (row.refusedFor) + "\", a setting the program reads");
    }

    EXPECT_EQ (creatorCalls, 0) << "judged before anything is rebuilt";
}
