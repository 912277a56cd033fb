/*
 * Builds the product's table of embedded resources by pairing each name from
 * PanoWranglerResourceNames with its compiled-in bytes and size, then hands that table to the
 * framework. SharedFonts also reads the table directly, without going through the framework.
 */
#include "panowrangler/ui/theme/PanoWranglerResources.h"

#include <PanoWranglerBinaryData.h>

// Each call builds a new table. SharedFonts calls it once for each face it loads.
qvf::EmbeddedResourceTable getPanoWranglerResources()
{
    namespace names = PanoWranglerResourceNames;
    namespace data = PanoWranglerBinary;

    // Each name must sit next to its own data and size. A swapped pair would return one file's
    // bytes under another file's name.
    return {
        { names::typefaceRegular, data::DejaVuSansCondensed_ttf, (size_t) data::DejaVuSansCondensed_ttfSize },
        { names::typefaceBold, data::DejaVuSansCondensedBold_ttf, (size_t) data::DejaVuSansCondensedBold_ttfSize },
        { names::makerLogo, data::maker_logo_png, (size_t) data::maker_logo_pngSize },
        { names::publisherLogo, data::publisher_logo_png, (size_t) data::publisher_logo_pngSize },
        { names::tabBassBypass, data::tab_bass_bypass_png, (size_t) data::tab_bass_bypass_pngSize },
        { names::tabEffect, data::tab_effect_png, (size_t) data::tab_effect_pngSize },
        { names::tabInputRouting, data::tab_input_routing_png, (size_t) data::tab_input_routing_pngSize },
        { names::tabLfo, data::tab_lfo_png, (size_t) data::tab_lfo_pngSize },
        { names::editorBackground, data::editor_background_png, (size_t) data::editor_background_pngSize },
        { names::wordmark, data::product_wordmark_png, (size_t) data::product_wordmark_pngSize },
    };
}

void registerPanoWranglerResources()
{
    // A new table is built and passed on each time this is called.
    qvf::setProductEmbeddedResources (getPanoWranglerResources());
}
