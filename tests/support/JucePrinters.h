#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <ostream>

// How GoogleTest prints JUCE's value types in a failure message. Without these it prints most of
// them as the bytes of the object, and a juce::var through whichever conversion the compiler picks
// (var ("3x") reads as 3). Every test source sees them: the test support hands this header to each
// of its users' compilations (tests/CMakeLists.txt). GoogleTest finds them beside the types they
// print, so they live in JUCE's namespace.
namespace juce
{
/** Quoted and escaped as GoogleTest prints a std::string: line breaks and trailing spaces show. */
inline void PrintTo (const String& text, std::ostream* os)
{
    *os << ::testing::PrintToString (text.toStdString());
}

inline void PrintTo (const StringRef& text, std::ostream* os)
{
    PrintTo (String (text), os);
}

inline void PrintTo (CharPointer_UTF8 text, std::ostream* os)
{
    if (text.getAddress() == nullptr)
        *os << "NULL";
    else
        PrintTo (String (text), os);
}

inline void PrintTo (const Identifier& name, std::ostream* os)
{
    PrintTo (name.toString(), os);
}

/** The full path, quoted. */
inline void PrintTo (const File& file, std::ostream* os)
{
    PrintTo (file.getFullPathName(), os);
}

template <typename Element, typename Lock, int minimumAllocatedSize>
void PrintTo (const Array<Element, Lock, minimumAllocatedSize>& items, std::ostream* os)
{
    *os << "{";

    for (int i = 0; i < items.size(); ++i)
        *os << (i == 0 ? " " : ", ") << ::testing::PrintToString (items.getReference (i));

    *os << (items.isEmpty() ? "}" : " }");
}

inline void PrintTo (const StringArray& strings, std::ostream* os)
{
    PrintTo (strings.strings, os);
}

/** What the value holds, as JSON where it has a JSON form ("3", "3.5", "\"3x\"", "[1, \"two\"]"). */
inline void PrintTo (const var& value, std::ostream* os)
{
    if (value.isVoid())
        *os << "void";
    else if (value.isUndefined())
        *os << "undefined";
    else if (value.isMethod())
        *os << "a method";
    else if (const auto* block = value.getBinaryData())
        *os << "binary data of " << block->getSize() << " bytes";
    else if (value.isObject() && ! value.isArray() && value.getDynamicObject() == nullptr)
        *os << "an object";
    else
        *os << JSON::toString (value, true);
}

/** The tree as one line of XML, or "an invalid tree". */
inline void PrintTo (const ValueTree& tree, std::ostream* os)
{
    if (const auto xml = tree.createXml())
        *os << xml->toString (XmlElement::TextFormat().singleLine().withoutHeader());
    else
        *os << "an invalid tree";
}
} // namespace juce
