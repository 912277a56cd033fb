// A widget's view of its definition element: lookups, bindings into the store, change actions,
// and the authoring helpers that write elements.
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

#include <vector>

using qvf::UiDefinition;
namespace ids = qvf::DefinitionIds;

namespace
{
// A store root with an empty "current" and a "definition" holding one element "knob".
struct DefinitionFixture : public ::testing::Test
{
    // Builds the store every test starts from. "current" goes in first and the definition second,
    // so "/current" paths resolve and any element written below the definition finds store as its
    // root. The element is written by the authoring constructor with name "knob" and type
    // "slider", and is kept so each test can wrap it again with the one-argument constructor.
    DefinitionFixture()
    {
        store.appendChild (juce::ValueTree ("current"), nullptr);
        store.appendChild (definition, nullptr);
        element = UiDefinition (definition, "knob", "slider").getElement();
        // Drains whatever the setup reported, so countIgnoredBindings in a test counts only the
        // errors that test caused.
        qvf::test::takePendingErrors();
    }

    // Binds attribute to path on the element, as the parameter and binding definitions do.
    void bind (const juce::String& attribute, const juce::var& path)
    {
        // The binding lives on a child of the attributes node named after the attribute, created
        // on the first call. Later calls overwrite the same binding property, so a loop of cases
        // rebinds one element. The path is stored as given, empty strings included.
        UiDefinition (element).getAttributes().getOrCreateChildWithName (attribute, nullptr).setProperty (ids::binding, path, nullptr);
    }

    juce::ValueTree node (const juce::String& path) const
    {
        // Used only to inspect the store: the checks for invalid nodes after refused bindings rely
        // on find leaving a missing path missing.
        return qvf::ValueTreeLocation (path, store).find();
    }

    static int countIgnoredBindings()
    {
        // Takes every pending error and counts only those about ignored bindings; the others are
        // dropped along with them, so each call starts the next count from zero.
        int count = 0;
        for (const auto& e : qvf::test::takePendingErrors())
            if (e.message.contains ("Attribute binding ignored"))
                ++count;
        return count;
    }

