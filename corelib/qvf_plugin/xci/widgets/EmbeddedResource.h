#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Bytes built into the plug-in, found by name. */
struct EmbeddedResource
{
    const void* data = nullptr;
    size_t size = 0;

    bool isEmpty() const noexcept    { return data == nullptr || size == 0; }
};

/** Names of the embedded resources. */
namespace EmbeddedResourceNames
{
    /** The splash screen's artwork, PNG, 781 x 332. */
    constexpr const char* splashScreen = "splash_screen.png";
} // namespace EmbeddedResourceNames

/** The 32-bit hash the table is searched by: h = 31 * h + byte over the name's UTF-8 bytes, each
    taken as a signed 8-bit value, modulo 2^32. */
juce::uint32 hashEmbeddedResourceName (const juce::String& name) noexcept;

/** The resource of that name (compared exactly), or an empty one (no data, size 0). Any thread. */
EmbeddedResource getEmbeddedResource (const juce::String& name);
} // namespace qvf
