#include "qvf_plugin/store/ValueTreeLocation.h"

#include "qvf_plugin/store/TextKeyedCache.h"

#include <limits>

namespace qvf
{
namespace
{
juce::Identifier toIdentifier (const juce::String& name)
{
    // juce::Identifier refuses empty names; an empty one here means "none".
    return name.isEmpty() ? juce::Identifier() : juce::Identifier (name);
}

bool isQuote (juce::juce_wchar c) noexcept
{
    return c == '"' || c == '\'';
}

bool isDecimalDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

// "{n}": the digits ending the text once its last character (normally "}") is dropped. Digits
// beyond the int range saturate, which no tree can reach anyway.
int parseIndex (const juce::String& token)
{
    const auto text = token.dropLastCharacters (1);
    auto end = text.length();
    auto start = end;

    while (start > 0 && isDecimalDigit (text[start - 1]))
        --start;

    juce::int64 value = 0;

    for (auto i = start; i < end; ++i)
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value * 10 + (text[i] - '0'));

    const bool negative = start < end && start > 0 && text[start - 1] == '-';
    return (int) (negative ? -value : value);
}

// Reads the bracket groups of a token backwards, from its last character, as a small state
// machine. A quoted selector value may hold "/", "=", "[" and "]"; a group left incomplete
// contributes nothing.
void parseBracketGroups (const juce::String& token, ValueTreeLocation::Element& element)
{
    enum class State
    {
        groupStart,
        firstInside,
        quoted,
        unquoted,
        beforeValue,
        selectorName
    };

    juce::Array<juce::juce_wchar> chars;
    for (auto p = token.getCharPointer(); ! p.isEmpty();)
        chars.add (p.getAndAdvance());

    // A and B are contiguous runs of the token, grown leftwards as characters are read.
    int aStart = -1, aEnd = -1, bStart = -1, bEnd = -1;
    auto text = [&chars] (int start, int end)
    {
        juce::String s;
        for (int i = start; i >= 0 && i < end; ++i)
            s += juce::String::charToString (chars.getUnchecked (i));
        return s;
    };
    auto appendTo = [] (int& start, int& end, int position)
    {
        if (end < 0)
            end = position + 1;
        start = position;
    };
    auto clearBuffers = [&]
    {
        // Each group starts afresh, so a token with two groups does not mix their text.
        aStart = aEnd = bStart = bEnd = -1;
    };

    auto state = State::groupStart;

    for (int i = chars.size(); --i >= 0;)
    {
        const auto c = chars.getUnchecked (i);

        switch (state)
        {
            case State::groupStart:
                if (c != ']')
                    return;
                state = State::firstInside;
                break;

            case State::firstInside:
                if (isQuote (c))
                {
                    state = State::quoted;
                }
                else
                {
                    appendTo (aStart, aEnd, i);
                    state = State::unquoted;
                }
                break;

            case State::quoted:
                if (isQuote (c))
                    state = State::beforeValue;
                else
                    appendTo (aStart, aEnd, i);
                break;

            case State::unquoted:
                if (c == '=')
                {
                    state = State::selectorName;
                }
                else if (c == '[')
                {
                    element.property = toIdentifier (text (aStart, aEnd));
                    clearBuffers();
                    state = State::groupStart;
                }
                else
                {
                    appendTo (aStart, aEnd, i);
                }
                break;

            case State::beforeValue:
                if (c == '=')
                    state = State::selectorName;
                break;

            case State::selectorName:
                if (c == '[')
                {
                    element.selectProperty = toIdentifier (text (bStart, bEnd));
                    element.selectValue = text (aStart, aEnd);
                    clearBuffers();
                    state = State::groupStart;
                }
                else
                {
                    appendTo (bStart, bEnd, i);
                }
                break;
        }
    }
}

ValueTreeLocation::Element parseToken (const juce::String& token)
{
    ValueTreeLocation::Element element;

    if (token.startsWithChar ('{'))
    {
        element.indexStep = true;
        element.index = parseIndex (token);
    }
    else if (! token.containsChar ('['))
    {
        element.type = toIdentifier (token);
    }
    else
    {
        element.type = toIdentifier (token.trim().upToFirstOccurrenceOf ("[", false, false));
        parseBracketGroups (token, element);
    }

    return element;
}

// A step with neither a type nor an index ("[value]", "[name=x]") qualifies the step before it.
ValueTreeLocation::Elements foldTypelessSteps (const ValueTreeLocation::Elements& elements)
{
    ValueTreeLocation::Elements folded;
    folded.reserve (elements.size());

    for (const auto& e : elements)
    {
        if (! e.type.isNull() || e.isIndexStep())
        {
            folded.push_back (e);
            continue;
        }

        if (folded.empty())
            continue;

        auto& previous = folded.back();

        if (! e.property.isNull())
            previous.property = e.property;

        if (e.isSelectorStep())
        {
            previous.selectProperty = e.selectProperty;
            previous.selectValue = e.selectValue;
        }
    }

    return folded;
}

// The same few dozen paths are parsed for every instance a host makes (the definition's bindings,
// the engine's settings), and parsing one costs thousands of instructions and a pool lookup for
// each identifier: their steps are kept (steps are immutable values, so a copy of kept steps is
// the same as a fresh parse).
TextKeyedCache<ValueTreeLocation::Elements>& getParsedPaths()
{
    static TextKeyedCache<ValueTreeLocation::Elements> cache (1024, 256);
    return cache;
}

ValueTreeLocation::Elements parseSteps (const juce::String& path)
{
    juce::StringArray tokens;
    tokens.addTokens (path, "/", "\"'");

    ValueTreeLocation::Elements result;

    for (const auto& token : tokens)
        if (token.trim().isNotEmpty())
            result.push_back (parseToken (token));

    return result;
}

bool hasEmptySelectValue (const ValueTreeLocation::Element& step)
{
    return step.selectValue.isVoid() || step.selectValue.toString().isEmpty();
}
} // namespace