    // Declared in this order so store and definition exist before the constructor body uses them;
    // element stays invalid until the body assigns it.
    juce::ValueTree store { "store" }, definition { "definition" }, element;
};

using UiDefinitionTest = DefinitionFixture;

juce::String xmlOf (const juce::ValueTree& tree)
{
    // Single line with no header, so a whole element compares as one string; the attributes in the
    // output follow the order in which the properties were set.
    return tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

// Presence on the gui node decides, not the value. A void or false gui value still wins over a
// declared default, the default is used only when the gui lacks the property, and with neither the
// answer is void.
TEST_F (UiDefinitionTest, attributeLookupPrefersGuiThenTheDeclarationThenVoid)
{
    struct Case
    {
        const char* what;
        bool inGui;
        juce::var guiValue;
        bool declared;
        juce::var declaredDefault;
        juce::var expected;
    };

    const Case cases[] = {
        { "gui value over default", true, 5, true, 1, 5 },
        { "void gui value over default", true, juce::var(), true, 1, juce::var() },
        { "false gui value over true", true, false, true, true, false },
        { "gui value, nothing declared", true, "text", false, {}, "text" },
        { "declared default", false, {}, true, 1, 1 },
        { "declared void default", false, {}, true, {}, juce::var() },
        { "neither", false, {}, false, {}, juce::var() },
    };

    for (const auto& c : cases)
    {
        // A fresh element named "w" each round, appended beside the earlier ones, so no round sees
        // another round's gui value or declaration.
        UiDefinition def (definition, "w", "panel");
        if (c.inGui)
            def.getGui().setProperty ("size", c.guiValue, nullptr);
        if (c.declared)
            def.declareAttribute ("size", c.declaredDefault, "size of the thing");

        // equalsWithSameType makes the type count: for "false gui value over true" the answer must
        // be the bool false, and void must come back as void.
        EXPECT_TRUE (def.getAttribute ("size").equalsWithSameType (c.expected)) << c.what;
    }
}

TEST_F (UiDefinitionTest, aBindingIsNotAnAttributeValue)
{
    bind ("level", "/current/other[level]");
    node ("/current").appendChild (juce::ValueTree ("other").setProperty ("level", 3, nullptr), nullptr);

    // getAttribute reads the element's own definitions only; it does not follow the binding to the
    // 3 held in the store.
    EXPECT_TRUE (UiDefinition (element).getAttribute ("level").isVoid());
}

TEST_F (UiDefinitionTest, aSecondDeclarationReplacesTheFirst)
{
    UiDefinition def (element);
    def.declareAttribute ("colour", "red", "first");
    def.declareAttribute ("colour", "blue", "second");

    // Declarations are keyed by attribute name, so the second call replaces both the default and
    // the description instead of adding an entry.
    ASSERT_EQ (def.getDeclarations().size(), 1u);
    const auto& declaration = def.getDeclarations().at ("colour");
    EXPECT_EQ (declaration.defaultValue, juce::var ("blue"));
    EXPECT_EQ (declaration.description, "second");
    EXPECT_EQ (def.getAttribute ("colour"), juce::var ("blue"));
}

TEST_F (UiDefinitionTest, getBoundValueCreatesMissingNodesAndWritesThrough)
{
    bind ("channel_l_on", "/current/other/input_routing[channel_l_on]");
    UiDefinition def (element);
    juce::Value value;

    // Binding creates "other" and "input_routing" under "/current". The Value then works both
    // ways: it writes true into the node and reads back the 0 written straight to it.
    ASSERT_TRUE (def.getBoundValue ("channel_l_on", value));

    const auto routing = node ("/current/other/input_routing");
    ASSERT_TRUE (routing.isValid());
    value = true;
    EXPECT_EQ (routing["channel_l_on"], juce::var (true));

    // And reads what the store holds.
    juce::ValueTree (routing).setProperty ("channel_l_on", 0, nullptr);
    EXPECT_EQ (value.getValue(), juce::var (0));
}

// A path that does not bind is answered with false, never with an error in front of the user: a
// control asks again at every write.
TEST_F (UiDefinitionTest, getBoundValueRefusesWhatCannotNameAPropertyWithoutAnError)
{
    // nodeLeftBehind names the node a case may create on its way before it fails, or null when the
    // case creates nothing.
    struct Case
    {
        const char* binding;
        const char* nodeLeftBehind;
    };

    const Case cases[] = {
        { "", nullptr },                           // unbound
        { "/current/params/", "/current/params" }, // names no property; its nodes stay
        { "current/other[x]", nullptr },           // no leading "/"
        { "/current/{4}[x]", nullptr },            // a step that cannot be taken
        { "/current/item[id='']/v[x]", nullptr },
    };

    for (const auto& c : cases)
    {
        bind ("value", c.binding);
        juce::Value value ("untouched");

        // The Value keeps its "untouched" text, so a refused binding never re-points it.
        EXPECT_FALSE (UiDefinition (element).getBoundValue ("value", value)) << c.binding;
        EXPECT_EQ (value.getValue(), juce::var ("untouched")) << c.binding;
        // The count must be zero in every round, and countIgnoredBindings drains the errors as it
        // counts them.
        EXPECT_EQ (countIgnoredBindings(), 0) << c.binding;

        if (c.nodeLeftBehind != nullptr)
        {
            EXPECT_TRUE (node (c.nodeLeftBehind).isValid()) << c.binding;
        }
    }

    // Of the five cases only "/current/params/" leaves a node, so "/current" ends with one child,
    // params, and no "other".
    EXPECT_FALSE (node ("/current/other").isValid());
    EXPECT_EQ (node ("/current").getNumChildren(), 1);
}

TEST_F (UiDefinitionTest, hostileBindingsAreIgnoredWithoutAnError)
{
    // Overlong, negative and empty indexes, a lone brace, an empty selector, empty steps and empty
    // selector values. Each must pass through getBoundValue, bindAttribute and
    // runAttributeCallbacks with no ignored-binding error.
    const char* const bindings[] = {
        "/current/{99999999999}[v]",
        "/current/{-1}[v]",
        "/current/{}[v]",
        "{",
        "/[=]",
        "///",
        "/current/[=v]",
        "/current/item[id=\"\"]/x[y]",
    };

    for (auto binding : bindings)
    {
        bind ("value", binding);
        UiDefinition def (element);
        juce::Value value;

        EXPECT_FALSE (def.getBoundValue ("value", value)) << binding;
        // The handle is held to the end of the round, so runAttributeCallbacks meets any callback
        // it registered.
        const auto kept = def.bindAttribute ("value", [] (const juce::var&) {});
        def.runAttributeCallbacks();

        EXPECT_EQ (countIgnoredBindings(), 0) << binding;
    }
}

TEST_F (UiDefinitionTest, boundAttributesDeliverTheStoreValue)
{
    bind ("value", "/current/other[gain]");
    node ("/current").appendChild (juce::ValueTree ("other").setProperty ("gain", 0.5, nullptr), nullptr);
    UiDefinition def (element);
    std::vector<juce::var> seen;

    // Registering delivers nothing. runAttributeCallbacks then delivers the store's current 0.5,
    // and the later write delivers 0.75, giving exactly those two values in order.
    const auto kept = def.bindAttribute ("value", [&seen] (const juce::var& v)
                                         { seen.push_back (v); });
    EXPECT_TRUE (seen.empty());

    def.runAttributeCallbacks();
    node ("/current/other").setProperty ("gain", 0.75, nullptr);

    EXPECT_EQ (seen, (std::vector<juce::var> { 0.5, 0.75 }));
}

TEST_F (UiDefinitionTest, anUnboundCallbackHearsNothingMoreAndTheOthersStay)
{
    bind ("value", "/current/other[gain]");
    node ("/current").appendChild (juce::ValueTree ("other").setProperty ("gain", 0.5, nullptr), nullptr);
    UiDefinition def (element);
    std::vector<juce::var> first, second;

    auto firstBinding = def.bindAttribute ("value", [&first] (const juce::var& v)
                                           { first.push_back (v); });
    const auto secondBinding = def.bindAttribute ("value", [&second] (const juce::var& v)
                                                  { second.push_back (v); });
    EXPECT_TRUE (firstBinding.isBound());
    EXPECT_TRUE (secondBinding.isBound());

    // reset removes only this handle's callback, so the second one keeps hearing both values.
    // Resetting again, or resetting a default handle, changes nothing.
    firstBinding.reset();
    firstBinding.reset(); // a second removal and an empty handle's change nothing
    qvf::AttributeBinding().reset();
    EXPECT_FALSE (firstBinding.isBound());

    def.runAttributeCallbacks();
    node ("/current/other").setProperty ("gain", 0.75, nullptr);

    EXPECT_TRUE (first.empty());
    EXPECT_EQ (second, (std::vector<juce::var> { 0.5, 0.75 }));
    // An attribute with no binding gives an unbound handle at once.
    EXPECT_FALSE (def.bindAttribute ("unbound", [] (const juce::var&) {}).isBound());
}

TEST_F (UiDefinitionTest, anUnboundAttributeKeepsNoWatcher)
{
    UiDefinition def (element);
    int calls = 0;
    const auto kept = def.bindAttribute ("value", [&calls] (const juce::var&)
                                         { ++calls; });
    def.runAttributeCallbacks();

    // With no binding at all, even runAttributeCallbacks calls nothing, and nothing is reported.
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (countIgnoredBindings(), 0);
}

TEST_F (UiDefinitionTest, aBindingSurvivesASwapOfCurrent)
{
    bind ("value", "/current/other[gain]");
    // Current wraps the store's "current" node; swapTree replaces that node with preset, which
    // already holds "other" with gain 0.25.
    qvf::Current current (store);
    UiDefinition def (element);
    std::vector<juce::var> seen;
    const auto kept = def.bindAttribute ("value", [&seen] (const juce::var& v)
                                         { seen.push_back (v); });

    juce::ValueTree preset ("current");
    preset.appendChild (juce::ValueTree ("other").setProperty ("gain", 0.25, nullptr), nullptr);
    ASSERT_TRUE (qvf::Current::swapTree (current.getFixation(), current.getNode(), preset, {}));
    preset.getChild (0).setProperty ("gain", 0.125, nullptr);

    // No runAttributeCallbacks call is made here: 0.25 arrives from the swap itself and 0.125 from
    // a write to the preset's child, so the callback follows the new tree.
    EXPECT_EQ (seen, (std::vector<juce::var> { 0.25, 0.125 }));
}

TEST_F (UiDefinitionTest, getParamIdReadsTheIndexOrAddsAnEmptyAttributeNode)
{
    UiDefinition def (element);
    // -1 stands for no index. Asking for the attributes tree adds an empty node named after the
    // attribute, and a paramId set on that node is what getParamId then returns.
    EXPECT_EQ (def.getParamId ("value"), -1);
    EXPECT_TRUE (def.getAttributesTree ("value").isValid());
    EXPECT_EQ (def.getAttributesTree ("value").getNumProperties(), 0);

    def.getAttributesTree ("value").setProperty (ids::paramId, 2, nullptr);
    EXPECT_EQ (def.getParamId ("value"), 2);
}

TEST_F (UiDefinitionTest, changeActionsRunInOrderOnEveryGuiChange)
{
    UiDefinition def (element);
    std::vector<int> order;
    // Actions run in the order they were added, once each per gui property change. Changes to the
    // attributes node or to the element's own properties leave them silent.
    def.addChangeAction (this, [&order]
                         { order.push_back (1); });
    def.addChangeAction (this, [&order]
                         { order.push_back (2); });

    def.getGui().setProperty ("x", 10, nullptr);
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));

