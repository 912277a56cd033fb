// Paths into value trees: parsing, folding of relative paths, resolution with and without creation.
#include "qvf_plugin/store/ValueTreeLocation.h"

#include <gtest/gtest.h>

using qvf::ValueTreeLocation;

namespace
{
// One step as text: "{n}" for an index step, else the type, "?name='value'" for a selector and
// "@property" for an addressed property. Steps are joined by "|".
juce::String describe (const ValueTreeLocation::Elements& elements)
{
    // One text is collected per step so that a whole path compares as a single string and prints
    // readably when a check fails.
    juce::StringArray steps;

    for (const auto& e : elements)
    {
        // An index step prints only its braced number, without a type, so saturated or negative
        // indices such as {2147483647} or {-1} show exactly as stored.
        auto s = e.isIndexStep() ? "{" + juce::String (e.index) + "}" : e.type.toString();
        // A step can carry both a selector and a property. The selector is printed first, so
        // "type[a][b=c]" shows as "type?b='c'@a".
        if (e.isSelectorStep())
            s << "?" << e.selectProperty.toString() << "='" << e.selectValue.toString() << "'";
        if (! e.property.isNull())
            s << "@" << e.property.toString();
        steps.add (s);
    }

    return steps.joinIntoString ("|");
}

// The whole tree as compact text: type[prop=value,...](children,...).
juce::String shape (const juce::ValueTree& tree)
{
    // An invalid tree prints as "invalid" so that failed resolutions compare as text.
    if (! tree.isValid())
        return "invalid";

    auto s = tree.getType().toString();

    if (tree.getNumProperties() > 0)
    {
        juce::StringArray props;
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto& v = tree.getProperty (name);
            // A property created without a value is void. Printing "void" keeps it distinct from
            // an empty string, as in "input_routing[enabled=void]".
            props.add (name.toString() + "=" + (v.isVoid() ? juce::String ("void") : v.toString()));
        }
        s << "[" << props.joinIntoString (",") << "]";
    }

    if (tree.getNumChildren() > 0)
    {
        juce::StringArray children;
        // The recursion keeps the children in order, so the child order is part of the compared
        // shape.
        for (const auto& child : tree)
            children.add (shape (child));
        s << "(" << children.joinIntoString (",") << ")";
    }

    return s;
}

// Where a node sits: its types and child indices from its root, e.g. "store/current#0/item#1".
juce::String placeOf (const juce::ValueTree& node)
{
    if (! node.isValid())
        return "invalid";

    juce::StringArray parts;
    // The loop climbs from the node to its root, and inserting at the front puts the root first.
    for (auto n = node; n.isValid(); n = n.getParent())
    {
        const auto parent = n.getParent();
        // The root has no parent and so gets no index; every other node gets "#" and its position
        // among its siblings, so the second item under current reads "item#1".
        parts.insert (0, parent.isValid() ? n.getType().toString() + "#" + juce::String (parent.indexOf (n))
                                          : n.getType().toString());
    }
    return parts.joinIntoString ("/");
}

// Both items have type "item" and differ only in id, so selectors must pick between them; "other"
// is at index 2.
juce::ValueTree makeStore()
{
    juce::ValueTree store ("store");
    juce::ValueTree current ("current");
    current.appendChild (juce::ValueTree ("item").setProperty ("id", 3, nullptr), nullptr);
    current.appendChild (juce::ValueTree ("item").setProperty ("id", 7, nullptr), nullptr);
    current.appendChild (juce::ValueTree ("other"), nullptr);
    store.appendChild (current, nullptr);
    return store;
}

// Cases that must leave the store unchanged compare against this shape of makeStore's tree.
const juce::String storeShape = "store(current(item[id=3],item[id=7],other))";
} // namespace

TEST (ValueTreeLocation, parsesEveryKindOfStep)
{
    struct Case
    {
        const char* path;
        const char* steps;
    };

    const Case cases[] = {
        { "/current/params/0/value[value]", "current|params|0|value@value" }, // 0 is a type name, not an index
        { "current/params", "current|params" },
        { "/current//params/", "current|params" }, // empty tokens vanish
        { "/ /current/\t/", "current" },           // so do blank ones
        { "{3}", "{3}" },
        { "{12}", "{12}" },
        { "{-1}", "{-1}" }, // still an index step
        { "{3", "{0}" },    // unterminated: the digit is dropped
        { "{x}", "{0}" },
        { "{a7}", "{7}" },
        { "{99999999999}", "{2147483647}" }, // saturates
        { "a/{2}/b", "a|{2}|b" },
        { "preset[name='a/b']", "preset?name='a/b'" }, // a quoted "/" does not split
        { "preset[name=\"x=[y]\"]", "preset?name='x=[y]'" },
        { "item[id=7]", "item?id='7'" },
        { "item[k=a=b]", "item?k=a='b'" }, // the last "=" separates
        { "item[id=]", "item@id=" },       // a property named "id="
        { "item[id='']", "item?id=''" },   // selector with an empty value
        { "type[a]x", "type" },            // no "]" at the end
        { "type[]", "type" },
        { "type[p = v]", "type?p =' v'" },  // blanks are kept inside brackets
        { "type[a][b=c]", "type?b='c'@a" }, // groups do not mix
        { "p[n='a/b]/c", "p" },             // an unclosed quote runs to the end
    };

    // The path is streamed after a failed check so that the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ (describe (ValueTreeLocation::parsePath (c.path)), juce::String (c.steps)) << c.path;
}

