#pragma once

#include "qvf_core/ProductIdentity.h"

/** The product's identity, handed to the framework once, by the processor. Name, maker and
    version come from the build (panowrangler/CMakeLists.txt and the project version), which also
    gives them to the plug-in bundle. */
namespace PanoWranglerIdentity
{
/** Any thread; the object lives for the whole process. */
const qvf::ProductIdentity& get();
} // namespace PanoWranglerIdentity
