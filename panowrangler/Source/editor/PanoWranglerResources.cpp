#include "editor/PanoWranglerResources.h"

#include <PanoWranglerBinaryData.h>

qvf::EmbeddedResourceTable getPanoWranglerResources()
{
    qvf::EmbeddedResourceTable table;

    for (int i = 0; i < PanoWranglerBinary::namedResourceListSize; ++i)
    {
        // Looked up by a name of the build's own list, which the build keeps free of collisions.
        const auto* name = PanoWranglerBinary::namedResourceList[i];
        int size = 0;
        const auto* data = PanoWranglerBinary::getNamedResource (name, size);
        table.push_back ({ name, data, (size_t) juce::jmax (0, size) });
    }

    return table;
}

void registerPanoWranglerResources()
{
    qvf::setProductEmbeddedResources (getPanoWranglerResources());
}
