#include "qvf_plugin/xci/widgets/EmbeddedResource.h"

#include <QvfBinaryData.h>

namespace qvf
{
namespace
{
struct TableEntry
{
    const char* name;
    const char* data;
    int size;
};

const TableEntry table[] = {
    { EmbeddedResourceNames::splashScreen, binary::splash_screen_png, binary::splash_screen_pngSize },
};
} // namespace

juce::uint32 hashEmbeddedResourceName (const juce::String& name) noexcept
{
    juce::uint32 h = 0;

    for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        h = 31u * h + (juce::uint32) (juce::int32) (juce::int8) *p;

    return h;
}

EmbeddedResource getEmbeddedResource (const juce::String& name)
{
    const auto hash = hashEmbeddedResourceName (name);

    // The hash narrows the search; the name itself decides, so two names never share a resource.
    for (const auto& entry : table)
        if (hashEmbeddedResourceName (entry.name) == hash && name == entry.name)
            return { entry.data, (size_t) entry.size };

    return {};
}
} // namespace qvf