    def.getAttributes().setProperty ("unrelated", 1, nullptr);
    def.getElement().setProperty ("type", "knob", nullptr);
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
}

TEST_F (UiDefinitionTest, anElementWithoutItsChildrenReadsAsEmpty)
{
    // A bare element, with no attributes, children or gui node below it.
    juce::ValueTree bare ("object");
    definition.appendChild (bare, nullptr);
    UiDefinition def (bare);
    def.declareAttribute ("visible", true, "shown");
    juce::Value value;

    // Reads fall back to the declaration, an empty binding, -1 and false. hide writes nothing into
    // the element, so it still has no children, and its root is still found through the
    // definition.
    EXPECT_EQ (def.getAttribute ("visible"), juce::var (true));
    EXPECT_TRUE (def.getAttributeBinding ("value").isEmpty());
    EXPECT_EQ (def.getParamId ("value"), -1);
    EXPECT_FALSE (def.getBoundValue ("value", value));
    def.hide();
    EXPECT_EQ (bare.getNumChildren(), 0);
    EXPECT_EQ (def.getRoot(), store);
}

TEST_F (UiDefinitionTest, authoringWritesElementsInOrderWithExactProperties)
{
    // The three authoring forms: with a bounds text, with x, y, w and h, and with name and type
    // only; B goes into A's children node.
    UiDefinition a (definition, "A", "panel", "0,0,parent.width,parent.height");
    UiDefinition b (a.getChildren(), "B", "knob", 97.0f, 40.0f, 90.0f, 90.0f);
    UiDefinition c (definition, "C", "label");

    // Index 1, because the fixture's "knob" holds index 0.
    EXPECT_EQ (definition.indexOf (a.getElement()), 1); // after the fixture's "knob"
    EXPECT_EQ (definition.indexOf (c.getElement()), 2);
    EXPECT_EQ (b.getParentTree(), a.getChildren());
    EXPECT_EQ (b.getRoot(), store);

    // Each element gets attributes, children and gui in that order, and the gui repeats the name
    // as component_id. The bounds text is written back with a space after each comma, and the
    // floats become doubles, written as 97.0.
    EXPECT_EQ (xmlOf (a.getElement()),
               "<object name=\"A\" type=\"panel\"><attributes/>"
               "<children><object name=\"B\" type=\"knob\"><attributes/><children/>"
               "<gui name=\"B\" component_id=\"B\" x=\"97.0\" y=\"40.0\" w=\"90.0\" h=\"90.0\"/></object></children>"
               "<gui name=\"A\" component_id=\"A\" bounds=\"0, 0, parent.width, parent.height\"/></object>");
    EXPECT_EQ (xmlOf (c.getElement()),
               "<object name=\"C\" type=\"label\"><attributes/><children/><gui name=\"C\" component_id=\"C\"/></object>");
    EXPECT_TRUE (b.getGui()["x"].isDouble());
}

