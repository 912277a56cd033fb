#pragma once

#include "qvf_plugin/xci/widgets/EmbeddedResource.h"

/** The product's entries of the embedded resource table: its two typefaces and its pictures,
    each under the name the build gives its file (for example "switch_square_blue_png"). */
qvf::EmbeddedResourceTable getPanoWranglerResources();

/** Adds the product's entries to the table the framework looks names up in
    (qvf::getEmbeddedResource), replacing any the product added before. The product processor
    calls it in its constructor, the image button before it looks a picture up. Any thread. */
void registerPanoWranglerResources();
