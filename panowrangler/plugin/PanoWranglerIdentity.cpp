/*
 * Builds the product's identity once, from the build-defined name, maker and version plus the
 * parameter count, and returns that one object on every call.
 */
#include "panowrangler/plugin/PanoWranglerIdentity.h"

#include "panowrangler/state/PanoWranglerParameters.h"

#if ! defined(PANOWRANGLER_PRODUCT_NAME) || ! defined(PANOWRANGLER_MAKER_NAME) || ! defined(PANOWRANGLER_VERSION)
#error "The build defines the product's name, maker and version"
#endif

const qvf::ProductIdentity& PanoWranglerIdentity::get()
{
    // Initialised on the first call, and only once even if threads race, as C++11 function-local
    // statics are.
    static const qvf::ProductIdentity identity {
        PANOWRANGLER_PRODUCT_NAME,
        PANOWRANGLER_MAKER_NAME,
        "Veltrane",
        PANOWRANGLER_VERSION,
        "com.tonalbazaar.panowrangler",
        PanoWranglerParameters::numParameters,
    };

    return identity;
}