TEST (ValueTreeLocation, aPathParsedAgainGivesTheSameSteps)
{
    // Parsed steps are kept for the process: a second parse, of more paths than are kept and of
    // one longer than any kept, must still give each path its own steps.
    const auto longName = juce::String::repeatedString ("n", 300);

    // The first round fills whatever is kept; the second parses the same texts again and must get
    // the same steps back.
    for (int round = 0; round < 2; ++round)
    {
        // The 1500 paths each number their type and property with the same i, so steps handed to
        // the wrong path would show a mismatched number.
        for (int i = 0; i < 1500; ++i)
        {
            const auto type = "t" + juce::String (i);
            EXPECT_EQ (describe (ValueTreeLocation::parsePath ("/a/" + type + "[p" + juce::String (i) + "]")),
                       "a|" + type + "@p" + juce::String (i));
        }

        EXPECT_EQ (describe (ValueTreeLocation::parsePath ("/" + longName + "/b[v]")), longName + "|b@v");
    }
}

TEST (ValueTreeLocation, selectorValuesStayText)
{
    // The selector value stays the string "3" even though it looks like a number; the resolve
    // cases still match such text against makeStore's integer ids.
    const auto elements = ValueTreeLocation::parsePath ("item[n=3]");
    ASSERT_EQ (elements.size(), 1u);
    EXPECT_TRUE (elements[0].selectValue.isString());
    EXPECT_EQ (elements[0].selectValue.toString(), "3");
    // A type step has index -1, but "{-1}" also parses as an index step, so the index alone does
    // not tell which kind a step is.
    EXPECT_EQ (elements[0].index, -1);
}

TEST (ValueTreeLocation, isAbsoluteOnlyWithLeadingSlashAndValidRoot)
{
    struct Case
    {
        const char* path;
        bool validRoot;
        bool absolute;
    };

    // A path is absolute only when it has both a leading "/" and a valid root; an empty path is
    // relative.
    const Case cases[] = {
        { "/current/params", true, true },
        { "current/params", true, false },
        { "/current/params", false, false },
        { "", true, false },
    };

    for (const auto& c : cases)
    {
        // A default-constructed ValueTree is invalid, and with it even "/current/params" is not
        // absolute.
        const auto root = c.validRoot ? juce::ValueTree ("store") : juce::ValueTree();
        EXPECT_EQ (ValueTreeLocation (c.path, root).isAbsolute(), c.absolute) << c.path;
    }
}

TEST (ValueTreeLocation, relativePathsFoldTypelessStepsIntoThePreviousStep)
{
    const juce::ValueTree root ("store");

    struct Case
    {
        const char* base;
        const char* relative;
        const char* steps;
        bool absolute;
    };

    // If the first step of the relative path has no type, as in "[x]" or "[id=4]", its property or
    // selector goes onto the base's last step; otherwise the steps are appended, and a leading "/"
    // on the relative part is ignored. The result is absolute only when the base is.
    const Case cases[] = {
        { "/current/", "/other[fxselection]", "current|other@fxselection", true },
        { "/current/", "[x]", "current@x", true },
        { "/current/value", "[value]", "current|value@value", true },
        { "/current/item", "[id=4]", "current|item?id='4'", true },
        { "", "[x]", "", false },             // nothing to fold into
        { "/a", "{-1}/b", "a|{-1}|b", true }, // index steps are never folded
        { "/a/{2}", "[v]", "a|{2}@v", true },
        { "current", "other", "current|other", false },
    };

    for (const auto& c : cases)
    {
        // The combined location is built from an already-built base location plus the relative
        // text.
        const ValueTreeLocation location (ValueTreeLocation (c.base, root), c.relative);
        EXPECT_EQ (describe (location.getElements()), juce::String (c.steps)) << c.base << " + " << c.relative;
        EXPECT_EQ (location.isAbsolute(), c.absolute) << c.base << " + " << c.relative;
    }
}

