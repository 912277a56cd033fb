#pragma once

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

namespace qvf
{
/** The framework's widget types, one row each, in registration order. The registry runs them
    after the product's own (XmlComponentRegistry.h). */
XmlComponentTypeTable getFrameworkXmlComponentTypes();
} // namespace qvf
