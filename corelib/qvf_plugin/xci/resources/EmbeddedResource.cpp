/*
 * Finds embedded byte blobs by name. The framework's fixed table, built on first use, is searched
 * first, then the product table that start-up code replaces under a spin lock, so a product entry
 * with a framework entry's name is never returned.
 */
#include "qvf_plugin/xci/resources/EmbeddedResource.h"

#include <QvfBinaryData.h>

namespace qvf
{
namespace
{
const EmbeddedResourceTable& frameworkTable()
{
    static const EmbeddedResourceTable table {
        { EmbeddedResourceNames::splashScreen, binary::splash_screen_png, (size_t) binary::splash_screen_pngSize },
    };

    return table;
}

struct ProductTable
{
    juce::SpinLock lock;
    EmbeddedResourceTable entries;
};

ProductTable& productTable()
{
    static ProductTable table;
    return table;
}
} // namespace

juce::uint32 hashEmbeddedResourceName (const juce::String& name) noexcept
{
    juce::uint32 h = 0;

    // Example: "ab" gives 97, then 31*97+98 = 3105. A byte of 0x80 or above is sign-extended, so
    // 0xC3 adds -61, and the sums wrap modulo 2^32.
    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        h = 31u * h + (juce::uint32) (juce::int32) (juce::int8) *p;

    return h;
}

EmbeddedResource findEmbeddedResource (const EmbeddedResourceTable& table, const juce::String& name)
{
    const auto hash = hashEmbeddedResourceName (name);

    // The hash narrows the search; the name itself decides, so two names never share a resource.
    for (const auto& entry : table)
        if (hashEmbeddedResourceName (entry.name) == hash && name == entry.name)
            return { entry.data, entry.size };

    return {};
}

void setProductEmbeddedResources (const EmbeddedResourceTable& productEntries)
{
    auto& product = productTable();
    // Copied before locking, so the spin lock covers only the swap; the old entries die in
    // replaced after the lock is released.
    EmbeddedResourceTable replaced (productEntries);
    const juce::SpinLock::ScopedLockType sl (product.lock);
    std::swap (product.entries, replaced);
}

EmbeddedResource getEmbeddedResource (const juce::String& name)
{
    const auto own = findEmbeddedResource (frameworkTable(), name);

    if (! own.isEmpty())
        return own;

    auto& product = productTable();
    const juce::SpinLock::ScopedLockType sl (product.lock);
    return findEmbeddedResource (product.entries, name);
}

juce::Image decodeEmbeddedImage (const EmbeddedResource& resource)
{
    if (resource.isEmpty())
        return {};

    // False: the stream reads the bytes in place, uncopied.
    juce::MemoryInputStream stream (resource.data, resource.size, false);
    return juce::ImageFileFormat::loadFrom (stream);
}
} // namespace qvf