ValueTreeLocation::ValueTreeLocation (const juce::String& path, const juce::ValueTree& rootToUse)
    : absolute (rootToUse.isValid() && path.startsWithChar ('/')),
      root (rootToUse),
      elements (parsePath (path))
{
}

ValueTreeLocation::ValueTreeLocation (const ValueTreeLocation& base, const juce::String& relativePath)
    : absolute (base.absolute),
      root (base.root)
{
    auto combined = base.elements;
    const auto relative = parsePath (relativePath);
    combined.insert (combined.end(), relative.begin(), relative.end());
    elements = foldTypelessSteps (combined);
}

ValueTreeLocation::Elements ValueTreeLocation::parsePath (const juce::String& path)
{
    return getParsedPaths().get (path, parseSteps);
}

juce::ValueTree ValueTreeLocation::resolve() const
{
    return walk (root, true);
}

juce::ValueTree ValueTreeLocation::resolveFrom (const juce::ValueTree& otherRoot) const
{
    return walk (otherRoot, true);
}

juce::ValueTree ValueTreeLocation::find() const
{
    return walk (root, false);
}

juce::ValueTree ValueTreeLocation::walk (const juce::ValueTree& start, bool createMissing) const
{
    auto node = start;

    for (const auto& step : elements)
    {
        // Once a step fails nothing further is created: a detached node found "somewhere" would
        // bind observers to state that nobody else can see.
        if (! node.isValid())
            return {};

        juce::ValueTree next;

        if (step.isSelectorStep())
        {
            if (step.type.isNull() || hasEmptySelectValue (step))
                return {};

            next = findChildWithProperty (node, step);

            if (! next.isValid() && createMissing)
            {
                next = juce::ValueTree (step.type);
                next.setProperty (step.selectProperty, step.selectValue, nullptr);
                node.appendChild (next, nullptr);
            }
        }
        else if (step.isIndexStep())
        {
            if (step.index >= 0 && step.index < node.getNumChildren())
                next = node.getChild (step.index);
        }
        else
        {
            // A step with no type name ("/current/[x]") names no node: refused rather than guessed at.
            if (step.type.isNull())
                return {};

            next = node.getChildWithName (step.type);

            if (! next.isValid() && createMissing)
            {
                next = juce::ValueTree (step.type);
                node.appendChild (next, nullptr);
            }
        }

        node = next;
    }

    if (createMissing && node.isValid())
    {
        const auto property = getPropertyName();

        if (! property.isNull() && ! node.hasProperty (property))
            node.setProperty (property, {}, nullptr);
    }

    return node;
}

juce::ValueTree ValueTreeLocation::findChildWithProperty (const juce::ValueTree& parent, const Element& step)
{
    for (const auto& child : parent)
        if (child.hasType (step.type)
            && child.getNumProperties() > 0
            && child.getProperty (step.selectProperty) == step.selectValue)
            return child;

    return {};
}

juce::Identifier ValueTreeLocation::getPropertyName() const
{
    return elements.empty() ? juce::Identifier() : elements.back().property;
}
} // namespace qvf
