#pragma once

#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

namespace qvf
{
/** The framework's widget types, one row each, in registration order. The registry runs them
    after the product's own (XmlComponentRegistry.h).

    Declared here, for the registry; defined above the widgets it names, in
    xci/registration/FrameworkXmlComponentTypes.cpp, so the builder includes no widget. */
XmlComponentTypeTable getFrameworkXmlComponentTypes();
} // namespace qvf
