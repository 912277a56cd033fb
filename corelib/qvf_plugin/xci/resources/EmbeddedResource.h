#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qvf
{
/** Bytes built into the plug-in, found by name. */
struct EmbeddedResource
{
    const void* data = nullptr;
    size_t size = 0;

    bool isEmpty() const noexcept { return data == nullptr || size == 0; }
};

/** One named entry of a resource table; the bytes are static data that outlive every lookup. */
struct EmbeddedResourceEntry
{
    juce::String name;
    const void* data = nullptr;
    size_t size = 0;
};

using EmbeddedResourceTable = std::vector<EmbeddedResourceEntry>;

/** Names of the framework's own embedded resources. */
namespace EmbeddedResourceNames
{
/** The splash screen's artwork, PNG, 781 x 332. */
constexpr const char* splashScreen = "splash_screen.png";
} // namespace EmbeddedResourceNames

/** The 32-bit hash the table is searched by: h = 31 * h + byte over the name's UTF-8 bytes, each
    taken as a signed 8-bit value, modulo 2^32. */
juce::uint32 hashEmbeddedResourceName (const juce::String& name) noexcept;

/** The entry of that name in the table (compared exactly: two names with one hash never share a
    resource), or an empty resource. */
EmbeddedResource findEmbeddedResource (const EmbeddedResourceTable& table, const juce::String& name);

/** Adds the product's resources (its typefaces and pictures) to the table: a lookup searches the
    framework's own entries first, then these. A later call replaces the product's entries. Call
    at start-up, before the first editor; any thread. */
void setProductEmbeddedResources (const EmbeddedResourceTable& productEntries);

/** The resource of that name among the framework's and the product's entries (compared exactly),
    or an empty one (no data, size 0). Any thread. */
EmbeddedResource getEmbeddedResource (const juce::String& name);

/** The resource decoded as a PNG, JPEG or GIF image; a null image when none of them reads it. */
juce::Image decodeEmbeddedImage (const EmbeddedResource& resource);
} // namespace qvf