TEST (ValueTreeLocation, resolveCreatesWhatIsMissingAndStopsAtAnInvalidStep)
{
    struct Case
    {
        const char* path;
        const char* resolvesTo;
        juce::String treeAfter;
    };

    // treeAfter records everything resolve created. For example, "/current/item[id=9]" finds no
    // match and appends item[id=9] at index 3, while an empty selector value or an out-of-range or
    // typeless step yields "invalid".
    const Case cases[] = {
        { "/current/{1}", "store/current#0/item#1", storeShape },
        { "/current/{5}", "invalid", storeShape },
        { "/current/{-1}", "invalid", storeShape },
        { "/current/{5}/x/y[p]", "invalid", storeShape },
        { "/current/{5}/item[id=3]/z", "invalid", storeShape }, // nothing detached either
        { "/current/item[id=7]", "store/current#0/item#1", storeShape },
        { "/current/item[id=9]", "store/current#0/item#3",
          "store(current(item[id=3],item[id=7],other,item[id=9]))" },
        { "/current/item[id='']/x", "invalid", storeShape },
        { "/fresh/item[id='']/x", "invalid",
          "store(current(item[id=3],item[id=7],other),fresh)" }, // steps before it stay
        { "/current/other/input_routing[enabled]", "store/current#0/other#2/input_routing#0",
          "store(current(item[id=3],item[id=7],other(input_routing[enabled=void])))" },
        { "current/other", "store/current#0/other#2", storeShape }, // relative resolves from root too
        { "/[x]", "invalid", storeShape },                          // no type: refused
        { "/current/[x]/other", "invalid", storeShape },
        { "", "store", storeShape },
    };

    for (const auto& c : cases)
    {
        // A fresh store for each case keeps nodes created by one case out of the next.
        auto store = makeStore();
        const ValueTreeLocation location (c.path, store);

        const auto first = location.resolve();
        EXPECT_EQ (placeOf (first), juce::String (c.resolvesTo)) << c.path;
        EXPECT_EQ (shape (store), c.treeAfter) << c.path;

        // A second resolution finds the same node and creates nothing more.
        const auto second = location.resolve();
        // The second resolve checks that resolution is repeatable: the node made the first time is
        // found again rather than duplicated.
        EXPECT_EQ (second, first) << c.path;
        EXPECT_EQ (shape (store), c.treeAfter) << c.path;
    }
}

TEST (ValueTreeLocation, resolveOnAnEmptyStoreBuildsTheParameterPath)
{
    juce::ValueTree store ("store");
    // On an empty store every step is created; "0" is a type name, so a child of type "0" is made
    // rather than an index being looked up.
    const auto node = ValueTreeLocation ("/current/params/0/value[value]", store).resolve();

    EXPECT_EQ (placeOf (node), "store/current#0/params#0/0#0/value#0");
    EXPECT_EQ (shape (store), "store(current(params(0(value[value=void]))))");
}

TEST (ValueTreeLocation, findCreatesNothing)
{
    struct Case
    {
        const char* path;
        const char* foundAt;
    };

    // find returns the existing node or an invalid tree. A property named on the last step need
    // not exist: "other[missing_property]" still finds "other".
    const Case cases[] = {
        { "/current/item[id=7]", "store/current#0/item#1" },
        { "/current/other", "store/current#0/other#2" },
        { "/current/other[missing_property]", "store/current#0/other#2" },
        { "/current/item[id=9]", "invalid" },
        { "/current/other/input_routing[enabled]", "invalid" },
        { "/current/item[id='']", "invalid" },
        { "/current/{3}", "invalid" },
    };

    for (const auto& c : cases)
    {
        auto store = makeStore();
        EXPECT_EQ (placeOf (ValueTreeLocation (c.path, store).find()), juce::String (c.foundAt)) << c.path;
        // The store is compared after each find to confirm that nothing was added.
        EXPECT_EQ (shape (store), storeShape) << c.path;
    }
}

TEST (ValueTreeLocation, anInvalidRootResolvesNothing)
{
    // Absolute, relative and index-only paths all resolve and find nothing when the root is
    // invalid.
    for (auto path : { "/current/other", "item[id=3]/x", "{0}" })
    {
        const ValueTreeLocation location (path, juce::ValueTree());
        EXPECT_FALSE (location.resolve().isValid()) << path;
        EXPECT_FALSE (location.find().isValid()) << path;
    }
}

TEST (ValueTreeLocation, selectorSkipsChildrenWithoutPropertiesOrOfAnotherType)
{
    juce::ValueTree parent ("p");
    parent.appendChild (juce::ValueTree ("item"), nullptr); // no properties
    parent.appendChild (juce::ValueTree ("thing").setProperty ("id", "a", nullptr), nullptr);
    // Only index 2 matches both the type and the id; index 0 has no properties and index 1 has the
    // wrong type.
    parent.appendChild (juce::ValueTree ("item").setProperty ("id", "a", nullptr), nullptr);

    // front() takes the single selector step that "item[id=a]" parses to.
    const auto step = ValueTreeLocation::parsePath ("item[id=a]").front();
    EXPECT_EQ (parent.indexOf (ValueTreeLocation::findChildWithProperty (parent, step)), 2);
    // A default-constructed (invalid) parent gives an invalid result.
    EXPECT_FALSE (ValueTreeLocation::findChildWithProperty ({}, step).isValid());
}

TEST (ValueTreeLocation, propertyNameIsThatOfTheLastStep)
{
    const juce::ValueTree root ("store");
    EXPECT_EQ (ValueTreeLocation ("/a[x]/b[y]", root).getPropertyName(), juce::Identifier ("y"));
    // Only the last step counts: "b" has no brackets, so the name is null even though "a[x]" names
    // a property.
    EXPECT_TRUE (ValueTreeLocation ("/a[x]/b", root).getPropertyName().isNull());
    EXPECT_TRUE (ValueTreeLocation ("", root).getPropertyName().isNull());
}