TEST_F (UiDefinitionTest, hideSetsVisibleToBooleanFalse)
{
    struct Case
    {
        const char* what;
        bool present;
        juce::var before;
        int changes;
    };

    // changes counts the change actions fired by hide. Every case that does not already hold the
    // bool false counts one, the number 0 and the text "no" included, because the value must
    // become a bool.
    const Case cases[] = {
        { "absent", false, {}, 1 },
        { "true", true, true, 1 },
        { "number 0", true, 0, 1 },
        { "text", true, "no", 1 },
        { "already false", true, false, 0 },
    };

    for (const auto& c : cases)
    {
        UiDefinition def (definition, "window", "panel");
        if (c.present)
            def.getGui().setProperty (ids::visible, c.before, nullptr);

        int changes = 0;
        // Added before hide, so changes counts only what hide caused.
        def.addChangeAction (this, [&changes]
                             { ++changes; });
        def.hide();

        const auto visible = def.getGui()[ids::visible];
        EXPECT_TRUE (visible.isBool()) << c.what;
        EXPECT_FALSE ((bool) visible) << c.what;
        EXPECT_EQ (changes, c.changes) << c.what;
    }
}

TEST_F (UiDefinitionTest, anInvalidParentGetsADetachedElement)
{
    // With an invalid parent the element is still built but attached to nothing, so it has no
    // root; the bounds text is kept as given.
    UiDefinition def (juce::ValueTree(), "lonely", "panel", "0, 0, 0, 0");

    EXPECT_TRUE (def.getElement().isValid());
    EXPECT_FALSE (def.getElement().getParent().isValid());
    EXPECT_FALSE (def.getRoot().isValid());
    EXPECT_EQ (def.getGui()[ids::bounds], juce::var ("0, 0, 0, 0"));
}
